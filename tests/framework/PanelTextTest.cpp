#include "framework/PanelText.h"
#include "framework/GraphicsDlg.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace torvan {
namespace {

// A panel-sized image with the grid mapping set, as DrawPanel gets it.
struct SPanelImage {
    explicit SPanelImage(QSize size) : image(size, QImage::Format_RGB32) {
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

} // namespace
} // namespace torvan
