#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/SystemError.h"
#include "platform/TerminationRequests.h"

namespace platform {

namespace {

constexpr std::array HandledSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler: the one thing it may touch.
std::atomic<int> requestPipe = -1;

void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a request, so a lost byte loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(requestPipe.load(), &byte, 1);
  errno = savedErrno;
}

}  // namespace

struct TerminationRequests::Installed {
  ~Installed() {
    requestPipe = -1;
    ::close(writeEnd);
    ::close(readEnd);
  }

  int readEnd = -1;
  int writeEnd = -1;
  std::array<struct sigaction, HandledSignals.size()> previous{};
  std::array<bool, HandledSignals.size()> handled{};
};

TerminationRequests::TerminationRequests(QObject* parent)
    : QObject(parent), _installed(std::make_unique<Installed>()) {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
    ThrowSystemError(errno, QStringLiteral("Cannot make the pipe for"),
                     QStringLiteral("termination signals"));
  _installed->readEnd = ends[0];
  _installed->writeEnd = ends[1];
  requestPipe = ends[1];

  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    struct sigaction& previous = _installed->previous[i];
    ::sigaction(HandledSignals[i], nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    _installed->handled[i] = ::sigaction(HandledSignals[i], &action, nullptr) == 0;
  }

  _notifier = std::make_unique<QSocketNotifier>(_installed->readEnd, QSocketNotifier::Read);
  connect(_notifier.get(), &QSocketNotifier::activated, this,
          &TerminationRequests::ReadPendingRequests);
}

TerminationRequests::~TerminationRequests() {
  for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
    if (_installed->handled[i]) ::sigaction(HandledSignals[i], &_installed->previous[i], nullptr);
  }
}

void TerminationRequests::ReadPendingRequests() {
  unsigned char signalNumber = 0;
  while (::read(_installed->readEnd, &signalNumber, 1) == 1) emit Requested(128 + signalNumber);
}

}  // namespace platform
