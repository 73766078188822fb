#pragma once
// CCoastStations: the shore side of the air, playing the shipped coast station table.
//
// Owned by the application object beside the hub; switched on and off by the "Coast stations
// answer" setting (off by default). It watches what the sets publish: a station in range
// acknowledges a ship's distress alert after a random one to three minutes and then relays it
// to all ships; answers an individual call addressed to it with an acknowledgement and a
// working channel or frequency pair; answers a test call. Every answer is a message posted on
// the hub with its delay, so it runs no timers of its own; every random draw goes through the
// random service, so a seeded run repeats exactly.

#include "traffic/TrafficHub.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace torvan {
class IRandom;
}

namespace torvan::traffic {

// One coast station of the table.
struct SCoastStation {
    QString name;          // a place name, e.g. "Harwick Radio"; no blanks in `dump coast`
    std::int32_t mmsi = 0; // 9 digits, beginning 00
    SPosition position;
    bool vhf = false;
    bool mf = false;
    bool hf = false;
    std::vector<int> vhfChannels;               // working channels it offers, first preferred
    std::optional<SFrequencyPair_100Hz> mfPair; // the ship's transmit / receive on MF
    std::vector<SFrequencyPair_100Hz> hfPairs;  // one per HF band it works
    // The radiotelex identity of a station that works HF: its selective call number (4 or 5
    // digits) and its answerback. A station without one does not answer telex calls.
    std::optional<std::int32_t> nbdpSelcall;
    QString answerback;
    friend bool operator==(const SCoastStation&, const SCoastStation&) = default;
};

// Reads the table (share/data/coast.csv, data/coast.csv in the tree). Any bytes: a row that
// does not parse whole refuses the table with its line number, so a broken file is never half
// used. A row has eight fields, or ten when it ends with a radiotelex selective call number and
// answerback (an HF station only).
struct SCoastTable {
    std::vector<SCoastStation> stations;
    QString error; // empty when the table was read whole
};
inline constexpr int kMaxCoastStations = 200;
inline constexpr qsizetype kMaxCoastTableBytes = 256 * 1024;
SCoastTable ParseCoastTable(const QByteArray& bytes);
SCoastTable LoadCoastTable(const QString& path);
// The `dump coast` line: "coast NAME MMSI LAT LON vhf mf hf".
QString FormatCoastStation(const SCoastStation& station);

// One NAVTEX transmitter of the shipped table (share/data/navtex.csv, data/navtex.csv in the
// tree): a place name, its identity letter B1, its position and frequency.
struct SNavtexStation {
    QString name;
    char b1 = 'A';
    SPosition position;
    ENavtexFrequency frequency = ENavtexFrequency::F518;
    friend bool operator==(const SNavtexStation&, const SNavtexStation&) = default;
};
struct SNavtexTable {
    std::vector<SNavtexStation> stations;
    QString error; // empty when the table was read whole
};
inline constexpr int kMaxNavtexStations = 100;
inline constexpr qsizetype kMaxNavtexTableBytes = 64 * 1024;
// Any bytes; a row that does not parse whole refuses the table with its line number.
SNavtexTable ParseNavtexTable(const QByteArray& bytes);
SNavtexTable LoadNavtexTable(const QString& path);
// The `dump coast` line of a NAVTEX station: "navtex NAME B1 LAT LON FREQ".
QString FormatNavtexStation(const SNavtexStation& station);

class CCoastStations : public ITrafficObserver {
public:
    // Delays in seconds, drawn through the random service.
    static constexpr int kDistressAckMin_s = 60;
    static constexpr int kDistressAckMax_s = 180;
    static constexpr int kRelayAfterAck_s = 30;
    static constexpr int kCallAnswerMin_s = 5;
    static constexpr int kCallAnswerMax_s = 20;
    // A radiotelex ARQ call to a station is answered this long after the ship's call went out:
    // inside the call's set-up time, so that the answer is there when the link comes up.
    static constexpr int kTelexAnswerMin_s = 3;
    static constexpr int kTelexAnswerMax_s = 8;

    // NAVTEX: each station broadcasts in its own ten-minute slot of every four hours (the slot
    // of B1 A begins at 0000 UTC, of B 0010, and so on, Y and Z sharing the slots of A and B).
    // The warnings in force are kNavtexInForce of the rotation; every kNavtexSlotsPerIssue
    // slots the oldest is replaced by the next, so each is repeated for a day, as a station
    // repeats a warning while it is in force.
    static constexpr std::int64_t kNavtexPeriod_ms = 4 * 3600 * 1000;
    static constexpr std::int64_t kNavtexSlot_ms = 10 * 60 * 1000;
    static constexpr int kNavtexSlotsPerIssue = 3;
    static constexpr int kNavtexInForce = 2;

    CCoastStations(CTrafficHub& hub, IRandom& random);
    ~CCoastStations() override;

    void SetStations(std::vector<SCoastStation> stations) { stations_ = std::move(stations); }
    const std::vector<SCoastStation>& Stations() const { return stations_; }

    // Switching off takes back every answer not yet on the air.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    void SetNavtexStations(std::vector<SNavtexStation> stations);
    const std::vector<SNavtexStation>& NavtexStations() const { return navtex_; }
    // What a station sends in the slot that begins at slotStart_ms.
    static std::vector<SNavtexMessage> NavtexBroadcast(const SNavtexStation& station,
                                                       std::int64_t slotStart_ms);

    // Called by the application after the hub's tick: the NAVTEX stations whose slot began since
    // the last call go on the air. One comparison when no slot is due.
    void Tick();

    // SafetyNET: each NAVAREA coordinator of kSafetyNetAreas broadcasts its warning in force in
    // its own slot of every twelve hours (NAVAREA n at n times 20 minutes past 0000 and 1200
    // UTC), on its ocean region; the warning changes every second slot and its message number
    // with it, so each is repeated once as a terminal would see it repeated.
    static constexpr std::int64_t kSafetyNetPeriod_ms = 12 * 3600 * 1000;
    static constexpr std::int64_t kSafetyNetSlot_ms = 20 * 60 * 1000;
    static constexpr int kSafetyNetSlotsPerIssue = 2;
    // What the coordinator of the `area`-th row sends in the slot that begins at slotStart_ms.
    static SEgcBulletin SafetyNetBroadcast(std::size_t area, std::int64_t slotStart_ms);
    // A land earth station confirms an Inmarsat-C message as delivered this long after it was
    // sent.
    static constexpr int kDeliveryMin_s = 30;
    static constexpr int kDeliveryMax_s = 90;

    void OnPublished(const SMessage& message) override;
    // What a station sends back on an ARQ call to it: its answerback and a short text,
    // addressed to the calling ship, sent at nowMs.
    static STelexCall TelexAnswer(const SCoastStation& station, std::int32_t ship,
                                  std::int64_t now_ms);

private:
    const SCoastStation* Nearest(EDscOn on, const std::optional<SPosition>& from) const;
    const SCoastStation* Addressed(std::int32_t mmsi, EDscOn on,
                                   const std::optional<SPosition>& from) const;
    void AnswerDistress(const SDscCall& alert, const std::optional<SPosition>& from);
    void AnswerCall(const SCoastStation& station, const SDscCall& call);
    int Draw(int min_s, int max_s);
    void Post(const SCoastStation& station, const SDscCall& call, int delay_s);

    CTrafficHub& hub_;
    IRandom& random_;
    std::vector<SCoastStation> stations_;
    bool enabled_ = false;
    // Answers that may still be waiting: id and when they go on the air.
    std::vector<std::pair<std::uint64_t, std::int64_t>> posted_;
    std::map<std::int32_t, std::int64_t> alerts_; // ship in distress -> when its ack goes out
    std::vector<SNavtexStation> navtex_;
    std::int64_t navtexSince_ms_ = 0;        // slots beginning after this are still to come
    std::int64_t nextNavtex_ms_ = INT64_MAX; // the next slot of any station
    void ScheduleNavtex(std::int64_t now_ms);
    void AnswerShore(const SShoreMessage& message);
    void AnswerTelex(const STelexCall& call);
    void Remember(std::uint64_t id, int delay_s);
    void ScheduleSafetyNet(std::int64_t now_ms);
    std::int64_t safetyNetSince_ms_ = 0;
    std::int64_t nextSafetyNet_ms_ = INT64_MAX;
};

// The NAVAREAs whose coordinators broadcast on SafetyNET, and the region each is sent in.
struct SSafetyNetArea {
    int navarea;
    EOceanRegion region;
    const char* coordinator; // a place name
};
inline constexpr std::array<SSafetyNetArea, 6> kSafetyNetAreas{{
    {1, EOceanRegion::AorE, "HARWICK"},
    {2, EOceanRegion::AorE, "PORT ESTRELA"},
    {3, EOceanRegion::AorE, "CAPO LENTO"},
    {4, EOceanRegion::AorW, "BRANT HARBOUR"},
    {8, EOceanRegion::Ior, "KOVALAM POINT"},
    {11, EOceanRegion::Por, "MIZUHARA"},
}};

} // namespace torvan::traffic
