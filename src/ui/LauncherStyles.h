#pragma once

#include <QSize>

class QApplication;
class QWidget;

// The shared look of the launcher's own windows: the carried typeface and the three styles of
// resources/styles.qss, which every element reaches by its key.
class LauncherStyles {
 public:
  // The family name under which elements and styles ask for the carried typeface.
  static constexpr char ChaparralPro[] = "ChaparralPro";

  // Style keys, given to an element with Set.
  static constexpr char NormalLabel[] = "NormalLabel";
  static constexpr char NormalButton[] = "NormalButton";
  static constexpr char IconButton[] = "IconButton";

  // The sizes the button styles give; an element may set its own instead.
  static constexpr QSize NormalButtonSize{140, 30};
  static constexpr QSize IconButtonSize{30, 30};

  // Registers the carried typeface as ChaparralPro and installs the style sheet on the
  // application. Called once at start-up, before any window is made; throws
  // ApplicationException when a resource is missing from the build.
  static void Apply(QApplication& application);

  // Gives the element the style of the key; call before the element is first shown.
  static void Set(QWidget& element, const char* styleKey);
};
