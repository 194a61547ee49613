// A stand-in for the cam player, CamPlayer.exe: a small window; the program ends when it closes.
#include <QApplication>
#include <QLabel>

namespace {
const QString WindowTitle = QStringLiteral("Cam Player");
const QString Text = QStringLiteral("Cam player stand-in");
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(Text);
  window.setWindowTitle(WindowTitle);
  window.setAlignment(Qt::AlignCenter);
  window.resize(320, 200);
  window.show();
  return app.exec();
}
