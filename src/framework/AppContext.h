#pragma once
// CAppContext: what every equipment object may ask of the application.
//
// The application object (CSimulatorApp, in the shell) implements it; it is the one global of
// the program, reached through TheApp(). Equipment code depends on this interface only, so a
// subsystem never includes the shell.

#include "platform/Services.h"

#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

namespace torvan {

class CEquipmentDlg;
namespace traffic {
class CTrafficHub;
}

// The own-ship record, fields named after their profile keys in section "Ship-Details".
struct SOwnShipRecord {
    QString CallSign;
    std::int32_t GroupNo = 0;
    std::uint32_t Gyro = 0;
    std::uint32_t LatDeg = 0;
    std::uint32_t LatMin = 0;
    std::uint32_t LatSec = 0;
    std::uint32_t LongDeg = 0;
    std::uint32_t LongMin = 0;
    std::uint32_t LongSec = 0;
    std::int32_t MMSINo = 0;
    std::int32_t Phone = 0;
    std::int32_t SatCNo = 0; // profile key "Sat-CNo"
    QString Name;
    std::int32_t SelCall = 0;
    std::uint32_t Speed = 0;
    QString LongDir;
    QString LatDir;
};

// One record of the ITU channel table; frequencies in 0.1 kHz.
struct SItuRecord {
    std::int32_t channel = -1;
    std::int32_t transmit = 0;
    std::int32_t receive = 0;
};

// The triple exchanged by the ITU lookups: channel, receive, transmit.
struct SItuTriple {
    std::int32_t channel = 0;
    std::int32_t receive = 0;
    std::int32_t transmit = 0;
};

class CAppContext {
public:
    virtual ~CAppContext() = default;

    virtual CServices& Services() const = 0;

    virtual QString GetBasePath() const = 0;
    virtual QString GetFilePath() const = 0;
    virtual QString GetHelpFilePath() const = 0;
    virtual QString GetBitmapPath(int kind) const = 0;

    virtual CEquipmentDlg* GetEquipment(int identifier) const = 0;
    virtual void ShowEquipment(int identifier) = 0;
    // The window all equipment windows are created in (the console), or null.
    virtual QWidget* MainWindowWidget() const = 0;

    virtual void AddLogEntry(int identifier, const QString& text) = 0;
    virtual unsigned SetEquipmentTimer(int owner, unsigned timerId, int period_ms) = 0;
    virtual int KillEquipmentTimer(int owner, unsigned timerId) = 0;
    // One 250 ms tick of every software timer (the console's window timer).
    virtual void TickTimers() = 0;

    virtual const SOwnShipRecord& OwnShip() const = 0;
    virtual QString GetLatitudeText() const = 0;
    virtual QString GetLongitudeText() const = 0;
    virtual QString GetAnswerback(int flag) const = 0;
    virtual std::int32_t GetSatCNumber() const = 0;

    virtual int FindItuChannel(SItuTriple& triple, int mode) const = 0;
    virtual void GetItuFrequencies(std::int32_t channel, std::int32_t& receive,
                                   std::int32_t& transmit) const = 0;
    virtual const std::vector<SItuRecord>& ItuTable() const = 0;

    // Family names returned by font registration ("DejaVu Sans Mono", "DSEG7 Classic"), or
    // a stand-in family when registration failed.
    virtual QString PanelFontFamily() const = 0;
    virtual QString TerminalFontFamily() const = 0;

    // The traffic hub through which the sets hear remote parties and report what they send;
    // null before start-up.
    virtual traffic::CTrafficHub* Traffic() const { return nullptr; }

    // Seconds since the own ship's position was last updated while a position fault stops
    // the ship's GPS feeding it; -1 while the GPS keeps it up to date.
    virtual std::int64_t OwnPositionAge_s() const { return -1; }
};

// The application object. Set while a CSimulatorApp exists.
CAppContext& TheApp();
bool HasApp();
void SetTheApp(CAppContext* app);

} // namespace torvan
