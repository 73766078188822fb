// The MF/HF screens of the DSC controller, one record each, with their lists and fixed texts.

#include "dsc/MfHfDscController.h"

#include "dsc/DscTables.h"

#include <algorithm>
#include <cstdlib>

namespace torvan {

using namespace dsc;

namespace mfhf {

// clang-format off
inline constexpr const char* kSetUpList[] = {
    "Set up menu ", "TIME", "UTC", "1", "M. postion", "2", "Auto ackn", "3", "Self-test",
    "4", "Print out", "6", "Sound", "7", "File", "9", "System", "0", "Scan Freq",
    "ALM", "Alarm", nullptr};
// The digit keys that choose a set-up entry at once: (key, choice).
inline constexpr int kSetUpShortcuts[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 5},
                                             {7, 6}, {9, 7}, {0, 8}};
// The position of an entry is the call-type menu index: Test call is 0, Individual 1, Neutral
// craft 12. The format names and the composition starts below are read with the same index, so an
// entry added or moved here has to be added or moved there too.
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
// The names are more than labels: BandFrequency_100Hz reads them as numbers of kHz, so each has to
// stay a plain decimal number.
inline constexpr const char* kBandList[] = {
    "DSC freq ", "2  ", "2187.5", "4  ", "4207.5", "6  ", "6312.0", "8  ", "8414.5",
    "12 ", "12577.0", "16 ", "16804.5", nullptr};
inline constexpr const char* kTelecom1List[] = {
    "Telecom1", "J3E", "J3E Telephony", "H3E", "H3E Telephony", "FEC", "J2B TTY-FEC",
    "ARQ", "J2B TTY-ARQ", "A1A", "A1A morse", "FAX", "F3E facsimile", "DATA", "Data",
    "TTY-R", "J2B TTYreceive", "TTY", "J2B TTY", "MTR", "Morse tape rec", "NO", "No information",
    nullptr};
// The index becomes message_: 0 no information, 1 frequency, 2 channel, 3 position. MessageLine,
// AddWorking and the jump table of screen 18 all depend on this order.
inline constexpr const char* kMessageList[] = {
    "Message ", "NO  ", "No inform", "FREQ  ", "Frequency", "CH  ", "Channel", "POS ", "Position",
    nullptr};
inline constexpr const char* kWorkFrequencyList[] = {
    "Work frequency", "J3E", "J3E TP", "H3E", "H3E TP", "J2B", "J2B TTY", "A1A", "A1A morse",
    "F3E", "F3E FAX", nullptr};
// Entry 0 is scan frequency 1: scanSelected_ holds the index plus one.
inline constexpr const char* kScanList[] = {
    "Scan set up", "F1 ", "Freq 1", "F2 ", "Freq 2", "F3 ", "Freq 3", "F4 ", "Freq 4",
    "F5 ", "Freq 5", "F6 ", "Freq 6", nullptr};
// The index is kept as romTest_ and picks the result text on screen 29, so both follow the same
// order.
inline constexpr const char* kRomRamList[] = {
    "ROM/RAM test", "ROM", "Rom", "RAM", "RAM", "EEROM", "EEROM", nullptr};
// The order has to match the table of screen numbers in the record of screen 21.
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
// Entry n is explained by step n + 1 of screen 46, whose lines stand in kTexts. "Protection" is
// entry 1 and so shows the text of step 2.
inline constexpr const char* kSystemList[] = {
    "HDC-4", "V", "Version V1.04", "P", "Protection", "ID", "Own-ID number", "N/C", "NMEA/CIF",
    "DMC", "Remote DMC", "DP", "NBDP", "RT", "Remote radio-tel", "K", "Tx-key timming",
    "L", "Line out level", nullptr};
// The index is relayTelecom_, which also picks the long name from kRelayTelecomNames, so the two
// arrays keep the same order.
inline constexpr const char* kRelayTelecomList[] = {
    "Telecom 1", "J3E", "J3E TP", "H3E", "H3E TP", "J2B", "J2B TTY", nullptr};
// These names are read as kHz like those of kBandList, except "AUTO", which reads as 0 and is
// replaced in RelayFrequency_100Hz.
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
// StartComposition and screen 3 clamp the index to 0 to 12 before reading these arrays. The check
// catches a missing entry, but not one in the wrong order.
static_assert(std::size(kFormatNames) == 13 && std::size(kCompositionStart) == 13);

// Where a set-up entry leads (choice 1, the position, is the position entry).
inline constexpr SJump kSetUpTargets[] = {
    {kCallScreen, 38}, {kCallScreen, 37}, {kCallScreen, 20}, {kCallScreen, 21},
    {kCallScreen, 22}, {kCallScreen, 23}, {kCallScreen, 24}, {kScreen, 46},
    {kScreen, 26},     {kScreen, 27}};

inline constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Each name is padded to seven characters, as wide as "Watch  " on the line above, so that the two
// rows of frequencies on the watch display line up.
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

using namespace mfhf;

namespace {

std::string Freq(const char* format, std::int32_t value_100Hz) {
    // Frequencies are whole numbers of 100 Hz, so the last digit is the tenth of a kHz: 21875
    // gives 2187 and 5, which "%05d.%d" prints as 02187.5. The format must take exactly two
    // integers. The absolute value keeps a minus sign out of the decimal.
    return Format(format, value_100Hz / 10, std::abs(value_100Hz % 10));
}

bool ExpectsAcknowledgement(int menuIndex) {
    // Individual call, position request and polling, by the index in kCallTypeList. Screen 18
    // stays on its waiting step for these and returns to the watch display for the others.
    return menuIndex == 1 || menuIndex == 9 || menuIndex == 10;
}

} // namespace

CMfHfDscController::CMfHfDscController(IDscClient& client) : CDscController(client, true) {
    telecom1_ = kTelecom1List;
    tables_ = {kTransitions, kTimedTransitions, kTexts};
    call_.callTypeIndex = 1; // Individual
    // The call type is the menu index less one, so the test call is -1. Wherever the index
    // changes, the type has to be set with it.
    call_.callType = call_.callTypeIndex - 1;
    // The date and the time of day start from the computer clock.
    const QDateTime now = client.LocalNow();
    // With no valid clock reading the four fields keep the values they already had.
    if (now.isValid()) {
        month_ = now.date().month();
        day_ = now.date().day();
        year_ = now.date().year();
        // The time is packed as hours times 100 plus minutes: 14:05 is stored as 1405. Screen 38
        // takes it apart again with / 100 and % 100.
        call_.relayUtc = now.time().hour() * 100 + now.time().minute();
    }
}

bool CMfHfDscController::SsbCheck() {
    // This is more than a test: with the radio off it also leaves the current screen. Callers
    // therefore put it last in their condition, after the step comparison, so that it runs only
    // when a transmission is due.
    if (client_.RadioOn()) return true;
    // The kScreen jump pushes nothing, so with the stack emptied first, going back from the error
    // screen does not lead into the step that tried to transmit.
    ClearHistory();
    GoTo({kScreen, 53});
    return false;
}

void CMfHfDscController::TransmitOn(STuning pair) {
    // Tuning comes before keying, so the transmitter does not come on at the frequency set before.
    // Keying off is left to the caller, which does it on entering the following step.
    client_.Tune(pair.transmit_100Hz, pair.receive_100Hz);
    KeyTransmitter(true);
    // What goes out: the DISTRESS key's alert (1), the test call (7), else the call record.
    const traffic::SDscCall call = walk_.screen == 1   ? DistressAlert()
                                   : walk_.screen == 7 ? TestCall(testAddress_)
                                                       : OutgoingCall();
    SendOn(call, pair.transmit_100Hz);
}

void CMfHfDscController::AddWorking(traffic::SDscCall& call) const {
    // Only a proposed pair has a place in the call; the ITU channel number of "CH" stays
    // with the set.
    if (message_ == 1 && traffic::IsMaritimeFrequency(working_.transmit_100Hz) &&
        traffic::IsMaritimeFrequency(working_.receive_100Hz))
        call.frequency = {working_.transmit_100Hz, working_.receive_100Hz};
}

std::int32_t CMfHfDscController::RelayFrequency_100Hz() const {
    // "AUTO" sends on the first distress frequency, 2187.5 kHz, rather than on no frequency.
    const auto f =
        static_cast<std::int32_t>(std::atof(ListName(kRelayBandList, relayBand_)) * 10 + 0.5);
    // For "AUTO" atof gives 0, and 0 * 10 + 0.5 is cut to 0, so the first band is used. An index
    // outside the list ends the same way, because ListName then returns an empty string. "4207.5"
    // gives 42075.
    return f > 0 ? f : BandFrequency_100Hz(0);
}

std::int32_t CMfHfDscController::BandFrequency_100Hz(int band) {
    // The band name read as a number of kHz.
    return static_cast<std::int32_t>(std::atof(ListName(kBandList, band)) * 10 + 0.5);
}

STuning& CMfHfDscController::FrequencyField(EFrequencyField field) {
    // A reference is returned because ExitFrequency writes the finished pair through it.
    return field == EFrequencyField::kDsc ? dsc_ : working_;
}

STuning& CMfHfDscController::SelectedScan() {
    // The selection counts from 1 while the array counts from 0. The clamp keeps the index within
    // the six entries.
    return scan_[static_cast<std::size_t>(std::clamp(scanSelected_, 1, 6) - 1)];
}

void CMfHfDscController::EnterFrequency(EFrequencyField field, const char* name) {
    // The place to return to is read from the walk, so it has to be saved before the jump to 40.
    // There is one such place, so a second call made before ExitFrequency would overwrite it.
    freqBack_ = {walk_.screen, walk_.step};
    freqField_ = field;
    // The work values start from the field, so ENT without typing keeps the frequency.
    freqWork_ = FrequencyField(field);
    freqName_ = name;
    GoTo({kScreen, 40});
}

void CMfHfDscController::ExitFrequency() {
    // Anywhere but on 40 the work values may be left over from an earlier entry and must not be
    // copied into a field.
    if (walk_.screen != 40) return;
    FrequencyField(freqField_) = freqWork_;
    // The caller's step is restored and then given an ENT, so that its own transition leads
    // onward. A GoTo would run the step's entry handler, and for step 2 of screen 18 that handler
    // opens the frequency entry again.
    SetScreenStep(freqBack_.screen, freqBack_.step);
    Dispatch(kKeyEnt);
}

void CMfHfDscController::SelectSetUp(int choice) {
    // The set-up list and its digit shortcuts both end here; a choice outside the table is
    // ignored.
    if (choice < 0 || choice >= static_cast<int>(std::size(kSetUpTargets))) return;
    if (choice == 1) {
        EnterPosition(EPositionField::kComposedDistress, true);
        return;
    }
    GoTo(kSetUpTargets[choice]);
}

void CMfHfDscController::StartComposition() {
    const int index = std::clamp(call_.callTypeIndex, 0, 12);
    // The category and type are set before the jump, so that whatever runs on entering the
    // composition screen already finds them.
    call_.callType = index - 1;
    if (index == 11) call_.category = kUrgency;
    if (index == 12) call_.category = kSafety;
    GoTo(kCompositionStart[index]);
    // Medical transport and neutral craft share screen 10 with the all-ships call, but start at
    // step 2 because their category is already fixed. The screen jump alone would leave them at
    // step 0.
    if (index == 11 || index == 12) GoTo({kStep, 2});
}

std::string CMfHfDscController::MessageLine(bool confirmed) const {
    // Screen 18 asks for the unconfirmed form, with a question mark, at step 0 and for the
    // confirmed form at step 4. With both frequencies at 21875 the first case gives "Freq?T
    // 02187.5/R 02187.5", exactly 24 characters.
    switch (message_) {
    case 1: {
        const char* f = confirmed ? "Freq:T %05d.%d" : "Freq?T %05d.%d";
        return Freq(f, working_.transmit_100Hz) + Freq("/R %05d.%d", working_.receive_100Hz);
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

// ---------------------------------------------------------------------------------------
// The relay transmission (30) and the composed distress call's transmission display (52)

int CMfHfDscController::EnterRelay(int step) {
    // Screens 30 and 52 share these three methods. Steps 1 and 3 open a list on the current
    // choice, and SelectRelay takes the answer on to step 2 or 4.
    if (step == 1) OpenList(kRelayTelecomList, relayTelecom_);
    if (step == 3) OpenList(kRelayBandList, relayBand_);
    // Screen 52 only displays the same steps, so its step 6 must not key the transmitter. The
    // relay is sent and received on one frequency, hence the same value twice.
    if (walk_.screen == 30 && step == 6 && SsbCheck()) {
        const std::int32_t f = RelayFrequency_100Hz();
        TransmitOn({f, f});
    }
    if (walk_.screen == 30 && step == 7) KeyTransmitter(false);
    return 0;
}

int CMfHfDscController::ComposeRelay(int step) {
    const std::string band = ListName(kRelayBandList, relayBand_);
    // Two step texts depend on this flag; call types other than relay-all get the selective
    // wording at step 5.
    const bool all = call_.callType == kRelayAll;
    switch (step) {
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
        // The five-digit bands make the line one too long: the blank before the colon goes.
        SetLines(" * Call in progress *", DropBlanks("Format : DIST REL " + band, {6}));
        return 1;
    case 7:
        SetLines("* Wait for relay ack *", RemainingText("Dist:         "));
        return 1;
    default:
        // Zero says that no lines were set here, as on the list steps 1 and 3.
        return 0;
    }
}

int CMfHfDscController::SelectRelay(int step, int index) {
    // The choice is stored before the jump because the display of the next step is built from it.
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
}

// ---------------------------------------------------------------------------------------
// The screens

using M = CMfHfDscController;

// Each record holds the screen number and then six handlers: on entering a step, on leaving it,
// for the display, for a key, for a list choice, and for the number of digits the step accepts. A
// null slot means the screen adds nothing there. The overrides at the end of the file run these
// only after the base class has had its turn, and a display, key or choice handler returns 1 when
// it has dealt with the event.
constexpr SScreen<M> M::kScreens[] = {
    // 0, the watch display: the receive frequencies of F1 to F6 and the scan mode.
    {0, nullptr, nullptr,
     [](M& c, int) {
         // Dividing by 10 drops the tenth of a kHz, so 21875 shows as 2187. F1 to F3 stand on the
         // first line, F4 to F6 after the mode on the second.
         const auto& s = c.scan_;
         c.SetLines(Format("Watch  %5d %5d %5d", s[0].receive_100Hz / 10, s[1].receive_100Hz / 10,
                           s[2].receive_100Hz / 10),
                    std::string(kScanModes[std::clamp(c.scanMode_, 0, 2)]) +
                        Format("%5d %5d %5d", s[3].receive_100Hz / 10, s[4].receive_100Hz / 10,
                               s[5].receive_100Hz / 10));
         return 1;
     },
     [](M& c, int, int key) {
         if (key != 2) return 0;
         // Key 2 steps through auto, manual and limit and then returns to auto. OnKey redraws the
         // display because 1 is returned.
         c.scanMode_ = (c.scanMode_ + 1) % 3;
         return 1;
     },
     nullptr, nullptr},
    // 1, the distress alert: sent on the relay DSC frequency (2187.5 kHz unless chosen).
    {1,
     [](M& c, int step) {
         // Sending starts on entering step 2 and the transmitter goes off on entering step 3.
         // TransmitOn picks the distress alert because the walk stands on screen 1.
         if (step == 2 && c.SsbCheck()) {
             const std::int32_t f = c.RelayFrequency_100Hz();
             c.TransmitOn({f, f});
         }
         if (step == 3) c.KeyTransmitter(false);
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 2, the set-up menu; a digit chooses at once.
    {2,
     [](M& c, int) {
         c.OpenList(kSetUpList, 0);
         return 0;
     },
     nullptr, nullptr,
     [](M& c, int, int key) {
         // Digits count as shortcuts only while the list is open. 5 and 8 have no row in the table
         // and fall through to 0.
         if (!c.list_ || key < 0 || key > 9) return 0;
         for (const auto& s : kSetUpShortcuts)
             if (s[0] == key) {
                 // The list is closed before the jump, since the target may open one of its own:
                 // digit 3 leads to screen 21, which opens the self-test list on entry. Closing
                 // afterwards would remove that one.
                 c.CloseList();
                 c.SelectSetUp(s[1]);
                 return 1;
             }
         return 0;
     },
     [](M& c, int, int index) {
         c.SelectSetUp(index);
         return 1;
     },
     nullptr},
    // 3, the call type.
    {3,
     [](M& c, int step) {
         if (step != 1) return 0;
         // The filing list has no test call, so its entries stand one lower: Individual is index 1
         // in the call record but entry 0 here.
         if (c.filing_) c.OpenList(kFilingCallTypeList, c.call_.callTypeIndex - 1);
         else c.OpenList(kCallTypeList, c.call_.callTypeIndex);
         return 0;
     },
     nullptr,
     [](M& c, int step) {
         if (step != 0) return 0;
         // "POSITION REQUEST" makes the line one too long: the blank before the mark goes.
         c.SetLines("* MF/HF call message *",
                    DropBlanks(std::string("Format ? ") +
                                   kFormatNames[std::clamp(c.call_.callTypeIndex, 0, 12)],
                               {6}));
         return 1;
     },
     [](M& c, int step, int key) {
         if (step != 0 || key != kKeyEnt) return 0;
         c.StartComposition();
         return 1;
     },
     [](M& c, int, int index) {
         // This undoes the shift made when the list was opened: entry 0 while filing is stored as
         // 1, Individual.
         c.call_.callTypeIndex = index + (c.filing_ ? 1 : 0);
         c.call_.callType = c.call_.callTypeIndex - 1;
         // The jump puts the list step on the history, so going back from the format line leads to
         // the list again.
         c.GoTo({kCallStep, 0});
         return 1;
     },
     nullptr},
    // 7, the test call to a coast station.
    {7,
     [](M& c, int step) {
         // Step 2 stores the entry. Loading the address here means that a pass from step 0
         // straight to step 2 writes back the same address and not a number left from another
         // screen.
         if (step == 0) c.entry_ = c.testAddress_;
         if (step == 1) c.LoadEntry(c.testAddress_ == kNone ? 0 : c.testAddress_);
         // With no address held and nothing typed, the entry is 0 and is not stored, so the
         // address stays unset. Once an address exists, whatever was entered replaces it.
         if (step == 2 && (c.testAddress_ != kNone || c.entry_ != 0)) c.testAddress_ = c.entry_;
         if (step == 3) c.OpenList(kBandList, c.band_);
         // The call goes out on entering step 5, on the band chosen at step 3, with one frequency
         // for both directions. Step 6 keys the transmitter off and waits.
         if (step == 5 && c.SsbCheck()) {
             const std::int32_t f = BandFrequency_100Hz(c.band_);
             c.TransmitOn({f, f});
         }
         if (step == 6) c.KeyTransmitter(false);
         return 0;
     },
     nullptr,
     [](M& c, int step) {
         const std::string band = ListName(kBandList, c.band_);
         switch (step) {
         case 0: c.SetLines(AddressText("Coast AD ? ", c.testAddress_), "DSC : " + band); return 1;
         case 1:
             // Seven digits are accepted here while nine are shown: a coast station's identity
             // begins with two zeros, and the padding supplies them, so 1234567 reads 001234567.
             c.SetLines(AddressText("Coast AD : ", c.testAddress_),
                        Format("DIGITS IN = %09d", c.entry_));
             return 1;
         case 2: c.SetLines(AddressText("Coast AD : ", c.testAddress_), "DSC ? " + band); return 1;
         case 4: c.SetLines("* Ready for calling *", "INDIVIDUAL CALL " + band); return 1;
         // Only the first line changes, so the band set up at step 4 stays visible below it.
         case 5: c.SetLine(0, "* Call in progress *"); return 1;
         case 6: c.SetLines(" * Waiting for ack BQ *", "Next " + band); return 1;
         default: return 0;
         }
     },
     nullptr,
     [](M& c, int step, int index) {
         if (step != 3) return 0;
         // Steps 4 to 6 read the band for the display and the frequency, so it is stored before
         // the jump.
         c.band_ = index;
         c.GoTo({kStep, 4});
         return 1;
     },
     [](const M&, int step) { return step == 1 ? 7 : 0; }},
    // 8, call composition: position requests and polling skip the telecommands.
    {8,
     [](M& c, int step) {
         if (step == 4 && (c.call_.callType == kPosRequest || c.call_.callType == kPolling)) {
             // Two jumps are needed because a screen jump always lands on step 0. Neither one
             // pushes history, so going back does not return to this step, which would only jump
             // forward again. Step 4 of screen 18 leaves the message line blank for these two call
             // types.
             c.GoTo({kScreen, 18});
             c.GoTo({kStep, 4});
             return 1;
         }
         return 0;
     },
     nullptr, nullptr,
     [](M& c, int step, int key) {
         // ENT at step 4 accepts the telecommand as it stands; choosing from the list at step 5
         // stores a new one first. Both lead to the same screen.
         if (step != 4 || key != kKeyEnt) return 0;
         c.GoTo({kCallScreen, 18});
         return 1;
     },
     [](M& c, int step, int index) {
         if (step != 5) return 0;
         c.call_.telecom1 = index;
         c.GoTo({kCallScreen, 18});
         return 1;
     },
     nullptr},
    // 10, the all-ships call goes on to the frequencies.
    {10, nullptr, nullptr, nullptr,
     [](M& c, int step, int key) {
         if (step != 2 || key != kKeyEnt) return 0;
         c.GoTo({kCallScreen, 18});
         return 1;
     },
     [](M& c, int step, int index) {
         if (step != 3) return 0;
         c.call_.telecom1 = index;
         c.GoTo({kCallScreen, 18});
         return 1;
     },
     nullptr},
    // 11, the relay composition goes on to the relay transmission.
    {11,
     [](M& c, int step) {
         if (step != 8) return 0;
         // Step 8 is only a passage. The plain screen jump keeps it off the history, so going back
         // cannot land on it and be sent forward again.
         c.GoTo({kScreen, 30});
         return 1;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 18, frequency, message and transmission.
    {18,
     [](M& c, int step) {
         switch (step) {
         // The list opens on Frequency, entry 1, whatever was chosen last.
         case 1: c.OpenList(kMessageList, 1); break;
         // Screen 40 takes over at once, and ExitFrequency later returns to this step and sends
         // ENT from it. Step 5 works the same way for the DSC frequency.
         case 2: c.EnterFrequency(EFrequencyField::kWorking, "Freq"); return 1;
         case 3: c.LoadEntry(c.channel_); break;
         case 5: c.EnterFrequency(EFrequencyField::kDsc, "DSC-f"); return 1;
         case 7:
             if (c.SsbCheck()) c.TransmitOn(c.dsc_);
             break;
         case 8:
             // The transmitter goes off first in either case, so the retuning below is done with
             // it unkeyed.
             c.KeyTransmitter(false);
             if (!ExpectsAcknowledgement(c.call_.callTypeIndex)) {
                 // With no acknowledgement to wait for, the set moves from the DSC frequency to
                 // the working pair and shows the watch display. Otherwise it stays on this step,
                 // whose display shows the countdown.
                 c.client_.Tune(c.working_.transmit_100Hz, c.working_.receive_100Hz);
                 c.GoTo({kCallScreen, 0});
                 return 1;
             }
             break;
         case 9: c.EnterPosition(EPositionField::kComposedWithRelayUtc, true); return 1;
         default: break;
         }
         return 0;
     },
     // The channel is kept when its entry is left with ENT, not on every pass.
     [](M& c, int step) {
         if (step == 3 && c.lastKey_ == kKeyEnt) c.channel_ = c.entry_;
     },
     [](M& c, int step) {
         const std::string dscPair =
             Freq("T %05d.%d", c.dsc_.transmit_100Hz) + Freq("/R %05d.%d", c.dsc_.receive_100Hz);
         const std::string dscTx = Freq("%5d.%d", c.dsc_.transmit_100Hz);
         switch (step) {
         case 0:
             // "DSC : T" leaves no room for the last digit: the blank after the colon goes.
             c.SetLines(c.MessageLine(false), DropBlanks("DSC : " + dscPair, {5}));
             return 1;
         case 3:
             c.SetLines(Format("Channel <%5d>", c.channel_), Format("DIGITS = %05d", c.entry_));
             return 1;
         case 4: {
             // Position requests and polling carry no message, so their first line is left empty.
             const bool noMessage = c.call_.callType == kPosRequest || c.call_.callType == kPolling;
             c.SetLines(noMessage ? std::string() : c.MessageLine(true), "DSC ?" + dscPair);
             return 1;
         }
         case 6: {
             std::string l1;
             // The wording follows the menu index, not the call type: 3, 11 and 12 are all ships,
             // medical transport and neutral craft.
             switch (c.call_.callTypeIndex) {
             case 7: l1 = "GROUP CALL "; break;
             case 8: l1 = "GEOGRAPHIC AREA "; break;
             case 3: case 11: case 12: l1 = "ALL SHIP CALL "; break;
             default: l1 = "INDIVIDUAL CALL "; break;
             }
             c.SetLines(c.filing_ ? " * Ready for filing *" : "* Ready for calling *", l1 + dscTx);
             return 1;
         }
         case 7: c.SetLine(0, "* Call in progress *"); return 1;
         case 8: {
             // The countdown is held at 0 or above so that no minus sign can appear. The digit
             // after the point is tens of seconds, not tenths of a minute: 95 seconds give 95 / 60
             // = 1 and 35 / 10 = 3, shown as "1.3 min".
             const int s = std::max(0, c.Countdown());
             c.SetLines("* Wait for ack BQ *", Freq("Next %5d.%d", c.dsc_.transmit_100Hz) +
                                                   Format("    %d.%d min", s / 60, s % 60 / 10));
             return 1;
         }
         case 9: c.SetLine(0, "Position prog"); return 1;
         default: return 0;
         }
     },
     nullptr,
     [](M& c, int step, int index) {
         if (step != 1) return 0;
         c.message_ = index;
         // In the order of kMessageList: no information goes straight to the summary at 4,
         // frequency to 2, channel to 3 and position to 9. Step 9 is reached without a push
         // because it hands over to the position entry at once.
         constexpr SJump next[] = {{kCallStep, 4}, {kCallStep, 2}, {kCallStep, 3}, {kStep, 9}};
         c.GoTo(next[std::clamp(index, 0, 3)]);
         return 1;
     },
     [](const M&, int step) { return step == 3 ? 5 : 0; }},
    // 21, the self-test menu.
    {21,
     [](M& c, int) {
         c.OpenList(kSelfTestList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int, int index) {
         // One screen for each entry of kSelfTestList: ROM/RAM leads to 29, the keyboard test to
         // 34 and the printer test to 36.
         constexpr int tests[] = {29, 32, 33, 34, 35, 36};
         c.GoTo({kScreen, tests[std::clamp(index, 0, 5)]});
         return 1;
     },
     nullptr},
    // 22, the print-out menu (its first choice is shared).
    {22,
     [](M& c, int) {
         c.OpenList(kPrintOutMenuList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int, int index) {
         // TYPE, entry 1, leads to the printer type; any other choice that arrives here leads to
         // 43.
         c.GoTo({kCallScreen, index == 1 ? 47 : 43});
         return 1;
     },
     nullptr},
    // 23, sound: key click or the monitor source.
    {23,
     [](M& c, int step) {
         c.OpenList(step == 0 ? kSoundList : kMonitorList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int step, int index) {
         if (step == 0) {
             // Choosing the monitor pushes the sound list, so going back from the sources returns
             // to it.
             c.GoTo(index == 0 ? SJump{kScreen, 41} : SJump{kCallStep, 1});
         } else {
             c.monitor_ = index;
             c.GoTo({kScreen, 0});
         }
         return 1;
     },
     nullptr},
    // 24, the File menu (its choices are shared).
    {24,
     [](M& c, int) {
         c.OpenList(kFileList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 26, the scan frequencies.
    {26,
     [](M& c, int step) {
         // The list index is one less than the stored selection, so the frequency edited last is
         // highlighted.
         if (step == 0) c.OpenList(kScanList, c.scanSelected_ - 1);
         // The entry is in units of 100 Hz and takes six digits, enough for 125770, which is
         // 12577.0 kHz.
         if (step == 1) c.LoadEntry(c.SelectedScan().transmit_100Hz);
         if (step == 2) c.LoadEntry(c.SelectedScan().receive_100Hz);
         return 0;
     },
     [](M& c, int step) {
         // The entry is stored each time the step is left. Leaving without typing changes nothing,
         // because the entry was loaded with the same value on arrival.
         if (step == 1) c.SelectedScan().transmit_100Hz = c.entry_;
         if (step == 2) c.SelectedScan().receive_100Hz = c.entry_;
     },
     [](M& c, int step) {
         if (step != 1 && step != 2) return 0;
         // The first line shows the stored pair while the second shows the digits being typed;
         // they agree again once the step is left.
         const STuning& p = c.SelectedScan();
         c.SetLines(Format("SetF%d", c.scanSelected_) + Freq("<T%05d.%d", p.transmit_100Hz) +
                        Freq("/R%05d.%d>", p.receive_100Hz),
                    step == 1 ? Freq("XMIT =%05d.%dkHz  RCV", c.entry_)
                              : Freq("XMIT  RCV=%05d.%dkHz", c.entry_));
         return 1;
     },
     nullptr,
     [](M& c, int, int index) {
         // The selection is set before the jump because entering step 1 loads the transmit
         // frequency of whichever scan entry is selected.
         c.scanSelected_ = index + 1;
         c.GoTo({kStep, 1});
         return 1;
     },
     [](const M&, int step) { return step == 1 || step == 2 ? 6 : 0; }},
    // 29, the ROM/RAM test.
    {29,
     [](M& c, int step) {
         if (step == 0) c.OpenList(kRomRamList, 0);
         return 0;
     },
     nullptr,
     [](M& c, int step) {
         if (step != 1) return 0;
         constexpr const char* results[] = {"ROM : CHECK OK", "RAM : CHECK OK", "EEROM : CHECK OK"};
         c.SetLines("", results[std::clamp(c.romTest_, 0, 2)]);
         return 1;
     },
     nullptr,
     [](M& c, int, int index) {
         // The display of step 1 picks its text by this value, so it is stored before the jump.
         c.romTest_ = index;
         c.GoTo({kStep, 1});
         return 1;
     },
     nullptr},
    {30, [](M& c, int step) { return c.EnterRelay(step); }, nullptr,
     [](M& c, int step) { return c.ComposeRelay(step); }, nullptr,
     [](M& c, int step, int index) { return c.SelectRelay(step, index); }, nullptr},
    // 32, the remote loop test.
    {32,
     [](M& c, int) {
         c.OpenList(kRemoteLoopList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int, int) {
         // Board, connector and call all lead to the same screen; the index is not used.
         c.GoTo({kCallScreen, 54});
         return 1;
     },
     nullptr},
    // 34, the keyboard test shows the key pressed.
    {34, nullptr, nullptr,
     [](M& c, int) {
         c.SetLines("Keyboard test", Format("test:[any key]     %c", c.keyboardChar_));
         return 1;
     },
     [](M& c, int, int key) {
         // Other keys, ENT among them, are refused here and so are not shown as characters.
         if (!((key >= 0 && key <= 9) || key == kKeyUp || key == kKeyDown)) return 0;
         // The two arrow keys have no digit to show and appear as < and >. A digit key is turned
         // into its character: 7 becomes '7'.
         c.keyboardChar_ = key == kKeyUp     ? '<'
                           : key == kKeyDown ? '>'
                                             : static_cast<char>('0' + key);
         return 1;
     },
     nullptr, nullptr},
    // 38, date and time. A month above 12 is kept as 12 when it is stored.
    {38,
     [](M& c, int step) {
         // The order of these four fields is the order of the steps: month, day, year, time. Month
         // and day take two digits, year and time four.
         const int fields[] = {c.month_, c.day_, c.year_, c.call_.relayUtc};
         if (step >= 0 && step <= 3) c.LoadEntry(fields[step]);
         return 0;
     },
     [](M& c, int step) {
         if (step == 0) c.month_ = std::min(c.entry_, 12);
         if (step == 1) c.day_ = c.entry_;
         if (step == 2) c.year_ = c.entry_;
         if (step == 3) c.call_.relayUtc = c.entry_;
     },
     [](M& c, int step) {
         // A month of 0 (typed as "00") shows as January rather than before the names.
         const char* month = kMonths[std::clamp(c.month_, 1, 12) - 1];
         const int hhmm = c.call_.relayUtc;
         std::string l1;
         // The second line puts the typed value beside the name of its own field, so the cursor
         // appears to move along the line. Step 3, the time, falls to the default.
         switch (step) {
         case 0: l1 = Format("MON=%02d    DATE YEAR TIME", c.entry_); break;
         case 1: l1 = Format("MON DATE=%02d    YEAR TIME", c.entry_); break;
         // One of the blanks before TIME goes, so that the line keeps its 24 characters.
         case 2: l1 = Format("MON DATE YEAR=%04d  TIME", c.entry_); break;
         default:
             // The typed time is split like the stored one: 1405 shows as 14:05.
             l1 = Format("MON DATE YEAR TIME=%02d:%02d", c.entry_ / 100, c.entry_ % 100);
             break;
         }
         c.SetLines(Format("UTC <%s/%02d/%04d  %02d:%02d", month, c.day_, c.year_, hhmm / 100,
                           hhmm % 100),
                    l1);
         return 1;
     },
     nullptr, nullptr,
     [](const M&, int step) { return step <= 1 ? 2 : 4; }},
    // 39, the working frequency list.
    {39,
     [](M& c, int) {
         c.OpenList(kWorkFrequencyList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int, int) {
         c.GoTo({kCallScreen, 54});
         return 1;
     },
     nullptr},
    // 40, the frequency entry.
    {40,
     [](M& c, int step) {
         // Entry works on a copy of the pair. The working or DSC field itself changes only in
         // ExitFrequency, so leaving 40 in another way keeps the old frequency.
         if (step == 0) c.LoadEntry(c.freqWork_.transmit_100Hz);
         if (step == 1) c.LoadEntry(c.freqWork_.receive_100Hz);
         return 0;
     },
     [](M& c, int step) {
         if (step == 0) c.freqWork_.transmit_100Hz = c.entry_;
         if (step == 1) c.freqWork_.receive_100Hz = c.entry_;
     },
     [](M& c, int step) {
         // Both frequencies fill the line only without the blanks after "Freq", "T" and "R".
         c.SetLines(DropBlanks(Freq("Freq :<T %05d.%d", c.freqWork_.transmit_100Hz) +
                                   Freq("/R %05d.%d>", c.freqWork_.receive_100Hz),
                               {18, 8, 4}),
                    step == 0 ? Freq("XMIT=%05d.%d  RCV", c.entry_)
                              : Freq("XMIT  RCV=%05d.%d", c.entry_));
         return 1;
     },
     [](M& c, int step, int key) {
         if (key != kKeyEnt) return 0;
         // The digits of the current step are still only in the entry, and the leave handler above
         // moves them into the work pair. It has to run before ExitFrequency copies that pair to
         // the field, or the last number typed would be lost.
         c.OnLeaveStep(40, step);
         c.ExitFrequency();
         return 1;
     },
     nullptr,
     [](const M&, int step) { return step == 0 || step == 1 ? 6 : 0; }},
    // 44, the composed distress call goes on to its transmission display.
    {44,
     [](M& c, int step) {
         if (step != 4) return 0;
         // As on screen 11, the last step only passes on to the next screen and leaves no trace in
         // the history.
         c.GoTo({kScreen, 52});
         return 1;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 45, the telephone call goes on to the acknowledgement request.
    {45,
     [](M& c, int step) {
         if (step != 4) return 0;
         c.GoTo({kScreen, 49});
         return 1;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 46, system information.
    {46,
     [](M& c, int step) {
         if (step == 0) c.OpenList(kSystemList, 0);
         return 0;
     },
     nullptr, nullptr,
     [](M& c, int step, int key) {
         if (step < 1 || step > 9 || key != kKeyEnt) return 0;
         // The history still holds step 0 from the choice that led here. The next choice pushes
         // the same pair again, which PushHistory finds instead of adding, so browsing the entries
         // does not make the stack grow.
         c.GoTo({kStep, 0});
         return 1;
     },
     [](M& c, int, int index) {
         // Step 0 is the list itself, so entry 0 is explained on step 1 and entry 8 on step 9.
         c.GoTo({kCallStep, index + 1});
         return 1;
     },
     nullptr},
    // 47, the printer type.
    {47,
     [](M& c, int) {
         // The list opens on the printer type in use, so a plain confirmation keeps it.
         c.OpenList(kPrinterTypeList, c.printer_);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](M& c, int, int index) {
         c.printer_ = index;
         c.GoTo({kScreen, 0});
         return 1;
     },
     nullptr},
    // 49, individual and telephone calls with an acknowledgement request.
    {49,
     [](M& c, int step) {
         // Step 1 is only a doorway to the frequency entry. It is restored when the entry ends,
         // and the ENT sent from it leads on.
         if (step == 1) {
             c.EnterFrequency(EFrequencyField::kDsc, "DSC-f");
             return 1;
         }
         // The transmit and receive halves of the DSC pair may differ here, unlike the test call
         // and the relay, which use one frequency for both. Step 5 keys the transmitter off.
         if (step == 4 && c.SsbCheck()) c.TransmitOn(c.dsc_);
         if (step == 5) c.KeyTransmitter(false);
         return 0;
     },
     nullptr,
     [](M& c, int step) {
         const std::string dscTx = Freq("%5d.%d", c.dsc_.transmit_100Hz);
         switch (step) {
         case 0:
             c.SetLines("EOS : ACK RQ", "DSC ?" + Freq("T %05d.%d", c.dsc_.transmit_100Hz) +
                                            Freq("/R %05d.%d", c.dsc_.receive_100Hz));
             return 1;
         case 2:
             c.SetLines(c.filing_ ? " * Ready for filing *" : " * Ready for calling * ",
                        "INDIVIDUAL CALL " + dscTx);
             return 1;
         case 3:
             c.SetLines("INDIVIDUAL CALL " + dscTx, Format("ADDRESS : %09d", c.call_.coastAddress));
             return 1;
         case 4: c.SetLines(" * Call in progress * ", "INDIVIDUAL CALL " + dscTx); return 1;
         case 5:
             c.SetLines(" * Waiting for ack BQ *", Freq("Next %05d.%d", c.dsc_.transmit_100Hz));
             return 1;
         default: return 0;
         }
     },
     nullptr, nullptr, nullptr},
    {52, [](M& c, int step) { return c.EnterRelay(step); }, nullptr,
     [](M& c, int step) { return c.ComposeRelay(step); }, nullptr,
     [](M& c, int step, int index) { return c.SelectRelay(step, index); }, nullptr},
};

std::span<const SScreen<M>> CMfHfDscController::Screens() {
    // The check runs when the file is compiled, so a screen number used twice stops the build
    // instead of leaving one of the records without effect.
    static_assert(EachScreenOnce(std::span<const SScreen<M>>(kScreens)),
                  "an MF/HF screen has two records");
    return kScreens;
}

// ---------------------------------------------------------------------------------------
// The ten operations: the shared behaviour first, then the MF/HF screens' records.

int CMfHfDscController::GoTo(const SJump& record) {
    // The base class moves the walk first, so the record entered is that of the new position. If
    // it reports the jump as handled, no entry handler runs here. Entry handlers may call GoTo
    // again, so one call can pass through several steps.
    if (CDscController::GoTo(record)) return 1;
    return Enter(Screens(), *this);
}

int CMfHfDscController::ComposeDisplay() {
    // Lines set by the base class take precedence, and a record composes only what it has left
    // open.
    if (CDscController::ComposeDisplay()) return 1;
    return Compose(Screens(), *this);
}

void CMfHfDscController::OnLeaveStep(int screen, int step) {
    // Nothing is returned here, so both parts run each time a step is left: the shared one first,
    // then the record that stores the entry.
    CDscController::OnLeaveStep(screen, step);
    Leave(Screens(), *this, screen, step);
}

int CMfHfDscController::OnKey(int key) {
    if (CDscController::OnKey(key)) return 1;
    const int consumed = Key(Screens(), *this, key);
    // The handler may have changed only a value, such as the scan mode or the character of the
    // keyboard test, without any jump, so the display is drawn again.
    if (consumed) Refresh();
    return consumed;
}

int CMfHfDscController::OnDigit(int digit) {
    if (CDscController::OnDigit(digit)) return 1;
    const int width = Width(Screens(), *this);
    // A width of 0 means that the step takes no number, and the digit is reported as not used.
    if (width <= 0) return 0;
    TypeDigit(digit, width);
    return 1;
}

int CMfHfDscController::OnListSelect(int index) {
    // A choice the base class has dealt with does not reach the records, so a record sees only
    // what is particular to its own screen.
    if (CDscController::OnListSelect(index)) return 1;
    return Select(Screens(), *this, index);
}

} // namespace torvan
