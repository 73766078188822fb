#include "framework/PanelText.h"

#include "framework/AppContext.h"

#include <QFontMetricsF>
#include <QRawFont>

#include <cmath>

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

namespace {

// Where a grid rectangle lands on the device, its edges rounded to whole pixels.
QRect DeviceCell(const QTransform& t, const QRectF& cell) {
    const QRectF m = t.mapRect(cell);
    const int l = qRound(m.left()), top = qRound(m.top());
    return QRect(l, top, std::max(1, qRound(m.right()) - l), std::max(1, qRound(m.bottom()) - top));
}

} // namespace

void CPanelText::DrawChar(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight,
                          QChar ch, const QColor& colour) {
    if (ch == QLatin1Char(' ')) return;
    const QTransform t = painter.combinedTransform();
    const QRect device = DeviceCell(t, QRectF(x, y, cellWidth, cellHeight));
    if (device.width() > 4095 || device.height() > 4095) return;
    const QImage& glyph = Glyph(ch, device.size(), colour.rgba());
    if (t.type() <= QTransform::TxScale) {
        // The glyph was made at the cell's pixel size: copied unscaled, past the grid mapping.
        painter.save();
        painter.resetTransform();
        painter.drawImage(device.topLeft(), glyph);
        painter.restore();
    } else {
        painter.drawImage(QRectF(x, y, cellWidth, cellHeight), glyph);
    }
}

void CPanelText::Draw(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight,
                      const QString& text, const QColor& colour, const QColor* background) {
    // One fill for the whole run of cells, then the glyphs over it.
    if (background && !text.isEmpty())
        painter.fillRect(QRectF(x, y, cellWidth * text.size(), cellHeight), *background);
    for (int i = 0; i < text.size(); ++i)
        DrawChar(painter, x + i * cellWidth, y, cellWidth, cellHeight, text[i], colour);
}

} // namespace torvan
