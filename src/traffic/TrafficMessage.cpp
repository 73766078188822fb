/*
 * Turns one-line text into checked radio messages and back, and holds the rules that a message of
 * each kind must meet. ParseTrafficLine picks a parser by the first word; the parser splits the
 * rest with SplitKeyValues, fills a body, applies defaults and ends in the same validators that
 * the hub runs on posted and published bodies. The format functions write a body with the keys the
 * parsers read. Enumerators become names and back by their index in the name tables, so an enum
 * and its table must keep the same order. Where a kind carries text, cutting comes before
 * validation, which refuses what is too long.
 */
#include "traffic/TrafficMessage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace torvan::traffic {

namespace {

// The MF/HF maritime mobile bands, in 0.1 kHz.
struct SBand {
    // Both ends belong to the band, so 40000 (4000 kHz) matches the first row as well as the
    // second.
    int low_100Hz, high_100Hz;
};
// Whole counts of 0.1 kHz keep the comparisons exact. 2182 kHz is 21820 and lies in the first row;
// 5000 kHz is 50000, between 44380 and 62000, and lies in none.
constexpr std::array<SBand, 11> kMaritimeBands = {{
    {16050, 40000},   // MF 1605 to 4000 kHz
    {40000, 44380},   // 4 MHz
    {62000, 65250},   // 6 MHz
    {81000, 88150},   // 8 MHz
    {122300, 132000}, // 12 MHz
    {163600, 174100}, // 16 MHz
    {187800, 189000}, // 18 MHz
    {196800, 198000}, // 19 MHz
    {220000, 228550}, // 22 MHz
    {250700, 252100}, // 25 MHz
    {261000, 261750}, // 26 MHz
}};

// The sphere on which a minute of arc is one nautical mile, as a navigator reckons.
constexpr double kEarthRadiusNm = 10800.0 / std::numbers::pi;

// For keys fixed in the code. A key taken from typed text goes through KeyForError instead, which
// cuts it and replaces odd characters.
SFieldError Error(const char* key, const QString& why) {
    return {QString::fromLatin1(key), why};
}

// The index of the matching name becomes the enumerator, so a table must list its names in the
// order of its enum, counted from zero. Inserting a name in the middle of one without the other
// shifts the meaning of those after it. Case is ignored, and an unknown name gives nothing.
template <typename E, std::size_t N>
std::optional<E> FindName(const std::array<const char*, N>& names, QStringView value) {
    for (std::size_t i = 0; i < N; ++i)
        if (value.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return static_cast<E>(i);
    return std::nullopt;
}

// A body built in code may hold a number outside its enum. A negative one becomes a huge index
// when cast, so this single comparison refuses it too.
template <typename E, std::size_t N> bool InTable(const std::array<const char*, N>&, E value) {
    return static_cast<std::size_t>(value) < N;
}

// An index past the table gives "?" instead of reading beyond the array, so formatting does not
// depend on validation having run first.
template <std::size_t N, typename E> QString NameOf(const std::array<const char*, N>& names, E e) {
    const auto i = static_cast<std::size_t>(e);
    return i < N ? QString::fromLatin1(names[i]) : QStringLiteral("?");
}

// Compares with the ASCII digits directly, since QChar::isDigit also accepts digits of other
// scripts, which the arithmetic in Digits would turn into wrong numbers. Empty text is not a
// number.
bool AllDigits(QStringView text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A number of exactly `width` digits (or 1..width when exact is false).
std::optional<int> Digits(QStringView text, int width, bool exact = true) {
    // The length test keeps the sum below within an int: the widest field read here is nine
    // digits, at most 999999999.
    if (text.size() > width || (exact && text.size() != width) || !AllDigits(text))
        return std::nullopt;
    int v = 0;
    for (QChar c : text)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

// Leading zeros count towards the nine digits but are lost in the number: "001234567" becomes
// 1234567, and the formatters pad it back to nine.
std::optional<std::int32_t> Identity(QStringView text) {
    if (auto v = Digits(text, 9)) return *v;
    return std::nullopt;
}

// The stored number no longer shows how many digits were typed, so 0 and short numbers pass; they
// stand for identities with leading zeros.
bool IsIdentity(std::int32_t v) {
    return v >= 0 && v <= 999999999;
}

// "2187.5" -> 21875; at most five whole digits and one decimal.
std::optional<int> Frequency(QStringView text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? text : text.left(dot);
    const QStringView tenth = dot < 0 ? QStringView() : text.mid(dot + 1);
    // At least one whole digit is needed, so ".5" is refused, and so is "2187." below for want of
    // its decimal. "2182" without a point gives 21820.
    const auto w = Digits(whole, 5, false);
    if (!w) return std::nullopt;
    int t = 0;
    if (dot >= 0) {
        const auto d = Digits(tenth, 1);
        if (!d) return std::nullopt;
        t = *d;
    }
    return *w * 10 + t;
}

// Four digits and a hemisphere letter: "5412N" is 54 * 60 + 12 = 3254 minutes and "5412S" is
// -3254. The size is tested first, so the fixed positions read below exist.
std::optional<int> ParseLatitude(QStringView text) {
    if (text.size() != 5) return std::nullopt;
    const auto deg = Digits(text.left(2), 2);
    const auto min = Digits(text.mid(2, 2), 2);
    const QChar h = text[4].toUpper();
    if (!deg || !min || *min > 59 || (h != QLatin1Char('N') && h != QLatin1Char('S')))
        return std::nullopt;
    const int v = *deg * 60 + *min;
    // The limit is put on the whole angle, because two digits of degrees alone would admit 99.
    if (v > kMaxLat_min) return std::nullopt;
    return h == QLatin1Char('S') ? -v : v;
}

// Like ParseLatitude but with three digits of degrees, west being negative: "00730W" is -(7 * 60 +
// 30) = -450 minutes.
std::optional<int> ParseLongitude(QStringView text) {
    if (text.size() != 6) return std::nullopt;
    const auto deg = Digits(text.left(3), 3);
    const auto min = Digits(text.mid(3, 2), 2);
    const QChar h = text[5].toUpper();
    if (!deg || !min || *min > 59 || (h != QLatin1Char('E') && h != QLatin1Char('W')))
        return std::nullopt;
    const int v = *deg * 60 + *min;
    if (v > kMaxLon_min) return std::nullopt;
    return h == QLatin1Char('W') ? -v : v;
}

// "N54E007da05do10": hemisphere letters and digit groups, in that order.
std::optional<SArea> ParseArea(QStringView text) {
    // The three helpers below share this reading position and move it past what they accept, so
    // their calls must stay in the order of the text.
    qsizetype i = 0;
    auto letter = [&](const char* options) -> QChar {
        if (i >= text.size()) return QChar();
        const QChar c = text[i].toUpper();
        for (const char* o = options; *o; ++o)
            if (c == QLatin1Char(*o)) {
                ++i;
                return c;
            }
        return QChar();
    };
    auto word = [&](const char* w) {
        // A text that ends early gives a shorter piece here, which does not compare equal, so
        // there is no need to test the length first.
        const QLatin1String s(w);
        if (text.mid(i, s.size()).compare(s, Qt::CaseInsensitive) != 0) return false;
        i += s.size();
        return true;
    };
    auto number = [&](int width) -> std::optional<int> {
        // Takes the digits that are there, up to width, so "N5E7da5do1" is read as well as the
        // padded form. A digit beyond the width is left for the next helper, which refuses it.
        qsizetype j = i;
        while (j < text.size() && j - i < width && text[j].isDigit() && text[j].unicode() < 128)
            ++j;
        const auto v = Digits(text.mid(i, j - i), width, false);
        i = j;
        return v;
    };
    SArea a;
    const QChar ns = letter("NS");
    if (ns.isNull()) return std::nullopt;
    const auto lat = number(2);
    const QChar ew = letter("EW");
    if (!lat || ew.isNull()) return std::nullopt;
    const auto lon = number(3);
    if (!lon || !word("da")) return std::nullopt;
    const auto dlat = number(2);
    if (!dlat || !word("do")) return std::nullopt;
    const auto dlon = number(2);
    // Anything left over after the last number refuses the whole area. The degrees are still
    // unsigned here, so one upper limit serves both hemispheres. The example above gives 54, 7, 5
    // and 10.
    if (!dlon || i != text.size() || *lat > 90 || *lon > 180) return std::nullopt;
    a.lat_deg = ns == QLatin1Char('S') ? -*lat : *lat;
    a.lon_deg = ew == QLatin1Char('W') ? -*lon : *lon;
    a.dlat_deg = *dlat;
    a.dlon_deg = *dlon;
    return a;
}

// Pads each number to its full width: latitude 54, longitude -7 and spans 5 and 10 give
// "N54W007da05do10". A zero carries no sign, so it is written with N or E.
QString FormatArea(const SArea& a) {
    return QStringLiteral("%1%2%3%4da%5do%6")
        .arg(a.lat_deg < 0 ? QLatin1Char('S') : QLatin1Char('N'))
        .arg(std::abs(a.lat_deg), 2, 10, QLatin1Char('0'))
        .arg(a.lon_deg < 0 ? QLatin1Char('W') : QLatin1Char('E'))
        .arg(std::abs(a.lon_deg), 3, 10, QLatin1Char('0'))
        .arg(a.dlat_deg, 2, 10, QLatin1Char('0'))
        .arg(a.dlon_deg, 2, 10, QLatin1Char('0'));
}

// A name is tried first; other text must be a figure in kHz that equals a table row exactly, so
// "2187.5" is looked up as 21875.
std::optional<EDscOn> ParseOn(QStringView text) {
    for (const auto& row : kDscOnTable)
        if (text.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) return row.on;
    if (const auto f = Frequency(text)) return DscOnForFrequency(*f);
    return std::nullopt;
}

// The ranges are spelled out because QChar::isLetterOrNumber would also take letters of other
// scripts. SplitKeyValues ends a key at the first character that fails this test.
bool IsKeyChar(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// A key as it may be named in an error: cut, and only the characters a key may have.
QString KeyForError(QStringView text) {
    // "a-b" becomes "a?b", and an empty key becomes "?", so there is something to show in the
    // message. The cut at 24 keeps a long stray word from filling the log.
    QString k;
    for (QChar c : text.left(24))
        k += IsKeyChar(c) ? c : QLatin1Char('?');
    return k.isEmpty() ? QStringLiteral("?") : k;
}

} // namespace

// The limits themselves are valid. The validators hold a body's positions to this, and the hub
// treats an own position that fails it as unknown.
bool IsValid(const SPosition& p) {
    return p.lat_min >= -kMaxLat_min && p.lat_min <= kMaxLat_min && p.lon_min >= -kMaxLon_min &&
           p.lon_min <= kMaxLon_min;
}

// Great-circle distance by the haversine formula. Positions 60 minutes of latitude apart give 60
// miles. Longitudes need no wrapping, because the squared sine repeats: 10740 and -10740 differ by
// 358 degrees, and half of that, 179, has the same squared sine as 1, which gives 120 miles on the
// equator.
double DistanceNm(const SPosition& a, const SPosition& b) {
    constexpr double rad = std::numbers::pi / (180.0 * 60.0);
    const double lat1 = a.lat_min * rad, lat2 = b.lat_min * rad;
    const double dlat = lat2 - lat1, dlon = (b.lon_min - a.lon_min) * rad;
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dlon / 2) * std::sin(dlon / 2);
    // For points on opposite sides of the globe rounding can lift h just above 1, where asin would
    // give NaN; the cap prevents that.
    return 2 * kEarthRadiusNm * std::asin(std::sqrt(std::min(1.0, h)));
}

std::optional<EDscOn> DscOnForFrequency(int frequency_100Hz) {
    // A row with 0 has no frequency to match, so asking for 0 finds nothing instead of the first
    // such row.
    for (const auto& row : kDscOnTable)
        if (row.frequency_100Hz != 0 && row.frequency_100Hz == frequency_100Hz) return row.on;
    return std::nullopt;
}

// The plan has a gap: 28 and 60 pass, 29 to 59 do not.
bool IsVhfChannel(int channel) {
    return (channel >= 1 && channel <= 28) || (channel >= 60 && channel <= 88);
}

// Tests the bands alone, not whether the figure is a channel within one. Callers with a pair must
// ask once for each side.
bool IsMaritimeFrequency(int frequency_100Hz) {
    for (const auto& b : kMaritimeBands)
        if (frequency_100Hz >= b.low_100Hz && frequency_100Hz <= b.high_100Hz) return true;
    return false;
}

std::optional<SPosition> ParseLatitudeLongitude(QStringView lat, QStringView lon) {
    const auto la = ParseLatitude(lat);
    const auto lo = ParseLongitude(lon);
    // One bad half refuses both, so no position comes out with a coordinate left at its default.
    if (!la || !lo) return std::nullopt;
    return SPosition{*la, *lo};
}

QString FormatLatitude(int lat_min) {
    // The sign is taken off before dividing, since the remainder of a negative number is negative
    // too: -3254 becomes 54 and 14 - 2 = 12 minutes, written "5412S".
    const int v = std::abs(lat_min);
    return QStringLiteral("%1%2%3")
        .arg(v / 60, 2, 10, QLatin1Char('0'))
        .arg(v % 60, 2, 10, QLatin1Char('0'))
        .arg(lat_min < 0 ? QLatin1Char('S') : QLatin1Char('N'));
}

QString FormatLongitude(int lon_min) {
    // Three digits of degrees are what ParseLongitude insists on, so -450 is written "00730W" and
    // not "0730W".
    const int v = std::abs(lon_min);
    return QStringLiteral("%1%2%3")
        .arg(v / 60, 3, 10, QLatin1Char('0'))
        .arg(v % 60, 2, 10, QLatin1Char('0'))
        .arg(lon_min < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}

std::optional<SFrequencyPair_100Hz> ParseFrequencyPair(QStringView text) {
    // Without a slash one figure serves both ways: "2182" gives 21820 for transmit and receive. A
    // second slash stays in the receive part, which then fails as a number.
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const auto tx = Frequency(slash < 0 ? text : text.left(slash));
    const auto rx = slash < 0 ? tx : Frequency(text.mid(slash + 1));
    if (!tx || !rx) return std::nullopt;
    return SFrequencyPair_100Hz{*tx, *rx};
}

QString FormatFrequency(int frequency_100Hz) {
    // 21875 becomes "2187.5" and 21820 becomes "2182.0"; integer arithmetic keeps the decimal
    // exact.
    return QStringLiteral("%1.%2").arg(frequency_100Hz / 10).arg(frequency_100Hz % 10);
}

// One pass over the text: skip blanks, read a key and its "=", then a quoted or a bare value. The
// first fault ends the pass with error set while pairs still holds what came before it, so a
// caller must test error before using the pairs.
SKeyValues SplitKeyValues(QStringView text, int textMax) {
    SKeyValues out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && text[i].isSpace())
            ++i;
        // Trailing blanks end here without an error, and an empty text gives no pairs; which keys
        // must be present is for the caller to decide.
        if (i >= n) break;
        const qsizetype keyStart = i;
        while (i < n && IsKeyChar(text[i]))
            ++i;
        const QStringView key = text.mid(keyStart, i - keyStart);
        if (key.isEmpty() || i >= n || text[i] != QLatin1Char('=')) {
            // The faulty word is read on to the next blank so that the error can name it, and not
            // just the part before the odd character.
            qsizetype end = i;
            while (end < n && !text[end].isSpace())
                ++end;
            out.error = SFieldError{KeyForError(text.mid(keyStart, end - keyStart)),
                                    QStringLiteral("not KEY=VALUE")};
            return out;
        }
        ++i; // '='
        QString value;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            const bool isText = key.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
            // A quoted text= has a bound of its own, other values the common one. Taking the
            // larger of the two keeps a small textMax from holding text= to less than any other
            // value.
            const int bound = isText ? std::max(textMax, kMaxValueLength) : kMaxValueLength;
            bool closed = false, tooLong = false;
            while (i < n) {
                QChar c = text[i++];
                if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it stands, except n, which becomes a
                // line break. This is done before the length test, so an escaped quote in the part
                // being cut does not end the value. A backslash at the very end of the input is
                // kept, and the quote then counts as unclosed.
                if (c == QLatin1Char('\\') && i < n) {
                    c = text[i++];
                    if (c == QLatin1Char('n')) c = QLatin1Char('\n');
                }
                if (value.size() >= bound) {
                    // A text runs on to its closing quote and is cut; any other value that
                    // long is refused.
                    if (!isText) {
                        tooLong = true;
                        break;
                    }
                    out.textCut = true;
                    continue;
                }
                value += c;
            }
            // Leaving the loop for length also leaves closed false, so one test covers both faults
            // and tooLong picks the message.
            if (!closed) {
                out.error =
                    SFieldError{KeyForError(key), tooLong ? QStringLiteral("value too long")
                                                          : QStringLiteral("unclosed quote")};
                return out;
            }
            // A blank or the end must follow the closing quote: a="b"c is refused and not read as
            // two items.
            if (i < n && !text[i].isSpace()) {
                out.error = SFieldError{KeyForError(key), QStringLiteral("text after the quote")};
                return out;
            }
        } else {
            // A bare value runs to the next blank and knows no escapes, so a backslash in it stays
            // a backslash. "key=" followed by a blank gives an empty value, which is no fault at
            // this level.
            const qsizetype start = i;
            while (i < n && !text[i].isSpace())
                ++i;
            value = text.mid(start, i - start).toString();
            if (value.contains(QLatin1Char('"'))) {
                out.error = SFieldError{KeyForError(key), QStringLiteral("stray quote")};
                return out;
            }
            // This bound holds for a bare text= as well; a long text has to be quoted to be cut
            // instead of refused.
            if (value.size() > kMaxValueLength) {
                out.error = SFieldError{KeyForError(key), QStringLiteral("value too long")};
                return out;
            }
        }
        // A repeat is refused and does not overwrite the first value. Case is ignored, so "To="
        // after "to=" is a repeat. The search is linear, but kMaxPairs keeps the list short.
        for (const auto& p : out.pairs)
            if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
                out.error = SFieldError{KeyForError(key), QStringLiteral("given twice")};
                return out;
            }
        if (static_cast<int>(out.pairs.size()) >= kMaxPairs) {
            out.error = SFieldError{KeyForError(key), QStringLiteral("too many keys")};
            return out;
        }
        // Keys are stored in lower case, which lets the parsers compare them with a plain ==.
        out.pairs.emplace_back(key.toString().toLower(), std::move(value));
    }
    return out;
}

// Writes a value in the form SplitKeyValues reads back. A plain word stays bare; an empty value,
// or one with a blank, quote or backslash, is put in quotes, so a "b" becomes "a \"b\"".
QString QuoteValue(const QString& value) {
    bool plain = !value.isEmpty();
    for (QChar c : value)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\\')) plain = false;
    if (plain) return value;
    QString q = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == QLatin1Char('\n')) {
            q += QStringLiteral("\\n");
            continue;
        }
        // The backslash needs its escape as much as the quote does: a value holding a backslash
        // and then n would otherwise be read back as a line break.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) q += QLatin1Char('\\');
        q += c;
    }
    return q + QLatin1Char('"');
}

// Takes the keys in any order, checking each value as it comes. Missing keys, defaults and rules
// between fields wait until the loop is over, so the result does not depend on the order of the
// keys. traffic is set at the very end, so it is empty after a failure.
SParseResult ParseDscKeys(QStringView keys, bool allowDelay) {
    SParseResult result;
    auto fail = [&](const char* key, const QString& why) {
        result.error = Error(key, why);
        return result;
    };
    const SKeyValues kv = SplitKeyValues(keys);
    if (kv.error) {
        result.error = *kv.error;
        return result;
    }
    SDscCall call;
    int delay_s = 0;
    // These fields hold a default that cannot be told from a given value, so the flags record
    // which keys were really in the line.
    bool haveFormat = false, haveCategory = false, haveFrom = false, haveOn = false;
    std::optional<QString> lat, lon;
    for (const auto& [key, value] : kv.pairs) {
        const QStringView v(value);
        if (key == QLatin1String("type")) {
            const auto t = FindName<EDscType>(kDscTypeNames, v);
            if (!t) return fail("type", QStringLiteral("not call, ack or relay"));
            call.type = *t;
        } else if (key == QLatin1String("format")) {
            const auto f = FindName<EDscFormat>(kDscFormatNames, v);
            if (!f) return fail("format", QStringLiteral("not a DSC format"));
            call.format = *f;
            haveFormat = true;
        } else if (key == QLatin1String("category")) {
            const auto c = FindName<EDscCategory>(kDscCategoryNames, v);
            if (!c) return fail("category", QStringLiteral("not a category"));
            call.category = *c;
            haveCategory = true;
        } else if (key == QLatin1String("from")) {
            const auto id = Identity(v);
            if (!id) return fail("from", QStringLiteral("not 9 digits"));
            call.from = *id;
            haveFrom = true;
        } else if (key == QLatin1String("to")) {
            const auto id = Identity(v);
            if (!id) return fail("to", QStringLiteral("not 9 digits"));
            call.to = *id;
        } else if (key == QLatin1String("distress")) {
            const auto id = Identity(v);
            if (!id) return fail("distress", QStringLiteral("not 9 digits"));
            call.distress = *id;
        } else if (key == QLatin1String("area")) {
            const auto a = ParseArea(v);
            if (!a) return fail("area", QStringLiteral("not an area such as N54E007da05do10"));
            call.area = *a;
        } else if (key == QLatin1String("tc1") || key == QLatin1String("tc2")) {
            const auto t = FindName<ETelecommand>(kTelecommandNames, v);
            if (!t)
                return fail(key == QLatin1String("tc1") ? "tc1" : "tc2",
                            QStringLiteral("not a telecommand"));
            (key == QLatin1String("tc1") ? call.tc1 : call.tc2) = *t;
        } else if (key == QLatin1String("reason")) {
            const auto r = FindName<EUnableReason>(kUnableReasonNames, v);
            if (!r) return fail("reason", QStringLiteral("not NOR, BSY, DSA, CH or MOD"));
            call.reason = *r;
        } else if (key == QLatin1String("nature")) {
            const auto r = FindName<EDscNature>(kDscNatureNames, v);
            if (!r) return fail("nature", QStringLiteral("not a nature of distress"));
            call.nature = *r;
        } else if (key == QLatin1String("lat")) {
            // The value is checked here so that the error names this key, but it is kept as text:
            // the position can be built only when both halves are known.
            if (!ParseLatitude(v)) return fail("lat", QStringLiteral("not DDMMN or DDMMS"));
            lat = value;
        } else if (key == QLatin1String("lon")) {
            if (!ParseLongitude(v)) return fail("lon", QStringLiteral("not DDDMME or DDDMMW"));
            lon = value;
        } else if (key == QLatin1String("utc")) {
            const auto t = Digits(v, 4);
            // "2359" splits into 23 and 59 and gives 23 * 60 + 59 = 1439 minutes. "2400" fails on
            // the hours and "1260" on the minutes.
            if (!t || *t / 100 > 23 || *t % 100 > 59)
                return fail("utc", QStringLiteral("not HHMM"));
            call.utc_min = *t / 100 * 60 + *t % 100;
        } else if (key == QLatin1String("channel")) {
            // The digits may have leading zeros, so "07" and "7" are both channel 7; the plan then
            // decides what exists.
            const auto c = Digits(v, 4, false);
            if (!c || !IsVhfChannel(*c))
                return fail("channel", QStringLiteral("not a channel of the VHF plan"));
            call.channel = *c;
        } else if (key == QLatin1String("freq")) {
            const auto f = ParseFrequencyPair(v);
            if (!f) return fail("freq", QStringLiteral("not TX/RX in kHz"));
            // Each side must lie in a band, though not in the same one. ValidateDsc repeats the
            // test for calls that did not come from a line.
            if (!IsMaritimeFrequency(f->transmit_100Hz) || !IsMaritimeFrequency(f->receive_100Hz))
                return fail("freq", QStringLiteral("outside the MF/HF maritime bands"));
            call.frequency = *f;
        } else if (key == QLatin1String("on")) {
            const auto o = ParseOn(v);
            if (!o) return fail("on", QStringLiteral("not a DSC channel or frequency"));
            call.on = *o;
            haveOn = true;
        } else if (key == QLatin1String("delay") && allowDelay) {
            // Where allowDelay is false this branch is passed over, and delay= ends below as an
            // unknown key. The upper limit of 86400 seconds is one day.
            const auto d = Digits(v, 6, false);
            if (!d || *d > 86400) return fail("delay", QStringLiteral("not 0 to 86400 seconds"));
            delay_s = *d;
        } else {
            // The key comes from the typed line and not from the code, so it is made fit to show
            // first.
            result.error = SFieldError{KeyForError(key), QStringLiteral("unknown key")};
            return result;
        }
    }
    if (!haveFormat) return fail("format", QStringLiteral("missing"));
    if (!haveFrom) return fail("from", QStringLiteral("missing"));
    if (!haveOn) return fail("on", QStringLiteral("missing"));
    // The error names the half that is absent: lat= alone reports lon.
    if (lat.has_value() != lon.has_value())
        return fail(lat ? "lon" : "lat", QStringLiteral("missing (lat and lon go together)"));
    // Both texts passed their own parse in the loop, so this yields a position.
    if (lat) call.position = ParseLatitudeLongitude(*lat, *lon);
    // A distress alert names its category; a relay or acknowledgement of one names the ship.
    if (!haveCategory)
        call.category = call.format == EDscFormat::Distress || call.distress
                            ? EDscCategory::Distress
                            : EDscCategory::Routine;
    // ValidateDsc refuses an alert without a nature, so the default must be in place before it
    // runs. A relay or acknowledgement without one is left as it is.
    if (call.type == EDscType::Call && call.format == EDscFormat::Distress && !call.nature)
        call.nature = EDscNature::Undesignated;
    if (const auto bad = ValidateDsc(call)) {
        result.error = *bad;
        return result;
    }
    result.traffic = SParsedTraffic{call, delay_s};
    return result;
}

// The first word, in any case, chooses the parser, which is given the rest of the line. An empty
// line has an empty kind and ends in the error at the bottom. A further kind needs a row in the
// table and a parser of the same signature.
SParseResult ParseTrafficLine(QStringView line, bool allowDelay) {
    const QStringView t = line.trimmed();
    qsizetype sp = 0;
    while (sp < t.size() && !t[sp].isSpace())
        ++sp;
    const QStringView kind = t.left(sp);
    struct SKind {
        const char* word;
        SParseResult (*parse)(QStringView, bool);
    };
    static constexpr SKind kKinds[] = {
        {"dsc", ParseDscKeys},    {"navtex", ParseNavtexKeys}, {"egc", ParseEgcKeys},
        {"satc", ParseShoreKeys}, {"telex", ParseTelexKeys},
    };
    for (const SKind& k : kKinds)
        if (kind.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return k.parse(t.mid(sp), allowDelay);
    SParseResult r;
    r.error = SFieldError{QStringLiteral("kind"),
                          QStringLiteral("not a traffic kind (dsc, navtex, egc, satc, telex)")};
    return r;
}

// The keys that belong to any call are written first, then the optional ones that are set, so an
// absent field leaves no empty key behind. The keys and value forms are those ParseDscKeys reads.
QString FormatDsc(const SDscCall& c) {
    QString s = QStringLiteral("dsc type=%1 format=%2 category=%3 from=%4")
                    .arg(NameOf(kDscTypeNames, c.type), NameOf(kDscFormatNames, c.format),
                         NameOf(kDscCategoryNames, c.category))
                    .arg(c.from, 9, 10, QLatin1Char('0'));
    // Identity expects exactly nine digits, so 1234567 has to be written 001234567.
    auto id = [](std::int32_t v) { return QStringLiteral("%1").arg(v, 9, 10, QLatin1Char('0')); };
    if (c.to) s += QStringLiteral(" to=") + id(*c.to);
    if (c.area) s += QStringLiteral(" area=") + FormatArea(*c.area);
    if (c.tc1) s += QStringLiteral(" tc1=") + NameOf(kTelecommandNames, *c.tc1);
    if (c.tc2) s += QStringLiteral(" tc2=") + NameOf(kTelecommandNames, *c.tc2);
    if (c.reason) s += QStringLiteral(" reason=") + NameOf(kUnableReasonNames, *c.reason);
    if (c.nature) s += QStringLiteral(" nature=") + NameOf(kDscNatureNames, *c.nature);
    if (c.position)
        s += QStringLiteral(" lat=") + FormatLatitude(c.position->lat_min) +
             QStringLiteral(" lon=") + FormatLongitude(c.position->lon_min);
    // The reverse of the parser's sum: 1439 gives 1439 / 60 = 23 and remainder 59, written 2359.
    if (c.utc_min)
        s += QStringLiteral(" utc=%1%2")
                 .arg(*c.utc_min / 60, 2, 10, QLatin1Char('0'))
                 .arg(*c.utc_min % 60, 2, 10, QLatin1Char('0'));
    if (c.channel) s += QStringLiteral(" channel=%1").arg(*c.channel);
    if (c.frequency)
        s += QStringLiteral(" freq=") + FormatFrequency(c.frequency->transmit_100Hz) +
             QLatin1Char('/') + FormatFrequency(c.frequency->receive_100Hz);
    if (c.distress) s += QStringLiteral(" distress=") + id(*c.distress);
    // The enumerator indexes kDscOnTable directly, so the rows must stand in the order of EDscOn.
    // A value past the table gives "?".
    const auto on = static_cast<std::size_t>(c.on);
    s +=
        QStringLiteral(" on=") +
        (on < kDscOnTable.size() ? QString::fromLatin1(kDscOnTable[on].name) : QStringLiteral("?"));
    return s;
}

QString FormatBody(const TMessageBody& body) {
    // The branch is chosen at compile time by the type held. The last one has no test of its own,
    // so a kind added to the variant needs a branch before it.
    return std::visit(
        [](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, SDscCall>)
                return FormatDsc(b);
            else if constexpr (std::is_same_v<T, SNavtexMessage>)
                return FormatNavtex(b);
            else if constexpr (std::is_same_v<T, SEgcBulletin>)
                return FormatEgc(b);
            else if constexpr (std::is_same_v<T, SShoreMessage>)
                return FormatShore(b);
            else
                return FormatTelex(b);
        },
        body);
}

// Returns the first fault found, or nothing for a good call. Enumerators are checked before
// anything else, as the hub also gets calls that were built in code; then each field alone, and
// last what the fields ask of one another.
std::optional<SFieldError> ValidateDsc(const SDscCall& c) {
    if (!InTable(kDscTypeNames, c.type)) return Error("type", QStringLiteral("out of range"));
    if (!InTable(kDscFormatNames, c.format)) return Error("format", QStringLiteral("out of range"));
    if (!InTable(kDscCategoryNames, c.category))
        return Error("category", QStringLiteral("out of range"));
    if (static_cast<std::size_t>(c.on) >= kDscOnTable.size())
        return Error("on", QStringLiteral("out of range"));
    if (!IsIdentity(c.from)) return Error("from", QStringLiteral("not 9 digits"));
    if (c.to && !IsIdentity(*c.to)) return Error("to", QStringLiteral("not 9 digits"));
    if (c.distress && !IsIdentity(*c.distress))
        return Error("distress", QStringLiteral("not 9 digits"));
    // The spans end at 99 because the written area has two digits for each. They are widths, so a
    // negative one is refused too.
    if (c.area && (std::abs(c.area->lat_deg) > 90 || std::abs(c.area->lon_deg) > 180 ||
                   c.area->dlat_deg < 0 || c.area->dlat_deg > 99 || c.area->dlon_deg < 0 ||
                   c.area->dlon_deg > 99))
        return Error("area", QStringLiteral("out of range"));
    if (c.tc1 && !InTable(kTelecommandNames, *c.tc1))
        return Error("tc1", QStringLiteral("out of range"));
    if (c.tc2 && !InTable(kTelecommandNames, *c.tc2))
        return Error("tc2", QStringLiteral("out of range"));
    if (c.reason && !InTable(kUnableReasonNames, *c.reason))
        return Error("reason", QStringLiteral("out of range"));
    // An absent tc1 also differs from UNABLE, so a reason without any telecommand is refused as
    // well.
    if (c.reason && c.tc1 != ETelecommand::UNABLE)
        return Error("reason", QStringLiteral("only with tc1=UNABLE"));
    if (c.nature && !InTable(kDscNatureNames, *c.nature))
        return Error("nature", QStringLiteral("out of range"));
    // The error is put under lat even when the longitude is the one out of range.
    if (c.position && !IsValid(*c.position)) return Error("lat", QStringLiteral("out of range"));
    if (c.utc_min && (*c.utc_min < 0 || *c.utc_min >= 24 * 60))
        return Error("utc", QStringLiteral("out of range"));
    if (c.channel && !IsVhfChannel(*c.channel))
        return Error("channel", QStringLiteral("not a channel of the VHF plan"));
    if (c.frequency && (!IsMaritimeFrequency(c.frequency->transmit_100Hz) ||
                        !IsMaritimeFrequency(c.frequency->receive_100Hz)))
        return Error("freq", QStringLiteral("outside the MF/HF maritime bands"));
    // Each field may be good alone and still clash with the other, so this follows their own
    // checks.
    if (c.channel && c.frequency)
        return Error("freq", QStringLiteral("a call proposes a channel or a frequency, not both"));
    // What a call must name depends on how it is addressed: a number for the individual, Pstn and
    // group formats, an area for an area call, and nothing more for a call to all.
    switch (c.format) {
    case EDscFormat::Individual:
    case EDscFormat::Pstn:
    case EDscFormat::Group:
        if (!c.to) return Error("to", QStringLiteral("missing for this format"));
        break;
    case EDscFormat::Area:
        if (!c.area) return Error("area", QStringLiteral("missing for an area call"));
        break;
    case EDscFormat::Distress:
        // A category given in the line takes the place of the parser's default, so a distress
        // format with another category gets as far as this test.
        if (c.category != EDscCategory::Distress)
            return Error("category", QStringLiteral("a distress call is of category distress"));
        break;
    case EDscFormat::All:
        break;
    }
    // A parsed alert has had its nature filled in by now; this catches one built in code without
    // it.
    if (c.type == EDscType::Call && c.format == EDscFormat::Distress && !c.nature)
        return Error("nature", QStringLiteral("missing for a distress alert"));
    // A relay needs the ship in distress whatever its format, an acknowledgement only in the
    // distress format: an individual acknowledgement passes without it.
    if ((c.type == EDscType::Relay ||
         (c.type == EDscType::Ack && c.format == EDscFormat::Distress)) &&
        !c.distress)
        return Error("distress", QStringLiteral("missing: the ship in distress"));
    return std::nullopt;
}

// The common entry to the rules of each kind. The hub calls it before queueing or publishing and
// Finish calls it at the end of a parse, so a typed body and one built in code meet the same test.
std::optional<SFieldError> ValidateBody(const TMessageBody& body) {
    return std::visit(
        [](const auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, SDscCall>)
                return ValidateDsc(b);
            else if constexpr (std::is_same_v<T, SNavtexMessage>)
                return ValidateNavtex(b);
            else if constexpr (std::is_same_v<T, SEgcBulletin>)
                return ValidateEgc(b);
            else if constexpr (std::is_same_v<T, SShoreMessage>)
                return ValidateShore(b);
            else
                return ValidateTelex(b);
        },
        body);
}

// --- the broadcast, satellite and telex kinds ----------------------------------------------------

namespace {

// Takes one letter in either case and returns the capital, so "a" and "A" both give A. An empty or
// longer value is refused.
std::optional<char> Letter(QStringView v) {
    if (v.size() != 1) return std::nullopt;
    const QChar c = v[0].toUpper();
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) return std::nullopt;
    return static_cast<char>(c.unicode());
}

// Accepts capitals alone. Letter has already raised what was typed, so a small letter found here
// was set in code.
bool IsLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Text a printer or a screen may show: no control characters, line breaks only where allowed.
bool IsShowable(const QString& text, bool breaks) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' && breaks) continue;
        // Refuses 0x00 to 0x1f, 0x7f and 0x80 to 0x9f. A tab or a carriage return therefore fails
        // even where line breaks are allowed.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) return false;
    }
    return true;
}

// Six digits leave room for values above the limit, so 86401 is read as a number and then refused
// by the comparison.
std::optional<int> Delay(QStringView v) {
    const auto d = Digits(v, 6, false);
    if (!d || *d > 86400) return std::nullopt;
    return d;
}

// The keys of one line with the checks every kind shares: KEY=VALUE form, delay=, the pair
// lat= lon=, and each known key's value handed to `take`, which returns why it is refused.
template <typename Take>
SParseResult ReadKeys(QStringView keys, bool allowDelay, int textMax,
                      std::optional<SPosition>* position, Take take) {
    SParseResult result;
    const SKeyValues kv = SplitKeyValues(keys, textMax);
    if (kv.error) {
        result.error = *kv.error;
        return result;
    }
    int delay_s = 0;
    // These stay empty when position is null, because lat= and lon= then go to `take` like any
    // other key. That is why *position can be written below without a further test.
    std::optional<QString> lat, lon;
    for (const auto& [key, value] : kv.pairs) {
        const QStringView v(value);
        // delay= is taken before `take` sees it. Where it is not allowed it goes on to `take`,
        // which reports it as unknown.
        if (key == QLatin1String("delay") && allowDelay) {
            const auto d = Delay(v);
            if (!d) {
                result.error = Error("delay", QStringLiteral("not 0 to 86400 seconds"));
                return result;
            }
            delay_s = *d;
        } else if (position && key == QLatin1String("lat")) {
            if (!ParseLatitude(v)) {
                result.error = Error("lat", QStringLiteral("not DDMMN or DDMMS"));
                return result;
            }
            lat = value;
        } else if (position && key == QLatin1String("lon")) {
            if (!ParseLongitude(v)) {
                result.error = Error("lon", QStringLiteral("not DDDMME or DDDMMW"));
                return result;
            }
            lon = value;
        } else if (auto why = take(key, value)) {
            result.error = SFieldError{KeyForError(key), *why};
            return result;
        }
    }
    if (lat.has_value() != lon.has_value()) {
        result.error =
            Error(lat ? "lon" : "lat", QStringLiteral("missing (lat and lon go together)"));
        return result;
    }
    // Written through the pointer into the caller's body, so the caller must not move that body
    // away until ReadKeys has returned.
    if (lat) *position = ParseLatitudeLongitude(*lat, *lon);
    // A cut text is a remark and not an error: the parse goes on with what was kept.
    if (kv.textCut) result.cuts << QStringLiteral("text cut at %1 characters").arg(textMax);
    // The empty DSC call only fills the place. A set traffic tells the caller that the keys were
    // read, and Finish then puts the real body in.
    SParsedTraffic parsed{SDscCall{}, delay_s};
    result.traffic = parsed;
    return result;
}

// Finishes a parse: the body cut to its bounds and checked.
template <typename T> SParseResult Finish(SParseResult r, T body) {
    // A read that already failed goes back unchanged, with its own error.
    if (!r.traffic) return r;
    TMessageBody b = std::move(body);
    // Text over its bound is shortened here and passes the check that follows. An address, subject
    // or answerback that is too long is not cut and is refused there.
    r.cuts << CutToBounds(b);
    if (const auto bad = ValidateBody(b)) {
        // Clearing traffic keeps a result from holding both a message and an error. The remarks in
        // cuts stay.
        r.traffic.reset();
        r.error = *bad;
        return r;
    }
    r.traffic->body = std::move(b);
    return r;
}

const QString kUnknownKey = QStringLiteral("unknown key");

std::optional<EOceanRegion> Region(QStringView v) {
    return FindName<EOceanRegion>(kOceanRegionNames, v);
}

// "5412N/00730E/200": centre and radius in nautical miles.
std::optional<SCircle> ParseCircle(QStringView v) {
    const auto parts = v.split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    // The example above gives a centre of 3254 and 450 minutes and a radius of 200. Four digits
    // allow up to 9999 here; the tighter limit of kMaxEgcRadius_nm is left to ValidateEgc.
    const auto centre = ParseLatitudeLongitude(parts[0], parts[1]);
    const auto radius = Digits(parts[2], 4, false);
    if (!centre || !radius || *radius < 1) return std::nullopt;
    return SCircle{*centre, *radius};
}

QString FormatCircle(const SCircle& c) {
    return FormatLatitude(c.centre.lat_min) + QLatin1Char('/') + FormatLongitude(c.centre.lon_min) +
           QLatin1Char('/') + QString::number(c.radius_nm);
}

// The same limits as ValidateDsc sets for an area call. Degrees are signed by hemisphere, so their
// size is compared; spans must be 0 to 99.
bool AreaInRange(const SArea& a) {
    return std::abs(a.lat_deg) <= 90 && std::abs(a.lon_deg) <= 180 && a.dlat_deg >= 0 &&
           a.dlat_deg <= 99 && a.dlon_deg >= 0 && a.dlon_deg <= 99;
}

QString Id9(std::int32_t v) {
    return QStringLiteral("%1").arg(v, 9, 10, QLatin1Char('0'));
}

} // namespace

// B1 A, B2 B and serial 7 give "AB07"; the padding keeps the identity at four characters.
QString NavtexIdentity(const SNavtexMessage& m) {
    return QStringLiteral("%1%2%3")
        .arg(QLatin1Char(m.b1))
        .arg(QLatin1Char(m.b2))
        .arg(m.serial, 2, 10, QLatin1Char('0'));
}

// Shortens the texts in place and returns a remark for each kind of cut. It must run before
// ValidateBody, which refuses the same lengths. A DSC call has no text to cut and comes back
// untouched.
QStringList CutToBounds(TMessageBody& body) {
    QStringList cuts;
    auto cut = [&](QString& text, int bound, const char* what) {
        // A text exactly at its bound is neither cut nor reported. The bound counts QChar units.
        if (text.size() <= bound) return;
        cuts << QStringLiteral("%1 cut from %2 to %3 characters")
                    .arg(QLatin1String(what))
                    .arg(text.size())
                    .arg(bound);
        text.truncate(bound);
    };
    if (auto* n = std::get_if<SNavtexMessage>(&body)) {
        cut(n->text, kNavtexTextMax, "NAVTEX text");
    } else if (auto* e = std::get_if<SEgcBulletin>(&body)) {
        cut(e->text, kSatCTextMax, "EGC text");
    } else if (auto* m = std::get_if<SShoreMessage>(&body)) {
        cut(m->text, kSatCTextMax, "message text");
    } else if (auto* t = std::get_if<STelexCall>(&body)) {
        // The number of lines is cut before their length, so the count of shortened lines below
        // covers only lines that are kept.
        if (static_cast<int>(t->lines.size()) > kTelexLinesMax) {
            cuts << QStringLiteral("telex cut from %1 to %2 lines")
                        .arg(t->lines.size())
                        .arg(kTelexLinesMax);
            t->lines.resize(kTelexLinesMax);
        }
        int longer = 0;
        for (QString& line : t->lines)
            if (line.size() > kTelexLineMax) {
                line.truncate(kTelexLineMax);
                ++longer;
            }
        if (longer)
            cuts << QStringLiteral("telex: %1 line(s) cut to %2 characters")
                        .arg(longer)
                        .arg(kTelexLineMax);
    }
    return cuts;
}

// ReadKeys deals with delay= and the position, and the lambda with the rest, noting in the flags
// which keys were there. The flags are needed because an empty text= is allowed but a missing one
// is not.
SParseResult ParseNavtexKeys(QStringView keys, bool allowDelay) {
    SNavtexMessage m;
    bool b1 = false, b2 = false, serial = false, text = false;
    auto r = ReadKeys(keys, allowDelay, kNavtexTextMax, &m.position,
                      [&](const QString& key, const QString& value) -> std::optional<QString> {
                          const QStringView v(value);
                          if (key == QLatin1String("b1") || key == QLatin1String("b2")) {
                              const auto c = Letter(v);
                              if (!c) return QStringLiteral("not a letter A to Z");
                              (key == QLatin1String("b1") ? m.b1 : m.b2) = *c;
                              (key == QLatin1String("b1") ? b1 : b2) = true;
                          } else if (key == QLatin1String("b3b4")) {
                              // Exactly two digits are asked for: "07" is serial 7, while "7" is
                              // refused.
                              const auto d = Digits(v, 2);
                              if (!d) return QStringLiteral("not two digits");
                              m.serial = *d;
                              serial = true;
                          } else if (key == QLatin1String("freq")) {
                              const auto f = FindName<ENavtexFrequency>(kNavtexFrequencyNames, v);
                              if (!f) return QStringLiteral("not 518 or 490");
                              m.frequency = *f;
                          } else if (key == QLatin1String("text")) {
                              m.text = value;
                              text = true;
                          } else {
                              return kUnknownKey;
                          }
                          return std::nullopt;
                      });
    if (r.traffic) {
        // Names the first absent key in this fixed order, whatever the order in the line. freq= is
        // not in it: left out, the body's own default stands.
        const char* missing = !b1 ? "b1" : !b2 ? "b2" : !serial ? "b3b4" : !text ? "text" : nullptr;
        if (missing) {
            r.traffic.reset();
            r.error = Error(missing, QStringLiteral("missing"));
            return r;
        }
    }
    return Finish(std::move(r), std::move(m));
}

// The address keys navarea=, circle= and rect= are read without regard to one another; ValidateEgc
// decides which may stand together and with which service. The null position means that lat= and
// lon= are unknown keys here.
SParseResult ParseEgcKeys(QStringView keys, bool allowDelay) {
    SEgcBulletin e;
    bool service = false, number = false, region = false, text = false, priority = false;
    auto r =
        ReadKeys(keys, allowDelay, kSatCTextMax, nullptr,
                 [&](const QString& key, const QString& value) -> std::optional<QString> {
                     const QStringView v(value);
                     if (key == QLatin1String("service")) {
                         const auto s = FindName<EEgcService>(kEgcServiceNames, v);
                         if (!s)
                             return QStringLiteral(
                                 "not navarea, metarea, coastal, sar, distress or forecast");
                         e.service = *s;
                         service = true;
                     } else if (key == QLatin1String("priority")) {
                         const auto p = FindName<EEgcPriority>(kEgcPriorityNames, v);
                         if (!p) return QStringLiteral("not distress, urgency, safety or routine");
                         e.priority = *p;
                         priority = true;
                     } else if (key == QLatin1String("navarea")) {
                         const auto n = Digits(v, 2, false);
                         if (!n || *n < 1 || *n > kMaxNavarea) return QStringLiteral("not 1 to 21");
                         e.navarea = *n;
                     } else if (key == QLatin1String("coastal")) {
                         const auto c = Letter(v);
                         if (!c) return QStringLiteral("not a letter A to Z");
                         e.coastal = *c;
                     } else if (key == QLatin1String("circle")) {
                         const auto c = ParseCircle(v);
                         if (!c)
                             return QStringLiteral("not LAT/LON/RADIUS such as 5412N/00730E/200");
                         e.circle = *c;
                     } else if (key == QLatin1String("rect")) {
                         const auto a = ParseArea(v);
                         if (!a) return QStringLiteral("not an area such as N54E007da05do10");
                         e.rectangle = *a;
                     } else if (key == QLatin1String("number")) {
                         const auto n = Digits(v, 5, false);
                         // Five digits cannot exceed 99999, so 0 is the one value left to refuse.
                         if (!n || *n < 1) return QStringLiteral("not 1 to 99999");
                         e.number = *n;
                         number = true;
                     } else if (key == QLatin1String("region")) {
                         const auto o = Region(v);
                         if (!o) return QStringLiteral("not AOR-W, AOR-E, POR or IOR");
                         e.region = *o;
                         region = true;
                     } else if (key == QLatin1String("text")) {
                         e.text = value;
                         text = true;
                     } else {
                         return kUnknownKey;
                     }
                     return std::nullopt;
                 });
    if (r.traffic) {
        // This test comes before Finish, so a missing number= is reported as missing and not as
        // out of range.
        const char* missing = !service  ? "service"
                              : !number ? "number"
                              : !region ? "region"
                              : !text   ? "text"
                                        : nullptr;
        if (missing) {
            r.traffic.reset();
            r.error = Error(missing, QStringLiteral("missing"));
            return r;
        }
        // A distress relay is of distress priority unless it says otherwise.
        if (!priority && e.service == EEgcService::DistressRelay)
            e.priority = EEgcPriority::Distress;
    }
    return Finish(std::move(r), std::move(e));
}

// from= and to= are set aside until the whole line has been read, because dir= may come after them
// and decides which of the two is the address.
SParseResult ParseShoreKeys(QStringView keys, bool allowDelay) {
    SShoreMessage m;
    bool les = false, text = false;
    std::optional<QString> from, to;
    auto r = ReadKeys(keys, allowDelay, kSatCTextMax, nullptr,
                      [&](const QString& key, const QString& value) -> std::optional<QString> {
                          const QStringView v(value);
                          if (key == QLatin1String("dir")) {
                              const auto d = FindName<EDirection>(kDirectionNames, v);
                              if (!d) return QStringLiteral("not in or out");
                              m.direction = *d;
                          } else if (key == QLatin1String("les")) {
                              // One to three digits are taken, so "7" and "007" are the same
                              // station; FormatShore writes 007.
                              const auto n = Digits(v, 3, false);
                              if (!n) return QStringLiteral("not 0 to 999");
                              m.les = *n;
                              les = true;
                          } else if (key == QLatin1String("region")) {
                              const auto o = Region(v);
                              if (!o) return QStringLiteral("not AOR-W, AOR-E, POR or IOR");
                              m.region = *o;
                          } else if (key == QLatin1String("mes")) {
                              const auto id = Identity(v);
                              if (!id) return QStringLiteral("not 9 digits");
                              m.mes = *id;
                          } else if (key == QLatin1String("from")) {
                              from = value;
                          } else if (key == QLatin1String("to")) {
                              to = value;
                          } else if (key == QLatin1String("subject")) {
                              m.subject = value;
                          } else if (key == QLatin1String("text")) {
                              m.text = value;
                              text = true;
                          } else {
                              return kUnknownKey;
                          }
                          return std::nullopt;
                      });
    if (r.traffic) {
        // The other party is the sender of a message in and the addressee of one out.
        const bool in = m.direction == EDirection::In;
        const auto& party = in ? from : to;
        const char* missing = !les     ? "les"
                              : !party ? (in ? "from" : "to")
                              : !text  ? "text"
                                       : nullptr;
        // The wrong party is reported only when nothing is missing. With dir=in, from= and to=
        // together are refused under to, while to= alone is reported as a missing from.
        if (!missing && (in ? to : from)) {
            r.traffic.reset();
            r.error = Error(in ? "to" : "from",
                            in ? QStringLiteral("a message in names its sender (from=)")
                               : QStringLiteral("a message out names its addressee (to=)"));
            return r;
        }
        if (missing) {
            r.traffic.reset();
            r.error = Error(missing, QStringLiteral("missing"));
            return r;
        }
        m.address = *party;
    }
    return Finish(std::move(r), std::move(m));
}

// Only link= is asked for here. Whether a number or a frequency is needed depends on the link and
// the direction, and ValidateTelex holds those rules.
SParseResult ParseTelexKeys(QStringView keys, bool allowDelay) {
    STelexCall t;
    bool link = false;
    // The bound on the text leaves room for a full message: kTelexLinesMax lines, each at its
    // longest and with one line break.
    auto r =
        ReadKeys(keys, allowDelay, kTelexLinesMax * (kTelexLineMax + 1), nullptr,
                 [&](const QString& key, const QString& value) -> std::optional<QString> {
                     const QStringView v(value);
                     if (key == QLatin1String("link")) {
                         const auto l = FindName<ETelexLink>(kTelexLinkNames, v);
                         if (!l) return QStringLiteral("not arq, fec or satb");
                         t.link = *l;
                         link = true;
                     } else if (key == QLatin1String("dir")) {
                         const auto d = FindName<EDirection>(kDirectionNames, v);
                         if (!d) return QStringLiteral("not in or out");
                         t.direction = *d;
                     } else if (key == QLatin1String("to")) {
                         const auto n = Digits(v, 9, false);
                         // The least length is tested on the text because the number cannot show
                         // it: "0012" is accepted, though its value is 12, and "12" is not.
                         if (!n || v.size() < 4) return QStringLiteral("not 4 to 9 digits");
                         t.selcall = *n;
                     } else if (key == QLatin1String("from")) {
                         const auto n = Digits(v, 9, false);
                         if (!n || v.size() < 4) return QStringLiteral("not 4 to 9 digits");
                         t.from = *n;
                     } else if (key == QLatin1String("freq")) {
                         const auto f = Frequency(v);
                         if (!f || !IsMaritimeFrequency(*f))
                             return QStringLiteral("not a frequency of the MF/HF maritime bands");
                         t.frequency_100Hz = *f;
                     } else if (key == QLatin1String("answerback")) {
                         t.answerback = value;
                     } else if (key == QLatin1String("text")) {
                         t.lines.clear();
                         // A line break starts a new entry, so "A\nB" gives two lines and a break
                         // at the end leaves an empty last one.
                         for (const QStringView line : v.split(QLatin1Char('\n')))
                             t.lines.push_back(line.toString());
                     } else {
                         return kUnknownKey;
                     }
                     return std::nullopt;
                 });
    if (r.traffic && !link) {
        r.traffic.reset();
        r.error = Error("link", QStringLiteral("missing"));
        return r;
    }
    return Finish(std::move(r), std::move(t));
}

// The position is written as a pair or not at all, as ReadKeys demands. The text is joined on last
// and not passed to arg, since a further arg would take a "%1" inside it for a place to fill.
QString FormatNavtex(const SNavtexMessage& m) {
    QString s = QStringLiteral("navtex b1=%1 b2=%2 b3b4=%3 freq=%4")
                    .arg(QLatin1Char(m.b1))
                    .arg(QLatin1Char(m.b2))
                    .arg(m.serial, 2, 10, QLatin1Char('0'))
                    .arg(NameOf(kNavtexFrequencyNames, m.frequency));
    if (m.position)
        s += QStringLiteral(" lat=") + FormatLatitude(m.position->lat_min) +
             QStringLiteral(" lon=") + FormatLongitude(m.position->lon_min);
    return s + QStringLiteral(" text=") + QuoteValue(m.text);
}

// The priority is written out even where the parser would have supplied it, so the line does not
// lean on that default.
QString FormatEgc(const SEgcBulletin& e) {
    QString s =
        QStringLiteral("egc service=%1 priority=%2")
            .arg(NameOf(kEgcServiceNames, e.service), NameOf(kEgcPriorityNames, e.priority));
    if (e.navarea) s += QStringLiteral(" navarea=%1").arg(*e.navarea);
    if (e.coastal) s += QStringLiteral(" coastal=%1").arg(QLatin1Char(*e.coastal));
    if (e.circle) s += QStringLiteral(" circle=") + FormatCircle(*e.circle);
    if (e.rectangle) s += QStringLiteral(" rect=") + FormatArea(*e.rectangle);
    s += QStringLiteral(" number=%1 region=%2 text=")
             .arg(e.number)
             .arg(NameOf(kOceanRegionNames, e.region));
    return s + QuoteValue(e.text);
}

QString FormatShore(const SShoreMessage& m) {
    const bool in = m.direction == EDirection::In;
    QString s = QStringLiteral("satc dir=%1 les=%2 region=%3")
                    .arg(NameOf(kDirectionNames, m.direction))
                    .arg(m.les, 3, 10, QLatin1Char('0'))
                    .arg(NameOf(kOceanRegionNames, m.region));
    if (m.mes) s += QStringLiteral(" mes=") + Id9(*m.mes);
    // The other party goes under from= for a message in and under to= for one out, the only key
    // ParseShoreKeys accepts for that direction.
    s += (in ? QStringLiteral(" from=") : QStringLiteral(" to=")) + QuoteValue(m.address);
    if (!m.subject.isEmpty()) s += QStringLiteral(" subject=") + QuoteValue(m.subject);
    return s + QStringLiteral(" text=") + QuoteValue(m.text);
}

QString FormatTelex(const STelexCall& t) {
    QString s = QStringLiteral("telex link=%1 dir=%2")
                    .arg(NameOf(kTelexLinkNames, t.link), NameOf(kDirectionNames, t.direction));
    // Padded to four digits because the parser refuses fewer: 12 is written 0012.
    if (t.selcall) s += QStringLiteral(" to=%1").arg(*t.selcall, 4, 10, QLatin1Char('0'));
    if (t.from) s += QStringLiteral(" from=%1").arg(*t.from, 4, 10, QLatin1Char('0'));
    if (t.frequency_100Hz) s += QStringLiteral(" freq=") + FormatFrequency(*t.frequency_100Hz);
    if (!t.answerback.isEmpty()) s += QStringLiteral(" answerback=") + QuoteValue(t.answerback);
    if (!t.lines.empty()) {
        // The breaks go between the lines with none after the last, so splitting the text gives
        // the same number of lines. QuoteValue then writes each break as \n, which keeps the whole
        // call on one line.
        QString text;
        for (std::size_t i = 0; i < t.lines.size(); ++i)
            text += (i ? QStringLiteral("\n") : QString()) + t.lines[i];
        s += QStringLiteral(" text=") + QuoteValue(text);
    }
    return s;
}

// Bodies from the hub and from Finish have had their text cut already; the length test is for a
// caller that validates without cutting. The position is optional, and serial 00 is valid.
std::optional<SFieldError> ValidateNavtex(const SNavtexMessage& m) {
    if (!IsLetter(m.b1)) return Error("b1", QStringLiteral("not a letter A to Z"));
    if (!IsLetter(m.b2)) return Error("b2", QStringLiteral("not a letter A to Z"));
    if (m.serial < 0 || m.serial > 99) return Error("b3b4", QStringLiteral("not 00 to 99"));
    if (!InTable(kNavtexFrequencyNames, m.frequency))
        return Error("freq", QStringLiteral("out of range"));
    if (m.position && !IsValid(*m.position)) return Error("lat", QStringLiteral("out of range"));
    if (m.text.size() > kNavtexTextMax) return Error("text", QStringLiteral("too long"));
    if (!IsShowable(m.text, true)) return Error("text", QStringLiteral("control character"));
    return std::nullopt;
}

// Checks each field alone first, then how the bulletin is addressed, and the text last. The order
// matters to the address rules, as each one relies on those before it.
std::optional<SFieldError> ValidateEgc(const SEgcBulletin& e) {
    if (!InTable(kEgcServiceNames, e.service))
        return Error("service", QStringLiteral("out of range"));
    if (!InTable(kEgcPriorityNames, e.priority))
        return Error("priority", QStringLiteral("out of range"));
    if (!InTable(kOceanRegionNames, e.region))
        return Error("region", QStringLiteral("out of range"));
    if (e.number < 1 || e.number > kMaxEgcNumber)
        return Error("number", QStringLiteral("not 1 to 99999"));
    if (e.navarea && (*e.navarea < 1 || *e.navarea > kMaxNavarea))
        return Error("navarea", QStringLiteral("not 1 to 21"));
    if (e.coastal && !IsLetter(*e.coastal))
        return Error("coastal", QStringLiteral("not a letter A to Z"));
    if (e.circle && (!IsValid(e.circle->centre) || e.circle->radius_nm < 1 ||
                     e.circle->radius_nm > kMaxEgcRadius_nm))
        return Error("circle", QStringLiteral("out of range"));
    if (e.rectangle && !AreaInRange(*e.rectangle))
        return Error("rect", QStringLiteral("out of range"));
    // Exactly one address is allowed, so none and two are refused alike. The coastal letter is not
    // counted, because it narrows a navarea and is no address by itself.
    const int addresses = (e.navarea ? 1 : 0) + (e.circle ? 1 : 0) + (e.rectangle ? 1 : 0);
    if (addresses != 1)
        return Error("navarea",
                     QStringLiteral("a bulletin names one of navarea=, circle= or rect="));
    // One address is known to be present at this point, so a letter without a navarea means that a
    // circle or a rectangle was given.
    if (e.coastal && !e.navarea)
        return Error("coastal", QStringLiteral("a coastal area lies in a navarea="));
    // Both sides must agree: a coastal warning without its letter fails, and so does a letter with
    // any other service.
    if ((e.service == EEgcService::Coastal) != e.coastal.has_value())
        return Error("coastal", QStringLiteral("a coastal warning, and only one, names its area"));
    // As a bulletin has just one address, asking for a navarea here also rules out a circle or a
    // rectangle for these three services.
    if ((e.service == EEgcService::NavWarning || e.service == EEgcService::MetWarning ||
         e.service == EEgcService::MetForecast) &&
        !e.navarea)
        return Error("navarea", QStringLiteral("missing for this service"));
    if (e.text.size() > kSatCTextMax) return Error("text", QStringLiteral("too long"));
    if (!IsShowable(e.text, true)) return Error("text", QStringLiteral("control character"));
    return std::nullopt;
}

std::optional<SFieldError> ValidateShore(const SShoreMessage& m) {
    const bool in = m.direction == EDirection::In;
    if (!InTable(kDirectionNames, m.direction)) return Error("dir", QStringLiteral("out of range"));
    if (m.les < 0 || m.les > kMaxLes) return Error("les", QStringLiteral("not 0 to 999"));
    if (!InTable(kOceanRegionNames, m.region))
        return Error("region", QStringLiteral("out of range"));
    if (m.mes && !IsIdentity(*m.mes)) return Error("mes", QStringLiteral("not 9 digits"));
    // A fault in the address is reported under the key that the line used for it, which depends on
    // the direction.
    const char* party = in ? "from" : "to";
    // An address of blanks counts as empty. An empty subject, tested further down, is allowed.
    if (m.address.trimmed().isEmpty()) return Error(party, QStringLiteral("empty"));
    if (m.address.size() > kMaxAddressLength || !IsShowable(m.address, false))
        return Error(party, QStringLiteral("not an address of at most 64 characters"));
    if (m.subject.size() > kMaxSubjectLength || !IsShowable(m.subject, false))
        return Error("subject", QStringLiteral("not a subject of at most 80 characters"));
    if (m.text.size() > kSatCTextMax) return Error("text", QStringLiteral("too long"));
    if (!IsShowable(m.text, true)) return Error("text", QStringLiteral("control character"));
    return std::nullopt;
}

// After the single fields come the rules of each link: Inmarsat-B has neither a calling number nor
// a frequency, an FEC broadcast must have a frequency, and an ARQ call coming in must name the
// number it calls.
std::optional<SFieldError> ValidateTelex(const STelexCall& t) {
    if (!InTable(kTelexLinkNames, t.link)) return Error("link", QStringLiteral("out of range"));
    if (!InTable(kDirectionNames, t.direction)) return Error("dir", QStringLiteral("out of range"));
    // The number no longer shows how many digits were typed, so only its range can be tested; the
    // least of four is enforced in ParseTelexKeys.
    if (t.selcall && (*t.selcall < 0 || *t.selcall > 999999999))
        return Error("to", QStringLiteral("not 4 to 9 digits"));
    if (t.from && (*t.from < 0 || *t.from > 999999999))
        return Error("from", QStringLiteral("not 4 to 9 digits"));
    if (t.from && t.link == ETelexLink::SatB)
        return Error("from", QStringLiteral("an Inmarsat-B call has no selective call number"));
    if (t.frequency_100Hz && !IsMaritimeFrequency(*t.frequency_100Hz))
        return Error("freq", QStringLiteral("outside the MF/HF maritime bands"));
    if (t.link == ETelexLink::Fec && !t.frequency_100Hz)
        return Error("freq", QStringLiteral("missing: an FEC broadcast is sent on a frequency"));
    if (t.link == ETelexLink::SatB && t.frequency_100Hz)
        return Error("freq", QStringLiteral("an Inmarsat-B call has no radio frequency"));
    // An ARQ call going out may lack the number. An ARQ call may also come without a frequency,
    // and SWatch::Hears then asks only whether the set watches any telex frequency.
    if (t.link == ETelexLink::Arq && t.direction == EDirection::In && !t.selcall)
        return Error("to", QStringLiteral("missing: an ARQ call calls a number"));
    if (t.answerback.size() > kMaxAnswerbackLength || !IsShowable(t.answerback, false))
        return Error("answerback", QStringLiteral("not an answerback of at most 20 characters"));
    if (static_cast<int>(t.lines.size()) > kTelexLinesMax)
        return Error("text", QStringLiteral("too many lines"));
    // A break inside a line is refused because the list itself separates the lines; FormatTelex
    // would write such a break as one more line.
    for (const QString& line : t.lines)
        if (line.size() > kTelexLineMax || !IsShowable(line, false))
            return Error("text", QStringLiteral("a line longer than 69 characters or unprintable"));
    return std::nullopt;
}

} // namespace torvan::traffic
