#pragma once
// CTerminalScreen: the 80 x 25 character grid of a terminal, as plain data.
//
// Each cell holds a byte of the line-drawing set and an attribute (0 normal, 1 inverse, 2
// underlined). Writes go to absolute cells or relative to the view (the output rectangle that
// dialogs and document windows set); writes outside the grid are dropped. A stack of saved
// grids lets pull-downs and dialogs pop up and vanish without trace. The terminal window owns
// one and repaints what the listener reports changed; the screen needs no window, no
// application and no timers, so it can stand alone in a test.

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace torvan {

struct STerminalCell {
    unsigned char ch = ' ';
    unsigned char attr = 0;
    bool operator==(const STerminalCell&) const = default;
};

class CTerminalScreen {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;
    using SCells = std::array<STerminalCell, kCols * kRows>;

    // The output rectangle: left column, top row, width and height.
    struct SView {
        int left = 0, top = 0, width = kCols, height = kRows;
    };

    // Told of every cell whose contents changed (col, row), and with col = -1 when the whole
    // grid changed at once (a saved grid put back).
    using FChanged = std::function<void(int col, int row)>;
    void SetListener(FChanged listener) { listener_ = std::move(listener); }

    static int Index(int col, int row) { return row * kCols + col; }
    const STerminalCell& Cell(int col, int row) const {
        return cells_[static_cast<std::size_t>(Index(col, row))];
    }
    const SCells& Cells() const { return cells_; }

    // An absolute cell; returns false when nothing changed (outside the grid, or the same).
    bool PutCell(int col, int row, unsigned char ch, int attr);
    void PutStringAbs(int col, int row, const std::string& text, int attr);
    // Relative to the view: columns clipped to the view, rows only to the grid (the status
    // line under a document window is written through its view).
    void PutCharRel(int col, int row, unsigned char ch, int attr);
    void PutStringRel(int col, int row, const std::string& text, int attr);

    // Sets the view from an inclusive rectangle.
    void SetView(int left, int top, int right, int bottom) {
        view_ = SView{left, top, right - left + 1, bottom - top + 1};
    }
    void SetView(const SView& view) { view_ = view; }
    const SView& View() const { return view_; }

    void Save() { saved_.push_back(cells_); }
    // Puts the last saved grid back; false when none was saved.
    bool Restore();
    int SavedCount() const { return static_cast<int>(saved_.size()); }

private:
    SCells cells_{};
    std::vector<SCells> saved_;
    SView view_;
    FChanged listener_;
};

} // namespace torvan
