// What the controller puts on the air: its call record as the DSC call a peer hears.

#include "dsc/DscController.h"

#include "dsc/DscTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace torvan {

using namespace dsc;
namespace tr = traffic;

namespace {

// The traffic nature of the controller's nature field (kNatureNames' order: fire ... abandoning,
// undesignated, EPIRB emission).
constexpr tr::EDscNature kNatures[] = {tr::EDscNature::Fire,         tr::EDscNature::Flooding,
                                       tr::EDscNature::Collision,    tr::EDscNature::Grounding,
                                       tr::EDscNature::Listing,      tr::EDscNature::Sinking,
                                       tr::EDscNature::Adrift,       tr::EDscNature::Abandoning,
                                       tr::EDscNature::Undesignated, tr::EDscNature::Epirb};
// This checks only the count. An entry moved in one table and not the other still compiles and
// sends the wrong nature, so the two must change together.
static_assert(std::size(kNatures) == std::size(kNatureNames));

// Indexed by the call record's category number, 0 to 3, so the order here is part of the record's
// meaning.
constexpr tr::EDscCategory kCategories[] = {tr::EDscCategory::Distress, tr::EDscCategory::Urgency,
                                            tr::EDscCategory::Safety, tr::EDscCategory::Routine};

tr::EDscNature NatureOf(int nature) {
    // A number outside the table lands on its nearest end instead of reading past it: -1 gives
    // Fire and 12 gives Epirb.
    return kNatures[std::clamp(nature, 0, static_cast<int>(std::size(kNatures)) - 1)];
}

tr::EDscCategory CategoryOf(int category) {
    // The same clamping as for the nature: 7 gives Routine.
    return kCategories[std::clamp(category, 0, 3)];
}

// A list code ("TTY-R", "SMP  ") as the traffic telecommand of the same name.
std::optional<tr::ETelecommand> TelecommandOf(const char* code) {
    // A caller without a list passes null and gets no telecommand.
    if (!code) return std::nullopt;
    std::string name(code);
    // List codes are padded with spaces, and the comparison below is exact: "SMP  " has to become
    // "SMP" to match.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    // The position in the name table is cast straight to the enumeration, so both must keep the
    // same order.
    for (std::size_t i = 0; i < tr::kTelecommandNames.size(); ++i)
        if (name == tr::kTelecommandNames[i]) return static_cast<tr::ETelecommand>(i);
    return std::nullopt;
}

// A 9-digit identity of the call record, none for "no information".
std::optional<std::int32_t> Identity(int id) {
    // More than nine digits cannot be an identity. The result is then empty, and the call goes out
    // without that field.
    if (id == kNone || id < 0 || id > 999999999) return std::nullopt;
    return id;
}

// A signed ddmm / dddmm position of the call record, none when it is off the globe.
std::optional<tr::SPosition> PositionOf(int latitude, int longitude) {
    // The sign is taken off first, because division and remainder on a negative number would both
    // come out negative. -5412 splits into 54 and 12, gives 54 * 60 + 12 = 3252 and gets its sign
    // back as -3252.
    const int lat = std::abs(latitude), lon = std::abs(longitude);
    // Minutes of 60 to 99 are refused here, since the conversion would hide them: 5475 would turn
    // into a valid looking 55 degrees 15 minutes.
    if (lat % 100 > 59 || lon % 100 > 59) return std::nullopt;
    const tr::SPosition p{(lat / 100 * 60 + lat % 100) * (latitude < 0 ? -1 : 1),
                          (lon / 100 * 60 + lon % 100) * (longitude < 0 ? -1 : 1)};
    return tr::IsValid(p) ? std::optional(p) : std::nullopt;
}

// hhmm as minutes of the day, none when it is no time.
std::optional<int> UtcOf(int hhmm) {
    // 1430 passes and gives 870, while 2400 and 1460 are refused.
    if (hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59) return std::nullopt;
    return hhmm / 100 * 60 + hhmm % 100;
}

} // namespace

// Fills in what the call types share, then lets the switch override it by type. The order matters:
// the category and first telecommand are set before the switch because some types replace or clear
// them, and the working channel comes last because it depends on the finished format and type. The
// frequency the call goes out on is set later, by SendOn.
tr::SDscCall CDscController::OutgoingCall() const {
    const SCall& c = call_;
    tr::SDscCall k;
    k.category = CategoryOf(c.category);
    // Without a telecommand list in use there is no code to look up, and the field stays empty.
    k.tc1 = TelecommandOf(telecom1_ ? ListCode(telecom1_, c.telecom1) : nullptr);
    switch (c.callType) {
    case kPstn:
        k.format = tr::EDscFormat::Pstn;
        k.to = Identity(c.coastAddress);
        break;
    case kAllShips:
        k.format = tr::EDscFormat::All;
        break;
    case kMedical:
    case kNeutral:
        // Both calls go to all ships with a category fixed by their type, whatever category the
        // operator's record holds. The second telecommand is what tells them apart on the
        // receiving side.
        k.format = tr::EDscFormat::All;
        k.category = c.callType == kMedical ? tr::EDscCategory::Urgency : tr::EDscCategory::Safety;
        k.tc2 = c.callType == kMedical ? tr::ETelecommand::MED : tr::ETelecommand::NEU;
        break;
    case kRelayAll:
    case kRelaySelect:
        k.type = tr::EDscType::Relay;
        k.format = c.callType == kRelayAll ? tr::EDscFormat::All : tr::EDscFormat::Individual;
        // Only the selective relay has an addressee; the address left in the record is not sent
        // with a relay to all.
        if (c.callType == kRelaySelect) k.to = Identity(c.address);
        k.category = tr::EDscCategory::Distress;
        // This is the ship in distress, not the ship that relays.
        k.distress = Identity(c.distressId);
        k.nature = NatureOf(c.nature);
        // A relay position never entered (00 00N 000 00E) is no information.
        if (c.relayLat != 0 || c.relayLong != 0) k.position = PositionOf(c.relayLat, c.relayLong);
        // Zero counts as not entered here too, so 0000 gives no time and 1430 gives 870.
        if (c.relayUtc != 0) k.utc_min = UtcOf(c.relayUtc);
        break;
    case kDistressCall:
        k.format = tr::EDscFormat::Distress;
        k.category = tr::EDscCategory::Distress;
        k.nature = NatureOf(c.nature);
        k.position = PositionOf(c.distressLat, c.distressLong);
        k.utc_min = UtcOf(c.distressUtc);
        // A distress call carries no telecommand, so the one taken from the list above is dropped
        // again.
        k.tc1.reset();
        break;
    case kGroup:
        k.format = tr::EDscFormat::Group;
        k.to = Identity(c.address);
        break;
    case kArea: {
        k.format = tr::EDscFormat::Area;
        tr::SArea a;
        // A non-zero southern or western value decides the hemisphere and also which extent is
        // used. South 10 with extent 5 gives lat_deg -10 and dlat_deg 5; with south at 0 the
        // northern pair is taken.
        a.lat_deg = c.areaSouth ? -c.areaSouth : c.areaNorth;
        a.dlat_deg = c.areaSouth ? c.areaSouthExt : c.areaNorthExt;
        a.lon_deg = c.areaWest ? -c.areaWest : c.areaEast;
        a.dlon_deg = c.areaWest ? c.areaWestExt : c.areaEastExt;
        k.area = a;
        break;
    }
    case kPosRequest:
    case kPolling:
        k.format = tr::EDscFormat::Individual;
        k.to = Identity(c.address);
        // The call type is itself the request, so it replaces the telecommand chosen from the
        // list.
        k.tc1 = c.callType == kPosRequest ? tr::ETelecommand::POS : tr::ETelecommand::POL;
        break;
    default:
        k.format = tr::EDscFormat::Individual;
        k.to = Identity(c.address);
        break;
    }
    // Distress calls, relays, position requests and polls are sent without a working channel from
    // the record.
    if (k.format != tr::EDscFormat::Distress && k.type != tr::EDscType::Relay &&
        c.callType != kPosRequest && c.callType != kPolling)
        AddWorking(k);
    return k;
}

// Loads the quick position fields that DistressAlert reads, so it has to run before the alert is
// built. The operator's position comes first, then the ship's own. An entered position that
// PositionOf refuses also falls through to the ship's own.
void CDscController::TakeDistressPosition() {
    SCall& c = call_;
    std::optional<tr::SPosition> p;
    if (positionEntered_) p = PositionOf(c.distressLat, c.distressLong);
    if (!p) p = client_.OwnShip().position;
    if (!p || !tr::IsValid(*p)) {
        // With no usable position the fields return to the values of a freshly constructed call
        // record, and both hemisphere flags are cleared so that no sign from an earlier position
        // remains.
        const SCall equipment;
        c.quickLatDeg = equipment.quickLatDeg;
        c.quickLatMin = equipment.quickLatMin;
        c.quickLongDeg = equipment.quickLongDeg;
        c.quickLongMin = equipment.quickLongMin;
        c.quickSouth = c.quickWest = false;
        return;
    }
    // -3252 minutes becomes 54, 12 and south. The hemisphere has its own flag because a position
    // such as 0 degrees 30 minutes south has no sign in its degrees.
    const int lat = std::abs(p->lat_min), lon = std::abs(p->lon_min);
    c.quickLatDeg = lat / 60;
    c.quickLatMin = lat % 60;
    c.quickSouth = p->lat_min < 0;
    c.quickLongDeg = lon / 60;
    c.quickLongMin = lon % 60;
    c.quickWest = p->lon_min < 0;
}

// Returns hhmm and not minutes of the day: 14:05 is 1405. The entered time counts only together
// with an entered position.
int CDscController::DistressTime() const {
    if (positionEntered_ && UtcOf(call_.distressUtc)) return call_.distressUtc;
    // A clock that gives no time reads as 00:00 rather than a negative hour.
    QTime now = client_.LocalNow().time();
    if (!now.isValid()) now = QTime(0, 0);
    return now.hour() * 100 + now.minute();
}

tr::SDscCall CDscController::DistressAlert() const {
    const SCall& c = call_;
    tr::SDscCall k;
    k.format = tr::EDscFormat::Distress;
    k.category = tr::EDscCategory::Distress;
    k.nature = NatureOf(c.nature);
    // South is given either by negative degrees or by the flag. The sign is applied after degrees
    // and minutes are added, so 0 degrees 30 minutes with the flag gives -30.
    const int latSign = c.quickLatDeg < 0 || c.quickSouth ? -1 : 1;
    const int lonSign = c.quickLongDeg < 0 || c.quickWest ? -1 : 1;
    k.position = tr::SPosition{latSign * (std::abs(c.quickLatDeg) * 60 + c.quickLatMin),
                               lonSign * (std::abs(c.quickLongDeg) * 60 + c.quickLongMin)};
    // A position off the globe is dropped, but the alert itself is still built.
    if (!tr::IsValid(*k.position)) k.position.reset();
    k.utc_min = UtcOf(DistressTime());
    return k;
}

tr::SDscCall CDscController::TestCall(int address) const {
    tr::SDscCall k;
    k.format = tr::EDscFormat::Individual;
    k.category = tr::EDscCategory::Safety;
    // An address that is no identity leaves the call without an addressee.
    k.to = Identity(address);
    k.tc1 = tr::ETelecommand::TEST;
    return k;
}

void CDscController::SendOn(tr::SDscCall call, std::int32_t frequency_100Hz) {
    // Zero stands for the VHF set, which has the one DSC channel. Other values are in units of 100
    // Hz and must be one of the known DSC frequencies. The call is passed by value, so setting its
    // channel does not touch the caller's copy.
    if (frequency_100Hz == 0) {
        call.on = tr::EDscOn::Ch70;
    } else if (const auto on = tr::DscOnForFrequency(frequency_100Hz)) {
        call.on = *on;
    } else {
        // A DSC frequency of the operator's own that is none of the distress and safety
        // frequencies reaches no one on the air.
        return;
    }
    client_.Send(call);
}

} // namespace torvan
