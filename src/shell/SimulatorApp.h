#pragma once
// CSimulatorApp: the application object.
//
// Owns the services, every equipment object (identifiers 3 to 17), the own vessel parameters
// and Logs window objects, the console, the activity log, the software timers and the ITU
// channel table, from Startup to Shutdown, and the traffic hub with the coast stations from
// before the first equipment object to after the last. The console's 250 ms window timer
// drives TickTimers, which ticks the software timers and then the hub.
// Start-up and running the console are separate steps so that tests can build the whole
// simulator on the fake services and drive it without a display.

#include "framework/AppContext.h"
#include "shell/ActivityLog.h"
#include "shell/ClassroomSettings.h"
#include "shell/ItuTable.h"
#include "shell/TimerList.h"

#include <QRect>
#include <QStringList>

class QLockFile;

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace torvan {

class CConsoleDlg;
class COpeningDlg;
class CLogsDlg;
class COwnShipDlg;
class CWindowObject;
class IBrokerLink;
class ISecretStore;
namespace traffic {
class CCoastStations;
}
namespace room {
class CRoomLink;
struct SSeatIdentity;
} // namespace room

// Builds the equipment objects; the program's factory knows every subsystem, the shell none.
struct SEquipmentFactory {
    std::function<std::unique_ptr<CEquipmentDlg>(int identifier)> create;
    // Runs after every object exists (the Inmarsat-C terminal takes its BDU here).
    std::function<void(CAppContext&)> link;
};

// Picture names of the graphics panels, as the panel classes name them.
QString PanelPictureName(int identifier);
// A factory of plain placeholder objects: graphics panels with their picture names and empty
// windows for the terminals.
SEquipmentFactory PlaceholderFactory();

// Reads the ITU channel table: whole 12-byte records, then the terminator (channel -1).
std::vector<SItuRecord> LoadItuTable(const QString& path);

// Where a graphics panel goes in the equipment area: the largest size that fits the area with
// the picture's aspect kept, centred. An empty picture gives an empty rectangle at the area's
// top-left corner.
QRect FitPanel(const QRect& area, QSize picture);

// The files of the installation tree under base without which the simulator cannot run, as
// paths relative to base ("Bmp/Toolbar.bmp"); the ones missing or not regular files.
QStringList MissingTreeFiles(const QString& base);
// The one message for a missing or incomplete tree: the folder looked in and what is missing.
QString MissingTreeMessage(const QString& base, const QStringList& missing);

// The lock file that keeps a second simulator off an installation tree, under the base path.
inline constexpr char kTreeLockFile[] = "torvan.lock";

// A capability linked in beside the sets (the exercises): it sees every tick and every activity
// log entry, may add items to the console's context menu and answers their commands. The
// application owns it from the link step of Startup to Shutdown.
class IAppExtension {
public:
    virtual ~IAppExtension() = default;
    virtual void OnTick() {}
    virtual void OnLogEntry(const SLogEntry& entry) { (void)entry; }
    virtual std::vector<PopupItem> ConsoleItems() const { return {}; }
    virtual bool OnConsoleCommand(int command) {
        (void)command;
        return false;
    }
    // Shutdown begins; every set still exists.
    virtual void OnShutdown() {}
};

class CSimulatorApp : public CAppContext {
public:
    static constexpr int kFirstEquipment = 3;
    static constexpr int kLastEquipment = 17;
    static constexpr int kShowLogs = 17;
    static constexpr int kShowOwnShip = 18;

    CSimulatorApp(std::unique_ptr<CServices> services, SEquipmentFactory factory);
    ~CSimulatorApp() override;

    // InitInstance up to running the console.
    void Startup();
    // What of the installation tree under the profile's base path is missing (reads the
    // profile's paths first); empty when the program can start.
    QStringList CheckInstallationTree();
    // Creates and initialises the console window (the modal run's initialisation).
    void OpenConsole();
    // Runs the console until it closes; returns its result (1 OK, 2 Cancel).
    int RunConsole();
    // ExitInstance.
    void Shutdown();
    // Takes the lock of the installation tree under the profile's base path (kTreeLockFile,
    // holding this process's id), taking over a lock whose process is gone. Empty when the
    // lock is held or the tree cannot hold one (a read-only tree: the program runs without
    // it); otherwise the message that names the simulator already running there.
    QString LockTree();
    // An orderly quit from outside (a termination signal): the console closes as by its close
    // box, so the session log and every changed table are written by Shutdown. Before the
    // console runs, it closes as soon as it opens.
    void RequestQuit();

    // CAppContext
    CServices& Services() const override { return *services_; }
    QString GetBasePath() const override { return basePath_; }
    QString GetFilePath() const override { return filePath_; }
    QString GetHelpFilePath() const override;
    QString GetBitmapPath(int kind) const override;
    CEquipmentDlg* GetEquipment(int identifier) const override;
    // Lays the shown window out again in the console's equipment area (after a resize).
    void PlaceShownWindow();
    void ShowEquipment(int identifier) override;
    QWidget* MainWindowWidget() const override;
    void AddLogEntry(int identifier, const QString& text) override;
    unsigned SetEquipmentTimer(int owner, unsigned timerId, int period_ms) override;
    int KillEquipmentTimer(int owner, unsigned timerId) override;
    const SOwnShipRecord& OwnShip() const override;
    QString GetLatitudeText() const override;
    QString GetLongitudeText() const override;
    QString GetAnswerback(int flag) const override;
    std::int32_t GetSatCNumber() const override;
    int FindItuChannel(SItuTriple& triple, int mode) const override;
    void GetItuFrequencies(std::int32_t channel, std::int32_t& receive,
                           std::int32_t& transmit) const override;
    const std::vector<SItuRecord>& ItuTable() const override { return itu_.Records(); }
    // Registers the two installation fonts at the first request.
    QString PanelFontFamily() const override;
    QString TerminalFontFamily() const override;

    // The software timers, then the traffic that has come due.
    void TickTimers() override;
    traffic::CTrafficHub* Traffic() const override { return traffic_.get(); }
    traffic::CCoastStations* Coast() const { return coast_.get(); }
    // "Coast stations answer": profile section "Traffic", key "CoastStations", off by default.
    // Setting it applies at once and writes the store; false when the store could not be
    // written (the setting then holds for this run).
    bool CoastStationsAnswer() const;
    bool SetCoastStationsAnswer(bool on);
    // Why the coast station table could not be read; empty when it was read whole.
    const QString& CoastTableError() const { return coastTableError_; }
    // Writes the own-ship record to the profile store; false when the store could not be
    // written.
    bool SaveShipDetails();
    // A position fault: the ship's GPS stops (true) or resumes (false) updating the own
    // position. While it is stopped, the position's age counts from the fault or from the
    // last save of the own vessel parameters, whichever is later.
    void FreezeOwnPosition(bool frozen);
    std::int64_t OwnPositionAge_s() const override;
    void LoadProfile();

    // The classroom. A seat with a broker configured (and not left) joins at start-up with
    // the password from the keyring, or asks for it; without one it runs alone. Every activity
    // log line goes to the room, and the own vessel parameters are the seat's identity there.
    enum class ERoomState { None, Alone, Connecting, Connected, Refused };
    const SClassroomSettings& Classroom() const { return classroom_; }
    // Saves the settings, keeps the password for the run (and in the keyring when there is
    // one) and joins; with no password given, the one kept or the keyring's, or the user is
    // asked. False, with the reason in why, when the settings cannot join.
    bool JoinClassroom(const SClassroomSettings& settings, const QString& password, QString& why);
    // Leaves the room; the seat stays alone, also at the next start.
    void LeaveClassroom();
    room::CRoomLink* Room() const { return room_.get(); }
    ERoomState RoomState() const;
    // One short line for the console: empty when no classroom was ever set up.
    QString RoomStateText() const;
    // The broker link a join uses (the broker client library's unless a test sets another)
    // and the keyring (none unless the program sets the desktop's).
    void SetBrokerLinkFactory(std::function<std::unique_ptr<IBrokerLink>()> make);
    void SetSecretStore(std::unique_ptr<ISecretStore> store);
    // Told of every change of the room while the SETTINGS window shows it; null to stop.
    void SetRoomListener(std::function<void()> listener) { roomListener_ = std::move(listener); }
    // Sends what the seat shows and its sounding alarms to the room (once a second, and when
    // the shown window changes).
    void PublishSeatStatus();

    const std::vector<SLogEntry>& Log() const { return log_; }
    CTimerList& Timers() { return timers_; }
    CConsoleDlg* Console() const { return console_.get(); }
    COwnShipDlg& OwnShipDlg() const { return *ownShip_; }
    CLogsDlg& LogsDlg() const { return *logs_; }
    // The window shown in the equipment area, or null.
    CWindowObject* ShownWindow() const { return shown_; }
    int ShownIdentifier() const { return shownId_; }
    SOwnShipRecord& MutableOwnShip();
    // Writes the activity log to a new timestamped CSV file in the user's data folder and
    // returns its path; an empty string when it could not be written (reported in a box).
    // Shutdown calls it when the console was closed, so a session's log is never lost.
    QString WriteSessionLog();
    // The folder session logs go to.
    static QString SessionLogFolder();
    // Path of the last session log written, empty if none.
    const QString& LastSessionLog() const { return lastSessionLog_; }
    // Order in which the equipment objects were created (and are deleted in reverse).
    const std::vector<int>& CreationOrder() const { return creationOrder_; }
    void SetItuTableForTest(std::vector<SItuRecord> table);
    // Extensions, kept from the link step of Startup to Shutdown.
    void AddExtension(std::unique_ptr<IAppExtension> extension);
    const std::vector<std::unique_ptr<IAppExtension>>& Extensions() const { return extensions_; }
    template <class T> T* FindExtension() const {
        for (const auto& e : extensions_)
            if (auto* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }

private:
    void OnTimerExpiry(int owner, unsigned timerId);
    void StartTraffic();
    void RegisterFonts();
    void EnsureFontsRegistered() const;
    room::SSeatIdentity SeatIdentity() const;
    void StartClassroom(const QString& password);
    void JoinWith(const QString& password, bool remember);
    void OnRoomChanged();

    std::unique_ptr<CServices> services_;
    SEquipmentFactory factory_;
    QString basePath_;
    QString filePath_;
    std::array<std::unique_ptr<CEquipmentDlg>, kLastEquipment - kFirstEquipment + 1> equipment_;
    std::vector<int> creationOrder_;
    std::unique_ptr<COwnShipDlg> ownShip_;
    bool positionFrozen_ = false;
    std::time_t positionUpdated_s_ = 0; // when the own position was last updated
    std::unique_ptr<CLogsDlg> logs_;
    std::unique_ptr<CConsoleDlg> console_;
    std::unique_ptr<COpeningDlg> opening_;
    CWindowObject* shown_ = nullptr;
    int shownId_ = 0;
    CItuTable itu_;
    std::vector<SLogEntry> log_;
    CTimerList timers_;
    mutable QString panelFont_;
    mutable QString terminalFont_;
    mutable bool fontsRegistered_ = false;
    std::array<bool, 2> fontMissing_{};
    bool started_ = false;
    bool quitRequested_ = false;
    QString lastSessionLog_;
    std::vector<std::unique_ptr<IAppExtension>> extensions_;
    std::unique_ptr<traffic::CTrafficHub> traffic_;
    std::unique_ptr<traffic::CCoastStations> coast_;
    QString coastTableError_;
    std::unique_ptr<QLockFile> treeLock_;
    SClassroomSettings classroom_;
    QString roomPassword_; // for the run only; never written anywhere but to the keyring
    bool rememberPassword_ = false;
    std::function<std::unique_ptr<IBrokerLink>()> makeBrokerLink_;
    std::unique_ptr<ISecretStore> secrets_;
    std::unique_ptr<room::CRoomLink> room_;
    std::function<void()> roomListener_;
    int statusTicks_ = 0;
    // Tells an answer of the keyring that came after a newer join or after shut-down apart.
    std::shared_ptr<int> joinToken_ = std::make_shared<int>(0);
};

} // namespace torvan
