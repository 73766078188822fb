#pragma once
// CVhfRadio: the radiotelephone part of the VHF set, as plain data: the channel in use over
// the international channel plan, dual watch and scan, the channel 16 key, the transmit power
// switch, the channel mode and the transmit indication.
//
// Owned by the VHF panel (CVhfDlg) for the whole run. It runs no timer of its own: the panel
// calls Tick on its 250 ms timer 10, which alternates the dual watch and steps the scan. Its
// keys act whether or not the set is switched on. Qt Core at most.

#include "vhf/VhfChannelPlan.h"

#include <QString>

#include <array>

namespace torvan::vhf {

// Watch modes, in the order the watch key steps them.
enum Watch : int { kWatchOff = 0, kDualWatch = 1, kScan = 2 };
inline constexpr std::array<const char*, 3> kWatchNames = {"off", "dual", "scan"};
// Channel modes, in the order the right button on the channel 16 key steps them.
enum ChannelMode : int { kUsa = 0, kWx = 1, kPriv = 2 };
inline constexpr std::array<const char*, 3> kChannelModeNames = {"USA", "WX", "PRIV"};
// The status labels above the channel display, all from top 546 to bottom 570 in grid
// units: the text drawn in white, and the part drawn again in red when lit.
struct SLabel {
    const char* text;
    const char* lit;
    int left, right;
};
enum Label : int { kOff, kDw, kScanLabel, kLow, kTx, kRem, kUsaLabel, kWxLabel, kPrivLabel };
inline constexpr int kLabelTop = 546, kLabelBottom = 570;
inline constexpr std::array<SLabel, 9> kLabels = {{
    {"Off/", "Off", 220, 250},
    {"DW/", "DW", 250, 267},
    {"Scan", "Scan", 268, 293},
    {"Low", "Low", 317, 341},
    {"Tx", "Tx", 376, 396},
    {"REM/", nullptr, 422, 447},
    {"USA/", "USA", 455, 477},
    {"WX/", "WX", 484, 503},
    {"PRIV", "PRIV", 516, 538},
}};

class CVhfRadio {
public:
    int Channel() const { return channel_; }
    int WatchMode() const { return watch_; }
    bool HighPower() const { return highPower_; }
    bool Transmitting() const { return transmit_; }
    int ChannelMode() const { return channelMode_; }

    // The channel in use, watch mode off. A channel outside the plan keeps the channel in
    // use rather than show a number the display cannot hold.
    void SetChannel(int channel) {
        if (IsPlanChannel(channel)) channel_ = channel;
        watch_ = kWatchOff;
    }
    void SetTransmit(bool on) { transmit_ = on; }

    // The keys: watch mode off, dual watch, scan; power high or low; channel 16; channel up
    // (the left button) and down (the right one), over the channels the key reaches; the
    // channel mode USA, WX, PRIV.
    void WatchKey() { watch_ = (watch_ + 1) % 3; }
    void PowerKey() { highPower_ = !highPower_; }
    void Channel16Key() {
        channel_ = kCallingChannel;
        watch_ = kWatchOff;
    }
    void ChannelUp() {
        watch_ = kWatchOff;
        channel_ = NextChannel(channel_, true);
    }
    void ChannelDown() {
        watch_ = kWatchOff;
        channel_ = PreviousChannel(channel_, true);
    }
    void ModeKey() { channelMode_ = (channelMode_ + 1) % 3; }

    // A quarter-second: the dual watch phase alternates; the scan steps through every channel
    // of the plan, 75 and 76 included, each time the phase returns to 0 (every 500 ms).
    void Tick() {
        if (watch_ == kWatchOff) return;
        phase_ ^= 1;
        if (watch_ == kScan && phase_ == 0) channel_ = NextChannel(channel_, false);
    }

    // The three characters the channel display shows (blanks while the set is off): the
    // watched channel 16 in the dual-watch phase 0.
    QString ChannelText(bool on) const {
        if (!on) return QStringLiteral("   ");
        if (watch_ != kWatchOff && phase_ == 0) return QStringLiteral(" 16");
        return QString::asprintf("%3d", channel_).right(3);
    }

    // Whether a status label is lit now.
    bool IsLabelLit(int label, bool on) const {
        if (!on) return false;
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
            return transmit_;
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

private:
    int channel_ = kCallingChannel;
    int watch_ = kDualWatch;
    bool highPower_ = false;
    int phase_ = 0;
    bool transmit_ = false;
    // The channel mode is the second function of the channel 16 key: its right button steps
    // USA, WX, PRIV. The set starts in the USA mode.
    int channelMode_ = kUsa;
};

} // namespace torvan::vhf
