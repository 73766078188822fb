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
#include <QStringList>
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

// --- NAVTEX ------------------------------------------------------------------------------------

// The two NAVTEX frequencies: 518 kHz international, 490 kHz national.
enum class ENavtexFrequency : std::uint8_t { F518, F490 };
inline constexpr std::array<const char*, 2> kNavtexFrequencyNames = {"518", "490"};
// A NAVTEX station is heard about this far from its transmitter.
inline constexpr int kNavtexRange_nm = 400;
// The longest text a NAVTEX receiver holds; a longer one is cut here.
inline constexpr int kNavtexTextMax = 4000;

// A NAVTEX message as a coast station broadcasts it: its identity B1 B2 B3B4, where it is sent,
// the transmitter's position for the range rule and the text (lines end in '\n').
struct SNavtexMessage {
    char b1 = 'A';  // transmitter identity, 'A' .. 'Z'
    char b2 = 'A';  // subject indicator, 'A' .. 'Z'
    int serial = 0; // B3B4, 0 .. 99
    ENavtexFrequency frequency = ENavtexFrequency::F518;
    std::optional<SPosition> position; // the station's; none counts as in range
    QString text;
    friend bool operator==(const SNavtexMessage&, const SNavtexMessage&) = default;
};
// The four identity characters, "KD17".
QString NavtexIdentity(const SNavtexMessage& message);

// --- Inmarsat-C: EGC bulletins and shore messages
// -------------------------------------------------

// The satellite's ocean regions, as the terminal's login names them.
enum class EOceanRegion : std::uint8_t { AorW, AorE, Por, Ior };
inline constexpr std::array<const char*, 4> kOceanRegionNames = {"AOR-W", "AOR-E", "POR", "IOR"};

enum class EEgcService : std::uint8_t {
    NavWarning,    // NAVAREA warning
    MetWarning,    // METAREA warning
    Coastal,       // coastal warning, NAVAREA and coastal area letter
    Sar,           // search and rescue coordination
    DistressRelay, // shore-to-ship distress alert relay to all ships in an area
    MetForecast    // meteorological forecast for a METAREA
};
inline constexpr std::array<const char*, 6> kEgcServiceNames = {"navarea", "metarea",  "coastal",
                                                                "sar",     "distress", "forecast"};
enum class EEgcPriority : std::uint8_t { Distress, Urgency, Safety, Routine };
inline constexpr std::array<const char*, 4> kEgcPriorityNames = {"distress", "urgency", "safety",
                                                                 "routine"};
inline constexpr int kMaxNavarea = 21;
inline constexpr int kMaxEgcRadius_nm = 9999;
inline constexpr int kMaxEgcNumber = 99999;
// The longest EGC or shore message text a terminal holds; a longer one is cut here.
inline constexpr int kSatCTextMax = 32000;

// A circular area: centre and radius.
struct SCircle {
    SPosition centre;
    int radius_nm = 0; // 1 .. kMaxEgcRadius_nm
    friend bool operator==(const SCircle&, const SCircle&) = default;
};

// An EGC (SafetyNET) bulletin. It is addressed to exactly one of a NAVAREA/METAREA (with a
// coastal area letter for a coastal warning), a circle or a rectangle.
struct SEgcBulletin {
    EEgcService service = EEgcService::NavWarning;
    EEgcPriority priority = EEgcPriority::Safety;
    std::optional<int> navarea;  // 1 .. 21
    std::optional<char> coastal; // 'A' .. 'Z', with navarea, for a coastal warning
    std::optional<SCircle> circle;
    std::optional<SArea> rectangle;           // the DSC area form
    int number = 1;                           // the message number, 1 .. kMaxEgcNumber
    EOceanRegion region = EOceanRegion::AorE; // the region it is sent in
    QString text;
    friend bool operator==(const SEgcBulletin&, const SEgcBulletin&) = default;
};

enum class EDirection : std::uint8_t { In, Out };
inline constexpr std::array<const char*, 2> kDirectionNames = {"in", "out"};
inline constexpr int kMaxLes = 999;
inline constexpr int kMaxAddressLength = 64;
inline constexpr int kMaxSubjectLength = 80;

// A message between a shore subscriber and the ship's Inmarsat-C terminal, through a land earth
// station. In: from `address` to the ship (`mes`, the ship's Inmarsat-C number, when given);
// out: what the ship sends to `address`.
struct SShoreMessage {
    EDirection direction = EDirection::In;
    int les = 0; // the land earth station's code, 0 .. 999
    EOceanRegion region = EOceanRegion::AorE;
    std::optional<std::int32_t> mes; // 9 digits
    QString address;                 // sender (in) or addressee (out)
    QString subject;
    QString text;
    friend bool operator==(const SShoreMessage&, const SShoreMessage&) = default;
};

// --- Telex ------------------------------------------------------------------------------------

// How a telex call reaches the ship: a radiotelex ARQ call to its selective call number, an
// FEC broadcast on an HF frequency, or an Inmarsat-B telex call.
enum class ETelexLink : std::uint8_t { Arq, Fec, SatB };
inline constexpr std::array<const char*, 3> kTelexLinkNames = {"arq", "fec", "satb"};
// A telex line is at most this long; a longer one is cut here.
inline constexpr int kTelexLineMax = 69;
inline constexpr int kTelexLinesMax = 500;
inline constexpr int kMaxAnswerbackLength = 20;

// A telex call and its lines: the caller's answerback and what it sends (in), or the lines one
// of the ship's terminals sends (out). An outgoing ARQ call without lines is the ship calling
// `selcall`; it names its own number in `from` so that the called station can answer it.
struct STelexCall {
    ETelexLink link = ETelexLink::Arq;
    EDirection direction = EDirection::In;
    std::optional<std::int32_t> selcall; // the called number, 4 to 9 digits
    std::optional<std::int32_t> from;    // the calling number, 4 to 9 digits
    std::optional<int> frequency_100Hz;  // where it is sent; required for FEC
    QString answerback;
    std::vector<QString> lines;
    friend bool operator==(const STelexCall&, const STelexCall&) = default;
};

// Every kind the hub carries. A new kind is one more alternative here.
using TMessageBody =
    std::variant<SDscCall, SNavtexMessage, SEgcBulletin, SShoreMessage, STelexCall>;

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
    QStringList cuts;  // what was cut to its bound on the way, one line each, for the log
};

// Splits "a=1 b=\"x y\" c=3" into pairs. Values with blanks are in double quotes; a quote
// inside a quoted value is written \" a backslash \\ and a line break \n. Bounded: at most
// kMaxPairs pairs and kMaxValueLength characters a value. The quoted value of the key `text`
// alone may be up to textMax characters; what lies beyond is skipped and the key is listed in
// `cut`, so a long text is cut rather than lost.
inline constexpr int kMaxPairs = 64;
inline constexpr int kMaxValueLength = 4000;
struct SKeyValues {
    std::vector<std::pair<QString, QString>> pairs;
    std::optional<SFieldError> error;
    bool textCut = false;
};
SKeyValues SplitKeyValues(QStringView text, int textMax = kMaxValueLength);
// A value as it is written on a line: quoted when it has blanks, quotes or is empty.
QString QuoteValue(const QString& value);

// The keys of a DSC line ("format=distress from=211239680 ..."), without the leading kind
// word. delay= is taken only when allowDelay is set (injection). A parsed call has been
// validated.
SParseResult ParseDscKeys(QStringView keys, bool allowDelay);
// A whole traffic line: the kind word then its keys ("dsc format=distress ...").
SParseResult ParseTrafficLine(QStringView line, bool allowDelay);

// The other kinds' keys, without the kind word ("b1=K b2=D b3b4=17 text=...").
SParseResult ParseNavtexKeys(QStringView keys, bool allowDelay);
SParseResult ParseEgcKeys(QStringView keys, bool allowDelay);
SParseResult ParseShoreKeys(QStringView keys, bool allowDelay);
SParseResult ParseTelexKeys(QStringView keys, bool allowDelay);

// Cuts every text of a message to the bound its kind states (NAVTEX 4000 characters, EGC and
// shore messages 32000, a telex line 69 and a call 500 lines). Returns one line for each cut,
// empty when nothing was cut.
QStringList CutToBounds(TMessageBody& body);

// The line of a message, as `dump traffic` prints it: "dsc type=call format=...".
QString FormatDsc(const SDscCall& call);
QString FormatNavtex(const SNavtexMessage& message);
QString FormatEgc(const SEgcBulletin& bulletin);
QString FormatShore(const SShoreMessage& message);
QString FormatTelex(const STelexCall& call);
QString FormatBody(const TMessageBody& body);

// Every field in range and the fields agree with each other (an individual call has an
// address, an area call an area, ...). Empty when the call may go on the air.
std::optional<SFieldError> ValidateDsc(const SDscCall& call);
std::optional<SFieldError> ValidateNavtex(const SNavtexMessage& message);
std::optional<SFieldError> ValidateEgc(const SEgcBulletin& bulletin);
std::optional<SFieldError> ValidateShore(const SShoreMessage& message);
std::optional<SFieldError> ValidateTelex(const STelexCall& call);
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
