// The classroom's documents and the seat's link, on the in-memory broker.

#include "platform/FakeBroker.h"
#include "room/RoomLink.h"
#include "room/RoomMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::room;
using namespace torvan::traffic;

namespace {

// Exercises the room's document codecs and then whole seats talking over an in-memory broker. A
// call published on one seat's hub is picked up by that seat's room link, encoded onto the seat's
// own topic, carried by the broker, then decoded and checked by the other links, which post it on
// their hubs. The link tests join their seats first, flush the broker to let the messages through,
// and then read the hubs' pending counts, the links' counters and the logs. The codec tests need
// no broker: they encode a good document, spoil one part of its JSON and expect the decoder to
// give back no value.
SDscCall Individual(std::int32_t from, std::int32_t to) {
    SDscCall c;
    c.format = EDscFormat::Individual;
    c.category = EDscCategory::Routine;
    c.from = from;
    c.to = to;
    c.tc1 = ETelecommand::J3E;
    c.tc2 = ETelecommand::NO;
    c.channel = 6;
    c.on = EDscOn::Ch70;
    return c;
}

// One seat: its own clock, hub and room link on the shared fake broker.
struct SSeat {
    // No test moves this clock or ticks the hub, so a call that arrives is looked for in
    // PendingCount.
    std::int64_t now_ms = 0;
    // The hub and the room link both write here, so a test that searches the log sees the lines of
    // both.
    QStringList log;
    // The callbacks capture this, so a seat must stay where it was built and may not be copied or
    // moved. The hub is declared before room because members are destroyed in reverse order, and
    // the link holds on to the hub.
    CTrafficHub hub{[this] { return now_ms; }, [this](const QString& l) { log << l; }};
    // Borrowed: the room link owns the object. It lets a test cut the connection or put raw bytes
    // on a topic beneath the room's own checks.
    CFakeBrokerLink* link = nullptr;
    std::unique_ptr<CRoomLink> room;
    // The wall time is captured by value and stands still for the life of the seat.
    SSeat(CFakeBroker& broker, std::int64_t wall_ms) {
        auto l = broker.MakeLink();
        // The pointer has to be taken before the move below, which leaves l empty.
        link = l.get();
        room = std::make_unique<CRoomLink>(
            hub, std::move(l), [this](const QString& t) { log << t; },
            [wall_ms] { return wall_ms; });
    }
    // The seat name does double duty: seat A joins as seat "A" and presents itself as "SHIP A".
    // The MMSI is left to the caller so that two seats can be given the same one.
    bool Join(const QString& seat, std::int32_t mmsi, SPosition at = {3012, -90}) {
        SRoomConfig c;
        c.host = "localhost";
        c.room = "R1";
        c.seat = seat;
        c.password = "secret-word";
        return room->Join(c, ERole::Seat, {seat, "SHIP " + seat, mmsi, at});
    }
};

} // namespace

TEST(RoomMessageTest, TrafficRoundTripsThroughTheHubKeys) {
    SRoomTraffic t{"A-1-1", "A", Individual(235001234, 235009876), SPosition{3012, -90}};
    const SDecoded<SRoomTraffic> back = DecodeTraffic(EncodeTraffic(t));
    // The ASSERT ends the test here on a failed decode, since the lines below dereference the
    // optional; the decoder's own error text is printed.
    ASSERT_TRUE(back.value) << back.error.toStdString();
    EXPECT_EQ(back.value->id, "A-1-1");
    // std::get throws if the body came back as another kind of traffic, so this checks the kind as
    // well as the fields.
    EXPECT_EQ(std::get<SDscCall>(back.value->body), std::get<SDscCall>(t.body));
    EXPECT_EQ(back.value->origin, t.origin);
}

// Each row spoils one part of a good traffic document; every one is refused whole.
TEST(RoomMessageTest, ADocumentThatFailsAnyCheckIsRefused) {
    const QByteArray good =
        EncodeTraffic({"A-1-1", "A", Individual(235001234, 235009876), SPosition{3012, -90}});
    // The rows edit the parsed object rather than the text, so each spoilt document is still
    // well-formed JSON and differs from the good one in a single key.
    const QJsonObject base = QJsonDocument::fromJson(good).object();
    struct Row {
        const char* name;
        const char* key;
        QJsonValue value;
    };
    const Row rows[] = {
        {"other schema", "schema", 2},
        {"no id", "id", QJsonValue()},
        {"long id", "id", QString(200, u'x')},
        {"seat with a slash", "seat", "A/B"},
        {"unknown kind", "kind", "fax"},
        {"keys not an object", "keys", "format=individual"},
        {"origin out of range", "origin", QJsonObject{{"lat", "9912N"}, {"lon", "00130W"}}},
    };
    for (const Row& r : rows) {
        QJsonObject o = base;
        // A null value in a row means that the key is taken out, so "no id" tests a missing key
        // and not a key holding null.
        if (r.value.isUndefined() || r.value.isNull())
            o.remove(QLatin1String(r.key));
        else
            o[QLatin1String(r.key)] = r.value;
        EXPECT_FALSE(DecodeTraffic(QJsonDocument(o).toJson()).value) << r.name;
    }
    // A field the hub's validator refuses: an identity of eight digits.
    QJsonObject o = base;
    // toObject gives a copy, so the changed keys have to be stored back into the document below or
    // the edit would be lost.
    QJsonObject keys = o["keys"].toObject();
    keys["from"] = "23500123";
    o["keys"] = keys;
    EXPECT_FALSE(DecodeTraffic(QJsonDocument(o).toJson()).value);
    // Not JSON at all, and too large.
    EXPECT_FALSE(DecodeTraffic("\x01\x02 not json").value);
    EXPECT_FALSE(DecodeTraffic(QByteArray(kMaxDocumentBytes + 1, ' ')).value);
}

// The exercise documents round-trip, and a field out of bounds refuses the whole document: a
// path in place of a library name, a start time out of range, a check that is not whole.
TEST(RoomMessageTest, ExerciseControlsAndChecksAreCheckedWhole) {
    // The start time counts milliseconds from 1970. 1,700,000,000,000 does not fit in 32 bits, so
    // the equality below also shows that the wide value survives the JSON.
    SExerciseControl start{"i-1", SExerciseControl::EAction::Start, "daily_dsc_test.toml",
                           1'700'000'000'000};
    const auto back = DecodeExerciseControl(EncodeExerciseControl(start));
    ASSERT_TRUE(back.value) << back.error.toStdString();
    EXPECT_EQ(back.value->exercise, start.exercise);
    EXPECT_EQ(back.value->start_ms, start.start_ms);
    // The two flags differ, the two checks have different states, and the report holds a comma and
    // a line break that JSON must escape and give back unchanged.
    SSeatChecks checks{
        "A",
        "daily_dsc_test.toml",
        "Daily test",
        true,
        false,
        10,
        30,
        {{"testcall", SCheckState::EState::Passed, 75}, {"log", SCheckState::EState::Missed, 300}},
        "Exercise,Daily test\r\n"};
    const auto c = DecodeSeatChecks(EncodeSeatChecks(checks));
    ASSERT_TRUE(c.value) << c.error.toStdString();
    EXPECT_EQ(c.value->checks.size(), 2u);
    EXPECT_EQ(c.value->checks[1].state, SCheckState::EState::Missed);
    EXPECT_EQ(c.value->report, checks.report);

    // Both good documents serve as bases; isControl in a row picks the base to spoil and the
    // decoder that has to refuse it.
    const QJsonObject control = QJsonDocument::fromJson(EncodeExerciseControl(start)).object();
    const QJsonObject seat = QJsonDocument::fromJson(EncodeSeatChecks(checks)).object();
    struct Row {
        const char* name;
        bool isControl;
        const char* key;
        QJsonValue value;
    };
    QJsonArray badCheck{QJsonObject{{"id", "a/b"}, {"state", "passed"}, {"at", 3}}};
    QJsonArray badState{QJsonObject{{"id", "ok"}, {"state", "won"}, {"at", 3}}};
    QJsonArray tooMany;
    // The loop includes the limit itself, so the list ends up one check longer than allowed.
    for (int i = 0; i <= kMaxSeatChecks; ++i)
        tooMany.append(QJsonObject{{"id", "c"}, {"state", "open"}, {"at", 0}});
    const Row rows[] = {
        {"a path", true, "exercise", "../share/exercises/daily_dsc_test.toml"},
        {"an absolute path", true, "exercise", "/tmp/x.toml"},
        {"not a toml file", true, "exercise", "daily_dsc_test"},
        {"no start", true, "start", QJsonValue()},
        {"a start before 1970", true, "start", -5},
        {"an unknown action", true, "action", "restart"},
        {"no id", true, "id", QJsonValue()},
        {"checks of a path", false, "exercise", "a/b.toml"},
        {"a check id with a slash", false, "checks", badCheck},
        {"an unknown state", false, "checks", badState},
        {"too many checks", false, "checks", tooMany},
        {"a negative score", false, "score", -1},
        {"a report too large", false, "report", QString(kMaxReportBytes + 1, u'x')},
        {"finished not a flag", false, "finished", "yes"},
    };
    for (const Row& r : rows) {
        // A fresh copy for each row keeps the damage of one row out of the next.
        QJsonObject o = r.isControl ? control : seat;
        if (r.value.isUndefined() || r.value.isNull())
            o.remove(QLatin1String(r.key));
        else
            o[QLatin1String(r.key)] = r.value;
        const QByteArray doc = QJsonDocument(o).toJson();
        EXPECT_FALSE(r.isControl ? DecodeExerciseControl(doc).value.has_value()
                                 : DecodeSeatChecks(doc).value.has_value())
            << r.name;
    }
}

// What a seat shows and its alarms travel in its presence; a seat that sends neither (an older
// one) reads as showing nothing, and any part out of bounds refuses the whole document.
TEST(RoomMessageTest, ThePresenceCarriesTheShownSetAndAlarmsWithinBounds) {
    SPresence p{{"A", "SHIP A", 235001234, SPosition{3012, -90}}, true, 1000, 3, {"3-distress"}};
    const SDecoded<SPresence> back = DecodePresence(EncodePresence(p));
    ASSERT_TRUE(back.value) << back.error.toStdString();
    EXPECT_EQ(back.value->shown, 3);
    EXPECT_EQ(back.value->alarms, QStringList{"3-distress"});

    // Taking both keys out gives the document of an older seat. The rows below start from it too:
    // it is shown to decode, so a refusal can only come from the one key a row adds.
    QJsonObject base = QJsonDocument::fromJson(EncodePresence(p)).object();
    base.remove("shown");
    base.remove("alarms");
    const auto older = DecodePresence(QJsonDocument(base).toJson());
    ASSERT_TRUE(older.value);
    EXPECT_EQ(older.value->shown, 0);
    EXPECT_TRUE(older.value->alarms.isEmpty());

    QJsonArray many;
    // One alarm past the limit, each with the same text that was accepted above.
    for (int i = 0; i <= kMaxAlarms; ++i)
        many.append(QStringLiteral("3-distress"));
    const struct {
        const char* name;
        const char* key;
        QJsonValue value;
    } rows[] = {
        {"shown past the sets", "shown", kMaxShown + 1},
        {"shown negative", "shown", -1},
        {"shown not whole", "shown", 2.5},
        {"shown a text", "shown", "3"},
        {"alarms not a list", "alarms", "3-distress"},
        {"too many alarms", "alarms", many},
        {"an alarm with a slash", "alarms", QJsonArray{"3/distress"}},
        {"an alarm not a text", "alarms", QJsonArray{3}},
    };
    for (const auto& r : rows) {
        QJsonObject o = base;
        o[QLatin1String(r.key)] = r.value;
        EXPECT_FALSE(DecodePresence(QJsonDocument(o).toJson()).value) << r.name;
    }
}

TEST(RoomMessageTest, NamesThatCouldReachAnotherTopicAreRefused) {
    // In MQTT a slash separates topic levels and + and # are wildcards, so such a name would
    // change which topics are meant. The last name is 33 characters long.
    for (const char* bad :
         {"", "a/b", "+", "#", "seat one", "x\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"})
        EXPECT_FALSE(IsValidName(bad)) << bad;
    EXPECT_TRUE(IsValidName("Bridge-07_b"));
    // The seat comes back only when the room, the number of levels and the ending all fit. With
    // A/B in the seat's place there is one level too many, and the answer is empty.
    EXPECT_EQ(SeatOfTopic("R1", "torvan/R1/seat/A/traffic", "traffic"), "A");
    EXPECT_EQ(SeatOfTopic("R1", "torvan/R2/seat/A/traffic", "traffic"), "");
    EXPECT_EQ(SeatOfTopic("R1", "torvan/R1/seat/A/B/traffic", "traffic"), "");
}

TEST(RoomLinkTest, ACallSentAtOneSeatIsPostedOnTheOtherSeatsHubOnce) {
    // The broker is declared before the seats so that it is destroyed after them, as their links
    // work through it.
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000);
    ASSERT_TRUE(a.Join("A", 235001234));
    ASSERT_TRUE(b.Join("B", 235009876));
    broker.Flush();
    // A seat lists itself along with the others, one line each.
    EXPECT_EQ(b.room->DescribeRoom(), "seat A 235001234 connected\nseat B 235009876 connected\n");

    a.hub.Publish(3, Individual(235001234, 235009876));
    broker.Flush();
    EXPECT_EQ(a.hub.PendingCount(), 0u) << "a seat never hears its own call back";
    ASSERT_EQ(b.hub.PendingCount(), 1u);
    EXPECT_EQ(b.room->Received(), 1);

    // The broker delivers again after a reconnection: the copy is dropped.
    const QByteArray again = broker.History().back().payload;
    // The last message in the broker's history is A's call. Sending the same bytes again repeats
    // the document's id, and by that B knows the copy: Received was 1, and now Duplicates is 1
    // while the hub still holds one call.
    b.link->Publish("torvan/R1/seat/A/traffic", again, false);
    broker.Flush();
    EXPECT_EQ(b.hub.PendingCount(), 1u);
    EXPECT_EQ(b.room->Duplicates(), 1);
}

TEST(RoomLinkTest, MalformedAndForgedMessagesAreDroppedAndCounted) {
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000);
    a.Join("A", 235001234);
    b.Join("B", 235009876);
    broker.Flush();
    // Garbage, and a document that claims to come from seat C on seat A's topic.
    a.link->Publish("torvan/R1/seat/A/traffic", "{\"schema\":1,\"id\":", false);
    // This document is well formed and would decode; what refuses it is the seat inside, C,
    // against the seat in the topic, A.
    a.link->Publish("torvan/R1/seat/A/traffic",
                    EncodeTraffic({"C-1-1", "C", Individual(235000001, 235009876), std::nullopt}),
                    false);
    broker.Flush();
    EXPECT_EQ(b.hub.PendingCount(), 0u);
    EXPECT_EQ(b.room->Dropped(), 2);
    // Each refused message leaves one log line, so the two messages give two lines.
    EXPECT_TRUE(b.log.filter("dropped").size() == 2) << b.log.join('\n').toStdString();
    EXPECT_FALSE(b.log.join('\n').contains("secret-word")) << "the password is never logged";
}

TEST(RoomLinkTest, ASeatThatDropsIsShownGoneThroughItsWill) {
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000);
    a.Join("A", 235001234);
    b.Join("B", 235009876);
    broker.Flush();
    // A does not leave the room itself: the broker publishes the will A left with it on
    // connecting. The seat stays in B's list, marked gone.
    broker.Drop(*a.link);
    broker.Flush();
    EXPECT_EQ(b.room->DescribeRoom(), "seat A 235001234 gone\nseat B 235009876 connected\n");
}

TEST(RoomLinkTest, WhatASeatSendsWithoutTheBrokerGoesOutWhenItIsBack) {
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000);
    a.Join("A", 235001234);
    b.Join("B", 235009876);
    broker.Flush();
    broker.Drop(*a.link);
    a.hub.Publish(3, Individual(235001234, 235009876));
    // The same call twice on purpose. Both must arrive, 2 pending and not 1, so a repeat is told
    // by the document's id and not by what the call says.
    a.hub.Publish(3, Individual(235001234, 235009876));
    broker.Flush();
    EXPECT_EQ(b.hub.PendingCount(), 0u);
    broker.Restore(*a.link);
    broker.Flush();
    EXPECT_EQ(b.hub.PendingCount(), 2u);
    // Both calls count as sent once the link is back and they have gone out.
    EXPECT_EQ(a.room->Sent(), 2);
}

TEST(RoomLinkTest, TheLaterSeatWithAnMmsiAlreadyInTheRoomLeaves) {
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000);
    a.Join("A", 235001234);
    broker.Flush();
    // B comes second both in joining and by its wall clock, 2000 against 1000, and so it is the
    // one that has to give way.
    b.Join("B", 235001234);
    broker.Flush();
    EXPECT_FALSE(a.room->RefusedForMmsi());
    EXPECT_TRUE(b.room->RefusedForMmsi());
    EXPECT_FALSE(b.room->Joined());
    EXPECT_TRUE(b.log.join('\n').contains("has MMSI 235001234 already"));
    // Seat A still sends to the room; seat B no longer takes anything from it.
    a.hub.Publish(3, Individual(235001234, 235009876));
    broker.Flush();
    EXPECT_EQ(b.hub.PendingCount(), 0u);
}

TEST(RoomLinkTest, TheInstructorInjectsForOneSeatOrAll) {
    CFakeBroker broker;
    SSeat a(broker, 1000), b(broker, 2000), teacher(broker, 500);
    a.Join("A", 235001234);
    b.Join("B", 235009876);
    SRoomConfig c;
    c.room = "R1";
    c.seat = kInstructorUser;
    // The instructor joins under a reserved seat name and with an empty station, as it has no ship
    // of its own.
    ASSERT_TRUE(teacher.room->Join(c, ERole::Instructor, {}));
    broker.Flush();
    SDscCall alert;
    alert.format = EDscFormat::Distress;
    alert.category = EDscCategory::Distress;
    // The caller is a ship that no seat in the room plays.
    alert.from = 211239680;
    alert.nature = EDscNature::Fire;
    alert.position = SPosition{3018, -102};
    // Minutes since midnight: 14:12 is 14 * 60 + 12 = 852.
    alert.utc_min = 14 * 60 + 12;
    alert.tc1 = ETelecommand::J3E;
    ASSERT_TRUE(teacher.room->Inject({"i-1", "B", alert, 5, std::nullopt}));
    // An empty seat name addresses every seat. So A gets only i-2, one call, while B gets i-1 and
    // i-2, two calls.
    ASSERT_TRUE(teacher.room->Inject({"i-2", "", alert, 0, std::nullopt}));
    broker.Flush();
    EXPECT_EQ(a.hub.PendingCount(), 1u);
    EXPECT_EQ(b.hub.PendingCount(), 2u);
    // The role given to Join decides this; the document is of the same form as the one accepted
    // from the instructor.
    EXPECT_FALSE(a.room->Inject({"i-3", "", alert, 0, std::nullopt})) << "a seat cannot inject";
}
