#pragma once
// The documents that travel between the seats of a classroom, and their schema.
//
// Every document is a JSON object with "schema": 1. Traffic carries one hub message as the
// keys of its `traffic` line (the same keys the driver and `dump traffic` use), so the hub's
// one parser and validator check what arrives from the network exactly as they check an
// injected line. A document that fails any check is refused whole with the reason; nothing
// of it is used.
//
// Topics, for room R and seat S:
//   torvan/R/seat/S/presence   retained: who the seat is and whether it is connected
//   torvan/R/seat/S/traffic    what the seat's sets transmit
//   torvan/R/seat/S/log        the seat's activity log lines
//   torvan/R/instructor/inject traffic the instructor puts on the air for one seat or all
// The broker's access list lets a seat publish only under its own seat's topics.

#include "traffic/TrafficMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace torvan::room {

inline constexpr int kSchema = 1;
inline constexpr int kMaxNameLength = 32;
inline constexpr int kMaxIdLength = 80;
inline constexpr int kMaxLogText = 500;
// What a seat shows in its presence: the window in its equipment area (an identifier up to
// kMaxShown, 0 for none) and its sounding alarms, each the set's identifier and the alarm's
// kind, such as "3-distress".
inline constexpr int kMaxShown = 18;
inline constexpr int kMaxAlarms = 16;
// A document larger than this is refused before it is parsed.
inline constexpr int kMaxDocumentBytes = 64 * 1024;

// Room and seat names go into topics: letters, digits, '-' and '_' only, so no name can reach
// another seat's topics ('/', '+', '#').
bool IsValidName(const QString& name);

QString PresenceTopic(const QString& room, const QString& seat);
QString TrafficTopic(const QString& room, const QString& seat);
QString LogTopic(const QString& room, const QString& seat);
QString InjectTopic(const QString& room);
QString SeatsFilter(const QString& room, const char* leaf); // torvan/R/seat/+/leaf

// The seat named in a seat topic of the room, or empty.
QString SeatOfTopic(const QString& room, const QString& topic, const char* leaf);

// Who a seat is: its own vessel parameters as the room sees them.
struct SSeatIdentity {
    QString seat;
    QString ship;
    std::int32_t mmsi = 0;
    std::optional<traffic::SPosition> position;
};

struct SPresence {
    SSeatIdentity identity;
    bool connected = false;
    std::int64_t since_ms = 0; // wall-clock time the seat joined; the earlier keeps an MMSI
    // Absent in a document, these read as nothing shown and no alarm.
    int shown = 0;
    QStringList alarms;
};

struct SRoomTraffic {
    QString id; // unique in the room: the sender's seat, its join time and a count
    QString seat;
    traffic::TMessageBody body;
    std::optional<traffic::SPosition> origin;
};

struct SInjection {
    QString id;
    QString to; // a seat name, or empty for every seat
    traffic::TMessageBody body;
    int delay_s = 0;
    std::optional<traffic::SPosition> origin;
};

struct SLogLine {
    QString seat;
    std::int64_t time_ms = 0;
    int equipment = 0;
    QString text;
};

template <typename T> struct SDecoded {
    std::optional<T> value;
    QString error; // when value is empty
};

QByteArray EncodePresence(const SPresence& presence);
SDecoded<SPresence> DecodePresence(const QByteArray& payload);

QByteArray EncodeTraffic(const SRoomTraffic& traffic);
SDecoded<SRoomTraffic> DecodeTraffic(const QByteArray& payload);

QByteArray EncodeInjection(const SInjection& injection);
SDecoded<SInjection> DecodeInjection(const QByteArray& payload);

QByteArray EncodeLogLine(const SLogLine& line);
SDecoded<SLogLine> DecodeLogLine(const QByteArray& payload);

} // namespace torvan::room
