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
    friend bool operator==(const SCoastStation&, const SCoastStation&) = default;
};

// Reads the table (share/data/coast.csv, data/coast.csv in the tree). Any bytes: a row that
// does not parse whole refuses the table with its line number, so a broken file is never half
// used.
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

class CCoastStations : public ITrafficObserver {
public:
    // Delays in seconds, drawn through the random service.
    static constexpr int kDistressAckMin_s = 60;
    static constexpr int kDistressAckMax_s = 180;
    static constexpr int kRelayAfterAck_s = 30;
    static constexpr int kCallAnswerMin_s = 5;
    static constexpr int kCallAnswerMax_s = 20;

    CCoastStations(CTrafficHub& hub, IRandom& random);
    ~CCoastStations() override;

    void SetStations(std::vector<SCoastStation> stations) { stations_ = std::move(stations); }
    const std::vector<SCoastStation>& Stations() const { return stations_; }

    // Switching off takes back every answer not yet on the air.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }

    void OnPublished(const SMessage& message) override;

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
};

} // namespace torvan::traffic
