/*
 * Turns the instructor's controls into exercise runs on this seat and reports their checks back to
 * the room. Each tick first drains the received controls, which set or clear the one waiting
 * start, then begins that start once the room's clock reaches it, and last publishes a snapshot of
 * the checks. A stop handled in the same tick as a due start therefore still cancels it. A
 * non-empty running_ is what keeps publishing going, and the final document clears it.
 */
#include "app/RoomExercise.h"

#include "exercise/ExerciseHost.h"
#include "platform/Paths.h"
#include "room/RoomLink.h"

#include <QFile>

namespace torvan {

using room::SCheckState;
using room::SExerciseControl;
using room::SSeatChecks;

CRoomExerciseSeat::CRoomExerciseSeat(CSimulatorApp& app) : app_(app) {}

exercise::CExerciseHost* CRoomExerciseSeat::Host() const {
    return app_.FindExtension<exercise::CExerciseHost>();
}

void CRoomExerciseSeat::OnTick() {
    room::CRoomLink* room = app_.Room();
    exercise::CExerciseHost* host = Host();
    if (!room || !host) return;
    for (const SExerciseControl& c : room->TakeExerciseControls())
        Take(c);
    if (pending_ && room->WallNow() >= pending_->start_ms) {
        // Copied and cleared before starting, so a start that fails is logged once and not tried
        // again on the next tick.
        const SPending p = *pending_;
        pending_.reset();
        if (host->IsRunning()) host->Stop();
        if (const QString why = host->Start(p.path); !why.isEmpty()) {
            app_.AddLogEntry(0, QStringLiteral("Classroom: the exercise %1 did not start: %2")
                                    .arg(p.exercise, why));
        } else {
            running_ = p.exercise;
            // Forgetting the earlier document lets the first one of this run go out even if it
            // reads the same.
            lastSent_.clear();
            app_.AddLogEntry(0, QStringLiteral("Classroom: the instructor started the exercise %1")
                                    .arg(p.exercise));
        }
    }
    if (running_.isEmpty()) return;
    // The checks go out when one is decided; the open ones' running times do not count.
    Publish(!host->IsRunning());
}

void CRoomExerciseSeat::Take(const SExerciseControl& c) {
    exercise::CExerciseHost* host = Host();
    // A stop leaves running_ set, so that the tick can still publish the final document once the
    // host no longer runs.
    if (c.action == SExerciseControl::EAction::Stop) {
        pending_.reset();
        if (!running_.isEmpty() && host->IsRunning()) {
            app_.AddLogEntry(0, QStringLiteral("Classroom: the instructor stopped the exercise"));
            host->Stop();
        }
        return;
    }
    const std::int64_t now = app_.Room()->WallNow();
    // Both limits are inclusive: a start 100 s past is accepted, one 121 s past is refused.
    if (c.start_ms + kLateStart_ms < now || c.start_ms > now + kEarlyStart_ms) {
        app_.AddLogEntry(0, QStringLiteral("Classroom: the exercise %1 was not started: its start "
                                           "time is too far from now")
                                .arg(c.exercise));
        return;
    }
    // Only a name the shipped library lists; the network never names a path.
    const QString path =
        JoinPath(JoinPath(app_.GetBasePath(), QStringLiteral("exercises")), c.exercise);
    bool listed = false;
    for (const exercise::SExerciseEntry& e : host->ListExercises())
        if (e.path == path && e.error.isEmpty()) listed = true;
    if (!room::IsValidExerciseName(c.exercise) || !listed) {
        app_.AddLogEntry(0, QStringLiteral("Classroom: the exercise %1 is not in this seat's "
                                           "library")
                                .arg(c.exercise));
        return;
    }
    // Replaces any start still waiting, so the last accepted control wins.
    pending_ = SPending{c.exercise, path, c.start_ms};
}

std::optional<SSeatChecks> CRoomExerciseSeat::Checks() const {
    const exercise::CExerciseHost* host = Host();
    const exercise::CExerciseEngine* engine = host ? host->Engine() : nullptr;
    if (!engine) return std::nullopt;
    SSeatChecks c;
    c.exercise = running_;
    c.title = engine->Exercise().title.left(400);
    c.score = engine->Score();
    c.of = engine->MaxScore();
    c.passed = engine->Passed();
    const auto& checks = engine->Exercise().checks;
    const auto& results = engine->Results();
    // Stops at the shorter of the two lists or at the room's cap; the score and maximum above
    // still come from the whole engine.
    for (std::size_t i = 0; i < checks.size() && i < results.size() &&
                            c.checks.size() < std::size_t(room::kMaxSeatChecks);
         ++i) {
        SCheckState s;
        s.id = checks[i].id;
        switch (results[i].status) {
        case exercise::ECheckStatus::Open:
            s.state = SCheckState::EState::Open;
            break;
        case exercise::ECheckStatus::Passed:
            s.state = SCheckState::EState::Passed;
            // Whole seconds, rounded down: 59999 ms gives 59.
            s.at_s = int(results[i].at_ms / 1000);
            break;
        case exercise::ECheckStatus::Missed:
            s.state = SCheckState::EState::Missed;
            s.at_s = int(results[i].at_ms / 1000);
            break;
        }
        c.checks.push_back(s);
    }
    return c;
}

void CRoomExerciseSeat::Publish(bool finished) {
    std::optional<SSeatChecks> c = Checks();
    if (!c) return;
    c->finished = finished;
    const QByteArray doc = room::EncodeSeatChecks(*c);
    // Called every tick, so an unchanged document is dropped here; the final one goes out even
    // when unchanged.
    if (doc == lastSent_ && !finished) return;
    lastSent_ = doc;
    if (finished) {
        // Cleared only after Checks() has copied the name, and it makes this document the last.
        running_.clear();
        // The seat's own report goes with the last document, when it was written and fits.
        const QString base = Host()->LastReportBase();
        QFile csv(base + QStringLiteral(".csv"));
        // A report over the size limit is left out whole, not cut, and the checks go without it.
        if (!base.isEmpty() && csv.open(QIODevice::ReadOnly) && csv.size() <= room::kMaxReportBytes)
            c->report = QString::fromUtf8(csv.read(room::kMaxReportBytes));
    }
    app_.Room()->PublishChecks(*c);
}

void LinkRoomExercises(CAppContext& app) {
    // Any other kind of context gets no seat.
    if (auto* sim = dynamic_cast<CSimulatorApp*>(&app))
        sim->AddExtension(std::make_unique<CRoomExerciseSeat>(*sim));
}

} // namespace torvan
