#pragma once
// CSatcStation: the Inmarsat-C mobile earth station (MES) as a plain object with no window.
//
// It holds what the communication unit knows (MES state, synchronisation, ocean region, login,
// the distress line and progress text), the message list of the run and the EGC messages it
// kept, and steps the timed scripts of SatcMes.h. It reaches its terminal, the BDU lamps and
// the alarm only through ISatcClient and the IBduControl it is given, so it runs, receives and
// is tested without a window.
//
// Reception: an EGC bulletin is taken while the MES is logged in to the region it is sent in
// and kept when the EGC set-up selects it (SelectsEgc); a shore message to the own number
// waits until the receive script carries it into the message list.
//
// Owned by the message terminal (CSatCTerminalDlg) for the whole run. Timers (run by the
// client under the terminal's equipment timer identifiers, kept running while the window is
// closed): 0 send, 1 PV test, 2 distress alert test, 3 login, 4 logout, 5 scan, 6 receive, each
// one second, handed back to OnScriptTimer.

#include "satc/BduControl.h"
#include "satc/SatcData.h"
#include "satc/SatcMes.h"
#include "traffic/TrafficMessage.h"

#include <QString>

#include <array>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace torvan {

// One record of the message list. The handle names the record for the scripts and dialogs
// that keep hold of it while the list changes. A message that came from shore carries its
// text here (in the terminal's bytes) instead of a file.
struct SListedMessage {
    int handle = 0;
    SMessageRecord record;
    std::optional<std::string> text;
};

// An EGC message the terminal kept: the bulletin and the time it arrived.
struct SEgcReceived {
    traffic::SEgcBulletin bulletin;
    std::time_t time = 0;
};

// The EGC messages a terminal keeps; the oldest goes when a new one arrives beyond it.
inline constexpr std::size_t kEgcKept = 200;
// A message number is kept once while its record is one of this many last numbers.
inline constexpr std::size_t kEgcNumbersKept = 1000;
// The subject a land earth station's delivery notice begins with, before the file name.
inline constexpr char kDeliveredPrefix[] = "DELIVERED ";
// Shore messages waiting for the receive script; one beyond it is refused and logged.
inline constexpr std::size_t kShoreWaitingMax = 64;

// The EGC set-up as reception reads it from "egcsetup.dat"'s controls: the NAVAREA and METAREA
// numbers (0 when not set), the coastal area letters and the On/Off of each service switch.
struct SEgcSelection {
    int navarea = 0;
    int metarea = 0;
    std::string coastal; // up to four letters 'A' .. 'Z'
    bool navWarnings = true, metWarnings = true, sar = true;
};
SEgcSelection EgcSelectionOf(const SEgcSetup& setup);
// Whether a bulletin reaches a ship at `own` (unknown: in the area) with this set-up. A
// distress-priority bulletin and a distress relay are taken whatever the services say, when
// their area holds the ship.
bool SelectsEgc(const SEgcSelection& selection, const traffic::SEgcBulletin& bulletin,
                const std::optional<traffic::SPosition>& own);
// The lines an EGC message shows and prints: its header, then its text cut to the page width.
std::vector<std::string> EgcLines(const SEgcReceived& egc);

// What the station asks of its terminal.
class ISatcClient {
public:
    virtual ~ISatcClient() = default;
    // The status area shows something new.
    virtual void StatusChanged() = 0;
    virtual void SetScriptTimer(unsigned timerId, int period_ms) = 0;
    virtual void KillScriptTimer(unsigned timerId) = 0;
    virtual void Log(const QString& line) = 0;
    virtual std::time_t Now() const = 0;
    // The own Inmarsat-C number and the file path messages chosen from the directory live in.
    virtual std::int32_t OwnNumber() const = 0;
    virtual std::string FilePath() const = 0;
    virtual std::optional<traffic::SPosition> OwnPosition() const = 0;
    // The EGC set-up as it is stored now.
    virtual SEgcSelection EgcSelection() = 0;
    // A distress or urgency EGC message arrived: alarm on, shown at once (index into Egc()).
    virtual void EgcAlarm(std::size_t index) = 0;
    // A sent message leaves the ship; the client adds the text of the record's file.
    virtual void Transmit(traffic::SShoreMessage message, const SMessageRecord& record) = 0;
    // The name of a land earth station, by its code and region.
    virtual std::string LesName(int les, int region) const = 0;
};

class CSatcStation {
public:
    explicit CSatcStation(ISatcClient& client);
    CSatcStation(const CSatcStation&) = delete;
    CSatcStation& operator=(const CSatcStation&) = delete;

    void SetBdu(IBduControl* bdu) { bdu_ = bdu; }
    IBduControl* Bdu() const { return bdu_; }
    bool UnitResponds() const;
    void Lamp(int lamp, bool on);

    // No procedure other than receive is running (an idle send poll does not count).
    bool MesIdle() const;
    void StartReceive() { StartProcedure(satcmes::kProcReceive); }
    void StartSend();
    void StartPvTest() { StartProcedure(satcmes::kProcPvTest); }
    void StartDistressTest() { StartProcedure(satcmes::kProcDistressTest); }
    void StartLogin() { StartProcedure(satcmes::kProcLogin); }
    void StartLogout() { StartProcedure(satcmes::kProcLogout); }
    void StartScan(int listPosition);
    void AbortScan();
    // Stops the message being sent: lamps off, states back, the record leaves the list.
    void AbortSend();
    // The logout dialog's start: the MES logs out from here on.
    void BeginLogout();
    // A logout confirmed by the Logout command: idle, logged out, no region.
    void LoggedOut();
    // The BDU's supply went: a login or logout under way stops, and a station logged in (or
    // logging out) is logged out, so the operator must log in again once the supply is back.
    void SupplyLost();
    void SelectRegion(int region) { selectedRegion_ = region; }
    // A script timer expired.
    void OnScriptTimer(unsigned timerId);

    bool Sending() const { return sending_ != 0; }
    int SendingHandle() const { return sending_; }
    bool Scanning() const { return running_[satcmes::kProcScan]; }
    int MesState() const { return mesState_; }
    int SyncState() const { return sync_; }
    int CurrentRegion() const { return currentRegion_; }
    int SelectedRegion() const { return selectedRegion_; }
    bool LoggedIn() const { return loggedIn_ != 0; }
    int DistressLine() const { return distressLine_; }
    const std::string& Progress() const { return progress_; }
    int Counter(int procedure) const { return counters_[static_cast<std::size_t>(procedure)]; }
    std::time_t LastPvTest() const { return lastPvTest_; }
    void SetLastPvTest(std::time_t t) { lastPvTest_ = t; }

    std::vector<SListedMessage>& Messages() { return messages_; }
    const std::vector<SListedMessage>& Messages() const { return messages_; }
    SListedMessage* Message(int handle);
    const SListedMessage* FindMessage(int handle) const;
    void AddMessage(const SMessageRecord& record);
    void RemoveMessage(int handle);
    // Records received (shown in the received list: received or saved).
    int ReceivedCount() const;

    // ---- reception ----
    // Takes a bulletin the hub delivered; false when it is not kept (not selected, a number
    // kept before).
    bool ReceiveEgc(const traffic::SEgcBulletin& bulletin);
    // Takes a shore message to the own number: it waits for the receive script.
    bool ReceiveShore(const traffic::SShoreMessage& message);
    const std::deque<SEgcReceived>& Egc() const { return egc_; }
    std::size_t ShoreWaiting() const { return shoreWaiting_.size(); }
    // The ocean region the MES hears now, if it is logged in to one.
    std::optional<traffic::EOceanRegion> ListeningRegion() const;

private:
    void StartProcedure(int procedure);
    void StopProcedure(int procedure);
    void RunScript(int procedure);
    bool RunGuard(int procedure, satcmes::EStepAction action);
    void RunAction(int procedure, satcmes::EStepAction action);
    void CreateReceived();
    std::string ReceivedName();

    ISatcClient& client_;
    IBduControl* bdu_ = nullptr;

    int mesState_ = satcmes::kIdle;
    int sync_ = 0;
    int currentRegion_ = kRegionNone;
    int selectedRegion_ = kRegionNone;
    int loggedIn_ = 0;
    int distressLine_ = 0;
    std::string progress_;
    std::array<int, satcmes::kProcedures> counters_{};
    std::array<bool, satcmes::kProcedures> running_{};
    int scanIndex_ = 0;
    int sending_ = 0;             // handle of the message being sent, 0 none
    int receiving_ = 0;           // handle of the message being received, 0 none
    bool receivingShore_ = false; // the receive script carries the first waiting shore message
    int receivedCounter_ = 0;
    std::time_t lastPvTest_ = 0;
    std::vector<SListedMessage> messages_;
    int nextHandle_ = 1;

    std::deque<SEgcReceived> egc_;
    std::deque<int> egcNumbers_; // (region * 100000 + number) of the messages kept
    std::deque<traffic::SShoreMessage> shoreWaiting_;
};

} // namespace torvan
