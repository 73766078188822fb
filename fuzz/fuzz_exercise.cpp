// Exercise files and exercise journals: any bytes give a refusal or an exercise within its
// bounds, and a journal of any bytes gives a bounded report or none.
#include "exercise/ExerciseFile.h"
#include "exercise/ExerciseJournal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvan::exercise;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SExerciseRead r = ReadExercise(bytes);
    if (r.exercise.has_value() == !r.error.isEmpty()) std::abort();
    if (r.exercise) {
        const SExercise& e = *r.exercise;
        if (e.injects.size() > kMaxInjects || e.checks.size() > kMaxChecks) std::abort();
        if (e.title.size() > kMaxTextChars || e.briefing.size() > kMaxBriefingChars) std::abort();
        if (e.timeLimit_s <= 0 || e.timeLimit_s > kMaxTime_s) std::abort();
        for (const SCheck& c : e.checks)
            if (c.id.isEmpty() || c.id.size() > kMaxIdChars || c.text.size() > kMaxTextChars ||
                c.within_s > kMaxTime_s)
                std::abort();
        for (const SInject& in : e.injects)
            if (in.at_s < 0 || in.at_s > kMaxTime_s || in.keys.size() > kMaxTrafficKeys)
                std::abort();
    }
    if (const auto report = ReadJournal(bytes)) {
        if (report->checks.size() > kMaxChecks || report->events.size() > kMaxJournalEvents)
            std::abort();
        (void)report->Score();
        (void)report->Duration_ms();
    }
    return 0;
}
