#include "satc/SatcData.h"

#include "platform/Paths.h"

#include <QStringLiteral>

#include <initializer_list>
#include <utility>

namespace torvan {

namespace {

// An archive string in these files is the text of one dialog edit field, which never comes
// near this; a longer length marks the file as damaged.
constexpr qint64 kMaxFieldText = 4096;
// The settings files are a few hundred bytes at most; this bounds what is read of anything
// else that sits in their place.
constexpr qint64 kMaxSettingsBytes = 1 << 20;
constexpr qint64 kMaxEgcPageBytes = 1 << 20;

// A fixed field read up to its first NUL and never longer than the writer keeps (size - 1),
// so a field that lost its NUL cannot carry a text the field could not hold.
std::string FixedText(CRecordReader& in, int size) {
    std::string text = in.FixedChars(size);
    if (text.size() > static_cast<std::size_t>(size - 1))
        text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::string FieldText(CRecordReader& in) {
    return in.ArchiveString(kMaxFieldText);
}

// Reads one file or record with `read`. The target takes what was read only when every field
// was there and in its range, so damaged bytes leave the caller's values as they were.
// Bytes left over after the last field make the file longer than its layout: it is taken, and
// check says it was not whole.
template <class T>
bool ParseWhole(const QByteArray& bytes, T& target, T (*read)(CRecordReader&), SParseCheck* check) {
    CRecordReader in(bytes);
    T value = read(in);
    if (!in.Ok()) {
        if (check) check->Cut();
        return false;
    }
    if (in.Remaining() > 0 && check) check->Cut();
    target = std::move(value);
    return true;
}

// A record that the end of the file cuts short: the fields it holds whole, then the rest of
// the default record, so that a cut field keeps its default rather than reading as 0.
QByteArray CompleteRecord(const QByteArray& part, const QByteArray& defaults,
                          std::initializer_list<qsizetype> fieldEnds) {
    qsizetype keep = 0;
    for (qsizetype end : fieldEnds)
        if (end <= part.size()) keep = end;
    return part.left(keep) + defaults.mid(keep);
}

SSysSetup ReadSysSetup(CRecordReader& in) {
    SSysSetup s;
    s.oceanRegion = in.Int32In(0, kOceanRegions);
    s.control4 = in.Int32();
    s.positionSource = in.Int32();
    s.control7 = in.Int32();
    s.control8 = in.Int32();
    s.control9 = in.Int32();
    s.text = FieldText(in);
    return s;
}

SEgcSetup ReadEgcSetup(CRecordReader& in) {
    SEgcSetup s;
    for (auto& t : s.texts)
        t = FieldText(in);
    s.selection8 = in.Int32();
    s.text9 = FieldText(in);
    for (auto& v : s.selections)
        v = in.Int32();
    return s;
}

SDistressData ReadDistressData(CRecordReader& in) {
    SDistressData d;
    for (auto& t : d.texts)
        t = FieldText(in);
    return d;
}

} // namespace

QString SatcDataPath(const QString& basePath, const char* name) {
    return JoinPath(basePath, QStringLiteral("\\data\\") + QString::fromLatin1(name));
}

// ---- main.dat ----

SSatcMainSettings LoadMainSettings(const QString& path) {
    return ParseMainSettings(LoadRecordFile(path, kMainFileBytes), nullptr);
}

SSatcMainSettings ParseMainSettings(const QByteArray& bytes, SParseCheck* check) {
    SSatcMainSettings s;
    if (bytes.size() != kMainFileBytes && check) check->Cut();
    CRecordReader in(bytes.left(kMainFileBytes));
    if (in.Remaining() < kMainFileBytes) return s;
    // File order: terminal 1, 2, 6, editor 1..4, terminal 3, 4, 5.
    SSatcMainSettings read;
    read.terminal[0] = in.Int32();
    read.terminal[1] = in.Int32();
    read.terminal[5] = in.Int32();
    for (auto& e : read.editor)
        e = in.Int32();
    read.terminal[2] = in.Int32();
    read.terminal[3] = in.Int32();
    read.terminal[4] = in.Int32();
    return in.Ok() ? read : s;
}

bool SaveMainSettings(const QString& path, const SSatcMainSettings& s) {
    return SaveFileAtomically(path, SerializeMainSettings(s));
}

QByteArray SerializeMainSettings(const SSatcMainSettings& s) {
    CRecordWriter out;
    out.Int32(s.terminal[0]);
    out.Int32(s.terminal[1]);
    out.Int32(s.terminal[5]);
    for (auto e : s.editor)
        out.Int32(e);
    out.Int32(s.terminal[2]);
    out.Int32(s.terminal[3]);
    out.Int32(s.terminal[4]);
    return out.Bytes();
}

// ---- syssetup.dat ----

bool LoadSysSetup(const QString& path, SSysSetup& setup) {
    return ParseSysSetup(LoadRecordFile(path, kMaxSettingsBytes), setup, nullptr);
}

bool ParseSysSetup(const QByteArray& bytes, SSysSetup& setup, SParseCheck* check) {
    // An ocean region outside the list fails its check alone: the set-up keeps every other
    // field and the region takes Auto. Anything else that does not read leaves setup as it was.
    QByteArray patched = bytes;
    bool regionBad = false;
    if (patched.size() >= 4) {
        CRecordReader head(patched.left(4));
        const std::int32_t region = head.Int32();
        if (region < 0 || region > kOceanRegions) {
            regionBad = true;
            patched.replace(0, 4, QByteArray(4, '\0'));
        }
    }
    CRecordReader in(patched);
    SSysSetup value = ReadSysSetup(in);
    if (!in.Ok()) {
        if (check) check->Cut();
        return false;
    }
    if (in.Remaining() > 0 && check) check->Cut();
    if (regionBad && check) check->BadRecord("the ocean region");
    setup = std::move(value);
    return true;
}

bool SaveSysSetup(const QString& path, const SSysSetup& s) {
    return SaveFileAtomically(path, SerializeSysSetup(s));
}

QByteArray SerializeSysSetup(const SSysSetup& s) {
    CRecordWriter out;
    out.Int32(s.oceanRegion);
    out.Int32(s.control4);
    out.Int32(s.positionSource);
    out.Int32(s.control7);
    out.Int32(s.control8);
    out.Int32(s.control9);
    out.ArchiveString(s.text);
    return out.Bytes();
}

// ---- LES table ----

void WriteLesRecord(CRecordWriter& out, const SLesRecord& les) {
    out.FixedChars(les.name, kLesNameSize);
    out.Int32(les.id);
    out.Int32(les.region);
    out.FixedChars(les.text, kLesTextSize);
}

SLesRecord ReadLesRecord(CRecordReader& in, int fallbackRegion) {
    SLesRecord les;
    les.name = FixedText(in, kLesNameSize);
    les.id = in.Int32();
    // A region outside the list fails the record but keeps the fields around it.
    const std::int32_t region = in.Int32();
    const bool regionOk = region >= 0 && region < kOceanRegions;
    les.region = regionOk ? region : fallbackRegion;
    if (!regionOk) in.Fail();
    les.text = FixedText(in, kLesTextSize);
    return les;
}

CLesTable DefaultLesTable() {
    CLesTable table;
    for (int region = 0; region < kOceanRegions; ++region)
        for (auto& les : table[region])
            les.region = region;
    return table;
}

CLesTable LoadLesTable(const QString& path) {
    return ParseLesTable(LoadRecordFile(path, kLesFileBytes), nullptr);
}

CLesTable ParseLesTable(const QByteArray& bytes, SParseCheck* check) {
    CLesTable table = DefaultLesTable();
    // A file cut short keeps the records it holds; a record cut in two keeps its whole fields.
    if (bytes.size() != kLesFileBytes && check) check->Cut();
    for (int region = 0; region < kOceanRegions; ++region) {
        for (int row = 0; row < kLesPerRegion; ++row) {
            const qsizetype at = (region * kLesPerRegion + row) * qsizetype(kLesRecordBytes);
            if (at >= bytes.size() || at >= kLesFileBytes) return table;
            QByteArray record = bytes.mid(at, kLesRecordBytes);
            if (record.size() < kLesRecordBytes) {
                CRecordWriter empty;
                WriteLesRecord(empty, table[region][row]);
                record = CompleteRecord(record, empty.Bytes(), {16, 20, 24, kLesRecordBytes});
            }
            CRecordReader in(record);
            table[region][row] = ReadLesRecord(in, region);
            if (!in.Ok() && check)
                check->BadRecord(std::string(kOceanRegionNames[region]) + " LES " +
                                 std::to_string(row + 1));
        }
    }
    return table;
}

bool SaveLesTable(const QString& path, const CLesTable& table) {
    return SaveFileAtomically(path, SerializeLesTable(table));
}

QByteArray SerializeLesTable(const CLesTable& table) {
    CRecordWriter out;
    for (const auto& block : table)
        for (const auto& les : block)
            WriteLesRecord(out, les);
    return out.Bytes();
}

// ---- Station table ----

void WriteStationRecord(CRecordWriter& out, const SStationRecord& station) {
    out.FixedChars(station.name, kStationNameSize);
    out.Int32(station.destinationType);
    out.Int32(station.destinationCode);
    out.Int32(station.mobileNumber);
    out.FixedChars(station.text, kStationTextSize);
}

SStationRecord ReadStationRecord(CRecordReader& in) {
    SStationRecord station;
    station.name = FixedText(in, kStationNameSize);
    // A type outside the list fails the record but keeps the fields around it.
    const std::int32_t type = in.Int32();
    const bool typeOk = type >= 0 && type < kDestinationTypes;
    station.destinationType = typeOk ? type : 0;
    if (!typeOk) in.Fail();
    station.destinationCode = in.Int32();
    station.mobileNumber = in.Int32();
    station.text = FixedText(in, kStationTextSize);
    return station;
}

CStationTable LoadStationTable(const QString& path) {
    return ParseStationTable(LoadRecordFile(path, kStationFileBytes), nullptr);
}

CStationTable ParseStationTable(const QByteArray& bytes, SParseCheck* check) {
    CStationTable table{};
    if (bytes.size() != kStationFileBytes && check) check->Cut();
    for (int i = 0; i < kStations; ++i) {
        const qsizetype at = i * qsizetype(kStationRecordBytes);
        if (at >= bytes.size() || at >= kStationFileBytes) break;
        QByteArray record = bytes.mid(at, kStationRecordBytes);
        if (record.size() < kStationRecordBytes) {
            CRecordWriter empty;
            WriteStationRecord(empty, table[i]);
            record = CompleteRecord(record, empty.Bytes(), {16, 20, 24, 28, kStationRecordBytes});
        }
        CRecordReader in(record);
        table[i] = ReadStationRecord(in);
        if (!in.Ok() && check) check->BadRecord("station " + std::to_string(i + 1));
    }
    return table;
}

bool SaveStationTable(const QString& path, const CStationTable& table) {
    return SaveFileAtomically(path, SerializeStationTable(table));
}

QByteArray SerializeStationTable(const CStationTable& table) {
    CRecordWriter out;
    for (const auto& station : table)
        WriteStationRecord(out, station);
    return out.Bytes();
}

// ---- egcsetup.dat ----

bool LoadEgcSetup(const QString& path, SEgcSetup& setup) {
    return ParseEgcSetup(LoadRecordFile(path, kMaxSettingsBytes), setup, nullptr);
}

bool ParseEgcSetup(const QByteArray& bytes, SEgcSetup& setup, SParseCheck* check) {
    return ParseWhole(bytes, setup, ReadEgcSetup, check);
}

bool SaveEgcSetup(const QString& path, const SEgcSetup& s) {
    return SaveFileAtomically(path, SerializeEgcSetup(s));
}

QByteArray SerializeEgcSetup(const SEgcSetup& s) {
    CRecordWriter out;
    for (const auto& t : s.texts)
        out.ArchiveString(t);
    out.Int32(s.selection8);
    out.ArchiveString(s.text9);
    for (auto v : s.selections)
        out.Int32(v);
    return out.Bytes();
}

// ---- distupd.dat ----

SDistressData DefaultDistressData() {
    SDistressData d;
    constexpr std::array<const char*, 10> kDefaults{"144", "0", "0",           "N", "0",
                                                    "0",   "E", "Unspecified", "0", "0"};
    for (std::size_t i = 0; i < kDefaults.size(); ++i)
        d.texts[i] = kDefaults[i];
    return d;
}

SDistressData LoadDistressData(const QString& path) {
    SDistressData data = DefaultDistressData();
    ParseDistressData(LoadRecordFile(path, kMaxSettingsBytes), data, nullptr);
    return data;
}

bool ParseDistressData(const QByteArray& bytes, SDistressData& data, SParseCheck* check) {
    return ParseWhole(bytes, data, ReadDistressData, check);
}

bool SaveDistressData(const QString& path, const SDistressData& d) {
    return SaveFileAtomically(path, SerializeDistressData(d));
}

QByteArray SerializeDistressData(const SDistressData& d) {
    CRecordWriter out;
    for (const auto& t : d.texts)
        out.ArchiveString(t);
    return out.Bytes();
}

// ---- Message records ----

void WriteMessageRecord(CRecordWriter& out, const SMessageRecord& m) {
    out.Byte(static_cast<std::uint8_t>(m.type));
    out.FixedChars(m.fileName, kMessageFileNameSize);
    out.FixedChars(m.textPath, kMessageTextPathSize);
    out.Int32(m.chosenFromDirectory);
    WriteLesRecord(out, m.les);
    WriteStationRecord(out, m.station);
    out.Int32(m.priority);
    out.Int32(m.time);
    out.Int32(m.destinationType);
    out.Int32(m.status);
    out.Int32(m.reserved);
    out.Int32(m.deliveryStatus);
    out.Int32(m.copyReceived);
}

SMessageRecord ReadMessageRecord(CRecordReader& in) {
    SMessageRecord m;
    m.type = static_cast<char>(in.Byte());
    if (m.type != 'S' && m.type != 'R') in.Fail();
    m.fileName = FixedText(in, kMessageFileNameSize);
    m.textPath = FixedText(in, kMessageTextPathSize);
    m.chosenFromDirectory = in.Int32();
    m.les = ReadLesRecord(in);
    m.station = ReadStationRecord(in);
    m.priority = in.Int32In(0, 1);
    m.time = in.Int32();
    m.destinationType = in.Int32In(0, kDestinationTypes - 1);
    m.status = in.Int32In(kMessageWaiting, kMessageDeleted);
    m.reserved = in.Int32();
    m.deliveryStatus = in.Int32In(0, 2);
    m.copyReceived = in.Int32();
    return m;
}

bool CSatcMessageLog::Append(const SMessageRecord& message) {
    WriteMessageRecord(bytes_, message);
    return SaveRecordFile(path_, bytes_);
}

// ---- EGC pages ----

QString EgcPagePath(const QString& basePath, int page) {
    return JoinPath(basePath, QStringLiteral("\\data\\Text%1.EGC").arg(page));
}

std::vector<std::string> ParseEgcPage(const QByteArray& bytes) {
    // Lines end at LF; a CR before it belongs to the line end.
    std::vector<std::string> lines;
    qsizetype pos = 0;
    auto nextLine = [&](std::string& line) {
        if (pos >= bytes.size()) return false;
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        if (stop > pos && bytes[stop - 1] == '\r') --stop;
        line.assign(bytes.constData() + pos, static_cast<std::size_t>(stop - pos));
        pos = end + 1;
        return true;
    };
    std::string first;
    if (!nextLine(first)) return lines;
    bool ok = false;
    const int n = QByteArray::fromStdString(first).trimmed().toInt(&ok);
    if (!ok || n < 0) return lines;
    std::string line;
    while (static_cast<int>(lines.size()) < std::min(n, kEgcMaxLines) && nextLine(line)) {
        if (line.size() > static_cast<std::size_t>(kEgcLineChars)) line.resize(kEgcLineChars);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LoadEgcPage(const QString& path) {
    return ParseEgcPage(ReadFileBounded(path, kMaxEgcPageBytes));
}

} // namespace torvan
