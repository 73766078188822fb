#include "terminal/TerminalDlg.h"

#include "framework/PanelPicture.h"
#include "platform/Paths.h"
#include "platform/VirtualKey.h"
#include "terminal/Cp437.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace torvan {

namespace {

// One line of pixels of n cells, each from its glyph: with the cell's width fixed at compile
// time every copy is a few vector moves in place of a call (a new screen makes some 40,000 to
// 170,000 of them, in the cache).
using FCopyLine = void (*)(uchar* dst, const int* cols, const uchar* const* src, int n,
                           qsizetype from);
template <std::size_t Bytes>
void CopyLine(uchar* dst, const int* cols, const uchar* const* src, int n, qsizetype from) {
    for (int k = 0; k < n; ++k)
        std::memcpy(dst + static_cast<std::size_t>(cols[k]) * Bytes, src[k] + from, Bytes);
}
constexpr int kFixedCellWidths = 64; // device pixels; wider cells take the general copy
template <std::size_t... W>
constexpr std::array<FCopyLine, sizeof...(W)> CopyLineTable(std::index_sequence<W...>) {
    return {&CopyLine<W * 4>...};
}
constexpr auto kCopyLine = CopyLineTable(std::make_index_sequence<kFixedCellWidths + 1>());

// The keys the terminal translates: virtual key and key code (virtual key x 256).
constexpr std::array<STerminalKey, 16 + 23> kTerminalKeys = {{
    {37, key::kLeft},     {39, key::kRight}, {38, key::kUp},       {40, key::kDown},
    {13, key::kEnter},    {27, key::kEsc},   {8, key::kBackspace}, {46, key::kDelete},
    {16, key::kShift},    {36, key::kHome},  {35, key::kEnd},      {105, key::kPageUp},
    {99, key::kPageDown}, {9, key::kTab},    {18, key::kAlt},      {45, key::kInsert},
    {112, key::F(1)},     {113, key::F(2)},  {114, key::F(3)},     {115, key::F(4)},
    {116, key::F(5)},     {117, key::F(6)},  {118, key::F(7)},     {119, key::F(8)},
    {120, key::F(9)},     {121, key::F(10)}, {122, key::F(11)},    {123, key::F(12)},
    {124, key::F(13)},    {125, key::F(14)}, {126, key::F(15)},    {127, key::F(16)},
    {128, key::F(17)},    {129, key::F(18)}, {130, key::F(19)},    {131, key::F(20)},
    {132, key::F(21)},    {133, key::F(22)}, {134, key::F(23)},
}};

// The box-drawing pieces of the set (bytes 179 to 218) and the line each one runs to the
// cell's left, right, top and bottom edge: 0 none, 1 single, 2 double. They are drawn as lines
// through the whole cell, not from the font, so that frames join whatever the cell's shape.
struct SBoxArms {
    unsigned char left, right, up, down;
};
constexpr std::array<SBoxArms, 40> kBoxArms = {{
    {0, 0, 1, 1}, // 179 │
    {1, 0, 1, 1}, // 180 ┤
    {2, 0, 1, 1}, // 181 ╡
    {1, 0, 2, 2}, // 182 ╢
    {1, 0, 0, 2}, // 183 ╖
    {2, 0, 0, 1}, // 184 ╕
    {2, 0, 2, 2}, // 185 ╣
    {0, 0, 2, 2}, // 186 ║
    {2, 0, 0, 2}, // 187 ╗
    {2, 0, 2, 0}, // 188 ╝
    {1, 0, 2, 0}, // 189 ╜
    {2, 0, 1, 0}, // 190 ╛
    {1, 0, 0, 1}, // 191 ┐
    {0, 1, 1, 0}, // 192 └
    {1, 1, 1, 0}, // 193 ┴
    {1, 1, 0, 1}, // 194 ┬
    {0, 1, 1, 1}, // 195 ├
    {1, 1, 0, 0}, // 196 ─
    {1, 1, 1, 1}, // 197 ┼
    {0, 2, 1, 1}, // 198 ╞
    {0, 1, 2, 2}, // 199 ╟
    {0, 2, 2, 0}, // 200 ╚
    {0, 2, 0, 2}, // 201 ╔
    {2, 2, 2, 0}, // 202 ╩
    {2, 2, 0, 2}, // 203 ╦
    {0, 2, 2, 2}, // 204 ╠
    {2, 2, 0, 0}, // 205 ═
    {2, 2, 2, 2}, // 206 ╬
    {2, 2, 1, 0}, // 207 ╧
    {1, 1, 2, 0}, // 208 ╨
    {2, 2, 0, 1}, // 209 ╤
    {1, 1, 0, 2}, // 210 ╥
    {0, 1, 2, 0}, // 211 ╙
    {0, 2, 1, 0}, // 212 ╘
    {0, 2, 0, 1}, // 213 ╒
    {0, 1, 0, 2}, // 214 ╓
    {1, 1, 2, 2}, // 215 ╫
    {2, 2, 1, 1}, // 216 ╪
    {1, 0, 1, 0}, // 217 ┘
    {0, 1, 0, 1}, // 218 ┌
}};
static_assert(cp437::kLastBox - cp437::kFirstBox + 1 == kBoxArms.size());

// The block elements that fill part of the cell: full, lower, left, right and upper half.
constexpr unsigned char kFullBlock = 219, kLowerHalf = 220, kLeftHalf = 221, kRightHalf = 222,
                        kUpperHalf = 223;

// Draws a box piece into cell r: single lines through the cell's centre, double lines a gap
// either side of it, each line stopping where it meets a line of the crossing direction. Every
// line is t device pixels thick, across and down alike.
void DrawBoxPiece(QPainter& p, const QRect& r, const SBoxArms& a, const QColor& ink, int t) {
    const int g = std::max(t + 1, r.width() / 6); // centre to each line of a double
    const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    const int x0 = r.left(), x1 = r.left() + r.width(), y0 = r.top(), y1 = r.top() + r.height();
    auto hline = [&](int y, int from, int to) {
        if (to < from) std::swap(from, to);
        p.fillRect(QRect(from, y - t / 2, to - from + (to == x1 ? 0 : t), t), ink);
    };
    auto vline = [&](int x, int from, int to) {
        if (to < from) std::swap(from, to);
        p.fillRect(QRect(x - t / 2, from, t, to - from + (to == y1 ? 0 : t)), ink);
    };
    const int vmax = std::max(a.up, a.down), hmax = std::max(a.left, a.right);
    // Horizontal arms: side -1 is the left one, +1 the right one.
    for (const int side : {-1, 1}) {
        const int arm = side < 0 ? a.left : a.right;
        const int edge = side < 0 ? x0 : x1;
        if (arm == 1) {
            hline(cy, edge, vmax == 2 ? cx + side * g : cx);
        } else if (arm == 2) {
            for (const int dy : {-g, g}) {
                const int near = dy < 0 ? a.up : a.down, far = dy < 0 ? a.down : a.up;
                int end = cx;
                if (near == 2)
                    end = cx + side * g;
                else if (far == 2)
                    end = cx - side * g;
                hline(cy + dy, edge, end);
            }
        }
    }
    for (const int side : {-1, 1}) {
        const int arm = side < 0 ? a.up : a.down;
        const int edge = side < 0 ? y0 : y1;
        if (arm == 1) {
            vline(cx, edge, hmax == 2 ? cy + side * g : cy);
        } else if (arm == 2) {
            for (const int dx : {-g, g}) {
                const int near = dx < 0 ? a.left : a.right, far = dx < 0 ? a.right : a.left;
                int end = cy;
                if (near == 2)
                    end = cy + side * g;
                else if (far == 2)
                    end = cy - side * g;
                vline(cx + dx, edge, end);
            }
        }
    }
}

} // namespace

std::uint32_t TerminalKeyCode(unsigned virtualKey) {
    if (virtualKey == 0) return 0;
    for (const auto& k : kTerminalKeys)
        if (k.virtualKey == virtualKey) return k.keyCode;
    return 0;
}

CTerminalDlg::CTerminalDlg(int identifier) : CEquipmentDlg(identifier) {
    grid_.SetListener([this](int col, int row) {
        if (col < 0)
            Invalidate();
        else
            InvalidateCell(col, row);
    });
}

CTerminalDlg::~CTerminalDlg() {
    alive_ = false;
    token_.reset();
}

// ---------------------------------------------------------------- grid

void CTerminalDlg::InvalidateCell(int col, int row) {
    lastInvalid_ = CellRect(col, row);
    if (invalidations_.size() < kMaxInvalidationLog) invalidations_.push_back(lastInvalid_);
    if (IsWindow()) InvalidateDeviceRect(lastInvalid_);
}

QRect CTerminalDlg::CellRect(int col, int row) const {
    return QRect(xOrg_ + col * cellW_, yOrg_ + row * cellH_, cellW_, cellH_);
}

void CTerminalDlg::PutCell(int col, int row, unsigned char ch, int attr) {
    grid_.PutCell(col, row, ch, attr); // the grid reports the cell if it changed
}

void CTerminalDlg::PutStringAbs(int col, int row, const std::string& text, int attr) {
    grid_.PutStringAbs(col, row, text, attr);
}

void CTerminalDlg::PutCharRel(int col, int row, unsigned char ch, int attr) {
    grid_.PutCharRel(col, row, ch, attr);
}

void CTerminalDlg::PutStringRel(int col, int row, const std::string& text, int attr) {
    grid_.PutStringRel(col, row, text, attr);
}

void CTerminalDlg::SetView(int left, int top, int right, int bottom) {
    grid_.SetView(left, top, right, bottom);
}

void CTerminalDlg::DrawFrame(int left, int top, int right, int bottom, const std::string* title) {
    const int W = right - left + 1;
    const bool ruler = !title && editor_.RulerAndStatus();
    const int B = ruler ? bottom + 3 : bottom + 1;
    PutCell(left - 1, top - 1, 218, 0);
    PutCell(right + 1, top - 1, 191, 0);
    PutCell(left - 1, B, 192, 0);
    PutCell(right + 1, B, 217, 0);
    for (int c = left; c <= right; ++c) {
        PutCell(c, top - 1, 196, 0);
        PutCell(c, B, 196, 0);
    }
    for (int r = top; r < B; ++r) {
        PutCell(left - 1, r, 179, 0);
        PutCell(right + 1, r, 179, 0);
    }
    if (ruler)
        for (int c = left; c <= right; ++c)
            PutCell(c, bottom + 1, (c - left + 1) % 10 == 0 ? '+' : '-', 0);
    if (title) {
        std::string t = *title;
        std::transform(t.begin(), t.end(), t.begin(), [](char ch) {
            return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
        });
        PutStringAbs(left - 1 + (W - static_cast<int>(t.size())) / 2, top - 1, t, 0);
    } else if (const int current = editor_.CurrentDocument(); current != 0) {
        std::string name = editor_.Current()->name;
        std::transform(name.begin(), name.end(), name.begin(), [](char ch) {
            return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
        });
        // The start column is reckoned from the file name alone, not from the whole title.
        const std::string t = "<[" + std::to_string(current) + "] " + name + ">";
        PutStringAbs(left + (W - static_cast<int>(name.size()) + 1) / 2, top - 1, t, 0);
    }
    // Every cell written above that changed has been invalidated on its own.
}

void CTerminalDlg::EditorBeep() {
    Services().Beeper().Beep();
}

void CTerminalDlg::SaveScreen() {
    grid_.Save();
}

void CTerminalDlg::RestoreScreen() {
    grid_.Restore(); // the whole window is repainted (the listener)
}

// The caret is drawn over the foot of its cell: showing, hiding or moving it repaints the
// cells it leaves and enters, nothing else.
int CTerminalDlg::LineWidth() const {
    // One logical pixel per 24 of the logical cell's height, in device pixels.
    return std::max(1, qRound(std::max(1, logicalCellH_ / 24) * layoutRatio_));
}

int CTerminalDlg::CaretHeight() const {
    return std::max(2, qRound(2 * layoutRatio_));
}

void CTerminalDlg::InvalidateCaretCell() {
    if (caretShown_ && caretCell_.x() >= 0) InvalidateCell(caretCell_.x(), caretCell_.y());
}

void CTerminalDlg::ShowCaret() {
    caretShown_ = true;
    if (caretCell_.x() < 0) caretCell_ = QPoint(grid_.View().left, grid_.View().top);
    InvalidateCaretCell();
}

void CTerminalDlg::HideCaret() {
    InvalidateCaretCell();
    caretShown_ = false;
    caretCell_ = QPoint(-1, -1);
}

void CTerminalDlg::PlaceCaret(int col, int row) {
    const QPoint cell(col + grid_.View().left, row + grid_.View().top);
    if (cell == caretCell_) return;
    InvalidateCaretCell();
    caretCell_ = cell;
    InvalidateCaretCell();
}

QPoint CTerminalDlg::CaretPixel() const {
    if (!caretShown_) return QPoint(-1, -1);
    return QPoint(xOrg_ + caretCell_.x() * cellW_,
                  yOrg_ + (caretCell_.y() + 1) * cellH_ - CaretHeight());
}

// ---------------------------------------------------------------- window

void CTerminalDlg::OnCreate() {
    alive_ = true;
    altHeld_ = false;
}

void CTerminalDlg::OnDestroy() {
    // Every modal loop of this terminal ends now; keys typed meanwhile go elsewhere.
    alive_ = false;
    input_.clear();
    altHeld_ = false;
    // The images are only for the window on the screen; the grid stays.
    frame_ = QImage();
    strip_ = QImage();
    painted_.reset();
    glyphs_ = QImage();
    glyphSize_ = QSize();
}

void CTerminalDlg::OnResize(QSize size) {
    LayOutCells(size, DevicePixelRatio());
    Invalidate();
}

void CTerminalDlg::LayOutCells(QSize size, qreal ratio) {
    // The cells are laid out in device pixels, so that at any ratio a cell is whole pixels
    // and every box line has one width across and one down.
    layoutRatio_ = ratio;
    layoutSize_ = size;
    const int w = qRound(size.width() * ratio), h = qRound(size.height() * ratio);
    // The cell of the logical layout at the ratio (as far as the device pixels allow), so
    // that the grid at any ratio is the ratio-1 grid at a higher resolution.
    const int logicalW = size.width() / kCols, logicalH = size.height() / kRows - 1;
    cellW_ = std::min(qRound(logicalW * ratio), w / kCols);
    cellH_ = std::min(qRound(logicalH * ratio), h / kRows - 1);
    logicalCellH_ = logicalH;
    xOrg_ = (w - kCols * std::max(0, cellW_)) / 2;
    yOrg_ = (h - kRows * std::max(0, cellH_)) / 2;
    // The glyph images are made here, once per cell size, not in a paint.
    if (cellW_ > 0 && cellH_ > 0 && glyphSize_ != QSize(cellW_, cellH_)) BuildGlyphs();
}

QFont CTerminalDlg::CellFont() {
    QFont font(TheApp().TerminalFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(kFontMeasurePixels);
    return font;
}

void CTerminalDlg::BuildGlyphs() {
    // Every byte in the three looks of a cell (normal, inverse, underlined), drawn once per
    // cell size. The face is stretched on both axes so that its advance fills the cell's width
    // and its line height the cell's height, as a console's font fills its cells.
    glyphSize_ = QSize(cellW_, cellH_);
    glyphs_ = QImage(cellW_ * 256, cellH_ * 3, QImage::Format_RGB32);
    const QFont font = CellFont();
    const QFontMetricsF m(font);
    const qreal sx = cellW_ / std::max<qreal>(1, m.horizontalAdvance(QLatin1Char('M')));
    const qreal sy = cellH_ / std::max<qreal>(1, m.height());
    QPainter p(&glyphs_);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    const QColor white(Qt::white), black(Qt::black);
    for (int look = 0; look < 3; ++look) {
        const bool inverse = look == 1;
        const QColor ink = inverse ? black : white;
        for (int ch = 0; ch < 256; ++ch) {
            const QRect r(ch * cellW_, look * cellH_, cellW_, cellH_);
            p.fillRect(r, inverse ? white : black);
            const auto byte = static_cast<unsigned char>(ch);
            if (byte >= cp437::kFirstBox && byte <= cp437::kLastBox) {
                DrawBoxPiece(p, r, kBoxArms[byte - cp437::kFirstBox], ink, LineWidth());
            } else if (byte >= kFullBlock && byte <= kUpperHalf) {
                QRect part = r;
                if (byte == kLowerHalf) part.setTop(r.top() + r.height() / 2);
                if (byte == kUpperHalf) part.setHeight(r.height() / 2);
                if (byte == kLeftHalf) part.setWidth(r.width() / 2);
                if (byte == kRightHalf) part.setLeft(r.left() + r.width() / 2);
                p.fillRect(part, ink);
            } else if (ch != ' ' && ch != 0) {
                p.save();
                p.setClipRect(r);
                p.translate(r.left(), r.top());
                p.scale(sx, sy);
                p.setPen(ink);
                p.drawText(QPointF(0, m.ascent()),
                           QString(QChar(cp437::kToUnicode[static_cast<std::size_t>(ch)])));
                p.restore();
            }
            if (look == 2) {
                const int u = std::max(1, qRound(layoutRatio_)); // the underline, one row at 1
                p.fillRect(QRect(r.left(), r.bottom() - 2 * u + 1, cellW_, u), white);
            }
        }
    }
    // Everything painted so far was painted with the old glyphs.
    frame_ = QImage();
}

QRect CTerminalDlg::GlyphInkRect(unsigned char ch) {
    if (cellW_ <= 0 || cellH_ <= 0) return QRect();
    if (glyphSize_ != QSize(cellW_, cellH_) || glyphs_.isNull()) BuildGlyphs();
    QRect ink;
    for (int y = 0; y < cellH_; ++y)
        for (int x = 0; x < cellW_; ++x)
            if (qGray(glyphs_.pixel(ch * cellW_ + x, y)) > 127) ink |= QRect(x, y, 1, 1);
    return ink;
}

void CTerminalDlg::CopyGlyphs(QImage& into, int y0, int row, const int* cols, int n) const {
    // The glyphs of the given cells of a row, a line of pixels across the row at a time, so
    // that the target is written in its own order.
    const std::size_t rowBytes = static_cast<std::size_t>(cellW_) * 4;
    const qsizetype intoStride = into.bytesPerLine(), glyphStride = glyphs_.bytesPerLine();
    uchar* const intoBits = into.bits();
    const uchar* const glyphBits = glyphs_.constBits();
    const uchar* src[kCols];
    for (int k = 0; k < n; ++k) {
        const SCell& c = grid_.Cells()[static_cast<std::size_t>(Index(cols[k], row))];
        const int look = c.attr == 1 ? 1 : c.attr == 2 ? 2 : 0;
        src[k] = glyphBits + static_cast<qsizetype>(look * cellH_) * glyphStride + c.ch * rowBytes;
    }
    if (cellW_ <= kFixedCellWidths) {
        const FCopyLine copy = kCopyLine[static_cast<std::size_t>(cellW_)];
        for (int y = 0; y < cellH_; ++y)
            copy(intoBits + static_cast<qsizetype>(y0 + y) * intoStride, cols, src, n,
                 static_cast<qsizetype>(y) * glyphStride);
        return;
    }
    for (int y = 0; y < cellH_; ++y) {
        uchar* dst = intoBits + static_cast<qsizetype>(y0 + y) * intoStride;
        const qsizetype from = static_cast<qsizetype>(y) * glyphStride;
        for (int k = 0; k < n; ++k)
            std::memcpy(dst + cols[k] * rowBytes, src[k] + from, rowBytes);
    }
}

void CTerminalDlg::PaintCells(QPainter& painter, const QRect& area) {
    // A cell new since the last paint goes from the glyph images to the window through a
    // strip of one row of cells, composed in the cache, so that a new screen is written to
    // memory once. The frame keeps the cells that stayed unchanged for one paint, so that a
    // repaint of an unchanged screen is one copy; a cell is put into the frame at the first
    // paint that finds it unchanged.
    const QSize frameSize(kCols * cellW_, kRows * cellH_);
    if (frame_.size() != frameSize) {
        frame_ = QImage(frameSize, QImage::Format_RGB32);
        strip_ = QImage(frameSize.width(), cellH_, QImage::Format_RGB32);
        painted_.reset();
    }
    if (frame_.isNull() || strip_.isNull()) {
        painter.fillRect(area, Qt::black);
        return;
    }
    if (!painted_) {
        painted_ = std::make_unique<SScreen>();
        for (SCell& c : *painted_)
            c = SCell{0, 0xff}; // no cell has this look: every cell is new
        inFrame_.fill(false);
    }
    const QRect cells = area.translated(-xOrg_, -yOrg_).intersected(QRect(QPoint(0, 0), frameSize));
    if (cells.isEmpty()) return;
    const int c0 = cells.left() / cellW_, c1 = std::min(kCols - 1, cells.right() / cellW_);
    const int r0 = cells.top() / cellH_, r1 = std::min(kRows - 1, cells.bottom() / cellH_);
    int span[kCols];
    for (int col = c0; col <= c1; ++col)
        span[col - c0] = col;
    // Rows without a new cell are copied from the frame, consecutive ones in one copy.
    int fromFrame = -1;
    auto copyFrameRows = [&](int endRow) {
        if (fromFrame < 0) return;
        const QRect rows = QRect(xOrg_, yOrg_ + fromFrame * cellH_, frameSize.width(),
                                 (endRow - fromFrame) * cellH_)
                               .intersected(area);
        if (!rows.isEmpty())
            painter.drawImage(rows.topLeft(), frame_, rows.translated(-xOrg_, -yOrg_));
        fromFrame = -1;
    };
    const SScreen& now = grid_.Cells();
    for (int row = r0; row <= r1; ++row) {
        int fresh[kCols], stale[kCols];
        int nFresh = 0, nStale = 0;
        for (int col = c0; col <= c1; ++col) {
            const auto i = static_cast<std::size_t>(Index(col, row));
            if ((*painted_)[i] != now[i])
                fresh[nFresh++] = col;
            else if (!inFrame_[i])
                stale[nStale++] = col;
        }
        if (nStale) {
            CopyGlyphs(frame_, row * cellH_, row, stale, nStale);
            for (int k = 0; k < nStale; ++k)
                inFrame_[static_cast<std::size_t>(Index(stale[k], row))] = true;
        }
        if (!nFresh) {
            if (fromFrame < 0) fromFrame = row;
            continue;
        }
        copyFrameRows(row);
        CopyGlyphs(strip_, 0, row, span, c1 - c0 + 1);
        const QRect line =
            QRect(xOrg_, yOrg_ + row * cellH_, frameSize.width(), cellH_).intersected(area);
        painter.drawImage(line.topLeft(), strip_, line.translated(-xOrg_, -(yOrg_ + row * cellH_)));
        for (int k = 0; k < nFresh; ++k) {
            const auto i = static_cast<std::size_t>(Index(fresh[k], row));
            (*painted_)[i] = now[i];
            inFrame_[i] = false;
        }
    }
    copyFrameRows(r1 + 1);
}

void CTerminalDlg::OnPaint(QPainter& painter, const QRect& logicalDirty) {
    invalidations_.clear();
    const qreal ratio = PainterRatio(painter);
    const QSize logical = ClientRect().isValid() ? ClientRect().size() : QSize(640, 400);
    if (cellW_ <= 0 || cellH_ <= 0 || ratio != layoutRatio_ || logical != layoutSize_)
        LayOutCells(logical, ratio);
    if (cellW_ <= 0 || cellH_ <= 0) {
        painter.fillRect(logicalDirty, Qt::black);
        return;
    }
    if (glyphSize_ != QSize(cellW_, cellH_) || glyphs_.isNull()) BuildGlyphs();
    if (glyphs_.isNull()) {
        // Cells too large for an image of every glyph (a window far beyond any screen).
        painter.fillRect(logicalDirty, Qt::black);
        return;
    }
    // Everything below is in device pixels: the frame is copied 1:1.
    const QRect dirty =
        ratio == 1.0
            ? logicalDirty
            : QRect(QPoint(static_cast<int>(std::floor(logicalDirty.left() * ratio)),
                           static_cast<int>(std::floor(logicalDirty.top() * ratio))),
                    QPoint(static_cast<int>(std::ceil((logicalDirty.right() + 1) * ratio)) - 1,
                           static_cast<int>(std::ceil((logicalDirty.bottom() + 1) * ratio)) - 1));
    CDeviceSpace space(painter);
    const QRect grid(xOrg_, yOrg_, kCols * cellW_, kRows * cellH_);
    // The margins around the grid (the window paints no background of its own).
    const QRegion margins = QRegion(dirty).subtracted(grid);
    for (const QRect& m : margins)
        painter.fillRect(m, Qt::black);
    const QRect area = dirty.intersected(grid);
    if (!area.isEmpty()) PaintCells(painter, area);
    if (caretShown_ && caretCell_.x() >= 0) {
        const QPoint p = CaretPixel();
        painter.fillRect(QRect(p.x(), p.y(), cellW_, CaretHeight()), Qt::white);
    }
}

// ---------------------------------------------------------------- keys

bool CTerminalDlg::OnKeyPress(QKeyEvent& event) {
    // The Alt flag follows each event's modifiers, so it cannot stick when the Alt release
    // went to another window.
    altHeld_ = event.modifiers().testFlag(Qt::AltModifier);
    const unsigned vk = VirtualKeyOf(event);
    if (const std::uint32_t code = TerminalKeyCode(vk)) {
        if (vk == vk::kMenu) altHeld_ = true;
        DeliverKeyCode(code);
        return true;
    }
    QString text = event.text();
    if (text.isEmpty() && event.key() >= 0x20 && event.key() < 0x7f) {
        // Some platforms give no text with Alt held: the character is the key's own.
        QChar c(event.key());
        text = event.modifiers().testFlag(Qt::ShiftModifier) ? c.toUpper() : c.toLower();
    }
    if (text.size() == 1) {
        const char16_t u = text[0].unicode();
        int code = u < 32 ? u : cp437::ByteOf(u);
        if (code > 0) {
            DeliverKeyCode(static_cast<std::uint32_t>(code));
            return true;
        }
    }
    return vk == vk::kReturn || vk == vk::kEscape;
}

bool CTerminalDlg::OnKeyRelease(QKeyEvent& event) {
    altHeld_ = event.modifiers().testFlag(Qt::AltModifier) && event.key() != Qt::Key_Alt;
    const unsigned vk = VirtualKeyOf(event);
    if (vk == vk::kShift) {
        DeliverKeyCode(key::kShiftReleased);
        return true;
    }
    return vk == vk::kMenu;
}

void CTerminalDlg::OnFocusChange(bool focused) {
    if (!focused) altHeld_ = false;
}

void CTerminalDlg::OnKeyCode(std::uint32_t keyCode) {
    // The same as a key message: Alt sets the flag and is delivered, Alt released only clears
    // it, so a driver script or a test cannot leave Alt held.
    if (keyCode == key::kAltReleased) {
        altHeld_ = false;
        return;
    }
    if (keyCode == key::kAlt) altHeld_ = true;
    DeliverKeyCode(keyCode);
}

void CTerminalDlg::StandardKeyHandling(std::uint32_t keyCode) {
    if (MenuKeyHandling(keyCode)) return;
    if (keyCode == key::kF12) ShowHelp();
    if (!HotKeyHandling(keyCode) && editor_.CurrentDocument() != 0) EditorKeyHandling(keyCode);
}

void CTerminalDlg::DeliverKeyCode(std::uint32_t keyCode) {
    if (waitDepth_ > 0) {
        input_.push_back(keyCode);
        return;
    }
    // While a popup is open, it reads the keys itself.
    if (grid_.SavedCount() == 0) OnTerminalKey(keyCode);
}

void CTerminalDlg::PostKey(std::uint32_t keyCode) {
    Post({false, keyCode});
}

void CTerminalDlg::PostCommand(unsigned command) {
    Post({true, command});
}

void CTerminalDlg::Post(const SPosted& work) {
    // One queue for keys and commands keeps them in the order they were posted; the pump
    // drains it, or a waiting loop takes from it first.
    posted_.push_back(work);
    if (drainScheduled_) return;
    drainScheduled_ = true;
    std::weak_ptr<int> token = token_;
    Services().Pump().Post([this, token] {
        if (!token.expired()) DrainPostedWork();
    });
}

void CTerminalDlg::DrainPostedWork() {
    drainScheduled_ = false;
    while (!posted_.empty()) {
        const SPosted p = posted_.front();
        posted_.pop_front();
        if (p.isCommand)
            OnCommand(p.value);
        else
            DeliverKeyCode(p.value);
    }
}

// ---------------------------------------------------------------- modal waits

std::uint32_t CTerminalDlg::WaitKey() {
    // A nested step may run anything, even the end of this object at shut-down: the token
    // says whether it is still there before the loop touches it again.
    const std::weak_ptr<int> token = token_;
    CServices& services = Services();
    ++waitDepth_;
    std::uint32_t result = 0;
    while (alive_) {
        if (!input_.empty()) {
            result = input_.front();
            input_.pop_front();
            break;
        }
        if (!posted_.empty()) {
            // Posted work is taken in order: a key ends the wait, a command runs here.
            const SPosted p = posted_.front();
            posted_.pop_front();
            if (!p.isCommand) {
                result = p.value;
                break;
            }
            OnCommand(p.value);
            if (token.expired()) return 0;
            continue;
        }
        // A pump that cannot step any more ends the wait as if the window went away.
        const bool stepped = services.Pump().Step(WaitKind::Key);
        if (token.expired()) return 0;
        if (!stepped) break;
    }
    --waitDepth_;
    return alive_ ? result : 0;
}

void CTerminalDlg::PauseSeconds(int seconds) {
    // The pause is the terminal object's, not its window's: a procedure pausing in it (the
    // eight seconds of a communication test) goes on while the operator looks at another set.
    const std::weak_ptr<int> token = token_;
    CServices& services = Services();
    const auto start = services.Clock().Now();
    while (services.Clock().Now() - start < seconds) {
        if (!services.Pump().Step(WaitKind::Timed)) return; // the program is quitting
        if (token.expired()) return;
    }
}

unsigned CTerminalDlg::ShowMessage3(const std::string& a, const std::string& b,
                                    const std::string& c) {
    std::array<std::string, 3> lines = {a, b, c};
    return RunTemplateDialog(tpl::kYesNo2, &lines);
}

unsigned CTerminalDlg::AskYesNo(const std::string& text, int x, int y) {
    std::string line = text;
    return RunTemplateDialog(tpl::kYesNo1, &line, x, y);
}

std::optional<std::string> CTerminalDlg::ChooseFile(const QString& pattern) {
    std::string buffer = cp437::ToBytes(pattern.isEmpty() ? pattern_ : pattern);
    if (RunTemplateDialog(tpl::kOpenText, &buffer) != kTemplateOk || buffer.empty())
        return std::nullopt;
    return buffer;
}

std::optional<std::string> CTerminalDlg::AskFileName(const std::string& current) {
    std::string name = current;
    if (RunTemplateDialog(tpl::kFileSave, &name) != kTemplateOk) return std::nullopt;
    return name;
}

std::optional<int> CTerminalDlg::AskLineNumber() {
    int number = 0;
    if (RunTemplateDialog(tpl::kGotoLine, &number) != kTemplateOk) return std::nullopt;
    return number;
}

void CTerminalDlg::ShowTerminalMessage(const std::vector<std::string>& lines) {
    // A popup like the others: the screen, the view and the caret come back when it closes.
    const bool caretWas = caretShown_;
    const QPoint caret = caretCell_;
    const SView view = grid_.View();
    SaveScreen();
    HideCaret();
    int width = 20;
    for (const std::string& l : lines)
        width = std::max(width, static_cast<int>(l.size()) + 2);
    width = std::min(width, kCols - 4);
    const int height = std::max(1, std::min(static_cast<int>(lines.size()), kRows - 4));
    const int left = (kCols - width) / 2, top = (kRows - height) / 2;
    const int right = left + width - 1, bottom = top + height - 1;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            PutCell(c, r, ' ', 0);
    const std::string noTitle; // a plain frame, not a document window's
    DrawFrame(left, top, right, bottom, &noTitle);
    for (int i = 0; i < height; ++i) {
        std::string l =
            lines[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(width));
        PutStringAbs(left + (width - static_cast<int>(l.size())) / 2, top + i, l, 0);
    }
    if (IsWindow()) UpdateWindow();
    const std::weak_ptr<int> token = token_;
    WaitKey();
    if (token.expired()) return;
    RestoreScreen();
    grid_.SetView(view);
    caretShown_ = caretWas;
    caretCell_ = caretWas ? caret : QPoint(-1, -1);
}

// ---------------------------------------------------------------- menus

bool CTerminalDlg::LoadMenu(unsigned menuId) {
    menu_.Clear();
    const bool ok = LoadMenuFile(menu_, menuId);
    DrawMenuBar();
    return ok;
}

bool CTerminalDlg::LoadMenuPath(const QString& path) {
    menu_.Clear();
    const bool ok = LoadMenuFromPath(menu_, path);
    DrawMenuBar();
    return ok;
}

std::vector<int> CTerminalDlg::TitleColumns() const {
    const int n = menu_.GetItemCount();
    std::vector<int> cols;
    if (n == 0) return cols;
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += static_cast<int>(menu_.GetItemText(i).size());
    const int gap = (kCols - total) / n;
    int col = 1;
    for (int i = 0; i < n; ++i) {
        cols.push_back(col);
        col += static_cast<int>(menu_.GetItemText(i).size()) + gap;
    }
    return cols;
}

void CTerminalDlg::DrawMenuBar() {
    const SView saved = grid_.View();
    SetView(0, 0, kCols - 1, kRows - 1);
    const std::vector<int> cols = TitleColumns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        PutStringRel(cols[static_cast<std::size_t>(i)], 0, menu_.GetItemText(i),
                     i == selectedTitle_ ? 1 : 0);
    grid_.SetView(saved);
}

bool CTerminalDlg::MenuKeyHandling(std::uint32_t k) {
    const int n = menu_.GetItemCount();
    if (selectedTitle_ >= 0) {
        const int s = selectedTitle_;
        if (k == key::kEsc) {
            selectedTitle_ = -1;
            DrawMenuBar();
            return true;
        }
        if (k == key::kLeft) {
            if (s >= 1) selectedTitle_ = s - 1;
            DrawMenuBar();
            return true;
        }
        if (k == key::kRight) {
            if (s < n - 1) selectedTitle_ = s + 1;
            DrawMenuBar();
            return true;
        }
        if (k == key::kEnter) k = key::F(s + 1);
    }
    if (key::FunctionKeyNumber(k, 12) != 0) {
        const int f = key::FunctionKeyNumber(k) - 1;
        if (f < n) {
            OpenTitle(f);
            return true;
        }
    }
    return false;
}

void CTerminalDlg::OpenTitle(int f) {
    // A pull-down closed by a function key opens the next title here, in a loop.
    while (f >= 0 && f < menu_.GetItemCount()) {
        const bool caretWas = caretShown_;
        const QPoint caret = caretCell_;
        HideCaret();
        int next = -1;
        if (const CTemplateMenu* sub = menu_.GetSubMenu(f)) {
            const SView saved = grid_.View();
            SetView(0, 0, kCols - 1, kRows - 1);
            openTitle_ = f;
            pulldownOpen_ = true;
            int x = 1, y = 3;
            if (placement_ == 1) {
                x = TitleColumns()[static_cast<std::size_t>(f)] - 1;
                y = 2;
            }
            const std::uint32_t k = RunPulldown(x, y, menu_.GetItemText(f), *sub);
            pulldownOpen_ = false;
            DrawStatusArea();
            if (k == key::kEsc || k == key::kEnter) {
                selectedTitle_ = -1;
                DrawMenuBar();
            } else if (k == key::kLeft || k == key::kRight) {
                selectedTitle_ = f;
                MenuKeyHandling(k);
            } else if (key::FunctionKeyNumber(k, 10) != 0) {
                const int g = key::FunctionKeyNumber(k) - 1;
                if (g < menu_.GetItemCount()) next = g;
            }
            openTitle_ = -1;
            grid_.SetView(saved);
        } else {
            PostCommand(menu_.GetItemId(f));
        }
        if (caretWas) {
            caretCell_ = caret;
            caretShown_ = true;
        }
        f = next;
    }
}

std::uint32_t CTerminalDlg::RunPulldown(int x, int y, const std::string& caption,
                                        const CTemplateMenu& node) {
    SaveScreen();
    const int n = node.GetItemCount();
    int W = 0;
    for (int i = 0; i < n; ++i)
        W = std::max(W, static_cast<int>(node.GetItemText(i).size()));
    W = std::min(W, kCols);
    lastPulldown_ = QRect(QPoint(x, y), QPoint(x + W + 2, y + n + 2));
    int highlight = 0;
    std::uint32_t closing = 0;
    while (alive_) {
        PutCell(x, y, 218, 0);
        for (int c = 1; c <= W; ++c)
            PutCell(x + c, y, 196, 0);
        PutCell(x + W + 1, y, 191, 0);
        if (!caption.empty())
            PutStringAbs(x + (W - static_cast<int>(caption.size()) + 2) / 2, y, " " + caption + " ",
                         0);
        for (int i = 0; i < n; ++i) {
            std::string text = node.GetItemType(i) == CTemplateMenu::kSeparator
                                   ? std::string(static_cast<std::size_t>(W), '-')
                                   : node.GetItemText(i);
            text.resize(static_cast<std::size_t>(W), ' ');
            PutCell(x, y + 1 + i, 179, 0);
            PutStringAbs(x + 1, y + 1 + i, text, i == highlight ? 1 : 0);
            PutCell(x + W + 1, y + 1 + i, 179, 0);
        }
        PutCell(x, y + n + 1, 192, 0);
        for (int c = 1; c <= W; ++c)
            PutCell(x + c, y + n + 1, 196, 0);
        PutCell(x + W + 1, y + n + 1, 217, 0);
        if (IsWindow()) UpdateWindow();

        const std::uint32_t k = WaitKey();
        if (k == key::kUp && n > 0) {
            highlight = highlight <= 0 ? n - 1 : highlight - 1;
            if (node.GetItemType(highlight) == CTemplateMenu::kSeparator)
                highlight = highlight <= 0 ? n - 1 : highlight - 1;
        } else if (k == key::kDown && n > 0) {
            highlight = highlight >= n - 1 ? 0 : highlight + 1;
            if (node.GetItemType(highlight) == CTemplateMenu::kSeparator)
                highlight = highlight >= n - 1 ? 0 : highlight + 1;
        } else if (k == key::kEnter) {
            if (highlight < 0 || highlight >= n) continue;
            if (const CTemplateMenu* sub = node.GetSubMenu(highlight)) {
                const int open = openTitle_;
                openTitle_ = -1;
                const std::uint32_t inner = RunPulldown(x + 2, y + 1, std::string(), *sub);
                openTitle_ = open;
                if (inner == key::kEsc) continue;
                closing = inner;
                break;
            }
            if (node.GetItemType(highlight) == CTemplateMenu::kItem)
                PostCommand(node.GetItemId(highlight));
            closing = key::kEnter;
            break;
        } else if (k == key::kLeft || k == key::kRight || k == key::kEsc || k == 0 ||
                   key::FunctionKeyNumber(k, 10) != 0) {
            closing = k;
            break;
        } else if (k < 256 &&
                   (std::isprint(static_cast<int>(k)) || std::isspace(static_cast<int>(k)))) {
            const int m = static_cast<int>(k) - 48;
            if (m >= 1 && m <= n && node.GetItemType(m - 1) != CTemplateMenu::kSeparator) {
                highlight = m - 1;
                PostKey(key::kEnter);
            }
        }
    }
    RestoreScreen();
    return closing;
}

bool CTerminalDlg::HotKeyHandling(std::uint32_t k) {
    if (!hotKeys_ || !altHeld_ || hotKeys_[0].command == 0) return false;
    if (k >= 256) return false;
    const int upper = std::toupper(static_cast<int>(k));
    for (const SHotKey* h = hotKeys_; h->command != 0; ++h) {
        if (std::toupper(static_cast<unsigned char>(h->character)) == upper) {
            PostCommand(h->command);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- template dialogs

void CTerminalDlg::LoadTemplateFile(CTemplateDlg& dlg, int xo, int yo) {
    if (dlg.fileName.isEmpty()) return;
    const QString path =
        JoinPath(TheApp().GetBasePath(), QStringLiteral("\\data\\") + dlg.fileName);
    const STemplateFile file = ParseTemplateFile(ReadFileBounded(path, 256 * 1024));
    if (!file.ok) return;
    const int x = xo != -1 ? xo : file.x;
    const int y = yo != -1 ? yo : file.y;
    dlg.left = x;
    dlg.top = y;
    dlg.right = x + file.w - 1;
    dlg.bottom = y + file.h - 1;
    SetView(dlg.left, dlg.top, dlg.right, dlg.bottom);
    for (int row = 0; row < static_cast<int>(file.body.size()); ++row) {
        const std::string& line = file.body[static_cast<std::size_t>(row)];
        for (int col = 0; col < static_cast<int>(line.size()) && col < file.w; ++col)
            PutCharRel(col, row, static_cast<unsigned char>(line[static_cast<std::size_t>(col)]),
                       0);
    }
    for (const STemplateControlLine& line : file.controls)
        dlg.controls.push_back(CreateTemplateControl(line, static_cast<int>(dlg.controls.size())));
    for (const std::string& bad : file.badLines)
        Services().Box().Show(QStringLiteral("Error in template file - ") + dlg.fileName +
                              QLatin1Char('\n') + cp437::ToQString(bad));
}

unsigned CTerminalDlg::RunTemplateDialog(unsigned templateId, void* data, int xo, int yo) {
    const bool wasOpen = templateOpen_;
    templateOpen_ = true;
    const bool caretWas = caretShown_;
    const QPoint caret = caretCell_;
    const SView view = grid_.View();
    SaveScreen();
    HideCaret();

    CTemplateDlg dlg;
    dlg.templateId = templateId;
    dlg.fileName = TemplateFileName(templateId);
    dlg.ownerData = data;
    LoadTemplateFile(dlg, xo, yo);

    bool aborted = false;
    OnTemplateDialog(templateId, 0, 0, dlg);
    while (dlg.result == 0) {
        const std::uint32_t k = WaitKey();
        if (k == 0) {
            aborted = true;
            break;
        }
        if (!OnTemplateDialog(templateId, 1, k, dlg)) Services().Beeper().Beep();
    }
    if (!aborted) OnTemplateDialog(templateId, 2, 0, dlg);

    // The screen, the view, the caret and the open flag come back also when the window went
    // away in the middle.
    dlg.focused = nullptr;
    dlg.controls.clear();
    RestoreScreen();
    grid_.SetView(view);
    caretShown_ = caretWas;
    caretCell_ = caretWas ? caret : QPoint(-1, -1);
    templateOpen_ = wasOpen;
    if (!wasOpen) DrawStatusArea();
    return aborted ? 0 : dlg.result;
}

int CTerminalDlg::DefaultTemplateHandling(int phase, std::uint32_t keyCode, CTemplateDlg& dlg) {
    return torvan::DefaultTemplateHandling(phase, keyCode, dlg, *this);
}

void CTerminalDlg::SetTemplateFocus(int number, CTemplateDlg& dlg) {
    torvan::SetTemplateFocus(number, dlg, *this);
}

int CTerminalDlg::GetTemplateFocus(const CTemplateDlg& dlg) const {
    return torvan::GetTemplateFocus(dlg);
}

// ---------------------------------------------------------------- dumps

QStringList CTerminalDlg::DumpScreen(bool attributes) const {
    QStringList rows;
    for (int row = 0; row < kRows; ++row) {
        QString line;
        for (int col = 0; col < kCols; ++col) {
            const SCell& c = grid_.Cells()[static_cast<std::size_t>(Index(col, row))];
            line += attributes ? QChar(u'0' + c.attr) : QChar(cp437::kToUnicode[c.ch]);
        }
        rows << line;
    }
    return rows;
}

QStringList CTerminalDlg::DescribeState() const {
    QStringList s;
    s << QStringLiteral("caret %1 %2").arg(CaretCell().x()).arg(CaretCell().y());
    s << QStringLiteral("document %1").arg(editor_.CurrentDocument());
    s << QStringLiteral("popups %1").arg(grid_.SavedCount());
    return s;
}

} // namespace torvan
