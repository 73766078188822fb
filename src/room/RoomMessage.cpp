/*
 * Turns a classroom's records into compact JSON documents and back, and builds and takes apart the
 * topics they travel under. Each encoder writes the schema number that Parse demands first on the
 * way in; a decoder then checks the fields it uses and sets its value only after the last test, so
 * an early return leaves the value empty beside a reason. Traffic and injections take a detour:
 * the body is formatted as a traffic line and split into keys, and on arrival the line is rebuilt
 * and parsed again. Nothing is kept between calls except constant patterns and the table of state
 * words.
 */
#include "room/RoomMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>

namespace torvan::room {

using namespace torvan::traffic;

// The pattern must match the whole text, so an empty name, 33 characters or a single blank or '/'
// fails. The 32 is written out here and does not follow kMaxNameLength. Message kinds, keys and
// alarms pass through this test too, so loosening it for seat names also loosens what ReadBody
// puts into a line.
bool IsValidName(const QString& name) {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,32}")));
    return re.match(name).hasMatch();
}

// The topic builders insert names unchecked, so room and seat must already have passed
// IsValidName. Both are filled in by one arg call, which keeps a '%2' inside the first from being
// replaced by the second.
QString PresenceTopic(const QString& room, const QString& seat) {
    return QStringLiteral("torvan/%1/seat/%2/presence").arg(room, seat);
}
QString TrafficTopic(const QString& room, const QString& seat) {
    return QStringLiteral("torvan/%1/seat/%2/traffic").arg(room, seat);
}
QString LogTopic(const QString& room, const QString& seat) {
    return QStringLiteral("torvan/%1/seat/%2/log").arg(room, seat);
}
QString InjectTopic(const QString& room) {
    return QStringLiteral("torvan/%1/instructor/inject").arg(room);
}
QString ChecksTopic(const QString& room, const QString& seat) {
    return QStringLiteral("torvan/%1/seat/%2/checks").arg(room, seat);
}
QString ExerciseTopic(const QString& room) {
    return QStringLiteral("torvan/%1/instructor/exercise").arg(room);
}
// '+' stands for exactly one topic level, so one subscription covers the same leaf of all the
// room's seats and SeatOfTopic then tells which seat a message came from.
QString SeatsFilter(const QString& room, const char* leaf) {
    return QStringLiteral("torvan/%1/seat/+/%2").arg(room, QLatin1String(leaf));
}

// With leaf "log", torvan/R/seat/S1/log splits into five parts and gives "S1"; the four-part
// instructor topics give an empty string. Empty can only mean no match, because IsValidName
// refuses an empty seat.
QString SeatOfTopic(const QString& room, const QString& topic, const char* leaf) {
    const QStringList parts = topic.split(u'/');
    if (parts.size() != 5 || parts[0] != u"torvan" || parts[1] != room || parts[2] != u"seat" ||
        parts[4] != QLatin1String(leaf) || !IsValidName(parts[3]))
        return QString();
    return parts[3];
}

namespace {

// The whole document, or why not: a JSON object of the right schema, no larger than a link
// carries.
std::optional<QJsonObject> Parse(const QByteArray& payload, QString& error) {
    // Checked on the raw bytes, before the parser spends time or memory on them; exactly 65536
    // bytes still passes.
    if (payload.size() > kMaxDocumentBytes) {
        error = QStringLiteral("larger than %1 bytes").arg(kMaxDocumentBytes);
        return std::nullopt;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject()) {
        error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    QJsonObject o = doc.object();
    const QJsonValue schema = o.value(u"schema");
    // Compared as a double, so 1.5 is not rounded to a match, and the text "1" is refused as well.
    if (!schema.isDouble() || schema.toDouble() != kSchema) {
        error = QStringLiteral("schema is not %1").arg(kSchema);
        return std::nullopt;
    }
    return o;
}

QByteArray Write(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A string field no longer than max_length; empty optional when absent or of another type.
std::optional<QString> String(const QJsonObject& o, const char* key, int max_length) {
    // Callers get the same empty result for a missing, mistyped or overlong field. An empty string
    // passes, so a caller that needs text must test for that itself.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return std::nullopt;
    QString s = v.toString();
    if (s.size() > max_length) return std::nullopt;
    return s;
}

// The coordinates travel as text, and each must stay within the eight characters that ReadPosition
// accepts.
QJsonObject PositionObject(const SPosition& p) {
    return QJsonObject{{"lat", FormatLatitude(p.lat_min)}, {"lon", FormatLongitude(p.lon_min)}};
}

// "position" absent is fine (nullopt in `out`); present, it must be valid.
bool ReadPosition(const QJsonObject& o, const char* key, std::optional<SPosition>& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // An explicit null counts as absent. `out` is left untouched here, so it must be empty when
    // passed in.
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isObject()) return false;
    const auto lat = String(v.toObject(), "lat", 8);
    const auto lon = String(v.toObject(), "lon", 8);
    if (!lat || !lon) return false;
    out = ParseLatitudeLongitude(*lat, *lon);
    return out.has_value();
}

// The message as its traffic line's kind word and keys.
QJsonObject BodyFields(const TMessageBody& body, QString& kind) {
    const QString line = FormatBody(body);
    const int blank = line.indexOf(u' ');
    // A body without keys formats to its kind alone; it then travels with an empty keys object,
    // which ReadBody accepts.
    kind = blank < 0 ? line : line.left(blank);
    QJsonObject keys;
    if (blank >= 0)
        for (const auto& [k, v] : SplitKeyValues(QStringView(line).mid(blank + 1)).pairs)
            keys.insert(k, v);
    return keys;
}

// The message back from its kind and keys, through the hub's own parser and validator.
std::optional<TMessageBody> ReadBody(const QJsonObject& o, QString& error) {
    // The kind becomes the first word of the rebuilt line, so it may hold no blank or '=' that
    // would read as a further key.
    const auto kind = String(o, "kind", 16);
    const QJsonValue keys = o.value(u"keys");
    if (!kind || !IsValidName(*kind) || !keys.isObject()) {
        error = QStringLiteral("no kind or keys");
        return std::nullopt;
    }
    const QJsonObject k = keys.toObject();
    if (k.size() > kMaxPairs) {
        error = QStringLiteral("more than %1 keys").arg(kMaxPairs);
        return std::nullopt;
    }
    QString line = *kind;
    // QJsonObject iterates in key order, so the line may list its keys in another order than the
    // sender's line did.
    for (auto it = k.begin(); it != k.end(); ++it) {
        // A key goes into the line as it stands and must therefore be a plain name, while a value
        // may hold other characters because QuoteValue wraps it. The key is cut in the error text
        // so that a huge one cannot swell the log.
        if (!it.value().isString() || !IsValidName(it.key()) ||
            it.value().toString().size() > kMaxValueLength) {
            error = QStringLiteral("key %1 is not a short text").arg(it.key().left(kMaxNameLength));
            return std::nullopt;
        }
        // An injection's delay has its own field beside keys, with its own range check in
        // DecodeInjection; a second one among the keys would bypass that.
        if (it.key() == u"delay") {
            error = QStringLiteral("key delay is not taken from the network");
            return std::nullopt;
        }
        line += u' ' + it.key() + u'=' + QuoteValue(it.value().toString());
    }
    const SParseResult parsed = ParseTrafficLine(line, /*allowDelay=*/false);
    if (!parsed.traffic) {
        error = QStringLiteral("key %1: %2").arg(parsed.error.key, parsed.error.why);
        return std::nullopt;
    }
    return parsed.traffic->body;
}

} // namespace

// The MMSI is written as text padded to nine digits, because the decoder demands exactly nine:
// 1234567 goes out as "001234567" and is read back as 1234567. Position, a shown value of 0 and an
// empty alarm list are left out, and the decoder's defaults restore them.
QByteArray EncodePresence(const SPresence& p) {
    QJsonObject o{{"schema", kSchema},
                  {"seat", p.identity.seat},
                  {"ship", p.identity.ship},
                  {"mmsi", QStringLiteral("%1").arg(p.identity.mmsi, 9, 10, QChar(u'0'))},
                  {"connected", p.connected},
                  {"since", double(p.since_ms)}};
    if (p.identity.position) o.insert(u"position", PositionObject(*p.identity.position));
    if (p.shown) o.insert(u"shown", p.shown);
    if (!p.alarms.isEmpty()) o.insert(u"alarms", QJsonArray::fromStringList(p.alarms));
    return Write(o);
}

SDecoded<SPresence> DecodePresence(const QByteArray& payload) {
    SDecoded<SPresence> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    SPresence p;
    const auto seat = String(*o, "seat", kMaxNameLength);
    const auto ship = String(*o, "ship", kMaxNameLength);
    const auto mmsi = String(*o, "mmsi", 9);
    const QJsonValue connected = o->value(u"connected");
    const QJsonValue since = o->value(u"since");
    static const QRegularExpression nine(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{9}")));
    // The upper bound on since stays just below 2^53, up to which a double holds every whole
    // millisecond exactly. The ship's name is limited in length only and may be empty.
    if (!seat || !IsValidName(*seat) || !ship || !mmsi || !nine.match(*mmsi).hasMatch() ||
        !connected.isBool() || !since.isDouble() || since.toDouble() < 0 ||
        since.toDouble() > 9.0e15 || !ReadPosition(*o, "position", p.identity.position)) {
        r.error = QStringLiteral("a presence field is missing or out of range");
        return r;
    }
    // What the seat shows: optional, but whole and in range when present.
    const QJsonValue shown = o->value(u"shown");
    const QJsonValue alarms = o->value(u"alarms");
    // Unlike position, an explicit null is refused here, since only an undefined value counts as
    // absent.
    if (!shown.isUndefined()) {
        // toInt gives 0 for a number that is not whole, so 2.5 compares unequal to 0 and is
        // refused, while 3.0 passes.
        if (!shown.isDouble() || shown.toDouble() < 0 || shown.toDouble() > kMaxShown ||
            shown.toDouble() != double(shown.toInt())) {
            r.error = QStringLiteral("the shown set is out of range");
            return r;
        }
        p.shown = shown.toInt();
    }
    if (!alarms.isUndefined()) {
        // toArray turns anything but an array into an empty one, so the isArray test is what
        // refuses a wrong type.
        const QJsonArray a = alarms.toArray();
        if (!alarms.isArray() || a.size() > kMaxAlarms) {
            r.error = QStringLiteral("the alarms are not a list of at most %1").arg(kMaxAlarms);
            return r;
        }
        for (const QJsonValue& v : a) {
            if (!v.isString() || !IsValidName(v.toString())) {
                r.error = QStringLiteral("an alarm is not a short name");
                return r;
            }
            p.alarms << v.toString();
        }
    }
    p.identity.seat = *seat;
    p.identity.ship = *ship;
    // Nine digits reach at most 999999999, which fits an int, so the conversion cannot overflow.
    p.identity.mmsi = mmsi->toInt();
    p.connected = connected.toBool();
    p.since_ms = std::int64_t(since.toDouble());
    r.value = p;
    return r;
}

QByteArray EncodeTraffic(const SRoomTraffic& t) {
    QString kind;
    // Must come before the object below is built, because this call also fills in kind.
    QJsonObject keys = BodyFields(t.body, kind);
    QJsonObject o{
        {"schema", kSchema}, {"id", t.id}, {"seat", t.seat}, {"kind", kind}, {"keys", keys}};
    if (t.origin) o.insert(u"origin", PositionObject(*t.origin));
    return Write(o);
}

// Only the payload is seen here, so comparing its seat with the one in the topic is up to the
// caller.
SDecoded<SRoomTraffic> DecodeTraffic(const QByteArray& payload) {
    SDecoded<SRoomTraffic> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    SRoomTraffic t;
    const auto id = String(*o, "id", kMaxIdLength);
    const auto seat = String(*o, "seat", kMaxNameLength);
    if (!id || id->isEmpty() || !seat || !IsValidName(*seat) ||
        !ReadPosition(*o, "origin", t.origin)) {
        r.error = QStringLiteral("id, seat or origin missing or out of range");
        return r;
    }
    auto body = ReadBody(*o, r.error);
    if (!body) return r;
    t.id = *id;
    t.seat = *seat;
    t.body = std::move(*body);
    r.value = std::move(t);
    return r;
}

QByteArray EncodeInjection(const SInjection& in) {
    QString kind;
    QJsonObject keys = BodyFields(in.body, kind);
    QJsonObject o{{"schema", kSchema}, {"id", in.id},  {"to", in.to},
                  {"kind", kind},      {"keys", keys}, {"delay", in.delay_s}};
    if (in.origin) o.insert(u"origin", PositionObject(*in.origin));
    return Write(o);
}

SDecoded<SInjection> DecodeInjection(const QByteArray& payload) {
    SDecoded<SInjection> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    SInjection in;
    const auto id = String(*o, "id", kMaxIdLength);
    const auto to = String(*o, "to", kMaxNameLength);
    const QJsonValue delay = o->value(u"delay");
    // An empty `to` addresses all seats, but the field itself must be present, so a document that
    // lost it is not taken as meant for everyone. The delay may be 0 to 86400 seconds.
    if (!id || id->isEmpty() || !to || (!to->isEmpty() && !IsValidName(*to)) || !delay.isDouble() ||
        delay.toDouble() < 0 || delay.toDouble() > 24 * 3600 ||
        !ReadPosition(*o, "origin", in.origin)) {
        r.error = QStringLiteral("id, to, delay or origin missing or out of range");
        return r;
    }
    auto body = ReadBody(*o, r.error);
    if (!body) return r;
    in.id = *id;
    in.to = *to;
    in.delay_s = delay.toInt();
    in.body = std::move(*body);
    r.value = std::move(in);
    return r;
}

QByteArray EncodeLogLine(const SLogLine& l) {
    // The text is cut to the decoder's limit because a longer one would have the whole line
    // refused: of 600 characters the first 500 are sent.
    return Write(QJsonObject{{"schema", kSchema},
                             {"seat", l.seat},
                             {"time", double(l.time_ms)},
                             {"equipment", l.equipment},
                             {"text", l.text.left(kMaxLogText)}});
}

SDecoded<SLogLine> DecodeLogLine(const QByteArray& payload) {
    SDecoded<SLogLine> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    const auto seat = String(*o, "seat", kMaxNameLength);
    const auto text = String(*o, "text", kMaxLogText);
    const QJsonValue time = o->value(u"time");
    const QJsonValue equipment = o->value(u"equipment");
    if (!seat || !IsValidName(*seat) || !text || !time.isDouble() || time.toDouble() < 0 ||
        time.toDouble() > 9.0e15 || !equipment.isDouble() || equipment.toDouble() < 0 ||
        equipment.toDouble() > 99) {
        r.error = QStringLiteral("a log field is missing or out of range");
        return r;
    }
    // The values follow the field order of SLogLine; reordering that struct means changing this
    // line too.
    r.value = SLogLine{*seat, std::int64_t(time.toDouble()), equipment.toInt(), *text};
    return r;
}

bool IsValidExerciseName(const QString& name) {
    // The stem may have 64 - 5 = 59 characters, which with the five of ".toml" makes
    // kMaxExerciseName. The one dot allowed is that of the ending, so neither ".." nor a path can
    // match.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9_-]{1,%1}\\.toml").arg(kMaxExerciseName - 5)));
    return re.match(name).hasMatch();
}

QByteArray EncodeExerciseControl(const SExerciseControl& c) {
    QJsonObject o{{"schema", kSchema}, {"id", c.id}};
    // A stop carries only its id and action; the decoder does not look at exercise or start for it
    // and leaves them at their defaults.
    if (c.action == SExerciseControl::EAction::Start) {
        o.insert(u"action", QStringLiteral("start"));
        o.insert(u"exercise", c.exercise);
        o.insert(u"start", double(c.start_ms));
    } else {
        o.insert(u"action", QStringLiteral("stop"));
    }
    return Write(o);
}

SDecoded<SExerciseControl> DecodeExerciseControl(const QByteArray& payload) {
    SDecoded<SExerciseControl> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    SExerciseControl c;
    const auto id = String(*o, "id", kMaxIdLength);
    const auto action = String(*o, "action", 8);
    if (!id || id->isEmpty() || !action) {
        r.error = QStringLiteral("id or action missing");
        return r;
    }
    c.id = *id;
    if (*action == u"stop") {
        c.action = SExerciseControl::EAction::Stop;
    } else if (*action == u"start") {
        const auto exercise = String(*o, "exercise", kMaxExerciseName);
        const QJsonValue start = o->value(u"start");
        if (!exercise || !IsValidExerciseName(*exercise)) {
            r.error = QStringLiteral("the exercise is not a file name of the library");
            return r;
        }
        if (!start.isDouble() || start.toDouble() < 0 || start.toDouble() > 9.0e15) {
            r.error = QStringLiteral("the start time is missing or out of range");
            return r;
        }
        c.exercise = *exercise;
        c.start_ms = std::int64_t(start.toDouble());
    } else {
        r.error = QStringLiteral("the action is not start or stop");
        return r;
    }
    r.value = std::move(c);
    return r;
}

namespace {

struct SStateWord {
    SCheckState::EState state;
    const char* word;
};
// Used in both directions, by CheckStateWord to write and by DecodeSeatChecks to read. A new state
// needs a row here and a larger array size, and its word must fit the eight characters the decoder
// reads.
constexpr std::array<SStateWord, 3> kCheckStateWords = {{
    {SCheckState::EState::Open, "open"},
    {SCheckState::EState::Passed, "passed"},
    {SCheckState::EState::Missed, "missed"},
}};

} // namespace

// An exercise file's check ids: letters (of any script), digits, '-' and '_'.
static bool IsCheckId(const QString& id) {
    // Wider than IsValidName, since letters of other scripts count. The test runs on UTF-16 units,
    // so a letter stored as a surrogate pair is refused.
    if (id.isEmpty() || id.size() > kMaxCheckId) return false;
    for (QChar c : id)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-')) return false;
    return true;
}

const char* CheckStateWord(SCheckState::EState state) {
    for (const SStateWord& w : kCheckStateWords)
        if (w.state == state) return w.word;
    // Reached only for a state that has no row in the table.
    return "open";
}

// The checks keep their order in the array. Nothing is shortened here, so title, checks and report
// must already be within the decoder's limits, or the receiver refuses the document whole.
QByteArray EncodeSeatChecks(const SSeatChecks& c) {
    QJsonArray checks;
    for (const SCheckState& k : c.checks)
        checks.append(
            QJsonObject{{"id", k.id}, {"state", CheckStateWord(k.state)}, {"at", k.at_s}});
    QJsonObject o{{"schema", kSchema},      {"seat", c.seat},
                  {"exercise", c.exercise}, {"title", c.title},
                  {"finished", c.finished}, {"passed", c.passed},
                  {"score", c.score},       {"of", c.of},
                  {"checks", checks}};
    if (!c.report.isEmpty()) o.insert(u"report", c.report);
    return Write(o);
}

SDecoded<SSeatChecks> DecodeSeatChecks(const QByteArray& payload) {
    SDecoded<SSeatChecks> r;
    const auto o = Parse(payload, r.error);
    if (!o) return r;
    SSeatChecks c;
    const auto seat = String(*o, "seat", kMaxNameLength);
    const auto exercise = String(*o, "exercise", kMaxExerciseName);
    const auto title = String(*o, "title", 400);
    const QJsonValue finished = o->value(u"finished");
    const QJsonValue passed = o->value(u"passed");
    const QJsonValue score = o->value(u"score");
    const QJsonValue of = o->value(u"of");
    const QJsonValue checks = o->value(u"checks");
    // Accepts whole numbers from 0 to 1000000; a fraction fails because toInt gives 0 for it.
    auto count = [](const QJsonValue& v) {
        return v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= 1.0e6 &&
               v.toDouble() == double(v.toInt());
    };
    if (!seat || !IsValidName(*seat) || !exercise || !IsValidExerciseName(*exercise) || !title ||
        !finished.isBool() || !passed.isBool() || !count(score) || !count(of) ||
        !checks.isArray() || checks.toArray().size() > kMaxSeatChecks) {
        r.error = QStringLiteral("a checks field is missing or out of range");
        return r;
    }
    for (const QJsonValue& v : checks.toArray()) {
        const QJsonObject k = v.toObject();
        const auto id = String(k, "id", kMaxCheckId);
        const auto state = String(k, "state", 8);
        const QJsonValue at = k.value(u"at");
        // Stays null when the state is missing or not in the table, which refuses the check below.
        const SStateWord* word = nullptr;
        for (const SStateWord& w : kCheckStateWords)
            if (state && *state == QLatin1String(w.word)) word = &w;
        // One bad check refuses the whole document. The time is required for an open check too,
        // and may not exceed 86400 seconds.
        if (!v.isObject() || !id || !IsCheckId(*id) || !word || !count(at) ||
            at.toDouble() > 24 * 3600) {
            r.error = QStringLiteral("a check is not an id, a state and a time");
            return r;
        }
        c.checks.push_back({*id, word->state, at.toInt()});
    }
    const QJsonValue report = o->value(u"report");
    if (!report.isUndefined()) {
        // Measured in UTF-8 bytes, not characters, so an accented letter counts as two or more. A
        // full report of 49152 bytes leaves 16384 of the document's 65536 for everything else,
        // including the escapes JSON adds for line ends and quotes.
        if (!report.isString() || report.toString().toUtf8().size() > kMaxReportBytes) {
            r.error =
                QStringLiteral("the report is not a text of at most %1 bytes").arg(kMaxReportBytes);
            return r;
        }
        c.report = report.toString();
    }
    c.seat = *seat;
    c.exercise = *exercise;
    c.title = *title;
    c.finished = finished.toBool();
    c.passed = passed.toBool();
    c.score = score.toInt();
    c.of = of.toInt();
    r.value = std::move(c);
    return r;
}

} // namespace torvan::room
