#pragma once
// CSatCTerminalDlg: the Inmarsat-C message terminal, equipment 14, with its simulated mobile
// earth station (MES).
//
// The terminal is a character-screen terminal (menus from "quilon11.mnu", template dialogs,
// the two-document editor) whose dialogs queue messages, log in and out, scan, select the NCS
// and run the PV, distress alert and communication-unit tests. The MES answers only while the
// below-deck unit (equipment 13, reached as IBduControl) is switched on, and it drives the
// BDU's lamps. Every procedure is a script stepped by its own one-second equipment timer
// (SatcMes.h); a message sent goes out on the traffic hub. The message list is held in memory
// for the run.
//
// The application owns the object for the whole run. Timers (equipment timers of identifier
// 14, kept running while the window is closed): 0 to 6 the station's script timers (0 send,
// from the first queued message on, polling the queue; 1 PV test, 2 distress alert test,
// 3 login, 4 logout, 5 scan, 6 receive from construction), 10 the 30-second refresh of the
// status area, 11 the EGC alarm's beat while a distress or urgency message waits for a key.
//
// The MES itself (CSatcStation) lives here as a plain object; the terminal is its view and its
// client, and hears the traffic hub for it: EGC bulletins and shore messages.

#include "framework/DataFile.h"
#include "satc/BduControl.h"
#include "satc/SatcData.h"
#include "satc/SatcMes.h"
#include "satc/SatcStation.h"
#include "terminal/DocumentFile.h"
#include "terminal/TerminalDlg.h"
#include "traffic/TrafficHub.h"

#include <QPoint>

#include <array>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace torvan {

// Template identifiers of the Inmarsat-C dialogs.
namespace satctpl {
constexpr unsigned kError = 49997, kSetup = 50003, kEgcSetup = 50004, kNcsList = 50005,
                   kEgcList = 50006, kLesList = 50007, kLesInfo = 50008, kStatList = 50009,
                   kStatInfo = 50010, kShipPos = 50011, kLogin = 50012, kLogout = 50013,
                   kSendMsg = 50014, kDistress = 50015, kDistressUpdate = 50016,
                   kActDistress = 50017, kTerm = 50018, kEditor = 50019, kPvTestRes = 51007,
                   kPvTest = 51008, kCommTest = 51009, kCommTestRes = 51010, kWait = 51011,
                   kScan = 51012, kAbort = 51013, kSendCancel = 51014, kReqDelStat = 51015,
                   kMsgStat = 51016, kRecvDisp = 51017, kSaveMsg = 51018, kDeleteMsg = 51019,
                   kSatcLog = 51020, kEgcDisp = 51025, kMsgDisp = 51026, kNcsSelect = 51027,
                   kDistType = 51033;
} // namespace satctpl

// Menu commands of the terminal.
namespace satccmd {
constexpr unsigned kSendMsg = 32000, kSendCancel = 32010, kReqDelStat = 32020, kMsgStat = 32030,
                   kRecvDisp = 32200, kSaveMsg = 32210, kDeleteMsg = 32220, kEgcDisp = 32300,
                   kSatcLog = 32400, kAbort = 33000, kLogin = 33100, kLogout = 33200, kScan = 33300,
                   kNcsSelect = 33350, kSetup = 34000, kEgcSetup = 34100, kNcsList = 34200,
                   kEgcList = 34300, kLesList = 34400, kStatList = 34500, kShipPos = 34600,
                   kTerm = 35000, kEditor = 36000, kPvTestRes = 37200, kPvTest = 38000,
                   kCommTest = 38100, kDistress = 39000, kDistressUpdate = 39100,
                   kActDistress = 39200;
// Commands that only redraw the status area.
constexpr std::array<unsigned, 4> kRedrawOnly{32100, 32110, 32120, 32310};
} // namespace satccmd

// Texts the operator reads in the error box.
namespace satctext {
inline constexpr char kNoResponse[] = "No response from communication unit";
inline constexpr char kNoMessage[] = "No Message";
inline constexpr char kNotLoggedIn1[] = "Ignored: MES not in Login.";
inline constexpr char kNotLoggedIn2[] = "         Please operate Login";
inline constexpr char kLogoutBusy1[] = "Communication unit is not idle now.";
inline constexpr char kLogoutBusy2[] = "Cannot start Logout";
inline constexpr char kPvNotLoggedIn[] = "Cannot start PV Test. (not Logged-in)";
inline constexpr char kPvBusy[] = "MES is not idle now. Cannot start PV Test.";
inline constexpr char kDistressBusy[] = "Ignored : Can not start Distres Alert Test now";
inline constexpr char kCannotAbort[] = "Ignored: Can not abort current process.";
inline constexpr char kMessageFileMissing[] = "Input Error: Message file";
inline constexpr char kStationMissing[] = "Input Error: Station Name";
inline constexpr char kCodeMissing[] = "Input Error: Destination Code";
inline constexpr char kLesMissing[] = "Input Error: LES Id";
inline constexpr char kQueued[] = "Message Entered in sending queue.        Press any key";
inline constexpr char kEdited[] = "Message now being edited";
} // namespace satctext

// Natures of distress, by index.
inline constexpr std::array<const char*, 11> kDistressNatures{"Unspecified",
                                                              "Fire/Explosion",
                                                              "Flooding",
                                                              "Collision",
                                                              "Grounding",
                                                              "Listing",
                                                              "Sinking",
                                                              "Disabled & Adrift",
                                                              "Abandoning ship",
                                                              "Further assistance required",
                                                              "Piracy or Armed Attack"};
// The choices of the scan dialog's list.
inline constexpr std::array<const char*, 5> kScanChoices{"Auto", "AOR(West)", "AOR(East)", "POR",
                                                         "IOR"};
// The confirmation box ("MBYesNo1.dlg") of each question: its word and its top-left cell.
struct SConfirmPlace {
    const char* word;
    int col, row;
};
namespace satcconfirm {
inline constexpr SConfirmPlace kStart{"Start", 25, 6}; // login, logout, abort, PV test
inline constexpr SConfirmPlace kScan{"Start", 24, 7};
inline constexpr SConfirmPlace kCommTest{"Start", 39, 8};
inline constexpr SConfirmPlace kSendMessage{"Send Start", 55, 10};
inline constexpr SConfirmPlace kSendDistress{"Send Start", 41, 11};
inline constexpr SConfirmPlace kUpdate{"Update", 41, 11};
} // namespace satcconfirm

// What a dialog of the terminal works on, by type: nothing, the message being composed, the
// error box's three lines, a text (the wait box's seconds, a message file's path, the
// question's word), a choice from a list, or an LES or station record to pick or edit.
using TSatcDialogData = std::variant<std::monostate, SMessageRecord*, std::array<std::string, 3>*,
                                     std::string*, int*, SLesRecord*, SStationRecord*>;

// The phases in which a dialog handler is called: as it opens, for each key, as it closes.
enum class EDialogPhase : int { Open = 0, Key = 1, Close = 2 };

class CSatCTerminalDlg : public CTerminalDlg, public traffic::ITrafficSet, private ISatcClient {
public:
    static constexpr int kIdentifier = 14;

    CSatCTerminalDlg();
    ~CSatCTerminalDlg() override;

    // Connects the terminal to the BDU (set by the application's link step). Both live for
    // the whole run, so the BDU may keep the supply-loss listener that points back here.
    void SetBdu(IBduControl* bdu) {
        mes_.SetBdu(bdu);
        if (bdu) bdu->SetSupplyLostListener([this] { mes_.SupplyLost(); });
    }

    // The mobile earth station this terminal shows.
    CSatcStation& Mes() { return mes_; }
    const CSatcStation& Mes() const { return mes_; }

    // ---- the communication unit ----
    bool UnitResponds() const { return mes_.UnitResponds(); }
    // No procedure other than receive is running (an idle send poll does not count).
    bool MesIdle() const { return mes_.MesIdle(); }
    void StartSend() { mes_.StartSend(); }
    void StartPvTest() { mes_.StartPvTest(); }
    void StartDistressTest() { mes_.StartDistressTest(); }
    void StartLogin() { mes_.StartLogin(); }
    void StartLogout() { mes_.StartLogout(); }
    void StartScan(int listPosition) { mes_.StartScan(listPosition); }
    void AbortScan() { mes_.AbortScan(); }
    // Stops the message being sent: lamps off, states back, the record leaves the list.
    void AbortSend() { mes_.AbortSend(); }
    bool Sending() const { return mes_.Sending(); }
    bool Scanning() const { return mes_.Scanning(); }

    int MesState() const { return mes_.MesState(); }
    int SyncState() const { return mes_.SyncState(); }
    int CurrentRegion() const { return mes_.CurrentRegion(); }
    int SelectedRegion() const { return mes_.SelectedRegion(); }
    bool LoggedIn() const { return mes_.LoggedIn(); }
    int DistressLine() const { return mes_.DistressLine(); }
    const std::string& Progress() const { return mes_.Progress(); }
    int Counter(int procedure) const { return mes_.Counter(procedure); }
    const std::vector<SListedMessage>& Messages() const { return mes_.Messages(); }
    const SListedMessage* FindMessage(int handle) const { return mes_.FindMessage(handle); }
    const std::string& ManualLatitude() const { return manualLat_; }
    const std::string& ManualLongitude() const { return manualLon_; }
    std::time_t LastPvTest() const { return mes_.LastPvTest(); }
    const SSatcMainSettings& MainSettings() const { return main_; }
    // An EGC alarm sounds until the operator presses a key.
    bool EgcAlarmOn() const { return egcAlarm_; }

    // Runs a dialog of the terminal on typed data; its handler finds the data with DialogData.
    template <class T>
    unsigned RunDialog(unsigned templateId, T* data, int xOverride = -1, int yOverride = -1) {
        dialogData_.push_back(TSatcDialogData(data));
        const unsigned result = RunTemplateDialog(templateId, data, xOverride, yOverride);
        dialogData_.pop_back();
        return result;
    }
    unsigned RunDialog(unsigned templateId) {
        dialogData_.emplace_back();
        const unsigned result = RunTemplateDialog(templateId, nullptr);
        dialogData_.pop_back();
        return result;
    }
    // The data of the innermost open dialog when it is a T, else null.
    template <class T> T* DialogData() const {
        if (dialogData_.empty()) return nullptr;
        T* const* p = std::get_if<T*>(&dialogData_.back());
        return p ? *p : nullptr;
    }

    // Appends a composed message to the message list and the communication log file.
    void QueueMessage(const SMessageRecord& record);

    // ---- CTerminalDlg ----
    void OnTerminalKey(std::uint32_t keyCode) override;
    void DrawStatusArea() override;
    int OnTemplateDialog(unsigned templateId, int phase, std::uint32_t keyCode,
                         CTemplateDlg& dlg) override;
    bool OnCommand(unsigned command) override;
    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    // ---- reception over the traffic hub ----
    int TrafficSetId() const override { return kIdentifier; }
    traffic::SWatch Watching() const override;
    void OnTraffic(const traffic::SMessage& message) override;

    // The lines of the status lists, as the dialogs show them.
    static std::string SendingStatusLine(int number, const SMessageRecord& m);
    static std::string ReceivedLine(const SMessageRecord& m);
    static std::string LogLine(int number, const SMessageRecord& m);

private:
    // ---- ISatcClient ----
    void StatusChanged() override { DrawStatusArea(); }
    void SetScriptTimer(unsigned timerId, int period_ms) override;
    void KillScriptTimer(unsigned timerId) override;
    void Log(const QString& line) override { LogActivity(line); }
    std::time_t Now() const override;
    std::int32_t OwnNumber() const override;
    std::string FilePath() const override;
    std::optional<traffic::SPosition> OwnPosition() const override;
    SEgcSelection EgcSelection() override;
    void EgcAlarm(std::size_t index) override;
    void Transmit(traffic::SShoreMessage message, const SMessageRecord& record) override;
    std::string LesName(int les, int region) const override;

    void Lamp(int lamp, bool on) { mes_.Lamp(lamp, on); }
    SListedMessage* Message(int handle) { return mes_.Message(handle); }
    // Ends the EGC alarm: the sound stops and the distress lamp goes out.
    bool EndEgcAlarm();
    // The pages the EGC display turns: the installed pages, then each message kept.
    int EgcPageCount() const;
    std::vector<std::string> EgcPageLines(int page) const;
    QString DataPath(const char* name) const;
    // Writes a data file when its contents changed; a failed write shows failure, a damaged
    // file that could not be copied aside is reported as such. False when nothing was written.
    bool SaveDataFile(CDataFile& file, const QByteArray& contents, const char* failure);
    bool ReadSysSetupFile(SSysSetup& setup);

    // status area
    void DrawStatusPage();

    // common boxes
    void WaitBox(int seconds);
    void ErrorBox(const std::string& a, const std::string& b = std::string(),
                  const std::string& c = std::string());
    bool Confirm(const SConfirmPlace& place);
    QPoint ConfirmCorner(const SConfirmPlace& place) const;
    bool UnitCheck();
    // A reason a procedure does not start: when it holds, the wait box runs for wait_s seconds
    // (none at 0) and then the error box shows the lines.
    struct SRefusal {
        bool holds;
        int wait_s;
        const char* line1;
        const char* line2 = "";
    };
    // Shows the first refusal that holds; false when none does.
    bool Refused(std::initializer_list<SRefusal> refusals);
    // The same for a dialog, which a refusal closes as cancelled.
    bool Refused(CTemplateDlg& dlg, std::initializer_list<SRefusal> refusals);
    // The question box of a procedure dialog; No closes the dialog as cancelled.
    bool Confirmed(const SConfirmPlace& place, CTemplateDlg& dlg);
    using CTerminalDlg::DefaultTemplateHandling;
    int DefaultTemplateHandling(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
        return CTerminalDlg::DefaultTemplateHandling(static_cast<int>(phase), k, dlg);
    }
    // A procedure dialog that has shown its start lines closes on any key.
    int CloseOnAnyKey(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    // A message list with nothing (left) to show says so and closes.
    int CloseWithNoMessage(CTemplateDlg& dlg);
    // Takes the selected row, the one at `row`, out of the open message list; an emptied list
    // closes.
    int RemoveSelectedRow(CTemplateList& list, int row, CTemplateDlg& dlg);

    // dialogs
    int SendMsgDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int StatusListDialog(unsigned id, EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int ReceivedListDialog(unsigned id, EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int LogDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int MessageDisplayDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int EgcDisplayDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int LoginDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int LogoutDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int AbortDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int ScanDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int NcsSelectDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int PvTestDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int CommTestDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int DistressDialog(unsigned id, EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int DistTypeDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int SetupDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int EgcSetupDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int SettingsDialog(unsigned id, EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int ShipPosDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int LesListDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int LesInfoDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int StatListDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    int StatInfoDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg);
    // Where a display draws its text: the top-left cell, the number of rows and their width.
    struct STextWindow {
        int left, top, rows, width;
    };
    void DrawTextWindow(const std::vector<std::string>& lines, int firstLine, int firstColumn,
                        const STextWindow& window);
    void DrawMessageText();
    void DrawEgcPage();

    CSatcStation mes_{*this};
    std::vector<TSatcDialogData> dialogData_; // one entry for each open dialog, innermost last
    int positionSource_ = 0;
    std::string manualLat_, manualLon_;
    bool egcAlarm_ = false;
    // The text of a shore message the message display shows in place of a file.
    std::optional<std::string> shownText_;

    // settings and files
    QString basePath_; // the data files' directory is fixed for the run
    SSatcMainSettings main_;
    std::unique_ptr<CSatcMessageLog> log_;
    // Each file read and saved through its keeper, which copies a damaged one aside and
    // writes only contents that changed.
    CDataFile mainFile_, sysSetupFile_, lesFile_, stationFile_, egcSetupFile_, distressFile_;
    int editCounter_ = 0;

    // dialog state kept between dialogs
    SStationRecord sendStation_;
    SLesRecord sendLes_;
    bool messageQueued_ = false;
    bool distressDone_ = false;
    int egcPage_ = 1, egcLine_ = 0, egcColumn_ = 0;
    int egcShowPage_ = 0; // the page the EGC display opens at next, 0 the first
    int msgLine_ = 0, msgColumn_ = 0;
    SDocumentText msgText_;
    std::vector<int> listHandles_; // message handles of the open list's lines
    CLesTable lesTable_;
    CStationTable stationTable_;
};

} // namespace torvan
