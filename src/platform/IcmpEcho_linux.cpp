#include "platform/IcmpEcho.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <coroutine>
#include <cstring>
#include <ctime>
#include <memory>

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

// The threads that send the echoes and wait for their replies, parked between probes: starting a
// thread for each probe would cost more than the probe itself. A probe ends within its timeout,
// so as many threads as cores are never all busy with the meter's one probe every few seconds.
struct EchoThreadPool : QThreadPool {
  EchoThreadPool() { setExpiryTimeout(-1); }
};

QThreadPool& EchoThreads() {
  static EchoThreadPool threads;
  return threads;
}

// One echo over an ICMP socket. The send and the wait for the reply run on an echo thread, so the
// round trip and the timeout are the network's, whatever the calling thread (the UI thread)
// is busy with; only the outcome is handed to the calling thread's event loop. The kernel's receive
// stamp is taken at arrival only once its stamping is on, which it switches on a moment after the
// first socket asks for it; before that it stamps at the read. Here the read follows the arrival at
// once, so the stamp is the arrival either way.
class SocketEcho : public QObject {
 public:
  SocketEcho(int fd, IcmpFacility facility, in_addr target, milliseconds timeout,
             Completion& completion)
      : _fd(fd),
        _raw(facility == IcmpFacility::RawSocket),
        _target(target),
        _timeout(timeout),
        _completion(completion),
        _stop(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    const int on = 1;
    ::setsockopt(_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    _packet.header.type = ICMP_ECHO;
    _packet.header.un.echo.id = static_cast<quint16>(QRandomGenerator::global()->generate());
    _packet.header.un.echo.sequence = htons(nextSequence++);
    const quint64 nonce = QRandomGenerator::global()->generate64();
    std::memcpy(_packet.nonce.data(), &nonce, sizeof nonce);
    _packet.header.checksum = Checksum(&_packet, sizeof _packet);

    if (_stop < 0) {
      _completion.Complete(std::nullopt);
      return;
    }
    EchoThreads().start([this] {
      const std::optional<qint64> outcome = Exchange();
      // To this object, which lives on the calling thread and outlives the exchange.
      QMetaObject::invokeMethod(
          this, [this, outcome] { _completion.Complete(outcome); }, Qt::QueuedConnection);
      _exchanged.release();
    });
  }

  ~SocketEcho() override {
    // An exchange runs whenever its stop could be made.
    if (_stop >= 0) {
      const quint64 one = 1;
      [[maybe_unused]] const ssize_t written = ::write(_stop, &one, sizeof one);
      _exchanged.acquire();
      ::close(_stop);
    }
    ::close(_fd);
  }

 private:
  // On an echo thread: the send, then every reply until ours, the timeout or the stop.
  std::optional<qint64> Exchange() {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr = _target;
    const nanoseconds sentAt = RealTimeNow();
    const auto deadline = std::chrono::steady_clock::now() + _timeout;
    if (::sendto(_fd, &_packet, sizeof _packet, 0, reinterpret_cast<sockaddr*>(&destination),
                 sizeof destination) != static_cast<ssize_t>(sizeof _packet)) {
      return std::nullopt;
    }
    for (;;) {
      const auto left =
          std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= milliseconds(0)) return std::nullopt;
      std::array<pollfd, 2> waits{{{_fd, POLLIN, 0}, {_stop, POLLIN, 0}}};
      const int ready = ::poll(waits.data(), waits.size(), static_cast<int>(left.count()));
      if (ready < 0 && errno != EINTR) return std::nullopt;
      if (waits[1].revents != 0) return std::nullopt;
      if (waits[0].revents == 0) continue;
      const ReadResult read = ReadReplies(sentAt);
      if (read.failed) return std::nullopt;
      if (read.roundTrip) return read.roundTrip;
    }
  }

  struct ReadResult {
    std::optional<qint64> roundTrip;
    bool failed = false;
  };

  // Every datagram waiting on the socket, until ours.
  ReadResult ReadReplies(nanoseconds sentAt) const {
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
        return {std::nullopt, errno != EAGAIN && errno != EWOULDBLOCK};
      }
      if (!IsOurReply(buffer.data(), static_cast<size_t>(size))) continue;
      const nanoseconds roundTrip = std::max(ReceivedAt(message) - sentAt, nanoseconds(0));
      if (roundTrip > _timeout) return {};
      return {std::chrono::duration_cast<milliseconds>(roundTrip).count()};
    }
  }

  bool IsOurReply(const unsigned char* data, size_t size) const {
    if (_raw) {  // a raw socket sees the IP header, and every ICMP message of the host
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
           (!_raw || reply.header.un.echo.id == _packet.header.un.echo.id) &&
           reply.nonce == _packet.nonce;
  }

  static nanoseconds ReceivedAt(msghdr& message) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
        timespec stamp;
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        return std::chrono::seconds(stamp.tv_sec) + nanoseconds(stamp.tv_nsec);
      }
    }
    return RealTimeNow();
  }

  const int _fd;
  const bool _raw;
  const in_addr _target;
  const milliseconds _timeout;
  Completion& _completion;
  EchoPacket _packet{};
  const int _stop;  // written to end the exchange early, when the request goes before its outcome
  QSemaphore _exchanged;
};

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

// A facility ready for one request: its socket already open (the ping program needs none).
struct OpenedFacility {
  IcmpFacility facility;
  int fd = -1;
};

OpenedFacility Open(IcmpFacility facility) {
  return {facility, facility == IcmpFacility::PingProgram ? -1 : OpenIcmpSocket(facility)};
}

// The first facility that works; its socket stays open for the request, so each is opened once.
OpenedFacility OpenFirstAvailable() {
  for (const IcmpFacility facility : {IcmpFacility::PingSocket, IcmpFacility::RawSocket}) {
    if (const OpenedFacility opened = Open(facility); opened.fd >= 0) return opened;
  }
  return Open(IcmpFacility::PingProgram);
}

std::unique_ptr<QObject> StartEcho(const OpenedFacility& opened, in_addr target,
                                   milliseconds timeout, Completion& completion) {
  if (opened.facility == IcmpFacility::PingProgram) {
    if (const QString program = PingProgramPath(); !program.isEmpty()) {
      return std::make_unique<ProgramEcho>(program, target, timeout, completion);
    }
  } else if (opened.fd >= 0) {
    return std::make_unique<SocketEcho>(opened.fd, opened.facility, target, timeout, completion);
  }
  completion.Complete(std::nullopt);
  return nullptr;
}

QCoro::Task<std::optional<qint64>> Echo(in_addr target, milliseconds timeout,
                                        OpenedFacility opened) {
  Completion completion;
  const std::unique_ptr<QObject> echo = StartEcho(opened, target, timeout, completion);
  co_return co_await completion.Outcome();
}

}  // namespace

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
  const std::optional<in_addr> target = ParseDottedDecimal(address);
  if (!target) co_return std::nullopt;
  co_return co_await Echo(*target, timeout, Open(facility));
}

QCoro::Task<std::optional<qint64>> SendIcmpEcho(QString address, milliseconds timeout) {
  const std::optional<in_addr> target = ParseDottedDecimal(address);
  if (!target) co_return std::nullopt;
  co_return co_await Echo(*target, timeout, OpenFirstAvailable());
}

}  // namespace platform
