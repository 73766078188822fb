/*
 * Single characters and strings, absolute or relative to the view, end in PutCell, which stores a
 * cell and calls the listener only when its contents change. Restore goes round it, putting a
 * whole grid back and reporting once. Saved grids come back last in, first out, so nested pop-ups
 * must close in reverse order.
 */
#include "terminal/TerminalScreen.h"

namespace torvan {

bool CTerminalScreen::PutCell(int col, int row, unsigned char ch, int attr) {
    if (col < 0 || col >= kCols || row < 0 || row >= kRows) return false;
    STerminalCell& c = cells_[static_cast<std::size_t>(Index(col, row))];
    const STerminalCell now{ch, static_cast<unsigned char>(attr)};
    if (c == now) return false; // the same again: nothing to repaint
    c = now;
    // The cell is stored first, so a listener that reads it sees the new contents.
    if (listener_) listener_(col, row);
    return true;
}

void CTerminalScreen::PutStringAbs(int col, int row, const std::string& text, int attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        PutCell(col + static_cast<int>(i), row, static_cast<unsigned char>(text[i]), attr);
}

void CTerminalScreen::PutCharRel(int col, int row, unsigned char ch, int attr) {
    if (col < 0 || col >= view_.width || row < 0 || row >= kRows) return;
    PutCell(col + view_.left, row + view_.top, ch, attr);
}

void CTerminalScreen::PutStringRel(int col, int row, const std::string& text, int attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
        PutCharRel(col + static_cast<int>(i), row, static_cast<unsigned char>(text[i]), attr);
}

bool CTerminalScreen::Restore() {
    if (saved_.empty()) return false;
    cells_ = saved_.back();
    saved_.pop_back();
    if (listener_) listener_(-1, -1);
    return true;
}

} // namespace torvan
