/*
 * Checks the version text that App gives and what becomes of errors that escape detached
 * coroutines. Two guards swap process-wide state, the application version and Qt's message
 * handler, and put it back on destruction. The detached tests start a task that fails later, run
 * the event loop until it has, then look at the collected critical messages.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QTest>
#include <stdexcept>

#include "app/App.h"
#include "app/Detached.h"

using namespace std::chrono_literals;

namespace {

// The application's version is what App::Version reads; the tests give it their own.
class ApplicationVersion {
 public:
  explicit ApplicationVersion(const QString& version)
      : _previous(QCoreApplication::applicationVersion()) {
    QCoreApplication::setApplicationVersion(version);
  }
  ~ApplicationVersion() { QCoreApplication::setApplicationVersion(_previous); }

 private:
  QString _previous;
};

// Collects the critical messages written while it lives: outside the launcher's App, that is
// where an unexpected error is reported.
class CriticalMessages {
 public:
  // The list is static and outlives the guard, so messages of an earlier test are cleared here.
  CriticalMessages() : _previous(qInstallMessageHandler(&Collect)) { Texts().clear(); }
  ~CriticalMessages() { qInstallMessageHandler(_previous); }
  static QStringList& Texts() {
    static QStringList texts;
    return texts;
  }

 private:
  // Qt takes a plain function pointer as handler, hence static; messages of other types are
  // dropped.
  static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg) Texts().append(text);
  }
  QtMessageHandler _previous;
};

QCoro::Task<> FailLater(bool* finished) {
  // Suspends first, so the error is thrown from the event loop and not while the task is being
  // created.
  co_await QCoro::sleepFor(10ms);
  *finished = true;
  throw std::runtime_error("lost reading");
}

}  // namespace

TEST(AppStateTest, TheVersionShowsThreePartsOrNone) {
  {
    const ApplicationVersion version(QStringLiteral("2.0.5.7"));
    EXPECT_EQ(App::Version(), QStringLiteral("2.0.5"));
  }
  // An empty version has no three parts to show, so the result is nullopt.
  const ApplicationVersion none(QString{});
  EXPECT_EQ(App::Version(), std::nullopt);
}

TEST(DetachedTest, AnErrorEscapingADetachedTaskIsReportedAsUnexpected) {
  const CriticalMessages messages;
  bool finished = false;
  StartDetached(FailLater(&finished));
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 2000));
  QCoreApplication::processEvents();
  ASSERT_EQ(CriticalMessages::Texts().size(), 1);
  EXPECT_TRUE(CriticalMessages::Texts().front().startsWith(
      QStringLiteral("Application terminated unexpectedly: std::runtime_error: lost reading")));
}

TEST(DetachedTest, AnErrorEscapingATaskThatDropsErrorsVanishes) {
  const CriticalMessages messages;
  bool finished = false;
  StartDetachedDroppingErrors(FailLater(&finished));
  EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 2000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(CriticalMessages::Texts().isEmpty());
}
