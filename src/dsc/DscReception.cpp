/*
 * Works out what a DSC call means for one ship and one model of set, and puts it into words for
 * the display and the log. Receive is the main path: it tests whether the call concerns the ship,
 * then collects alarm, lamp, pages, working channel, log line and automatic answer in one
 * SReception, which the caller carries out. ReceivedViewKey likewise returns the next view and an
 * action without performing it. CReceivedCalls keeps the calls in two lists, newest first, and
 * CDscTrafficSet connects a set to the traffic hub through callbacks given by its owner.
 */
#include "dsc/DscReception.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace torvan::dscrx {

namespace {

using traffic::EDscNature;
using traffic::EUnableReason;
using traffic::SArea;

// Names on the display, by the traffic enumerations' order.
constexpr std::array<const char*, 12> kNatureNames = {
    "Fire, explosion",    "Flooding",      "Collision",         "Grounding",
    "Listing, capsizing", "Sinking",       "Disabled & adrift", "Abandoning",
    "Piracy attack",      "Man overboard", "Epirb Emission",    "Undesignated Distress"};
// Only the length is checked, here and for the two tables below. A new enumeration value also
// needs its text at the same position.
static_assert(kNatureNames.size() == traffic::kDscNatureNames.size());

// At most 14 characters, so that "Telecom1: " and the name fit a line.
constexpr std::array<const char*, 20> kTelecommandNames = {
    "J3E Telephony", "H3E Telephony", "J2B TTY-FEC",    "J2B TTY-ARQ",    "A1A morse",
    "F3E facsimile", "Data",          "J2B TTYreceive", "J2B TTY",        "Morse tape rec",
    "Simplex TP",    "Duplex TP",     "Data",           "No information", "Unable comply",
    "Test call",     "Pos. request",  "Polling",        "Medical trans",  "Neutral craft"};
// Name looks these up by the enumeration's number, so a swapped pair would show the wrong mode
// without any error.
static_assert(kTelecommandNames.size() == traffic::kTelecommandNames.size());

constexpr std::array<const char*, 5> kReasonNames = {"No reason", "Busy", "Equip disable",
                                                     "Unable channel", "Unable mode"};
// This length also bounds the unable reason that AutoAnswer accepts from the settings.
static_assert(kReasonNames.size() == traffic::kUnableReasonNames.size());

// Three wordings of the category in the same order: the title line, the memory list and the log.
constexpr std::array<const char*, 4> kCategoryWords = {"DISTRESS", "URGENCY", "SAFETY", "ROUTINE"};
constexpr std::array<const char*, 4> kCategoryCodes = {"DIS", "URG", "SAF", "ROU"};
constexpr std::array<const char*, 4> kCategoryLog = {"Distress", "Urgency", "Safety", "Routine"};
// By EDscFormat: distress, all, group, area, individual, pstn.
constexpr std::array<const char*, 6> kFormatWords = {"DISTRESS", "ALL SHIPS",  "GROUP",
                                                     "GEO AREA", "INDIVIDUAL", "TELEPHONE"};
// A relay's format says only whom it is relayed to, so the distress entry reads as all ships, and
// both calls to a single station read as selective.
constexpr std::array<const char*, 6> kRelayWords = {"ALL", "ALL", "GROUP", "AREA", "SEL", "SEL"};
constexpr std::array<const char*, 6> kFormatLog = {"distress",        "all ships",  "group",
                                                   "geographic area", "individual", "telephone"};
// The log's wording of the same mapping as kRelayWords.
constexpr std::array<const char*, 6> kRelayLog = {"to all ships", "to all ships", "to a group",
                                                  "to an area",   "individual",   "individual"};
// Short format codes for the memory list, where the category code and a nine-digit identity share
// the line.
constexpr std::array<const char*, 6> kListCodes = {"ALERT", "ALL", "GROUP", "AREA", "IND", "TEL"};

// The radiotelephone distress and safety traffic frequency of each DSC channel, by EDscOn.
constexpr std::array<int, traffic::kDscOnCount> kDistressTraffic_100Hz = {
    0, 21820, 41250, 62150, 82910, 122900, 164200};
// A call on VHF that is not routine and names no channel leads to this channel.
inline constexpr int kVhfDistressTrafficChannel = 16;

// The modes each model can work, for an acknowledgement that complies.
constexpr ETelecommand kVhfModes[] = {ETelecommand::SMP, ETelecommand::DUP, ETelecommand::DAR,
                                      ETelecommand::FAX, ETelecommand::NO,  ETelecommand::MED,
                                      ETelecommand::NEU};
// A telecommand missing from its model's table is answered with "unable" and the reason Mode. A
// simplex call (SMP) to the MF/HF terminal is such a case.
constexpr ETelecommand kMfHfModes[] = {
    ETelecommand::J3E, ETelecommand::H3E,  ETelecommand::FEC,  ETelecommand::ARQ, ETelecommand::A1A,
    ETelecommand::FAX, ETelecommand::DATA, ETelecommand::TTYR, ETelecommand::TTY, ETelecommand::MTR,
    ETelecommand::NO,  ETelecommand::MED,  ETelecommand::NEU};

template <std::size_t N, typename E> const char* Name(const std::array<const char*, N>& t, E e) {
    // A negative value turns into a very large index here, so the one comparison below catches
    // both ends and gives "?".
    const auto i = static_cast<std::size_t>(e);
    return i < N ? t[i] : "?";
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The attribute on the declaration lets the compiler check the arguments against the format
// string.
std::string Format(const char* format, ...) {
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what it stored. A text of 200
    // characters returns 200 while the buffer holds 127, so the length is capped before it is
    // used. A negative return means an error and gives an empty string.
    return n < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
}

bool OnBand(EModel model, EDscOn on) {
    // Both sides are yes or no: channel 70 must go with the VHF model, and every other frequency
    // with the MF/HF terminal.
    return (on == EDscOn::Ch70) == (model == EModel::Vhf);
}

// "54 12N 007 30E".
std::string PositionText(const SPosition& p) {
    // The sign becomes the hemisphere letter, so the digits come from the absolute value: -3252
    // reads "54 12S". The remainders by 100 and 1000 hold the degrees to their column width.
    const int lat = std::abs(p.lat_min), lon = std::abs(p.lon_min);
    return Format("%02d %02d%c %03d %02d%c", lat / 60 % 100, lat % 60, p.lat_min < 0 ? 'S' : 'N',
                  lon / 60 % 1000, lon % 60, p.lon_min < 0 ? 'W' : 'E');
}

int MinuteOfDay(int minutes) {
    // The second step is for negative input, where the remainder is negative: -1 gives 1439, and
    // 1445 gives 5.
    return (minutes % 1440 + 1440) % 1440;
}

std::string UtcText(int utc_min) {
    const int t = MinuteOfDay(utc_min);
    return Format("%02d:%02d", t / 60, t % 60);
}

std::string OnText(EDscOn on) {
    // Channel 70 is written out here; the other names come from the table without a unit, which
    // LogText adds.
    if (on == EDscOn::Ch70) return "CH70";
    const auto i = static_cast<std::size_t>(on);
    return i < traffic::kDscOnTable.size() ? traffic::kDscOnTable[i].name : "?";
}

std::string PairText(const SFrequencyPair_100Hz& p) {
    // The values are in units of 100 Hz, so the last digit is the decimal place: 21820 reads
    // "02182.0".
    return Format("Freq:T %05d.%d/R %05d.%d", p.transmit_100Hz / 10 % 100000,
                  std::abs(p.transmit_100Hz % 10), p.receive_100Hz / 10 % 100000,
                  std::abs(p.receive_100Hz % 10));
}

// `left`, then `right` against the right edge.
std::string LeftRight(const std::string& left, const std::string& right) {
    const std::size_t used = left.size() + right.size();
    // At least one space is kept between the parts, even when they are too long together. FitLine
    // then shortens the line.
    return left + std::string(used < kLineWidth ? kLineWidth - used : 1, ' ') + right;
}

// An acknowledgement in distress format is meant for everyone who heard the alert, not for one
// addressee, so it is treated apart from the others throughout.
bool IsDistressAck(const SDscCall& c) {
    return c.type == EDscType::Ack && c.format == EDscFormat::Distress;
}

std::string TitleLine(const SOwnShip& own, const SDscCall& c) {
    // The test for the own alert is false when the call names no ship in distress, because an
    // empty optional never equals a number.
    if (IsDistressAck(c)) return c.distress == own.mmsi ? "DIST ACK OF OWN ALERT" : "DISTRESS ACK";
    // The relay is tested before the format, so a relay in distress format is not titled as an
    // alert.
    if (c.type == EDscType::Relay) return std::string("DIST RELAY ") + Name(kRelayWords, c.format);
    if (c.format == EDscFormat::Distress) return "DISTRESS ALERT";
    return std::string(Name(kCategoryWords, c.category)) + ' ' + Name(kFormatWords, c.format) +
           (c.type == EDscType::Ack ? " ACK" : "");
}

QString Latin(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString IdText(std::int32_t id) {
    // Leading zeros are part of an identity: coast stations begin with 00, so 1234567 must read
    // "001234567".
    return QStringLiteral("%1").arg(id, 9, 10, QLatin1Char('0'));
}

QString AreaText(const SArea& a) {
    // A corner at 54 north and 7 east with extents 2 and 3 reads "N54E007 da02 do03".
    return Latin(Format("%c%02d%c%03d da%02d do%02d", a.lat_deg < 0 ? 'S' : 'N',
                        std::abs(a.lat_deg) % 100, a.lon_deg < 0 ? 'W' : 'E',
                        std::abs(a.lon_deg) % 1000, a.dlat_deg % 100, a.dlon_deg % 100));
}

bool Supports(EModel model, ETelecommand tc) {
    // The two tables differ in length, so both are turned into spans to give the conditional one
    // type.
    const auto& modes = model == EModel::Vhf ? std::span<const ETelecommand>(kVhfModes)
                                             : std::span<const ETelecommand>(kMfHfModes);
    return std::find(modes.begin(), modes.end(), tc) != modes.end();
}

// The automatic answer to an individual call: an acknowledgement with the position or the
// working channel, or "unable to comply" with its reason.
void AutoAnswer(EModel model, const SOwnShip& own, const SReceptionSettings& settings,
                const SDscCall& call, int now_min, SReception& r) {
    // Acknowledgements and relays are not answered. Otherwise two sets could go on acknowledging
    // each other without end.
    if (call.type != EDscType::Call || r.addressed != EAddressed::Own) return;
    if (call.format != EDscFormat::Individual && call.format != EDscFormat::Pstn) return;
    // Distress traffic is answered by the operator, never by the set.
    if (call.category == EDscCategory::Distress || call.distress) return;
    SDscCall a;
    a.type = EDscType::Ack;
    a.format = call.format;
    a.category = call.category;
    a.from = own.mmsi;
    a.to = call.from;
    // The answer goes out on the frequency the call was heard on.
    a.on = call.on;
    std::optional<EUnableReason> unable;
    // A call without a telecommand is judged as NO, which both mode tables contain, so it can be
    // accepted. The answer then copies the empty field and not NO.
    const ETelecommand tc = call.tc1.value_or(ETelecommand::NO);
    switch (tc) {
    case ETelecommand::POS:
        a.tc1 = ETelecommand::POS;
        // The position goes out with the time it was taken, or with the current time when that is
        // not known. Without a position the answer holds only the telecommand.
        if (own.position) {
            a.position = own.position;
            a.utc_min = MinuteOfDay(own.positionUtc_min.value_or(now_min));
        }
        break;
    case ETelecommand::POL:
    case ETelecommand::TEST:
        // A poll or test call is answered by repeating its telecommand, whatever the comply
        // setting says.
        a.tc1 = tc;
        break;
    case ETelecommand::UNABLE:
        return; // a call never asks "unable to comply"
    default:
        // The refusals are tried in order: the operator's setting, then the mode, then the
        // channel. A VHF set told to comply that gets a J3E call with a frequency pair therefore
        // answers Mode and not Channel. A reason number outside the table becomes NoReason.
        if (settings.comply != 1) {
            const int reason = settings.unableReason;
            unable = reason >= 0 && reason < static_cast<int>(kReasonNames.size())
                         ? static_cast<EUnableReason>(reason)
                         : EUnableReason::NoReason;
        } else if (!Supports(model, tc)) {
            unable = EUnableReason::Mode;
        } else if (model == EModel::Vhf ? call.frequency.has_value() : call.channel.has_value()) {
            // A VHF set offered an MF/HF pair, or the MF/HF terminal a VHF channel.
            unable = EUnableReason::Channel;
        } else {
            // An accepted call gets its own terms back unchanged, so both sides agree on the mode
            // and channel.
            a.tc1 = call.tc1;
            a.tc2 = call.tc2;
            a.channel = call.channel;
            a.frequency = call.frequency;
        }
        break;
    }
    if (unable) {
        // Nothing from the call's channel or pair has been copied in this case, so a refusal
        // offers none.
        a.tc1 = ETelecommand::UNABLE;
        a.reason = unable;
    }
    // A result here is an objection to the answer. The set then neither replies nor changes
    // channel.
    if (traffic::ValidateDsc(a)) return;
    if (!unable) {
        // Only an answer that is not a refusal moves the set, so both fields stay empty after a
        // refusal.
        r.goToChannel = a.channel;
        r.goToPair_100Hz = a.frequency;
    }
    r.response = a;
}

} // namespace

const char* AlarmName(EAlarm alarm) {
    return Name(kAlarmNames, alarm);
}

std::string FitLine(std::string text) {
    // Shortens the text by one character per pass from the right, giving up spaces first, then
    // other characters that are not digits, and cutting digits only when nothing else is left.
    // "Freq:T 02182.0/R 02182.0" one character too long loses the space after R and keeps its
    // figures.
    while (text.size() > static_cast<std::size_t>(kLineWidth)) {
        auto at = text.find_last_of(' ');
        if (at == std::string::npos) at = text.find_last_not_of("0123456789");
        if (at == std::string::npos) {
            text.resize(kLineWidth);
            break;
        }
        text.erase(at, 1);
    }
    // Short lines are padded to the full width, so an empty text gives a blank line.
    text.resize(kLineWidth, ' ');
    return text;
}

bool InArea(const SArea& area, const SPosition& p) {
    // The area's corner is its north-west corner: it reaches south by the latitude extent and
    // east by the longitude extent, across the date line where it must.
    const int north = area.lat_deg * 60;
    // In minutes, a corner at 54 north with extent 2 reaches from 3240 down to 3120. 53 30N is
    // 3210 and lies inside; both edges count as inside.
    const int south = north - area.dlat_deg * 60;
    if (p.lat_min > north || p.lat_min < south) return false;
    // This is the distance eastward from the corner, brought into 0 to 21599, the minutes of a
    // full circle. From a corner at 179E to a ship at 179W it is -10740 - 10740 = -21480, which
    // becomes 120, two degrees east. A plain comparison of longitudes would miss this ship.
    const int east = ((p.lon_min - area.lon_deg * 60) % 21600 + 21600) % 21600;
    return east <= area.dlon_deg * 60;
}

EAddressed Addressed(EModel model, const SOwnShip& own, const SDscCall& c) {
    // The ship's own transmissions are ignored, as are calls on the other model's band.
    if (!OnBand(model, c.on) || c.from == own.mmsi) return EAddressed::NotForUs;
    const bool toUs = c.to && *c.to == own.mmsi;
    // Acknowledgements are settled before the format switch, so one sent to another station raises
    // nothing here, while a distress acknowledgement concerns every ship.
    if (c.type == EDscType::Ack) {
        if (c.format == EDscFormat::Distress) return EAddressed::Distress;
        return toUs ? EAddressed::Own : EAddressed::NotForUs;
    }
    switch (c.format) {
    case EDscFormat::Distress:
        return EAddressed::Distress;
    case EDscFormat::All:
        return EAddressed::AllShips;
    case EDscFormat::Individual:
    case EDscFormat::Pstn:
        return toUs ? EAddressed::Own : EAddressed::NotForUs;
    case EDscFormat::Group:
        // A group number of 0 matches nothing, even if the ship's group list holds a 0.
        if (c.to && *c.to != 0 &&
            std::find(own.groups.begin(), own.groups.end(), *c.to) != own.groups.end())
            return EAddressed::Group;
        return EAddressed::NotForUs;
    case EDscFormat::Area:
        // A ship that does not know where it is takes every area call.
        if (c.area && (!own.position || InArea(*c.area, *own.position))) return EAddressed::Area;
        return EAddressed::NotForUs;
    }
    // Reached only by a format value outside the enumeration.
    return EAddressed::NotForUs;
}

SAlarmSound AlarmFor(EDscCategory category, const SReceptionSettings& s) {
    // The alarm follows the category alone, so a relay or an acknowledgement of distress sounds
    // like the alert itself.
    switch (category) {
    case EDscCategory::Distress:
        // The alarm type comes from the settings and is held to 0 to 9.
        return {EAlarm::Distress, ETone::TwoTone, std::clamp(s.distressAlarmType, 0, 9), 0};
    case EDscCategory::Urgency:
        return {EAlarm::Urgency, ETone::TwoTone, 0, 0};
    case EDscCategory::Safety:
        return {EAlarm::Safety, ETone::CallTone, 0, 0};
    case EDscCategory::Routine:
        break;
    }
    // Only a routine call can get a set duration, and then only when the ordinary alarm setting is
    // not 0.
    return {EAlarm::Routine, ETone::CallTone, 0, s.ordinaryAlarm == 0 ? 0 : kShortCallTone_s};
}

int DistressTrafficFrequency_100Hz(EDscOn on) {
    const auto i = static_cast<std::size_t>(on);
    // Channel 70 has the entry 0, which callers take as no frequency. 2187.5 kHz gives 21820, that
    // is 2182.0 kHz.
    return i < kDistressTraffic_100Hz.size() ? kDistressTraffic_100Hz[i] : 0;
}

void WorkingChannel(EModel model, const SDscCall& c, std::optional<int>& channel,
                    std::optional<SFrequencyPair_100Hz>& pair) {
    // Both results are cleared first because callers may pass variables that still hold an earlier
    // call's values. At most one of them is set on return.
    channel.reset();
    pair.reset();
    // These telecommands lead to no conversation, so there is nowhere to go afterwards.
    if (c.tc1 == ETelecommand::UNABLE || c.tc1 == ETelecommand::TEST ||
        c.tc1 == ETelecommand::POL || c.tc1 == ETelecommand::POS)
        return;
    if (model == EModel::Vhf) {
        // The channel named in the call comes first. The fallback to distress traffic is only for
        // a call that names nothing and is not routine; a call that offers an MF/HF pair gives a
        // VHF set no channel.
        if (c.channel)
            channel = c.channel;
        else if (!c.frequency && c.category != EDscCategory::Routine)
            channel = kVhfDistressTrafficChannel;
        return;
    }
    if (c.frequency) {
        pair = c.frequency;
    } else if (!c.channel && c.category != EDscCategory::Routine) {
        // The fallback is simplex, with the same frequency both ways: a safety call heard on
        // 2187.5 kHz without a pair of its own gives 2182.0 for sending and receiving. A zero
        // leaves the pair empty.
        if (const int f = DistressTrafficFrequency_100Hz(c.on)) pair = SFrequencyPair_100Hz{f, f};
    }
}

// Collects the lines in display order, most of them only when the call carries the value, and then
// groups them two to a page. The title and sender always come first, so there is at least one
// page.
std::vector<TPage> CallPages(EModel model, const SOwnShip& own, const SDscCall& c) {
    std::vector<std::string> lines;
    lines.reserve(10);
    // An acknowledgement of the own alert says "By" instead of "From" and leaves out the identity
    // in distress, which is the ship's own.
    const bool ownAlert = IsDistressAck(c) && c.distress == own.mmsi;
    lines.push_back(TitleLine(own, c));
    lines.push_back(LeftRight(Format("%s %09d", ownAlert ? "By" : "From", c.from), OnText(c.on)));
    if (c.format == EDscFormat::Area && c.area)
        lines.push_back("Area " + AreaText(*c.area).toStdString());
    if (c.format == EDscFormat::Group && c.to) lines.push_back(Format("Group %09d", *c.to));
    if (c.distress && !ownAlert) lines.push_back(Format("Dist ID %09d", *c.distress));
    if (c.nature) lines.push_back(Name(kNatureNames, *c.nature));
    // A position reply names itself before the position it carries.
    if (c.tc1 == ETelecommand::POS)
        lines.push_back(c.type == EDscType::Ack ? "Position reply" : "Position request");
    // A distress call always gets this line, as a missing position is news in itself; it then
    // reads "No position UTC --:--" if the time is missing too. Other calls get it only with a
    // position.
    if (c.category == EDscCategory::Distress || c.position)
        lines.push_back((c.position ? PositionText(*c.position) : std::string("No position")) +
                        " UTC " + (c.utc_min ? UtcText(*c.utc_min) : std::string("--:--")));
    if (c.tc1 == ETelecommand::UNABLE) {
        lines.push_back("Unable to comply");
        if (c.reason) lines.push_back(std::string("Reason: ") + Name(kReasonNames, *c.reason));
    } else if (c.tc1) {
        // The position request was already named above. It is skipped inside this branch so that
        // it does not fall through to "No information".
        if (c.tc1 != ETelecommand::POS)
            lines.push_back(std::string("Telecom1: ") + Name(kTelecommandNames, *c.tc1));
    } else if (c.category != EDscCategory::Distress) {
        // The absence of a telecommand is mentioned only outside distress calls.
        lines.push_back("Telecom1: No information");
    }
    if (c.tc2) lines.push_back(std::string("Telecom2: ") + Name(kTelecommandNames, *c.tc2));
    std::optional<int> channel;
    std::optional<SFrequencyPair_100Hz> pair;
    // The lines use the same rule as the ENT key, so the fallback channel or frequency is shown as
    // well.
    WorkingChannel(model, c, channel, pair);
    // What the call carries is shown even when this set cannot go there.
    if (!channel && c.channel && c.tc1 != ETelecommand::UNABLE) channel = c.channel;
    // A refusal is left out, because a channel shown beside it would look like an agreed one.
    if (!pair && c.frequency && c.tc1 != ETelecommand::UNABLE) pair = c.frequency;
    if (channel) lines.push_back(Format("Working channel CH%02d", *channel % 100));
    if (pair) lines.push_back(PairText(*pair));
    // The loop below takes lines in pairs, so an odd count gets an empty last line.
    if (lines.size() % 2) lines.emplace_back();
    std::vector<TPage> pages;
    pages.reserve(lines.size() / 2);
    for (std::size_t i = 0; i < lines.size(); i += 2)
        pages.push_back({FitLine(std::move(lines[i])), FitLine(std::move(lines[i + 1]))});
    return pages;
}

namespace {

// Builds one log sentence for both directions, adding a part for each field the call carries. A
// test call on VHF gives "Safety individual call sent to 001234567 on CH70, test call".
QString LogText(const SDscCall& c, bool sent, std::int32_t ownMmsi) {
    QString s;
    if (c.type == EDscType::Relay)
        s = QStringLiteral("Distress relay ") + QLatin1String(Name(kRelayLog, c.format));
    else if (IsDistressAck(c))
        s = QStringLiteral("Distress acknowledgement");
    else if (c.format == EDscFormat::Distress)
        s = QStringLiteral("Distress alert");
    else
        s = QLatin1String(Name(kCategoryLog, c.category)) + QLatin1Char(' ') +
            QLatin1String(Name(kFormatLog, c.format)) +
            (c.type == EDscType::Ack ? QStringLiteral(" acknowledgement")
                                     : QStringLiteral(" call"));
    if (sent) {
        s += QStringLiteral(" sent");
        // A sent call names its addressee or area, a received one its sender.
        if (c.to) s += QStringLiteral(" to ") + IdText(*c.to);
        if (c.area) s += QStringLiteral(" to area ") + AreaText(*c.area);
    } else {
        s += QStringLiteral(" received from ") + IdText(c.from);
    }
    s += QStringLiteral(" on ") + Latin(OnText(c.on));
    if (c.on != EDscOn::Ch70) s += QStringLiteral(" kHz");
    if (c.distress) {
        // The own identity is compared only for received calls; a sent call names the ship in
        // distress in full.
        if (!sent && *c.distress == ownMmsi)
            s += QStringLiteral(", for the own distress alert");
        else
            s += QStringLiteral(", ship in distress ") + IdText(*c.distress);
    }
    if (c.nature) s += QStringLiteral(", ") + QLatin1String(Name(kNatureNames, *c.nature));
    if (c.tc1 == ETelecommand::POS)
        s += c.type == EDscType::Ack ? QStringLiteral(", position reply")
                                     : QStringLiteral(", position request");
    if (c.position) s += QStringLiteral(", ") + Latin(PositionText(*c.position));
    // A time after a position is joined to it with "at"; on its own it gets a comma first.
    if (c.utc_min)
        s += (c.position ? QStringLiteral(" at ") : QStringLiteral(", at ")) +
             Latin(UtcText(*c.utc_min));
    if (c.tc1 == ETelecommand::UNABLE) {
        s += QStringLiteral(", unable to comply");
        if (c.reason)
            s += QStringLiteral(" (") + QLatin1String(Name(kReasonNames, *c.reason)) +
                 QLatin1Char(')');
    } else if (c.tc1 == ETelecommand::POL) {
        s += QStringLiteral(", polling");
    } else if (c.tc1 == ETelecommand::TEST) {
        // Polls, tests and refusals have wording of their own here, and the position request was
        // named above. The remaining telecommands use the display's names.
        s += QStringLiteral(", test call");
    } else if (c.tc1 && c.tc1 != ETelecommand::POS) {
        s += QStringLiteral(", ") + QLatin1String(Name(kTelecommandNames, *c.tc1));
    }
    // The log records the channel and pair the call carried, not the fallback that WorkingChannel
    // would choose.
    if (c.channel) s += QStringLiteral(", working channel %1").arg(*c.channel);
    if (c.frequency)
        s += QStringLiteral(", working frequency ") +
             traffic::FormatFrequency(c.frequency->transmit_100Hz) + QLatin1Char('/') +
             traffic::FormatFrequency(c.frequency->receive_100Hz) + QStringLiteral(" kHz");
    return s;
}

} // namespace

QString SentLogText(const SDscCall& call) {
    // -1 is no identity, and the sent wording does not compare it with anything.
    return LogText(call, true, -1);
}

QString ReceivedLogText(const SDscCall& call, std::int32_t ownMmsi) {
    return LogText(call, false, ownMmsi);
}

SReception Receive(EModel model, const SOwnShip& own, const SReceptionSettings& settings,
                   const SDscCall& call, int now_min) {
    SReception r;
    r.addressed = Addressed(model, own, call);
    // A call that is not for the ship returns with the rest of the result at its initial values,
    // so callers must ask ForUs before using it.
    if (!r.ForUs()) return r;
    r.sound = AlarmFor(call.category, settings);
    r.lamp = call.category == EDscCategory::Distress ? ELamp::Distress : ELamp::Call;
    r.pages = CallPages(model, own, call);
    WorkingChannel(model, call, r.workChannel, r.workPair_100Hz);
    // This is set whether or not an alert is in progress, because the set's state is not known
    // here. The caller decides if there is anything to end.
    if (IsDistressAck(call) && call.distress == own.mmsi) {
        r.endsOwnAlert = true;
        r.acknowledgedBy = call.from;
    }
    // A distress acknowledgement is addressed as Distress and not Own, so it never counts here; it
    // has its own flag above.
    r.acknowledgesOwnCall = call.type == EDscType::Ack && r.addressed == EAddressed::Own;
    r.log = ReceivedLogText(call, own.mmsi);
    // Fills in the response and the channel to go to. It needs the addressing worked out above,
    // and the response log needs its result.
    AutoAnswer(model, own, settings, call, now_min, r);
    if (r.response) r.responseLog = SentLogText(*r.response);
    return r;
}

SReceivedView ViewOf(const SReception& r) {
    SReceivedView v;
    // A view has at least one page even when the result holds none. ReceivedViewKey counts on this
    // for its page arithmetic.
    v.pageCount = std::max(1, static_cast<int>(r.pages.size()));
    v.sounding = r.sound.alarm != EAlarm::None;
    v.hasWorking = r.workChannel || r.workPair_100Hz;
    return v;
}

SViewStep ReceivedViewKey(SReceivedView v, int key) {
    // While the alarm sounds, any key only silences it. The page stays where it was, and CANCEL
    // must be pressed again to leave.
    if (v.sounding) {
        v.sounding = false;
        return {v, EViewAction::Silence};
    }
    const int n = std::max(1, v.pageCount);
    switch (key) {
    case kKeyUp:
    case kKeyDown:
        // Pages wrap round both ways. From page 0 of 3, up gives -1, and adding n before the
        // second remainder makes that 2.
        v.page = ((v.page + (key == kKeyDown ? 1 : -1)) % n + n) % n;
        return {v, EViewAction::Page};
    case kKeyEnt:
        // ENT reports going to the working channel only when the view has one; otherwise nothing
        // happens.
        return {v, v.hasWorking ? EViewAction::GoToWorking : EViewAction::None};
    case kKeyCancel:
        return {v, EViewAction::Close};
    default:
        return {v, EViewAction::None};
    }
}

// ---------------------------------------------------------------------------------------
// The received-call memory

void CReceivedCalls::Store(const SDscCall& call, std::int64_t received_ms, int received_min) {
    // The category chooses the list, so relays and acknowledgements of distress are kept with the
    // alerts.
    const bool distress = call.category == EDscCategory::Distress;
    auto& list = distress ? distress_ : other_;
    // The serial number runs across both lists, which lets Newest compare their first entries.
    list.push_front(SStoredCall{call, received_ms, received_min, ++serial_});
    // One call is added at a time, so dropping one from the old end is enough to hold the limit.
    // The lists have separate limits, so routine calls cannot push out distress calls.
    if (list.size() > (distress ? kDistressKept : kOtherKept)) list.pop_back();
}

const std::deque<SStoredCall>& CReceivedCalls::List(EList list) const {
    return list == EList::Distress ? distress_ : other_;
}

const SStoredCall* CReceivedCalls::Newest() const {
    const SStoredCall* d = distress_.empty() ? nullptr : &distress_.front();
    const SStoredCall* o = other_.empty() ? nullptr : &other_.front();
    // An empty list leaves the choice to the other one, and null comes back when both are empty.
    // The serial number decides and not the time, which two calls may share.
    if (!d) return o;
    if (!o) return d;
    return d->serial > o->serial ? d : o;
}

const SStoredCall* CReceivedCalls::At(EList list, int index) const {
    const auto& l = List(list);
    // Index 0 is the newest call. The pointer refers to the list's own entry, so it must not be
    // kept after Store may have dropped that call.
    if (index < 0 || static_cast<std::size_t>(index) >= l.size()) return nullptr;
    return &l[static_cast<std::size_t>(index)];
}

TPage CReceivedCalls::ListPage(EList list, int index) const {
    const bool distress = list == EList::Distress;
    const SStoredCall* s = At(list, index);
    // An index outside the list gives the same text as an empty one.
    if (!s) return {FitLine(distress ? "No distress calls" : "No other calls"), FitLine("")};
    const SDscCall& c = s->call;
    // A relay is named before its format is looked at, and an acknowledgement sets apart only the
    // individual kind.
    const char* kind = c.type == EDscType::Relay ? "RELAY"
                       : c.type == EDscType::Ack
                           ? (c.format == EDscFormat::Individual ? "IND ACK" : "ACK")
                           : Name(kListCodes, c.format);
    // The first of three distress calls, received at 14:30, reads "Distress 01/03  14:30", with
    // its category, kind and sender on the second line.
    return {FitLine(Format("%s %02d/%02d  %s", distress ? "Distress" : "Other", index + 1,
                           static_cast<int>(List(list).size()), UtcText(s->received_min).c_str())),
            FitLine(Format("%s %s %09d", Name(kCategoryCodes, c.category), kind, c.from))};
}

std::vector<TPage> CReceivedCalls::Open(EModel model, const SOwnShip& own, EList list,
                                        int index) const {
    const SStoredCall* s = At(list, index);
    if (!s) return {ListPage(list, index)};
    // The pages are built again at each opening, from the stored call and the identity passed in
    // now.
    return CallPages(model, own, s->call);
}

QStringList DescribeReception(EAlarm alarm, const CReceivedCalls& memory) {
    QStringList lines;
    lines << QStringLiteral("alarm ") + QLatin1String(AlarmName(alarm))
          << QStringLiteral("received %1").arg(memory.Count());
    // The newest call of both lists is reported, whichever list the display is showing.
    const SStoredCall* newest = memory.Newest();
    // The hub's line form without its kind word: the same keys `traffic dsc` takes.
    lines << (newest ? QStringLiteral("last ") + traffic::FormatDsc(newest->call).mid(4)
                     : QStringLiteral("last none"));
    return lines;
}

// ---------------------------------------------------------------------------------------
// The set on the hub

CDscTrafficSet::CDscTrafficSet(int setId, EModel model, OnFn on, WatchFn scanned, DeliverFn deliver)
    : id_(setId), model_(model), on_(std::move(on)), scanned_(std::move(scanned)),
      deliver_(std::move(deliver)) {}

traffic::SWatch CDscTrafficSet::Watching() const {
    // A set that is off hears nothing. Without a callback it counts as on.
    if (on_ && !on_()) return {};
    if (model_ == EModel::Vhf) return traffic::SWatch{}.Add(EDscOn::Ch70);
    // The MF/HF terminal has no watch of its own and takes over the one reported by the callback.
    // Without that callback it hears nothing.
    traffic::SWatch w = scanned_ ? scanned_() : traffic::SWatch{};
    // The MF/HF terminal hears only the MF/HF DSC frequencies, whatever the receiver reports.
    w.dscMask &= ((1u << traffic::kDscOnCount) - 1) & ~traffic::SWatch::Bit(EDscOn::Ch70);
    return w;
}

void CDscTrafficSet::OnTraffic(const traffic::SMessage& message) {
    // Messages are passed on unfiltered; whether a call concerns the ship is decided later, in
    // Receive.
    if (deliver_) deliver_(message);
}

} // namespace torvan::dscrx
