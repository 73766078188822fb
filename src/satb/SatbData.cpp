#include "satb/SatbData.h"

#include "framework/RecordFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace torvan::satb {

namespace {

// An int32 within [low, high]; anything else keeps the field's default.
std::int32_t Bounded(CRecordReader& r, std::int32_t low, std::int32_t high, std::int32_t fallback) {
    const std::int32_t v = r.Int32();
    return v >= low && v <= high ? v : fallback;
}

float Float32(CRecordReader& r) {
    const std::uint32_t bits = r.UInt32();
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // A rate that is no finite number would print as text no field can hold.
    return std::isfinite(v) ? v : 0.0f;
}

void Float32(CRecordWriter& w, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    w.UInt32(bits);
}

// A text field up to its first NUL, cut so that it saves back with its NUL.
std::string Text(CRecordReader& r, int size) {
    return FitField(r.FixedChars(size), size);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string FitField(const std::string& text, int size) {
    const std::size_t n = text.find('\0');
    std::string s = n == std::string::npos ? text : text.substr(0, n);
    if (size > 0 && s.size() > static_cast<std::size_t>(size - 1))
        s.resize(static_cast<std::size_t>(size - 1));
    return s;
}

SSatbData ParseSatbMain(const QByteArray& bytes) {
    SSatbData d;
    if (bytes.size() < kFileBytes) return d;
    CRecordReader r(bytes.left(kFileBytes));
    for (int i = 0; i < kSettingCount; ++i)
        d.settings[static_cast<std::size_t>(i)] =
            Bounded(r, 0, kSettingChoices[static_cast<std::size_t>(i)] - 1, 0);
    for (SStation& s : d.stations) {
        s.name = Text(r, kTextField);
        s.number = Text(r, kTextField);
        s.third = Text(r, kTextField);
        s.fourth = Text(r, kTextField);
    }
    for (SLes& l : d.les) {
        l.code = r.Int32();
        l.name = Text(r, kTextField);
        l.charge.rate1 = Float32(r);
        l.charge.text1a = Text(r, kChargeText1);
        l.charge.text1b = Text(r, kChargeText2);
        l.charge.rate2 = Float32(r);
        l.charge.text2a = Text(r, kChargeText1);
        l.charge.text2b = Text(r, kChargeText2);
        l.remarks = Text(r, kRemarks);
    }
    d.satellite = Bounded(r, 0, 4, 0);
    for (auto& v : d.operability)
        v = Bounded(r, 0, 1, 0);
    for (auto& v : d.keyLock)
        v = Bounded(r, 0, 1, 0);
    d.nature = Bounded(r, 1, 9, kDefaultNature);
    d.course = Bounded(r, 0, 359, 0);
    d.speed = Bounded(r, 0, 99, 0);
    return d;
}

QByteArray SerializeSatbMain(const SSatbData& d) {
    CRecordWriter w;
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
    const std::int32_t count = r.Int32();
    // Each line takes at least its length byte and its flag, so the bytes bound the count.
    for (std::int32_t i = 0; r.Ok() && i < count && r.Remaining() > 0; ++i) {
        SMessagePiece p;
        p.text = r.ArchiveString(r.Remaining());
        if (!r.Ok()) break;
        const std::int32_t flag = r.Int32();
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
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    return ParseDecimal(text);
}

float ParseRate(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    // Only plain decimal text: from_chars would also take "nan" and "inf".
    if (i >= text.size() ||
        !((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-'))
        return 0.0f;
    float v = 0;
    const auto [end, ec] =
        std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::fixed);
    (void)end;
    if (ec != std::errc() || !std::isfinite(v)) return 0.0f;
    return v;
}

std::string FormatRate(float rate) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    return std::string(buffer, end);
}

} // namespace torvan::satb
