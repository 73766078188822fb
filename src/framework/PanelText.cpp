#include "framework/PanelText.h"

#include "framework/AppContext.h"
#include "framework/PanelPicture.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>

namespace torvan {

namespace {

constexpr int kRenderPixels = 64; // the face size the glyph outline is measured at

quint64 GlyphKey(QChar ch, QSize pixels, QRgb colour) {
    // 16 bits of character, 12 + 12 bits of size, 24 bits of colour (alpha kept apart below).
    return (static_cast<quint64>(ch.unicode()) << 48) |
           (static_cast<quint64>(pixels.width() & 0xfff) << 36) |
           (static_cast<quint64>(pixels.height() & 0xfff) << 24) |
           static_cast<quint64>(colour & 0xffffff);
}

} // namespace

CPanelText::CPanelText(QStringList families, QFont::Weight weight, EFit fit)
    : families_(std::move(families)), fit_(fit) {
    font_.setStyleHint(QFont::TypeWriter);
    font_.setWeight(weight);
    font_.setPixelSize(kRenderPixels);
}

void CPanelText::OnResize() {
    cache_.clear();
}

void CPanelText::ResolveFamilies() {
    QStringList resolved;
    for (const QString& f : families_) {
        if (f == QLatin1String(kPanelFace))
            resolved << (HasApp() ? TheApp().PanelFontFamily() : QString());
        else if (f == QLatin1String(kTerminalFace))
            resolved << (HasApp() ? TheApp().TerminalFontFamily() : QString());
        else
            resolved << f;
    }
    resolved.removeAll(QString());
    font_.setFamilies(resolved);
    resolved_ = HasApp();
    // The part of the face that fills a cell, measured once the face is known: measured with
    // the stand-in face, a seven-segment digit was cut to its lower part.
    const QFontMetricsF m(font_);
    if (fit_ == EFit::kDigitBox)
        box_ = m.tightBoundingRect(QStringLiteral("8"));
    else
        box_ = QRectF(0, -m.ascent(), m.horizontalAdvance(QLatin1Char('M')), m.height());
}

const QImage& CPanelText::Glyph(QChar ch, QSize pixels, QRgb colour) {
    const quint64 key = GlyphKey(ch, pixels, colour);
    auto it = cache_.find(key);
    if (it != cache_.end()) return *it;
    if (!resolved_) ResolveFamilies();

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF& box = box_;
    if (box.width() > 0 && box.height() > 0 && !pixels.isEmpty()) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font_);
        p.setPen(QColor::fromRgba(colour));
        p.scale(pixels.width() / box.width(), pixels.height() / box.height());
        p.translate(-box.left(), -box.top());
        p.drawText(QPointF(0, 0), QString(ch));
    }
    return *cache_.insert(key, image);
}

void CPanelText::DrawChar(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight,
                          QChar ch, const QColor& colour) {
    const qreal xs[1] = {x};
    DrawAt(painter, xs, y, cellWidth, cellHeight, QString(ch), colour);
}

void CPanelText::DrawAt(QPainter& painter, std::span<const qreal> xs, qreal y, qreal cellWidth,
                        qreal cellHeight, const QString& text, const QColor& colour) {
    const int n = std::min<int>(static_cast<int>(xs.size()), static_cast<int>(text.size()));
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxScale) {
        // Rotated or sheared: the glyphs are drawn through the transform.
        for (int i = 0; i < n; ++i) {
            if (text[i] == QLatin1Char(' ')) continue;
            const QRect device = DeviceRectOf(painter, QRectF(xs[i], y, cellWidth, cellHeight));
            if (device.width() > 4095 || device.height() > 4095) return;
            painter.drawImage(QRectF(xs[i], y, cellWidth, cellHeight),
                              Glyph(text[i], device.size().expandedTo(QSize(1, 1)), colour.rgba()));
        }
        return;
    }
    // Each glyph was made at its cell's size in device pixels (the combined transform holds
    // the grid mapping and the device pixel ratio): copied unscaled, in device space, with
    // one switch into it for the whole run.
    std::optional<CDeviceSpace> space;
    for (int i = 0; i < n; ++i) {
        if (text[i] == QLatin1Char(' ')) continue;
        const QRectF m = t.mapRect(QRectF(xs[i], y, cellWidth, cellHeight));
        const int l = qRound(m.left()), top = qRound(m.top());
        const QSize size(std::max(1, qRound(m.right()) - l), std::max(1, qRound(m.bottom()) - top));
        if (size.width() > 4095 || size.height() > 4095) return;
        const QImage& glyph = Glyph(text[i], size, colour.rgba());
        if (!space) space.emplace(painter);
        painter.drawImage(QPoint(l, top), glyph);
    }
}

void CPanelText::Draw(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight,
                      const QString& text, const QColor& colour, const QColor* background) {
    // One fill for the whole run of cells, then the glyphs over it.
    if (background && !text.isEmpty())
        painter.fillRect(QRectF(x, y, cellWidth * text.size(), cellHeight), *background);
    constexpr int kRun = 64;
    qreal xs[kRun];
    for (int from = 0; from < text.size(); from += kRun) {
        const int n = std::min<int>(kRun, static_cast<int>(text.size()) - from);
        for (int i = 0; i < n; ++i)
            xs[i] = x + (from + i) * cellWidth;
        DrawAt(painter, std::span<const qreal>(xs, static_cast<std::size_t>(n)), y, cellWidth,
               cellHeight, text.mid(from, n), colour);
    }
}

} // namespace torvan
