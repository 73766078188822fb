// The distress screens of the DSC controller, shared by both models: the distress alert of the
// DISTRESS key (screen 1) and its waiting state (6), the composed distress call (44) and the
// relay composition (11, with 12 for the coast station of a selective relay). The models add
// the transmissions (MF/HF screens 30 and 52, VHF screen 31) and what they key.

#include "dsc/DscDlg.h"
#include "dsc/DscTables.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

namespace torvan {

using namespace dsc;

namespace {

// When this many seconds of the distress acknowledgement wait are left, the controller moves
// to the waiting screen 6.
constexpr int kDistressWaitLeft_s = 50;
constexpr int kLastNatureDigit = 8;

std::string PositionText(const char* format, int latitude, int longitude) {
    const int lat = std::abs(latitude);
    const int lon = std::abs(longitude);
    return Format(format, lat / 100, lat % 100, latitude < 0 ? 'S' : 'N', lon / 100, lon % 100,
                  longitude < 0 ? 'W' : 'E');
}

// The nature of distress chosen from the list: "  UND" is undesignated (8), "EPB" the EPIRB
// emission (9), every other choice i is nature i - 1.
int NatureOfChoice(int index) {
    if (index <= 0) return 8;
    if (index >= 9) return 9;
    return index - 1;
}

} // namespace

std::string CDscDlg::NatureName() const {
    return kNatureNames[std::clamp(call_.nature, 0, 9)];
}

std::string CDscDlg::RemainingText(const char* prefix) const {
    const int s = std::max(0, walk_.remaining_s);
    return Format("%s%d.%d min", prefix, s / 60, s % 60 / 10);
}

std::string CDscDlg::DistressIdLine() const {
    // A relay sent without the identity of the ship in distress says so, on both models,
    // rather than show the "none" value as a number.
    return call_.distressId == kNone ? std::string("Dist ship ID: No inform")
                                     : Format("Dist ship ID: %9d", call_.distressId);
}

int CDscDlg::EnterDistressStep() {
    const int screen = walk_.screen;
    const int step = walk_.step;
    switch (screen) {
    case 1:
        SetDistressLamp(true);
        return step <= 1;
    case 11:
        if (step == 0) LoadEntry(call_.distressId == kNone ? 0 : call_.distressId);
        // A distress identity that is none stays none unless one is typed.
        if (step == 2 && (call_.distressId != kNone || entry_ != 0)) call_.distressId = entry_;
        if (step == 3) OpenList(kNatureList, 0);
        if (step == 5) EnterPosition(&call_.relayLat, &call_.relayLong, &call_.relayUtc, false);
        if (step == 6 || step == 7) LoadEntry(call_.relayUtc);
        if (step == 8) call_.relayUtc = entry_;
        break;
    case 12:
        LoadEntry(call_.address == kNone ? 0 : call_.address % PowerOfTen(7));
        break;
    case 44:
        if (step == 1) OpenList(kNatureList, 0);
        if (step == 3)
            EnterPosition(&call_.distressLat, &call_.distressLong, &call_.distressUtc, true);
        break;
    default:
        break;
    }
    return 0;
}

int CDscDlg::ComposeDistress() {
    const SCall& c = call_;
    const int step = walk_.step;
    switch (walk_.screen) {
    case 1:
        switch (step) {
        case 0: {
            const QTime now = Services().Clock().LocalNow().time();
            SetLines("DISTRESS CALL",
                     Format("%02d %02d%c %03d %02d%c at %02d:%02d", std::abs(c.quickLatDeg),
                            c.quickLatMin, c.quickLatDeg < 0 ? 'S' : 'N', std::abs(c.quickLongDeg),
                            c.quickLongMin, c.quickLongDeg < 0 ? 'W' : 'E', now.hour(),
                            now.minute()));
            return 1;
        }
        case 1:
            SetLines("DISTRESS CALL   nature ?", NatureName());
            return 1;
        case 2:
            SetLines("* Call in progress *", mfhf_ ? "DISTRESS CALL" : "DISTRESS CALL    CH 70 ");
            return 1;
        case 3:
            SetLines("* Wait for dist ack *", RemainingText("Next "));
            return 1;
        default:
            return 0;
        }
    case 11:
        switch (step) {
        case 0:
            SetLines("Distress ship ID ?", c.distressId == kNone
                                               ? std::string("        NO INFORMATION")
                                               : Format("             %09d", c.distressId));
            return 1;
        case 1:
            SetLines(AddressText("Address ", c.distressId), Format("input digits =%09d", entry_));
            return 1;
        case 2:
            SetLines("Nature of distress ?", NatureName());
            return 1;
        case 4:
            SetLines("Distress Position ?",
                     PositionText("         %02d %02d%c %02d %02d%c", c.relayLat, c.relayLong));
            return 1;
        case 6:
            SetLines("Distress UTC ? ", c.relayUtc == 0
                                            ? std::string("    NO INFORMATION")
                                            : Format("         <%02d:%02d>", c.relayUtc / 100 % 100,
                                                     c.relayUtc % 100));
            return 1;
        case 7:
            SetLines(Format("Distress UTC : <%02d:%02d>", c.relayUtc / 100 % 100, c.relayUtc % 100),
                     Format("          UTC ? %02d:%02d", entry_ / 100 % 100, entry_ % 100));
            return 1;
        case 8:
            SetLines("Distress telecom ?", mfhf_ ? "" : "       SIMPLEX TP");
            return 1;
        default:
            return 0;
        }
    case 12:
        if (step == 0) {
            SetLines("Coast station address ?", c.address == kNone
                                                    ? std::string("    No information")
                                                    : Format("      %09d", c.address));
            return 1;
        }
        if (step == 1) {
            SetLines(AddressText("Address ? ", c.address), Format("input digits =%09d", entry_));
            return 1;
        }
        return 0;
    case 44:
        switch (step) {
        case 0:
            SetLines("Nature of Distress", NatureName());
            return 1;
        case 2:
            SetLines(
                PositionText("Position ? %02d %02d%c %02d %02d%c", c.distressLat, c.distressLong),
                Format("UTC ? %02d:%02d", c.distressUtc / 100 % 100, c.distressUtc % 100));
            return 1;
        case 4:
            if (mfhf_) return 0;
            SetLines("Telecom1: Simplex TP", "");
            return 1;
        case 6:
            SetLines(filing_ ? " * Ready for filing *" : " * Ready for calling *",
                     " DISTRESS CALL CH70");
            return 1;
        default:
            return 0;
        }
    default:
        return 0; // screen 6 keeps what it showed; 30, 31 and 52 are the models'
    }
}

int CDscDlg::OnDistressKey(int key) {
    const int screen = walk_.screen;
    const int step = walk_.step;
    if (screen == 1) {
        if ((step == 0 || step == 1) && key >= 0 && key <= kLastNatureDigit) {
            // Each digit chooses the nature and gives the operator five seconds more.
            call_.nature = key;
            GoTo({kStep, 1});
            return 1;
        }
        if (step == 2 && key == kKeyUp && call_.nature > 0) {
            call_.nature = std::min(call_.nature, kLastNatureDigit + 1) - 1;
            return 1;
        }
        if (step == 2 && key == kKeyDown && call_.nature < kLastNatureDigit) {
            ++call_.nature;
            return 1;
        }
        return 0;
    }
    if (screen == 11 && step == 2 && key != kKeyCancel && key != kKeyEdit && key != kKeyEnt) {
        // Steps 0, 1, ... 8 and round to 0, also from the EPIRB emission (9).
        call_.nature = call_.nature >= kLastNatureDigit ? 0 : call_.nature + 1;
        return 1;
    }
    return 0;
}

int CDscDlg::OnDistressListSelect(int index) {
    const int screen = walk_.screen;
    const int step = walk_.step;
    if ((screen == 44 && step == 1) || (screen == 11 && step == 3)) {
        call_.nature = NatureOfChoice(index);
        Dispatch(kKeyEnt);
        return 1;
    }
    return 0;
}

void CDscDlg::OnDistressLeave(int screen, int step) {
    // The coast station of a selective relay is taken when its entry is left with ENT; ENT
    // without typing keeps the address it had.
    if (screen == 12 && lastKey_ == kKeyEnt) {
        const int shown = call_.address == kNone ? 0 : call_.address % PowerOfTen(7);
        if (entry_ != shown) call_.address = entry_;
        (void)step;
    }
}

void CDscDlg::OnDistressCountdown(int remaining) {
    if (walk_.screen == 1 && walk_.step == 3 && walk_.armed && remaining == kDistressWaitLeft_s) {
        // The display keeps the wait lines with the time left; screen 6 shows nothing new.
        ComposeDisplay();
        GoTo({kCallScreen, 6});
    }
}

} // namespace torvan
