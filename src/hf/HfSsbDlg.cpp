/*
 * Simulates the front panel of an HF SSB radiotelephone. Key clicks, knob turns and timer ticks
 * change one set of members, and DrawPanel paints the panel from them. Frequencies are held in
 * units of 0.1 kHz, with fine_ as the 10 Hz digit below them. transmit_ and receive_ serve several
 * purposes: receive_ also collects typed digits, and both hold channel numbers between ToChannels
 * and ToFrequencies, while the savedTransmit_ and savedReceive_ pair keeps the frequencies to
 * return to. Code that needs frequencies must therefore run after an entry is closed and after
 * EndChannelDisplay.
 */
#include "hf/HfSsbDlg.h"

#include "framework/Sound.h"
#include "hf/Receiver2182Dlg.h"
#include "platform/Paths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <numbers>

#include <algorithm>
#include <cstring>

namespace torvan {

using namespace hfssb;

namespace {

// Indexed by mode number: SetMode lights entry m when m equals the mode, so the order here must
// match the mode constants.
constexpr std::array kModeAnnunciators = {kJ3e, kH3e, kTlx, kFax};
constexpr std::array kPowerScale = {kPower0, kPower1, kPower2, kPower3, kPower4, kPower5};
constexpr std::int32_t kFrequencyLimit = kEntryLimit;

// PlayAlarm and DummyAntennaTest share this path, so the time "DUMMY" stays lit is measured on the
// same file that is played.
QString AlarmSoundPath() {
    return JoinPath(TheApp().GetBasePath(), QStringLiteral("\\snd\\2182.snd"));
}

// The modes in which an active squelch blinks its annunciator instead of showing it steadily.
bool IsBlinkMode(int mode) {
    return mode == kTLX || mode == kFAX;
}

// Splits a channel number into band (MHz) and channel within the band, whichever plan's form
// it is written in.
void SplitChannel(std::int32_t channel, int& band, int& n) {
    // Values from 4000 up are in telex form: 4012 gives band 4, channel 12, and 12003 gives band
    // 12, channel 3. Smaller ones have two channel digits: 412 gives 4 and 12, 1203 gives 12 and
    // 3.
    if (channel >= 4000) {
        band = channel / 1000;
        n = channel % 1000;
    } else {
        band = channel / 100;
        n = channel % 100;
    }
}

// Returns a pointer into the constant tables, or null when the plan has no such band; callers must
// test for null.
const SBandRange* FindRange(int band, bool telex) {
    if (telex) {
        for (const SBandRange& r : kTelexRanges)
            if (r.band == band) return &r;
    } else {
        for (const SBandRange& r : kTelephoneRanges)
            if (r.band == band) return &r;
    }
    return nullptr;
}

// The knobs' centres and half axes in grid units, for their pointers.
struct SKnob {
    double cx, cy, rx, ry;
};
constexpr std::array<SKnob, 3> kKnobs = {{
    {284.5, 637.0, 12.5, 20.0}, // power
    {398.5, 636.0, 12.5, 19.0}, // volume
    {533.0, 636.0, 17.0, 23.0}, // tuning
}};

// Direction of a position mark seen from its knob's centre, in degrees clockwise from up,
// on the knob's own ellipse.
double MarkAngle(const SKnob& k, const SSegment& mark) {
    // Dividing by the half axes turns the ellipse into a circle. Since y grows downwards, -dy is
    // the upward part: a mark straight above the centre gives 0 degrees, one straight to the right
    // gives 90.
    const double dx = (mark.x1 - k.cx) / k.rx, dy = (mark.y1 - k.cy) / k.ry;
    return std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
}

} // namespace

CHfSsbDlg::CHfSsbDlg()
    : CGraphicsDlg(kIdentifier, QStringLiteral("hfssb.BMP")),
      annunciatorText_({CPanelText::kTerminalFace}, QFont::Medium),
      digitText_({CPanelText::kPanelFace}, QFont::Normal, CPanelText::EFit::kDigitBox) {
    SetHotSpots(kHotSpots);
    // Lights annunciators that for the most part Reset leaves alone, such as the meter scale.
    // Reset runs afterwards, so its own values for kSweep and kJ3e win.
    for (int a :
         {kSimp, kNb, kSweep, kJ3e, kMeter0, kMeter2, kMeter4, kMeter6, kMeter8, kMeter10, kMeterS})
        lit_[a] = true;
    Reset();
}

// Puts the operating state back to that of a set just switched off. It stops no timers, so
// PowerKnob kills them first; tuningTurns_ is left alone, and the tuning pointer stays where it
// was turned.
void CHfSsbDlg::Reset() {
    mode_ = kJ3E;
    modeAdvance_ = true;
    transmit_ = receive_ = savedTransmit_ = savedReceive_ = k2182;
    // Kept as a character from '0' to '9', which ComposeLine can append directly; arithmetic has
    // to subtract '0' first.
    fine_ = '0';
    // In frequency tuning the steps are 4 = 10 Hz, 5 = 0.1 kHz, 6 = 1 kHz and 7 = 10 kHz. In
    // channel mode 6 moves within the band and 12 changes the band.
    step_ = 4;
    displayMode_ = kNoDisplayMode;
    transmitFollows_ = true;
    transmitEntry_ = receiveEntry_ = channelEntry_ = entryActive_ = false;
    entryDigits_ = 0;
    clarifier_ = 0;
    scanning_ = false;
    squelch_ = false;
    alarmArmed_ = false;
    // -1 means no diagnostic test; 0 to 3 are its stages.
    diagnostic_ = -1;
    lcdTest_ = false;
    testText_ = QStringLiteral("8888888");
    dimmer_ = 0;
    transmitting_ = false;
    meter_ = 0;
    channelMemory_ = 0;
    channelShown_ = transmitIsChannel_ = receiveIsChannel_ = false;
    power_ = 0;
    volume_ = 0;
    lit_[kAgc] = true;
    lit_[kJ3e] = true;
    for (int a : {kPriv, kSq, kSweep, kScan, kH3e, kTlx, kFax})
        lit_[a] = false;
    // The tuner and dummy-antenna timers stop with the set, so their indications go too.
    for (int a : {kTune, kOk, kDummy})
        lit_[a] = false;
}

// ---------------------------------------------------------------------------------------
// Operations for the DSC and NBDP terminals

void CHfSsbDlg::SetFrequencies(std::int32_t transmit, std::int32_t receive) {
    // An argument of -1 keeps that line's frequency. Scan, channel display and entry must all be
    // undone before the assignments below, or a kept line could hold a channel number or
    // half-typed digits.
    StopScan();
    EndChannelDisplay();
    if (entryActive_) {
        // A tuning command from a terminal cancels an entry the operator had begun.
        transmit_ = savedTransmit_;
        receive_ = savedReceive_;
        transmitEntry_ = receiveEntry_ = channelEntry_ = entryActive_ = false;
    }
    // Must follow EndChannelDisplay, which reads the old mode and may itself switch to J3E.
    SetMode(kTLX);
    modeAdvance_ = true;
    lit_[kAgc] = true;
    fine_ = '0';
    if (transmit != -1) transmit_ = transmit;
    if (receive != -1) receive_ = receive;
    Repaint();
}

// The meter timer runs only while transmitting; switching off also zeroes meter_, so no deflection
// is left standing.
void CHfSsbDlg::SetTransmit(bool on) {
    transmitting_ = on;
    lit_[kT] = on;
    lit_[kRf] = !on;
    for (int a : kPowerScale)
        lit_[a] = on;
    if (on) {
        SetEquipmentTimer(kTimerMeter, 500);
    } else {
        KillEquipmentTimer(kTimerMeter);
        meter_ = 0;
    }
    Repaint();
}

// ---------------------------------------------------------------------------------------
// Keys

void CHfSsbDlg::OnButtonClick(int key) {
    // Identifiers run from the digits through the other keypad keys up to kKeyEnter, then the
    // three knobs; the range comparisons here depend on that order.
    if (key < 0 || key > kKnobTuning) return;
    // With the set off the keypad is dead, but the knobs still turn, as the power knob must.
    if (!IsOn() && key < kKnobPower) return;
    pressedKey_ = -1; // the keypad is redrawn from the picture
    // An armed alarm survives just the two keys that use it: 0 starts the dummy antenna test and
    // Enter sends the alarm. Another key or a knob disarms it.
    if (key != 0 && key != kKeyEnter) alarmArmed_ = false;

    if (key <= kKeyEnter) {
        if (lcdTest_) {
            testText_ = QString::fromLatin1(kLcdTestTexts[key]);
            Repaint();
            return;
        }
        if (diagnostic_ >= 0) return; // the keypad is under test
        // Turns channel numbers back into frequencies before a key acts, so the handlers below can
        // rely on transmit_ and receive_ being frequencies.
        if (channelShown_) EndChannelDisplay();
        // During an entry digits are appended and the Receive, Channel, Transmit and Enter keys
        // work; the other keypad keys are ignored until Enter closes the entry.
        if (entryActive_) {
            if (key <= 9)
                EntryDigit(key);
            else if (key == kKeyReceive || key == kKeyChannel || key == kKeyTransmit ||
                     key == kKeyEnter)
                KeyWhileOn(key);
        } else {
            KeyWhileOn(key);
        }
    } else if (key == kKnobPower) {
        PowerKnob(true);
    } else if (key == kKnobVolume) {
        if (!scanning_ && volume_ < 4) ++volume_;
    } else {
        // Counted even when TuningKnob refuses the turn, so the drawn pointer still moves.
        ++tuningTurns_;
        TuningKnob(true);
    }
    Repaint();
}

void CHfSsbDlg::OnRightButtonClick(int key) {
    // The right button arms keys and turns knobs back. The Transmit and Enter keys select the
    // diagnostic and LCD tests, accepted only with the set off; the test begins when PowerKnob
    // switches the set on, and Reset ends it at switch-off.
    switch (key) {
    case kKeyAlarm:
        alarmArmed_ = true;
        pressedKey_ = key;
        break;
    case kKeyTransmit:
        if (IsOn()) return;
        diagnostic_ = 0;
        pressedKey_ = key;
        break;
    case kKeyEnter:
        if (IsOn()) return;
        lcdTest_ = true;
        pressedKey_ = key;
        break;
    case kKnobPower:
    case kKnobVolume:
    case kKnobTuning:
        pressedKey_ = -1;
        alarmArmed_ = false;
        // In the last condition the comma operator counts the turn first, so the pointer moves
        // back even if the set is off or under test and nothing is tuned.
        if (key == kKnobPower)
            PowerKnob(false);
        else if (key == kKnobVolume)
            volume_ = std::max(0, volume_ - 1);
        else if (--tuningTurns_, IsOn() && diagnostic_ < 0 && !lcdTest_)
            TuningKnob(false);
        break;
    default:
        return;
    }
    Repaint();
}

// Digits collect in receive_ whichever line they are meant for, and Enter later moves the value.
// Typing 4, 1, 2 gives 4, 41, 412.
void CHfSsbDlg::EntryDigit(int digit) {
    // At most six digits: a value whose tenfold reaches the limit takes no more.
    if (receive_ * 10 >= kEntryLimit) return;
    receive_ = receive_ * 10 + digit;
    // Counted apart from the value because a typed 0 leaves receive_ at 0 and is still an entry.
    ++entryDigits_;
}

void CHfSsbDlg::ClearEntryDigits() {
    step_ = 5;
    receive_ = 0;
    entryDigits_ = 0;
}

// lineEntry is transmitEntry_ or receiveEntry_. The frequencies are saved on the first key of an
// entry only; on a second one receive_ already holds typed digits, and saving it would lose the
// old frequency. Pressing both line keys marks both lines for the one typed value.
void CHfSsbDlg::BeginLineEntry(bool& lineEntry) {
    if (!entryActive_) SaveFrequencies();
    lineEntry = entryActive_ = true;
    ClearEntryDigits();
}

void CHfSsbDlg::SaveFrequencies() {
    savedTransmit_ = transmit_;
    savedReceive_ = receive_;
}

void CHfSsbDlg::KeyWhileOn(int key) {
    // While scanning, only the three keys that end the scan get through.
    if (scanning_ && key != kKeyScan && key != kKey2182 && key != kKeyEnter) return;
    switch (key) {
    case 0:
        if (alarmArmed_)
            DummyAntennaTest();
        else
            lit_[kCom] = !lit_[kCom];
        break;
    case kKeyMode:
        AdvanceMode();
        break;
    case kKeyStep:
        SelectStep();
        break;
    case kKeyClar:
        // The clarifier belongs to channel mode, and each time it is switched on it starts from
        // zero.
        if (displayMode_ == kChannelMode) {
            lit_[kClar] = !lit_[kClar];
            if (lit_[kClar]) clarifier_ = 0;
        }
        break;
    case kKeyBar:
        barIndicator_ = !barIndicator_;
        break;
    case kKeySquelch:
        squelch_ = !squelch_;
        lit_[kSq] = squelch_;
        if (!squelch_)
            StopSquelchBlink();
        else if (IsBlinkMode(mode_))
            StartSquelchBlink();
        break;
    case kKeyScan:
        if (scanning_) {
            // Without a display mode, as after Reset, the key does nothing: a frequency or channel
            // must first have been set for the receive line, or 2182 pressed. Frequency mode
            // sweeps and lights kSweep; channel mode steps through channels and lights kScan.
            StopScan();
        } else if (displayMode_ != kNoDisplayMode) {
            scanning_ = true;
            lit_[displayMode_ == kFrequencyMode ? kSweep : kScan] = true;
            SetEquipmentTimer(kTimerScan, 500);
        }
        break;
    case kKeyTune:
        lit_[kTune] = lit_[kRf] = true;
        lit_[kOk] = false;
        // Both timers are stopped so that a repeated press starts the full 4 seconds again and an
        // earlier OK period does not run on into it.
        KillEquipmentTimer(kTimerTuneOk);
        KillEquipmentTimer(kTimerTune);
        SetEquipmentTimer(kTimerTune, 4000);
        break;
    case kKeyLow:
        lit_[kLow] = !lit_[kLow];
        break;
    case kKeyDimmer:
        // Cycles through 0, 40, 80, 120 and back to 0.
        dimmer_ += 40;
        if (dimmer_ > 120) dimmer_ = 0;
        break;
    case kKeyReceive:
        BeginLineEntry(receiveEntry_);
        break;
    case kKeyChannel:
        channelEntry_ = true;
        // Pressed by itself, the Channel key enters both lines. After the Transmit or Receive key
        // it keeps that choice, so the channel sets that line alone.
        if (!transmitEntry_ && !receiveEntry_) {
            transmitEntry_ = receiveEntry_ = true;
            if (!entryActive_) SaveFrequencies();
            entryActive_ = true;
        }
        ClearEntryDigits();
        break;
    case kKey2182:
        Preset2182();
        break;
    case kKeyAlarm:
        PlayAlarm();
        break;
    case kKeyTransmit:
        BeginLineEntry(transmitEntry_);
        break;
    case kKeyEnter:
        Enter();
        break;
    default:
        break;
    }
}

void CHfSsbDlg::Enter() {
    StopScan();
    // An armed alarm uses up the whole press: the return leaves an open entry as it was, to be
    // closed by the next Enter.
    if (alarmArmed_) {
        SendAlarm();
        return;
    }
    if (entryActive_) {
        if (entryDigits_ == 0) {
            // Nothing was typed: the set goes back to what it was tuned to.
            transmit_ = savedTransmit_;
            receive_ = savedReceive_;
        } else if (channelEntry_) {
            EnterChannel();
        } else {
            EnterFrequency();
        }
    } else if (displayMode_ == kChannelMode) {
        // Enter without an entry shows the channel numbers for 3 seconds in channel mode.
        ShowChannels();
    }
    transmitEntry_ = receiveEntry_ = channelEntry_ = entryActive_ = false;
    entryDigits_ = 0;
}

void CHfSsbDlg::EnterChannel() {
    const std::int32_t typed = receive_;
    // Remembers the number within the band for later band changes: 1203 and 12003 both give 3.
    channelMemory_ = typed % 100;
    step_ = 4;
    std::int32_t first = 0, second = 0;
    // An unknown channel restores the receive line, which the digits had overwritten. transmit_
    // has not been touched yet and needs no restoring.
    if (!FindChannel(typed, first, second)) {
        receive_ = savedReceive_;
        channelMemory_ = 0;
        return;
    }
    if (transmitEntry_) transmit_ = first;
    receive_ = receiveEntry_ ? second : savedReceive_;
    SetDuplexIndication();
    // Set when both lines were entered together. The tuning knob and the scan then move the
    // transmit side along with the receive side.
    transmitFollows_ = transmitEntry_ && receiveEntry_;
    // A channel for the transmit line alone leaves the receive side's display mode and fine digit
    // as they were.
    if (!receiveEntry_) {
        channelMemory_ = 0;
        return;
    }
    displayMode_ = kChannelMode;
    fine_ = '0';
    lit_[kClar] = false;
    step_ = 6;
}

void CHfSsbDlg::EnterFrequency() {
    lit_[kClar] = false;
    const std::int32_t typed = receive_;
    if (transmitEntry_) transmit_ = typed;
    // The typed value went to the transmit line only, so receive_ gets back the frequency that the
    // digits had replaced.
    if (!receiveEntry_) receive_ = savedReceive_;
    transmitFollows_ = transmitEntry_ && receiveEntry_;
    if (receiveEntry_) {
        displayMode_ = kFrequencyMode;
        step_ = 4;
    }
    fine_ = '0';
}

void CHfSsbDlg::PowerKnob(bool up) {
    if (up) {
        // The knob has positions 0 to 4 and cannot be turned up during a scan.
        if (scanning_ || power_ >= 4) return;
        ++power_;
        // Only the turn from 0 to 1 switches the set on; higher positions just move the knob.
        if (power_ != 1) return;
        if (diagnostic_ >= 0) {
            LogActivity(QStringLiteral("SSB RadioTelephone under diagnostic test"));
            SetEquipmentTimer(kTimerDiagnostic, 2000);
        } else if (lcdTest_) {
            LogActivity(QStringLiteral("SSB RadioTelephone under LCD/Keyboard test"));
            transmit_ = 0;
            receive_ = 15710;
        } else {
            LogActivity(QStringLiteral("SSB RadioTelephone turned on"));
        }
        return;
    }
    if (power_ == 0) return;
    if (--power_ > 0) return;
    // Relies on the timer identifiers being consecutive from kTimerSquelch to kTimerDummy; a new
    // timer must lie inside that range to stop with the set.
    for (unsigned t = kTimerSquelch; t <= kTimerDummy; ++t)
        KillEquipmentTimer(t);
    Reset();
    // Reset does not touch the transmit annunciator and the power scale, so a set switched off
    // while transmitting has them put out here.
    SetTransmit(false);
    LogActivity(QStringLiteral("SSB RadioTelephone turned off"));
}

void CHfSsbDlg::TuningKnob(bool up) {
    // During an entry receive_ holds typed digits, which a turn of the knob would alter.
    if (!IsOn() || entryActive_) return;
    StopScan();
    if (displayMode_ == kChannelMode) {
        if (lit_[kClar]) {
            // The clarifier counts in 10 Hz steps, so its range is 150 Hz either way. It changes
            // what the receive line shows, not receive_.
            clarifier_ = std::clamp(clarifier_ + (up ? 1 : -1), -15, 15);
            return;
        }
        // The first turn converts the frequencies to channel numbers and the later ones step on
        // from there. Converting twice would look up channel numbers as if they were frequencies.
        if (!channelShown_) {
            ToChannels();
            channelShown_ = true;
        }
        StepChannel(up, step_ == 12);
        // Restarted at each turn, so the numbers stay up until 3 seconds after the last one.
        KillEquipmentTimer(kTimerChannel);
        SetEquipmentTimer(kTimerChannel, 3000);
        return;
    }
    step_ = std::max(step_, 4);
    if (step_ == 4) {
        TuneFine(up);
        return;
    }
    const int units = step_ == 5 ? 1 : step_ == 6 ? 10 : 100;
    const std::int32_t next = receive_ + (up ? units : -units);
    // A step that would leave the range is dropped whole, not cut to the limit.
    if (next < 0 || next > kFrequencyLimit) return;
    // Shifts the transmit frequency by the same amount, which keeps the spacing between the lines
    // unless the limit cuts it. It must come before receive_ changes, as it uses the old value.
    if (transmitFollows_) transmit_ = std::clamp(transmit_ + next - receive_, 0, kFrequencyLimit);
    receive_ = next;
}

void CHfSsbDlg::TuneFine(bool up) {
    // The 10 Hz digit counts like the lowest place of the frequency: a carry past 9 raises,
    // a borrow below 0 lowers the 0.1 kHz unit.
    const std::int32_t total = receive_ * 10 + (fine_ - '0') + (up ? 1 : -1);
    // Example: 21820 with fine digit 9, turned up, gives 218209 + 1 = 218210, hence 21821 and
    // digit 0. Turned down from 21820 with digit 0 it gives 218199, hence 21819 and digit 9.
    if (total < 0 || total / 10 > kFrequencyLimit) return;
    const std::int32_t next = total / 10;
    // The transmit frequency moves only on a carry or borrow, since ComposeLine shows the same
    // fine digit on a following transmit line.
    if (transmitFollows_ && next != receive_)
        transmit_ = std::clamp(transmit_ + next - receive_, 0, kFrequencyLimit);
    receive_ = next;
    fine_ = static_cast<char>('0' + total % 10);
}

// Harmless when no scan runs, so callers need not test for one.
void CHfSsbDlg::StopScan() {
    scanning_ = false;
    lit_[kSweep] = lit_[kScan] = false;
    KillEquipmentTimer(kTimerScan);
}

void CHfSsbDlg::StartSquelchBlink() {
    SetEquipmentTimer(kTimerSquelch, 500);
}

void CHfSsbDlg::StopSquelchBlink() {
    KillEquipmentTimer(kTimerSquelch);
    // The last blink may have left the annunciator dark or lit; this puts it back in step with
    // squelch_. Callers that end the squelch must clear squelch_ first.
    lit_[kSq] = squelch_;
}

void CHfSsbDlg::SetMode(int mode) {
    const int old = mode_;
    mode_ = mode;
    for (int m = 0; m < 4; ++m)
        lit_[kModeAnnunciators[m]] = m == mode;
    if (IsBlinkMode(old) && !IsBlinkMode(mode)) {
        // Leaving telex and fax ends the squelch blink and the squelch with it.
        squelch_ = false;
        StopSquelchBlink();
    } else if (!IsBlinkMode(old) && IsBlinkMode(mode) && squelch_) {
        StartSquelchBlink();
    }
}

void CHfSsbDlg::AdvanceMode() {
    // The channel conversion below lights "AGC" again; the toggle inverts the value it had
    // before the press, so the mode changes on every second press in channel mode too.
    const bool toggle = modeAdvance_;
    // modeAdvance_ goes with the "AGC" light. When it is set, a press just puts the light out; the
    // next press changes the mode and lights it again.
    if (!toggle) {
        const int old = mode_;
        const int next = (old + 1) % 4;
        const bool replan = displayMode_ == kChannelMode && (old == kH3E || old == kTLX);
        if (replan) {
            // The channel is looked up again in the other plan (telephone <-> telex).
            ToChannels();
            // The mode must change between the two conversions, because ToFrequencies picks the
            // plan from mode_. Its false argument keeps it from forcing the new mode back to J3E.
            SetMode(next);
            ToFrequencies(false);
        } else {
            SetMode(next);
        }
        LogActivity(QStringLiteral("SSB switched to mode ") + QLatin1String(kModeNames[next]));
    }
    modeAdvance_ = !toggle;
    lit_[kAgc] = modeAdvance_;
    // H3E has no 10 Hz step, so the finest one there is 0.1 kHz.
    if (mode_ == kH3E && step_ < 5) step_ = 5;
}

void CHfSsbDlg::SelectStep() {
    if (displayMode_ == kChannelMode) {
        // Switches between stepping within the band and changing the band.
        step_ = step_ == 6 ? 12 : 6;
        return;
    }
    // H3E cycles 5, 6, 7 and the other modes 4, 5, 6, 7; a step outside the cycle goes to its
    // first value.
    if (mode_ == kH3E)
        step_ = step_ >= 5 && step_ < 7 ? step_ + 1 : 5;
    else
        step_ = step_ >= 4 && step_ < 7 ? step_ + 1 : 4;
}

void CHfSsbDlg::Preset2182() {
    StopScan();
    displayMode_ = kFrequencyMode;
    fine_ = '0';
    clarifier_ = 0;
    lit_[kClar] = false;
    transmitEntry_ = receiveEntry_ = channelEntry_ = entryActive_ = false;
    transmit_ = receive_ = k2182;
    transmitFollows_ = true;
    lit_[kLow] = false;
    barIndicator_ = false;
    // Cleared before StopSquelchBlink, which copies it to the annunciator, and before SetMode,
    // which could otherwise act on it.
    squelch_ = false;
    StopSquelchBlink();
    SetMode(kH3E);
    modeAdvance_ = true;
    lit_[kAgc] = true;
    if (step_ < 5 || step_ > 7) step_ = 5;
}

void CHfSsbDlg::PlayAlarm() {
    Services().Sound().Play(AlarmSoundPath(), true);
}

void CHfSsbDlg::SendAlarm() {
    // Disarmed first, so one arming sends one alarm. transmit_ is a frequency here, as
    // OnButtonClick has already ended a channel display.
    alarmArmed_ = false;
    PlayAlarm();
    LogActivity(QStringLiteral("2182 Alarm sent"));
    // A watch receiver on board hears the alarm sent on 2182 kHz.
    if (transmit_ == k2182)
        if (auto* r = dynamic_cast<C2182ReceiverDlg*>(
                TheApp().GetEquipment(C2182ReceiverDlg::kIdentifier)))
            r->ReceiveAlarm();
}

void CHfSsbDlg::DummyAntennaTest() {
    lit_[kDummy] = true;
    alarmArmed_ = false;
    PlayAlarm();
    LogActivity(QStringLiteral("Testing the Transmitter with a dummy antenna"));
    // "DUMMY" stays lit for as long as the alarm sound plays.
    const int ms = WavDuration_ms(AlarmSoundPath());
    // With no usable duration the timer would have nothing to wait for, so the light goes out at
    // once.
    if (ms <= 0) {
        lit_[kDummy] = false;
        return;
    }
    KillEquipmentTimer(kTimerDummy);
    // For example, 3100 ms gives 3349 / 250 = 13 ticks, or 3250 ms.
    SetEquipmentTimer(kTimerDummy, (ms + 249) / 250 * 250); // whole ticks, rounded up
}

// ---------------------------------------------------------------------------------------
// ITU channels

bool CHfSsbDlg::FindChannel(std::int32_t channel, std::int32_t& first, std::int32_t& second) const {
    // The second argument of FindItuChannel selects the field searched by: 0 the channel here, 1
    // the receive and 2 the transmit frequency in ToChannels. On failure first and second are left
    // unchanged.
    SItuTriple t;
    t.channel = channel;
    if (!TheApp().FindItuChannel(t, 0)) return false;
    first = t.transmit;
    second = t.receive;
    return true;
}

int CHfSsbDlg::ChannelNumber(int band, int n, bool telex) const {
    // The reverse of SplitChannel: band 4, channel 12 is 4012 for telex and 412 for telephone.
    // Telex band 2 keeps the three-digit form, so channel 5 there is 205.
    if (telex) return band == 2 ? 200 + n : band * 1000 + n;
    return band * 100 + n;
}

bool CHfSsbDlg::IsValidChannel(int band, int n, bool telex) const {
    const SBandRange* r = FindRange(band, telex);
    // The range alone is not enough: a number inside it must also be found in the channel table.
    if (!r || n < r->first || n > r->last) return false;
    std::int32_t first = 0, second = 0;
    return FindChannel(ChannelNumber(band, n, telex), first, second);
}

void CHfSsbDlg::SetDuplexIndication() {
    // Compares the two lines, so both must hold frequencies, not channel numbers.
    lit_[kSimp] = transmit_ == receive_;
    lit_[kDup] = transmit_ != receive_;
}

void CHfSsbDlg::ShowChannels() {
    if (!channelShown_) {
        ToChannels();
        channelShown_ = true;
    }
    KillEquipmentTimer(kTimerChannel);
    SetEquipmentTimer(kTimerChannel, 3000);
}

void CHfSsbDlg::EndChannelDisplay() {
    if (!channelShown_) return;
    KillEquipmentTimer(kTimerChannel);
    // Passing true means that ending the display puts any mode except telex back to J3E.
    ToFrequencies(true);
}

// Looks up each line on its own. A line that matches no channel keeps its frequency and has its
// flag cleared. The frequencies saved here are what ToFrequencies falls back on.
void CHfSsbDlg::ToChannels() {
    SaveFrequencies();
    SItuTriple t;
    t.transmit = transmit_;
    transmitIsChannel_ = TheApp().FindItuChannel(t, 2) != 0;
    if (transmitIsChannel_) transmit_ = t.channel;
    // The first lookup may have filled in the other fields, so the second starts from an empty
    // triple.
    t = SItuTriple{};
    t.receive = receive_;
    receiveIsChannel_ = TheApp().FindItuChannel(t, 1) != 0;
    if (receiveIsChannel_) receive_ = t.channel;
}

void CHfSsbDlg::ToFrequencies(bool voiceToJ3e) {
    const bool telex = mode_ == kTLX;
    if (!telex && voiceToJ3e) SetMode(kJ3E);
    // Puts a channel into the form of the current plan: 412 becomes 4012 for telex, and 4012
    // becomes 412 otherwise. A telex number of 100 or more has no two-digit telephone form and
    // gives -1. Band 2 is written alike in both plans.
    auto rewrite = [telex](std::int32_t channel) -> std::int32_t {
        int band = 0, n = 0;
        SplitChannel(channel, band, n);
        if (telex && channel < 4000 && band >= 4) return band * 1000 + n;
        if (!telex && channel >= 4000) return n < 100 ? band * 100 + n : -1;
        return channel;
    };
    std::int32_t first = 0, second = 0;
    const std::int32_t tx = transmitIsChannel_ ? rewrite(transmit_) : -1;
    const std::int32_t rx = receiveIsChannel_ ? rewrite(receive_) : -1;
    // The transmit line takes the first frequency of its channel, the receive line the second of
    // its own. A line that was no channel, or has no counterpart in the new plan, returns to its
    // saved frequency.
    transmit_ = tx > 0 && FindChannel(tx, first, second) ? first : savedTransmit_;
    receive_ = rx > 0 && FindChannel(rx, first, second) ? second : savedReceive_;
    modeAdvance_ = true;
    lit_[kAgc] = true;
    SetDuplexIndication();
    channelShown_ = transmitIsChannel_ = receiveIsChannel_ = false;
}

bool CHfSsbDlg::StepChannel(bool up, bool bandStep) {
    // Only a receive frequency that is a channel of the table can be stepped from.
    if (!receiveIsChannel_) return false;
    // Expects ToChannels to have run. On false, transmit_ and receive_ are unchanged; on true they
    // may hold new channel numbers, which ToFrequencies must still turn into frequencies.
    const bool telex = mode_ == kTLX;
    int band = 0, n = 0;
    SplitChannel(receive_, band, n);
    const SBandRange* range = FindRange(band, telex);
    int next = -1;
    if (bandStep) {
        const SBandStep* s = nullptr;
        for (const SBandStep& b : kBandSteps)
            if (b.band == band) s = &b;
        if (!s) return false;
        band = up ? s->up : s->down;
        range = FindRange(band, telex);
        if (!range) return false;
        // Tries the remembered number first, then the highest valid one not above
        // kBandChangeHighest. The memory is not updated by a band change: with 12 remembered,
        // passing a band without a channel 12 still leads back to 12 in the next band that has
        // one.
        const int keep = channelMemory_ > 0 ? channelMemory_ : n;
        if (IsValidChannel(band, keep, telex))
            next = keep;
        else
            for (int k = std::min(kBandChangeHighest, range->last); k >= range->first && next < 0;
                 --k)
                if (IsValidChannel(band, k, telex)) next = k;
    } else {
        if (!range) return false;
        if (up) {
            // Takes the next valid number above n, skipping gaps; if there is none, the second
            // loop wraps round to the band's lowest.
            for (int k = n + 1; k <= range->last && next < 0; ++k)
                if (IsValidChannel(band, k, telex)) next = k;
            for (int k = range->first; k <= range->last && next < 0; ++k)
                if (IsValidChannel(band, k, telex)) next = k;
        } else {
            // Going down wraps from the lowest valid number to the highest one not above
            // kBandChangeHighest, which may be below the end of the range.
            for (int k = std::min(n - 1, range->last); k >= range->first && next < 0; --k)
                if (IsValidChannel(band, k, telex)) next = k;
            for (int k = std::min(kBandChangeHighest, range->last); k >= range->first && next < 0;
                 --k)
                if (IsValidChannel(band, k, telex)) next = k;
        }
        if (next > 0) channelMemory_ = next;
    }
    if (next < 0) return false; // no valid channel there: the stepping ends
    receive_ = ChannelNumber(band, next, telex);
    if (transmitFollows_) {
        // Both lines hold the same channel number here; the separate transmit and receive
        // frequencies come from ToFrequencies.
        transmit_ = receive_;
        transmitIsChannel_ = true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Timers

void CHfSsbDlg::OnEquipmentTimer(unsigned timerId) {
    switch (timerId) {
    case kTimerSquelch:
        if (!squelch_) {
            StopSquelchBlink();
            break;
        }
        lit_[kSq] = !lit_[kSq];
        // Redraws just this area and returns, so a blink does not repaint the whole panel.
        InvalidateGridRect(QRect(335, 340, 270, 205));
        return;
    case kTimerTune:
        KillEquipmentTimer(kTimerTune);
        lit_[kTune] = lit_[kRf] = false;
        lit_[kOk] = true;
        // After 4 seconds of tuning the OK light stays on for 1 second.
        SetEquipmentTimer(kTimerTuneOk, 1000);
        break;
    case kTimerTuneOk:
        KillEquipmentTimer(kTimerTuneOk);
        lit_[kOk] = false;
        break;
    case kTimerChannel:
        KillEquipmentTimer(kTimerChannel);
        EndChannelDisplay();
        break;
    case kTimerMeter: {
        // Makes up a meter reading per tick: 0 to 4 bars in J3E, 2 to 4 in H3E, a steady 4 in
        // telex and 0 to 7 otherwise.
        const int r = Services().Random().Rand();
        switch (mode_) {
        case kJ3E:
            meter_ = r % 5;
            break;
        case kH3E:
            meter_ = 2 + r % 3;
            break;
        case kTLX:
            meter_ = 4;
            break;
        default:
            meter_ = r % 8;
            break;
        }
        break;
    }
    case kTimerDiagnostic:
        // Moves on one stage every 2 seconds, reaching stage 3 after three ticks; the timer then
        // stops and the result stays on display.
        if (diagnostic_ >= 0 && diagnostic_ < 3) ++diagnostic_;
        if (diagnostic_ < 0 || diagnostic_ >= 3) KillEquipmentTimer(kTimerDiagnostic);
        break;
    case kTimerScan:
        if (!scanning_) {
            KillEquipmentTimer(kTimerScan);
            break;
        }
        if (displayMode_ == kChannelMode) {
            // Each tick converts to channels, steps and converts back, so between ticks both lines
            // hold frequencies and channelShown_ stays false.
            ToChannels();
            const bool stepped = StepChannel(true, step_ == 12);
            ToFrequencies(true);
            if (!stepped) StopScan(); // nothing on the table to scan
        } else if (receive_ + 10 <= kFrequencyLimit) {
            if (transmitFollows_) transmit_ = std::min(transmit_ + 10, kFrequencyLimit);
            // Ten units are 1 kHz per tick.
            receive_ += 10;
        } else {
            StopScan(); // the sweep ends at the top of the six-digit range
        }
        break;
    case kTimerDummy:
        KillEquipmentTimer(kTimerDummy);
        lit_[kDummy] = false;
        break;
    default:
        return;
    }
    Repaint();
}

// ---------------------------------------------------------------------------------------
// Display

QString CHfSsbDlg::ComposeLine(bool transmitLine) const {
    // The cases run from strongest to weakest: LCD test, diagnostic test, channel display, then
    // frequency. A test hides whatever the set is tuned to.
    if (IsOn() && lcdTest_) return transmitLine ? testText_ : QString::fromLatin1(kLcdTestReceive);
    if (IsOn() && diagnostic_ >= 0) {
        static constexpr std::array<const char*, 4> kReceive = {"8888888", "   Good", "E  Good",
                                                                "P  Good"};
        if (transmitLine)
            return diagnostic_ == 0 ? QStringLiteral("8888888") : QStringLiteral("       ");
        return QString::fromLatin1(kReceive[std::clamp(diagnostic_, 0, 3)]);
    }
    const std::int32_t value = std::clamp(transmitLine ? transmit_ : receive_, 0, kFrequencyLimit);
    if (channelShown_) {
        const bool isChannel = transmitLine ? transmitIsChannel_ : receiveIsChannel_;
        // A five-digit channel makes the text eight characters long, so it is cut to the seven
        // cells: 12003 becomes " 12003 ".
        if (isChannel) return QString::asprintf(" %4d  ", value).left(7);
        return QString::asprintf("%06d0", value);
    }
    if (transmitLine)
        return QString::asprintf("%06d", value) + QLatin1Char(transmitFollows_ ? fine_ : '0');
    // The 10 Hz cell stays blank during an entry, as typed digits reach only to 0.1 kHz.
    if (entryActive_) return QString::asprintf("%06d ", value);
    const int fine = displayMode_ == kFrequencyMode ? fine_ - '0' : 0;
    // Adds the clarifier in 10 Hz units: 41250 with clarifier 5 shows 0412505. The transmit line
    // has returned above and is not affected.
    if (lit_[kClar]) return QString::asprintf("%07d", std::max(0, value * 10 + fine + clarifier_));
    return QString::asprintf("%06d", value) + QLatin1Char(static_cast<char>('0' + fine));
}

QString CHfSsbDlg::TransmitLine() const {
    return ComposeLine(true);
}
QString CHfSsbDlg::ReceiveLine() const {
    return ComposeLine(false);
}

namespace {
constexpr std::array<qreal, 7> kDigitCellXs = [] {
    std::array<qreal, 7> xs{};
    for (std::size_t i = 0; i < xs.size(); ++i)
        xs[i] = kDigitCellX[i];
    return xs;
}();
} // namespace

void CHfSsbDlg::DrawPanel(QPainter& p) {
    const QColor lit = LitColour();
    const QColor unlit = UnlitColour(dimmer_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The pressed-key image of an arming right-button press: the key itself, pushed in and
    // shaded, so its legend stays readable.
    if (pressedKey_ >= 0) {
        // pressedKey_ indexes kHotSpots directly, so the hot spots must stand in the order of the
        // key identifiers.
        const SHotSpot& k = kHotSpots[pressedKey_];
        const QRect key(k.left, k.top, k.right - k.left, k.bottom - k.top);
        const QRectF r(key);
        p.save();
        p.setClipRect(r);
        p.fillRect(r, QColor(40, 40, 46));
        p.translate(1.0, 1.5);
        DrawPictureRect(p, key);
        p.restore();
        p.fillRect(r, QColor(0, 0, 20, 70));
        p.setPen(QPen(QColor(20, 20, 24), 2));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(110, 110, 120), 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    const QRectF display(kDisplayRect.left, kDisplayRect.top,
                         kDisplayRect.right - kDisplayRect.left,
                         kDisplayRect.bottom - kDisplayRect.top);
    {
        // Axis-aligned fills go out in device pixels, without antialiasing.
        const QRect backdrop = DeviceRectOf(p, display);
        CDeviceSpace space(p);
        p.fillRect(backdrop, IsOn() ? BackgroundColour(dimmer_) : lit);
    }

    // A level segment (the meter and the bar) is a rectangle of the 2-unit pen, filled in
    // device pixels; a slanted one is antialiased once per look and kept.
    auto drawLevel = [&p](const SSegment& s, const QColor& c) {
        const QRect r =
            DeviceRectOf(p, QRectF(QPointF(s.x1, s.y1 - 1.0), QPointF(s.x2, s.y2 + 1.0)));
        CDeviceSpace space(p);
        p.fillRect(r, c);
    };
    // The drawings share markImages_, so their ids must not overlap: scan marks start at 0, power
    // marks at 10, volume marks at 20 and knob pointers at 100.
    auto drawSlanted = [this, &p](unsigned id, const SSegment& s, const QColor& c) {
        const QLineF line(s.x1, s.y1, s.x2, s.y2);
        markImages_.Draw(p, QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2),
                         SpriteKey(id, c.rgb()), [&](QPainter& q) {
                             q.setPen(QPen(c, 2, Qt::SolidLine, Qt::FlatCap));
                             q.drawLine(line);
                         });
    };

    if (IsOn()) {
        const bool allLit = lcdTest_ || diagnostic_ == 0;
        static_assert(kAnnunciatorCount <= 64, "one bit an annunciator");
        std::uint64_t litMask = 0;
        for (int i = 0; i < kAnnunciatorCount; ++i) {
            bool on = lit_[i];
            // Both the LCD test and diagnostic stage 0 light everything. Stage 1 shows kR alone,
            // and later stages kT alone.
            if (allLit)
                on = true;
            else if (diagnostic_ >= 1)
                on = (diagnostic_ == 1 && i == kR) || (diagnostic_ >= 2 && i == kT);
            if (on) litMask |= std::uint64_t{1} << i;
        }
        // The annunciator field as one image per set of lit annunciators and colours.
        if (lit.rgb() != annunciatorLit_ || unlit.rgb() != annunciatorUnlit_) {
            // The images are keyed by litMask only, so a change of colour has to discard them.
            annunciatorImages_.Clear();
            annunciatorLit_ = lit.rgb();
            annunciatorUnlit_ = unlit.rgb();
        }
        // Computed once, as it depends on constant tables alone; the margin of 2 leaves room for
        // glyphs that reach past their boxes.
        static const QRectF field = [] {
            QRectF all;
            for (const SAnnunciator& a : kAnnunciators) {
                const SFontSize fs = kAnnunciatorFonts[a.font];
                all |= QRectF(a.x, a.y, fs.width * std::strlen(a.text), fs.height);
            }
            return all.adjusted(-2, -2, 2, 2);
        }();
        annunciatorImages_.Draw(p, field, litMask, [&](QPainter& q) {
            for (int i = 0; i < kAnnunciatorCount; ++i) {
                const SAnnunciator& a = kAnnunciators[i];
                const SFontSize fs = kAnnunciatorFonts[a.font];
                annunciatorText_.Draw(q, a.x, a.y, fs.width, fs.height, QString::fromLatin1(a.text),
                                      litMask >> i & 1 ? lit : unlit);
            }
        });

        // Frequency lines: every cell shows an unlit 8, lit characters over it once the
        // first character that is not a leading zero has appeared.
        const bool frequencies = !lcdTest_ && diagnostic_ < 0 && !channelShown_;
        for (int line = 0; line < 2; ++line) {
            const QString text = ComposeLine(line == 0);
            const qreal top = kLineTop[line] + 2, height = kLineBottom[line] - kLineTop[line] - 4;
            // The unlit 8s and the lit characters each go out as one run of copies.
            bool started = lcdTest_;
            QString shown(7, QLatin1Char(' '));
            for (int i = 0; i < 7 && i < text.size(); ++i) {
                const QChar c = text[i];
                // "0218200" is shown as " 218200": the leading zero stays an unlit 8. The LCD test
                // starts at once and shows its zeros.
                if (c != QLatin1Char('0')) started = true;
                if (started) shown[i] = c;
            }
            digitText_.DrawAt(p, kDigitCellXs, top, kDigitCellWidth, height,
                              QStringLiteral("8888888"), unlit);
            digitText_.DrawAt(p, kDigitCellXs, top, kDigitCellWidth, height, shown, lit);
            const SHotSpot& dp = kDecimalPoints[line];
            p.fillRect(QRectF(dp.left, dp.top, dp.right - dp.left, dp.bottom - dp.top),
                       frequencies || allLit ? lit : unlit);
        }

        for (int i = 0; i < static_cast<int>(kMeterElements.size()); ++i)
            drawLevel(kMeterElements[i], allLit || i < meter_ ? lit : unlit);
        for (const SSegment& s : kBarElements)
            drawLevel(s, allLit || barIndicator_ ? lit : unlit);
        for (std::size_t i = 0; i < kScanMarks.size(); ++i)
            drawSlanted(static_cast<unsigned>(i), kScanMarks[i], allLit || scanning_ ? lit : unlit);
    }

    for (int i = 0; i < 5; ++i) {
        drawSlanted(static_cast<unsigned>(10 + i), kPowerMarks[i],
                    i == power_ ? lit : KnobMarkColour());
        drawSlanted(static_cast<unsigned>(20 + i), kVolumeMarks[i],
                    i == volume_ ? lit : KnobMarkColour());
    }
    DrawKnobPointer(p, 0, MarkAngle(kKnobs[0], kPowerMarks[static_cast<std::size_t>(power_)]));
    DrawKnobPointer(p, 1, MarkAngle(kKnobs[1], kVolumeMarks[static_cast<std::size_t>(volume_)]));
    // Twelve clicks make a full turn. A negative count gives a negative angle, which the sine and
    // cosine accept as it is.
    DrawKnobPointer(p, 2, 30.0 * (tuningTurns_ % 12));
}

void CHfSsbDlg::DrawKnobPointer(QPainter& p, int knob, double angle_deg) const {
    const SKnob& k = kKnobs[static_cast<std::size_t>(knob)];
    const double a = angle_deg * std::numbers::pi / 180.0;
    // Angles run clockwise from up and y grows downwards, hence the sine for x and the negated
    // cosine for y.
    const double sx = std::sin(a), sy = -std::cos(a);
    const QLineF pointer(QPointF(k.cx + 0.3 * k.rx * sx, k.cy + 0.3 * k.ry * sy),
                         QPointF(k.cx + 0.8 * k.rx * sx, k.cy + 0.8 * k.ry * sy));
    // Kept per knob and angle (a tenth of a degree): a knob has a few positions.
    const auto tenths = static_cast<QRgb>(std::lround(std::fmod(angle_deg + 3600.0, 360.0) * 10));
    markImages_.Draw(p, QRectF(pointer.p1(), pointer.p2()).normalized().adjusted(-3, -3, 3, 3),
                     SpriteKey(100 + static_cast<unsigned>(knob), tenths), [&](QPainter& q) {
                         q.setPen(QPen(QColor(232, 232, 232), 2.5, Qt::SolidLine, Qt::RoundCap));
                         q.drawLine(pointer);
                     });
}

void CHfSsbDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    annunciatorText_.OnResize();
    digitText_.OnResize();
}

QStringList CHfSsbDlg::DescribeState() const {
    QStringList names;
    // Lists the stored annunciators, so the all-lit picture of a test does not appear here,
    // whereas the tx and rx texts do follow a test.
    for (int i = 0; i < kAnnunciatorCount; ++i)
        if (lit_[i]) names << QString::fromLatin1(kAnnunciators[i].text);
    return {
        QStringLiteral("power %1").arg(power_),
        QStringLiteral("volume %1").arg(volume_),
        QStringLiteral("mode ") + QLatin1String(kModeNames[mode_]),
        QStringLiteral("tx ") + TransmitLine(),
        QStringLiteral("rx ") + ReceiveLine(),
        QStringLiteral("lit ") + names.join(QLatin1Char(' ')),
        QStringLiteral("dimmer %1").arg(dimmer_),
    };
}

} // namespace torvan
