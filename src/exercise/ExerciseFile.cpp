/*
 * Turns the TOML text of an exercise into an SExercise, or into a single error with its line and,
 * where there is one, its key. ReadExercise parses the text with toml++, lets one reader per table
 * fill the same SExercise, and checks the after references once all ids are known. Small
 * converters test type and range and call Refuse, whose exception ends the reading at the first
 * error and is caught in ReadExercise. Unknown keys are refused as well, so a misspelt key is not
 * silently dropped.
 */
#include "exercise/ExerciseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <string_view>

#include <toml++/toml.h>

namespace torvan::exercise {

namespace {

// The table is read both ways: KindOf goes from the name in a file to the kind, InjectKindName
// from the kind to the name.
struct SKindName {
    EInjectKind kind;
    const char* name;
};
// Names are compared exactly, so "DSC" is refused. The size must follow the rows: one too large
// would leave an entry with a null name at the end.
constexpr std::array<SKindName, 6> kKindNames = {{
    {EInjectKind::Dsc, "dsc"},
    {EInjectKind::Navtex, "navtex"},
    {EInjectKind::Egc, "egc"},
    {EInjectKind::Satc, "satc"},
    {EInjectKind::Telex, "telex"},
    {EInjectKind::Fault, "fault"},
}};

// EFault::None has no row. ReadInjects relies on that to notice an unknown name, and FaultName
// gives an empty text for it.
struct SFaultName {
    EFault fault;
    const char* name;
};
constexpr std::array<SFaultName, 3> kFaultNames = {{
    {EFault::Power, "power"},
    {EFault::Position, "position"},
    {EFault::Paper, "paper"},
}};

// The keys of a message of each kind, as the traffic hub's line parser takes them (the driver's
// `traffic` lines); the hub validates their values when the exercise starts.
struct STrafficKey {
    EInjectKind kind;
    const char* key;
};
// A key may stand under several kinds, as text does. Injects and the sent and received conditions
// of checks are both held to this table, so a row added here is accepted in both.
constexpr std::array<STrafficKey, 47> kTrafficKeys = {{
    {EInjectKind::Dsc, "type"},     {EInjectKind::Dsc, "format"},
    {EInjectKind::Dsc, "category"}, {EInjectKind::Dsc, "from"},
    {EInjectKind::Dsc, "to"},       {EInjectKind::Dsc, "area"},
    {EInjectKind::Dsc, "tc1"},      {EInjectKind::Dsc, "tc2"},
    {EInjectKind::Dsc, "reason"},   {EInjectKind::Dsc, "nature"},
    {EInjectKind::Dsc, "lat"},      {EInjectKind::Dsc, "lon"},
    {EInjectKind::Dsc, "utc"},      {EInjectKind::Dsc, "channel"},
    {EInjectKind::Dsc, "freq"},     {EInjectKind::Dsc, "distress"},
    {EInjectKind::Dsc, "on"},       {EInjectKind::Navtex, "b1"},
    {EInjectKind::Navtex, "b2"},    {EInjectKind::Navtex, "b3b4"},
    {EInjectKind::Navtex, "freq"},  {EInjectKind::Navtex, "text"},
    {EInjectKind::Navtex, "lat"},   {EInjectKind::Navtex, "lon"},
    {EInjectKind::Egc, "service"},  {EInjectKind::Egc, "priority"},
    {EInjectKind::Egc, "navarea"},  {EInjectKind::Egc, "coastal"},
    {EInjectKind::Egc, "circle"},   {EInjectKind::Egc, "rect"},
    {EInjectKind::Egc, "number"},   {EInjectKind::Egc, "region"},
    {EInjectKind::Egc, "text"},     {EInjectKind::Satc, "dir"},
    {EInjectKind::Satc, "les"},     {EInjectKind::Satc, "region"},
    {EInjectKind::Satc, "mes"},     {EInjectKind::Satc, "from"},
    {EInjectKind::Satc, "to"},      {EInjectKind::Satc, "subject"},
    {EInjectKind::Satc, "text"},    {EInjectKind::Telex, "link"},
    {EInjectKind::Telex, "dir"},    {EInjectKind::Telex, "to"},
    {EInjectKind::Telex, "freq"},   {EInjectKind::Telex, "answerback"},
    {EInjectKind::Telex, "text"},
}};

// The keys each table knows; anything else is refused.
constexpr std::array kExerciseKeys = {"title", "briefing", "time_limit", "seed"};
// A key that ReadOwnShip reads must also stand here, or CheckKeys refuses it first.
constexpr std::array kOwnShipKeys = {"name", "call_sign", "mmsi", "position"};
constexpr std::array kStartKeys = {"coast", "power"};
// Used for fault injects only. The keys of an inject that is a message are checked by TrafficOf
// against kTrafficKeys.
constexpr std::array kInjectKeys = {"id", "at", "after", "kind", "set", "fault"};
// state, sent, received and logged are the conditions, of which ReadChecks wants exactly one;
// never turns the outcome round.
constexpr std::array kCheckKeys = {"id",    "text", "after",    "within", "points", "essential",
                                   "state", "sent", "received", "logged", "never"};
// Anything else at the top level is refused, so a misspelt [[injects]] is an error and not an
// exercise without injects.
constexpr std::array kTopKeys = {"exercise", "own_ship", "start", "inject", "check"};

// The string_view on the right makes this compare characters, not pointers.
template <std::size_t N> bool Known(const std::array<const char*, N>& keys, std::string_view key) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Goes by the view's own length, since a string_view need not end with a zero byte. TOML text is
// UTF-8.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int LineOf(const toml::node& n) {
    return static_cast<int>(n.source().begin.line);
}

// Thrown inside the reader only; ReadExercise turns it into its result.
struct SRefusal {
    int line;
    QString key;
    QString why;
};

// It does not return, so callers may use a pointer or value right after the test that would have
// refused it.
[[noreturn]] void Refuse(int line, const QString& key, const QString& why) {
    throw SRefusal{line, key, why};
}

// The reference points into the parsed document and is valid only while the root table in
// ReadExercise lives.
const toml::table& TableOf(const toml::node& n, const QString& key) {
    if (!n.is_table()) Refuse(LineOf(n), key, QStringLiteral("is not a table"));
    return *n.as_table();
}

// A text longer than cut is shortened without an error. A caller that must refuse long input has
// to pass a larger cut and test the size itself, as IdOf does.
QString StringOf(const toml::node& n, const QString& key, qsizetype cut = kMaxTextChars) {
    const auto* s = n.as_string();
    if (!s) Refuse(LineOf(n), key, QStringLiteral("is not a text in quotes"));
    QString text = Q(s->get());
    if (text.size() > cut) text.truncate(cut);
    return text;
}

// Both bounds are allowed. A TOML float such as 5.0 is refused even though its value is whole.
std::int64_t IntOf(const toml::node& n, const QString& key, std::int64_t lo, std::int64_t hi) {
    const auto* i = n.as_integer();
    if (!i) Refuse(LineOf(n), key, QStringLiteral("is not a whole number"));
    const std::int64_t v = i->get();
    if (v < lo || v > hi)
        Refuse(LineOf(n), key, QStringLiteral("is not between %1 and %2").arg(lo).arg(hi));
    return v;
}

// Only the bare TOML words pass; 1 or "true" in quotes is refused.
bool BoolOf(const toml::node& n, const QString& key) {
    const auto* b = n.as_boolean();
    if (!b) Refuse(LineOf(n), key, QStringLiteral("is not true or false"));
    return b->get();
}

// Gives 0 seconds or more. 00:00 is accepted here, so a reader that cannot use 0 has to test for
// it, as the one for the time limit does.
int TimeOf(const toml::node& n, const QString& key) {
    const QString text = StringOf(n, key);
    const int s = ParseTime_s(text);
    if (s < 0)
        Refuse(
            LineOf(n), key,
            QStringLiteral("\"%1\" is not a time (mm:ss or hh:mm:ss, at most 24:00:00)").arg(text));
    return s;
}

QString IdOf(const toml::node& n, const QString& key) {
    // One character more than allowed is kept, so an id that is too long still measures too long
    // after the cut.
    const QString id = StringOf(n, key, kMaxIdChars + 1);
    if (id.isEmpty() || id.size() > kMaxIdChars)
        Refuse(LineOf(n), key, QStringLiteral("must be 1 to %1 characters").arg(kMaxIdChars));
    // isLetterOrNumber goes by Unicode, so letters outside ASCII are allowed.
    for (QChar c : id)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-')))
            Refuse(LineOf(n), key,
                   QStringLiteral("\"%1\" may hold only letters, digits, - and _").arg(id));
    return id;
}

// The one range test for set identifiers, shared by the power list, faults and state conditions.
int SetOf(const toml::node& n, const QString& key) {
    return static_cast<int>(IntOf(n, key, kFirstSet, kLastSet));
}

template <std::size_t N>
void CheckKeys(const toml::table& t, const std::array<const char*, N>& known,
               const QString& where) {
    // The error points at the line of the key, not of its value, which may begin further down.
    for (auto&& [k, v] : t)
        if (!Known(known, k.str()))
            Refuse(static_cast<int>(k.source().begin.line), where + QLatin1Char('.') + Q(k.str()),
                   QStringLiteral("is not a key of [%1]").arg(where));
}

// The line of an array-of-tables entry's [[header]].
int EntryLine(const toml::table& t) {
    return LineOf(t);
}

// Turns the message keys of a table into name and value pairs. skip holds the keys the caller
// reads itself, which would otherwise be refused as unknown. toml++ keeps a table sorted by key,
// so the pairs come in alphabetical order, not in the order of the file.
SKeyValues TrafficOf(const toml::table& t, EInjectKind kind, const QString& where,
                     const QSet<QString>& skip) {
    SKeyValues keys;
    for (auto&& [k, v] : t) {
        const QString key = Q(k.str());
        if (skip.contains(key)) continue;
        const int line = static_cast<int>(k.source().begin.line);
        if (!IsTrafficKey(kind, key))
            Refuse(line, where + QLatin1Char('.') + key,
                   QStringLiteral("is not a key of a %1 message")
                       .arg(QLatin1String(InjectKindName(kind))));
        // Tested before the pair is added, so the list does not grow past kMaxTrafficKeys.
        if (static_cast<int>(keys.size()) >= kMaxTrafficKeys)
            Refuse(line, where + QLatin1Char('.') + key, QStringLiteral("too many keys"));
        // Whole numbers become decimal text, so channel = 70 and channel = "70" give the same
        // pair. A value with leading zeros has to be in quotes, because TOML does not allow such a
        // number.
        QString value;
        if (v.is_string())
            // A message's text may be a whole bulletin; its kind's own bound cuts it further.
            value =
                StringOf(v, key, key == QLatin1String("text") ? kMaxBriefingChars : kMaxTextChars);
        else if (v.is_integer())
            value = QString::number(v.as_integer()->get());
        else
            Refuse(line, where + QLatin1Char('.') + key,
                   QStringLiteral("is not a text in quotes or a whole number"));
        keys.emplace_back(key, value);
    }
    return keys;
}

// "fault" is a kind like the others here, so a caller that wants messages only must rule it out
// itself.
std::optional<EInjectKind> KindOf(const QString& name) {
    for (const auto& k : kKindNames)
        if (name == QLatin1String(k.name)) return k.kind;
    return std::nullopt;
}

void ReadExerciseTable(const toml::table& root, SExercise& e) {
    const toml::node* node = root.get("exercise");
    if (!node)
        Refuse(1, QStringLiteral("exercise"), QStringLiteral("the [exercise] table is missing"));
    const toml::table& t = TableOf(*node, QStringLiteral("exercise"));
    CheckKeys(t, kExerciseKeys, QStringLiteral("exercise"));
    const int line = LineOf(t);
    const toml::node* title = t.get("title");
    const toml::node* briefing = t.get("briefing");
    const toml::node* limit = t.get("time_limit");
    // All three keys are looked for before any is converted, so a missing key is reported ahead of
    // a badly written one.
    if (!title) Refuse(line, QStringLiteral("exercise.title"), QStringLiteral("is required"));
    if (!briefing) Refuse(line, QStringLiteral("exercise.briefing"), QStringLiteral("is required"));
    if (!limit) Refuse(line, QStringLiteral("exercise.time_limit"), QStringLiteral("is required"));
    e.title = StringOf(*title, QStringLiteral("exercise.title"));
    e.briefing = StringOf(*briefing, QStringLiteral("exercise.briefing"), kMaxBriefingChars);
    e.timeLimit_s = TimeOf(*limit, QStringLiteral("exercise.time_limit"));
    // With a limit of 0 the first tick would already end the exercise.
    if (e.timeLimit_s <= 0)
        Refuse(LineOf(*limit), QStringLiteral("exercise.time_limit"),
               QStringLiteral("must be longer than 00:00"));
    // The range is that of an unsigned 32-bit number, so the cast loses nothing.
    if (const toml::node* seed = t.get("seed"))
        e.seed =
            static_cast<unsigned>(IntOf(*seed, QStringLiteral("exercise.seed"), 0, 0xffffffffLL));
}

// The table and each of its keys may be left out; a field that is not given is not touched here.
void ReadOwnShip(const toml::table& root, SExercise& e) {
    const toml::node* node = root.get("own_ship");
    if (!node) return;
    const toml::table& t = TableOf(*node, QStringLiteral("own_ship"));
    CheckKeys(t, kOwnShipKeys, QStringLiteral("own_ship"));
    if (const auto* n = t.get("name"))
        e.ownShip.name = StringOf(*n, QStringLiteral("own_ship.name"));
    if (const auto* n = t.get("call_sign")) {
        e.ownShip.callSign = StringOf(*n, QStringLiteral("own_ship.call_sign"));
        if (e.ownShip.callSign->size() > 12)
            Refuse(LineOf(*n), QStringLiteral("own_ship.call_sign"),
                   QStringLiteral("is longer than 12 characters"));
    }
    if (const auto* n = t.get("mmsi")) {
        const QString mmsi = StringOf(*n, QStringLiteral("own_ship.mmsi"));
        // Read as a text so that leading zeros survive; a number without quotes is already refused
        // by StringOf. The pattern is static and is compiled once.
        static const QRegularExpression nine(QStringLiteral("^[0-9]{9}$"));
        if (!nine.match(mmsi).hasMatch())
            Refuse(LineOf(*n), QStringLiteral("own_ship.mmsi"), QStringLiteral("is not 9 digits"));
        e.ownShip.mmsi = mmsi;
    }
    if (const auto* n = t.get("position")) {
        const QString pos = StringOf(*n, QStringLiteral("own_ship.position"));
        // DDMMN DDDMME, as the driver writes positions.
        static const QRegularExpression form(QStringLiteral(
            "^([0-8][0-9]|90)[0-5][0-9][NS] (0[0-9][0-9]|1[0-7][0-9]|180)[0-5][0-9][EW]$"));
        // Degrees take two digits in the latitude and three in the longitude, minutes take two in
        // both: 00130W is 1 degree 30 minutes west, and 130W is refused.
        if (!form.match(pos).hasMatch())
            Refuse(LineOf(*n), QStringLiteral("own_ship.position"),
                   QStringLiteral("\"%1\" is not a position like \"5012N 00130W\"").arg(pos));
        e.ownShip.position = pos;
    }
}

void ReadStart(const toml::table& root, SExercise& e) {
    const toml::node* node = root.get("start");
    if (!node) return;
    const toml::table& t = TableOf(*node, QStringLiteral("start"));
    CheckKeys(t, kStartKeys, QStringLiteral("start"));
    if (const auto* n = t.get("coast")) e.coast = BoolOf(*n, QStringLiteral("start.coast"));
    if (const auto* n = t.get("power")) {
        const auto* a = n->as_array();
        if (!a)
            Refuse(LineOf(*n), QStringLiteral("start.power"),
                   QStringLiteral("is not a list of set identifiers"));
        // The size is tested before an entry is read. The list then keeps the order of the file,
        // and repeats are not removed.
        if (a->size() > static_cast<std::size_t>(kMaxStartSets))
            Refuse(LineOf(*n), QStringLiteral("start.power"),
                   QStringLiteral("names too many sets"));
        for (const toml::node& s : *a)
            e.powerOn.push_back(SetOf(s, QStringLiteral("start.power")));
    }
}

// Null means the file has no such table, which is allowed. Otherwise every element is known to be
// a table, so the callers use as_table without a test.
const toml::array* EntriesOf(const toml::table& root, const char* name, int max) {
    const toml::node* node = root.get(name);
    if (!node) return nullptr;
    const auto* a = node->as_array();
    const QString key = QString::fromLatin1(name);
    if (!a || !a->is_array_of_tables())
        Refuse(LineOf(*node), key, QStringLiteral("must be written as [[%1]] tables").arg(key));
    if (a->size() > static_cast<std::size_t>(max))
        Refuse(LineOf(*node), key, QStringLiteral("more than %1 [[%2]] tables").arg(max).arg(key));
    return a;
}

void ReadInjects(const toml::table& root, SExercise& e) {
    const toml::array* a = EntriesOf(root, "inject", kMaxInjects);
    if (!a) return;
    for (const toml::node& node : *a) {
        const toml::table& t = *node.as_table();
        SInject in;
        in.line = EntryLine(t);
        const auto* id = t.get("id");
        const auto* at = t.get("at");
        const auto* kind = t.get("kind");
        if (!id) Refuse(in.line, QStringLiteral("inject.id"), QStringLiteral("is required"));
        in.id = IdOf(*id, QStringLiteral("inject.id"));
        // Kept for CheckReferences, which sees only the SExercise and no longer the TOML nodes.
        in.idLine = LineOf(*id);
        if (!kind) Refuse(in.line, QStringLiteral("inject.kind"), QStringLiteral("is required"));
        const QString kindName = StringOf(*kind, QStringLiteral("inject.kind"));
        const auto k = KindOf(kindName);
        if (!k)
            Refuse(LineOf(*kind), QStringLiteral("inject.kind"),
                   QStringLiteral("\"%1\" is not dsc, navtex, egc, satc, telex or fault")
                       .arg(kindName));
        in.kind = *k;
        // at may be missing only when after is given. With both, at counts from the moment the
        // named entry happened: 00:30 after an inject that fired at 02:00 is due at 02:30.
        if (!at && !t.get("after"))
            Refuse(in.line, QStringLiteral("inject.at"), QStringLiteral("is required"));
        if (at) in.at_s = TimeOf(*at, QStringLiteral("inject.at"));
        if (const auto* after = t.get("after")) {
            in.after = IdOf(*after, QStringLiteral("inject.after"));
            in.afterLine = LineOf(*after);
        }
        if (in.kind == EInjectKind::Fault) {
            // This turns away message keys such as text or freq, which kInjectKeys does not hold.
            for (auto&& [key, v] : t)
                if (!Known(kInjectKeys, key.str()))
                    Refuse(static_cast<int>(key.source().begin.line),
                           QStringLiteral("inject.") + Q(key.str()),
                           QStringLiteral("is not a key of a fault"));
            const auto* set = t.get("set");
            const auto* fault = t.get("fault");
            if (!set)
                Refuse(in.line, QStringLiteral("inject.set"),
                       QStringLiteral("is required for a fault"));
            if (!fault)
                Refuse(in.line, QStringLiteral("inject.fault"),
                       QStringLiteral("is required for a fault"));
            in.set = SetOf(*set, QStringLiteral("inject.set"));
            const QString f = StringOf(*fault, QStringLiteral("inject.fault"));
            // in.fault has to start as EFault::None: a name without a row leaves it there, and the
            // test below refuses it.
            for (const auto& fn : kFaultNames)
                if (f == QLatin1String(fn.name)) in.fault = fn.fault;
            if (in.fault == EFault::None)
                Refuse(LineOf(*fault), QStringLiteral("inject.fault"),
                       QStringLiteral("\"%1\" is not power, position or paper").arg(f));
        } else {
            // TrafficOf would refuse these two as well, but only as unknown keys; here the message
            // says where they belong.
            for (const char* key : {"set", "fault"})
                if (const auto* n = t.get(key))
                    Refuse(LineOf(*n), QStringLiteral("inject.") + QLatin1String(key),
                           QStringLiteral("belongs to a fault only"));
            // The keys already read above. None of them can serve as a traffic key, since
            // TrafficOf passes over them.
            static const QSet<QString> skip = {QStringLiteral("id"), QStringLiteral("at"),
                                               QStringLiteral("after"), QStringLiteral("kind")};
            in.keys = TrafficOf(t, in.kind, QStringLiteral("inject"), skip);
        }
        e.injects.push_back(std::move(in));
    }
}

void ReadChecks(const toml::table& root, SExercise& e) {
    const toml::array* a = EntriesOf(root, "check", kMaxChecks);
    if (!a) return;
    for (const toml::node& node : *a) {
        const toml::table& t = *node.as_table();
        CheckKeys(t, kCheckKeys, QStringLiteral("check"));
        SCheck c;
        c.line = EntryLine(t);
        const auto* id = t.get("id");
        if (!id) Refuse(c.line, QStringLiteral("check.id"), QStringLiteral("is required"));
        c.id = IdOf(*id, QStringLiteral("check.id"));
        c.idLine = LineOf(*id);
        if (const auto* n = t.get("text")) c.text = StringOf(*n, QStringLiteral("check.text"));
        if (const auto* n = t.get("after")) {
            c.after = IdOf(*n, QStringLiteral("check.after"));
            c.afterLine = LineOf(*n);
        }
        // TimeOf gives 0 or more. The engine takes a negative within_s as open until the time
        // limit, so that cannot be written as a value in the file.
        if (const auto* n = t.get("within"))
            c.within_s = TimeOf(*n, QStringLiteral("check.within"));
        if (const auto* n = t.get("points"))
            c.points = static_cast<int>(IntOf(*n, QStringLiteral("check.points"), 0, 1000));
        if (const auto* n = t.get("essential"))
            c.essential = BoolOf(*n, QStringLiteral("check.essential"));
        if (const auto* n = t.get("never")) c.never = BoolOf(*n, QStringLiteral("check.never"));
        // Each condition found raises the count and sets c.kind. When there are several, the later
        // overwrites the earlier, but the test after them refuses the check anyway.
        int conditions = 0;
        if (const auto* n = t.get("state")) {
            ++conditions;
            c.kind = ECheckKind::State;
            const toml::table& s = TableOf(*n, QStringLiteral("check.state"));
            for (auto&& [k, v] : s)
                if (k.str() != "set" && k.str() != "line")
                    Refuse(static_cast<int>(k.source().begin.line),
                           QStringLiteral("check.state.") + Q(k.str()),
                           QStringLiteral("is not a key of a state condition (set, line)"));
            const auto* set = s.get("set");
            const auto* line = s.get("line");
            if (!set)
                Refuse(LineOf(*n), QStringLiteral("check.state.set"),
                       QStringLiteral("is required"));
            if (!line)
                Refuse(LineOf(*n), QStringLiteral("check.state.line"),
                       QStringLiteral("is required"));
            c.set = SetOf(*set, QStringLiteral("check.state.set"));
            c.stateLine = StringOf(*line, QStringLiteral("check.state.line"));
            // Every line contains the empty text, so such a check would be met by the first line
            // the set shows.
            if (c.stateLine.isEmpty())
                Refuse(LineOf(*line), QStringLiteral("check.state.line"),
                       QStringLiteral("is empty"));
        }
        for (const char* which : {"sent", "received"}) {
            const auto* n = t.get(which);
            if (!n) continue;
            ++conditions;
            const QString key = QStringLiteral("check.") + QLatin1String(which);
            c.kind = which[0] == 's' ? ECheckKind::Sent : ECheckKind::Received;
            const toml::table& m = TableOf(*n, key);
            const auto* kind = m.get("kind");
            if (!kind)
                Refuse(LineOf(*n), key + QStringLiteral(".kind"), QStringLiteral("is required"));
            const QString kindName = StringOf(*kind, key + QStringLiteral(".kind"));
            const auto k = KindOf(kindName);
            // A fault has a kind name too, but it is no message that could be sent or received.
            if (!k || *k == EInjectKind::Fault)
                Refuse(
                    LineOf(*kind), key + QStringLiteral(".kind"),
                    QStringLiteral("\"%1\" is not dsc, navtex, egc, satc or telex").arg(kindName));
            // kind goes in as an ordinary pair and is compared like the rest by the engine's
            // Matches. With kind = "dsc" alone, any message carrying that pair meets the check,
            // whatever its other keys.
            c.match.emplace_back(QStringLiteral("kind"), kindName);
            // kind has no row in kTrafficKeys, so TrafficOf would refuse it if it were not
            // skipped.
            static const QSet<QString> skip = {QStringLiteral("kind")};
            for (auto& kv : TrafficOf(m, *k, key, skip))
                c.match.push_back(std::move(kv));
        }
        if (const auto* n = t.get("logged")) {
            ++conditions;
            c.kind = ECheckKind::Logged;
            c.pattern = StringOf(*n, QStringLiteral("check.logged"));
            c.regex = QRegularExpression(c.pattern);
            // An empty pattern is valid and matches every text, so it needs its own test. Patterns
            // are not anchored: the engine accepts a match anywhere in the logged text.
            if (c.pattern.isEmpty() || !c.regex.isValid())
                Refuse(LineOf(*n), QStringLiteral("check.logged"),
                       QStringLiteral("is not a valid pattern: %1").arg(c.regex.errorString()));
        }
        // Without a condition nothing could meet the check, and with two only the kind read last
        // would count.
        if (conditions != 1)
            Refuse(c.line, QStringLiteral("check.") + c.id,
                   QStringLiteral("needs exactly one of state, sent, received or logged"));
        e.checks.push_back(std::move(c));
    }
}

// Ids are unique across injects and checks; every after names one of them, and an inject's
// chain of afters ends at the start.
void CheckReferences(const SExercise& e) {
    // Ids share one name space, but two maps are kept so that afterOf knows which list an index
    // belongs to.
    QHash<QString, int> injects, checks;
    for (int i = 0; i < static_cast<int>(e.injects.size()); ++i) {
        const SInject& in = e.injects[static_cast<std::size_t>(i)];
        if (injects.contains(in.id) || checks.contains(in.id))
            Refuse(in.idLine, QStringLiteral("inject.id"),
                   QStringLiteral("\"%1\" is used twice").arg(in.id));
        injects.insert(in.id, i);
    }
    for (int i = 0; i < static_cast<int>(e.checks.size()); ++i) {
        const SCheck& c = e.checks[static_cast<std::size_t>(i)];
        if (injects.contains(c.id) || checks.contains(c.id))
            Refuse(c.idLine, QStringLiteral("check.id"),
                   QStringLiteral("\"%1\" is used twice").arg(c.id));
        checks.insert(c.id, i);
    }
    // Used once both maps are full, so an after may name an entry further down the file, and
    // injects and checks may wait for each other.
    auto known = [&](const QString& id) { return injects.contains(id) || checks.contains(id); };
    for (const SInject& in : e.injects)
        if (!in.after.isEmpty() && !known(in.after))
            Refuse(in.afterLine, QStringLiteral("inject.after"),
                   QStringLiteral("\"%1\" is no inject or check of this file").arg(in.after));
    for (const SCheck& c : e.checks)
        if (!c.after.isEmpty() && !known(c.after))
            Refuse(c.afterLine, QStringLiteral("check.after"),
                   QStringLiteral("\"%1\" is no inject or check of this file").arg(c.after));
    // A chain of afters that comes back to where it began would never start: follow each
    // chain at most as many steps as there are entries.
    const int total = static_cast<int>(e.injects.size() + e.checks.size());
    // The check is looked up without a test, so this may be called only for known ids. The two
    // loops above see to that and must stay ahead of refuseLoop.
    auto afterOf = [&](const QString& id) {
        if (auto it = injects.find(id); it != injects.end())
            return e.injects[static_cast<std::size_t>(*it)].after;
        return e.checks[static_cast<std::size_t>(*checks.find(id))].after;
    };
    auto refuseLoop = [&](const QString& start, int line, const QString& key) {
        QString id = start;
        // With 2 entries that wait for each other, steps 0, 1 and 2 go round and step 3 refuses. A
        // chain without a loop has at most total entries and ends before that. An entry that only
        // leads into a loop is refused too, as it would not start either.
        for (int steps = 0; !id.isEmpty(); ++steps) {
            if (steps > total)
                Refuse(line, key,
                       QStringLiteral("\"%1\" waits for itself through its afters").arg(start));
            id = afterOf(id);
        }
    };
    for (const SInject& in : e.injects)
        refuseLoop(in.id, in.afterLine, QStringLiteral("inject.after"));
    for (const SCheck& c : e.checks)
        refuseLoop(c.id, c.afterLine, QStringLiteral("check.after"));
}

} // namespace

// The answer depends on the kind: channel belongs to dsc but not to navtex.
bool IsTrafficKey(EInjectKind kind, const QString& key) {
    for (const auto& k : kTrafficKeys)
        if (k.kind == kind && key == QLatin1String(k.key)) return true;
    return false;
}

// A value without a row gives an empty text and not null, so callers can build a message from it
// directly.
const char* InjectKindName(EInjectKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "";
}

const char* FaultName(EFault fault) {
    for (const auto& f : kFaultNames)
        if (f.fault == fault) return f.name;
    return "";
}

// Gives seconds, or -1 for anything that is not a time. Only the first part may go past 59, so
// 90:00 and 1:30:00 both give 5400, while 1:75 gives -1.
int ParseTime_s(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return -1;
    std::array<int, 3> v{};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        if (p.isEmpty() || p.size() > 2) return -1;
        // toInt alone would also take a sign, as in "-5" or "+5". After this test it cannot fail.
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        v[static_cast<std::size_t>(i)] = p.toInt();
        if (i > 0 && v[static_cast<std::size_t>(i)] > 59) return -1;
    }
    const int s = parts.size() == 2 ? v[0] * 60 + v[1] : v[0] * 3600 + v[1] * 60 + v[2];
    // The longest input, 99:59:59, comes to 359 999, so the sum cannot overflow before the bound
    // is applied.
    return s > kMaxTime_s ? -1 : s;
}

// Hours appear from 3600 on: 754 gives 12:34 and 3725 gives 1:02:05. Negative values show as
// 00:00. The form in the file is not kept: 90:00 comes back as 1:30:00.
QString FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds >= 3600)
        return QString::asprintf("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

SExerciseRead ReadExercise(const QByteArray& bytes) {
    SExerciseRead r;
    // Tested before parsing, so the parser does not get more than kMaxFileBytes.
    if (bytes.size() > kMaxFileBytes) {
        r.error = QStringLiteral("line 1: the file is larger than %1 bytes").arg(kMaxFileBytes);
        r.line = 1;
        return r;
    }
    try {
        const std::string_view doc(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        toml::table root = toml::parse(doc);
        for (auto&& [k, v] : root)
            if (!Known(kTopKeys, k.str()))
                Refuse(static_cast<int>(k.source().begin.line), Q(k.str()),
                       QStringLiteral("is not a table of an exercise"));
        // Built apart from r and moved in at the end, so a refusal halfway leaves no half-read
        // exercise in the result.
        SExercise e;
        ReadExerciseTable(root, e);
        ReadOwnShip(root, e);
        ReadStart(root, e);
        ReadInjects(root, e);
        ReadChecks(root, e);
        // Has to come last, as it needs the ids of all injects and checks.
        CheckReferences(e);
        r.exercise = std::move(e);
    } catch (const toml::parse_error& err) {
        // A syntax error has a line but belongs to no key, so r.key stays empty.
        r.line = static_cast<int>(err.source().begin.line);
        r.error = QStringLiteral("line %1: %2").arg(r.line).arg(Q(err.description()));
    } catch (const SRefusal& refusal) {
        r.line = refusal.line;
        r.key = refusal.key;
        // Key and reason go in through one arg call, so a %2 or %3 inside a quoted id is not taken
        // for a place to fill.
        r.error =
            QStringLiteral("line %1, key %2: %3").arg(refusal.line).arg(refusal.key, refusal.why);
    }
    return r;
}

SExerciseRead ReadExerciseFile(const QString& path) {
    QFile f(path);
    // Only a plain file: a pipe or a device would hang the reader or never end.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        SExerciseRead r;
        r.error = QStringLiteral("%1 cannot be read").arg(path);
        return r;
    }
    // One byte past the limit is enough for ReadExercise to see that the file is too large,
    // without loading the rest.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    return ReadExercise(bytes);
}

} // namespace torvan::exercise
