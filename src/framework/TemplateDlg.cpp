/*
 * Turns the text of a dialog file into a box description and live controls, then passes keys and
 * focus through them. ParseTemplateFile yields control lines, CreateTemplateControl makes an
 * object from a line, and the dialog owns the objects. In DefaultTemplateHandling, phase 0 draws
 * the controls and focuses the first; in phase 1 a key goes to the focused control, and only a key
 * it refuses can move the focus or set the result. A control's number doubles as its index in the
 * dialog's list, so the two must agree.
 */
#include "framework/TemplateDlg.h"

#include "framework/KeyCode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace torvan {

namespace {

struct STemplateName {
    unsigned id;
    const char* file;
};

// The string table of the template dialogs: identifier and file name, as the terminals name
// them.
constexpr std::array<STemplateName, 96> kTemplateNames = {{
    // terminal base
    {49998, "MBYesNo1.dlg"},
    {49999, "MBYesNo2.dlg"},
    {50002, "FileSave.dlg"},
    {51002, "opentext.dlg"},
    {51035, "Gotoline.dlg"},
    // Inmarsat-C
    {49997, "MBError.dlg"},
    {50003, "Setup11.dlg"},
    {50004, "EGCSetup.dlg"},
    {50005, "NCSList.dlg"},
    {50006, "EGCList.dlg"},
    {50007, "LESList.dlg"},
    {50008, "LESInfo.dlg"},
    {50009, "StatList.dlg"},
    {50010, "StatInfo.dlg"},
    {50011, "shippos.dlg"},
    {50012, "login.dlg"},
    {50013, "logout.dlg"},
    {50014, "SendMsg.dlg"},
    {50015, "Distress.dlg"},
    {50016, "Distress.dlg"},
    {50017, "actdistress.dlg"},
    {50018, "Term.dlg"},
    {50019, "Editor.dlg"},
    {51007, "PVTestRes.dlg"},
    {51008, "PVTest.dlg"},
    {51009, "CommTest.dlg"},
    {51010, "CommTestRes.dlg"},
    {51011, "satcwait.dlg"},
    {51012, "satcscan.dlg"},
    {51013, "satcabort.dlg"},
    {51014, "SendCancel.dlg"},
    {51015, "ReqDelStat.dlg"},
    {51016, "msgstat.dlg"},
    {51017, "RecvDisp.dlg"},
    {51018, "SaveMsg.dlg"},
    {51019, "DeleteMsg.dlg"},
    {51020, "Satclog.dlg"},
    {51025, "EgcDisp.dlg"},
    {51026, "msgDisp.dlg"},
    {51027, "ncsselect.dlg"},
    {51033, "DistType.dlg"},
    {51034, "LesSelect.dlg"},
    // NBDP
    {50000, "Test.dlg"},
    {50020, "userchan.dlg"},
    {50021, "NbdpYesNo.dlg"},
    {51000, "StatEntr.dlg"},
    {51001, "ScanEntr.dlg"},
    {51003, "SetFreq.dlg"},
    {51004, "mancall.dlg"},
    {51005, "CallStat.dlg"},
    {51006, "NBDPSysSetup.dlg"},
    {51021, "NBDPNmea.dlg"},
    {51022, "distfreq.dlg"},
    {51023, "nbdpmsg1.dlg"},
    {51024, "nbdpmsg2.dlg"},
    {51028, "setrecvmode.dlg"},
    {51029, "nbdpselftest.dlg"},
    {51030, "timerentr.dlg"},
    {51031, "timerselect.dlg"},
    {51032, "scanselect.dlg"},
    // Inmarsat-B
    {51038, "TermSetup.dlg"},
    {51039, "TermDispMode.dlg"},
    {51041, "TermSpecialChar.dlg"},
    {51042, "TermInCall.dlg"},
    {51043, "TermCommTime.dlg"},
    {51044, "TermScreenSave.dlg"},
    {51045, "TermDate.dlg"},
    {51046, "TermTime.dlg"},
    {51047, "TermDateDisp.dlg"},
    {51048, "EditSetup.dlg"},
    {51049, "EditText.dlg"},
    {51050, "EditMode.dlg"},
    {51051, "EditWordWrap.dlg"},
    {51052, "EditLineNo.dlg"},
    {51053, "EditTabWidth.dlg"},
    {51054, "EditColWidth.dlg"},
    {51055, "EditCursType.dlg"},
    {51056, "EditScroll.dlg"},
    {51057, "NBDPLesList.dlg"},
    {51058, "NBDPLesEdit.dlg"},
    {51059, "NBDPStatList.dlg"},
    {51060, "NBDPStatEdit.dlg"},
    {51061, "NBDPCharge.dlg"},
    {51062, "NBDPAutotel.dlg"},
    {51063, "NBDPCallLes.Dlg"},
    {51064, "NBDPPriority.Dlg"},
    {51065, "NBDPCallStat.dlg"},
    {51066, "NBDPConfMess.dlg"},
    {51067, "NBDPLesList1.Dlg"},
    {51068, "NBDPProgTel.Dlg"},
    {51069, "NBDPCommSetup.dlg"},
    {51070, "SatbStat.dlg"},
    // in the table, used by no terminal
    {50001, "FileOpen.dlg"},
    {51036, "Search.dlg"},
    {51037, "Replace.dlg"},
    {51040, "TermAnsBack.dlg"},
}};

// Longest body line and longest text parameter taken from a line.
constexpr std::size_t kMaxBodyLine = 89;
constexpr std::size_t kMaxTextParameter = 79;
// Coordinates far outside the 80 x 25 grid mean nothing more than coordinates just outside.
constexpr int kCoordLimit = 1000;

int Clamp(long v, int lo, int hi) {
    return static_cast<int>(std::clamp<long>(v, lo, hi));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Splits the file into lines without their line ends.
std::vector<std::string_view> SplitLines(const QByteArray& bytes) {
    // The views point into the caller's bytes, which must outlive them. Empty lines are kept
    // because the body is counted in lines; a line end at the very end of the file adds no extra
    // empty line.
    std::vector<std::string_view> lines;
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Reads a signed decimal integer after blanks; false when there is none.
bool ReadInt(std::string_view s, std::size_t& pos, long& value) {
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
    std::size_t p = pos;
    bool negative = false;
    // A sign also ends the number before it, so "10-5" is read by two calls as 10 and -5.
    if (p < s.size() && (s[p] == '-' || s[p] == '+')) negative = s[p++] == '-';
    if (p >= s.size() || s[p] < '0' || s[p] > '9') return false;
    long v = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        // Further digits are skipped but still consumed once the value has nine significant
        // digits: 1234567890123 gives 123456789. The largest result, 999999999, fits even a 32-bit
        // long, and the next read starts after the whole number.
        if (v < 100000000) v = v * 10 + (s[p] - '0');
        ++p;
    }
    value = negative ? -v : v;
    pos = p;
    return true;
}

// Reads four numbers in a row and leaves pos after the last. On failure the array may be partly
// filled, so callers must drop it.
bool ReadFour(std::string_view s, std::size_t& pos, long (&v)[4]) {
    for (long& x : v)
        if (!ReadInt(s, pos, x)) return false;
    return true;
}

std::string LeadingBlanksRemoved(std::string_view s) {
    std::size_t lead = 0;
    while (lead < s.size() && IsBlank(s[lead]))
        ++lead;
    s.remove_prefix(lead);
    // The limit is applied after the blanks are gone, so they do not use up any of the 79
    // characters.
    if (s.size() > kMaxTextParameter) s = s.substr(0, kMaxTextParameter);
    return std::string(s);
}

} // namespace

QString TemplateFileName(unsigned templateId) {
    // The table is not sorted by identifier, hence the linear search. Two identifiers may share
    // one file, as 50015 and 50016 do.
    for (const auto& t : kTemplateNames)
        if (t.id == templateId) return QString::fromLatin1(t.file);
    return QString();
}

// ---- controls ----

CTemplateControl::CTemplateControl(int cx, int cy, int cw, int ch, int n)
    : left(cx), top(cy), right(cx + cw), bottom(cy + ch), number(n) {}

void CTemplateControl::SetFocus(bool flag, ITemplateTerminal& terminal) {
    // Asking for the state the control already has causes no redraw.
    if (flag == focused) return;
    focused = flag;
    Draw(terminal);
}

std::string CTemplateControl::Describe() const {
    char head[64];
    // Four integers of at most 11 characters, each with its blank, take 48 bytes plus the
    // terminator, so 64 is enough.
    std::snprintf(head, sizeof head, "%d %d %d %d ", left, top, Width(), Height());
    return std::string(head) + TypeWord() + " " + TextParameter();
}

CTemplateButton::CTemplateButton(int cx, int cy, int cw, int ch, int n, const std::string& text)
    : CTemplateControl(cx, cy, cw, ch, n), caption(text) {
    // Padding makes the highlight cover the whole button: "OK" in a width of 6 gets four blanks. A
    // caption longer than the width is kept whole, and Draw writes all of it.
    if (static_cast<int>(caption.size()) < Width())
        caption.append(static_cast<std::size_t>(Width()) - caption.size(), ' ');
}

void CTemplateButton::Draw(ITemplateTerminal& t) {
    t.PutStringRel(left, top, caption, focused ? 1 : 0);
}

CTemplateEdit::CTemplateEdit(int cx, int cy, int cw, int ch, int n, const std::string& initial)
    : CTemplateControl(cx, cy, cw, ch, n), text(initial) {}

void CTemplateEdit::SetFocus(bool flag, ITemplateTerminal& t) {
    // Beyond saving a redraw, this makes ShowCaret and HideCaret calls of one control alternate.
    if (flag == focused) return;
    focused = flag;
    if (flag)
        t.ShowCaret();
    else
        t.HideCaret();
    Draw(t);
}

void CTemplateEdit::Draw(ITemplateTerminal& t) {
    std::string shown = text;
    // Resizing a copy both pads a short text, wiping characters left from a longer one, and cuts a
    // long text at the field's edge. The stored text keeps its length.
    shown.resize(static_cast<std::size_t>(std::max(0, Width())), ' ');
    t.PutStringRel(left, top, shown, focused ? 1 : 0);
    t.PlaceCaret(left + caret, top);
}

void CTemplateEdit::SetText(const std::string& s, ITemplateTerminal& t) {
    text = s;
    caret = 0;
    Draw(t);
}

// Edits the text and caret without drawing; DefaultTemplateHandling redraws after a return of 1.
// Keys that return 0, such as Tab, Enter and Escape, are left to the dialog.
int CTemplateEdit::HandleKey(std::uint32_t keyCode) {
    const int L = static_cast<int>(text.size());
    const int W = std::max(1, Width());
    // F is the number of cells the caret may stand on: the text plus one free cell while there is
    // room, otherwise the full width. With width 5, three characters give 4 cells and five
    // characters give 5.
    const int F = L < W ? L + 1 : W;
    if (keyCode < 128 && (IsAsciiAlnum(static_cast<unsigned char>(keyCode)) || keyCode == ' ' ||
                          (keyCode > 32 && keyCode < 127))) {
        const int c = std::clamp(caret, 0, L);
        // The tail is what survives to the right of the new character, taken from the end of the
        // text. In a width of 5 with the caret at 1, typing x turns "abc" into "axbc", an
        // insertion with a tail of 2. The full "abcde" becomes "axcde": the tail is 3, so the
        // character under the caret is replaced and the text does not grow.
        const int tail = std::clamp(F - c - 1, 0, L - c);
        text = text.substr(0, static_cast<std::size_t>(c)) + static_cast<char>(keyCode) +
               text.substr(static_cast<std::size_t>(L - tail));
        // In the last cell the caret stays put, so further typing there keeps replacing the last
        // character.
        caret = std::min(c + 1, W - 1);
        return 1;
    }
    switch (keyCode) {
    case key::kBackspace:
        // With the caret beyond the end of the text there is nothing to erase, and the key only
        // steps back. At position 0 it changes nothing but still counts as consumed.
        if (caret > 0 && caret <= L) {
            text.erase(static_cast<std::size_t>(caret - 1), 1);
            --caret;
        } else if (caret > 0) {
            --caret;
        }
        return 1;
    case key::kDelete:
        if (caret >= 0 && caret < L) text.erase(static_cast<std::size_t>(caret), 1);
        return 1;
    case key::kLeft:
        caret = std::max(0, caret - 1);
        return 1;
    case key::kRight:
        // The caret can go one cell past the text while there is room, and no further than the
        // last cell of a full field.
        caret = std::min(caret + 1, F - 1);
        return 1;
    default:
        return 0;
    }
}

CTemplateRadio::CTemplateRadio(int cx, int cy, int cw, int ch, int n, const std::string& text)
    : CTemplateControl(cx, cy, cw, ch, n) {
    // "<selected> <choice> <choice> ...": the number, one blank, then the choices.
    std::size_t pos = 0;
    long v = 0;
    if (ReadInt(text, pos, v)) selected = Clamp(v, 0, 1000);
    // Just one blank is skipped, because blanks separate the choices and LastChoice counts them:
    // "1 Yes No" gives selected 1, choices "Yes No" and a last choice of 1. A second blank would
    // count as an empty first choice.
    if (pos < text.size() && text[pos] == ' ') ++pos;
    choices = text.substr(std::min(pos, text.size()));
    // A number beyond the choices selects the last one, which keeps selected within 0 to
    // LastChoice.
    selected = std::min(selected, LastChoice());
}

int CTemplateRadio::LastChoice() const {
    return static_cast<int>(std::count(choices.begin(), choices.end(), ' '));
}

std::string CTemplateRadio::TextParameter() const {
    return std::to_string(selected) + " " + choices;
}

void CTemplateRadio::Draw(ITemplateTerminal& t) {
    // The whole line is written plainly first, which removes the highlight of the previous
    // selection; the selected word is then written over it.
    t.PutStringRel(left, top, choices, 0);
    std::size_t pos = 0;
    // Moves to the start of the selected word by passing one blank for each choice before it. For
    // "Yes No" with selected 1 it stops at position 4, the N.
    for (int blanks = 0; blanks < selected && pos < choices.size(); ++pos)
        if (choices[pos] == ' ') ++blanks;
    const int attr = focused ? 1 : 2;
    // The highlight ends at the first character that is not a letter or digit, so a choice such as
    // "A-B" is marked only on its A.
    for (; pos < choices.size() && IsAsciiAlnum(static_cast<unsigned char>(choices[pos])); ++pos)
        t.PutCharRel(left + static_cast<int>(pos), top, static_cast<unsigned char>(choices[pos]),
                     attr);
}

void CTemplateRadio::SetSelection(int index, ITemplateTerminal& t) {
    selected = std::clamp(index, 0, LastChoice());
    Draw(t);
}

int CTemplateRadio::HandleKey(std::uint32_t keyCode) {
    // Left and right wrap around and are consumed, so they do not leave a radio control. Up and
    // down are refused and move the dialog's focus instead.
    const int N = LastChoice();
    if (keyCode == key::kLeft) {
        selected = selected <= 0 ? N : selected - 1;
        return 1;
    }
    if (keyCode == key::kRight) {
        selected = selected >= N ? 0 : selected + 1;
        return 1;
    }
    return 0;
}

CTemplateList::CTemplateList(int cx, int cy, int cw, int ch, int n)
    : CTemplateControl(cx, cy, cw, ch, n) {}

void CTemplateList::Draw(ITemplateTerminal& t) {
    // An empty list writes nothing and leaves its cells as they are on the screen.
    if (items.empty()) return;
    const std::size_t w = static_cast<std::size_t>(std::max(0, Width()));
    for (int row = top; row < bottom; ++row) {
        const int index = firstVisible + (row - top);
        std::string line = index >= 0 && index < GetCount() ? items[static_cast<std::size_t>(index)]
                                                            : std::string();
        // Rows past the last item are written as blanks, and longer items are cut at the width, so
        // no row keeps remains of an earlier drawing.
        line.resize(w, ' ');
        // The selected row stays marked without focus, using attribute 2 instead of 1.
        const int attr = index == selected ? (focused ? 1 : 2) : 0;
        t.PutStringRel(left, row, line, attr);
    }
}

// Up and down are consumed even at the ends of the list, so they do not move the focus out of it;
// left and right are refused and do.
int CTemplateList::HandleKey(std::uint32_t keyCode) {
    if (keyCode == key::kUp) {
        if (selected > 0) --selected;
        if (selected < firstVisible) firstVisible = selected;
        return 1;
    }
    if (keyCode == key::kDown) {
        if (selected + 1 < GetCount()) {
            ++selected;
            // Scrolls by one row when the selection passes the bottom: at height 3 with
            // firstVisible 0, moving from item 2 to 3 makes firstVisible 1.
            if (selected >= firstVisible + std::max(1, Height())) ++firstVisible;
        }
        return 1;
    }
    return 0;
}

void CTemplateList::AddString(const std::string& text) {
    items.push_back(text);
    if (items.size() == 1) selected = firstVisible = 0;
}

void CTemplateList::DeleteSelected() {
    if (selected < 0 || selected >= GetCount()) return;
    items.erase(items.begin() + selected);
    // The index stays where it was, so the following item becomes selected. Only after the last
    // item is deleted does the selection step back, ending at 0 for an empty list.
    if (selected >= GetCount()) selected = std::max(0, GetCount() - 1);
    if (firstVisible > selected) firstVisible = selected;
}

std::string CTemplateList::GetSelectedText() const {
    if (selected < 0 || selected >= GetCount()) return std::string();
    return items[static_cast<std::size_t>(selected)];
}

void CTemplateList::SetSelectedText(const std::string& text) {
    if (selected >= 0 && selected < GetCount()) items[static_cast<std::size_t>(selected)] = text;
}

// The index is 0 for an empty list as well as for the first item; GetCount tells them apart.
int CTemplateList::GetSelection(std::string* buffer) const {
    if (buffer) *buffer = GetSelectedText();
    return selected;
}

void CTemplateList::SetSelection(int index, const std::string* text, ITemplateTerminal& t) {
    // Must come before the clamp, whose upper bound would be -1 for an empty list.
    if (GetCount() == 0) return;
    selected = std::clamp(index, 0, GetCount() - 1);
    if (text) items[static_cast<std::size_t>(selected)] = *text;
    const int h = std::max(1, Height());
    if (selected < firstVisible) firstVisible = selected;
    // Scrolls just far enough to put the selection on the bottom row: item 7 at height 3 gives
    // firstVisible 5, showing items 5 to 7.
    if (selected >= firstVisible + h) firstVisible = selected - h + 1;
    Draw(t);
}

CTemplateControl* CTemplateDlg::Control(int n) const {
    if (n < 0 || n >= static_cast<int>(controls.size())) return nullptr;
    return controls[static_cast<std::size_t>(n)].get();
}

// ---- the file ----

STemplateFile ParseTemplateFile(const QByteArray& bytes) {
    STemplateFile f;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (lines.empty()) return f;
    std::size_t pos = 0;
    long v[4] = {};
    if (!ReadFour(lines[0], pos, v)) return f;
    f.ok = true;
    f.x = Clamp(v[0], -kCoordLimit, kCoordLimit);
    f.y = Clamp(v[1], -kCoordLimit, kCoordLimit);
    f.w = Clamp(v[2], 0, 80);
    f.h = Clamp(v[3], 0, 25);
    // The body: the next h lines (as many as there are).
    std::size_t i = 1;
    // The count uses the height as written in the file, not the clamped f.h. A height of 30 skips
    // 30 lines although only 25 are stored; otherwise the last five picture lines would be parsed
    // as controls.
    const long bodyLines = std::clamp<long>(v[3], 0, static_cast<long>(lines.size()));
    for (long n = 0; n < bodyLines && i < lines.size(); ++n, ++i) {
        std::string_view body = lines[i];
        if (body.size() > kMaxBodyLine) body = body.substr(0, kMaxBodyLine);
        if (f.body.size() < 25) f.body.emplace_back(body);
    }
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        std::size_t p = 0;
        long c[4] = {};
        if (!ReadFour(line, p, c)) continue; // an empty or unreadable line makes no control
        while (p < line.size() && IsBlank(line[p]))
            ++p;
        std::size_t e = p;
        while (e < line.size() && !IsBlank(line[e]))
            ++e;
        const std::string_view type = line.substr(p, e - p);
        const std::string text = LeadingBlanksRemoved(line.substr(e));
        // A line with an unknown type takes no place in f.controls, so the controls after it are
        // numbered as if it were absent.
        if (type != "Button" && type != "Edit" && type != "List" && type != "Radio") {
            if (f.badLines.size() < kTemplateMaxControls) f.badLines.push_back(text);
            continue;
        }
        if (f.controls.size() >= kTemplateMaxControls) continue;
        STemplateControlLine cl;
        cl.cx = Clamp(c[0], -kCoordLimit, kCoordLimit);
        cl.cy = Clamp(c[1], -kCoordLimit, kCoordLimit);
        cl.cw = Clamp(c[2], 0, 80);
        cl.ch = Clamp(c[3], 0, 25);
        cl.type = std::string(type);
        cl.text = text;
        f.controls.push_back(std::move(cl));
    }
    return f;
}

std::unique_ptr<CTemplateControl> CreateTemplateControl(const STemplateControlLine& l, int n) {
    if (l.type == "Button")
        return std::make_unique<CTemplateButton>(l.cx, l.cy, l.cw, l.ch, n, l.text);
    if (l.type == "Edit") return std::make_unique<CTemplateEdit>(l.cx, l.cy, l.cw, l.ch, n, l.text);
    if (l.type == "List") return std::make_unique<CTemplateList>(l.cx, l.cy, l.cw, l.ch, n);
    if (l.type == "Radio")
        return std::make_unique<CTemplateRadio>(l.cx, l.cy, l.cw, l.ch, n, l.text);
    return nullptr;
}

// ---- focus and the default handling ----

void SetTemplateFocus(int n, CTemplateDlg& dlg, ITemplateTerminal& t) {
    // The old control gives up the focus first. In the reverse order, moving between two edits
    // would end with the old one hiding the caret the new one had just shown. A number out of
    // range leaves no control focused.
    if (dlg.focused) dlg.focused->SetFocus(false, t);
    dlg.focused = dlg.Control(n);
    if (dlg.focused) dlg.focused->SetFocus(true, t);
}

int GetTemplateFocus(const CTemplateDlg& dlg) {
    // The result is 0 both for the first control and for no focus at all.
    return dlg.focused ? dlg.focused->number : 0;
}

int DefaultTemplateHandling(int phase, std::uint32_t keyCode, CTemplateDlg& dlg,
                            ITemplateTerminal& t) {
    const int count = static_cast<int>(dlg.controls.size());
    switch (phase) {
    case 0:
        if (count == 0) return 0;
        for (auto& c : dlg.controls)
            c->Draw(t);
        // Focus is set after the drawing because each edit places the caret when it is drawn. An
        // edit that receives the focus redraws itself last and so puts the caret back in its own
        // field.
        SetTemplateFocus(0, dlg, t);
        return 1;
    case 1: {
        if (dlg.focused && dlg.focused->HandleKey(keyCode)) {
            dlg.focused->Draw(t);
            return 1;
        }
        // Focus moves and Enter/Escape answer special keys only: a typed '%' or '(' shares
        // its code with an arrow's virtual key and must not move the focus.
        if (!key::IsSpecial(keyCode)) return 0;
        const int current = GetTemplateFocus(dlg);
        // Rounding down to a multiple of kSpecial ignores whatever the code carries below that
        // value.
        switch (keyCode / key::kSpecial * key::kSpecial) {
        case key::kTab:
        case key::kRight:
        case key::kDown:
            if (count == 0) return 0;
            // Wraps around: with 3 controls, moving on from number 2 goes to 0, and moving back
            // from 0 goes to 2.
            SetTemplateFocus(current + 1 >= count ? 0 : current + 1, dlg, t);
            return 1;
        case key::kLeft:
        case key::kUp:
            if (count == 0) return 0;
            SetTemplateFocus(current <= 0 ? count - 1 : current - 1, dlg, t);
            return 1;
        case key::kEnter:
            dlg.result = kTemplateOk;
            return 1;
        case key::kEsc:
            dlg.result = kTemplateCancel;
            return 1;
        default:
            return 0;
        }
    }
    case 2:
        // Taking the focus away also hides the caret if an edit had it. The dlg.focused pointer
        // itself is kept.
        if (dlg.focused) dlg.focused->SetFocus(false, t);
        return 1;
    case 3:
    case 4:
    case 5:
        return phase;
    default:
        return 0;
    }
}

} // namespace torvan
