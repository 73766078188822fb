#include "framework/PanelSprites.h"
#include "framework/GraphicsDlg.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace torvan {
namespace {

// An antialiased lamp of the given colour, as a panel draws it on the grid.
void DrawLamp(QPainter& p, QColor fill) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 120, 0), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(401.3, 302.7, 37.5, 21.25));
}

// The panel at a logical size and ratio, over a picture that is not one colour, with the lamp
// drawn through the sprites or in place.
QImage Panel(QSize size, qreal ratio, QColor fill, CPanelSprites* sprites) {
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, 90));
    QPainter p(&image);
    CGraphicsDlg::SetPanelMapping(p, size);
    if (sprites)
        sprites->Draw(p, QRectF(400, 301, 40, 24), SpriteKey(1, fill.rgb()),
                      [&](QPainter& q) { DrawLamp(q, fill); });
    else
        DrawLamp(p, fill);
    p.end();
    return image;
}

int LargestDifference(const QImage& a, const QImage& b) {
    int most = a.size() == b.size() ? 0 : 256;
    for (int y = 0; most < 256 && y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// A kept drawing shows what the drawing makes in place (up to one step of a blend), for
// each look it is kept in and at each size and ratio it is shown at, one after the other
// through the same store, as a panel resized and moved between screens uses it.
TEST(PanelSprites, AKeptDrawingShowsWhatItDrawsInPlaceAtEverySizeAndLook) {
    struct SCase {
        const char* name;
        QSize size;
        qreal ratio;
        QColor fill;
    };
    const SCase cases[] = {
        {"1080, lit", {1010, 1010}, 1.0, QColor(0, 200, 0)},
        {"1080, unlit", {1010, 1010}, 1.0, QColor(0, 0, 0)},
        {"1080, lit again", {1010, 1010}, 1.0, QColor(0, 200, 0)},
        {"resized", {733, 690}, 1.0, QColor(0, 200, 0)},
        {"150 %", {733, 690}, 1.5, QColor(0, 200, 0)},
        {"200 %, red", {733, 690}, 2.0, QColor(200, 0, 0)},
    };
    CPanelSprites sprites;
    for (const SCase& c : cases) {
        const QImage kept = Panel(c.size, c.ratio, c.fill, &sprites);
        const QImage inPlace = Panel(c.size, c.ratio, c.fill, nullptr);
        EXPECT_LE(LargestDifference(kept, inPlace), 1) << c.name;
    }
    EXPECT_EQ(sprites.Count(), 1u) << "a new transform drops the images made for the old one";
}

} // namespace
} // namespace torvan
