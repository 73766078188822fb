#pragma once
// The messages that travel over the traffic hub, as plain value types.
//
// A message is an envelope (id, time, source, where it was sent from) and one body of a kind.
// DSC calls are the first kind; every further kind (NAVTEX, EGC, shore messages, telex) is
// one more struct in TMessageBody with its own parser, formatter and validator in the same
// style. Every text form is the driver's KEY=VALUE line, which is also what `dump traffic`
// prints, so a scenario, an exercise and a network peer all speak one form.
//
// Units stay in the names: positions in whole minutes of arc, frequencies in 0.1 kHz
// (`transmit_100Hz`), times in milliseconds of the simulator's clock or minutes of the day.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace torvan::traffic {

// A position to the whole minute: north and east positive.
struct SPosition {
    int lat_min = 0; // -5400 .. 5400
    int lon_min = 0; // -10800 .. 10800
    friend bool operator==(const SPosition&, const SPosition&) = default;
};
inline constexpr int kMaxLat_min = 90 * 60;
inline constexpr int kMaxLon_min = 180 * 60;
bool IsValid(const SPosition& p);
// Great-circle distance in nautical miles.
double DistanceNm(const SPosition& a, const SPosition& b);

// A geographic area: the corner the area is measured from and its extents, in whole degrees.
// Written "N54E007da05do10": latitude N|S and two digits, longitude E|W and three digits, the
// latitude extent after "da" and the longitude extent after "do".
struct SArea {
    int lat_deg = 0;  // signed, north positive, -90 .. 90
    int lon_deg = 0;  // signed, east positive, -180 .. 180
    int dlat_deg = 0; // 0 .. 99
    int dlon_deg = 0; // 0 .. 99
    friend bool operator==(const SArea&, const SArea&) = default;
};

// Where a DSC call is sent: channel 70 or one of the MF/HF DSC distress and safety frequencies.
enum class EDscOn : std::uint8_t { Ch70, F2187_5, F4207_5, F6312, F8414_5, F12577, F16804_5 };
inline constexpr int kDscOnCount = 7;

struct SDscOnRow {
    EDscOn on;
    const char* name;    // the `on=` value
    int frequency_100Hz; // 0 for channel 70
    int range_nm;        // 0: heard at any distance
};
// The range rule: a call sent here is heard only within range_nm of its sender.
inline constexpr std::array<SDscOnRow, kDscOnCount> kDscOnTable = {{
    {EDscOn::Ch70, "ch70", 0, 30},
    {EDscOn::F2187_5, "2187.5", 21875, 150},
    {EDscOn::F4207_5, "4207.5", 42075, 0},
    {EDscOn::F6312, "6312", 63120, 0},
    {EDscOn::F8414_5, "8414.5", 84145, 0},
    {EDscOn::F12577, "12577", 125770, 0},
    {EDscOn::F16804_5, "16804.5", 168045, 0},
}};
constexpr const SDscOnRow& DscOnRow(EDscOn on) {
    return kDscOnTable[static_cast<int>(on)];
}
// The DSC channel of a frequency in 0.1 kHz, if it is one.
std::optional<EDscOn> DscOnForFrequency(int frequency_100Hz);

enum class EDscType : std::uint8_t { Call, Ack, Relay };
enum class EDscFormat : std::uint8_t { Distress, All, Group, Area, Individual, Pstn };
enum class EDscCategory : std::uint8_t { Distress, Urgency, Safety, Routine };
enum class EDscNature : std::uint8_t {
    Fire,
    Flooding,
    Collision,
    Grounding,
    Listing,
    Sinking,
    Adrift,
    Abandoning,
    Piracy,
    Mob,
    Epirb,
    Undesignated
};
// Telecommands, named as the sets' selection lists name them: the first-telecommand lists of
// both models, "UNABLE" for unable to comply, the test call, position request, polling, and
// the second telecommands of the VHF call screen.
enum class ETelecommand : std::uint8_t {
    J3E,
    H3E,
    FEC,
    ARQ,
    A1A,
    FAX,
    DATA,
    TTYR,
    TTY,
    MTR,
    SMP,
    DUP,
    DAR,
    NO,
    UNABLE,
    TEST,
    POS,
    POL,
    MED,
    NEU
};
// The reasons of "unable to comply", as the set's Unable list names them.
enum class EUnableReason : std::uint8_t { NoReason, Busy, EquipmentDisabled, Channel, Mode };

inline constexpr std::array<const char*, 3> kDscTypeNames = {"call", "ack", "relay"};
inline constexpr std::array<const char*, 6> kDscFormatNames = {"distress", "all",        "group",
                                                               "area",     "individual", "pstn"};
inline constexpr std::array<const char*, 4> kDscCategoryNames = {"distress", "urgency", "safety",
                                                                 "routine"};
inline constexpr std::array<const char*, 12> kDscNatureNames = {
    "fire",   "flooding",   "collision", "grounding", "listing", "sinking",
    "adrift", "abandoning", "piracy",    "mob",       "epirb",   "undesignated"};
inline constexpr std::array<const char*, 20> kTelecommandNames = {
    "J3E", "H3E", "FEC", "ARQ", "A1A",    "FAX",  "DATA", "TTY-R", "TTY", "MTR",
    "SMP", "DUP", "DAR", "NO",  "UNABLE", "TEST", "POS",  "POL",   "MED", "NEU"};
inline constexpr std::array<const char*, 5> kUnableReasonNames = {"NOR", "BSY", "DSA", "CH", "MOD"};

// A working frequency pair as the ship uses it: what it transmits on and what it listens on.
struct SFrequencyPair_100Hz {
    int transmit_100Hz = 0;
    int receive_100Hz = 0;
    friend bool operator==(const SFrequencyPair_100Hz&, const SFrequencyPair_100Hz&) = default;
};

// A DSC call, acknowledgement or relay: what a real DSC sequence carries.
struct SDscCall {
    EDscType type = EDscType::Call;
    EDscFormat format = EDscFormat::Individual;
    EDscCategory category = EDscCategory::Routine;
    std::int32_t from = 0;          // the sender's identity, 9 digits
    std::optional<std::int32_t> to; // the addressed station or group, 9 digits
    std::optional<SArea> area;      // for geographic-area calls
    std::optional<ETelecommand> tc1;
    std::optional<ETelecommand> tc2;
    std::optional<EUnableReason> reason;           // with tc1 UNABLE
    std::optional<EDscNature> nature;              // distress
    std::optional<SPosition> position;             // distress position (or a position reply)
    std::optional<int> utc_min;                    // time of the position, minutes of the day
    std::optional<int> channel;                    // proposed VHF working channel
    std::optional<SFrequencyPair_100Hz> frequency; // proposed MF/HF working pair
    std::optional<std::int32_t> distress;          // the ship in distress, for relays and acks
    EDscOn on = EDscOn::Ch70;                      // where it is sent
    friend bool operator==(const SDscCall&, const SDscCall&) = default;
};

// Every kind the hub carries. A new kind is one more alternative here.
using TMessageBody = std::variant<SDscCall>;

// Who put a message on the hub.
enum class ESource : std::uint8_t { Set, Injected, Coast, Exercise, Classroom };

struct SEnvelope {
    std::uint64_t id = 0;     // given by the hub, unique within a run
    std::int64_t time_ms = 0; // the simulator's clock when it was (or will be) on the air
    ESource source = ESource::Injected;
    int set = 0;                     // for ESource::Set: the equipment identifier that sent it
    std::optional<SPosition> origin; // where it was sent from, for the range rule
};

struct SMessage {
    SEnvelope envelope;
    TMessageBody body;
};

// What went wrong with a line or a message: the key at fault and why.
struct SFieldError {
    QString key;
    QString why;
};

// One parsed `traffic` line: the body, and the delay it is posted with.
struct SParsedTraffic {
    TMessageBody body;
    int delay_s = 0;
};
struct SParseResult {
    std::optional<SParsedTraffic> traffic;
    SFieldError error; // when traffic is empty
};

// Splits "a=1 b=\"x y\" c=3" into pairs. Values with blanks are in double quotes; a quote
// inside a quoted value is written \" and a backslash \\. Bounded: at most kMaxPairs pairs
// and kMaxValueLength characters a value.
inline constexpr int kMaxPairs = 64;
inline constexpr int kMaxValueLength = 4000;
struct SKeyValues {
    std::vector<std::pair<QString, QString>> pairs;
    std::optional<SFieldError> error;
};
SKeyValues SplitKeyValues(QStringView text);
// A value as it is written on a line: quoted when it has blanks, quotes or is empty.
QString QuoteValue(const QString& value);

// The keys of a DSC line ("format=distress from=211239680 ..."), without the leading kind
// word. delay= is taken only when allowDelay is set (injection). A parsed call has been
// validated.
SParseResult ParseDscKeys(QStringView keys, bool allowDelay);
// A whole traffic line: the kind word then its keys ("dsc format=distress ...").
SParseResult ParseTrafficLine(QStringView line, bool allowDelay);

// The line of a message, as `dump traffic` prints it: "dsc type=call format=...".
QString FormatDsc(const SDscCall& call);
QString FormatBody(const TMessageBody& body);

// Every field in range and the fields agree with each other (an individual call has an
// address, an area call an area, ...). Empty when the call may go on the air.
std::optional<SFieldError> ValidateDsc(const SDscCall& call);
std::optional<SFieldError> ValidateBody(const TMessageBody& body);

// Field forms, shared by the parsers and the station table.
std::optional<SPosition> ParseLatitudeLongitude(QStringView lat, QStringView lon);
QString FormatLatitude(int lat_min);  // "5412N"
QString FormatLongitude(int lon_min); // "00730E"
// "2187.5/2187.5" in kHz with one decimal.
std::optional<SFrequencyPair_100Hz> ParseFrequencyPair(QStringView text);
QString FormatFrequency(int frequency_100Hz); // "2187.5", "4125.0"
// The channels of the VHF plan: 1 to 28 and 60 to 88.
bool IsVhfChannel(int channel);
// A frequency in the MF/HF maritime bands.
bool IsMaritimeFrequency(int frequency_100Hz);

} // namespace torvan::traffic
