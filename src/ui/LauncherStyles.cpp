#include "ui/LauncherStyles.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QWidget>

#include "platform/Exception.h"

namespace {

constexpr char StyleSheetPath[] = ":/resources/styles.qss";
constexpr char RegularFacePath[] = ":/resources/fonts/Caladea-Regular.ttf";
constexpr char BoldFacePath[] = ":/resources/fonts/Caladea-Bold.ttf";
constexpr char StyleProperty[] = "launcherStyle";

// Registers one face of the carried typeface and returns the family name that it brings.
QString AddFace(const QString& path) {
  const int id = QFontDatabase::addApplicationFont(path);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    throw ApplicationException(QStringLiteral("The font resource %1 cannot be loaded.").arg(path));
  }
  return families.first();
}

// A push button takes its hover look from pointer motion that reaches it, and a disabled button
// receives none; so a button enabled under a pointer that stays still would show its plain colour.
// On being enabled under the pointer the button is handed one motion at the pointer's place.
class HoverOnEnable : public QObject {
 public:
  static HoverOnEnable& Instance() {
    static HoverOnEnable* const instance = new HoverOnEnable();
    return *instance;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::EnabledChange) return false;
    auto* button = static_cast<QWidget*>(watched);
    if (button->isEnabled() && button->underMouse()) {
      const QPoint global = QCursor::pos(button->screen());
      QMouseEvent motion(QEvent::MouseMove, button->mapFromGlobal(global), global, Qt::NoButton,
                         QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
      QCoreApplication::sendEvent(button, &motion);
    }
    return false;
  }
};

}  // namespace

void LauncherStyles::Apply(QApplication& application) {
  const QString family = AddFace(RegularFacePath);
  AddFace(BoldFacePath);
  // ChaparralPro is no installed family, so every request for it falls through to this
  // substitution and lands on the carried face, while a family that an element names in quotes
  // stays a lookup among the system's fonts.
  QFont::insertSubstitution(ChaparralPro, family);

  QFile styleSheet(StyleSheetPath);
  if (!styleSheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw ApplicationException(
        QStringLiteral("The style sheet resource %1 cannot be read.").arg(StyleSheetPath));
  }
  application.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

void LauncherStyles::Set(QWidget& element, const char* styleKey) {
  element.setProperty(StyleProperty, QString::fromLatin1(styleKey));
  if (qstrcmp(styleKey, NormalButton) == 0) element.installEventFilter(&HoverOnEnable::Instance());
}
