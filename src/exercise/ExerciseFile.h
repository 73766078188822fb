#pragma once
// The exercise file: a scenario an instructor writes by hand, read whole or refused whole.
//
// The file is TOML: an [exercise] table (title, briefing, time limit, seed), an optional
// [own_ship] and [start], then [[inject]] tables (what the outside world does, and when) and
// [[check]] tables (what the trainee must do, or must not do, and within which window). The
// reader knows only these keys: an unknown key, a missing required key, a bad time or a
// reference to an id that does not exist refuses the file with a message that names the line
// and the key. Counts and text lengths are bounded, so any bytes give a result in bounded
// time and memory. Qt Core only, so the fuzz target builds it alone.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace torvan::exercise {

inline constexpr int kMaxInjects = 1000;
inline constexpr int kMaxChecks = 1000;
// A file larger than this is refused before it is parsed.
inline constexpr qsizetype kMaxFileBytes = 1024 * 1024;
// Briefings and the text of an injected message are cut at this many characters, every other
// text (titles, check texts, other traffic values, patterns) at kMaxTextChars; ids longer than
// kMaxIdChars are refused.
inline constexpr qsizetype kMaxBriefingChars = 8000;
inline constexpr qsizetype kMaxTextChars = 400;
inline constexpr qsizetype kMaxIdChars = 40;
// The longest time a file may give (time limits, delays, windows): 24 hours.
inline constexpr int kMaxTime_s = 24 * 3600;
// Identifiers of the sets an exercise may name (the console's equipment identifiers).
inline constexpr int kFirstSet = 3;
inline constexpr int kLastSet = 16;
// At most this many sets switched on at the start, and keys a traffic table may hold.
inline constexpr int kMaxStartSets = 16;
inline constexpr int kMaxTrafficKeys = 32;

enum class EInjectKind { Dsc, Navtex, Egc, Satc, Telex, Fault };
enum class EFault { None, Power, Position, Paper };
enum class ECheckKind { State, Sent, Received, Logged };

// KEY=VALUE pairs in file order (the driver's traffic keys of a message).
using SKeyValues = std::vector<std::pair<QString, QString>>;

struct SInject {
    QString id;
    QString after; // an inject or check id; empty: the start
    int at_s = 0;  // after the start, or after `after`
    EInjectKind kind = EInjectKind::Dsc;
    SKeyValues keys; // the traffic keys (not for faults)
    int set = 0;     // faults: the set
    EFault fault = EFault::None;
    int line = 0;      // of its [[inject]]
    int idLine = 0;    // of its id
    int afterLine = 0; // of its after
};

struct SCheck {
    QString id;
    QString text;
    QString after;     // an inject or check id; empty: the start
    int within_s = -1; // -1: to the time limit
    int points = 0;
    bool essential = false;
    bool never = false; // passes when its event does not happen within the window
    ECheckKind kind = ECheckKind::State;
    int set = 0;       // state checks
    QString stateLine; // state checks: text a line of the set's state holds
    SKeyValues match;  // sent / received: keys the message must carry
    QString pattern;   // logged: the pattern's text
    QRegularExpression regex;
    int line = 0;      // of its [[check]]
    int idLine = 0;    // of its id
    int afterLine = 0; // of its after
};

struct SOwnShipOverride {
    std::optional<QString> name, callSign, mmsi, position;
};

struct SExercise {
    QString title;
    QString briefing;
    int timeLimit_s = 0;
    std::optional<unsigned> seed;
    SOwnShipOverride ownShip;
    std::optional<bool> coast;
    std::vector<int> powerOn;
    std::vector<SInject> injects;
    std::vector<SCheck> checks;
};

struct SExerciseRead {
    std::optional<SExercise> exercise;
    // Set when refused: "line N, key K: why".
    QString error;
    int line = 0;
    QString key;
};

// Reads an exercise from the bytes of its file.
SExerciseRead ReadExercise(const QByteArray& bytes);
// Reads the file at path (bounded by kMaxFileBytes).
SExerciseRead ReadExerciseFile(const QString& path);

// "mm:ss" or "hh:mm:ss" (minutes and seconds 0 to 59 after the first field) to seconds;
// -1 for anything else or for more than kMaxTime_s.
int ParseTime_s(const QString& text);
// Seconds as "mm:ss", or "h:mm:ss" from an hour on.
QString FormatTime(int seconds);

// The traffic keys a message of a kind may carry, for the reader's validation.
bool IsTrafficKey(EInjectKind kind, const QString& key);
const char* InjectKindName(EInjectKind kind);
const char* FaultName(EFault fault);

} // namespace torvan::exercise
