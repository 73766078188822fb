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
//   torvan/R/seat/S/checks     the seat's checks of the exercise it runs, as they are decided
//   torvan/R/instructor/inject traffic the instructor puts on the air for one seat or all
//   torvan/R/instructor/exercise  the instructor starts or stops an exercise on every seat
// The broker's access list lets a seat publish only under its own seat's topics.

#include "traffic/TrafficMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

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
QString ChecksTopic(const QString& room, const QString& seat);
QString ExerciseTopic(const QString& room);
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

// An exercise travels by the file name of the shipped library ("daily_dsc_test.toml"), never by
// a path: letters, digits, '-' and '_', then ".toml". A seat runs it only when its own library
// lists that name.
inline constexpr int kMaxExerciseName = 64;
bool IsValidExerciseName(const QString& name);

// The instructor's control of the exercise on every seat.
struct SExerciseControl {
    enum class EAction { Start, Stop };
    QString id;
    EAction action = EAction::Start;
    QString exercise;          // Start only: the library's file name
    std::int64_t start_ms = 0; // Start only: the common start, wall clock
};
QByteArray EncodeExerciseControl(const SExerciseControl& control);
SDecoded<SExerciseControl> DecodeExerciseControl(const QByteArray& payload);

// A seat's checks of the exercise it runs or ran, sent whenever one is decided and once more at
// the end with the seat's report (its CSV text).
inline constexpr int kMaxSeatChecks = 200;
inline constexpr int kMaxCheckId = 40;
inline constexpr int kMaxReportBytes = 48 * 1024;
struct SCheckState {
    enum class EState { Open, Passed, Missed };
    QString id;
    EState state = EState::Open;
    int at_s = 0; // when it was decided; 0 while open
};
struct SSeatChecks {
    QString seat;
    QString exercise; // the library's file name
    QString title;
    bool finished = false;
    bool passed = false; // once finished: every essential check passed
    int score = 0;
    int of = 0;
    std::vector<SCheckState> checks; // in file order
    QString report;                  // once finished: the seat's report as CSV, when it has one
};
const char* CheckStateWord(SCheckState::EState state);
QByteArray EncodeSeatChecks(const SSeatChecks& checks);
SDecoded<SSeatChecks> DecodeSeatChecks(const QByteArray& payload);

} // namespace torvan::room
