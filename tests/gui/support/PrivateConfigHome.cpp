// Every GUI test program runs on a settings folder of its own, set before anything reads the
// settings, so that no test reads or writes the settings of the person running the tests. A test
// that starts this program again names the folder for the child in QUORVANE_TEST_CONFIG_HOME.
#include <QDir>
#include <QTemporaryDir>

namespace {

struct PrivateConfigHome {
  PrivateConfigHome() {
    const QByteArray given = qgetenv("QUORVANE_TEST_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", given.isEmpty() ? Folder.path().toUtf8() : given);
  }
  QTemporaryDir Folder{QDir::tempPath() + QStringLiteral("/quorvane-gui-config-XXXXXX")};
};

const PrivateConfigHome configHome;

}  // namespace
