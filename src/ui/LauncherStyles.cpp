#include "ui/LauncherStyles.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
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
}
