#pragma once
// The Inmarsat-C terminal's data files: settings, the LES and station tables, the distress
// texts, the communication log of queued messages and the EGC pages.
//
// Each file has a Parse and a Serialize over its bytes, which Load and Save wrap. Every file
// is read whole through CRecordReader and checked before anything is taken from it: a missing
// file, a file shorter than its layout or a string longer than the bytes left rejects the file
// and the defaults stay; the two tables keep the records a short file holds. An enumerated
// value outside its list (ocean region, destination type) takes its default and fails its
// record, whose other fields are kept. Each Parse says in an SParseCheck what it found. Fixed text
// fields are read up to their first NUL and written cut to their size minus one. Every save is
// atomic and says whether it reached the disk.
//
// Text fields hold the terminal's own bytes (the character set of the template dialogs).

#include "framework/RecordFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvan {

// File names under basepath + "\data\" (SatcDataPath builds the full path).
inline constexpr char kSatcMainFile[] = "main.dat";
inline constexpr char kSatcSysSetupFile[] = "syssetup.dat";
inline constexpr char kSatcLesFile[] = "les.dat";
inline constexpr char kSatcStationFile[] = "station.dat";
inline constexpr char kSatcEgcSetupFile[] = "egcsetup.dat";
inline constexpr char kSatcDistressFile[] = "distupd.dat";
inline constexpr char kSatcLogFile[] = "sat-clog.dat";

// The most a settings file (set-ups, distress texts) is read of: far beyond any real one.
inline constexpr qint64 kMaxSatcSettingsBytes = 1 << 20;

// basePath + "\data\" + name, joined with the platform separator.
QString SatcDataPath(const QString& basePath, const char* name);

// ---- Ocean regions and destination types ----

inline constexpr int kOceanRegions = 4; // 0 AOR-W, 1 AOR-E, 2 POR, 3 IOR
inline constexpr int kRegionNone = 4;   // current region: none; selected region: Auto
inline constexpr std::array<const char*, kOceanRegions + 1> kOceanRegionNames{"AOR-W", "AOR-E",
                                                                              "POR", "IOR", ""};

inline constexpr int kDestinationTypes = 7;
inline constexpr std::array<const char*, kDestinationTypes> kDestinationTypeNames{
    "TELEX", "PSTD", "CSDN", "PSDN", "X400", "DNID", "SPEC"};

// ---- "main.dat": terminal and editor settings (40 bytes) ----

// The selection index of each control of "Term.dlg" (terminal[0..5] = controls 0..5) and
// "Editor.dlg" (editor[0..3] = controls 0..3).
struct SSatcMainSettings {
    std::array<std::int32_t, 6> terminal{0, 0, 0, 0, 0, 0};
    std::array<std::int32_t, 4> editor{0, 1, 1, 1};
    bool operator==(const SSatcMainSettings&) const = default;
};
inline constexpr int kMainFileBytes = 40;

// The settings of the file, or the defaults (0, 0, 0, 0, 1, 1, 1, 0, 0, 0 in file order) when
// it is missing or shorter than 40 bytes.
SSatcMainSettings LoadMainSettings(const QString& path);
bool SaveMainSettings(const QString& path, const SSatcMainSettings& settings);
// check says whether the bytes were exactly the 40 of the layout.
SSatcMainSettings ParseMainSettings(const QByteArray& bytes, SParseCheck* check = nullptr);
QByteArray SerializeMainSettings(const SSatcMainSettings& settings);

// ---- "syssetup.dat": system set-up ("Setup11.dlg") ----

struct SSysSetup {
    std::int32_t oceanRegion = 0;    // control 3: 0 Auto, 1..4 AOR-W, AOR-E, POR, IOR
    std::int32_t control4 = 0;       // control 4 selection
    std::int32_t positionSource = 0; // control 5: 1 own-ship position, otherwise manual
    std::int32_t control7 = 0;
    std::int32_t control8 = 0;
    std::int32_t control9 = 0;
    std::string text; // control 6
    bool operator==(const SSysSetup&) const = default;

    // The terminal's selected ocean region: 0..3, or kRegionNone for Auto.
    int SelectedRegion() const { return oceanRegion == 0 ? kRegionNone : oceanRegion - 1; }
    bool UsesOwnShipPosition() const { return positionSource == 1; }
};

// True and the file's set-up in setup; false (setup untouched) when the file is missing,
// short, has an ocean region outside 0..4 or a text longer than the bytes left.
bool LoadSysSetup(const QString& path, SSysSetup& setup);
bool SaveSysSetup(const QString& path, const SSysSetup& setup);
// An ocean region outside 0..4 takes Auto and fails its check in check; the other fields are
// taken. Bytes that do not read as a set-up leave setup untouched and give false.
bool ParseSysSetup(const QByteArray& bytes, SSysSetup& setup, SParseCheck* check = nullptr);
QByteArray SerializeSysSetup(const SSysSetup& setup);

// ---- LES record (56 bytes) and "les.dat" (4 blocks of 44 records, 9856 bytes) ----

inline constexpr int kLesNameSize = 16;
inline constexpr int kLesTextSize = 32;
inline constexpr int kLesRecordBytes = 56;
inline constexpr int kLesPerRegion = 44;
inline constexpr int kLesBlockBytes = kLesPerRegion * kLesRecordBytes; // 2464
inline constexpr int kLesFileBytes = kOceanRegions * kLesBlockBytes;   // 9856

struct SLesRecord {
    std::string name;        // at most 15 bytes are stored
    std::int32_t id = -1;    // -1: no LES in this slot
    std::int32_t region = 0; // ocean region index 0..3
    std::string text;        // "LESInfo.dlg" control 2, at most 31 bytes stored
    bool operator==(const SLesRecord&) const = default;
};

// table[region][row], region in the file's order AOR-W, AOR-E, POR, IOR.
using CLesTable = std::array<std::array<SLesRecord, kLesPerRegion>, kOceanRegions>;

// Every slot empty with id -1 and its block's region index.
CLesTable DefaultLesTable();
// The table of the file; missing: the default table.
CLesTable LoadLesTable(const QString& path);
bool SaveLesTable(const QString& path, const CLesTable& table);
// A file cut short keeps the records it holds; a record whose region is outside 0..3 takes its
// block's region, keeps its other fields and is named in check.
CLesTable ParseLesTable(const QByteArray& bytes, SParseCheck* check = nullptr);
QByteArray SerializeLesTable(const CLesTable& table);

void WriteLesRecord(CRecordWriter& out, const SLesRecord& les);
// Reads 56 bytes; a region outside 0..3 fails the reader and takes fallbackRegion.
SLesRecord ReadLesRecord(CRecordReader& in, int fallbackRegion = 0);

// ---- Station record (60 bytes) and "station.dat" (64 records, 3840 bytes) ----

inline constexpr int kStationNameSize = 16;
inline constexpr int kStationTextSize = 32;
inline constexpr int kStationRecordBytes = 60;
inline constexpr int kStations = 64;
inline constexpr int kStationFileBytes = kStations * kStationRecordBytes; // 3840

struct SStationRecord {
    std::string name;                 // at most 15 bytes are stored
    std::int32_t destinationType = 0; // 0..6, kDestinationTypeNames
    std::int32_t destinationCode = 0;
    std::int32_t mobileNumber = 0; // the own Inmarsat-C number: the message comes back
    std::string text;              // "StatInfo.dlg" control 4, at most 31 bytes stored
    bool operator==(const SStationRecord&) const = default;
};

using CStationTable = std::array<SStationRecord, kStations>;

// Missing: 64 empty stations with zero numbers.
CStationTable LoadStationTable(const QString& path);
bool SaveStationTable(const QString& path, const CStationTable& table);
// A file cut short keeps the records it holds; a record whose destination type is outside 0..6
// takes TELEX, keeps its other fields and is named in check.
CStationTable ParseStationTable(const QByteArray& bytes, SParseCheck* check = nullptr);
QByteArray SerializeStationTable(const CStationTable& table);

void WriteStationRecord(CRecordWriter& out, const SStationRecord& station);
// Reads 60 bytes; a destination type outside 0..6 fails the reader and takes TELEX.
SStationRecord ReadStationRecord(CRecordReader& in);

// ---- "egcsetup.dat": EGC set-up ("EGCSetup.dlg") ----

struct SEgcSetup {
    std::array<std::string, 8> texts;         // controls 0..7
    std::int32_t selection8 = 0;              // control 8
    std::string text9;                        // control 9
    std::array<std::int32_t, 9> selections{}; // controls 10..18
    bool operator==(const SEgcSetup&) const = default;
};

// True and the file's set-up; false (setup untouched, the dialog keeps its template values)
// when the file is missing or damaged.
bool LoadEgcSetup(const QString& path, SEgcSetup& setup);
bool SaveEgcSetup(const QString& path, const SEgcSetup& setup);
bool ParseEgcSetup(const QByteArray& bytes, SEgcSetup& setup, SParseCheck* check = nullptr);
QByteArray SerializeEgcSetup(const SEgcSetup& setup);

// ---- "distupd.dat": the texts of the distress dialogs ----

inline constexpr int kDistressTexts = 15;

// texts[i] is the text of control DistressTextControl(i): controls 0..6 and 8..15 in that
// order (control 7, a selection, is not stored).
struct SDistressData {
    std::array<std::string, kDistressTexts> texts;
    bool operator==(const SDistressData&) const = default;
};
constexpr int DistressTextControl(int i) {
    return i < 7 ? i : i + 1;
}

// The texts the dialogs show without a file: "144", "0", "0", "N", "0", "0", "E", then
// "Unspecified", "0", "0" and empty texts.
SDistressData DefaultDistressData();
// The file's texts, or DefaultDistressData() when it is missing or damaged.
SDistressData LoadDistressData(const QString& path);
bool SaveDistressData(const QString& path, const SDistressData& data);
// The file's texts; false (data untouched) when the bytes are damaged.
bool ParseDistressData(const QByteArray& bytes, SDistressData& data, SParseCheck* check = nullptr);
QByteArray SerializeDistressData(const SDistressData& data);

// ---- Message record (280 bytes) and "sat-clog.dat" ----

inline constexpr int kMessageFileNameSize = 64;
inline constexpr int kMessageTextPathSize = 67;
inline constexpr int kMessageRecordBytes = 280;

enum EMessageStatus : std::int32_t {
    kMessageWaiting = 0,
    kMessageSending = 1,
    kMessageSent = 2,
    kMessageReceived = 3,
    kMessageReceivedSaved = 4,
    kMessageDeleted = 5,
};

struct SMessageRecord {
    char type = 'S';      // 'S' queued for sending, 'R' received
    std::string fileName; // at most 63 bytes stored; received: "R%02d%02d%02d.%03d"
    // The text path of a received message. In memory it has any length; the stored record
    // carries its first 66 bytes only.
    std::string textPath;
    std::int32_t chosenFromDirectory = 0; // 1: file from the message directory
    SLesRecord les;
    SStationRecord station;
    std::int32_t priority = 0; // 0 normal, 1 distress
    std::int32_t time = 0;     // seconds since 1 January 1970
    std::int32_t destinationType = 0;
    std::int32_t status = kMessageWaiting;
    std::int32_t reserved = 0;
    std::int32_t deliveryStatus = 0; // 0 none, 1 "ITD", 2 "Complete"
    std::int32_t copyReceived = 0;
    bool operator==(const SMessageRecord&) const = default;
};

void WriteMessageRecord(CRecordWriter& out, const SMessageRecord& message);
// Reads 280 bytes; a type other than 'S' or 'R', or a priority, destination type, status or
// delivery status outside its list fails the reader.
SMessageRecord ReadMessageRecord(CRecordReader& in);

// Keeps "sat-clog.dat": the first record of a run creates the file anew, later ones are
// appended. Each append rewrites the whole file atomically from the records of this run, so
// an older file is never read and a failed write loses nothing already written.
class CSatcMessageLog {
public:
    explicit CSatcMessageLog(QString path) : path_(std::move(path)) {}
    // False when the file could not be written; the record is kept for the next append.
    bool Append(const SMessageRecord& message);
    const QByteArray& Bytes() const { return bytes_.Bytes(); }

private:
    QString path_;
    CRecordWriter bytes_;
};

// ---- EGC pages "\data\Text1.EGC" .. "Text3.EGC" ----

inline constexpr int kEgcPages = 3;
inline constexpr int kEgcLineChars = 79;
inline constexpr int kEgcMaxLines = 10000;

// basePath + "\data\TextN.EGC" for page 1..3: the pages are installed with the other data
// files, so the terminal finds them wherever the program was started from.
QString EgcPagePath(const QString& basePath, int page);

// The text lines of a page file: its first line gives their number n; at most n lines
// follow, each cut to 79 characters (the rest of a longer line is dropped). A missing file,
// a first line that is not a number, or a negative n gives no lines; n above the lines
// present gives the lines present.
std::vector<std::string> LoadEgcPage(const QString& path);
std::vector<std::string> ParseEgcPage(const QByteArray& bytes);

} // namespace torvan
