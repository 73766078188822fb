#pragma once
// CNavtexReceiver: what the NAVTEX receiver does with a message it hears, apart from its paper.
//
// Owned by CNavtexDlg, which hands it every message the traffic hub delivers together with the
// set's selections, queues the lines it returns on the printer and sounds what it asks for. It
// decides whether a message is printed (station and subject selected, or a subject that is
// never refused; an identity printed before is not printed again), keeps the identities it
// printed for "Print received ID" (at most kIdentitiesKept, each forgotten kIdentityKept_ms
// after it was received) and holds the alarm a search and rescue message raises until the
// operator ends it. It runs no timers and reads no clock: the caller passes the simulator's
// time, so it is tested with no window and no application.

#include "traffic/TrafficMessage.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace torvan {

// The set's settings a message is judged by, read from its flags at the moment it arrives.
struct SNavtexSelection {
    std::array<bool, 26> stations{}; // B1 A..Z selected
    std::array<bool, 26> subjects{}; // B2 A..Z selected
    bool manualStations = false;     // station select Manual; Auto takes every station in range
    int charsPerLine = 70;
    bool beep = false;
};

enum class ENavtexVerdict : std::uint8_t {
    Printed,
    Duplicate,
    StationNotSelected,
    SubjectNotSelected
};
inline constexpr std::array<const char*, 4> kNavtexVerdictTexts = {
    "printed", "already printed", "station not selected", "subject not selected"};

struct SNavtexReception {
    ENavtexVerdict verdict = ENavtexVerdict::Printed;
    std::vector<QString> lines; // to queue on the printer, in print order
    bool alarm = false;         // a search and rescue message raised the alarm
    bool beep = false;          // the beep setting asks for a beep
};

// Subjects the receiver prints whatever the selection: navigational warnings, meteorological
// warnings, search and rescue information and the additional navigational warnings.
inline constexpr std::array<char, 4> kSubjectsNeverRefused = {'A', 'B', 'D', 'L'};
// The subject whose messages raise the alarm.
inline constexpr char kAlarmSubject = 'D';

// The lines a message prints as, in print order: "ZCZC KD17", its text wrapped at
// charsPerLine (words kept whole where they fit; a line break in the text starts a new line),
// "NNNN" and an empty line.
std::vector<QString> NavtexPrintout(const traffic::SNavtexMessage& message, int charsPerLine);

class CNavtexReceiver {
public:
    static constexpr int kIdentitiesKept = 200;
    static constexpr std::int64_t kIdentityKept_ms = 66LL * 3600 * 1000;
    // Columns of the three identities on a line of "Print received ID", as the set lays them.
    static constexpr std::array<int, 3> kIdColumns = {0, 13, 28};

    SNavtexReception Receive(const traffic::SNavtexMessage& message,
                             const SNavtexSelection& selection, std::int64_t now_ms);

    // The identities kept at now_ms, those older than kIdentityKept_ms not counted.
    int Kept(std::int64_t now_ms) const;
    // The lines of the identity list, "HH:B1B2B3B4" (hours since received) three to a line at
    // kIdColumns, oldest first, in print order.
    std::vector<QString> IdLines(std::int64_t now_ms);
    // Whether any message has been taken in during this run.
    bool HasReceived() const { return received_; }

    bool Alarm() const { return alarm_; }
    // The operator ends the alarm; false when none sounded.
    bool ResetAlarm();

private:
    struct SIdentity {
        QString id;
        std::int64_t received_ms;
    };
    void Forget(std::int64_t now_ms);
    bool Known(const QString& id) const;

    std::deque<SIdentity> ids_; // oldest first
    bool alarm_ = false;
    bool received_ = false;
};

} // namespace torvan
