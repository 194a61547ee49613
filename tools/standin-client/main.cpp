// A stand-in for the game client, DravikOssel.exe: one main window with the experience panel that
// the launcher reads, scripted through STANDIN_ environment variables (see StandInScript.h).
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "ConfigFile.h"
#include "GameWindow.h"
#include "StandInScript.h"

int main(int argc, char** argv) {
  StandInScript script;
  try {
    script = StandInScript::FromEnvironment();
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
  QApplication app(argc, argv);

  QObject::connect(&app, &QCoreApplication::aboutToQuit, &ConfigFile::AppendClosingLine);
  if (script.ExitAfter) QTimer::singleShot(*script.ExitAfter, &app, &QCoreApplication::quit);

  std::unique_ptr<GameWindow> window;
  if (script.ShowsWindow) {
    QTimer::singleShot(script.WindowDelay, &app, [&] {
      window = std::make_unique<GameWindow>(
          script.WindowSize, ExperienceSequence(script.Experience), script.ExperienceStep);
      window->show();
    });
  }
  return app.exec();
}
