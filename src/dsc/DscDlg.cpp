#include "dsc/DscDlg.h"

#include "dsc/DscTables.h"

#include <QPainter>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace torvan {

using namespace dsc;

namespace dsc {

std::string Format(const char* format, ...) {
    char buffer[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer,
                       std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

std::string FitLine(const std::string& text) {
    std::string line = text.substr(0, kLineWidth);
    line.resize(kLineWidth, ' ');
    return line;
}

int PowerOfTen(int width) {
    int p = 1;
    for (int i = 0; i < width && i < 9; ++i)
        p *= 10;
    return p;
}

std::string AddressText(const char* prefix, int address) {
    return address == kNone ? Format("%s<No inform>", prefix) : Format("%s<%09d>", prefix, address);
}

std::string DegMin(const char* format, int value) {
    const int v = std::abs(value);
    return Format(format, v / 100, v % 100);
}

} // namespace dsc

namespace {

// The steps at which a composed call is ready to be sent: CALL is refused there in filing
// mode, and ENT files the call instead.
constexpr SScreenStep kReadySteps[] = {{19, 2}, {31, 0}, {18, 6}, {30, 4},
                                       {49, 2}, {45, 4}, {44, 6}, {52, 4}};

bool IsReadyStep(int screen, int step) {
    for (const SScreenStep& r : kReadySteps)
        if (r.screen == screen && r.step == step) return true;
    return false;
}

// The screens of the distress alert, the relays and the composed distress call: entering and
// showing them is the distress part's work (and the models' for 30, 31 and 52).
constexpr int kDistressScreens[] = {1, 6, 11, 12, 44, 30, 31, 52};

bool IsDistressScreen(int screen) {
    return std::find(std::begin(kDistressScreens), std::end(kDistressScreens), screen) !=
           std::end(kDistressScreens);
}

const QColor kOffDisplay(50, 50, 50);
const QColor kDistressRed(240, 0, 0);
const QColor kTestYellow(255, 255, 100);

} // namespace

CDscDlg::CDscDlg(int identifier, const QString& pictureName)
    : CGraphicsDlg(identifier, pictureName), tables_(kSharedTables) {
    lines_[0] = lines_[1] = std::string(kLineWidth, ' ');
}

CDscDlg::~CDscDlg() = default;

QString CDscDlg::Line(int line) const {
    return QString::fromLatin1(lines_[line & 1].c_str());
}

// ---------------------------------------------------------------------------------------
// Window

void CDscDlg::OnCreate() {
    CGraphicsDlg::OnCreate();
    StartTimers();
    if (!text_) text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
}

void CDscDlg::StartTimers() {
    // Started once and never stopped: the countdowns go on while the window is hidden.
    if (timersStarted_) return;
    timersStarted_ = true;
    SetEquipmentTimer(kSecondTimer, 1000);
    SetEquipmentTimer(kBlinkTimer, 500);
}

void CDscDlg::OnDestroy() {
    CGraphicsDlg::OnDestroy();
    text_.reset();
    peeking_ = false;
}

void CDscDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    if (text_) text_->OnResize();
}

// ---------------------------------------------------------------------------------------
// Effects

void CDscDlg::KeyTransmitter(bool on) {
    if (on) {
        keyed_ = true;
        Emit({EEffect::kTransmit, 1});
    } else if (keyed_) {
        keyed_ = false;
        Emit({EEffect::kTransmit, 0});
    }
}

void CDscDlg::SetDistressLamp(bool on) {
    if ((distressLamp_ != 0) == on) return;
    distressLamp_ = on ? 1 : 0;
    Emit({EEffect::kDistressLamp, distressLamp_});
}

void CDscDlg::SetTestLamp(bool on) {
    if ((testLamp_ != 0) == on) return;
    testLamp_ = on ? 1 : 0;
    Emit({EEffect::kTestLamp, testLamp_});
}

void CDscDlg::ApplyEffects() {
    bool repaint = false;
    // An effect may run model code that asks for more; take the list first.
    for (int guard = 0; !effects_.empty() && guard < 8; ++guard) {
        std::vector<SEffect> batch;
        batch.swap(effects_);
        for (const SEffect& e : batch) {
            switch (e.kind) {
            case EEffect::kTune:
            case EEffect::kTransmit:
            case EEffect::kChannel:
                ApplyEffect(e);
                break;
            case EEffect::kDistressLamp:
            case EEffect::kTestLamp:
            case EEffect::kRepaint:
                repaint = true;
                if (IsWindow()) InvalidatePanel(0);
                break;
            case EEffect::kRepaintRect:
                repaint = true;
                if (IsWindow()) InvalidateGridRect(e.rect, 0);
                break;
            }
        }
    }
    if (repaint && power_) ComposeDisplay();
}

// ---------------------------------------------------------------------------------------
// Display lines

void CDscDlg::SetLine(int line, const std::string& text) {
    lines_[line & 1] = FitLine(text);
}

void CDscDlg::SetLines(const std::string& line0, const std::string& line1) {
    SetLine(0, line0);
    SetLine(1, line1);
}

bool CDscDlg::ComposeFromTable() {
    for (const SDisplayText& t : tables_.texts) {
        if (t.screen != walk_.screen || (t.step != kAnyStep && t.step != walk_.step)) continue;
        if (t.line0) SetLine(0, t.line0);
        if (t.line1) SetLine(1, t.line1);
        return true;
    }
    return false;
}

void CDscDlg::OpenList(List list, int index) {
    list_ = list;
    listIndex_ = std::clamp(index, 0, std::max(0, ListCount(list) - 1));
    Refresh();
}

std::string CDscDlg::ListTitleLine() const {
    const std::string title = list_[0];
    const std::string name = ListName(list_, listIndex_);
    const int n = static_cast<int>(title.size() + name.size() + 2);
    const int pad = std::max(0, (kLineWidth - n) / 2);
    std::string line = title + "<" + std::string(pad, ' ') + name + std::string(pad, ' ');
    if (n % 2 != 0 && n < kLineWidth) line += ' ';
    return line + ">";
}

std::string CDscDlg::ListCodeLine(bool blank) const {
    // Pages of codes, each code followed by a blank; a code that would cross the end of the
    // line starts the next page, so the current code is always wholly on the line.
    const int count = ListCount(list_);
    std::string page;
    bool current = false;
    for (int i = 0; i < count; ++i) {
        const std::string code = ListCode(list_, i);
        const int size = static_cast<int>(page.size() + code.size());
        if (!page.empty() && size > kLineWidth) {
            if (current) break;
            page.clear();
        }
        if (i == listIndex_) {
            current = true;
            if (blank) {
                page += std::string(code.size() + 1, ' ');
                continue;
            }
        }
        page += code + " ";
        if (static_cast<int>(page.size()) >= kLineWidth) {
            if (current) break;
            page.clear();
        }
    }
    return FitLine(page);
}

// ---------------------------------------------------------------------------------------
// Key dispatch

void CDscDlg::OnButtonClick(int key) {
    Dispatch(key);
    ApplyEffects();
}

void CDscDlg::Dispatch(int key) {
    if (key < 0) return;
    if (key >= kFirstModelKey) {
        OnKey(key);
        return;
    }
    if (key == kKeyPower) {
        // Switching off never leaves the transmitter keyed.
        KeyTransmitter(false);
        power_ = !power_;
        CloseList();
        walk_.screen = 0;
        walk_.step = 0;
        walk_.armed = false;
        walk_.timed = nullptr;
        walk_.remaining_s = 0;
        listIndex_ = 0;
        peeking_ = false;
        Refresh();
        return;
    }
    if (!power_) return;
    lastKey_ = key;
    if (key == kKeyDim) {
        dimmer_ += kDimmerStep;
        if (dimmer_ > kDimmerMax) dimmer_ = kDimmerMin;
        Emit({EEffect::kRepaint});
    }
    if (list_) {
        switch (key) {
        case kKeyUp:
            if (listIndex_ > 0) --listIndex_;
            Refresh();
            return;
        case kKeyDown:
            ++listIndex_;
            if (listIndex_ >= ListCount(list_)) listIndex_ = 0;
            Refresh();
            return;
        case kKeyCancel:
            GoBack();
            return;
        case kKeyEnt:
            OnListSelect(listIndex_);
            return;
        default:
            OnKey(key);
            return;
        }
    }
    if (const STransition* r = FindTransition(tables_.transitions, walk_.screen, walk_.step, key)) {
        if (CanTransit(*r)) GoTo(r->Jump());
        return;
    }
    OnKey(key);
}

int CDscDlg::GoTo(const SJump& record) {
    const unsigned serial = ++gotoSerial_;
    if (!skipLeave_) OnLeaveStep(walk_.screen, walk_.step);
    skipLeave_ = false;
    // Leaving a step that keyed the transmitter ends the transmission, whichever way it is
    // left; the steps after a transmission unkey it in their entry action anyway.
    KeyTransmitter(false);
    walk_ = Walk(std::move(walk_), record, tables_.timed);
    // A call being filed is stored, not sent: its ready step does not run on by itself.
    if (filing_ && IsReadyStep(walk_.screen, walk_.step)) {
        walk_.armed = false;
        walk_.timed = nullptr;
    }
    CloseList();
    cursor_ = 0;
    const int handled = EnterStep();
    Refresh();
    // An entry action that moved on at once has run the entry of the step it moved to; the
    // model must not treat the first step further.
    return handled || gotoSerial_ != serial;
}

int CDscDlg::EnterStep() {
    const int screen = walk_.screen;
    const int step = walk_.step;
    if (IsDistressScreen(screen)) return EnterDistressStep();
    switch (screen) {
    case 0:
        SetDistressLamp(false);
        SetTestLamp(false);
        filing_ = 0;
        ClearHistory();
        break;
    case 8:
        if (step == 0) {
            entry_ = call_.address;
        } else if (step == 1) {
            if (call_.callType == kArea) {
                LoadEntry(call_.areaNorth);
                GoTo({kCallScreen, 50});
            } else {
                LoadEntry(call_.address == kNone ? 0 : call_.address);
            }
        } else if (step == 2) {
            call_.address = entry_;
        } else if (step == 3) {
            OpenList(kCategoryList, call_.category);
        } else if (step == 5) {
            OpenList(telecom1_, call_.telecom1);
        } else if (step == 7) {
            OpenList(kModemList, call_.modem);
        }
        break;
    case 10:
        if (step == 1) OpenList(kCategoryList, call_.category);
        if (step == 3) OpenList(telecom1_, call_.telecom1);
        break;
    case 20:
        if (step == 0)
            OpenList(kComplyList, settings_.comply == 1 ? 0 : 1);
        else
            OpenList(kUnableList, settings_.unableReason);
        break;
    case 27:
        if (step == 0) OpenList(kAlarmList, 0);
        if (step == 1) OpenList(kOrdinaryAlarmList, settings_.ordinaryAlarm);
        if (step == 2) OpenList(kDistressAlarmList, settings_.distressAlarmType);
        break;
    case 37: {
        const int fields[] = {position_.north, position_.south, position_.east, position_.west,
                              position_.utc};
        if (step >= 0 && step <= 4) LoadEntry(fields[step]);
        break;
    }
    case 41:
        OpenList(kKeyClickList, settings_.keyClick);
        break;
    case 42:
        OpenList(kPrintOutList, settings_.printOut);
        break;
    case 45:
        if (step == 0) {
            entry_ = call_.coastAddress;
        } else if (step == 1) {
            LoadEntry(call_.coastAddress == kNone ? 0 : call_.coastAddress);
        } else if (step == 2) {
            call_.coastAddress = entry_;
            call_.phoneEdit = call_.phone;
        } else if (step == 3) {
            call_.phoneEdit = call_.phone.empty() ? std::string(kPhoneDigits, '0') : call_.phone;
        } else if (step == 4) {
            call_.phone = call_.phoneEdit;
        }
        break;
    case 48:
        if (step == 2) SetTestLamp(true);
        break;
    default:
        break;
    }
    return 0;
}

void CDscDlg::GoBack() {
    SetDistressLamp(false);
    if (walk_.screen == 8 && walk_.step == 1 && entry_ != 0) {
        LoadEntry(0);
        Refresh();
        return;
    }
    if (walk_.screen == 37) {
        OnLeaveStep(37, walk_.step);
        ExitPosition(true);
        return;
    }
    // Each round removes at least one pair, so the walk back ends.
    while (true) {
        SBack b = Back(std::move(walk_));
        walk_ = std::move(b.walk);
        if (b.toIdle) {
            skipLeave_ = true; // CANCEL keeps nothing of the step it leaves
            GoTo({kScreen, 0});
            return;
        }
        if (b.same) {
            Refresh();
            return;
        }
        walk_.screen = b.pair.screen;
        skipLeave_ = true;
        GoTo({kStep, b.pair.step});
        if (SScreenStep{walk_.screen, walk_.step} == b.pair) return;
        // The step given back moved on at once (screen 8 step 1 of an area call opens the
        // area entry): going back to it would trap CANCEL, so go back past it.
        auto& h = walk_.history;
        const auto it = std::find(h.begin(), h.end(), b.pair);
        if (it != h.end()) h.erase(it, h.end());
    }
}

void CDscDlg::PushHistory(int screen, int step) {
    dsc::PushHistory(walk_.history, {screen, step});
}

int CDscDlg::CanTransit(const STransition& r) {
    const int screen = walk_.screen;
    const int step = walk_.step;
    if (filing_ && r.key == kKeyCall && IsReadyStep(screen, step)) return 0;
    if (screen == 8) {
        if (step == 4 && r.key == kKeyEdit &&
            (call_.callType == kPosRequest || call_.callType == kPolling))
            return 0;
        if (step == 0 && r.key == kKeyEnt && call_.address == kNone) return 0;
    }
    if (screen == 11 && step == 8 && r.key == kKeyEdit && !mfhf_) return 0;
    if (screen == 37 && step == 3 && r.key == kKeyDown && r.target == 4 && !position_.withUtc)
        return 0;
    if (screen == 45) {
        if (step == 0 && r.key == kKeyEnt && call_.coastAddress == kNone) return 0;
        if (step == 2 && r.key == kKeyEnt && call_.phone.empty()) return 0;
    }
    return 1;
}

int CDscDlg::OnKey(int key) {
    if (key == kKeyCancel) {
        GoBack();
        return 1;
    }
    int consumed = 0;
    if (key >= 0 && key <= 9) consumed = OnDigit(key);
    if (filing_ && key == kKeyEnt && IsReadyStep(walk_.screen, walk_.step)) {
        ClearHistory();
        GoTo({kScreen, 51});
        return 1;
    }
    if (walk_.screen == 1 || walk_.screen == 11) consumed |= OnDistressKey(key);
    if (walk_.screen == 37 && key == kKeyEnt) {
        OnLeaveStep(37, walk_.step);
        ExitPosition(false);
        return 1;
    }
    if (walk_.screen == 50) consumed |= OnAreaKey(key);
    if (consumed) Refresh();
    return consumed;
}

void CDscDlg::LoadEntry(int value) {
    entry_ = value;
    cursor_ = 0;
}

void CDscDlg::TypeDigit(int digit, int width) {
    width = std::clamp(width, 1, 9);
    // A value wider than the field (a nine-digit address in the eight-digit group field)
    // keeps its last digits.
    const int value = std::max(0, entry_) % PowerOfTen(width);
    std::string text = Format("%0*d", width, value);
    const int at = std::clamp(cursor_, 0, width - 1);
    text[static_cast<std::size_t>(at)] = static_cast<char>('0' + digit);
    entry_ = std::atoi(text.c_str());
    if (at < width - 1) cursor_ = at + 1;
}

int CDscDlg::OnDigit(int digit) {
    const int screen = walk_.screen;
    const int step = walk_.step;
    int width = 0;
    if (screen == 8 && step == 1) width = call_.callType == kGroup ? 8 : 9;
    if (screen == 11 && step == 1) width = 9;
    if (screen == 11 && step == 7) width = 4;
    if ((screen == 7 || screen == 12 || screen == 45) && step == 1) width = 7;
    if (screen == 37 && (step == 0 || step == 1 || step == 4)) width = 4;
    if (screen == 37 && (step == 2 || step == 3)) width = 5;
    if (screen == 50) width = (step == 4 || step == 6) ? 3 : 2;
    if (screen == 45 && step == 3) {
        call_.phoneEdit.resize(kPhoneDigits, '0');
        const int at = std::clamp(cursor_, 0, kPhoneDigits - 1);
        call_.phoneEdit[static_cast<std::size_t>(at)] = static_cast<char>('0' + digit);
        if (at < kPhoneDigits - 1) cursor_ = at + 1;
        return 1;
    }
    if (width == 0) return 0;
    TypeDigit(digit, width);
    return 1;
}

namespace {

// A position holds one hemisphere of each pair: a value stored in one clears the other.
void StoreHemisphere(int& stored, int& opposite, int value) {
    stored = value;
    if (value) opposite = 0;
}

} // namespace

void CDscDlg::OnLeaveStep(int screen, int step) {
    OnDistressLeave(screen, step);
    if (screen != 37) return;
    SPositionEntry& p = position_;
    switch (step) {
    case 0:
        StoreHemisphere(p.north, p.south, entry_);
        break;
    case 1:
        StoreHemisphere(p.south, p.north, entry_);
        break;
    case 2:
        StoreHemisphere(p.east, p.west, entry_);
        break;
    case 3:
        StoreHemisphere(p.west, p.east, entry_);
        break;
    case 4:
        position_.utc = entry_;
        break;
    default:
        break;
    }
}

void CDscDlg::EnterPosition(int* latitude, int* longitude, int* utc, bool withUtc) {
    position_.back = {walk_.screen, walk_.step};
    position_.latitude = latitude;
    position_.longitude = longitude;
    position_.utcField = utc;
    position_.withUtc = withUtc;
    const int lat = latitude ? *latitude : 0;
    const int lon = longitude ? *longitude : 0;
    position_.north = lat >= 0 ? lat : 0;
    position_.south = lat < 0 ? -lat : 0;
    position_.east = lon >= 0 ? lon : 0;
    position_.west = lon < 0 ? -lon : 0;
    position_.utc = utc ? *utc : 0;
    LoadEntry(position_.north);
    GoTo({kScreen, 37});
}

void CDscDlg::ExitPosition(bool cancel) {
    if (walk_.screen != 37) return;
    if (!cancel) {
        const int lat = position_.south ? -position_.south : position_.north;
        const int lon = position_.west ? -position_.west : position_.east;
        if (position_.latitude) *position_.latitude = lat;
        if (position_.longitude) *position_.longitude = lon;
        if (position_.withUtc && position_.utcField) *position_.utcField = position_.utc;
    }
    SetScreenStep(position_.back.screen, position_.back.step);
    Dispatch(cancel ? kKeyCancel : kKeyEnt);
}

void CDscDlg::SetScreenStep(int screen, int step) {
    // Restores a (screen, step) directly: no entry action, no timed record.
    walk_.screen = screen;
    walk_.step = step;
    walk_.armed = false;
    walk_.timed = nullptr;
    walk_.remaining_s = 0;
    CloseList();
    cursor_ = 0;
}

int CDscDlg::OnListSelect(int index) {
    CloseList();
    const int screen = walk_.screen;
    const int step = walk_.step;
    switch (screen) {
    case 8:
        if (step != 3) return 0;
        call_.category = index;
        GoTo({kStep, 4});
        return 1;
    case 10:
        if (step != 1) return 0;
        call_.category = index;
        GoTo({kStep, 2});
        return 1;
    case 20:
        if (step == 0) {
            settings_.comply = index == 0 ? 1 : 0;
            GoTo(index == 0 ? SJump{kScreen, 0} : SJump{kStep, 1});
        } else {
            settings_.unableReason = index;
            GoTo({kScreen, 0});
        }
        return 1;
    case 22:
        if (index != 0) return 0;
        GoTo({kScreen, 42});
        return 1;
    case 24:
        settings_.fileChoice = index;
        if (index == 0) {
            filing_ = 1;
            call_.callTypeIndex = 1;
            // The MF/HF menu counts the test call first; on the VHF set the menu index is the
            // call type itself.
            call_.callType = mfhf_ ? call_.callTypeIndex - 1 : call_.callTypeIndex;
            GoTo({kScreen, 3});
        } else if (index == 3) {
            GoTo({kCallScreen, 39});
        } else {
            GoTo({kCallScreen, 54});
        }
        return 1;
    case 27:
        if (step == 0)
            GoTo({kCallStep, index == 0 ? 1 : 2});
        else if (step == 1)
            settings_.ordinaryAlarm = index, GoTo({kCallScreen, 0});
        else
            settings_.distressAlarmType = index, GoTo({kCallScreen, 0});
        return 1;
    case 41:
        settings_.keyClick = index;
        GoTo({kScreen, 0});
        return 1;
    case 42:
        settings_.printOut = index;
        GoTo({kScreen, 0});
        return 1;
    default:
        return OnDistressListSelect(index);
    }
}

void CDscDlg::Refresh() {
    Emit({EEffect::kRepaint});
}

void CDscDlg::OnCountdown(int remaining) {
    OnDistressCountdown(remaining);
    // The countdown lines show the remaining time.
    Emit({EEffect::kRepaintRect, 0, 0, display_});
}

// ---------------------------------------------------------------------------------------
// Geographic area (screen 50)

int& CDscDlg::AreaField(int step) {
    int* fields[] = {&call_.areaNorth, &call_.areaNorthExt, &call_.areaSouth, &call_.areaSouthExt,
                     &call_.areaEast,  &call_.areaEastExt,  &call_.areaWest,  &call_.areaWestExt};
    return *fields[std::clamp(step, 0, 7)];
}

void CDscDlg::AreaStep(int step) {
    walk_.step = step;
    LoadEntry(AreaField(step));
}

int CDscDlg::OnAreaKey(int key) {
    const int step = walk_.step;
    if (key == kKeyDown) {
        AreaField(step) = entry_;
        switch (step) {
        case 0:
            if (entry_ == 0) {
                call_.areaNorth = 0;
                AreaStep(2);
            } else {
                AreaStep(1);
            }
            break;
        case 2:
            AreaStep(call_.areaSouth ? 3 : 4);
            break;
        case 4:
            AreaStep(call_.areaEast ? 5 : 6);
            break;
        case 6:
            if (call_.areaWest) AreaStep(7);
            break;
        case 7:
            break;
        default:
            AreaStep(step + 1);
            break;
        }
        return 1;
    }
    if (key == kKeyUp) {
        if (step == 0) return 1;
        AreaField(step) = entry_;
        AreaStep(step == 2 || step == 4 || step == 6 ? step - 2 : step - 1);
        return 1;
    }
    if (key == kKeyEnt) {
        AreaField(step) = entry_;
        GoTo({kScreen, 8});
        GoTo({kStep, 2});
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Timers

void CDscDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kSecondTimer && walk_.armed) {
        SCountdownTick t = TickCountdown(std::move(walk_));
        walk_ = std::move(t.walk);
        if (t.fired) GoTo(t.jump);
        OnCountdown(walk_.remaining_s);
    } else if (timerId == kSecondTimer || timerId == kBlinkTimer) {
        BlinkTick(timerId == kBlinkTimer);
    }
    ApplyEffects();
}

int CDscDlg::CursorColumn(int& line) const {
    for (int column = 0; column < kLineWidth; ++column)
        for (int l = 0; l < 2; ++l)
            if (lines_[l][static_cast<std::size_t>(column)] == '?') {
                line = l;
                return column;
            }
    return -1;
}

void CDscDlg::BlinkTick(bool halfSecond) {
    blink_ = !blink_;
    if (halfSecond && IsWindow() && power_) {
        int line = 0;
        if (list_) {
            Emit({EEffect::kRepaintRect, 0, 0, display_});
        } else if (const int column = CursorColumn(line); column >= 0) {
            const int cellWidth = display_.width() / 25 + 1;
            const int half = display_.height() / 2;
            const QRect cell(display_.left() + 4 + cellWidth * column - 1,
                             display_.top() + line * half, cellWidth + 2, half);
            Emit({EEffect::kRepaintRect, 0, 0, cell});
        }
    }
    if (distressLamp_ || testLamp_) Emit({EEffect::kRepaint});
}

// ---------------------------------------------------------------------------------------
// Display

int CDscDlg::ComposeDisplay() {
    if (list_) {
        SetLine(0, ListTitleLine());
        SetLine(1, ListCodeLine(false));
        return 1;
    }
    const int screen = walk_.screen;
    const int step = walk_.step;
    if (IsDistressScreen(screen)) return ComposeDistress();
    const SCall& c = call_;
    switch (screen) {
    case 8: {
        const bool address =
            c.callType == kIndividual || c.callType == kPosRequest || c.callType == kPolling;
        const std::string category = kCategoryNames[std::clamp(c.category, 0, 3)];
        const std::string telecom = ListName(telecom1_, c.telecom1);
        const std::string modem = ListName(kModemList, c.modem);
        switch (step) {
        case 0:
        case 2: {
            const bool ask = step == 0;
            std::string l0;
            if (address)
                l0 = AddressText(ask ? "Address ? " : "Address : ", c.address);
            else if (c.callType == kGroup)
                l0 = AddressText(ask ? "Group AD ? " : "Group AD : ", c.address);
            else if (c.callType == kArea)
                l0 = std::string(ask ? "Ocean AD?" : "Ocean AD:") + AreaParts();
            SetLines(l0, (ask ? "Category : " : "Category ? ") + category);
            return 1;
        }
        case 1:
            SetLines(address || c.callType == kGroup ? AddressText("Address  ", c.address) : "",
                     Format("input digits = %09d", entry_));
            return 1;
        case 4: {
            std::string l0 = "Telecom1? " + telecom;
            if (c.callType == kPosRequest) l0 = "Telecom1:Position Requst";
            if (c.callType == kPolling) l0 = "Telecom1: Polling";
            SetLines(l0, c.telecom1 == 2 ? "Modem type ? <" + modem + ">"
                                         : std::string("Telecom2: No information"));
            return 1;
        }
        case 6:
            SetLines("Telecom1 : <" + telecom + ">", "Modem type ? <" + modem + ">");
            return 1;
        default:
            return 0;
        }
    }
    case 10: {
        const std::string category = kCategoryNames[std::clamp(c.category, 0, 3)];
        const std::string telecom = ListName(telecom1_, c.telecom1);
        if (step == 0) {
            SetLines("Category ? " + category, "Telecom1 : " + telecom);
            return 1;
        }
        if (step == 2) {
            SetLines("Category : " + category, "Telecom1 ?<" + telecom + ">");
            return 1;
        }
        return 0;
    }
    case 37:
        ComposePosition();
        return 1;
    case 43:
        SetLines("Print out text of EEROM", "Print out:[ENT]");
        return 1;
    case 45:
        return ComposePstn();
    case 48:
        if (step == 0) SetLines(mfhf_ ? "MF/HF DSC SELF-TEST" : "VHF DSC SELF-TEST", "");
        if (step == 1) SetLines("  * Test in progress *", " Please wait !");
        if (step == 2)
            SetLines("* Completed * Daily test", mfhf_ ? "MF/HF DSC : GOOD" : "VHF DSC : GOOD");
        return 1;
    case 50:
        ComposeArea();
        return 1;
    case 51:
        SetLines("File Name and Number", "");
        return 1;
    case 54:
        SetLines("To be Implemented", "in the next copy");
        return 1;
    default:
        return ComposeFromTable() ? 1 : 0;
    }
}

std::string CDscDlg::AreaParts() const {
    const SCall& c = call_;
    std::string s = c.areaSouth ? Format("S%2d", c.areaSouth) : Format("N%2d", c.areaNorth);
    s += c.areaWest ? Format("W%3d", c.areaWest) : Format("E%3d", c.areaEast);
    s += Format("da%2d", c.areaSouth ? c.areaSouthExt : c.areaNorthExt);
    s += Format("do%2d", c.areaWest ? c.areaWestExt : c.areaEastExt);
    return s;
}

void CDscDlg::ComposeArea() {
    // Steps 2n and 2n + 1 type the value and then the extent of the field pair n (north, south,
    // east, west); the one being typed shows in place of its stored value. A step past the
    // last reads as the last.
    static constexpr const char* kLowerLines[] = {
        "NORTH=%02d %03d   S  E  W", "N  South=%02d %03d    E  W", "N  S  East=%03d %03d     W",
        "N  S  E  West=%03d %03d   "};
    const int step = walk_.step >= 0 && walk_.step < 7 ? walk_.step : 7;
    const int pair = step / 2;
    const char* format = kLowerLines[pair];
    const std::string l1 = step % 2 == 0 ? Format(format, entry_, AreaField(2 * pair + 1))
                                         : Format(format, AreaField(2 * pair), entry_);
    SetLines("Area <" + AreaParts() + " >", l1);
}

void CDscDlg::ComposePosition() {
    const SPositionEntry& p = position_;
    std::string l0 = "Position<";
    l0 += p.south ? DegMin("%02d %02dS ", p.south) : DegMin("%02d %02dN ", p.north);
    l0 += p.west ? DegMin("%02d %02dW>", p.west) : DegMin("%02d %02dE>", p.east);
    const int a = std::max(0, entry_) / 100;
    const int b = std::max(0, entry_) % 100;
    const bool utc = p.withUtc;
    std::string l1;
    switch (walk_.step) {
    case 0:
        l1 = Format(utc ? "NORTH=%02d %02d S  E  W  UTC" : "NORTH=%02d %02d S  E  W     ", a, b);
        break;
    case 1:
        l1 = Format(utc ? "N SOUTH=%02d %02d  E  W  UTC" : "N SOUTH=%02d %02d  E  W     ", a, b);
        break;
    case 2:
        l1 = Format(utc ? "N  S  EAST=%03d %02d W  UTC" : "N  S  EAST=%03d %02d W     ", a, b);
        break;
    case 3:
        l1 = Format(utc ? "N  S  E  WEST=%03d %02d UTC" : "N  S  E  WEST=%03d %02d    ", a, b);
        break;
    default:
        l1 = Format("N  S  E  W     UTC=%02d:%02d", a, b);
        break;
    }
    SetLines(l0, l1);
}

int CDscDlg::ComposePstn() {
    const SCall& c = call_;
    const std::string phone = c.phone.empty() ? std::string() : Format("<%16s>", c.phone.c_str());
    switch (walk_.step) {
    case 0:
        SetLines(AddressText("Coast AD ? ", c.coastAddress),
                 phone.empty() ? "Tel No. : <No inform>" : "Tel No. : " + phone);
        return 1;
    case 1:
        SetLines(AddressText("Coast AD ", c.coastAddress),
                 Format("input digits = 00%07d", std::max(0, entry_)));
        return 1;
    case 2:
        SetLines(AddressText("Coast AD : ", c.coastAddress),
                 phone.empty() ? "Tel No. ? <No inform>" : "Tel No. ? " + phone);
        return 1;
    case 3:
        SetLines("Telephone number ", Format("DIGITS =%16s", c.phoneEdit.c_str()));
        return 1;
    case 4:
        SetLines(filing_ ? " * Ready for filing *" : " * Ready for calling * ",
                 Format("PSTN Call : %09d", c.coastAddress));
        return 1;
    case 5:
        SetLines(" * Call in progress * ", Format("PSTN Call : %09d", c.coastAddress));
        return 1;
    case 6:
        SetLines(" * Waiting for ack BQ *", "Next CH 70");
        return 1;
    default:
        return 0;
    }
}

void CDscDlg::DrawLamps(QPainter& p, int key, bool lit, const QColor& colour, bool upperOnly) {
    const SHotSpot* spots = GetHotSpots();
    if (!spots || key >= HotSpotCount()) return;
    const SHotSpot& r = spots[key];
    const int h = (r.bottom - r.top) / 2 - 4;
    const int xs[2] = {r.left - 11, r.right + 3};
    for (int x : xs) {
        p.fillRect(QRect(x, r.top, 8, h), lit ? colour : QColor(Qt::black));
        p.fillRect(QRect(x, r.bottom - h, 8, h), lit && !upperOnly ? colour : QColor(Qt::black));
    }
}

std::array<std::string, 2> CDscDlg::PeekLines() const {
    const SCall& c = call_;
    const int lat = std::abs(c.distressLat);
    const int lon = std::abs(c.distressLong);
    return {Format("Position %02d %02d%c %03d %02d%c", lat / 100, lat % 100,
                   c.distressLat < 0 ? 'S' : 'N', lon / 100, lon % 100,
                   c.distressLong < 0 ? 'W' : 'E'),
            Format("    UTC : %02d:%02d", c.distressUtc / 100 % 100, c.distressUtc % 100)};
}

void CDscDlg::DrawPanel(QPainter& p) {
    const QRect& d = display_;
    if (!power_) {
        p.fillRect(d, kOffDisplay);
    } else {
        p.fillRect(d, QColor(0, std::clamp(dimmer_, 0, 255), 0));
        if (!text_)
            text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
        std::array<std::string, 2> lines;
        if (peeking_) {
            lines = PeekLines();
        } else {
            ComposeDisplay();
            lines = lines_;
            if (list_ && blink_) {
                lines[1] = ListCodeLine(true);
            } else if (!list_ && blink_) {
                int line = 0;
                if (const int column = CursorColumn(line); column >= 0)
                    lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)] = '-';
            }
        }
        const qreal cellWidth = d.width() / 25.0;
        const qreal cellHeight = d.height() / 2.0;
        for (int l = 0; l < 2; ++l)
            text_->Draw(p, d.left() + 4, d.top() + l * cellHeight, cellWidth, cellHeight,
                        QString::fromLatin1(FitLine(lines[static_cast<std::size_t>(l)]).c_str()),
                        QColor(Qt::black));
    }
    DrawLamps(p, kKeyDistress, distressLamp_ && blink_, kDistressRed, false);
    DrawLamps(p, kKeyModel, testLamp_ && blink_, kTestYellow, true);
}

void CDscDlg::OnButtonDown(int key) {
    // Holding key 1 on the idle screen shows the position the set would send.
    if (key == 1 && power_ && walk_.screen == 0 && !list_) {
        peeking_ = true;
        Emit({EEffect::kRepaintRect, 0, 0, display_});
        ApplyEffects();
    }
}

void CDscDlg::OnButtonUp(int key) {
    if (key == 1 && peeking_) {
        peeking_ = false;
        Refresh();
        ApplyEffects();
    }
}

// ---------------------------------------------------------------------------------------
// State text

QStringList CDscDlg::DescribeState() const {
    QStringList lines;
    lines << QStringLiteral("power %1").arg(power_ ? 1 : 0)
          << QStringLiteral("screen %1 step %2").arg(walk_.screen).arg(walk_.step)
          << QStringLiteral("line0 ") + Line(0) << QStringLiteral("line1 ") + Line(1)
          << QStringLiteral("lamps distress %1 test %2").arg(distressLamp_).arg(testLamp_)
          << QStringLiteral("countdown %1").arg(Countdown())
          << QStringLiteral("dimmer %1").arg(dimmer_) << QStringLiteral("filing %1").arg(filing_);
    QString history = QStringLiteral("history");
    for (const SScreenStep& h : walk_.history)
        history += QStringLiteral(" %1/%2").arg(h.screen).arg(h.step);
    lines << history;
    DescribeModel(lines);
    return lines;
}

} // namespace torvan
