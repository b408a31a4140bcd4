#include "ui/zimm/see_zimm.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace vorlane::ui {
namespace {

QImage Emblem(QSize imageSize, QRectF target) {
  QImage image(imageSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PaintZimmEmblem(painter, target);
  return image;
}

TEST(SeeZimm, ShowsThePlateAtItsOwnSizeWithACaptionAndHidesOnAClick) {
  SeeZimm window;
  window.show();
  auto* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
  auto* caption = window.findChild<QLabel*>(QStringLiteral("Label1"));
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(picture->size(), QSize(SeeZimm::kPictureWidth, SeeZimm::kPictureHeight));
  EXPECT_TRUE(caption->text().contains(QStringLiteral("Zimm")));
  EXPECT_TRUE(caption->text().contains(QStringLiteral("1948")));

  QTest::mouseClick(picture, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

TEST(SeeZimm, EmblemIsDrawnAndStaysInsideItsRectangleAtAnySize) {
  // Full size: a picture with paper, ink and the red extrapolations, not a flat fill.
  const QImage full = Emblem({328, 259}, QRectF(0, 0, 328, 259));
  QSet<QRgb> colours;
  for (int y = 0; y < full.height(); y += 3) {
    for (int x = 0; x < full.width(); x += 3) colours.insert(full.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 50);
  EXPECT_NE(qAlpha(full.pixel(164, 130)), 0);

  // The small picture of the Zimm window, drawn into the middle of a larger image: nothing
  // outside its rectangle is touched, whatever the rectangle's shape.
  for (const QRectF target :
       {QRectF(20, 20, 62, 49), QRectF(20, 20, 62, 20), QRectF(20, 20, 20, 49)}) {
    const QImage small = Emblem({120, 120}, target);
    const QRect inside = target.toAlignedRect();
    int painted = 0;
    for (int y = 0; y < small.height(); ++y) {
      for (int x = 0; x < small.width(); ++x) {
        if (qAlpha(small.pixel(x, y)) == 0) continue;
        EXPECT_TRUE(inside.contains(x, y)) << x << "," << y;
        ++painted;
      }
    }
    EXPECT_GT(painted, target.width() * target.height() / 4)
        << target.width() << "x" << target.height();
  }
}

}  // namespace
}  // namespace vorlane::ui
