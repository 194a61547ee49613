#include "platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "platform/Exception.h"
#include "support/Files.h"

namespace {

// The desktop's opener replaced by a script that writes down the one argument it was given. Qt
// looks the opener up once, on its first use in a process, so each test sets PATH before that.
class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin.isValid());
    _oldPath = qgetenv("PATH");
    qputenv("BROWSER", "");
  }
  void TearDown() override { qputenv("PATH", _oldPath); }

  void InstallRecordingOpener() {
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    test::WriteBytes(opener, QStringLiteral("#!/bin/sh\n[ $# -eq 1 ] || exit 2\nprintf '%s' \"$1\" "
                                            "> '%1.part'\nmv '%1.part' '%1'\n")
                                 .arg(RecordPath())
                                 .toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + _oldPath);
  }

  QString RecordPath() const { return bin.filePath(QStringLiteral("opened")); }

  QTemporaryDir bin;

 private:
  QByteArray _oldPath;
};

}  // namespace

TEST_F(OpenUrlTest, HandsTheAddressToTheDesktopsOpenerAsOneArgument) {
  InstallRecordingOpener();
  const QString address = QStringLiteral(
      "https://www.quorvane.example/index.php?page=character&name=caf%c3%a9+rat%27s");
  platform::OpenUrl(address);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(RecordPath()); }, 10'000));
  const QByteArray opened = test::ReadBytes(RecordPath());
  // Qt writes percent-escapes in upper case on the way; RFC 3986 makes that the same address.
  EXPECT_EQ(opened, "https://www.quorvane.example/index.php?page=character&name=caf%C3%A9+rat%27s");
  EXPECT_EQ(QUrl::fromEncoded(opened), QUrl(address));
}

TEST_F(OpenUrlTest, FailsWhenTheDesktopHasNothingToOpenTheAddressWith) {
  qputenv("PATH", bin.path().toLocal8Bit());  // an empty folder: no opener, no browser
  EXPECT_THROW(platform::OpenUrl(QStringLiteral("https://www.quorvane.example")),
               ApplicationException);
}

TEST_F(OpenUrlTest, RefusesWhatIsNotAWebAddress) {
  InstallRecordingOpener();
  EXPECT_THROW(platform::OpenUrl(QStringLiteral("https://www.quorvane.example/a b")),
               ApplicationException);
  EXPECT_FALSE(QFile::exists(RecordPath()));
}
