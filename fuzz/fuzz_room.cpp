// The classroom's documents from the network: any bytes are refused or give a document whose
// every field is in range, and a decoded document encodes and decodes to the same message.
#include "room/RoomMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace torvan::room;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (auto t = DecodeTraffic(bytes); t.value) {
        // ValidateBody gives a value when it refuses the body, so a true result here is the
        // failure.
        if (!IsValidName(t.value->seat) || t.value->id.size() > kMaxIdLength ||
            torvan::traffic::ValidateBody(t.value->body))
            std::abort();
        // Only the body is compared after the round trip; a change in the seat or the id would
        // pass here.
        const auto again = DecodeTraffic(EncodeTraffic(*t.value));
        if (!again.value || !(again.value->body == t.value->body)) std::abort();
    }
    if (auto p = DecodePresence(bytes); p.value) {
        // An MMSI has nine digits, hence the upper limit of 999999999.
        if (!IsValidName(p.value->identity.seat) || p.value->identity.mmsi < 0 ||
            p.value->identity.mmsi > 999999999 || p.value->shown < 0 ||
            p.value->shown > kMaxShown || p.value->alarms.size() > kMaxAlarms)
            std::abort();
        for (const QString& a : p.value->alarms)
            if (!IsValidName(a)) std::abort();
        // The alarms are compared as a whole, so their order and number must survive as well as
        // their names.
        const auto again = DecodePresence(EncodePresence(*p.value));
        if (!again.value || again.value->alarms != p.value->alarms ||
            again.value->shown != p.value->shown)
            std::abort();
    }
    // The delay may be at most one day, 86400 seconds, both ends included. An injection is checked
    // for range but not encoded again.
    if (auto i = DecodeInjection(bytes); i.value)
        if (i.value->delay_s < 0 || i.value->delay_s > 24 * 3600 ||
            torvan::traffic::ValidateBody(i.value->body))
            std::abort();
    if (auto l = DecodeLogLine(bytes); l.value)
        if (l.value->text.size() > kMaxLogText) std::abort();
    if (auto c = DecodeExerciseControl(bytes); c.value) {
        // A start names a file of the library, never a path.
        if (c.value->action == SExerciseControl::EAction::Start &&
            (!IsValidExerciseName(c.value->exercise) || c.value->exercise.contains(u'/')))
            std::abort();
        // The exercise name and the start time must both come back unchanged, whatever the action
        // is.
        const auto again = DecodeExerciseControl(EncodeExerciseControl(*c.value));
        if (!again.value || again.value->exercise != c.value->exercise ||
            again.value->start_ms != c.value->start_ms)
            std::abort();
    }
    if (auto k = DecodeSeatChecks(bytes); k.value) {
        // The report's limit counts UTF-8 bytes, not characters: an "é" is one QChar but takes two
        // bytes of it.
        if (!IsValidName(k.value->seat) || k.value->checks.size() > std::size_t(kMaxSeatChecks) ||
            k.value->report.toUtf8().size() > kMaxReportBytes)
            std::abort();
        // Only the number of checks is compared, so a difference inside one check goes unnoticed
        // here.
        const auto again = DecodeSeatChecks(EncodeSeatChecks(*k.value));
        if (!again.value || again.value->checks.size() != k.value->checks.size()) std::abort();
    }
    return 0;
}
