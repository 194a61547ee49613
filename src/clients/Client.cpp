/*
 * Derives the launcher folder from the launcher's own executable path and prepares one child
 * process with it; the process's exit callback is passed on as the Exit signal, on whatever thread
 * calls it.
 */
#include "clients/Client.h"

#include "platform/ChildProcess.h"
#include "platform/ExecutablePath.h"

namespace {

// The launcher folder with its trailing separator; an unknown folder becomes the root.
QString WorkingDirectory() {
  const QString folder = Client::ClientDirectoryFullPath();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString Client::ClientDirectoryFullPath() {
  const QString executable = platform::ExecutablePath();
  const qsizetype separator = executable.lastIndexOf(QLatin1Char('/'));
  if (separator < 0) return {};
  // For "/launcher", left(0) would be empty and read as an unknown folder.
  if (separator == 0) return QStringLiteral("/");
  return executable.left(separator);
}

Client::Client(const QString& clientFullPath)
    : _process(std::make_unique<platform::ChildProcess>(clientFullPath, WorkingDirectory(),
                                                        [this] { OnExit(); })) {}

// Defined here because the unique_ptr needs the complete ChildProcess, which the header only
// declares.
Client::~Client() = default;

void Client::Start() { _process->Start(); }

void Client::OnExit() { emit Exit(this); }
