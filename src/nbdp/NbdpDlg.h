#pragma once
// CNbdpDlg: the NBDP (HF radiotelex) terminal, equipment 15, on the character terminal.
//
// Rows 2 to 7 are the status area (clock, station, flags, frequencies, link state and
// counters); rows 8 to 24 the communication window, where the characters of the simulated
// radio link scroll. A call selects a station, tunes the HF SSB set through ISsbControl,
// runs its timed steps ("Channel Busy Check", "Calling", link up; counted by its CNbdpLink)
// and then exchanges text with the remote station: the station called when it answered over
// the traffic hub, else a simulated one that answers with a fixed sample. The terminal also
// scans the channels of a scan entry, watches the start times of timer programs and runs a
// self test. Its four tables live in data/nbdp.dat, its setup in data/nbdpsystem.dat.
//
// The application owns the object for the whole run; the HF SSB set is not owned. Software
// timers (kept running while the window is hidden): 1 clock and ARQ time (first after 30 s,
// then every second; it draws only while the window is shown), 2 the remote answer (250 ms), 3
// sending a message file (250 ms), 4 the call steps (1000 ms), 5 the timer-operation check (1000
// ms), 6 started with a timer program (no action), 7 the scan step (the dwell time), 8 the
// received call's steps (1000 ms, while an ARQ call or FEC broadcast from the traffic hub is on).
//
// Reception: the terminal hears the traffic hub on the receive frequency it is tuned to and, while
// scanning, on every frequency of the scan entry. A call it hears goes to its CNbdpLink, which
// prints it in the communication window; what the operator types on a link goes out on the hub.

#include "framework/DataFile.h"
#include "hf/SsbControl.h"
#include "nbdp/NbdpLink.h"
#include "nbdp/NbdpTables.h"
#include "terminal/TerminalDlg.h"
#include "traffic/TrafficHub.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvan {

class CRecordReader;

namespace nbdp {

// Command identifiers of the menu file.
namespace cmd {
constexpr unsigned kPrint = 30650, kClearWindow = 30800, kCall = 32000, kMacro = 32100,
                   kFileToSend = 32200, kCancelSending = 32300, kScan = 32400, kReceiveMode = 32500,
                   kTimerOperation = 32600, kHighTension = 32700, kManualCall = 32800,
                   kSetFrequency = 32900, kNmea = 33000, kDistressFrequencies = 33400,
                   kStationEntry = 34000, kTimerEntry = 34100, kScanEntry = 34200,
                   kUserChannelEntry = 34300, kSystemSetup = 35000, kRemoteAnswerback = 36000,
                   kOwnAnswerback = 37000, kOver = 38000, kDisconnect = 39000;
} // namespace cmd

// The three calls a template dialog makes to its handler: when it opens (fill the fields), for
// each key while it is open, and when it closes (take what was chosen).
enum EDialogPhase : int { kPhaseOpen = 0, kPhaseKey = 1, kPhaseClose = 2 };

// Template identifiers of the terminal's dialogs.
namespace tpl {
constexpr unsigned kTest = 50000, kUserChannels = 50020, kYesNo = 50021, kStations = 51000,
                   kScanEntries = 51001, kSetFrequency = 51003, kManualCall = 51004,
                   kCallStation = 51005, kSystemSetup = 51006, kNmea = 51021,
                   kDistressFrequencies = 51022, kTimedMessage = 51023, kMessage = 51024,
                   kReceiveMode = 51028, kSelfTest = 51029, kTimerPrograms = 51030,
                   kTimerSelect = 51031, kScanSelect = 51032;
} // namespace tpl

// Commands that only open one of the terminal's dialogs. Those that change the link's mode or
// frequencies are refused ("CONNECTING") while a link is up, and redraw the status area when
// their dialog ends with OK.
struct SDialogCommand {
    unsigned command;
    unsigned templateId;
    bool changesLink;
};
inline constexpr SDialogCommand kDialogCommands[] = {
    {cmd::kReceiveMode, tpl::kReceiveMode, true},
    {cmd::kSetFrequency, tpl::kSetFrequency, true},
    {cmd::kNmea, tpl::kNmea, false},
    {cmd::kDistressFrequencies, tpl::kDistressFrequencies, false},
    {cmd::kStationEntry, tpl::kStations, false},
    {cmd::kTimerEntry, tpl::kTimerPrograms, false},
    {cmd::kScanEntry, tpl::kScanEntries, false},
    {cmd::kUserChannelEntry, tpl::kUserChannels, false},
    {cmd::kSystemSetup, tpl::kSystemSetup, false},
};

// Software timers.
constexpr unsigned kClockTimer = 1, kRemoteTimer = 2, kSendTimer = 3, kCallTimer = 4,
                   kTimerOperationTimer = 5, kProgramTimer = 6, kScanTimer = 7, kReceiveTimer = 8;
inline constexpr int kReceiveStep_ms = 1000;

// What one of the terminal's own dialogs takes and gives: the text and seconds of a message box,
// or the index a selection gives back on OK (-1 when its list is empty).
struct SDialogData {
    int seconds = 0;
    std::string text;
    int chosen = -1;
};

// Communication modes, indexes of kModeNames.
constexpr int kModeAuto = 0, kModeArq = 1, kModeFec = 2;
inline constexpr const char* kModeNames[] = {"Auto", "ARQ ", "FEC "};

// The status area: where each item goes (row, column).
struct SScreenPos {
    int row, col;
};
inline constexpr SScreenPos kClockPos = {2, 50};
inline constexpr SScreenPos kStationPos = {3, 2};
inline constexpr SScreenPos kPrintPos = {3, 44};
inline constexpr SScreenPos kScanPos = {3, 50};
inline constexpr SScreenPos kTimerOpPos = {3, 55};
inline constexpr SScreenPos kHighTensionPos = {3, 60};
inline constexpr SScreenPos kFrequencyPos = {4, 2};
inline constexpr SScreenPos kModePos = {4, 48};
inline constexpr SScreenPos kStatusPos = {5, 2};
inline constexpr SScreenPos kConnectPos = {5, 20};
inline constexpr SScreenPos kSendPos = {5, 29};
inline constexpr SScreenPos kLockPos = {5, 35};
inline constexpr SScreenPos kErrorPos = {5, 41};
inline constexpr SScreenPos kCountersPos = {6, 2};
inline constexpr SScreenPos kArqTimePos = {6, 59};
inline constexpr int kTopRuleRow = 2, kBottomRuleRow = 7;
inline constexpr int kWindowTop = 8, kWindowBottom = 24, kWindowRows = 17;
// A link line holds at most this many characters; the window row is padded to 71.
inline constexpr int kLinkLineMax = 71;

// Entry-table dialogs: the yes/no question's position per table.
struct SYesNoPos {
    unsigned templateId;
    int x, y;
};
inline constexpr SYesNoPos kYesNoPositions[] = {
    {tpl::kUserChannels, 43, 9},
    {tpl::kStations, 44, 10},
    {tpl::kScanEntries, 56, 5},
    {tpl::kTimerPrograms, 56, 5},
};

// The self test's lines at column 51, one second apart; row 11 depends on the radio.
inline constexpr int kSelfTestColumn = 51;
inline constexpr const char* kSelfTestLines[] = {
    "ver. 1.00*1       :OK", "ver. 1.02*1       :OK", "ver. 1.13*1       :OK",
    "ID xxxx*2         :OK", "ID xxxx*2         :OK", "Printer not Ready :NG",
};
inline constexpr const char* kSelfTestRadioOff = "ID xxxx*2         :NG";

// The scan dialogs' rows beside the channel table.
inline constexpr int kScanRows = 6;
inline constexpr int kScanFirstRow = 17;
inline constexpr int kScanSlotColumn = 12, kScanReceiveColumn = 30, kScanTransmitColumn = 42;
inline constexpr int kScanMaxScroll = kScanSlots - kScanRows;
// A scan step tries at most every slot once.
inline constexpr int kScanProbesPerStep = kScanSlots;

} // namespace nbdp

class CNbdpDlg : public CTerminalDlg, public traffic::ITrafficSet, private nbdp::INbdpLinkClient {
public:
    static constexpr int kIdentifier = 15;
    static constexpr unsigned kMenuId = 55001;

    // The operating state, as the status area shows it; the link's own flags (connect, lock,
    // send, error, turn) are its CNbdpLink's, read through Flags().
    struct SLink {
        std::int32_t transmit_100Hz = 0, receive_100Hz = 0;
        std::int32_t manualId = 0;
        int mode = nbdp::kModeAuto, savedMode = nbdp::kModeAuto;
        int print = 0, scan = 0, timerOp = 0, highTension = 0;
        int volume = 0;
        std::string stationName;
        int scanEntry = 0, scanPos = -1;
        int startedProgram = -1;
    };

    CNbdpDlg();
    ~CNbdpDlg() override;

    // The HF SSB set the calls tune and key (not owned; null: no radio connected).
    void SetRadio(ISsbControl* radio) { radio_ = radio; }

    // CEquipmentDlg
    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;
    // CTerminalDlg
    void OnTerminalKey(std::uint32_t keyCode) override;
    void DrawStatusArea() override;
    int OnTemplateDialog(unsigned templateId, int phase, std::uint32_t keyCode,
                         CTemplateDlg& dlg) override;
    bool OnCommand(unsigned command) override;

    // Operations of the link.
    void PutLinkChar(std::uint32_t keyCode, bool fromRemote);
    // Channel number to frequencies in 0.1 kHz; false (nothing written) when unknown.
    bool LookupChannel(std::int32_t channel, std::int32_t& transmit, std::int32_t& receive) const;
    void ShowTimedMessage(int seconds, const std::string& text);
    void ShowMessage(const std::string& text);
    void Disconnect();

    // Reception over the traffic hub.
    int TrafficSetId() const override { return kIdentifier; }
    traffic::SWatch Watching() const override;
    void OnTraffic(const traffic::SMessage& message) override;
    const nbdp::CNbdpLink& Received() const { return received_; }

    const SLink& Link() const { return link_; }
    // The link's flags, kept by the link object.
    const nbdp::SLinkFlags& Flags() const { return received_.Flags(); }
    const nbdp::SNbdpTables& Tables() const { return tables_; }
    nbdp::SNbdpTables& MutableTables() { return tables_; }
    const std::vector<std::string>& LinkLines() const { return lines_; }
    bool SendingFile() const { return sendFile_ != nullptr; }
    int LinesToSend() const { return linesToSend_; }
    // Paths of the data files under the base path.
    static QString TablesPath();
    static QString SystemPath();
    // Saves the tables now (also done at destruction) when they changed; false, reported in a
    // box and the activity log, when the file could not be written.
    bool SaveTables();

protected:
    void OnCreate() override;
    // The data of the innermost of the terminal's own dialogs that is open (null: none).
    const nbdp::SDialogData* OpenDialogData() const { return dialogData_; }

private:
    enum class ETable { UserChannels, ScanEntries, Stations, TimerPrograms };

    bool RadioOn() const { return radio_ && radio_->IsOn(); }
    // Runs one of the terminal's own dialogs with its data; a dialog nested in its wait has
    // its own, and the outer one's comes back when it ends.
    unsigned RunDialog(unsigned templateId, nbdp::SDialogData& data);
    // INbdpLinkClient
    void PrintLine(const QString& line) override;
    void ShowLink(nbdp::ELinkKind kind, bool connected) override;
    void Log(const QString& text) override { LogActivity(text); }
    // A line the operator ended with Enter while a link is up goes out on the hub.
    void PublishLine(const std::string& line);
    const char* LinkKindName() const;
    void LoadTables();
    // The communication window may be painted: no document open and no popup over it.
    bool WindowFree() const;
    void RedrawWindow();
    void PutLinkLine(const std::string& line);
    void WriteNewestLine();
    void UpdateNow();
    void DrawClock();
    int ArqTime() const;
    void Refuse(); // "CONNECTING"
    // An operation that waits inside itself (starting: it is in that wait now) is not started
    // again, and none starts while a link is up; false, after the beep or the refusal.
    bool MayStart(bool starting);
    // Sends the link's frequencies to the radio and shows them.
    void TuneLink();
    void StopScan();
    void ReportRadioOff();

    // Commands.
    void CallOperation();
    void ManualCall();
    void FileToSend();
    void CancelSending();
    void CloseSendFile();
    void SendAnswerback(const std::string& text, bool remoteForm);
    void Over();
    void ScanStartStop();
    void TimerOperationStartStop();
    // The call's timed steps, calling the station with that selective call number.
    void StartCallSequence(std::int32_t called);
    // INbdpLinkClient: the ship's own call's steps.
    void ShowCallMessage(int seconds, const char* text) override;
    void CallTransmit() override;
    void CallAbandoned() override;
    void CallLinkUp() override;
    // The ARQ call goes out on the hub (at its Calling step), so that the station may answer.
    void PublishCall();

    // Timer ticks.
    void CallStep();
    void RemoteAnswerStep();
    void SendFileStep();
    void ScanStep();
    void TimerOperationCheck();

    // Dialog handlers.
    int EntryTableDialog(ETable table, int phase, std::uint32_t k, CTemplateDlg& dlg);
    void TableFill(ETable table, CTemplateDlg& dlg);
    bool TableKey(ETable table, std::uint32_t k, CTemplateDlg& dlg);
    void TableClear(ETable table, CTemplateDlg& dlg);
    bool TableConfirm(ETable table, CTemplateDlg& dlg);
    // Calls f(records, capacity) with the vector of one table, const as tables is.
    template <class AnyTables, class F>
    static decltype(auto) WithTable(AnyTables& tables, ETable table, F f);
    int TableCount(ETable table) const;
    int TableCapacity(ETable table) const;
    void TableErase(ETable table, int index);
    bool TableStore(ETable table, int index, CTemplateDlg& dlg);
    std::string TableItem(ETable table, int index) const;
    bool StationKey(std::uint32_t k, CTemplateDlg& dlg);
    bool UserChannelKey(std::uint32_t k, CTemplateDlg& dlg);
    bool ScanEntryKey(std::uint32_t k, CTemplateDlg& dlg);
    bool TimerProgramKey(std::uint32_t k, CTemplateDlg& dlg);
    // The selection of a station, scan entries or timer programs: the names in list 0 and
    // the chosen record's fields from control 1 on. Scan entries and programs carry a mark
    // ("*") that Space toggles. OK gives the chosen index through the owner data (-1 when
    // the list is empty).
    int SelectionDialog(ETable table, int phase, std::uint32_t k, CTemplateDlg& dlg);
    // The mark of a record (null: the table has none, or no such record).
    std::int32_t* SelectionMark(ETable table, int index);
    std::string SelectionItem(ETable table, int index);
    void ShowSelectedFields(ETable table, int index, CTemplateDlg& dlg);
    int SystemSetupDialog(int phase, std::uint32_t k, CTemplateDlg& dlg);
    int SelfTestDialog(int phase, std::uint32_t k, CTemplateDlg& dlg);
    void ShowStationFields(int index, int first, CTemplateDlg& dlg);
    void ShowScanFields(int index, int first, CTemplateDlg& dlg);
    void ShowProgramFields(int index, int first, CTemplateDlg& dlg);
    void ShowScanRows(CTemplateDlg& dlg, int firstControl,
                      const std::array<std::int32_t, nbdp::kScanSlots>& channels,
                      const std::array<std::int32_t, nbdp::kScanSlots>& choices, int offset,
                      bool slotNumbers);
    void ShowBesideRow(int row, std::int32_t channel);
    void StoreScanRows(CTemplateDlg& dlg);
    void HighlightScanRow(CTemplateDlg& dlg);
    bool CheckScanChannel(int row, CTemplateDlg& dlg);
    const nbdp::SUserChannel* FindUserChannel(std::int32_t number) const;
    std::string StationName(int index) const;
    void SetEdit(CTemplateDlg& dlg, int control, const std::string& text);
    void SetChoice(CTemplateDlg& dlg, int control, int choice);
    std::string EditText(const CTemplateDlg& dlg, int control) const;
    int RadioChoice(const CTemplateDlg& dlg, int control) const;

    ISsbControl* radio_ = nullptr;
    nbdp::SDialogData* dialogData_ = nullptr;
    SLink link_;
    nbdp::CNbdpLink received_{*this};
    nbdp::SNbdpTables tables_;
    CDataFile tablesFile_;
    std::vector<std::string> lines_;

    // Sending a message file.
    std::unique_ptr<CRecordReader> sendFile_;
    std::string sendLine_;
    int linesToSend_ = 0;

    // Operations that wait inside themselves and must not start again in their own wait.
    bool inCall_ = false, inScanStart_ = false, inTimerStart_ = false, inFileStart_ = false;
    // The remote station's answerback is being put on the link (it does not go out on the hub).
    bool remoteAnswerback_ = false;
    // A message a timer wanted to show while the window did not exist.
    std::string pendingMessage_;

    // Dialog working state.
    int stationScan_ = -1; // scan entry chosen with Space in the station entry
    std::array<std::int32_t, nbdp::kScanSlots> scanChannels_{};
    std::array<std::int32_t, nbdp::kScanSlots> scanChoices_{};
    int scanScroll_ = 0;
    int chosenStation_ = -1;
    int lastProgramSecond_ = -1; // time of day at which a program was last started
    // The clock's text and the minute it shows (UTC).
    std::string clockText_;
    std::time_t clockMinute_ = 0;
};

} // namespace torvan
