#include "framework/PanelText.h"
#include "framework/GraphicsDlg.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace torvan {
namespace {

// A panel-sized image with the grid mapping set, as DrawPanel gets it.
struct SPanelImage {
    // size in logical pixels; the image holds ratio device pixels a logical one.
    explicit SPanelImage(QSize size, qreal ratio = 1.0)
        : image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                QImage::Format_RGB32) {
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        painter.begin(&image);
        CGraphicsDlg::SetPanelMapping(painter, size);
    }
    QImage Done() {
        painter.end();
        return image;
    }
    QImage image;
    QPainter painter;
};

// The inked part of a device rectangle: pixels brighter than the background.
QRect Ink(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 100) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(PanelText, GlyphsFillTheirCellsAndAreMadeOncePerSize) {
    CPanelText text({QStringLiteral("DejaVu Sans Mono")});
    for (const QSize size : {QSize(600, 400), QSize(1500, 900)}) {
        text.OnResize();
        SPanelImage panel(size);
        // two cells of 50 x 100 grid units at (100, 100)
        text.Draw(panel.painter, 100, 100, 50, 100, QStringLiteral("HH"), Qt::white);
        const int made = text.CachedGlyphs();
        text.Draw(panel.painter, 100, 300, 50, 100, QStringLiteral("HHHH"), Qt::white);
        EXPECT_EQ(text.CachedGlyphs(), made) << "drawn again from the cache";
        const QImage image = panel.Done();
        const QRect cell(size.width() / 10, size.height() / 10, size.width() / 20,
                         size.height() / 10);
        const QRect ink = Ink(image, cell);
        EXPECT_GE(ink.height(), cell.height() * 6 / 10) << size.width();
        EXPECT_GE(ink.width(), cell.width() / 2) << size.width();
        EXPECT_TRUE(cell.contains(ink)) << size.width();
    }
}

TEST(PanelText, BackgroundFillsTheRunAndBlanksDrawNothingElse) {
    CPanelText text({QStringLiteral("DejaVu Sans Mono")});
    SPanelImage panel(QSize(1000, 1000));
    const QColor red(200, 0, 0);
    text.Draw(panel.painter, 0, 0, 100, 100, QStringLiteral("A B"), Qt::white, &red);
    text.Draw(panel.painter, 0, 500, 100, 100, QStringLiteral("   "), Qt::white);
    const QImage image = panel.Done();
    EXPECT_EQ(image.pixelColor(150, 95), red);               // a blank cell: background only
    EXPECT_EQ(image.pixelColor(299, 1), red);                // to the end of the run
    EXPECT_EQ(image.pixelColor(305, 50), QColor(Qt::black)); // and no further
    EXPECT_TRUE(Ink(image, QRect(0, 0, 100, 100)).isValid());
    EXPECT_FALSE(Ink(image, QRect(0, 500, 300, 100)).isValid());
    EXPECT_EQ(text.CachedGlyphs(), 2); // A and B
}

// At any device pixel ratio a glyph lands in its cell's device rectangle and fills it as at
// ratio 1: the painter's combined transform holds the ratio, so a copy that left it in would
// land at ratio times its place and size.
TEST(PanelText, GlyphsLandInTheirCellsAtEveryRatio) {
    CPanelText text({QStringLiteral("DejaVu Sans Mono")});
    const QSize logical(800, 500);
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        text.OnResize();
        SPanelImage panel(logical, ratio);
        const qreal xs[] = {300, 360}; // cells of 50 x 100 grid units at (300, 400), (360, 400)
        text.DrawAt(panel.painter, xs, 400, 50, 100, QStringLiteral("HH"), Qt::white);
        const QImage image = panel.Done();
        const QRect cell(qRound(300 * logical.width() * ratio / 1000),
                         qRound(400 * logical.height() * ratio / 1000),
                         qRound(50 * logical.width() * ratio / 1000),
                         qRound(100 * logical.height() * ratio / 1000));
        const QRect ink = Ink(image, image.rect());
        const QRect both =
            cell.united(cell.translated(qRound(60 * logical.width() * ratio / 1000), 0));
        EXPECT_TRUE(both.contains(ink)) << ratio;
        EXPECT_GE(ink.height(), cell.height() * 6 / 10) << ratio;
        EXPECT_GE(ink.width(), cell.width() * 3 / 2) << ratio;
    }
}

} // namespace
} // namespace torvan
