#include "ui/ScalingLayout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace {

struct ScaleCase {
  QSize WindowSize;
  qreal Factor;
  QRect ButtonGeometry;  // a 238 x 28 button at (5, 383) on a 248 x 565 canvas
};

void PrintTo(const ScaleCase& scaleCase, std::ostream* os) {
  *os << scaleCase.WindowSize.width() << "x" << scaleCase.WindowSize.height();
}

class ScalingLayoutTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScalingLayoutTest, ScalesTheCanvasUniformlyAnchoredAtTheTopAndCentredAcross) {
  QWidget window;
  auto* layout = new ScalingLayout(QSizeF(248, 565), &window);
  auto* button = new QPushButton(QStringLiteral("Quick link"), &window);
  layout->AddWidget(button, {5, 383}, {238, 28}, 12);
  window.resize(GetParam().WindowSize);
  layout->activate();

  EXPECT_DOUBLE_EQ(layout->ScaleFactor(), GetParam().Factor);
  EXPECT_EQ(button->geometry(), GetParam().ButtonGeometry);
  EXPECT_EQ(button->font().pixelSize(), qRound(12 * GetParam().Factor));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalingLayoutTest,
    testing::Values(
        // Full size.
        ScaleCase{{248, 565}, 1.0, {5, 383, 238, 28}},
        // Narrower: scaled by width, edges rounded to whole pixels.
        ScaleCase{{211, 565}, 211.0 / 248, {4, 326, 203, 24}},
        ScaleCase{{150, 565}, 150.0 / 248, {3, 232, 144, 17}},
        // Wider than the canvas: the height limits the factor and the canvas is centred.
        ScaleCase{{253, 565}, 1.0, {8, 383, 238, 28}}));

TEST(ScalingLayoutContentSizeTest, AnElementWithoutSizeTakesItsContentSizeAtTheScaledFont) {
  QWidget window;
  auto* layout = new ScalingLayout(QSizeF(248, 565), &window);
  auto* label = new QLabel(QStringLiteral("-"), &window);
  layout->AddWidget(label, {90, 40}, {}, 12);
  window.resize(124, 565);
  layout->activate();

  EXPECT_EQ(label->pos(), QPoint(45, 20));
  EXPECT_EQ(label->size(), label->sizeHint());
  EXPECT_EQ(label->font().pixelSize(), 6);

  // A longer text asks for a new layout, which gives the label its new size.
  label->setText(QStringLiteral("2,147,483,647"));
  layout->activate();
  EXPECT_EQ(label->size(), label->sizeHint());
}

}  // namespace
