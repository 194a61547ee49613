#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace platform {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The outcome of one request, handed to the coroutine that awaits it. The coroutine resumes from
// the event loop, never from inside a handler of the request, because resuming it destroys the
// request. The first outcome counts; later ones (a reply racing the timeout) are dropped.
class Completion {
 public:
  Completion() = default;
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;

  bool IsDone() const { return _result.has_value(); }

  void Complete(std::optional<qint64> roundTripMilliseconds) {
    if (_result) return;
    _result = roundTripMilliseconds;
    if (_continuation) {
      QTimer::singleShot(0, [continuation = _continuation] { continuation.resume(); });
    }
  }

  // What co_await takes. QCoro's promise may copy what it is given to await, so the awaiter refers
  // to the completion instead of being it.
  auto Outcome() {
    struct Awaiter {
      Completion* completion;
      bool await_ready() const noexcept { return completion->IsDone(); }
      void await_suspend(std::coroutine_handle<> continuation) const noexcept {
        completion->_continuation = continuation;
      }
      std::optional<qint64> await_resume() const noexcept { return *completion->_result; }
    };
    return Awaiter{this};
  }

 private:
  std::optional<std::optional<qint64>> _result;
  std::coroutine_handle<> _continuation;
};

// A dotted-decimal IPv4 address and nothing else (no host names, no shorthand forms).
std::optional<in_addr> ParseDottedDecimal(const QString& address) {
  for (const QChar c : address) {
    if (c != u'.' && (c < u'0' || c > u'9')) return std::nullopt;
  }
  in_addr parsed{};
  if (inet_pton(AF_INET, address.toLatin1().constData(), &parsed) != 1) return std::nullopt;
  return parsed;
}

int OpenIcmpSocket(IcmpFacility facility) {
  const int type = facility == IcmpFacility::PingSocket ? SOCK_DGRAM : SOCK_RAW;
  return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

QString PingProgramPath() { return QStandardPaths::findExecutable(QStringLiteral("ping")); }

nanoseconds RealTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// The internet checksum of RFC 1071.
quint16 Checksum(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  quint32 sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += (bytes[i] << 8) | bytes[i + 1];
  if (size % 2) sum += bytes[size - 1] << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return htons(static_cast<quint16>(~sum));
}

struct EchoPacket {
  icmphdr header;
  std::array<unsigned char, 8> nonce;  // tells our reply from any other with the same sequence
};

std::atomic<quint16> nextSequence{static_cast<quint16>(QRandomGenerator::global()->generate())};

nanoseconds ReceivedAt(msghdr& message) {
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec stamp;
      std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
      return std::chrono::seconds(stamp.tv_sec) + nanoseconds(stamp.tv_nsec);
    }
  }
  return RealTimeNow();
}

}  // namespace

// An ICMP socket held open, read on the thread that opened it whenever a datagram is waiting, and
// handing each reply to the request it answers. Shared by the channel and its requests in flight,
// so that a request may outlive its channel.
class EchoSocket {
 public:
  class Request;

  EchoSocket(int fd, IcmpFacility facility)
      : _fd(fd), _raw(facility == IcmpFacility::RawSocket), _readable(fd, QSocketNotifier::Read) {
    const int on = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    if (_raw) {
      // A raw socket sees every ICMP message of the host; only echo replies may wake the thread.
      icmp_filter onlyEchoReplies{~(1u << ICMP_ECHOREPLY)};
      ::setsockopt(_fd, SOL_RAW, ICMP_FILTER, &onlyEchoReplies, sizeof onlyEchoReplies);
    }
    QObject::connect(&_readable, &QSocketNotifier::activated, [this] { ReadReplies(); });
  }
  ~EchoSocket() { ::close(_fd); }
  EchoSocket(const EchoSocket&) = delete;
  EchoSocket& operator=(const EchoSocket&) = delete;

  bool IsRaw() const { return _raw; }

  bool SendTo(in_addr target, const EchoPacket& packet) const {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr = target;
    return ::sendto(_fd, &packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&destination),
                    sizeof destination) == static_cast<ssize_t>(sizeof packet);
  }

  // Every datagram waiting on the socket, each to the request it answers; the others are dropped.
  // A failed read ends every request in flight without a reply.
  void ReadReplies();

 private:
  friend class Request;

  const int _fd;
  const bool _raw;
  QSocketNotifier _readable;
  std::vector<Request*> _inFlight;
};

// One echo request in flight on an echo socket, from the send to its outcome: a reply in time, or
// the deadline. The deadline's timer may come late on a busy thread, so it first reads what is
// waiting: a reply that came in time counts by its arrival stamp.
class EchoSocket::Request {
 public:
  Request(std::shared_ptr<EchoSocket> socket, in_addr target, milliseconds timeout,
          Completion& completion)
      : _socket(std::move(socket)), _timeout(timeout), _completion(completion) {
    _packet.header.type = ICMP_ECHO;
    _packet.header.un.echo.id = static_cast<quint16>(QRandomGenerator::global()->generate());
    _packet.header.un.echo.sequence = htons(nextSequence++);
    const quint64 nonce = QRandomGenerator::global()->generate64();
    std::memcpy(_packet.nonce.data(), &nonce, sizeof nonce);
    _packet.header.checksum = Checksum(&_packet, sizeof _packet);

    _sentAt = RealTimeNow();
    _deadline = std::chrono::steady_clock::now() + _timeout;
    if (!_socket->SendTo(target, _packet)) {
      _completion.Complete(std::nullopt);
      return;
    }
    _socket->_inFlight.push_back(this);
    // The reply may be in already: this host's own answers come within the send.
    _socket->ReadReplies();
    if (_completion.IsDone()) return;
    _deadlineTimer.setSingleShot(true);
    _deadlineTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_deadlineTimer, &QTimer::timeout, [this] { DeadlineReached(); });
    _deadlineTimer.start(_timeout);
  }

  ~Request() { std::erase(_socket->_inFlight, this); }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  // Whether the datagram is this request's reply; if so, the request completes.
  bool TakeReply(const unsigned char* data, size_t size, nanoseconds receivedAt) {
    if (!IsReply(data, size)) return false;
    const nanoseconds roundTrip = std::max(receivedAt - _sentAt, nanoseconds(0));
    Complete(
        roundTrip > _timeout
            ? std::nullopt
            : std::optional<qint64>(std::chrono::duration_cast<milliseconds>(roundTrip).count()));
    return true;
  }

  void Complete(std::optional<qint64> roundTripMilliseconds) {
    _deadlineTimer.stop();
    _completion.Complete(roundTripMilliseconds);
  }

 private:
  void DeadlineReached() {
    _socket->ReadReplies();
    if (_completion.IsDone()) return;
    const auto left = std::chrono::ceil<milliseconds>(_deadline - std::chrono::steady_clock::now());
    if (left > milliseconds(0)) return _deadlineTimer.start(left);
    Complete(std::nullopt);
  }

  bool IsReply(const unsigned char* data, size_t size) const {
    if (_completion.IsDone()) return false;
    if (_socket->IsRaw()) {  // a raw socket sees the IP header
      if (size < 1) return false;
      const size_t headerSize = (data[0] & 0x0f) * 4u;
      if (size < headerSize) return false;
      data += headerSize;
      size -= headerSize;
    }
    if (size < sizeof(EchoPacket)) return false;
    EchoPacket reply;
    std::memcpy(&reply, data, sizeof reply);
    // A ping socket's identifier is the kernel's, and it only hands the socket its own replies.
    return reply.header.type == ICMP_ECHOREPLY && reply.header.code == 0 &&
           reply.header.un.echo.sequence == _packet.header.un.echo.sequence &&
           (!_socket->IsRaw() || reply.header.un.echo.id == _packet.header.un.echo.id) &&
           reply.nonce == _packet.nonce;
  }

  const std::shared_ptr<EchoSocket> _socket;
  const milliseconds _timeout;
  Completion& _completion;
  EchoPacket _packet{};
  nanoseconds _sentAt{};
  std::chrono::steady_clock::time_point _deadline;
  QTimer _deadlineTimer;
};

void EchoSocket::ReadReplies() {
  for (;;) {
    std::array<unsigned char, 1024> buffer;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timespec))> control;
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t size = ::recvmsg(_fd, &message, 0);
    if (size < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      for (Request* request : _inFlight) request->Complete(std::nullopt);
      return;
    }
    const nanoseconds receivedAt = ReceivedAt(message);
    for (Request* request : _inFlight) {
      if (request->TakeReply(buffer.data(), static_cast<size_t>(size), receivedAt)) break;
    }
  }
}

namespace {

// One echo through the system's ping, run with an argument vector (no shell) on the validated
// address. On timeout the program is killed, and the request completes once it has ended, so that
// no ping outlives its request.
class ProgramEcho : public QObject {
 public:
  ProgramEcho(const QString& program, in_addr target, milliseconds timeout, Completion& completion)
      : _timeout(timeout), _completion(completion) {
    std::array<char, INET_ADDRSTRLEN> address{};
    inet_ntop(AF_INET, &target, address.data(), address.size());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // '.' in "time=0.049 ms"
    _process.setProcessEnvironment(environment);
    _process.setStandardInputFile(QProcess::nullDevice());
    _process.setStandardErrorFile(QProcess::nullDevice());
    connect(&_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
              // A killed ping ends abnormally; one that had ended by itself before the kill (the
              // event loop busy past the timeout) keeps its own outcome.
              _completion.Complete(status != QProcess::NormalExit || exitCode != 0
                                       ? std::nullopt
                                       : ParseRoundTrip(_process.readAllStandardOutput()));
            });
    connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) _completion.Complete(std::nullopt);
    });
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, &_process, &QProcess::kill);

    const QString waitSeconds = QString::number(timeout.count() / 1000.0, 'f', 3);
    _process.start(program,
                   {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"),
                    QStringLiteral("-W"), waitSeconds, QString::fromLatin1(address.data())});
    _timer.start(_timeout);
  }

 private:
  std::optional<qint64> ParseRoundTrip(const QByteArray& output) const {
    static const QRegularExpression time(QStringLiteral(R"(\btime=(\d+(?:\.\d+)?) ms\b)"));
    const QRegularExpressionMatch match = time.match(QString::fromLatin1(output));
    if (!match.hasMatch()) return std::nullopt;
    const double roundTrip = match.captured(1).toDouble();
    if (roundTrip > static_cast<double>(_timeout.count())) return std::nullopt;
    return static_cast<qint64>(roundTrip);
  }

  const milliseconds _timeout;
  Completion& _completion;
  QProcess _process;
  QTimer _timer;
};

// A facility ready for use: its socket already open (the ping program needs none).
struct OpenedFacility {
  IcmpFacility facility;
  int fd = -1;
};

OpenedFacility Open(IcmpFacility facility) {
  return {facility, facility == IcmpFacility::PingProgram ? -1 : OpenIcmpSocket(facility)};
}

// The first facility that works; its socket stays open for use, so each is opened once.
OpenedFacility OpenFirstAvailable() {
  for (const IcmpFacility facility : {IcmpFacility::PingSocket, IcmpFacility::RawSocket}) {
    if (const OpenedFacility opened = Open(facility); opened.fd >= 0) return opened;
  }
  return Open(IcmpFacility::PingProgram);
}

std::shared_ptr<EchoSocket> HoldOpen(const OpenedFacility& opened) {
  if (opened.fd < 0) return nullptr;
  return std::make_shared<EchoSocket>(opened.fd, opened.facility);
}

// One request through the socket, or through the ping program where the facility has none.
QCoro::Task<std::optional<qint64>> Echo(std::shared_ptr<EchoSocket> socket, IcmpFacility facility,
                                        QString address, milliseconds timeout) {
  const std::optional<in_addr> target = ParseDottedDecimal(address);
  if (!target) co_return std::nullopt;
  Completion completion;
  std::unique_ptr<EchoSocket::Request> socketEcho;
  std::unique_ptr<ProgramEcho> programEcho;
  const QString program = facility == IcmpFacility::PingProgram ? PingProgramPath() : QString();
  if (socket) {
    socketEcho =
        std::make_unique<EchoSocket::Request>(std::move(socket), *target, timeout, completion);
  } else if (!program.isEmpty()) {
    programEcho = std::make_unique<ProgramEcho>(program, *target, timeout, completion);
  } else {
    completion.Complete(std::nullopt);
  }
  co_return co_await completion.Outcome();
}

}  // namespace

IcmpEchoChannel::IcmpEchoChannel() {
  const OpenedFacility opened = OpenFirstAvailable();
  _facility = opened.facility;
  _socket = HoldOpen(opened);
}

IcmpEchoChannel::IcmpEchoChannel(IcmpFacility facility)
    : _facility(facility), _socket(HoldOpen(Open(facility))) {}

IcmpEchoChannel::~IcmpEchoChannel() = default;

QCoro::Task<std::optional<qint64>> IcmpEchoChannel::Send(QString address, milliseconds timeout) {
  // The coroutine holds the socket, not the channel, which may go first.
  return Echo(_socket, _facility, std::move(address), timeout);
}

QString IcmpFacilityName(IcmpFacility facility) {
  switch (facility) {
    case IcmpFacility::PingSocket:
      return QStringLiteral("ping socket");
    case IcmpFacility::RawSocket:
      return QStringLiteral("raw socket");
    case IcmpFacility::PingProgram:
      return QStringLiteral("ping program");
  }
  return {};
}

bool IsIcmpFacilityAvailable(IcmpFacility facility) {
  if (facility == IcmpFacility::PingProgram) return !PingProgramPath().isEmpty();
  const int fd = OpenIcmpSocket(facility);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

IcmpFacility AvailableIcmpFacility() {
  const OpenedFacility opened = OpenFirstAvailable();
  if (opened.fd >= 0) ::close(opened.fd);
  return opened.facility;
}

QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, milliseconds timeout,
                                                IcmpFacility facility) {
  IcmpEchoChannel channel(facility);
  co_return co_await channel.Send(std::move(address), timeout);
}

QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, milliseconds timeout) {
  IcmpEchoChannel channel;
  co_return co_await channel.Send(std::move(address), timeout);
}

}  // namespace platform
