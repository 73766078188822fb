#pragma once
// CSatbDlg: the telex terminal of the ship's Inmarsat-B earth station.
//
// A character terminal (CTerminalDlg) with the earth station's fixed status page, telex calls
// to stored stations and to land earth stations, dialling, the answerback exchange, sending a
// stored message, the "[ Telex Online ]" window and the scrollable "[ Communication Log ]"
// window. Its setup dialogs keep the terminal and editor settings, the station and LES lists
// and, through the menu-driven below-deck unit setup, the satellite, telephone line and
// distress message settings; all of them live in data\Satbmain.dat, read when the object is
// made and saved when it goes. On its own calls no remote party answers: everything on the line
// is written by the terminal itself at once. Owned by the application for the whole run.
//
// Reception: the terminal hears telex calls from shore on the traffic hub; its CSatbCall takes
// one, and the terminal shows it on the status page and in the telex window. Timer 1 (1000 ms)
// runs only while a received call is on. What the operator types in a call goes out on the hub.

#include "framework/DataFile.h"
#include "satb/SatbCall.h"
#include "satb/SatbData.h"
#include "terminal/TerminalDlg.h"
#include "traffic/TrafficHub.h"

#include <array>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace torvan {

// The three calls a template dialog makes to its handler: when it opens (fill the fields), for
// each key while it is open, and when it closes (take what was chosen).
namespace satb {
enum EDialogPhase : int { kPhaseOpen = 0, kPhaseKey = 1, kPhaseClose = 2 };

// What one of the terminal's own dialogs works on: the setting a choice list sets, the record an
// edit dialog edits, or the index a list or call dialog gives back (-1 while none is chosen).
struct SDialogData {
    std::int32_t* setting = nullptr;
    SLes* les = nullptr;
    SCharge* charge = nullptr;
    SStation* station = nullptr;
    int chosen = -1;
};
} // namespace satb

// Template identifiers of the terminal's dialogs.
namespace satbtpl {
constexpr unsigned kTermSetup = 51038, kTermDispMode = 51039, kTermSpecialChar = 51041,
                   kTermInCall = 51042, kTermCommTime = 51043, kTermScreenSave = 51044,
                   kTermDate = 51045, kTermTime = 51046, kTermDateDisp = 51047, kEditSetup = 51048,
                   kEditText = 51049, kEditScroll = 51056, kLesList = 51057, kLesEdit = 51058,
                   kStatList = 51059, kStatEdit = 51060, kCharge = 51061, kAutotel = 51062,
                   kCallLes = 51063, kPriority = 51064, kCallStat = 51065, kConfMess = 51066,
                   kLesList1 = 51067, kProgTel = 51068, kCommSetup = 51069, kStatus = 51070;
} // namespace satbtpl

// The terminal's own commands.
namespace satbcmd {
constexpr unsigned kAutoTelex = 32000, kCallLes = 32100, kDialStation = 32200, kSendFile = 32300,
                   kProgTelex = 32400, kConfMessage = 32500, kLogWindow = 32600,
                   kTelexWindow = 32700, kStationList = 33000, kLesList = 33100, kTermSetup = 33200,
                   kEditSetup = 33300, kBdeuSetup = 33500, kRemoteAnswerback = 34000,
                   kOwnAnswerback = 35000, kClearCall = 39000;
} // namespace satbcmd

// The status page's date ("23-OCT-96") and time ("06:16(UTC)") of an instant, and the own
// ship's latitude ("35:00:00N") and longitude ("135:00:00E").
std::array<std::string, 4> SatbStatusValues(std::time_t now, const SOwnShipRecord& ship);

class CSatbDlg : public CTerminalDlg, public traffic::ITrafficSet, private satb::ISatbCallClient {
public:
    static constexpr int kIdentifier = 11;
    static constexpr unsigned kReceiveTimer = 1;
    static constexpr int kReceiveStep_ms = 1000;
    static constexpr unsigned kMenuId = 55002;

    // The telex window's text area and the log window's, inclusive.
    static constexpr int kTelexLeft = 5, kTelexTop = 6, kTelexRight = 74, kTelexBottom = 20;
    static constexpr int kLogLeft = 10, kLogTop = 6, kLogRight = 60, kLogBottom = 20;
    static constexpr int kTelexWidth = kTelexRight - kTelexLeft + 1; // 70
    static constexpr int kLogWidth = kLogRight - kLogLeft + 1;       // 51
    static constexpr int kWindowRows = kTelexBottom - kTelexTop + 1; // 15
    // A telex line takes one more character once it holds 70; the 72nd starts a new line.
    static constexpr std::size_t kLineBreakAfter = 70;

    // The below-deck unit menu: 16 lines of 70 characters above the input row.
    static constexpr int kMenuLines = 16;
    static constexpr int kMenuWidth = 70;

    CSatbDlg();
    ~CSatbDlg() override;

    // CTerminalDlg
    void OnTerminalKey(std::uint32_t keyCode) override;
    void DrawStatusArea() override;
    int OnTemplateDialog(unsigned templateId, int phase, std::uint32_t keyCode,
                         CTemplateDlg& dlg) override;
    bool OnCommand(unsigned command) override;
    QStringList DescribeState() const override;
    void OnEquipmentTimer(unsigned timerId) override;

    // Reception over the traffic hub.
    int TrafficSetId() const override { return kIdentifier; }
    traffic::SWatch Watching() const override;
    void OnTraffic(const traffic::SMessage& message) override;
    const satb::CSatbCall& Received() const { return received_; }

    // The window's operations.
    void PutTelexChar(std::uint32_t keyCode, bool redraw);
    void SendTelexText(const std::string& text);
    void SendHeader(int priority);
    void DialNumber(std::int32_t number);
    void ShowTelexWindow(bool on);
    void ShowLogWindow(bool on);

    // State, for the driver and the tests.
    bool Online() const { return received_.Online(); }
    bool Dialled() const { return received_.Dialled(); }
    bool TelexShown() const { return telexShown_ != 0; }
    bool LogShown() const { return logShown_ != 0; }
    const std::vector<std::string>& TelexLines() const { return lines_; }
    int LogLineOffset() const { return logLine_; }
    int LogColumnOffset() const { return logColumn_; }
    satb::SSatbData& Data() { return data_; }
    const satb::SSatbData& Data() const { return data_; }
    int MenuScreen() const { return menuScreen_; }
    const std::deque<std::string>& MenuLines() const { return menuLines_; }
    const std::string& AbbreviatedShipName() const { return shipName_; }
    bool Maritime() const { return maritime_ != 0; }
    // Where the data file lives: base path + "\data\Satbmain.dat".
    const QString& DataFilePath() const { return dataFile_.Path(); }
    // Saves the data file now when its contents changed; false, reported in a box and the
    // activity log, when it could not be written.
    bool SaveData();
    // The data held differs from what the file holds.
    bool DataChanged() const;

private:
    void DrawStatusPage();
    void RedrawTelexLines();
    void DrawTelexWindow();
    void DrawLogWindow();
    void ReactivateDocuments();
    void LogKey(std::uint32_t keyCode);
    std::string OwnAnswerback() const;
    // The subscriber number dialled for a stored station: empty for an index outside the
    // list or a number that is not a positive decimal.
    QString StationName(int station) const;
    std::optional<std::int32_t> StationNumber(int station) const;
    void AutomaticTelex();
    void CallLandEarthStation();
    void DialStation();
    void SendMessageFile();
    void ClearCall();
    // Runs one of the terminal's own dialogs with its data; a dialog nested in its wait has
    // its own, and the outer one's comes back when it ends.
    unsigned RunDialog(unsigned templateId, satb::SDialogData& data);
    // ISatbCallClient
    void CallStarted() override;
    void PrintLine(const QString& line) override;
    void CallCleared() override;
    void Log(const QString& text) override { LogActivity(text); }
    // The line the operator ended with Enter goes out on the hub.
    void PublishLine(const std::string& line);

    // The below-deck unit menu.
    int BdeuDialog(int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    void ShowMenuScreen(int screen, CTemplateDlg& dlg);
    void AddMenuLine(const std::string& line);
    void DrawMenuLines(CTemplateDlg& dlg);
    void MenuEnter(CTemplateDlg& dlg);
    bool MoveMenuFocus(std::uint32_t keyCode, CTemplateDlg& dlg);
    // The telephone line being edited, as an index into its settings.
    std::size_t TelLineIndex() const;

    // The setup and call preparation dialogs; each returns the handler's result, or -1 when
    // the key goes on to the default handling.
    int SetupDialog(unsigned templateId, int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    // The terminal setup and the editor setup: a list of items, each opening its own dialog.
    int SetupListDialog(unsigned templateId, int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    void WriteTermSetupValues();
    void WriteEditSetupValues();
    std::string LesLine(int index) const;
    std::string StationLine(int index) const;
    int AutotelDialog(int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    int CallLesDialog(int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    // The keys both call dialogs take alike: true when the key moved (or kept) the focus.
    bool MoveCallFocus(std::uint32_t keyCode, int focus, CTemplateDlg& dlg);
    // Lets the operator choose an LES from its list and writes its code into field; false
    // when none was chosen.
    bool ChooseLes(CTemplateEdit* field);
    // Draws the focused field again after a dialog opened over it; the key is taken.
    int RedrawFocus(CTemplateDlg& dlg);

    int telexShown_ = 0;
    int logShown_ = 0;
    std::vector<std::string> lines_; // the telex lines of the call traffic
    satb::CSatbCall received_{*this};
    satb::SDialogData* dialogData_ = nullptr;
    int logLine_ = 0;
    int logColumn_ = 0;
    CDataFile dataFile_;
    QByteArray contents_; // the data as the file holds it, read or last saved
    satb::SSatbData data_;

    int menuScreen_ = 0;
    std::deque<std::string> menuLines_;
    int telLine_ = 0;        // the telephone line being edited, 0 to 5
    int region_ = 0;         // the ocean region of the access code screen
    bool lesChosen_ = false; // an LES was chosen in the open call dialog
    std::string shipName_;
    int maritime_ = 1;
};

} // namespace torvan
