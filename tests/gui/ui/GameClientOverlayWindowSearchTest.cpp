// The quick links and the character search, with a stand-in for the desktop's opener.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "clients/ClientWindow.h"
#include "clients/WinApi.h"
#include "overlay/WebAddresses.h"
#include "support/DesktopInput.h"
#include "support/OverlayElements.h"
#include "support/RunningGameClient.h"
#include "ui/GameClientOverlayWindow.h"

namespace {

using test::Element;

// Serves as the lower bound for a real search and as the upper bound for blank searches and quick
// links, which must not pause.
constexpr qint64 SearchPauseMilliseconds = 1000;

// An xdg-open first on PATH that writes down each address it is given. Qt looks the opener up once
// per process, so there is one for the whole test program.
class RecordingOpener {
 public:
  // Built on the first call and kept until the program ends. The fixture's SetUp makes that call,
  // so PATH is changed before a test opens its first address.
  static RecordingOpener& Instance() {
    static RecordingOpener opener;
    return opener;
  }

  // A missing record means that nothing was opened and gives an empty list. The script ends each
  // address with a newline, so the empty part after the last one is skipped.
  QStringList Addresses() const {
    QFile record(RecordPath());
    if (!record.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(record.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  void Forget() const { QFile::remove(RecordPath()); }
  // The opener runs as a separate process and may write its line after the click has returned,
  // hence the wait. More addresses than asked for also end it, so tests that need an exact result
  // compare the whole list afterwards.
  bool Receives(int count) const {
    return QTest::qWaitFor([&] { return Addresses().size() >= count; });
  }

 private:
  RecordingOpener() {
    const QString script = _folder.filePath(QStringLiteral("xdg-open"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write xdg-open");
    // Only %1 is replaced, by the record's path; the shell's %s stays as it is. The quotes around
    // $1 keep an address with & or ? in one piece, and >> creates the record again after Forget
    // has removed it.
    file.write(
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(RecordPath()).toUtf8());
    file.close();
    // Without the execute permission the search through PATH would pass over the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder goes in front so that this script wins over an installed xdg-open. The old PATH
    // stays behind it, so other programs are still found.
    qputenv("PATH", (_folder.path() + ':' + qEnvironmentVariable("PATH")).toUtf8());
  }
  QString RecordPath() const { return _folder.filePath(QStringLiteral("opened")); }

  QTemporaryDir _folder;
};

// Another program's window holds the foreground when a test starts, so a test can tell whether an
// action brought the client forward or left things alone. The client is declared before the
// overlay, so it exists when the overlay is built and outlives it.
class OverlaySearchTest : public testing::Test {
 protected:
  void SetUp() override {
    // The record outlives a single test, so addresses from the previous one are dropped first.
    RecordingOpener::Instance().Forget();
    _client.SetOuterRect(QRect(0, 0, 1280, 800));
    _other.setGeometry(1400, 1000, 300, 200);
    _other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&_other));
    WinApi::SetForegroundWindow(_other.winId());
    ASSERT_TRUE(test::BecomesForeground(_other.winId()));
  }

  QLineEdit& Box() { return Element<QLineEdit>(_overlay, "CharacterSearchTextBox"); }
  QPushButton& Button(const char* name) { return Element<QPushButton>(_overlay, name); }
  WindowHandle ClientHandle() const { return _client.Window().Handle(); }

  test::RunningGameClient _client;
  GameClientOverlayWindow _overlay;
  QWidget _other;  // another program's window in the foreground
};

TEST_F(OverlaySearchTest, ASearchOpensTheCharacterPageKeepsTheNameForASecondThenEmptiesTheBox) {
  Box().setText(QStringLiteral(" Red  Fox "));
  QElapsedTimer clock;
  clock.start();
  // click() returns only after the button's handlers have run, so the clock below includes the
  // pause and the box can be checked without waiting.
  Button("CharacterSearchButton").click();

  EXPECT_GE(clock.elapsed(), SearchPauseMilliseconds);
  EXPECT_TRUE(Box().text().isEmpty());
  ASSERT_TRUE(RecordingOpener::Instance().Receives(1));
  // The name is put in lower case and each space becomes a plus, with nothing trimmed or merged: "
  // Red  Fox " gives "+red++fox+".
  EXPECT_EQ(RecordingOpener::Instance().Addresses(),
            QStringList{"https://" + WebAddresses::GameSiteHost() +
                        "/index.php?page=character&name=+red++fox+"});
  EXPECT_TRUE(test::BecomesForeground(ClientHandle()));
}

TEST_F(OverlaySearchTest, EnterInTheBoxSearchesToo) {
  Box().setText(QStringLiteral("Red Fox"));
  QTest::keyClick(&Box(), Qt::Key_Return);
  ASSERT_TRUE(RecordingOpener::Instance().Receives(1));
  EXPECT_TRUE(RecordingOpener::Instance().Addresses().front().endsWith("name=red+fox"));
  EXPECT_TRUE(test::BecomesForeground(ClientHandle()));
}

class BlankSearchTest : public OverlaySearchTest,
                        public testing::WithParamInterface<const char*> {};

TEST_P(BlankSearchTest, OpensNothingWaitsForNothingAndBringsTheClientForward) {
  Box().setText(QString::fromLatin1(GetParam()));
  QElapsedTimer clock;
  clock.start();
  QTest::keyClick(&Box(), Qt::Key_Return);

  EXPECT_LT(clock.elapsed(), SearchPauseMilliseconds);
  EXPECT_TRUE(test::BecomesForeground(ClientHandle()));
  QTest::qWait(300);  // time for an opener that should not have been started
  EXPECT_TRUE(RecordingOpener::Instance().Addresses().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Texts, BlankSearchTest, testing::Values("", " ", " \t  "));

// The keypad modifier is what tells the two digit cases apart, since both send Key_7.
struct KeyCase {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  bool BringsClientForward;
};

void PrintTo(const KeyCase& keyCase, std::ostream* os) { *os << keyCase.Name; }

class SearchKeyTest : public OverlaySearchTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SearchKeyTest, GameKeysBringTheClientForwardAndEveryKeyStillReachesTheBox) {
  Box().setText(QStringLiteral("Red"));
  Box().setCursorPosition(3);
  QTest::keyClick(&Box(), GetParam().Key, GetParam().Modifiers);

  // A key that belongs to the game must bring the client forward. For other keys the other
  // program's window has to keep the foreground for half a second.
  if (GetParam().BringsClientForward)
    EXPECT_TRUE(test::BecomesForeground(ClientHandle()));
  else
    EXPECT_TRUE(test::StaysForeground(_other.winId(), 500));
  EXPECT_TRUE(RecordingOpener::Instance().Addresses().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchKeyTest,
                         testing::Values(KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, true},
                                         KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
                                         KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, true},
                                         KeyCase{"NumPad7", Qt::Key_7, Qt::KeypadModifier, true},
                                         KeyCase{"letter", Qt::Key_A, Qt::NoModifier, false},
                                         KeyCase{"main row digit", Qt::Key_7, Qt::NoModifier,
                                                 false}));

// The keypad digit is among the keys that bring the client forward, yet it is typed as well, so
// the box ends up with both characters.
TEST_F(OverlaySearchTest, TheKeyStillReachesTheBox) {
  Box().clear();
  QTest::keyClick(&Box(), Qt::Key_A);
  QTest::keyClick(&Box(), Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(Box().text(), QStringLiteral("a7"));
}

// Address is a function pointer, so the address is worked out when the test runs and not while the
// list of cases is being built.
struct LinkCase {
  const char* Button;
  QString (*Address)();
};

void PrintTo(const LinkCase& linkCase, std::ostream* os) { *os << linkCase.Button; }

class QuickLinkTest : public OverlaySearchTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(QuickLinkTest, OpensItsPageAtOnceWithoutBringingTheClientForward) {
  QElapsedTimer clock;
  clock.start();
  Button(GetParam().Button).click();
  EXPECT_LT(clock.elapsed(), SearchPauseMilliseconds);
  ASSERT_TRUE(RecordingOpener::Instance().Receives(1));
  EXPECT_EQ(RecordingOpener::Instance().Addresses(), QStringList{GetParam().Address()});
  EXPECT_TRUE(test::StaysForeground(_other.winId(), 300));
}

INSTANTIATE_TEST_SUITE_P(
    Links, QuickLinkTest,
    testing::Values(LinkCase{"NetMapViewerButton", &WebAddresses::NetMapViewerAddress},
                    LinkCase{"InfoMapViewerButton", &WebAddresses::InfoMapViewerAddress},
                    LinkCase{"QuorvaneInfoButton", &WebAddresses::QuorvaneInfoAddress},
                    LinkCase{"QuorvaneXyzButton", &WebAddresses::QuorvaneXyzAddress}));

}  // namespace
