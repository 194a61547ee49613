#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform {

// The requests to end the launcher that come from outside its windows: on Linux the signals of a
// logout or shutdown (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT). Each one arrives
// as Requested from the event loop of the thread that made the object, so that the launcher ends
// through its orderly exit; the signal handler itself only writes a byte into a pipe. A signal
// that was ignored when the object was made (nohup) stays ignored. One object at a time per
// process; destroying it restores the handling it found.
class TerminationRequests : public QObject {
  Q_OBJECT

 public:
  explicit TerminationRequests(QObject* parent = nullptr);
  ~TerminationRequests() override;

 signals:
  // exitCode is what the process reports when it ends for this request: 128 + the signal's
  // number, the code a shell reports for a program that the signal ended.
  void Requested(int exitCode);

 private:
  void ReadPendingRequests();

  struct Installed;
  const std::unique_ptr<Installed> _installed;
  // Goes before the pipe that it watches.
  std::unique_ptr<QSocketNotifier> _notifier;
};

}  // namespace platform
