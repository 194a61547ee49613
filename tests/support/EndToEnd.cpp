/*
 * Drives the built launcher from outside with ordinary Linux tools such as xdotool, wmctrl,
 * unshare and nsenter. A test can fill a client folder, start programs in it through the sandbox,
 * find their windows by title and program, and compare a message box with one drawn here. Short
 * tool calls go through RunTool, which turns any failure into an empty optional, and waits for a
 * state to arrive go through WaitUntil. Inside ProcessSandbox, _namespaceInit decides the path:
 * above 0, programs and mounts enter the namespace through nsenter; at 0, programs start directly.
 */
#include "support/EndToEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <stdexcept>

#include "platform/Processes.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/StandIns.h"

namespace e2e {

namespace {

// xdotool matches names with POSIX regular expressions; the tests look for exact names.
QString ExactPattern(const QString& text) {
  // Each special character gets a backslash and the anchors rule out longer titles: "Error (1)"
  // becomes "^Error \(1\)$", which does not match "Error (1) - copy".
  QString pattern;
  for (const QChar c : text) {
    if (QStringLiteral(".[]()*+?{}|^$\\").contains(c)) pattern += QLatin1Char('\\');
    pattern += c;
  }
  return QLatin1Char('^') + pattern + QLatin1Char('$');
}

QString Hex(WId id) { return QStringLiteral("0x%1").arg(id, 0, 16); }

// When id cannot be run, RunTool returns no value, which is unequal to "0", so the process counts
// as not root.
bool IsRoot() {
  return RunTool(QStringLiteral("id"), {QStringLiteral("-u")}) == QStringLiteral("0");
}

}  // namespace

// The condition is asked at least once, even with a zero timeout, and once more after the
// deadline, so a state reached during the last sleep still counts. Events are processed between
// the checks, so Qt objects of this thread keep working. A slow condition can overrun the timeout,
// as it is never interrupted.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(50);
  }
  return true;
}

std::optional<QString> RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A program that cannot be started fails here too. One still running after 10 seconds is killed
  // when the QProcess goes out of scope. Success without output gives an empty string, not an
  // empty optional, so callers for whom that matters check both.
  if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// --- ClientFolder ---------------------------------------------------------------------------

ClientFolder::ClientFolder() {
  if (!_dir.isValid()) throw std::runtime_error("cannot make a temporary client folder");
  // Readable by every user, as an installed client is; writable by its owner only.
  QFile::setPermissions(Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
  // QFile::copy takes the permissions along, so the copy stays executable.
  if (!QFile::copy(QStringLiteral(QUORVANE_BINARY_DIR "/QuorvaneLauncher"), LauncherPath()))
    throw std::runtime_error("cannot copy the launcher into the client folder");
  test::InstallStandIns(Path());
  QDir(Path()).mkpath(QStringLiteral("game"));
  Write(QString::fromLatin1(ClientConfig), OriginalConfig);
}

void ClientFolder::Write(const QString& relative, const QByteArray& bytes) const {
  test::WriteBytes(FilePath(relative), bytes);
}

QByteArray ClientFolder::Read(const QString& relative) const {
  return test::ReadBytes(FilePath(relative));
}

bool ClientFolder::Exists(const QString& relative) const {
  return QFileInfo::exists(FilePath(relative));
}

void ClientFolder::WriteProfiles(const QList<std::pair<QString, int>>& profiles) const {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<ProfilesData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n  <Profiles>\r\n";
  for (const auto& [name, cfgId] : profiles) {
    // The entry ("Main", 3) becomes a Profile element with Name="Main" and CfgId="3"; the two
    // dates are the same for every profile. An empty list leaves a Profiles element without
    // children.
    xml += QStringLiteral(
               "    <Profile Name=\"%1\" CfgId=\"%2\" CreatedAt=\"2026-01-02T10:00:00\" "
               "LastUpdatedAt=\"2026-01-02T10:00:00\" />\r\n")
               .arg(name)
               .arg(cfgId)
               .toUtf8();
  }
  xml += "  </Profiles>\r\n</ProfilesData>";
  QDir(Path()).mkpath(QStringLiteral("profiles"));
  Write(QStringLiteral("profiles/profiles.xml"), xml);
}

bool ClientFolder::ClientRuns() const {
  const QString program = FilePath(QStringLiteral("DravikOssel.exe"));
  for (const qint64 id : platform::FindProcessesByName(QStringLiteral("DravikOssel"))) {
    // The exe link names the file that the process really runs, which tells this folder's client
    // from another of the same name. For a process that has ended meanwhile the link target is
    // empty and does not match.
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(id)).symLinkTarget() == program &&
        test::IsRunning(id))
      return true;
  }
  return false;
}

// --- ProcessSandbox -------------------------------------------------------------------------

ProcessSandbox::ProcessSandbox() {
  // _namespaceInit stays 0 here, which the other methods take as the sign that there is no
  // namespace.
  if (!IsRoot()) return;
  // The first process of the namespace holds it open; its death ends everything inside.
  _holder.start(
      QStringLiteral("unshare"),
      {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
       QStringLiteral("--kill-child"), QStringLiteral("sleep"), QStringLiteral("infinity")});
  if (!_holder.waitForStarted()) return;
  // With --fork, unshare itself stays outside and its only child is the first process of the
  // namespace. If unshare is 4000 and its child 4001, the file holds "4001", the id as seen from
  // outside, which nsenter and kill need here. Until the child exists the file is empty, which
  // reads as 0, and the wait goes on.
  const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(_holder.processId());
  WaitUntil(
      [&] {
        QFile file(children);
        if (!file.open(QIODevice::ReadOnly)) return false;
        _namespaceInit = file.readAll().trimmed().toLongLong();
        return _namespaceInit > 0;
      },
      5s);
}

ProcessSandbox::~ProcessSandbox() {
  // The kernel kills every process of a PID namespace when its first process dies, including those
  // that no QProcess here knows of.
  if (_namespaceInit > 0)
    RunTool(QStringLiteral("kill"), {QStringLiteral("-KILL"), QString::number(_namespaceInit)});
  // Whatever the namespace's end has not taken with it (outside a namespace: everything).
  const auto end = [](QProcess& process) {
    if (process.state() != QProcess::NotRunning) process.kill();
    process.waitForFinished();
  };
  for (const auto& process : _processes) end(*process);
  end(_holder);
}

QProcess& ProcessSandbox::Start(const QString& program, const QStringList& arguments,
                                const QString& workingFolder,
                                const QProcessEnvironment& extraEnvironment) {
  // The vector holds pointers, so the reference returned to the caller stays valid when later
  // starts make the vector grow.
  QProcess* process = _processes.emplace_back(std::make_unique<QProcess>()).get();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A variable in extraEnvironment replaces one of the same name from the test's environment.
  environment.insert(extraEnvironment);
  process->setProcessEnvironment(environment);
  process->setWorkingDirectory(workingFolder);
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (_namespaceInit > 0) {
    // Joining the mount namespace gives the program the sandbox's /proc and its mounts. The
    // working folder is passed again because that step would otherwise leave the program in the
    // root folder. The "--" keeps the program's own options from being read as nsenter's.
    process->start(
        QStringLiteral("nsenter"),
        QStringList{QStringLiteral("--target"), QString::number(_namespaceInit),
                    QStringLiteral("--pid"), QStringLiteral("--mount"),
                    QStringLiteral("--wd=") + workingFolder, QStringLiteral("--"), program} +
            arguments);
  } else {
    process->start(program, arguments);
  }
  // In a namespace this only tells that nsenter has started; a program that nsenter cannot run
  // shows up later, as an exit code.
  if (!process->waitForStarted()) throw std::runtime_error("cannot start " + program.toStdString());
  return *process;
}

qint64 ProcessSandbox::ProgramId(const QProcess& process) const {
  if (_namespaceInit == 0) return process.processId();
  qint64 program = 0;
  // nsenter forks the program after it has started, so the child may take a moment to appear. The
  // result is 0 if none does within 5 seconds; check for that before sending a signal, since kill
  // takes 0 as the caller's own process group.
  WaitUntil(
      [&] {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(process.processId()));
        if (!children.open(QIODevice::ReadOnly)) return false;
        program = children.readAll().trimmed().toLongLong();
        return program > 0;
      },
      5s);
  return program;
}

bool ProcessSandbox::HideFolder(const QString& folder) {
  // The folder has to exist as a mount point, else mount fails and the answer is false. Its
  // contents are only covered, not changed.
  return MountInside({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("ro,size=4k"), QStringLiteral("tmpfs"), folder});
}

bool ProcessSandbox::MakeReadOnly(const QString& folder) {
  if (_namespaceInit > 0) {
    // Binding the folder onto itself makes it a mount of its own, so it can be read-only without
    // the file system around it.
    return MountInside(
        {QStringLiteral("--bind"), QStringLiteral("-o"), QStringLiteral("ro"), folder, folder});
  }
  // This changes the real folder, for other processes too, and nothing here sets it back. It stops
  // entries from being added or removed; existing files keep their own permissions.
  return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

bool ProcessSandbox::MountInside(const QStringList& arguments) const {
  if (_namespaceInit <= 0) return false;
  // A successful mount prints nothing, so success is read from whether there is a value, not from
  // its text.
  return RunTool(
             QStringLiteral("nsenter"),
             QStringList{QStringLiteral("--target"), QString::number(_namespaceInit),
                         QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("mount")} +
                 arguments)
      .has_value();
}

// --- PrivateDisplay -------------------------------------------------------------------------

PrivateDisplay::PrivateDisplay() {
  // With -displayfd, Xvfb picks a free display number itself and writes it to the given
  // descriptor, here its standard output, so parallel tests do not compete for one number.
  _server.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
  if (!_server.waitForStarted()) throw std::runtime_error("cannot start Xvfb");
  // The number may arrive in pieces, so only the line end shows that it is whole: "9" and then
  // "9\n" give ":99".
  QByteArray number;
  while (!number.contains('\n') && _server.waitForReadyRead(10000)) number += _server.readAll();
  if (!number.contains('\n')) throw std::runtime_error("Xvfb gave no display number");
  _name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

PrivateDisplay::~PrivateDisplay() { Kill(); }

void PrivateDisplay::Kill() {
  // A second call, such as the destructor's after a test's own Kill, finds the server ended and
  // does nothing.
  if (_server.state() != QProcess::NotRunning) _server.kill();
  _server.waitForFinished();
}

// --- DesktopWindow --------------------------------------------------------------------------

std::optional<DesktopWindow> DesktopWindow::Find(const QString& program, const QString& title) {
  const auto found =
      RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), ExactPattern(title)});
  if (!found || found->isEmpty()) return std::nullopt;
  // xdotool takes one pattern for every field it matches, so the program is told apart here, by
  // the instance part of WM_CLASS: WM_CLASS(STRING) = "instance", "class".
  const QString instance = QStringLiteral("= \"%1\",").arg(program);
  for (const QString& id : found->split(QLatin1Char('\n'))) {
    const auto windowClass =
        RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")});
    // A window that closed since the search gives no WM_CLASS and is passed over.
    if (windowClass && windowClass->contains(instance)) return DesktopWindow(id.toULongLong());
  }
  return std::nullopt;
}

std::optional<DesktopWindow> DesktopWindow::WaitFor(const QString& program, const QString& title,
                                                    std::chrono::milliseconds timeout) {
  std::optional<DesktopWindow> window;
  WaitUntil([&] { return (window = Find(program, title)).has_value(); }, timeout);
  return window;
}

QRect DesktopWindow::Geometry() const {
  const auto shell = RunTool(
      QStringLiteral("xdotool"),
      {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(_id)});
  if (!shell) return {};
  // xdotool prints lines such as X=10 and WIDTH=400. A key that is missing reads as 0, and a
  // failed call has already returned an empty rectangle.
  QMap<QString, int> values;
  for (const QString& line : shell->split(QLatin1Char('\n'))) {
    const auto parts = line.split(QLatin1Char('='));
    if (parts.size() == 2) values[parts[0]] = parts[1].toInt();
  }
  return QRect(values[QStringLiteral("X")], values[QStringLiteral("Y")],
               values[QStringLiteral("WIDTH")], values[QStringLiteral("HEIGHT")]);
}

QImage DesktopWindow::Capture() const {
  // The window should lie uncovered, since X does not promise the contents of covered parts.
  return QGuiApplication::primaryScreen()->grabWindow(_id).toImage();
}

void DesktopWindow::Click(QPoint point) const {
  // With --window the point counts from the window's top left corner, so the click follows the
  // window wherever it stands.
  RunTool(QStringLiteral("xdotool"),
          {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(_id),
           QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
           QStringLiteral("1")});
}

void DesktopWindow::BringToFront() const {
  RunTool(QStringLiteral("xdotool"),
          {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(_id)});
}

void DesktopWindow::Close() const {
  // This only asks the window to close and does not wait for it, so a caller that needs it gone
  // has to wait for that.
  RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), Hex(_id)});
}

// --- MessageBoxView -------------------------------------------------------------------------

MessageBoxView::MessageBoxView(const QString& text, QMessageBox::Icon icon) {
  QMessageBox box(icon, QString::fromLatin1(Caption), text, QMessageBox::Ok);
  // Must be set before show(): the box is then laid out as if shown but never appears, where Find
  // could take it for the launcher's.
  box.setAttribute(Qt::WA_DontShowOnScreen);
  box.show();
  QCoreApplication::processEvents();
  _expected = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // These are the object names that Qt's own QMessageBox gives its labels; a Qt that named them
  // otherwise would make findChild return null.
  _textArea = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->geometry();
  _iconArea = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))->geometry();
  const QAbstractButton* ok = box.button(QMessageBox::Ok);
  // The button sits inside a button box, so its centre is mapped to the message box's coordinates,
  // the ones DesktopWindow::Click takes.
  _okButtonCentre = ok->mapTo(&box, ok->rect().center());
  box.hide();
}

bool MessageBoxView::IsShownBy(const DesktopWindow& box) const {
  // QImage's comparison also looks at the format, so both pictures are brought to RGB32. The sizes
  // are compared first, because the areas measured on the expected box only fit a box of the same
  // layout.
  const QImage shown = box.Capture().convertToFormat(QImage::Format_RGB32);
  return shown.size() == _expected.size() && shown.copy(_textArea) == _expected.copy(_textArea) &&
         shown.copy(_iconArea) == _expected.copy(_iconArea);
}

}  // namespace e2e
