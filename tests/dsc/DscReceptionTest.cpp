// What the VHF set and the MF/HF terminal do with a call they hear: whether it is for the ship,
// the alarm, the lamp, the display pages, the automatic answer and the retune, the end of the
// own distress alert, the received-call memory and the lines of `dump state`.

#include "dsc/DscReception.h"

#include <gtest/gtest.h>

using namespace torvan::dscrx;
using namespace torvan::traffic;

namespace {

// The key strings below spell this number out as to=, from= and distress=, so changing it here
// means changing them as well.
constexpr std::int32_t kOwn = 232136000;

// At 54 12N 007 30E, position taken at 14:12; one group.
SOwnShip Own() {
    // Latitude, longitude and time are in minutes: 54 12N is 3252, 007 30E is 450 and 14:12 is
    // 852. The group is written 023100100 in the key strings; the leading zero is padding.
    return SOwnShip{kOwn, {23100100}, SPosition{54 * 60 + 12, 7 * 60 + 30}, 14 * 60 + 12};
}

// Builds a call from the key=value text a scenario uses. A text that does not parse records a
// failure and yields an empty call, so the test runs on and the faulty string is named in the
// output. ASSERT cannot be used here because the function returns a value.
SDscCall Call(const char* keys) {
    const auto r = ParseDscKeys(QString::fromLatin1(keys), false);
    if (!r.traffic) {
        ADD_FAILURE() << keys << ": " << r.error.key.toStdString() << " "
                      << r.error.why.toStdString();
        return {};
    }
    // Throws if the parsed traffic holds something other than a DSC call.
    return std::get<SDscCall>(r.traffic->body);
}

// Every page, lines cut of their padding, joined with " / ".
std::string Shown(const std::vector<TPage>& pages) {
    // A separator goes in once there is text before it, so a blank line at the end still leaves a
    // trailing " / ". That is how the expected texts show a last page whose second line is empty,
    // as with the five lines of a distress alert on three pages.
    std::string s;
    for (const TPage& p : pages)
        for (const std::string& line : p) {
            // Cuts the padding on the right and keeps the blanks inside the line, so the column
            // positions are still compared. A wholly blank line becomes an empty string.
            const auto end = line.find_last_not_of(' ');
            if (!s.empty()) s += " / ";
            s += end == std::string::npos ? std::string() : line.substr(0, end + 1);
        }
    return s;
}

// The answer in the driver's keys, or "none".
const char* Answer(const SReception& r) {
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // two results cannot be held side by side.
    static std::string s;
    s = r.response ? FormatDsc(*r.response).toStdString() : "none";
    return s.c_str();
}

} // namespace

TEST(DscReception, EveryKindOfCallShowsSoundsAndLights) {
    struct SRow {
        const char* name;
        EModel model;
        const char* keys;
        // How the call reaches this ship. It is independent of the alarm: a selective relay is
        // addressed to the own identity and still sounds the distress alarm.
        EAddressed addressed;
        // Follows the urgency of the call: relays and distress acknowledgements sound as distress,
        // the others by their category.
        EAlarm alarm;
        // In these rows distress alerts, their acknowledgements and relays light the distress
        // lamp; urgency, safety and routine calls share the call lamp.
        ELamp lamp;
        // The pages as Shown joins them. The run of blanks inside the "From" line is part of the
        // expectation: 14 characters of identity, 6 blanks and "CH70" fill the 24 columns.
        const char* shown;
    };
    // Where a distress or safety call names no working channel, the expected one follows from
    // where it was heard: channel 70 gives CH16, 2187.5 gives 2182.0, 6312 gives 6215.0 and
    // 16804.5 gives 16420.0. The routine telephone call that names none shows no working line at
    // all. A channel or pair in the call is shown as given, padded as in CH06 or 04146.0.
    const SRow rows[] = {
        {"VHF distress alert", EModel::Vhf,
         "format=distress from=211239680 nature=fire lat=5412N lon=00730E utc=1412 on=ch70",
         EAddressed::Distress, EAlarm::Distress, ELamp::Distress,
         "DISTRESS ALERT / From 211239680      CH70 / Fire, explosion / "
         "54 12N 007 30E UTC 14:12 / Working channel CH16 / "},
        {"VHF distress ack for another ship", EModel::Vhf,
         "type=ack format=distress from=002320014 distress=211239680 nature=fire lat=5412N "
         "lon=00730E utc=1412 on=ch70",
         EAddressed::Distress, EAlarm::Distress, ELamp::Distress,
         "DISTRESS ACK / From 002320014      CH70 / Dist ID 211239680 / Fire, explosion / "
         "54 12N 007 30E UTC 14:12 / Working channel CH16"},
        {"VHF distress ack of the own alert says who", EModel::Vhf,
         "type=ack format=distress from=002320014 distress=232136000 nature=flooding on=ch70",
         EAddressed::Distress, EAlarm::Distress, ELamp::Distress,
         "DIST ACK OF OWN ALERT / By 002320014        CH70 / Flooding / No position UTC --:-- / "
         "Working channel CH16 / "},
        {"VHF relay to all ships", EModel::Vhf,
         "type=relay format=all from=002320014 distress=211239680 nature=sinking lat=5420N "
         "lon=00745E utc=1400 on=ch70",
         EAddressed::AllShips, EAlarm::Distress, ELamp::Distress,
         "DIST RELAY ALL / From 002320014      CH70 / Dist ID 211239680 / Sinking / "
         "54 20N 007 45E UTC 14:00 / Working channel CH16"},
        {"VHF all ships safety goes to channel 16", EModel::Vhf,
         "format=all category=safety from=002320014 on=ch70", EAddressed::AllShips, EAlarm::Safety,
         ELamp::Call,
         "SAFETY ALL SHIPS / From 002320014      CH70 / Telecom1: No information / "
         "Working channel CH16"},
        {"VHF individual routine", EModel::Vhf,
         "format=individual from=002320014 to=232136000 tc1=SMP channel=72 on=ch70",
         EAddressed::Own, EAlarm::Routine, ELamp::Call,
         "ROUTINE INDIVIDUAL / From 002320014      CH70 / Telecom1: Simplex TP / "
         "Working channel CH72"},
        {"VHF group", EModel::Vhf,
         "format=group from=211000000 to=023100100 tc1=SMP channel=6 on=ch70", EAddressed::Group,
         EAlarm::Routine, ELamp::Call,
         "ROUTINE GROUP / From 211000000      CH70 / Group 023100100 / Telecom1: Simplex TP / "
         "Working channel CH06 / "},
        {"VHF area around the own ship", EModel::Vhf,
         "format=area category=urgency area=N55E007da02do01 from=002320014 tc1=SMP channel=16 "
         "on=ch70",
         EAddressed::Area, EAlarm::Urgency, ELamp::Call,
         "URGENCY GEO AREA / From 002320014      CH70 / Area N55E007 da02 do01 / "
         "Telecom1: Simplex TP / Working channel CH16 / "},
        {"MF/HF distress alert at the widest values", EModel::MfHf,
         "format=distress from=999999999 nature=undesignated lat=8959S lon=17959W utc=2359 "
         "on=16804.5",
         EAddressed::Distress, EAlarm::Distress, ELamp::Distress,
         "DISTRESS ALERT / From 999999999   16804.5 / Undesignated Distress / "
         "89 59S 179 59W UTC 23:59 / Freq:T 16420.0/R 16420.0 / "},
        {"MF/HF individual with a pair", EModel::MfHf,
         "format=individual from=002320014 to=232136000 tc1=J3E freq=4146/4146 on=4207.5",
         EAddressed::Own, EAlarm::Routine, ELamp::Call,
         "ROUTINE INDIVIDUAL / From 002320014    4207.5 / Telecom1: J3E Telephony / "
         "Freq:T 04146.0/R 04146.0"},
        {"MF/HF selective relay", EModel::MfHf,
         "type=relay format=individual from=002320014 to=232136000 distress=211239680 "
         "nature=piracy lat=0130N lon=10400E on=2187.5",
         EAddressed::Own, EAlarm::Distress, ELamp::Distress,
         "DIST RELAY SEL / From 002320014    2187.5 / Dist ID 211239680 / Piracy attack / "
         "01 30N 104 00E UTC --:-- / Freq:T 02182.0/R 02182.0"},
        {"MF/HF all ships safety goes to the band's traffic frequency", EModel::MfHf,
         "format=all category=safety from=002320014 on=6312", EAddressed::AllShips, EAlarm::Safety,
         ELamp::Call,
         "SAFETY ALL SHIPS / From 002320014      6312 / Telecom1: No information / "
         "Freq:T 06215.0/R 06215.0"},
        {"MF/HF unable to comply received", EModel::MfHf,
         "type=ack format=individual from=002320014 to=232136000 tc1=UNABLE reason=DSA "
         "on=2187.5",
         EAddressed::Own, EAlarm::Routine, ELamp::Call,
         "ROUTINE INDIVIDUAL ACK / From 002320014    2187.5 / Unable to comply / "
         "Reason: Equip disable"},
        {"MF/HF position reply received", EModel::MfHf,
         "type=ack format=individual from=002320014 to=232136000 tc1=POS lat=5000N lon=00100W "
         "utc=0101 on=2187.5",
         EAddressed::Own, EAlarm::Routine, ELamp::Call,
         "ROUTINE INDIVIDUAL ACK / From 002320014    2187.5 / Position reply / "
         "50 00N 001 00W UTC 01:01"},
        {"MF/HF telephone call", EModel::MfHf,
         "format=pstn from=002320014 to=232136000 tc1=J3E tc2=NO on=8414.5", EAddressed::Own,
         EAlarm::Routine, ELamp::Call,
         "ROUTINE TELEPHONE / From 002320014    8414.5 / Telecom1: J3E Telephony / "
         "Telecom2: No information"},
    };
    for (const SRow& row : rows) {
        // Default settings and no stored state: a row's result depends on nothing but the model,
        // the ship and the call.
        const SReception r = Receive(row.model, Own(), {}, Call(row.keys), 900);
        EXPECT_EQ(r.addressed, row.addressed) << row.name;
        EXPECT_EQ(r.sound.alarm, row.alarm) << row.name;
        EXPECT_EQ(r.lamp, row.lamp) << row.name;
        EXPECT_EQ(Shown(r.pages), row.shown) << row.name;
        // A call meant for the ship must leave a log text, the counterpart of the empty log
        // required for calls that are not.
        EXPECT_FALSE(r.log.isEmpty()) << row.name;
    }
}

TEST(DscReception, CallsNotForThisShipShowNothing) {
    struct SRow {
        const char* name;
        EModel model;
        const char* keys;
        // Rows that leave this out take the same position as Own(). The default lets a single row
        // move the ship without repeating it in the others.
        std::optional<SPosition> position = SPosition{54 * 60 + 12, 7 * 60 + 30};
    };
    const SRow rows[] = {
        {"another ship's individual call", EModel::Vhf,
         "format=individual from=002320014 to=211239680 on=ch70"},
        {"another group", EModel::Vhf, "format=group from=002320014 to=023100200 on=ch70"},
        {"an area the ship is not in (south of the corner's latitude extent)", EModel::Vhf,
         "format=area area=N54E007da00do01 from=002320014 on=ch70",
         SPosition{53 * 60 + 59, 7 * 60 + 30}},
        {"an area east of the ship", EModel::MfHf,
         "format=area area=N55E008da02do01 from=002320014 on=2187.5"},
        {"the own transmission", EModel::Vhf, "format=distress from=232136000 on=ch70"},
        {"an ack for another ship's call", EModel::Vhf,
         "type=ack format=individual from=002320014 to=211239680 on=ch70"},
        {"the VHF set hears no MF/HF call", EModel::Vhf,
         "format=distress from=211239680 on=2187.5"},
        {"the MF/HF terminal hears no channel 70", EModel::MfHf,
         "format=distress from=211239680 on=ch70"},
    };
    for (const SRow& row : rows) {
        SOwnShip own = Own();
        own.position = row.position;
        const SReception r = Receive(row.model, own, {}, Call(row.keys), 900);
        // Being not for the ship has to silence every output together: no pages, alarm, answer or
        // log text may remain.
        EXPECT_FALSE(r.ForUs()) << row.name;
        EXPECT_TRUE(r.pages.empty()) << row.name;
        EXPECT_EQ(r.sound.alarm, EAlarm::None) << row.name;
        EXPECT_FALSE(r.response) << row.name;
        EXPECT_TRUE(r.log.isEmpty()) << row.name;
    }
}

TEST(DscReception, AreasReachSouthAndEastOfTheirCornerAndAcrossTheDateLine) {
    struct SRow {
        const char* name;
        // North-west corner, then the extent to the south and to the east, in whole degrees. South
        // and west are negative.
        SArea area;
        // In minutes, unlike the area, hence the factors of 60 in the rows.
        SPosition at;
        bool in;
    };
    // The first area runs from 54 down to 52N and from 7 to 8E, edges included, so 54 01N and 6
    // 59E are just outside. The area from 179E with extent 3 ends at 182, which is 178W: 179W
    // counts as 181 and is inside, 177 01W counts as 182 59 and is outside.
    const SRow rows[] = {
        {"the corner itself", {54, 7, 2, 1}, {54 * 60, 7 * 60}, true},
        {"the far corner", {54, 7, 2, 1}, {52 * 60, 8 * 60}, true},
        {"north of it", {54, 7, 2, 1}, {54 * 60 + 1, 7 * 60 + 30}, false},
        {"west of it", {54, 7, 2, 1}, {53 * 60, 7 * 60 - 1}, false},
        {"south of the equator", {5, -10, 10, 5}, {-4 * 60, -8 * 60}, true},
        {"across the date line", {10, 179, 5, 3}, {8 * 60, -179 * 60}, true},
        {"past the area across the date line", {10, 179, 5, 3}, {8 * 60, -177 * 60 - 1}, false},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(InArea(row.area, row.at), row.in) << row.name;
    // A ship that does not know where it is takes every area call.
    SOwnShip lost = Own();
    // The area used next lies around 10S 100W, far from the position in Own(), so the match can
    // come only from the position being unset.
    lost.position.reset();
    EXPECT_EQ(Addressed(EModel::Vhf, lost,
                        Call("format=area area=S10W100da01do01 from=002320014 "
                             "on=ch70")),
              EAddressed::Area);
}

// Checks the answer the set composes by itself, and where it retunes as a result. An answer and a
// retune are separate results: a call may be acknowledged while the set stays where it is.
TEST(DscReception, AutomaticAnswers) {
    struct SRow {
        const char* name;
        EModel model;
        // 1 is able to comply, 0 is unable.
        int comply;
        // Chooses the reason sent when the operator's setting is unable; 1 gives BSY. A request
        // the set cannot work carries its own reason, MOD or CH, whatever this holds.
        int reason;
        const char* keys;
        // The complete answer in the driver's keys, or "none". Sender and addressee change places,
        // the reply goes out where the call was heard, and the category is written out even where
        // the call left it to the default.
        const char* answer;
        // The channel to go to, empty when the set stays. Being unable, or having been offered no
        // channel, leaves it empty.
        std::optional<int> channel;
        // Transmit and receive in units of 100 Hz, so 4146.0 kHz is 41460. A call with a single
        // frequency uses it for both: 8291 gives 82910 twice.
        std::optional<SFrequencyPair_100Hz> pair;
        // False takes the ship's position away; a position request is then still acknowledged,
        // without lat, lon and utc.
        bool ownPosition = true;
    };
    // The rows cover three outcomes. A workable request is acknowledged and may retune the set; an
    // unworkable one is refused with a reason, even with comply at 1; distress traffic, group
    // calls and acknowledgements get no answer. The position request and the test call have comply
    // at 0 and are acknowledged all the same, so the operator's setting does not stop them.
    const SRow rows[] = {
        {"able: the acknowledgement and the proposed channel",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=SMP channel=72 on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 tc1=SMP "
         "channel=72 on=ch70",
         72,
         {}},
        {"able without a channel: acknowledged, the set stays",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=DUP on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 tc1=DUP "
         "on=ch70",
         {},
         {}},
        {"unable with the chosen reason",
         EModel::Vhf,
         0,
         1,
         "format=individual from=002320014 to=232136000 tc1=SMP channel=72 on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 "
         "tc1=UNABLE reason=BSY on=ch70",
         {},
         {}},
        {"a mode the VHF set cannot work",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=FEC channel=72 on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 "
         "tc1=UNABLE reason=MOD on=ch70",
         {},
         {}},
        {"an MF/HF pair offered to the VHF set",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=SMP freq=4146 on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 "
         "tc1=UNABLE reason=CH on=ch70",
         {},
         {}},
        {"MF/HF able: the pair",
         EModel::MfHf,
         1,
         0,
         "format=individual category=urgency from=002320014 to=232136000 tc1=J3E "
         "freq=4146/4417 on=4207.5",
         "dsc type=ack format=individual category=urgency from=232136000 to=002320014 tc1=J3E "
         "freq=4146.0/4417.0 on=4207.5",
         {},
         SFrequencyPair_100Hz{41460, 44170}},
        {"a VHF channel offered to the MF/HF terminal",
         EModel::MfHf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=J3E channel=16 on=2187.5",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 "
         "tc1=UNABLE reason=CH on=2187.5",
         {},
         {}},
        {"position request answered with the own position, even when unable",
         EModel::MfHf,
         0,
         2,
         "format=individual category=safety from=002320014 to=232136000 tc1=POS on=2187.5",
         "dsc type=ack format=individual category=safety from=232136000 to=002320014 tc1=POS "
         "lat=5412N lon=00730E utc=1412 on=2187.5",
         {},
         {}},
        {"position request from a ship with no position",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=POS on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 tc1=POS "
         "on=ch70",
         {},
         {},
         false},
        {"polling",
         EModel::Vhf,
         1,
         0,
         "format=individual from=002320014 to=232136000 tc1=POL on=ch70",
         "dsc type=ack format=individual category=routine from=232136000 to=002320014 tc1=POL "
         "on=ch70",
         {},
         {}},
        {"test call",
         EModel::MfHf,
         0,
         0,
         "format=individual category=safety from=002320014 to=232136000 tc1=TEST on=8414.5",
         "dsc type=ack format=individual category=safety from=232136000 to=002320014 tc1=TEST "
         "on=8414.5",
         {},
         {}},
        {"telephone call",
         EModel::MfHf,
         1,
         0,
         "format=pstn from=002320014 to=232136000 tc1=J3E freq=8291 on=8414.5",
         "dsc type=ack format=pstn category=routine from=232136000 to=002320014 tc1=J3E "
         "freq=8291.0/8291.0 on=8414.5",
         {},
         SFrequencyPair_100Hz{82910, 82910}},
        {"never another ship's distress alert",
         EModel::Vhf,
         1,
         0,
         "format=distress from=211239680 nature=fire on=ch70",
         "none",
         {},
         {}},
        {"nor a distress relay addressed to the ship",
         EModel::MfHf,
         1,
         0,
         "type=relay format=individual from=002320014 to=232136000 distress=211239680 "
         "on=2187.5",
         "none",
         {},
         {}},
        {"nor a group call",
         EModel::Vhf,
         1,
         0,
         "format=group from=002320014 to=023100100 tc1=SMP channel=6 on=ch70",
         "none",
         {},
         {}},
        {"nor an acknowledgement",
         EModel::Vhf,
         1,
         0,
         "type=ack format=individual from=002320014 to=232136000 tc1=SMP channel=6 on=ch70",
         "none",
         {},
         {}},
    };
    for (const SRow& row : rows) {
        SOwnShip own = Own();
        if (!row.ownPosition) own.position.reset();
        // Starts from the defaults and sets just the two fields that govern the answer.
        SReceptionSettings settings;
        settings.comply = row.comply;
        settings.unableReason = row.reason;
        const SReception r = Receive(row.model, own, settings, Call(row.keys), 900);
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(Answer(r), row.answer) << row.name;
        // An empty optional in the row demands that no retune is asked for, so an unwanted channel
        // change fails as well as a wrong one.
        EXPECT_EQ(r.goToChannel, row.channel) << row.name;
        EXPECT_EQ(r.goToPair_100Hz, row.pair) << row.name;
        // The log text for the answer exists exactly when there is an answer, so neither can
        // appear without the other.
        EXPECT_EQ(r.responseLog.isEmpty(), !r.response) << row.name;
    }
}

TEST(DscReception, OnlyAnAckOfTheOwnAlertEndsIt) {
    // The own alert is recognised by the distress identity equal to the own number; the sender is
    // the station that acknowledged.
    const SReception own =
        Receive(EModel::MfHf, Own(), {},
                Call("type=ack format=distress from=002570100 distress=232136000 on=2187.5"), 0);
    EXPECT_TRUE(own.endsOwnAlert);
    // The identity 002570100 as a number. The leading zeros must stay off here, since C++ would
    // read such a literal as octal.
    EXPECT_EQ(own.acknowledgedBy, 2570100);
    EXPECT_FALSE(own.response);
    // Three near misses, each lacking one condition: an acknowledgement of another ship's alert, a
    // relay that names the own ship, and an acknowledgement of an ordinary call.
    for (const char* keys : {"type=ack format=distress from=002570100 distress=211239680 on=2187.5",
                             "type=relay format=all from=002570100 distress=232136000 on=2187.5",
                             "type=ack format=individual from=002570100 to=232136000 on=2187.5"}) {
        const SReception r = Receive(EModel::MfHf, Own(), {}, Call(keys), 0);
        // Shows that these calls were received and weighed, so the flags below are not false
        // merely because the call was ignored.
        EXPECT_TRUE(r.ForUs()) << keys;
        EXPECT_FALSE(r.endsOwnAlert) << keys;
        EXPECT_FALSE(r.acknowledgedBy) << keys;
        // Only the acknowledgement addressed to the ship answers a call it sent.
        EXPECT_EQ(r.acknowledgesOwnCall, r.addressed == EAddressed::Own) << keys;
    }
    // A distress acknowledgement ends the alert but does not count as the reply to an ordinary
    // call; the two flags stay apart.
    EXPECT_FALSE(own.acknowledgesOwnCall);
    // A group identity of 0 is no group, whatever a call is addressed to.
    SOwnShip noGroup = Own();
    noGroup.groups = {0};
    // The call's group equals the stored 0, so a plain comparison of the two would accept it.
    EXPECT_FALSE(Receive(EModel::Vhf, noGroup, {},
                         Call("format=group from=002320014 to=000000000 on=ch70"), 0)
                     .ForUs());
}

TEST(DscReception, AlarmsHonourTheSettings) {
    struct SRow {
        const char* name;
        EDscCategory category;
        // 0 is on and 1 is off. It affects routine calls; the safety row has it off and still
        // sounds until silenced.
        int ordinaryAlarm;
        // The chosen two-tone type. It reaches the sound for distress alone: the urgency row sets
        // 7 and expects 0. A value beyond the range is held at the top, so 42 gives 9.
        int distressType;
        // Alarm, tone, distress type and length in seconds; a length of 0 means the tone lasts
        // until it is silenced.
        SAlarmSound sound;
    };
    const SRow rows[] = {
        {"distress: two-tone of the chosen type",
         EDscCategory::Distress,
         1,
         7,
         {EAlarm::Distress, ETone::TwoTone, 7, 0}},
        {"distress type out of range",
         EDscCategory::Distress,
         1,
         42,
         {EAlarm::Distress, ETone::TwoTone, 9, 0}},
        {"urgency: two-tone", EDscCategory::Urgency, 1, 7, {EAlarm::Urgency, ETone::TwoTone, 0, 0}},
        {"safety: call tone until silenced",
         EDscCategory::Safety,
         1,
         1,
         {EAlarm::Safety, ETone::CallTone, 0, 0}},
        {"routine, ordinary alarm on",
         EDscCategory::Routine,
         0,
         1,
         {EAlarm::Routine, ETone::CallTone, 0, 0}},
        {"routine, ordinary alarm off: one short tone",
         EDscCategory::Routine,
         1,
         1,
         {EAlarm::Routine, ETone::CallTone, 0, kShortCallTone_s}},
    };
    for (const SRow& row : rows) {
        SReceptionSettings s;
        s.ordinaryAlarm = row.ordinaryAlarm;
        s.distressAlarmType = row.distressType;
        EXPECT_EQ(AlarmFor(row.category, s), row.sound) << row.name;
    }
}

// Overfills both lists to prove that they are limited separately: a flood of ordinary calls must
// not push out distress calls.
TEST(DscReception, MemoryKeepsTheNewestWithinItsLimits) {
    CReceivedCalls memory;
    for (int i = 0; i < 60; ++i) {
        SDscCall other = Call("format=all category=safety from=002320014 on=ch70");
        // The loop number goes into the sender, so an identity below tells which pass stored the
        // call. Distress calls count from 200000000 in the same way.
        other.from = 100000000 + i;
        memory.Store(other, i * 1000, 600 + i);
        // Odd passes store no distress call, which makes 30 distress calls against 60 others.
        if (i % 2) continue;
        SDscCall distress = Call("format=distress from=211239680 nature=fire on=ch70");
        distress.from = 200000000 + i;
        memory.Store(distress, i * 1000, 600 + i);
    }
    using L = CReceivedCalls::EList;
    // ASSERT, because the front and back of the lists are read below.
    ASSERT_EQ(memory.List(L::Distress).size(), CReceivedCalls::kDistressKept);
    ASSERT_EQ(memory.List(L::Other).size(), CReceivedCalls::kOtherKept);
    // 20 distress calls and 50 others.
    EXPECT_EQ(memory.Count(), 70);
    // The newest comes first. The last even pass is 58.
    EXPECT_EQ(memory.List(L::Distress).front().call.from, 200000058);
    // Of the even passes 0 to 58 the newest 20 are 20 to 58, so pass 20 is the oldest kept.
    EXPECT_EQ(memory.List(L::Distress).back().call.from, 200000020);
    EXPECT_EQ(memory.List(L::Other).front().call.from, 100000059);
    // Of passes 0 to 59 the newest 50 begin at pass 10.
    EXPECT_EQ(memory.List(L::Other).back().call.from, 100000010);
    // The newest across both lists is the other call stored after the last distress call.
    EXPECT_EQ(memory.Newest()->call.from, 100000059);

    // Index 0 is shown as 01. The time comes from the minutes given to Store: 600 + 58 is 658, or
    // 10:58.
    EXPECT_EQ(Shown({memory.ListPage(L::Distress, 0)}),
              "Distress 01/20  10:58 / DIS ALERT 200000058");
    // The last valid index, 49, holds pass 10, stored at minute 610, or 10:10.
    EXPECT_EQ(Shown({memory.ListPage(L::Other, 49)}), "Other 50/50  10:10 / SAF ALL 100000010");
    // One past the last entry gives the text of an empty list, though 20 calls are stored; an
    // index out of range is answered, not trusted to the caller.
    EXPECT_EQ(Shown({memory.ListPage(L::Distress, 20)}), "No distress calls / ");
    // Opening a stored call rebuilds the same pages as its reception, from the call that was kept.
    // These alerts gave neither position nor time, hence the dashes.
    EXPECT_EQ(Shown(memory.Open(EModel::Vhf, Own(), L::Distress, 0)),
              "DISTRESS ALERT / From 200000058      CH70 / Fire, explosion / "
              "No position UTC --:-- / Working channel CH16 / ");
    // A negative index is answered like one past the end.
    EXPECT_EQ(Shown(memory.Open(EModel::Vhf, Own(), L::Other, -1)), "No other calls / ");
}

TEST(DscReception, StateLinesNameTheNewestCallInTheDriversKeys) {
    CReceivedCalls memory;
    // With nothing stored the three lines are still present, so a reader finds the same names in
    // the same order.
    EXPECT_EQ(DescribeReception(EAlarm::None, memory),
              QStringList({"alarm none", "received 0", "last none"}));
    const SDscCall alert =
        Call("format=distress from=211239680 nature=fire lat=5412N lon=00730E utc=1412 on=ch70");
    // Stored before the alert, so that "last" has to choose the newer of two calls held in
    // different lists.
    memory.Store(Call("format=all category=safety from=002320014 on=ch70"), 0, 0);
    memory.Store(alert, 1000, 1);
    // The alarm is handed in by the caller, not worked out from the memory; the empty case above
    // passes None.
    const QStringList lines = DescribeReception(EAlarm::Distress, memory);
    EXPECT_EQ(lines, QStringList({"alarm distress", "received 2",
                                  "last type=call format=distress category=distress "
                                  "from=211239680 nature=fire lat=5412N lon=00730E utc=1412 "
                                  "on=ch70"}));
    // The pairs parse back to the call, as a scenario reads them.
    const auto back = ParseDscKeys(QStringView(lines[2]).mid(5), false);
    // Cutting five characters removes "last " from the line. The check guards the dereference
    // below.
    ASSERT_TRUE(back.traffic);
    // Compares the whole call, so a field lost in writing or reading fails here, including the
    // category that the original text left out.
    EXPECT_EQ(std::get<SDscCall>(back.traffic->body), alert);
}

TEST(DscReception, LogTextsInWords) {
    struct SRow {
        const char* name;
        // Picks the wording: sent calls name the addressee, received ones the sender.
        bool sent;
        const char* keys;
        const char* text;
    };
    // Frequencies are written with one decimal whatever the input had, so 4146/4417 reads
    // 4146.0/4417.0. Codes such as SMP, BSY and J3E come out in words, and an area is spelt with
    // its corner and extents.
    const SRow rows[] = {
        {"own distress alert", true,
         "format=distress from=232136000 nature=fire lat=5412N lon=00730E utc=1412 on=ch70",
         "Distress alert sent on CH70, Fire, explosion, 54 12N 007 30E at 14:12"},
        {"an individual call with its working frequency", true,
         "format=individual from=232136000 to=002320014 tc1=J3E freq=4146/4417 on=4207.5",
         "Routine individual call sent to 002320014 on 4207.5 kHz, J3E Telephony, working "
         "frequency 4146.0/4417.0 kHz"},
        {"unable to comply", true,
         "type=ack format=individual from=232136000 to=002320014 tc1=UNABLE reason=BSY on=ch70",
         "Routine individual acknowledgement sent to 002320014 on CH70, unable to comply (Busy)"},
        {"an area call", true,
         "format=area category=safety area=N54E007da05do10 from=232136000 tc1=SMP channel=16 "
         "on=ch70",
         "Safety geographic area call sent to area N54E007 da05 do10 on CH70, Simplex TP, working "
         "channel 16"},
        {"the own alert acknowledged", false,
         "type=ack format=distress from=002320014 distress=232136000 on=2187.5",
         "Distress acknowledgement received from 002320014 on 2187.5 kHz, for the own distress "
         "alert"},
        {"a relay", false,
         "type=relay format=all from=002320014 distress=211239680 nature=sinking on=ch70",
         "Distress relay to all ships received from 002320014 on CH70, ship in distress "
         "211239680, Sinking"},
    };
    for (const SRow& row : rows) {
        const SDscCall c = Call(row.keys);
        // The received wording needs the own identity to tell an acknowledgement of the own alert
        // from one for another ship.
        EXPECT_EQ((row.sent ? SentLogText(c) : ReceivedLogText(c, kOwn)).toStdString(), row.text)
            << row.name;
    }
}

TEST(DscReception, LinesNeverPassTwentyFourAndKeepTheirDigits) {
    struct SRow {
        const char* text;
        const char* line;
    };
    // Short lines are padded to 24. Long ones lose blanks first and are cut on the right only if
    // that is not enough: the frequency line has 28 characters and three blanks, so 25 remain and
    // the final "z" goes. A line of 28 digits has no blanks to give and is cut straight to 24.
    const SRow rows[] = {
        {"short", "short                   "},
        {"exactly twenty-four char", "exactly twenty-four char"},
        {"Freq:T 26100.5/R 26100.5 kHz", "Freq:T26100.5/R26100.5kH"},
        {"123456789012345678901234 5", "123456789012345678901234"},
        {"1234567890123456789012345678", "123456789012345678901234"},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(FitLine(row.text), row.line) << row.text;

    // Every format, type and category with every field at its widest, on both models.
    for (int type = 0; type < 3; ++type)
        for (int format = 0; format < 6; ++format)
            for (int category = 0; category < 4; ++category)
                for (int tc = 0; tc < 20; ++tc) {
                    // Built for each of the 3 x 6 x 4 x 20 = 1440 combinations, many of which no
                    // real station would send; the width must hold for them too.
                    SDscCall c;
                    // The counters are cast to enumerators, so a value added beyond a loop's bound
                    // is not covered until that bound is raised.
                    c.type = static_cast<EDscType>(type);
                    c.format = static_cast<EDscFormat>(format);
                    c.category = static_cast<EDscCategory>(category);
                    c.from = 999999999;
                    c.to = kOwn;
                    // Signs, degrees and extents with as many digits as they can take.
                    c.area = SArea{-90, -180, 99, 99};
                    c.tc1 = static_cast<ETelecommand>(tc);
                    c.tc2 = ETelecommand::TTYR;
                    // A reason belongs to an unable answer, so the other telecommands go without
                    // one.
                    if (c.tc1 == ETelecommand::UNABLE) c.reason = EUnableReason::Channel;
                    c.nature = EDscNature::Undesignated;
                    // 90 00S and 180 00W in minutes, the longest way a position can be written.
                    c.position = SPosition{-5400, -10800};
                    c.utc_min = 23 * 60 + 59;
                    c.distress = 999999999;
                    for (EModel model : {EModel::Vhf, EModel::MfHf}) {
                        // Each model is given a call from its own band; 16804.5 is the widest of
                        // the frequencies to stand beside the sender.
                        c.on = model == EModel::Vhf ? EDscOn::Ch70 : EDscOn::F16804_5;
                        // The same call object serves both models, so setting the channel clears
                        // the frequency and the other way round. 261750 is 26175.0 kHz.
                        if (model == EModel::Vhf)
                            c.channel = 88, c.frequency.reset();
                        else
                            c.channel.reset(), c.frequency = SFrequencyPair_100Hz{261750, 261750};
                        for (const TPage& page : CallPages(model, Own(), c))
                            for (const std::string& line : page)
                                ASSERT_EQ(line.size(), 24u) << FormatDsc(c).toStdString();
                        const auto pages = CallPages(model, Own(), c);
                        // The second line of the first page holds the sender beside the frequency.
                        // Fitting it to 24 must not cost a digit of the identity.
                        EXPECT_NE(pages[0][1].find("999999999"), std::string::npos);
                    }
                }
}

TEST(DscReception, SetsWatchTheirBandAndHearThroughTheHub) {
    // The hub's clock, captured by reference, so the test moves time by hand.
    std::int64_t now_ms = 0;
    CTrafficHub hub([&] { return now_ms; });
    // Captured by reference as well: changing it later switches the set off without rebuilding it.
    bool vhfOn = true;
    // Channel 70 is put in on purpose, to show that the MF/HF set removes it.
    SWatch scanned = SWatch{}.Add(EDscOn::F2187_5).Add(EDscOn::F8414_5).Add(EDscOn::Ch70);
    std::vector<QString> heard;
    // The VHF set is given an empty scan function, since its watch is fixed to channel 70; the
    // MF/HF set below asks its function for the scan.
    CDscTrafficSet vhf(
        3, EModel::Vhf, [&] { return vhfOn; }, {},
        [&](const SMessage& m) { heard.push_back(QStringLiteral("vhf ") + FormatBody(m.body)); });
    CDscTrafficSet mfhf(
        5, EModel::MfHf, [] { return true; }, [&] { return scanned; },
        [&](const SMessage& m) { heard.push_back(QStringLiteral("mfhf ") + FormatBody(m.body)); });
    hub.Subscribe(&vhf);
    hub.Subscribe(&mfhf);

    EXPECT_EQ(vhf.Watching().dscMask, SWatch::Bit(EDscOn::Ch70));
    // The scan reaches the MF/HF terminal as it is, less channel 70.
    EXPECT_EQ(mfhf.Watching().dscMask, SWatch::Bit(EDscOn::F2187_5) | SWatch::Bit(EDscOn::F8414_5));

    // One call for each set and one for neither: 4207.5 is outside the scan, so of three calls two
    // are heard.
    for (const char* on : {"ch70", "2187.5", "4207.5"})
        hub.Post({},
                 Call((std::string("format=all category=safety from=002320014 on=") + on).c_str()),
                 0);
    // Posted calls are delivered by the hub's tick, once the clock has moved on.
    now_ms += 250;
    hub.Tick();
    // ASSERT, since the entries are read by index next.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].startsWith(QLatin1String("vhf ")) && heard[0].endsWith("on=ch70"));
    EXPECT_TRUE(heard[1].startsWith(QLatin1String("mfhf ")) && heard[1].endsWith("on=2187.5"));

    vhfOn = false;
    // The watch is worked out when asked, so the power switch takes effect at once.
    EXPECT_EQ(vhf.Watching().dscMask, 0u);
    hub.Post({}, Call("format=all category=safety from=002320014 on=ch70"), 0);
    now_ms += 250;
    hub.Tick();
    // Still the two from before: a set that is off misses the call on its own channel.
    EXPECT_EQ(heard.size(), 2u);
}

TEST(DscReception, TheOperatorSilencesPagesAndGoesToTheWorkingChannel) {
    const SReception alert =
        Receive(EModel::Vhf, Own(), {},
                Call("format=distress from=211239680 nature=fire lat=5412N lon=00730E on=ch70"), 0);
    const SReceivedView start = ViewOf(alert);
    // Page 0 of 3, sounding, with a working channel to go to. The alert fills five lines, so the
    // third page is half blank.
    EXPECT_EQ(start, (SReceivedView{0, 3, true, true}));
    struct SRow {
        const char* name;
        // The first key is used up by silencing the alarm. Rows that test another key therefore
        // begin with 3, or with CANCEL, which does not close the call at that point.
        std::vector<int> keys;
        // The action of the last key alone; page and sounding show the sum of the whole sequence.
        EViewAction last;
        int page;
        bool sounding;
    };
    // With three pages, three downs run 1, 2, 0, and one up from page 0 gives 2.
    const SRow rows[] = {
        {"any key first silences, and does nothing else",
         {kKeyEnt},
         EViewAction::Silence,
         0,
         false},
        {"down pages on", {kKeyCancel, kKeyDown}, EViewAction::Page, 1, false},
        {"down from the last page comes round",
         {3, kKeyDown, kKeyDown, kKeyDown},
         EViewAction::Page,
         0,
         false},
        {"up from the first page goes to the last", {3, kKeyUp}, EViewAction::Page, 2, false},
        {"ENT goes to the working channel",
         {3, kKeyDown, kKeyEnt},
         EViewAction::GoToWorking,
         1,
         false},
        {"CANCEL leaves the call", {3, kKeyCancel}, EViewAction::Close, 0, false},
        {"other keys do nothing", {3, 7}, EViewAction::None, 0, false},
    };
    for (const SRow& row : rows) {
        // Each row starts again from the sounding first page, and each key works on the view the
        // key before it returned.
        SViewStep s{start};
        for (int key : row.keys)
            s = ReceivedViewKey(s.view, key);
        EXPECT_EQ(s.action, row.last) << row.name;
        EXPECT_EQ(s.view.page, row.page) << row.name;
        EXPECT_EQ(s.view.sounding, row.sounding) << row.name;
    }
    // A polling reply names no working channel: ENT does nothing there.
    const SReception poll =
        Receive(EModel::Vhf, Own(), {},
                Call("type=ack format=individual from=002320014 to=232136000 tc1=POL on=ch70"), 0);
    SReceivedView v = ViewOf(poll);
    // Silenced beforehand; otherwise ENT would be spent on stopping the alarm and its effect on
    // the working channel would not be tested.
    v.sounding = false;
    EXPECT_EQ(ReceivedViewKey(v, kKeyEnt).action, EViewAction::None);
}
