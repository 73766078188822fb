// The engine of the DSC controller: key dispatch, the walk through GoTo and GoBack, the
// selection lists, the numeric and position entries, the timers and the composition of what
// the display shows. The shared screens' records are in DscScreens.cpp.

#include "dsc/DscController.h"

#include "dsc/DscTables.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

std::string DropBlanks(std::string text, std::initializer_list<int> at) {
    // The positions come highest first, so dropping one leaves the others where they were.
    for (int i : at) {
        if (static_cast<int>(text.size()) <= kLineWidth) break;
        if (i >= 0 && i < static_cast<int>(text.size()) && text[static_cast<std::size_t>(i)] == ' ')
            text.erase(static_cast<std::size_t>(i), 1);
    }
    return text;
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

const char* AlarmName(EAlarm alarm) {
    constexpr const char* kNames[] = {"none", "distress", "urgency", "safety", "routine"};
    const int i = static_cast<int>(alarm);
    return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "none";
}

} // namespace dsc

namespace {

// The steps at which a composed call is ready to be sent: CALL is refused there in filing
// mode, and ENT files the call instead.
constexpr SScreenStep kReadySteps[] = {{19, 2}, {31, 0}, {18, 6}, {30, 4},
                                       {49, 2}, {45, 4}, {44, 6}, {52, 4}};

} // namespace

CDscController::CDscController(IDscClient& client, bool mfhf)
    : client_(client), mfhf_(mfhf), tables_(kSharedTables) {
    lines_[0] = lines_[1] = std::string(kLineWidth, ' ');
    shown_ = lines_;
}

CDscController::~CDscController() = default;

QString CDscController::Line(int line) const {
    return QString::fromLatin1(lines_[static_cast<std::size_t>(line & 1)].c_str());
}

bool CDscController::IsReadyStep() const {
    for (const SScreenStep& r : kReadySteps)
        if (r.screen == walk_.screen && r.step == walk_.step) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Input

void CDscController::PressKey(int key) {
    const bool keyed = keyed_;
    Dispatch(key);
    if (keyed && !keyed_) OnTransmissionCut();
    Recompose();
}

void CDscController::PeekKey(int key, bool down) {
    // Holding key 1 on the idle screen shows the position the set would send; the release
    // brings the display back.
    if (key != 1) return;
    if (down && power_ && walk_.screen == 0 && !list_) {
        peeking_ = true;
        client_.Repaint(EArea::kDisplay);
    } else if (!down && peeking_) {
        peeking_ = false;
        Refresh();
    }
    Recompose();
}

void CDscController::EndPeek() {
    peeking_ = false;
    ComposeShown();
}

void CDscController::OnTimer(unsigned timerId) {
    // An alarm of limited length (the call tone of a routine call with the ordinary alarm
    // off) ends by itself.
    if (timerId == kSecondTimer && alarmLeft_s_ > 0 && --alarmLeft_s_ == 0)
        SoundAlarm(EAlarm::kNone);
    if (timerId == kSecondTimer && walk_.armed) {
        SCountdownTick t = TickCountdown(std::move(walk_));
        walk_ = std::move(t.walk);
        if (t.fired) GoTo(t.jump);
        OnCountdown(walk_.remaining_s);
        ShowHeldAck();
    } else if (timerId == kSecondTimer || timerId == kBlinkTimer) {
        BlinkTick(timerId == kBlinkTimer);
    }
    Recompose();
}

void CDscController::Recompose() {
    if (power_) ComposeDisplay();
    ComposeShown();
}

void CDscController::ComposeShown() {
    if (peeking_) {
        shown_ = PeekLines();
        for (auto& l : shown_)
            l = FitLine(l);
        return;
    }
    shown_ = lines_;
    if (!blink_) return;
    if (list_) {
        shown_[1] = ListCodeLine(true);
    } else {
        int line = 0;
        if (const int column = CursorCell(line); column >= 0)
            shown_[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)] = '-';
    }
}

void CDscController::Dispatch(int key) {
    if (key < 0) return;
    if (key >= kFirstModelKey) {
        OnKey(key);
        return;
    }
    if (key == kKeyPower) {
        // Switching off never leaves the transmitter keyed.
        KeyTransmitter(false);
        power_ = !power_;
        // A set switched off sounds no alarm; the calls it heard stay in its memory.
        if (!power_) {
            SoundAlarm(EAlarm::kNone);
            alarmLeft_s_ = 0;
        }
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
        Refresh();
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

// ---------------------------------------------------------------------------------------
// The ten operations

int CDscController::GoTo(const SJump& record) {
    if (record.leave) OnLeaveStep(walk_.screen, walk_.step);
    // Leaving a step that keyed the transmitter ends the transmission, whichever way it is
    // left; the steps after a transmission unkey it in their entry action anyway.
    KeyTransmitter(false);
    walk_ = Walk(std::move(walk_), record, tables_.timed);
    // A call being filed is stored, not sent: its ready step does not run on by itself.
    if (filing_ && IsReadyStep()) {
        walk_.armed = false;
        walk_.timed = nullptr;
    }
    CloseList();
    cursor_ = 0;
    const int handled = Enter(SharedScreens(), *this);
    Refresh();
    return handled;
}

void CDscController::GoBack() {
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
    // Each round removes at least one pair, so the walk back ends. CANCEL keeps nothing of
    // the step it leaves.
    while (true) {
        SBack b = Back(std::move(walk_));
        walk_ = std::move(b.walk);
        if (b.toIdle) {
            GoTo({kScreen, 0, false});
            return;
        }
        if (b.same) {
            Refresh();
            return;
        }
        walk_.screen = b.pair.screen;
        GoTo({kStep, b.pair.step, false});
        if (SScreenStep{walk_.screen, walk_.step} == b.pair) return;
        // The step given back moved on at once (screen 8 step 1 of an area call opens the
        // area entry): going back to it would trap CANCEL, so go back past it.
        auto& h = walk_.history;
        const auto it = std::find(h.begin(), h.end(), b.pair);
        if (it != h.end()) h.erase(it, h.end());
    }
}

int CDscController::CanTransit(const STransition& r) {
    const int screen = walk_.screen;
    const int step = walk_.step;
    if (filing_ && r.key == kKeyCall && IsReadyStep()) return 0;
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

int CDscController::ComposeDisplay() {
    if (list_) {
        SetLine(0, ListTitleLine());
        SetLine(1, ListCodeLine(false));
        return 1;
    }
    const SScreen<CDscController>* s = FindScreen(SharedScreens(), walk_.screen);
    if (s && s->compose) return s->compose(*this, walk_.step);
    return ComposeFromTable() ? 1 : 0;
}

void CDscController::OnLeaveStep(int screen, int step) {
    Leave(SharedScreens(), *this, screen, step);
}

int CDscController::OnKey(int key) {
    // On the received-call display CANCEL silences the alarm first and leaves second; the
    // keys of its pages and the memory list come before any other meaning.
    if (walk_.screen == 55 && OnReceivedKey(walk_.step, key)) return 1;
    if (walk_.screen == 56 && OnMemoryKey(key)) return 1;
    if (key == kKeyCancel) {
        GoBack();
        return 1;
    }
    int consumed = 0;
    if (key >= 0 && key <= 9) consumed = OnDigit(key);
    if (filing_ && key == kKeyEnt && IsReadyStep()) {
        ClearHistory();
        GoTo({kScreen, 51});
        return 1;
    }
    consumed |= Key(SharedScreens(), *this, key);
    if (consumed) Refresh();
    return consumed;
}

int CDscController::OnDigit(int digit) {
    const int width = Width(SharedScreens(), *this);
    if (width == kPhoneField) {
        call_.phoneEdit.resize(kPhoneDigits, '0');
        const int at = std::clamp(cursor_, 0, kPhoneDigits - 1);
        call_.phoneEdit[static_cast<std::size_t>(at)] = static_cast<char>('0' + digit);
        if (at < kPhoneDigits - 1) cursor_ = at + 1;
        return 1;
    }
    if (width <= 0) return 0;
    TypeDigit(digit, width);
    return 1;
}

int CDscController::OnListSelect(int index) {
    CloseList();
    return Select(SharedScreens(), *this, index);
}

void CDscController::Refresh() {
    client_.Repaint(EArea::kPanel);
}

void CDscController::OnCountdown(int remaining) {
    // With 50 s of the distress acknowledgement wait left the controller moves to the
    // waiting screen 6, which keeps the wait lines with the time left.
    constexpr int kDistressWaitLeft_s = 50;
    if (walk_.screen == 1 && walk_.step == 3 && walk_.armed && remaining == kDistressWaitLeft_s) {
        ComposeDisplay();
        GoTo({kCallScreen, 6});
    }
    // The countdown lines show the remaining time.
    client_.Repaint(EArea::kDisplay);
}

// ---------------------------------------------------------------------------------------
// Helpers

void CDscController::KeyTransmitter(bool on) {
    if (on) {
        keyed_ = true;
        client_.Transmit(true);
    } else if (keyed_) {
        keyed_ = false;
        client_.Transmit(false);
    }
}

void CDscController::SetDistressLamp(bool on) {
    if ((distressLamp_ != 0) == on) return;
    distressLamp_ = on ? 1 : 0;
    client_.Lamps(distressLamp_ != 0, testLamp_ != 0);
}

void CDscController::SetTestLamp(bool on) {
    if ((testLamp_ != 0) == on) return;
    testLamp_ = on ? 1 : 0;
    client_.Lamps(distressLamp_ != 0, testLamp_ != 0);
}

void CDscController::SoundAlarm(EAlarm alarm) {
    if (alarm_ == alarm) return;
    alarm_ = alarm;
    client_.Alarm(alarm);
}

void CDscController::SetLine(int line, const std::string& text) {
    lines_[static_cast<std::size_t>(line & 1)] = FitLine(text);
}

void CDscController::SetLines(const std::string& line0, const std::string& line1) {
    SetLine(0, line0);
    SetLine(1, line1);
}

bool CDscController::ComposeFromTable() {
    for (const SDisplayText& t : tables_.texts) {
        if (t.screen != walk_.screen || (t.step != kAnyStep && t.step != walk_.step)) continue;
        if (t.line0) SetLine(0, t.line0);
        if (t.line1) SetLine(1, t.line1);
        return true;
    }
    return false;
}

void CDscController::OpenList(List list, int index) {
    list_ = list;
    listIndex_ = std::clamp(index, 0, std::max(0, ListCount(list) - 1));
    Refresh();
}

std::string CDscController::ListTitleLine() const {
    if (!list_) return std::string();
    const std::string title = list_[0];
    const std::string name = ListName(list_, listIndex_);
    const int n = static_cast<int>(title.size() + name.size() + 2);
    const int pad = std::max(0, (kLineWidth - n) / 2);
    std::string line = title + "<" + std::string(pad, ' ') + name + std::string(pad, ' ');
    if (n % 2 != 0 && n < kLineWidth) line += ' ';
    return line + ">";
}

std::string CDscController::ListCodeLine(bool blank) const {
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

void CDscController::LoadEntry(int value) {
    entry_ = value;
    cursor_ = 0;
}

void CDscController::TypeDigit(int digit, int width) {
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

namespace {

struct SPositionRefs {
    int& latitude;
    int& longitude;
    int& utc;
};

SPositionRefs PositionOf(SCall& c, EPositionField field) {
    switch (field) {
    case EPositionField::kComposedWithRelayUtc:
        return {c.distressLat, c.distressLong, c.relayUtc};
    case EPositionField::kRelay:
        return {c.relayLat, c.relayLong, c.relayUtc};
    default:
        return {c.distressLat, c.distressLong, c.distressUtc};
    }
}

} // namespace

void CDscController::EnterPosition(EPositionField field, bool withUtc) {
    position_.back = {walk_.screen, walk_.step};
    position_.field = field;
    position_.withUtc = withUtc;
    const SPositionRefs p = PositionOf(call_, field);
    position_.north = p.latitude >= 0 ? p.latitude : 0;
    position_.south = p.latitude < 0 ? -p.latitude : 0;
    position_.east = p.longitude >= 0 ? p.longitude : 0;
    position_.west = p.longitude < 0 ? -p.longitude : 0;
    position_.utc = p.utc;
    LoadEntry(position_.north);
    GoTo({kScreen, 37});
}

void CDscController::ExitPosition(bool cancel) {
    if (walk_.screen != 37) return;
    if (!cancel) {
        const SPositionRefs p = PositionOf(call_, position_.field);
        p.latitude = position_.south ? -position_.south : position_.north;
        p.longitude = position_.west ? -position_.west : position_.east;
        if (position_.withUtc) p.utc = position_.utc;
        // The set-up menu's position is the one the DISTRESS key sends from now on.
        if (position_.back.screen == 2 && position_.field == EPositionField::kComposedDistress)
            positionEntered_ = true, positionEnteredAt_ = client_.LocalNow();
    }
    SetScreenStep(position_.back.screen, position_.back.step);
    Dispatch(cancel ? kKeyCancel : kKeyEnt);
}

void CDscController::SetScreenStep(int screen, int step) {
    walk_.screen = screen;
    walk_.step = step;
    walk_.armed = false;
    walk_.timed = nullptr;
    walk_.remaining_s = 0;
    CloseList();
    cursor_ = 0;
}

void CDscController::PushHistory(int screen, int step) {
    dsc::PushHistory(walk_.history, {screen, step});
}

std::string CDscController::NatureName() const {
    return kNatureNames[std::clamp(call_.nature, 0, 9)];
}

std::string CDscController::RemainingText(const char* prefix) const {
    const int s = std::max(0, walk_.remaining_s);
    return Format("%s%d.%d min", prefix, s / 60, s % 60 / 10);
}

std::string CDscController::DistressIdLine() const {
    // A relay sent without the identity of the ship in distress says so, on both models,
    // rather than show the "none" value as a number.
    return call_.distressId == kNone ? std::string("Dist ship ID: No inform")
                                     : Format("Dist ship ID: %9d", call_.distressId);
}

// ---------------------------------------------------------------------------------------
// Timers

int CDscController::CursorCell(int& line) const {
    for (int column = 0; column < kLineWidth; ++column)
        for (int l = 0; l < 2; ++l)
            if (lines_[static_cast<std::size_t>(l)][static_cast<std::size_t>(column)] == '?') {
                line = l;
                return column;
            }
    return -1;
}

void CDscController::BlinkTick(bool halfSecond) {
    blink_ = !blink_;
    if (halfSecond && power_) {
        int line = 0;
        if (list_)
            client_.Repaint(EArea::kDisplay);
        else if (CursorCell(line) >= 0)
            client_.Repaint(EArea::kCursor);
    }
    if (distressLamp_ || testLamp_) client_.Repaint(EArea::kPanel);
}

// ---------------------------------------------------------------------------------------
// Read-outs

std::array<std::string, 2> CDscController::PeekLines() const {
    const SCall& c = call_;
    const int lat = std::abs(c.distressLat);
    const int lon = std::abs(c.distressLong);
    return {Format("Position %02d %02d%c %03d %02d%c", lat / 100, lat % 100,
                   c.distressLat < 0 ? 'S' : 'N', lon / 100, lon % 100,
                   c.distressLong < 0 ? 'W' : 'E'),
            PeekTimeLine(c.distressUtc)};
}

std::string CDscController::PeekTimeLine(int utc) const {
    // A position older than the warning age shows how old it is, in whole hours.
    if (const std::int64_t age_s = PositionAge_s(); age_s > kPositionWarningAge_s)
        return Format("UTC %02d:%02d  AGE %dH", utc / 100 % 100, utc % 100,
                      static_cast<int>(std::min<std::int64_t>(age_s / 3600, 999)));
    return Format("    UTC : %02d:%02d", utc / 100 % 100, utc % 100);
}

QStringList CDscController::Describe() const {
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
    lines << history << dscrx::DescribeReception(static_cast<dscrx::EAlarm>(alarm_), received_);
    // An exercise runs minutes: the age shows here whenever the GPS feed is stopped.
    bool manual = false;
    if (const std::int64_t age_s = PositionAge_s(&manual); age_s >= 0)
        lines << QStringLiteral("position age %1%2")
                     .arg(age_s / 60)
                     .arg(manual ? QStringLiteral(" manual") : QString());
    DescribeModel(lines);
    return lines;
}

std::int64_t CDscController::PositionAge_s(bool* manual) const {
    if (manual) *manual = false;
    const std::int64_t own_s = client_.PositionAge_s();
    if (own_s < 0) return -1;
    if (positionEnteredAt_) {
        const std::int64_t entered_s =
            std::max<std::int64_t>(0, positionEnteredAt_->secsTo(client_.LocalNow()));
        if (entered_s < own_s) {
            if (manual) *manual = true;
            return entered_s;
        }
    }
    return own_s;
}

} // namespace torvan
