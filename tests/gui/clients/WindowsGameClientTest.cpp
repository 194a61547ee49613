// The game client as it really is, a Windows program run through Wine: the launcher finds the
// window among those that Wine makes for the process and reads the number in its panel.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QTest>

#include "app/App.h"
#include "clients/ClientWindow.h"
#include "clients/GameClient.h"
#include "support/RunningGameClient.h"
#include "support/Wine.h"

namespace {

TEST(WindowsGameClientTest, TheWindowFoundUnderWineIsTheMainWindowAndItsNumberIsRead) {
  QMap<QString, QString> script = test::WineVariables();
  script.insert(QStringLiteral("STANDIN_EXPERIENCE"), QStringLiteral("2468013"));
  const test::RunningGameClient client(script, test::RunningGameClient::Kind::Windows);

  // Wine's helper window of the process is 1 x 1 and never shown; the main one is the client's
  // (1280 x 800 inside, maximised by the start).
  const QRect window = client.Window().GetRect();
  EXPECT_GE(window.width(), 1280) << window.width() << " x " << window.height();
  EXPECT_GE(window.height(), 800) << window.width() << " x " << window.height();
  std::optional<qint32> reading;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        reading = QCoro::waitFor(App::GameClient()->GetPlayerExperience());
        return reading == 2468013;
      },
      10000))
      << (reading ? *reading : -1);
}

}  // namespace
