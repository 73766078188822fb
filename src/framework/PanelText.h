#pragma once
// CPanelText: text on a panel drawn in grid units, one character per cell.
//
// A panel's displays (frequency lines, annunciators, the DSC display, the NAVTEX paper, label
// windows) place each character in a cell of a given width and height in grid units. The
// grid is not square on the screen, so the face is stretched on both axes to fill the cell.
// Each glyph is rendered once into an image of the cell's size in device pixels (the device
// pixel ratio included) and colour and kept,
// so a paint only copies images; the cache is dropped when the client size changes
// (OnResize), never built per paint from scratch. The owner (a panel object) holds one
// CPanelText per face; it runs no timers.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <span>

namespace torvan {

class CPanelText {
public:
    // How a glyph fills its cell.
    enum class EFit {
        // The face's advance of 'M' across and its line height down fill the cell (text
        // faces: annunciators, display lines, paper).
        kFontBox,
        // The tight outline of '8' fills the cell (seven-segment faces: every digit lines up
        // with the unlit 8 under it).
        kDigitBox,
    };

    // Stand-ins for the two installation faces in a family list. They are resolved when the
    // first glyph is made, because the equipment objects are built before the application
    // registers its fonts (the family names are known only after registration).
    static constexpr const char* kPanelFace = "@panel";       // d10e.ttf, the seven-segment face
    static constexpr const char* kTerminalFace = "@terminal"; // linedraw.ttf

    // families: the face and its fallbacks, first found wins.
    explicit CPanelText(QStringList families, QFont::Weight weight = QFont::Normal,
                        EFit fit = EFit::kFontBox);

    // Drops the glyph images; a panel calls it when its client size changes.
    void OnResize();

    // Draws text from the grid point (x, y), each character in a cell of cellWidth x
    // cellHeight grid units, on a painter that has the panel mapping set. A background, when
    // given, fills each cell first; blanks draw nothing else.
    void Draw(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight,
              const QString& text, const QColor& colour, const QColor* background = nullptr);
    // One character.
    void DrawChar(QPainter& painter, qreal x, qreal y, qreal cellWidth, qreal cellHeight, QChar ch,
                  const QColor& colour);
    // Characters of text at the grid columns xs (as many as both have), for displays whose
    // cells are not evenly spaced; blanks draw nothing.
    void DrawAt(QPainter& painter, std::span<const qreal> xs, qreal y, qreal cellWidth,
                qreal cellHeight, const QString& text, const QColor& colour);

    // Images made so far (for the tests of the cache).
    int CachedGlyphs() const { return static_cast<int>(cache_.size()); }

private:
    const QImage& Glyph(QChar ch, QSize pixels, QRgb colour);
    void ResolveFamilies();
    QStringList families_;
    bool resolved_ = false;
    QFont font_;
    EFit fit_;
    QRectF box_; // the face's cell, at the size it is measured at
    QHash<quint64, QImage> cache_;
};

} // namespace torvan
