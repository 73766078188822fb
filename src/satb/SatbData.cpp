/*
 * Turns the terminal's data file into SSatbData and back, reads message files into lines, and
 * converts numbers, rates and texts. ParseSatbMain walks the layout once through CFieldReader,
 * which replaces bad values and reports them per record to the optional SParseCheck.
 * SerializeSatbMain writes the same fields in the same order, so a change to one must be made in
 * the other. The functions keep no state between calls.
 */
#include "satb/SatbData.h"

#include "framework/RecordFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace torvan::satb {

namespace {

// Reads the fields of one record in turn; a value outside its range keeps the field's default
// and marks the record failed, and the other fields of the record are still taken.
class CFieldReader {
public:
    CFieldReader(CRecordReader& r, SParseCheck* check) : r_(r), check_(check) {}
    // Begin resets the failure mark and End reports it, so a record with several bad fields is
    // reported once.
    void Begin(std::string record) {
        record_ = std::move(record);
        failed_ = false;
    }
    void End() {
        if (failed_ && check_) check_->BadRecord(record_);
    }
    // Unchecked: any value is kept, and the record does not fail on it.
    std::int32_t Int32() { return r_.Int32(); }
    // An int32 within [low, high]; anything else keeps the field's default.
    std::int32_t Bounded(std::int32_t low, std::int32_t high, std::int32_t fallback) {
        // The value is consumed even when rejected, so the next field starts at the right offset.
        const std::int32_t v = r_.Int32();
        if (v >= low && v <= high) return v;
        failed_ = true;
        return fallback;
    }
    float Float32() {
        const std::uint32_t bits = r_.UInt32();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // A rate that is no finite number would print as text no field can hold.
        if (std::isfinite(v)) return v;
        failed_ = true;
        return 0.0f;
    }
    // A text field up to its first NUL, cut so that it saves back with its NUL.
    std::string Text(int size) { return FitField(r_.FixedChars(size), size); }

private:
    CRecordReader& r_;
    SParseCheck* check_;
    std::string record_;
    bool failed_ = false;
};

void Float32(CRecordWriter& w, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    w.UInt32(bits);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string FitField(const std::string& text, int size) {
    const std::size_t n = text.find('\0');
    std::string s = n == std::string::npos ? text : text.substr(0, n);
    // For size 20 at most 19 characters stay; a size of 0 or less cuts nothing.
    if (size > 0 && s.size() > static_cast<std::size_t>(size - 1))
        s.resize(static_cast<std::size_t>(size - 1));
    return s;
}

SSatbData ParseSatbMain(const QByteArray& bytes, SParseCheck* check) {
    SSatbData d;
    // A file cut short keeps every field it still holds whole; the rest keep their defaults.
    if (bytes.size() != kFileBytes && check) check->Cut();
    CRecordReader r(bytes.left(kFileBytes));
    CFieldReader f(r, check);
    f.Begin("the terminal settings");
    // A setting with 3 choices accepts 0 to 2; one with a single choice accepts only 0.
    for (int i = 0; i < kSettingCount; ++i)
        d.settings[static_cast<std::size_t>(i)] =
            f.Bounded(0, kSettingChoices[static_cast<std::size_t>(i)] - 1, 0);
    f.End();
    // Text cannot mark a failure, so the stations need no Begin and End.
    for (SStation& s : d.stations) {
        s.name = f.Text(kTextField);
        s.number = f.Text(kTextField);
        s.third = f.Text(kTextField);
        s.fourth = f.Text(kTextField);
    }
    int number = 0;
    for (SLes& l : d.les) {
        f.Begin("LES record " + std::to_string(++number));
        l.code = f.Int32();
        l.name = f.Text(kTextField);
        l.charge.rate1 = f.Float32();
        l.charge.text1a = f.Text(kChargeText1);
        l.charge.text1b = f.Text(kChargeText2);
        l.charge.rate2 = f.Float32();
        l.charge.text2a = f.Text(kChargeText1);
        l.charge.text2b = f.Text(kChargeText2);
        l.remarks = f.Text(kRemarks);
        f.End();
    }
    f.Begin("the below-deck unit settings");
    d.satellite = f.Bounded(0, 4, 0);
    for (auto& v : d.operability)
        v = f.Bounded(0, 1, 0);
    for (auto& v : d.keyLock)
        v = f.Bounded(0, 1, 0);
    // 0 lies outside this range, so the fallback is the default 8 and not 0 as for its neighbours.
    d.nature = f.Bounded(1, 9, kDefaultNature);
    d.course = f.Bounded(0, 359, 0);
    d.speed = f.Bounded(0, 99, 0);
    f.End();
    return d;
}

QByteArray SerializeSatbMain(const SSatbData& d) {
    CRecordWriter w;
    // The field widths add up to the layout: 14 settings take 56 bytes, a station 4 times 20, and
    // an LES 4+20+4+10+18+4+10+18+40 = 128.
    for (std::int32_t v : d.settings)
        w.Int32(v);
    for (const SStation& s : d.stations) {
        w.FixedChars(s.name, kTextField);
        w.FixedChars(s.number, kTextField);
        w.FixedChars(s.third, kTextField);
        w.FixedChars(s.fourth, kTextField);
    }
    for (const SLes& l : d.les) {
        w.Int32(l.code);
        w.FixedChars(l.name, kTextField);
        Float32(w, l.charge.rate1);
        w.FixedChars(l.charge.text1a, kChargeText1);
        w.FixedChars(l.charge.text1b, kChargeText2);
        Float32(w, l.charge.rate2);
        w.FixedChars(l.charge.text2a, kChargeText1);
        w.FixedChars(l.charge.text2b, kChargeText2);
        w.FixedChars(l.remarks, kRemarks);
    }
    w.Int32(d.satellite);
    for (std::int32_t v : d.operability)
        w.Int32(v);
    for (std::int32_t v : d.keyLock)
        w.Int32(v);
    w.Int32(d.nature);
    w.Int32(d.course);
    w.Int32(d.speed);
    return w.Bytes();
}

std::vector<SMessagePiece> ReadMessageFile(const QByteArray& bytes) {
    std::vector<SMessagePiece> pieces;
    CRecordReader r(bytes.left(kMaxMessageFile));
    // A negative count skips the loop and gives no pieces.
    const std::int32_t count = r.Int32();
    // Each line takes at least its length byte and its flag, so the bytes bound the count.
    for (std::int32_t i = 0; r.Ok() && i < count && r.Remaining() > 0; ++i) {
        SMessagePiece p;
        p.text = r.ArchiveString(r.Remaining());
        if (!r.Ok()) break;
        const std::int32_t flag = r.Int32();
        // After a failed flag read the piece is still kept, and the loop test then ends the
        // reading.
        p.lineEnd = r.Ok() && flag != 0;
        pieces.push_back(std::move(p));
    }
    return pieces;
}

std::optional<std::int32_t> ParseDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    std::int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // One past the maximum is let through so that -2147483648 still parses; the sign is
        // applied below. Stopping here also keeps a long run of digits from overflowing v.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max() ||
        v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> LeadingDigits(const std::string& text) {
    // Stricter than ParseDecimal: "12A" gives 12, but "+5" and " 5" give 0, not an empty result.
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    return ParseDecimal(text);
}

float ParseRate(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars takes no leading plus, so it is skipped here.
    if (i < text.size() && text[i] == '+') ++i;
    // Only plain decimal text: from_chars would also take "nan" and "inf".
    if (i >= text.size() ||
        !((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-'))
        return 0.0f;
    // Reading stops at the first character that does not fit: "1.5x" gives 1.5, and "1e5" gives 1
    // because the fixed format takes no exponent.
    float v = 0;
    const auto [end, ec] =
        std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
    (void)end;
    // "-inf" gets past the first-character test, so the result is checked again.
    if (ec != std::errc() || !std::isfinite(v)) return 0.0f;
    return v;
}

std::string FormatRate(float rate) {
    // The largest float takes 39 digits, a point and two decimals, 43 characters with a sign, so
    // 64 is enough.
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    return std::string(buffer, end);
}

} // namespace torvan::satb
