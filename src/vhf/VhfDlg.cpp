#include "vhf/VhfDlg.h"

#include "dsc/DscTables.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace torvan {

using namespace vhf;

namespace {

std::string Format(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The countdown as the wait screens show it: whole minutes and tens of seconds.
std::string MinutesLine(const char* prefix, int remaining_s) {
    const int r = std::max(0, remaining_s);
    return Format("%s%d.%d min", prefix, r / 60, r % 60 / 10);
}

// Line 1 of the ready and in-progress steps of screen 19, by the call-type menu index.
const char* CallLine(int menuIndex) {
    switch (menuIndex) {
    case dsc::kAllShips:
    case dsc::kMedical:
    case dsc::kNeutral:
        return "ALL SHIP CALL   CH70";
    case dsc::kGroup:
        return "GROUP CALL      CH70";
    case dsc::kArea:
        return "GEOGRAPHIC AREA CH70";
    default:
        return "INDIVIDUAL CALL CH70";
    }
}

std::string ChannelQuestion(int working) {
    return working == dsc::kNone ? std::string("Channel ? NONE")
                                 : Format("Channel ? %04d", working);
}

// The number of choices of a selection list (its codes up to the null one).
template <std::size_t N> constexpr int Choices(const char* const (&list)[N]) {
    int n = 0;
    while (2 * n + 1 < static_cast<int>(N) && list[2 * n + 1])
        ++n;
    return n;
}

constexpr bool SetupTargetsExist() {
    for (const SSetupChoice& c : kSetupChoices)
        if (c.action != kSetupPosition && !dsc::check::IsScreen(c.screen)) return false;
    return true;
}
constexpr bool CallTypeTargetsExist() {
    for (const SCallTypeEnt& e : kCallTypeEnt)
        if (!dsc::check::IsScreen(e.screen) || e.step < 0 || e.step > dsc::kMaxStep) return false;
    return true;
}
constexpr bool SystemChoicesInRange() {
    for (const SSystemChoice& c : kSystemChoices)
        if (c.returnIndex < 0 || c.returnIndex >= Choices(kSystemList) || c.step < 1 ||
            c.step > dsc::kMaxStep)
            return false;
    return true;
}

// The menus and the tables that answer them have one row per choice.
static_assert(Choices(kSetupList) == static_cast<int>(kSetupChoices.size()));
static_assert(Choices(kCallTypeList) == static_cast<int>(kCallTypeEnt.size()));
static_assert(Choices(kCallTypeList) == static_cast<int>(kFormatNames.size()));
static_assert(Choices(kSystemList) == static_cast<int>(kSystemChoices.size()));
static_assert(SetupTargetsExist() && CallTypeTargetsExist() && SystemChoicesInRange());

} // namespace

CVhfDlg::CVhfDlg() : CDscDlg(kIdentifier, QStringLiteral("VHF.bmp")) {
    SetHotSpots(kHotSpots);
    display_ = kDscDisplay;
    telecom1_ = kTelecom1List;
    mfhf_ = 0;
    tables_ = dsc::SDscTables{dsc::kTransitions, dsc::kTimedTransitions, kTexts};
    call_.relayUtc = 0;
    // Dual watch and scan run from the start of the program, window or not.
    SetEquipmentTimer(kWatchTimer, kWatchPeriod_ms);
}

CVhfDlg::~CVhfDlg() = default;

// ---------------------------------------------------------------------------------------------
// Radiotelephone

void CVhfDlg::SetChannel(int channel) {
    // Every channel the sequences ask for is one of the plan; anything else keeps the channel
    // in use rather than show a number the display cannot hold.
    if (IsPlanChannel(channel)) channel_ = channel;
    watch_ = kWatchOff;
    RepaintRadio();
}

void CVhfDlg::RadioKey(int key) {
    switch (key) {
    case kKeyWatch:
        watch_ = (watch_ + 1) % 3;
        break;
    case kKeyTxPower:
        highPower_ = highPower_ ? 0 : 1;
        if (OnScreen(25, 14)) Refresh();
        break;
    case kKey16:
        channel_ = kCallingChannel;
        watch_ = kWatchOff;
        if (OnScreen(25, 13)) Refresh();
        break;
    case kKeyChannel:
        watch_ = kWatchOff;
        channel_ = NextChannel(channel_, true);
        if (OnScreen(25, 13)) Refresh();
        break;
    default:
        return;
    }
    RepaintRadio();
}

void CVhfDlg::OnRightButtonClick(int button) {
    if (button == kKeyChannel) {
        watch_ = kWatchOff;
        channel_ = PreviousChannel(channel_, true);
        // The watch labels change with the channel, so the labels are repainted too.
        RepaintRadio();
        if (OnScreen(25, 13)) Refresh();
        ApplyEffects();
    } else if (button == kKey16) {
        channelMode_ = (channelMode_ + 1) % 3;
        RepaintRadio();
    }
}

void CVhfDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId != kWatchTimer) {
        CDscDlg::OnEquipmentTimer(timerId);
        return;
    }
    if (watch_ != kWatchOff) {
        phase_ ^= 1;
        // The scan steps through every channel of the plan, 75 and 76 included, one each time
        // the phase returns to 0: once every 500 ms.
        if (watch_ == kScan && phase_ == 0) channel_ = NextChannel(channel_, false);
    }
    RepaintChannel();
}

void CVhfDlg::RepaintRadio() {
    if (IsWindow()) InvalidateGridRect(kRadioArea, 0);
}

void CVhfDlg::RepaintChannel() {
    if (IsWindow()) InvalidateGridRect(kChannelDisplay, 0);
}

QString CVhfDlg::ChannelText() const {
    if (!IsOn()) return QStringLiteral("   ");
    if (watch_ != kWatchOff && phase_ == 0) return QStringLiteral(" 16");
    return QString::asprintf("%3d", channel_).right(3);
}

bool CVhfDlg::IsLabelLit(int label) const {
    if (!IsOn()) return false;
    switch (label) {
    case kOff:
        return watch_ == kWatchOff;
    case kDw:
        return watch_ == kDualWatch;
    case kScanLabel:
        return watch_ == kScan;
    case kLow:
        return !highPower_ || IsLowPowerOnly(channel_);
    case kTx:
        return transmit_ != 0;
    case kUsaLabel:
        return channelMode_ == kUsa;
    case kWxLabel:
        return channelMode_ == kWx;
    case kPrivLabel:
        return channelMode_ == kPriv;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Transmission

bool CVhfDlg::InTransmittingStep() const {
    for (const dsc::SScreenStep& s : kTransmittingSteps)
        if (OnScreen(s.screen, s.step)) return true;
    return false;
}

void CVhfDlg::TransmitOn70() {
    KeyTransmitter(true);
    Emit({dsc::EEffect::kChannel, kDscChannel});
}

void CVhfDlg::BackTo16() {
    KeyTransmitter(false);
    Emit({dsc::EEffect::kChannel, kCallingChannel});
}

void CVhfDlg::EndTransmission() {
    BackTo16();
    ApplyEffects();
    transmit_ = 0;
}

void CVhfDlg::ApplyEffect(const dsc::SEffect& effect) {
    switch (effect.kind) {
    case dsc::EEffect::kChannel:
        SetChannel(effect.a);
        break;
    case dsc::EEffect::kTransmit:
        transmit_ = effect.a ? 1 : 0;
        RepaintRadio();
        break;
    default:
        break;
    }
}

void CVhfDlg::OnButtonClick(int key) {
    const bool transmitting = InTransmittingStep() && (transmit_ || Keyed());
    CDscDlg::OnButtonClick(key);
    // A transmitting step left by a key (CANCEL, POWER) rather than by its timed record ends
    // the transmission and returns to channel 16, as the steps after a transmission do;
    // nothing stays keyed after any key.
    if (InTransmittingStep()) return;
    if (transmitting || transmit_ || Keyed()) EndTransmission();
}

// ---------------------------------------------------------------------------------------------
// Controller operations

int CVhfDlg::GoTo(const dsc::SJump& record) {
    if (CDscDlg::GoTo(record)) return 1;
    const int screen = Screen(), step = Step();
    switch (screen) {
    case 1:
        if (step == 2) {
            TransmitOn70();
        } else if (step == 3) {
            BackTo16();
        }
        break;
    case 2:
        if (step == 0) OpenList(kSetupList, 0);
        break;
    case 3:
        if (step == 1)
            OpenList(kCallTypeList,
                     std::clamp(call_.callTypeIndex, 0, dsc::ListCount(kCallTypeList) - 1));
        break;
    case 19:
        if (step == 0 || step == 1) {
            LoadEntry(working_ == dsc::kNone ? 0 : working_);
        } else if (step == 2) {
            if (IsPlanChannel(entry_)) working_ = entry_;
        } else if (step == 3) {
            TransmitOn70();
        } else if (step == 4) {
            KeyTransmitter(false);
            if (GoesToWorkingChannel(call_.callType)) {
                Emit({dsc::EEffect::kChannel, working_});
                return GoTo({dsc::kCallScreen, 0});
            }
        }
        break;
    case 22:
        OpenList(kPrintOutMenuList, 0);
        break;
    case 23:
        // The sound menu is the key click list.
        return GoTo({dsc::kScreen, 41});
    case 24:
        OpenList(kFileList, std::clamp(settings_.fileChoice, 0, dsc::ListCount(kFileList) - 1));
        break;
    case 25:
        if (step == 0) OpenList(kSystemList, systemReturn_);
        break;
    case 31:
        if (step == 2) {
            TransmitOn70();
        } else if (step == 3) {
            // Both relays go back to channel 16; a relay to all ships needs no acknowledgement.
            BackTo16();
            if (call_.callType == dsc::kRelayAll) return GoTo({dsc::kCallScreen, 0});
        }
        break;
    case 45:
        // A filed telephone call is stored, not sent: it waits at its ready step.
        if (step == 4 && filing_) {
            walk_.armed = false;
            walk_.timed = nullptr;
        }
        break;
    default:
        break;
    }
    Refresh();
    return 0;
}

void CVhfDlg::GoBack() {
    if (OnScreen(19, 1) && entry_ != 0) {
        LoadEntry(0);
        Refresh();
        return;
    }
    if (Screen() == 25) systemReturn_ = std::max(0, systemReturn_ - 1);
    CDscDlg::GoBack();
}

int CVhfDlg::CanTransit(const dsc::STransition& record) {
    if (!CDscDlg::CanTransit(record)) return 0;
    if (record.screen == 19 && record.key == dsc::kKeyEnt) {
        if (record.fromStep == 0 && working_ == dsc::kNone) return 0;
        if (record.fromStep == 1 && !IsPlanChannel(entry_)) return 0;
    }
    return 1;
}

void CVhfDlg::OnLeaveStep(int screen, int step) {
    CDscDlg::OnLeaveStep(screen, step);
}

int CVhfDlg::OnKey(int key) {
    if (key >= dsc::kFirstModelKey) {
        RadioKey(key);
        return 1;
    }
    if (CDscDlg::OnKey(key)) return 1;
    if (key == dsc::kKeyEnt) return ModelEnt();
    return 0;
}

int CVhfDlg::ModelEnt() {
    if (OpenListPtr()) return 0;
    if (OnScreen(3, 0)) {
        const int index =
            std::clamp(call_.callTypeIndex, 0, static_cast<int>(kCallTypeEnt.size()) - 1);
        const SCallTypeEnt& e = kCallTypeEnt[index];
        // On this set the menu index is the call type.
        call_.callType = index;
        if (e.category >= 0) call_.category = e.category;
        GoTo({dsc::kCallScreen, e.screen});
        if (e.step) GoTo({dsc::kStep, e.step});
        return 1;
    }
    if (OnScreen(8, 4) || OnScreen(10, 2)) {
        GoTo({dsc::kCallScreen, 19});
        return 1;
    }
    if (OnScreen(11, 8)) {
        GoTo({dsc::kCallScreen, 31});
        return 1;
    }
    return 0;
}

int CVhfDlg::OnDigit(int digit) {
    if (CDscDlg::OnDigit(digit)) return 1;
    if (Screen() == 0 && !OpenListPtr()) {
        if (digit != 2) return 0;
        autoWatch_ = !autoWatch_;
        return 1;
    }
    if (Screen() == 2) {
        for (int i = 0; i < static_cast<int>(kSetupChoices.size()); ++i)
            if (kSetupChoices[i].shortcut == digit) {
                CloseList();
                SetupChoice(i);
                return 1;
            }
        return 0;
    }
    if (OnScreen(19, 1)) {
        // Digits come in on the right of the four-digit field; the first one typed after
        // entering the step starts a new number, a fifth one is ignored.
        if (cursor_ >= 4) return 1;
        if (cursor_ == 0) entry_ = 0;
        entry_ = entry_ % 1000 * 10 + digit;
        ++cursor_;
        return 1;
    }
    return 0;
}

void CVhfDlg::SetupChoice(int choice) {
    if (choice < 0 || choice >= static_cast<int>(kSetupChoices.size())) return;
    const SSetupChoice& c = kSetupChoices[choice];
    switch (c.action) {
    case kSetupPosition:
        EnterPosition(&call_.distressLat, &call_.distressLong, &call_.distressUtc, true);
        break;
    case kSetupSystem:
        systemReturn_ = 0;
        GoTo({dsc::kCallScreen, c.screen});
        break;
    default:
        GoTo({dsc::kCallScreen, c.screen});
        break;
    }
}

int CVhfDlg::OnListSelect(int index) {
    if (CDscDlg::OnListSelect(index)) return 1;
    const int screen = Screen(), step = Step();
    if (screen == 2) {
        SetupChoice(index);
        return 1;
    }
    if (screen == 3 && step == 1) {
        call_.callTypeIndex = index;
        call_.callType = index;
        GoTo({dsc::kStep, 0});
        return 1;
    }
    if (screen == 8 && step == 5) {
        call_.telecom1 = index;
        GoTo(index == 2 ? dsc::SJump{dsc::kStep, 6} : dsc::SJump{dsc::kScreen, 19});
        return 1;
    }
    if (screen == 8 && step == 7) {
        call_.modem = index;
        GoTo({dsc::kScreen, 19});
        return 1;
    }
    if (screen == 10 && step == 3) {
        call_.telecom1 = index;
        GoTo({dsc::kScreen, 19});
        return 1;
    }
    if (screen == 22 && index == 1) {
        GoTo({dsc::kScreen, 43});
        return 1;
    }
    if (screen == 25 && step == 0 && index >= 0 &&
        index < static_cast<int>(kSystemChoices.size())) {
        systemReturn_ = kSystemChoices[index].returnIndex;
        GoTo({dsc::kStep, kSystemChoices[index].step});
        return 1;
    }
    return 0;
}

void CVhfDlg::OnCountdown(int remaining) {
    CDscDlg::OnCountdown(remaining);
    if (OnScreen(31, 3) && Countdown() >= 0 && Countdown() <= 50) {
        // The relay waits for its acknowledgement like the distress alert does.
        GoTo({dsc::kCallScreen, 6});
        return;
    }
    if (OnScreen(19, 4) || OnScreen(31, 3)) Refresh();
}

// ---------------------------------------------------------------------------------------------
// Display

int CVhfDlg::ComposeDisplay() {
    if (CDscDlg::ComposeDisplay()) return 1;
    const int screen = Screen(), step = Step();
    switch (screen) {
    case 0:
        SetLines("Watch VHF CH70", autoWatch_ ? "auto" : "manual");
        return 1;
    case 3:
        if (step != 0) break;
        SetLines(" * VHF call message *",
                 Format("Format ? %s",
                        kFormatNames[std::clamp(call_.callTypeIndex, 0,
                                                static_cast<int>(kFormatNames.size()) - 1)]));
        return 1;
    case 19:
        ComposeScreen19();
        return 1;
    case 25:
        if (step == 13) {
            SetLines(Format("INTL CH:%03d-TX ", channel_) +
                         (IsSimplex(channel_) ? "SIMP" : "DUP ") +
                         (IsLowPowerOnly(channel_) ? " LOW" : " HI"),
                     "protected sel[MODE][CH]");
            return 1;
        }
        if (step == 14) {
            SetLines("Tx power: CH60 CH14 CH88",
                     highPower_ ? "protected  912  914  891" : "protected  104  109  105");
            return 1;
        }
        break;
    case 31:
        if (step <= 3) {
            ComposeScreen31();
            return 1;
        }
        break;
    default:
        break;
    }
    return ComposeFromTable() ? 1 : 0;
}

void CVhfDlg::ComposeScreen19() {
    const int type = call_.callType;
    switch (Step()) {
    case 0:
        if (type == dsc::kAllShips)
            SetLines("Telecom2: No information", ChannelQuestion(working_));
        else if (type == dsc::kMedical)
            SetLines("Telecom2: Medical trans", ChannelQuestion(working_));
        else if (type == dsc::kNeutral)
            SetLines("Telecom2: Neutral craft", ChannelQuestion(working_));
        else
            SetLines(ChannelQuestion(working_), "");
        break;
    case 1:
        SetLines(working_ == dsc::kNone ? std::string("Working channel <NONE>")
                                        : Format("Working channel <%04d>", working_),
                 Format("input digits = %04d", entry_ % 10000));
        break;
    case 2:
        SetLines(filing_ ? " * Ready for filing *" : "* Ready for Calling *",
                 CallLine(call_.callTypeIndex));
        break;
    case 3:
        SetLines("* Call in progress *", CallLine(call_.callTypeIndex));
        break;
    default:
        SetLines("* Wait for ack BQ *", MinutesLine("Next         ", Countdown()));
        break;
    }
}

void CVhfDlg::ComposeScreen31() {
    const bool all = call_.callType == dsc::kRelayAll;
    switch (Step()) {
    case 0:
        SetLines(filing_ ? "* Ready for filing *" : "* Ready for calling *",
                 all ? "DIST RELAY ALL CH70" : "DIST RELAY SEL CH70");
        break;
    case 1:
        SetLines(all ? "DISTRESS RELAY ALL" : "DISTRESS RELAY SELECTIVE", DistressIdLine());
        break;
    case 2:
        SetLines("* Call in progress *", all ? "DIST RELAY ALL" : "DIST RELAY SELECTIVE");
        break;
    default:
        SetLines("* Wait for relay ack *", MinutesLine("Dist:         ", Countdown()));
        break;
    }
}

void CVhfDlg::EnsureFonts() {
    if (!channelFont_)
        channelFont_ = std::make_unique<CPanelText>(QStringList{TheApp().PanelFontFamily()},
                                                    QFont::Bold, CPanelText::EFit::kDigitBox);
    if (!labelFont_)
        // The labels use the installed monospaced face under the family name its
        // registration gave, like the DSC display.
        labelFont_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()},
                                                  QFont::Normal, CPanelText::EFit::kFontBox);
}

void CVhfDlg::OnResize(QSize size) {
    CDscDlg::OnResize(size);
    if (channelFont_) channelFont_->OnResize();
    if (labelFont_) labelFont_->OnResize();
}

void CVhfDlg::DrawPanel(QPainter& painter) {
    CDscDlg::DrawPanel(painter);
    DrawRadio(painter);
}

void CVhfDlg::DrawRadio(QPainter& p) {
    EnsureFonts();
    const QRectF display(kChannelDisplay.left(), kChannelDisplay.top(), kChannelDisplay.width(),
                         kChannelDisplay.height());
    const qreal labelWidth = (kLabels[kScanLabel].right - kLabels[kScanLabel].left) / 4.0;
    const qreal labelHeight = kLabelBottom - kLabelTop;
    const QColor white = kLabelWhite.Colour(), red = kLabelRed.Colour();

    if (!IsOn()) {
        p.fillRect(display, kOffFill.Colour());
        for (const SLabel& l : kLabels)
            labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight,
                             QString::fromLatin1(l.text), white);
        return;
    }

    p.fillRect(display, QColor(0, Dimmer(), 0));
    // Three cells a quarter of the display wide, the first half a cell in; each digit, one fifth
    // of the display wide, sits at the right of its cell over an unlit 8.
    const qreal cell = display.width() / 4.0;
    const qreal digitWidth = display.width() / 5.0;
    const qreal digitHeight = display.height() * 0.78;
    const qreal y = display.top() + (display.height() - digitHeight) / 2.0;
    const QString text = ChannelText();
    for (int i = 0; i < 3; ++i) {
        const qreal x = display.left() + cell / 2.0 + i * cell + (cell - digitWidth);
        channelFont_->DrawChar(p, x, y, digitWidth, digitHeight, QLatin1Char('8'),
                               kUnlitSegment.Colour());
        if (i < text.size())
            channelFont_->DrawChar(p, x, y, digitWidth, digitHeight, text[i], kLitSegment.Colour());
    }

    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i) {
        const SLabel& l = kLabels[i];
        labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight, QString::fromLatin1(l.text),
                         white);
        if (l.lit && IsLabelLit(i))
            labelFont_->Draw(p, l.left, kLabelTop, labelWidth, labelHeight,
                             QString::fromLatin1(l.lit), red);
    }
}

void CVhfDlg::DescribeModel(QStringList& lines) const {
    QStringList lit;
    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i)
        if (kLabels[i].lit && IsLabelLit(i)) lit << QString::fromLatin1(kLabels[i].lit);
    lines << QStringLiteral("channel ") + ChannelText()
          << QStringLiteral("working %1").arg(working_)
          << QStringLiteral("watch ") + QLatin1String(kWatchNames[watch_])
          << QStringLiteral("power ") +
                 (highPower_ ? QStringLiteral("high") : QStringLiteral("low"))
          << QStringLiteral("tx %1").arg(transmit_)
          << QStringLiteral("mode ") + QLatin1String(kChannelModeNames[channelMode_])
          << (lit.isEmpty() ? QStringLiteral("labels")
                            : QStringLiteral("labels ") + lit.join(QLatin1Char(' ')));
}

} // namespace torvan
