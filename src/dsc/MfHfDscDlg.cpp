#include "dsc/MfHfDscDlg.h"

#include "dsc/DscTables.h"
#include "hf/SsbControl.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

namespace torvan {

using namespace dsc;
using namespace mfhf;

namespace mfhf {

// clang-format off
inline constexpr const char* kSetUpList[] = {
    "Set up menu ", "TIME", "UTC", "1", "M. postion", "2", "Auto ackn", "3", "Self-test",
    "4", "Print out", "6", "Sound", "7", "File", "9", "System", "0", "Scan Freq",
    "ALM", "Alarm", nullptr};
// The digit keys that choose a set-up entry at once: (key, choice).
inline constexpr int kSetUpShortcuts[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5},
                                             {7, 6}, {9, 7}, {0, 8}};
inline constexpr const char* kCallTypeList[] = {
    "Call type", "T", "Test call", "IND", "Individual", "TEL", "PSTN call", "ALL", "All ships",
    "RA", "Relay all", "RS", "Relay select", "DIS>", "Distress call", "<GRP", "Group   call",
    "GEO", "Geograph area", "POS", "Pos. requst", "POL", "Polling call", "MED", "Medical trans",
    "NEU", "Neutral craft", nullptr};
// The same without the test call (File menu).
inline constexpr const char* kFilingCallTypeList[] = {
    "Call type", "IND", "Individual", "TEL", "PSTN call", "ALL", "All ships",
    "RA", "Relay all", "RS", "Relay select", "DIS>", "Distress call", "<GRP", "Group   call",
    "GEO", "Geograph area", "POS", "Pos. requst", "POL", "Polling call", "MED", "Medical trans",
    "NEU", "Neutral craft", nullptr};
inline constexpr const char* kBandList[] = {
    "DSC freq ", "2  ", "2187.5", "4  ", "4207.5", "6  ", "6312.0", "8  ", "8414.5",
    "12 ", "12577.0", "16 ", "16804.5", nullptr};
inline constexpr const char* kTelecom1List[] = {
    "Telecom1", "J3E", "J3E Telephony", "H3E", "H3E Telephony", "FEC", "J2B TTY-FEC",
    "ARQ", "J2B TTY-ARQ", "A1A", "A1A morse", "FAX", "F3E facsimile", "DATA", "Data",
    "TTY-R", "J2B TTYreceive", "TTY", "J2B TTY", "MTR", "Morse tape rec", "NO", "No information",
    nullptr};
inline constexpr const char* kMessageList[] = {
    "Message ", "NO  ", "No inform", "FREQ  ", "Frequency", "CH  ", "Channel", "POS ", "Position",
    nullptr};
inline constexpr const char* kWorkFrequencyList[] = {
    "Work frequency", "J3E", "J3E TP", "H3E", "H3E TP", "J2B", "J2B TTY", "A1A", "A1A morse",
    "F3E", "F3E FAX", nullptr};
inline constexpr const char* kScanList[] = {
    "Scan set up", "F1 ", "Freq 1", "F2 ", "Freq 2", "F3 ", "Freq 3", "F4 ", "Freq 4",
    "F5 ", "Freq 5", "F6 ", "Freq 6", nullptr};
inline constexpr const char* kRomRamList[] = {
    "ROM/RAM test", "ROM", "Rom", "RAM", "RAM", "EEROM", "EEROM", nullptr};
inline constexpr const char* kSelfTestList[] = {
    "Self-Test", "ROM", "ROM/RAM", "RMT", "Remote loop", "LIN", "Line loop", "KEY", "Keyboard",
    "DIS", "Display", "PRT", "Print out", nullptr};
inline constexpr const char* kRemoteLoopList[] = {
    "Remote Loop test", "BOARD", "Board", "CONNECTOR", "Connector", "CALL", "Call", nullptr};
inline constexpr const char* kFileList[] = {
    "File ", "MES", "Call message", "AD", "Address", "TEL", "Telephone number",
    "WORK-F", "Working frequency", "DSC-F", "DSC frequency", nullptr};
inline constexpr const char* kSoundList[] = {
    "Sound", "Key-click", "Key click", "Monitor", "Monitor", nullptr};
inline constexpr const char* kMonitorList[] = {
    "Monitor", "Off", "Off", "1", "AF line out", "2", "AF line in", "3", "NMEA Tx data",
    "4", "NMEA Rx data", "5", "DMC Tx data", "6", "DMC Rx data", nullptr};
inline constexpr const char* kPrintOutMenuList[] = {
    "Print out", "AUTO/MANU", "AUTO/MANU", "TYPE", "TYPE", "EEROM", "EEROM", nullptr};
inline constexpr const char* kPrinterTypeList[] = {
    "Printer type  ", "QUICK", "Quick", "SLOW", "Slow", nullptr};
inline constexpr const char* kSystemList[] = {
    "HDC-4", "V", "Version V1.04", "P", "Protection", "ID", "Own-ID number", "N/C", "NMEA/CIF",
    "DMC", "Remote DMC", "DP", "NBDP", "RT", "Remote radio-tel", "K", "Tx-key timming",
    "L", "Line out level", nullptr};
inline constexpr const char* kRelayTelecomList[] = {
    "Telecom 1", "J3E", "J3E TP", "H3E", "H3E TP", "J2B", "J2B TTY", nullptr};
inline constexpr const char* kRelayBandList[] = {
    "DSC freq", "2  ", "2187.5", "4  ", "4207.5", "6  ", "6312.0", "8  ", "8414.5",
    "12 ", "12577.0", "16 ", "16804.5", "AUTO", "AUTO", nullptr};
inline constexpr const char* kRelayTelecomNames[] = {"J3E TELEPHONE", "H3E TELEPHONE", "J2B TTY"};

// Format names of the call-type screen, by the call-type menu index (list with the test call).
inline constexpr const char* kFormatNames[] = {
    "Test Call", "INDIVIDUAL", "TELEPHONE", "ALL SHIPS", "DIST RELAY ALL", "DIST RELAY SEL",
    "DISTRESS", "GROUP", "GEOGRAPHIC AREA", "POSITION REQUEST", "POLLING", "MEDICAL TRANS",
    "NEUTRAL CRAFT"};

// Where ENT on the call-type screen leads, by the call-type menu index.
inline constexpr SJump kCompositionStart[] = {
    {kCallScreen, 7},  {kCallScreen, 8},  {kCallScreen, 45}, {kCallScreen, 10},
    {kCallScreen, 11}, {kCallScreen, 12}, {kCallScreen, 44}, {kCallScreen, 8},
    {kCallScreen, 8},  {kCallScreen, 8},  {kCallScreen, 8},  {kCallScreen, 10},
    {kCallScreen, 10}};
static_assert(std::size(kFormatNames) == 13 && std::size(kCompositionStart) == 13);

// Where a set-up entry leads (choice 1, the position, is the position entry).
inline constexpr SJump kSetUpTargets[] = {
    {kCallScreen, 38}, {kCallScreen, 37}, {kCallScreen, 20}, {kCallScreen, 21},
    {kCallScreen, 22}, {kCallScreen, 23}, {kCallScreen, 24}, {kScreen, 46},
    {kScreen, 26},     {kScreen, 27}};

inline constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr const char* kScanModes[] = {"auto   ", "manual ", "limit  "};

// The fixed texts of the MF/HF screens: {screen, step, line 0, line 1}; a null line keeps the
// line shown before.
inline constexpr SDisplayText kTexts[] = {
    {33, 0, "Line loop test", "test:[ENT]"},
    {33, 1, nullptr, "    CHECK OK"},
    {35, 0, "Display test", "test:[ENT]"},
    {35, 1, "", ""},
    {36, 0, "Print out test", "test:[ENT]"},
    {36, 1, nullptr, "Now doing"},
    {36, 2, nullptr, "   CHECK OK"},
    {46, 1, "HDC-4 < Version V1.04 >", "MODEM < Version V1.13 >"},
    {46, 2, " * System protected *", ""},
    {46, 3, " * Own identification *", "protected"},
    {46, 4, "NMEA/CIF mode : NMEA", "protected"},
    {46, 5, "Remote control DMC:OFF", "protected"},
    {46, 6, "Remote cont NBDP: OFF", "protected"},
    {46, 7, "Remote control RT:Type1", "protected"},
    {46, 8, "Tx-key timing:    1 sec", "protected"},
    {46, 9, "Line out level:  0dBm", "protected"},
    {53, kAnyStep, "* ERROR * Remote - E", "<FZS> -> <  >"},
};
// clang-format on

} // namespace mfhf

namespace {

std::string Freq(const char* format, int value) {
    return Format(format, value / 10, std::abs(value % 10));
}

bool ExpectsAcknowledgement(int menuIndex) {
    return menuIndex == 1 || menuIndex == 9 || menuIndex == 10;
}

} // namespace

CMfHfDscDlg::CMfHfDscDlg() : CDscDlg(kIdentifier, QStringLiteral("HFDSC.bmp")) {
    SetHotSpots(kHotSpots);
    display_ = kDisplay;
    telecom1_ = kTelecom1List;
    mfhf_ = 1;
    tables_ = {kTransitions, kTimedTransitions, kTexts};
    call_.callTypeIndex = 1; // Individual
    call_.callType = call_.callTypeIndex - 1;
    if (HasApp()) {
        const QDateTime now = Services().Clock().LocalNow();
        month_ = now.date().month();
        day_ = now.date().day();
        year_ = now.date().year();
        call_.relayUtc = now.time().hour() * 100 + now.time().minute();
    }
}

ISsbControl* CMfHfDscDlg::Ssb() const {
    if (ssb_) return ssb_;
    return HasApp() ? GetSsbControl(TheApp()) : nullptr;
}

void CMfHfDscDlg::ApplyEffect(const SEffect& e) {
    ISsbControl* ssb = Ssb();
    if (!ssb) return;
    if (e.kind == EEffect::kTune) ssb->SetFrequencies(e.a, e.b);
    if (e.kind == EEffect::kTransmit) ssb->SetTransmit(e.a != 0);
}

bool CMfHfDscDlg::SsbCheck() {
    const ISsbControl* ssb = Ssb();
    if (ssb && ssb->IsOn()) return true;
    ClearHistory();
    GoTo({kScreen, 53});
    return false;
}

void CMfHfDscDlg::TransmitOn(SFrequencyPair pair) {
    Emit({EEffect::kTune, pair.transmit, pair.receive});
    KeyTransmitter(true);
}

int CMfHfDscDlg::RelayFrequency() const {
    // "AUTO" sends on the first distress frequency, 2187.5 kHz, rather than on no frequency.
    const int f = static_cast<int>(std::atof(ListName(kRelayBandList, relayBand_)) * 10 + 0.5);
    return f > 0 ? f : BandFrequency(0);
}

int CMfHfDscDlg::BandFrequency(int band) {
    // The band name read as a number of kHz, in 0.1 kHz.
    return static_cast<int>(std::atof(ListName(kBandList, band)) * 10 + 0.5);
}

// ---------------------------------------------------------------------------------------

int CMfHfDscDlg::GoTo(const SJump& record) {
    if (CDscDlg::GoTo(record)) return 1;
    return MfHfEntry();
}

int CMfHfDscDlg::MfHfEntry() {
    const int screen = walk_.screen;
    const int step = walk_.step;
    switch (screen) {
    case 1:
        // The distress alert goes out on the relay DSC frequency (2187.5 kHz unless chosen).
        if (step == 2 && SsbCheck()) {
            const int f = RelayFrequency();
            TransmitOn({f, f});
        }
        if (step == 3) KeyTransmitter(false);
        break;
    case 2:
        OpenList(kSetUpList, 0);
        break;
    case 11:
        if (step == 8) GoTo({kScreen, 30});
        break;
    case 44:
        if (step == 4) GoTo({kScreen, 52});
        break;
    case 30:
    case 52:
        if (step == 1) OpenList(kRelayTelecomList, relayTelecom_);
        if (step == 3) OpenList(kRelayBandList, relayBand_);
        if (screen == 30 && step == 6 && SsbCheck()) {
            const int f = RelayFrequency();
            TransmitOn({f, f});
        }
        if (screen == 30 && step == 7) KeyTransmitter(false);
        break;
    case 3:
        if (step == 1) {
            if (filing_)
                OpenList(kFilingCallTypeList, call_.callTypeIndex - 1);
            else
                OpenList(kCallTypeList, call_.callTypeIndex);
        }
        break;
    case 7:
        if (step == 0) entry_ = testAddress_;
        if (step == 1) LoadEntry(testAddress_ == kNone ? 0 : testAddress_);
        if (step == 2 && (testAddress_ != kNone || entry_ != 0)) testAddress_ = entry_;
        if (step == 3) OpenList(kBandList, band_);
        if (step == 5 && SsbCheck()) {
            const int f = BandFrequency(band_);
            TransmitOn({f, f});
        }
        if (step == 6) KeyTransmitter(false);
        break;
    case 8:
        if (step == 4 && (call_.callType == kPosRequest || call_.callType == kPolling)) {
            GoTo({kScreen, 18});
            GoTo({kStep, 4});
        }
        break;
    case 18:
        if (step == 1) OpenList(kMessageList, 1);
        if (step == 2) EnterFrequency(&working_.transmit, &working_.receive, "Freq");
        if (step == 3) LoadEntry(channel_);
        if (step == 5) EnterFrequency(&dsc_.transmit, &dsc_.receive, "DSC-f");
        if (step == 7 && SsbCheck()) TransmitOn(dsc_);
        if (step == 8) {
            KeyTransmitter(false);
            if (!ExpectsAcknowledgement(call_.callTypeIndex)) {
                Emit({EEffect::kTune, working_.transmit, working_.receive});
                GoTo({kCallScreen, 0});
            }
        }
        if (step == 9)
            EnterPosition(&call_.distressLat, &call_.distressLong, &call_.relayUtc, true);
        break;
    case 21:
        OpenList(kSelfTestList, 0);
        break;
    case 22:
        OpenList(kPrintOutMenuList, 0);
        break;
    case 23:
        OpenList(step == 0 ? kSoundList : kMonitorList, 0);
        break;
    case 24:
        OpenList(kFileList, 0);
        break;
    case 26:
        if (step == 0) OpenList(kScanList, scanSelected_ - 1);
        if (step == 1) LoadEntry(scan_[static_cast<std::size_t>(scanSelected_ - 1)].transmit);
        if (step == 2) LoadEntry(scan_[static_cast<std::size_t>(scanSelected_ - 1)].receive);
        break;
    case 29:
        if (step == 0) OpenList(kRomRamList, 0);
        break;
    case 32:
        OpenList(kRemoteLoopList, 0);
        break;
    case 38: {
        const int fields[] = {month_, day_, year_, call_.relayUtc};
        if (step >= 0 && step <= 3) LoadEntry(fields[step]);
        break;
    }
    case 39:
        OpenList(kWorkFrequencyList, 0);
        break;
    case 40:
        if (step == 0) LoadEntry(freqWorkTransmit_);
        if (step == 1) LoadEntry(freqWorkReceive_);
        break;
    case 45:
        if (step == 4) GoTo({kScreen, 49});
        break;
    case 46:
        if (step == 0) OpenList(kSystemList, 0);
        break;
    case 47:
        OpenList(kPrinterTypeList, printer_);
        break;
    case 49:
        if (step == 1) EnterFrequency(&dsc_.transmit, &dsc_.receive, "DSC-f");
        if (step == 4 && SsbCheck()) TransmitOn(dsc_);
        if (step == 5) KeyTransmitter(false);
        break;
    default:
        break;
    }
    return 0;
}

void CMfHfDscDlg::EnterFrequency(int* transmit, int* receive, const char* name) {
    freqBack_ = {walk_.screen, walk_.step};
    freqTransmit_ = transmit;
    freqReceive_ = receive;
    // The work values start from the fields, so ENT without typing keeps the frequency.
    freqWorkTransmit_ = *transmit;
    freqWorkReceive_ = *receive;
    freqName_ = name;
    GoTo({kScreen, 40});
}

void CMfHfDscDlg::ExitFrequency() {
    if (walk_.screen != 40) return;
    if (freqTransmit_) *freqTransmit_ = freqWorkTransmit_;
    if (freqReceive_) *freqReceive_ = freqWorkReceive_;
    SetScreenStep(freqBack_.screen, freqBack_.step);
    Dispatch(kKeyEnt);
}

void CMfHfDscDlg::OnLeaveStep(int screen, int step) {
    CDscDlg::OnLeaveStep(screen, step);
    auto& pair = scan_[static_cast<std::size_t>(std::clamp(scanSelected_, 1, 6) - 1)];
    switch (screen) {
    case 18:
        // The channel is kept when its entry is left with ENT, not on every pass.
        if (step == 3 && lastKey_ == kKeyEnt) channel_ = entry_;
        break;
    case 26:
        if (step == 1) pair.transmit = entry_;
        if (step == 2) pair.receive = entry_;
        break;
    case 38:
        if (step == 0) month_ = entry_;
        if (step == 1) day_ = entry_;
        if (step == 2) year_ = entry_;
        if (step == 3) call_.relayUtc = entry_;
        break;
    case 40:
        if (step == 0) freqWorkTransmit_ = entry_;
        if (step == 1) freqWorkReceive_ = entry_;
        break;
    default:
        break;
    }
}

int CMfHfDscDlg::OnDigit(int digit) {
    if (CDscDlg::OnDigit(digit)) return 1;
    const int screen = walk_.screen;
    const int step = walk_.step;
    int width = 0;
    if (screen == 40 && (step == 0 || step == 1)) width = 6;
    if (screen == 18 && step == 3) width = 5;
    if (screen == 26 && (step == 1 || step == 2)) width = 6;
    if (screen == 38) width = step <= 1 ? 2 : 4;
    if (width == 0) return 0;
    TypeDigit(digit, width);
    return 1;
}

void CMfHfDscDlg::SelectSetUp(int choice) {
    if (choice < 0 || choice >= static_cast<int>(std::size(kSetUpTargets))) return;
    if (choice == 1) {
        EnterPosition(&call_.distressLat, &call_.distressLong, &call_.distressUtc, true);
        return;
    }
    GoTo(kSetUpTargets[choice]);
}

void CMfHfDscDlg::StartComposition() {
    const int index = std::clamp(call_.callTypeIndex, 0, 12);
    call_.callType = index - 1;
    if (index == 11) call_.category = kUrgency;
    if (index == 12) call_.category = kSafety;
    GoTo(kCompositionStart[index]);
    if (index == 11 || index == 12) GoTo({kStep, 2});
}

int CMfHfDscDlg::OnKey(int key) {
    if (CDscDlg::OnKey(key)) return 1;
    const int screen = walk_.screen;
    const int step = walk_.step;
    int consumed = 0;
    if (screen == 0 && key == 2) {
        scanMode_ = (scanMode_ + 1) % 3;
        consumed = 1;
    } else if (screen == 2 && list_ && key >= 0 && key <= 9) {
        for (const auto& s : kSetUpShortcuts)
            if (s[0] == key) {
                CloseList();
                SelectSetUp(s[1]);
                return 1;
            }
    } else if ((screen == 8 && step == 4 && key == kKeyEnt) ||
               (screen == 10 && step == 2 && key == kKeyEnt)) {
        GoTo({kCallScreen, 18});
        return 1;
    } else if (screen == 3 && step == 0 && key == kKeyEnt) {
        StartComposition();
        return 1;
    } else if (screen == 34 && ((key >= 0 && key <= 9) || key == kKeyUp || key == kKeyDown)) {
        keyboardChar_ = key == kKeyUp ? '<' : key == kKeyDown ? '>' : static_cast<char>('0' + key);
        consumed = 1;
    } else if (screen == 40 && key == kKeyEnt) {
        OnLeaveStep(40, step);
        ExitFrequency();
        return 1;
    } else if (screen == 46 && step >= 1 && step <= 9 && key == kKeyEnt) {
        GoTo({kStep, 0});
        return 1;
    }
    if (consumed) Refresh();
    return consumed;
}

int CMfHfDscDlg::OnListSelect(int index) {
    if (CDscDlg::OnListSelect(index)) return 1;
    const int screen = walk_.screen;
    const int step = walk_.step;
    switch (screen) {
    case 2:
        SelectSetUp(index);
        return 1;
    case 3:
        call_.callTypeIndex = index + (filing_ ? 1 : 0);
        call_.callType = call_.callTypeIndex - 1;
        GoTo({kCallStep, 0});
        return 1;
    case 7:
        if (step != 3) return 0;
        band_ = index;
        GoTo({kStep, 4});
        return 1;
    case 8:
        if (step != 5) return 0;
        call_.telecom1 = index;
        GoTo({kCallScreen, 18});
        return 1;
    case 10:
        if (step != 3) return 0;
        call_.telecom1 = index;
        GoTo({kCallScreen, 18});
        return 1;
    case 18: {
        if (step != 1) return 0;
        message_ = index;
        constexpr SJump next[] = {{kCallStep, 4}, {kCallStep, 2}, {kCallStep, 3}, {kStep, 9}};
        GoTo(next[std::clamp(index, 0, 3)]);
        return 1;
    }
    case 21: {
        constexpr int tests[] = {29, 32, 33, 34, 35, 36};
        GoTo({kScreen, tests[std::clamp(index, 0, 5)]});
        return 1;
    }
    case 22:
        GoTo({kCallScreen, index == 1 ? 47 : 43});
        return 1;
    case 23:
        if (step == 0) {
            GoTo(index == 0 ? SJump{kScreen, 41} : SJump{kCallStep, 1});
        } else {
            monitor_ = index;
            GoTo({kScreen, 0});
        }
        return 1;
    case 26:
        scanSelected_ = index + 1;
        GoTo({kStep, 1});
        return 1;
    case 29:
        romTest_ = index;
        GoTo({kStep, 1});
        return 1;
    case 32:
    case 39:
        GoTo({kCallScreen, 54});
        return 1;
    case 46:
        GoTo({kCallStep, index + 1});
        return 1;
    case 30:
    case 52:
        if (step == 1) {
            relayTelecom_ = index;
            GoTo({kStep, 2});
            return 1;
        }
        if (step == 3) {
            relayBand_ = index;
            GoTo({kStep, 4});
            return 1;
        }
        return 0;
    case 47:
        printer_ = index;
        GoTo({kScreen, 0});
        return 1;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------

int CMfHfDscDlg::ComposeRelay() {
    const std::string band = ListName(kRelayBandList, relayBand_);
    const bool all = call_.callType == kRelayAll;
    switch (walk_.step) {
    case 0:
        SetLines("Distress telecommmand ?",
                 std::string("      ") + kRelayTelecomNames[std::clamp(relayTelecom_, 0, 2)]);
        return 1;
    case 2:
        SetLines("DSC frequency ?", "             " + band);
        return 1;
    case 4: {
        const char* format = call_.callType == kRelayAll      ? "DIST RELAY ALL "
                             : call_.callType == kRelaySelect ? "DIST REALY SEL "
                                                              : "DISTRESS CALL ";
        SetLines(filing_ ? "* Ready for filing *" : "* Ready for calling *", format + band);
        return 1;
    }
    case 5:
        SetLines(all ? "DISTRESS RELAY ALL" : "DISTRESS RELAY SELECTIVE", DistressIdLine());
        return 1;
    case 6:
        SetLines(" * Call in progress *", "Format : DIST REL " + band);
        return 1;
    case 7:
        SetLines("* Wait for relay ack *", RemainingText("Dist:         "));
        return 1;
    default:
        return 0;
    }
}

std::string CMfHfDscDlg::MessageLine(bool confirmed) const {
    switch (message_) {
    case 1: {
        const char* f = confirmed ? "Freq:T %05d.%d" : "Freq?T %05d.%d";
        return Freq(f, working_.transmit) + Freq("/R %05d.%d", working_.receive);
    }
    case 2:
        return confirmed ? Format("Channel:  %5d  ", channel_)
                         : Format("Channel ?< %5d     >", channel_);
    case 3:
        return "Postion:    ";
    default:
        return confirmed ? "Freq:<No information>" : "Freq?<No information>";
    }
}

int CMfHfDscDlg::ComposeDisplay() {
    if (CDscDlg::ComposeDisplay()) return 1;
    const int screen = walk_.screen;
    const int step = walk_.step;
    const std::string dscPair = Freq("T %05d.%d", dsc_.transmit) + Freq("/R %05d.%d", dsc_.receive);
    const std::string dscTx = Freq("%5d.%d", dsc_.transmit);
    switch (screen) {
    case 0:
        SetLines(Format("Watch  %5d %5d %5d", scan_[0].receive / 10, scan_[1].receive / 10,
                        scan_[2].receive / 10),
                 std::string(kScanModes[std::clamp(scanMode_, 0, 2)]) +
                     Format("%5d %5d %5d", scan_[3].receive / 10, scan_[4].receive / 10,
                            scan_[5].receive / 10));
        return 1;
    case 3:
        if (step != 0) return 0;
        SetLines("* MF/HF call message *",
                 std::string("Format ? ") + kFormatNames[std::clamp(call_.callTypeIndex, 0, 12)]);
        return 1;
    case 7: {
        const std::string band = ListName(kBandList, band_);
        switch (step) {
        case 0:
            SetLines(AddressText("Coast AD ? ", testAddress_), "DSC : " + band);
            return 1;
        case 1:
            SetLines(AddressText("Coast AD : ", testAddress_), Format("DIGITS IN = %09d", entry_));
            return 1;
        case 2:
            SetLines(AddressText("Coast AD : ", testAddress_), "DSC ? " + band);
            return 1;
        case 4:
            SetLines("* Ready for calling *", "INDIVIDUAL CALL " + band);
            return 1;
        case 5:
            SetLine(0, "* Call in progress *");
            return 1;
        case 6:
            SetLines(" * Waiting for ack BQ *", "Next " + band);
            return 1;
        default:
            return 0;
        }
    }
    case 18:
        switch (step) {
        case 0:
            SetLines(MessageLine(false), "DSC : " + dscPair);
            return 1;
        case 3:
            SetLines(Format("Channel <%5d>", channel_), Format("DIGITS = %05d", entry_));
            return 1;
        case 4: {
            const bool noMessage = call_.callType == kPosRequest || call_.callType == kPolling;
            SetLines(noMessage ? std::string() : MessageLine(true), "DSC ?" + dscPair);
            return 1;
        }
        case 6: {
            std::string l1;
            switch (call_.callTypeIndex) {
            case 7:
                l1 = "GROUP CALL ";
                break;
            case 8:
                l1 = "GEOGRAPHIC AREA ";
                break;
            case 3:
            case 11:
            case 12:
                l1 = "ALL SHIP CALL ";
                break;
            default:
                l1 = "INDIVIDUAL CALL ";
                break;
            }
            SetLines(filing_ ? " * Ready for filing *" : "* Ready for calling *", l1 + dscTx);
            return 1;
        }
        case 7:
            SetLine(0, "* Call in progress *");
            return 1;
        case 8: {
            const int s = std::max(0, Countdown());
            SetLines("* Wait for ack BQ *", Freq("Next %5d.%d", dsc_.transmit) +
                                                Format("    %d.%d min", s / 60, s % 60 / 10));
            return 1;
        }
        case 9:
            SetLine(0, "Position prog");
            return 1;
        default:
            return 0;
        }
    case 30:
    case 52:
        return ComposeRelay();
    case 26:
        if (step == 1 || step == 2) {
            const SFrequencyPair& p =
                scan_[static_cast<std::size_t>(std::clamp(scanSelected_, 1, 6) - 1)];
            SetLines(Format("SetF%d", scanSelected_) + Freq("<T%05d.%d", p.transmit) +
                         Freq("/R%05d.%d>", p.receive),
                     step == 1 ? Freq("XMIT =%05d.%dkHz  RCV", entry_)
                               : Freq("XMIT  RCV=%05d.%dkHz", entry_));
            return 1;
        }
        return 0;
    case 29:
        if (step == 1) {
            constexpr const char* results[] = {"ROM : CHECK OK", "RAM : CHECK OK",
                                               "EEROM : CHECK OK"};
            SetLines("", results[std::clamp(romTest_, 0, 2)]);
            return 1;
        }
        return 0;
    case 34:
        SetLines("Keyboard test", Format("test:[any key]     %c", keyboardChar_));
        return 1;
    case 38: {
        if (month_ > 12) month_ = 12;
        // A month of 0 (typed as "00") shows as January rather than before the names.
        const char* month = kMonths[std::clamp(month_, 1, 12) - 1];
        const int hhmm = call_.relayUtc;
        std::string l1;
        switch (step) {
        case 0:
            l1 = Format("MON=%02d    DATE YEAR TIME", entry_);
            break;
        case 1:
            l1 = Format("MON DATE=%02d    YEAR TIME", entry_);
            break;
        case 2:
            l1 = Format("MON DATE YEAR=%04d   TIME", entry_);
            break;
        default:
            l1 = Format("MON DATE YEAR TIME=%02d:%02d", entry_ / 100, entry_ % 100);
            break;
        }
        SetLines(Format("UTC <%s/%02d/%04d  %02d:%02d", month, day_, year_, hhmm / 100, hhmm % 100),
                 l1);
        return 1;
    }
    case 40:
        SetLines(Freq("Freq :<T %05d.%d", freqWorkTransmit_) +
                     Freq("/R %05d.%d>", freqWorkReceive_),
                 step == 0 ? Freq("XMIT=%05d.%d  RCV", entry_) : Freq("XMIT  RCV=%05d.%d", entry_));
        return 1;
    case 49:
        switch (step) {
        case 0:
            SetLines("EOS : ACK RQ", "DSC ?" + dscPair);
            return 1;
        case 2:
            SetLines(filing_ ? " * Ready for filing *" : " * Ready for calling * ",
                     "INDIVIDUAL CALL " + dscTx);
            return 1;
        case 3:
            SetLines("INDIVIDUAL CALL " + dscTx, Format("ADDRESS : %09d", call_.coastAddress));
            return 1;
        case 4:
            SetLines(" * Call in progress * ", "INDIVIDUAL CALL " + dscTx);
            return 1;
        case 5:
            SetLines(" * Waiting for ack BQ *", Freq("Next %05d.%d", dsc_.transmit));
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

} // namespace torvan
