#pragma once
// CSimulatorApp: the application object.
//
// Owns the services, every equipment object (identifiers 3 to 17), the own vessel parameters
// and Logs window objects, the console, the activity log, the software timers and the ITU
// channel table, from Startup to Shutdown. The console's 250 ms window timer drives TickTimers.
// Start-up and running the console are separate steps so that tests can build the whole
// simulator on the fake services and drive it without a display.

#include "framework/AppContext.h"
#include "shell/ActivityLog.h"
#include "shell/ItuTable.h"
#include "shell/TimerList.h"

#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace torvan {

class CConsoleDlg;
class COpeningDlg;
class CLogsDlg;
class COwnShipDlg;
class CWindowObject;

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

    void TickTimers() override { timers_.Tick(); }
    // Writes the own-ship record to the profile store; false when the store could not be
    // written.
    bool SaveShipDetails();
    void LoadProfile();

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

private:
    void OnTimerExpiry(int owner, unsigned timerId);
    void RegisterFonts();
    void EnsureFontsRegistered() const;

    std::unique_ptr<CServices> services_;
    SEquipmentFactory factory_;
    QString basePath_;
    QString filePath_;
    std::array<std::unique_ptr<CEquipmentDlg>, kLastEquipment - kFirstEquipment + 1> equipment_;
    std::vector<int> creationOrder_;
    std::unique_ptr<COwnShipDlg> ownShip_;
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
    QString lastSessionLog_;
};

} // namespace torvan
