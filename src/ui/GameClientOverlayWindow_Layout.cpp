// The overlay's element tree, its styles and the hook-up of the element handlers.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "overlay/WebAddresses.h"
#include "ui/CounterPanelText.h"
#include "ui/GameClientOverlayWindow.h"
#include "ui/MaskedTextBox.h"
#include "ui/ProgressBar.h"
#include "ui/ScalingLayout.h"

namespace {

// The panel is as wide as its widest element, the version label.
constexpr qreal PanelWidth = 248;
// The countdown's box and button derive their place from this height, the box getting 565 - 269 -
// 268 = 28 and the button starting at 268.5. The other rows have fixed coordinates, so a new
// height moves them apart from the timer row.
constexpr qreal PanelHeight = 565;
// Labels, buttons and boxes use the usual 12-pixel user-interface size; the donation and
// version lines are smaller.
constexpr qreal DefaultFontPixelSize = 12;
constexpr qreal SmallFontPixelSize = 10;

// Gives the left edge that centres an element of this width: 238 yields (248 - 238) / 2 = 5.
constexpr qreal Centred(qreal width) { return (PanelWidth - width) / 2; }

// Every kind of element looks the same throughout this window, and nothing outside it looks like
// this, so the look lives in the window's own style sheet. Font sizes are not set here: the scaling
// layout sets them on each element.
const QString StyleSheet = QStringLiteral(R"(
QLabel {
  padding: 5px;
  color: #BFBFBF;
  font-family: Verdana;
  font-weight: bold;
}
QLabel#DonationLabel, QLabel#VersionLabel {
  color: #A4A4A4;
  padding: 2px 5px 2px 5px;
}
QLabel#VersionLabel {
  padding: 0px 5px 0px 5px;
}
QPushButton {
  border: 1px solid #A9A9A9;
  background-color: rgba(0, 0, 0, 127);
  color: #BFBFBF;
  font-family: Verdana;
  font-weight: bold;
  padding: 0px;
}
QPushButton:hover {
  color: #FAEBD7;
}
QPushButton:disabled {
  color: #808080;
}
QLineEdit {
  border: 1px solid #ABADB3;
  font-family: Verdana;
  background-color: rgba(0, 0, 0, 127);
  color: #BFBFBF;
}
)");

const QString Title = QStringLiteral("GameClientOverlayWindow");
const QString DonationText =
    QStringLiteral("Like the launcher? Donate to\nthe character Ossel Tharn.");
const QString InitialVersionText = QStringLiteral("v0.0.0");
const QString MapViewerCaption = QStringLiteral("Map: %1");
// MaskedTextBox reads each 0 as a digit position and the colons as literals, so a new box shows
// __:__:__ and not zeros.
const QString TimerMask = QStringLiteral("00:00:00");

}  // namespace

// Creates the elements from top to bottom as children of the window, which therefore owns them,
// and gives each its place in panel units through _layout. Elements that other methods need are
// kept in members; plain captions are not.
void GameClientOverlayWindow::InitializeComponent() {
  // A second pass would lay a second set of elements over the first and point the members at the
  // new ones.
  if (_componentInitialized) return;
  _componentInitialized = true;

  setObjectName(QStringLiteral("OverlayWindow"));
  setWindowTitle(Title);
  setStyleSheet(StyleSheet);
  _layout = new ScalingLayout(QSizeF(PanelWidth, PanelHeight), this);

  // Passes no size for the label, only its position and font size. Captions leave the name empty;
  // the labels that show values get one.
  const auto label = [this](qreal x, qreal y, const QString& text, const QString& name = {}) {
    auto* element = new QLabel(text, this);
    element->setObjectName(name);
    _layout->AddWidget(element, {x, y}, {}, DefaultFontPixelSize);
    return element;
  };
  const auto button = [this](qreal x, qreal y, qreal width, const QString& text,
                             const QString& name) {
    auto* element = new QPushButton(text, this);
    element->setObjectName(name);
    element->setCursor(Qt::PointingHandCursor);
    _layout->AddWidget(element, {x, y}, {width, 28}, DefaultFontPixelSize);
    // Every button made here and both text boxes are handed to WatchFocusOf; the labels and bars
    // are not.
    WatchFocusOf(element);
    return element;
  };
  const auto bar = [this](qreal y, qreal height, const QString& name) {
    auto* element = new ProgressBar(this);
    element->setObjectName(name);
    // Bars pass 0 where the elements with text pass their font size.
    _layout->AddWidget(element, {Centred(238), y}, {238, height}, 0);
    return element;
  };

  // In the rows below, a caption and its value are two labels with the same y. The value's x is a
  // fixed number, not measured from the caption, so a longer caption needs a larger x for its
  // value or the two overlap.
  label(0, 0, QStringLiteral("Ping:"));
  PingLabel = label(45, 0, CounterPanelText::Absent, QStringLiteral("PingLabel"));
  label(0, 40, QStringLiteral("Experience:"));
  ExperienceLabel = label(90, 40, CounterPanelText::Absent, QStringLiteral("ExperienceLabel"));
  label(0, 65, QStringLiteral("Level:"));
  LevelLabel = label(50, 65, CounterPanelText::Absent, QStringLiteral("LevelLabel"));
  LevelProgressBar = bar(90, 5, QStringLiteral("LevelProgressBar"));
  label(0, 100, QStringLiteral("Exp. left:"));
  ExperienceRemainingLabel =
      label(70, 100, CounterPanelText::Absent, QStringLiteral("ExperienceRemainingLabel"));
  label(0, 125, QStringLiteral("Exp./h:"));
  ExperiencePerHourLabel =
      label(60, 125, CounterPanelText::Absent, QStringLiteral("ExperiencePerHourLabel"));
  label(0, 150, QStringLiteral("Level up in:"));
  LevelTimeRemainingLabel =
      label(88, 150, CounterPanelText::Absent, QStringLiteral("LevelTimeRemainingLabel"));
  label(1, 175, QStringLiteral("Level up at:"));
  LevelUpTimeLabel = label(90, 175, CounterPanelText::Absent, QStringLiteral("LevelUpTimeLabel"));
  // The two buttons fill the row with equal gaps of 5: the first ends at 5 + 166 = 171, the second
  // runs from 176 to 243, and the panel ends at 248. The timer and search rows keep the same
  // right-hand column.
  ToggleCounterButton =
      button(5, 200, 166, StartCounterText, QStringLiteral("ToggleCounterButton"));
  ResetCounterButton =
      button(176, 200, 67, QStringLiteral("Reset"), QStringLiteral("ResetCounterButton"));
  ResetCounterButton->setEnabled(false);

  label(0, 234, QStringLiteral("Timer:"));
  CustomTimerBar = bar(259, 4, QStringLiteral("CustomTimerBar"));
  // Green holds only until the first start: ToggleTimer turns the bar red on starting and on
  // resetting, and CustomTimerTick turns it green again at the end.
  CustomTimerBar->SetForeground(_greenBarColor);
  CustomTimerTextBox = new MaskedTextBox(TimerMask, this);
  CustomTimerTextBox->setObjectName(QStringLiteral("CustomTimerTextBox"));
  CustomTimerTextBox->setAlignment(Qt::AlignCenter);
  // Its right edge lies 77 and its bottom edge 269 from the panel's edges.
  _layout->AddWidget(CustomTimerTextBox, {78, 268}, {PanelWidth - 77 - 78, PanelHeight - 269 - 268},
                     DefaultFontPixelSize);
  WatchFocusOf(CustomTimerTextBox);
  // Centred vertically in the panel.
  CustomTimerButton =
      button(176, (PanelHeight - 28) / 2, 67, TimerStartText, QStringLiteral("CustomTimerButton"));
  // Stays disabled until a change of the box's text makes CustomTimerTextBox_TextChanged decide
  // anew. Creating the box does not run that handler, which is connected further down.
  CustomTimerButton->setEnabled(false);

  label(0, 301, QStringLiteral("Character search:"));
  CharacterSearchTextBox = new QLineEdit(this);
  CharacterSearchTextBox->setObjectName(QStringLiteral("CharacterSearchTextBox"));
  CharacterSearchTextBox->setAlignment(Qt::AlignCenter);
  _layout->AddWidget(CharacterSearchTextBox, {5, 325}, {166, 28}, DefaultFontPixelSize);
  WatchFocusOf(CharacterSearchTextBox);
  // A click and Enter in the box beside it both end in CharacterSearchSubmit.
  CharacterSearchButton =
      button(176, 325, 67, QStringLiteral("Search"), QStringLiteral("CharacterSearchButton"));

  label(1, 358, QStringLiteral("Quick links:"));
  // The four link buttons follow each other in steps of 33, a height of 28 and a gap of 5. Their
  // captions show only a host; the address opened comes from a separate WebAddresses function in
  // the click handler, so a changed link has to be changed in both places.
  NetMapViewerButton =
      button(Centred(238), 383, 238, MapViewerCaption.arg(WebAddresses::SiteBHost()),
             QStringLiteral("NetMapViewerButton"));
  InfoMapViewerButton =
      button(Centred(238), 416, 238, MapViewerCaption.arg(WebAddresses::SiteAHost()),
             QStringLiteral("InfoMapViewerButton"));
  QuorvaneInfoButton = button(Centred(238), 449, 238, WebAddresses::SiteAHost(),
                              QStringLiteral("QuorvaneInfoButton"));
  QuorvaneXyzButton = button(Centred(238), 482, 238, WebAddresses::SiteCHost(),
                             QStringLiteral("QuorvaneXyzButton"));

  auto* donation = new QLabel(DonationText, this);
  // The style sheet finds this label by its object name; under another name it would fall back to
  // the colour and padding of ordinary labels. The same goes for VersionLabel.
  donation->setObjectName(QStringLiteral("DonationLabel"));
  _layout->AddWidget(donation, {Centred(238), 515}, {238, 29}, SmallFontPixelSize);
  VersionLabel = new QLabel(InitialVersionText, this);
  VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
  VersionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The box starts where the text does: padding does not scale with the panel, and at the
  // narrowest overlay the padded box would leave the scaled text no room.
  _layout->AddWidget(VersionLabel, {0, 546}, {248, 15}, SmallFontPixelSize);

  // The handlers are connected last, when the members they use are set.
  // CustomTimerTextBox_TextChanged, for one, uses CustomTimerButton, which is created after the
  // box.
  connect(ToggleCounterButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::ToggleCounterButton_Click);
  connect(ResetCounterButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::ResetCounterButton_Click);
  // This is the box's own signal, not QLineEdit's textChanged: it comes once the whole text is in
  // place, for typing as well as for SetText, so the countdown's ticks run the handler too.
  connect(CustomTimerTextBox, &MaskedTextBox::TextChanged, this,
          &GameClientOverlayWindow::CustomTimerTextBox_TextChanged);
  connect(CustomTimerButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::CustomTimerButton_Click);
  connect(CharacterSearchButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::CharacterSearchButton_Click);
  connect(NetMapViewerButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::NetMapViewerButton_Click);
  connect(InfoMapViewerButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::InfoMapViewerButton_Click);
  connect(QuorvaneInfoButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::QuorvaneInfoButton_Click);
  connect(QuorvaneXyzButton, &QPushButton::clicked, this,
          &GameClientOverlayWindow::QuorvaneXyzButton_Click);
}
