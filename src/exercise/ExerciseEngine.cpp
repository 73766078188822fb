/*
 * Plays an exercise as a graph: injects and checks wait on each other through their after ids, and
 * Decide and Resolve call each other to walk it when something happens or fails to happen. Tick
 * drives the clock side: it fires what is due, compares state lines and closes windows. Log texts
 * and traffic go into queue_, and DrainEvents hands them to the open checks. busy_ is held while
 * injects fire and checks are decided, so an event raised meanwhile waits in the queue. Before
 * Start and after End, ticks and events are ignored.
 */
#include "exercise/ExerciseEngine.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace torvan::exercise {

// The switch has no default, so a compiler can point out a status added without a name.
const char* StatusName(ECheckStatus status) {
    switch (status) {
    case ECheckStatus::Passed:
        return "passed";
    case ECheckStatus::Missed:
        return "missed";
    case ECheckStatus::Open:
        break;
    }
    return "open";
}

const char* EndReasonName(EEndReason reason) {
    switch (reason) {
    case EEndReason::TimeLimit:
        return "time limit";
    case EEndReason::Stopped:
        return "stopped";
    case EEndReason::AllDecided:
        return "every check decided";
    case EEndReason::None:
        break;
    }
    return "running";
}

namespace {

// Each wanted pair must stand in message with an equal value. Keys that only message has are
// ignored, so an empty want matches everything. Of a repeated key only the first entry counts:
// against freq=1, freq=2 a wanted freq=2 fails.
bool Matches(const SKeyValues& want, const SKeyValues& message) {
    for (const auto& [k, v] : want) {
        bool found = false;
        for (const auto& [mk, mv] : message)
            if (mk == k) {
                found = mv == v;
                break;
            }
        if (!found) return false;
    }
    return true;
}

} // namespace

CExerciseEngine::CExerciseEngine(const SExercise& exercise, IExerciseWorld& world,
                                 IExerciseRecorder* recorder)
    : exercise_(exercise), world_(world), recorder_(recorder) {
    const std::size_t ni = exercise_.injects.size(), nc = exercise_.checks.size();
    results_.resize(nc);
    fireAt_ms_.assign(ni, -1);
    fired_.assign(ni, false);
    windowEnd_ms_.assign(nc, -1);
    // Injects take slots 0 to ni - 1 and checks follow: with 3 injects, check 1 has slot 4. index_
    // uses the same numbers, so Resolve can look up an id of either sort.
    dependents_.resize(ni + nc);
    QHash<QString, int>& index = index_;
    for (std::size_t i = 0; i < ni; ++i)
        index.insert(exercise_.injects[i].id, static_cast<int>(i));
    for (std::size_t i = 0; i < nc; ++i)
        index.insert(exercise_.checks[i].id, static_cast<int>(ni + i));
    // index.value gives 0 for an id it does not hold, which would tie the entry to the first slot.
    // Every after must therefore name an entry of the exercise; ReadExercise refuses a file where
    // one does not.
    for (std::size_t i = 0; i < ni; ++i)
        if (const QString& a = exercise_.injects[i].after; !a.isEmpty())
            dependents_[static_cast<std::size_t>(index.value(a))].push_back(
                {false, static_cast<int>(i)});
    for (std::size_t i = 0; i < nc; ++i)
        if (const QString& a = exercise_.checks[i].after; !a.isEmpty())
            dependents_[static_cast<std::size_t>(index.value(a))].push_back(
                {true, static_cast<int>(i)});
    // One watch for each set, however many state checks share it. The list does not grow after
    // this, so Open can touch watches while EvaluateStates walks them.
    for (const SCheck& c : exercise_.checks)
        if (c.kind == ECheckKind::State &&
            std::none_of(watches_.begin(), watches_.end(),
                         [&c](const SSetWatch& w) { return w.set == c.set; }))
            watches_.push_back(SSetWatch{c.set, {}, false, {}, false});
    undecided_ = static_cast<int>(nc);
}

void CExerciseEngine::Start() {
    if (started_) return;
    started_ = true;
    // Events raised by the first injects are held until the checks that wait for those injects are
    // open too.
    busy_ = true;
    for (std::size_t i = 0; i < exercise_.injects.size(); ++i)
        if (exercise_.injects[i].after.isEmpty()) Schedule(static_cast<int>(i), 0);
    for (std::size_t i = 0; i < exercise_.checks.size(); ++i)
        if (exercise_.checks[i].after.isEmpty()) Open(static_cast<int>(i), 0);
    FireDue(0);
    busy_ = false;
    DrainEvents();
    UpdateNextDue();
}

// at_s counts from at_ms, the moment of the anchor: an anchor at 60 000 with at_s 30 is due at 90
// 000. nextDue_ms_ is only lowered here, so Tick cannot overlook the new inject.
void CExerciseEngine::Schedule(int inject, std::int64_t at_ms) {
    fireAt_ms_[static_cast<std::size_t>(inject)] =
        at_ms + std::int64_t(exercise_.injects[static_cast<std::size_t>(inject)].at_s) * 1000;
    nextDue_ms_ = nextDue_ms_ < 0
                      ? fireAt_ms_[static_cast<std::size_t>(inject)]
                      : std::min(nextDue_ms_, fireAt_ms_[static_cast<std::size_t>(inject)]);
}

// The window ends within_s after at_ms, but no later than the time limit. With a limit of 600 s, a
// check opened at 580 000 for 60 s closes at 600 000, not 640 000.
void CExerciseEngine::Open(int check, std::int64_t at_ms) {
    const auto i = static_cast<std::size_t>(check);
    const SCheck& c = exercise_.checks[i];
    const std::int64_t limit_ms = std::int64_t(exercise_.timeLimit_s) * 1000;
    windowEnd_ms_[i] =
        c.within_s < 0 ? limit_ms : std::min(limit_ms, at_ms + std::int64_t(c.within_s) * 1000);
    openWindows_.push_back(check);
    if (c.kind == ECheckKind::State) {
        for (SSetWatch& w : watches_)
            if (w.set == c.set) {
                w.checks.push_back(check);
                // The set's lines may be the same as at the last comparison, but this check has
                // not been held against them yet.
                w.fresh = true;
            }
    } else {
        openEvents_.push_back(check);
    }
    nextDue_ms_ = nextDue_ms_ < 0 ? windowEnd_ms_[i] : std::min(nextDue_ms_, windowEnd_ms_[i]);
}

// An inject fired or a check passed (happened), or it never will (a check missed, or an
// inject whose own anchor never came): what waits for it starts now, or never.
void CExerciseEngine::Resolve(const QString& id, std::int64_t at_ms, bool happened) {
    const auto it = index_.constFind(id);
    if (it == index_.constEnd()) return;
    const auto k = static_cast<std::size_t>(*it);
    for (const SRef& r : dependents_[k]) {
        // A check whose anchor never comes is missed, or passes if it is a never check; that pass
        // in turn starts what waits for it.
        if (r.check) {
            if (happened)
                Open(r.index, at_ms);
            else
                Decide(r.index, at_ms, false);
        } else if (happened) {
            Schedule(r.index, at_ms);
        } else {
            // The inject stays unscheduled and the news goes on to its own dependents. The
            // recursion ends because the reader refuses loops of afters.
            Resolve(exercise_.injects[static_cast<std::size_t>(r.index)].id, at_ms, false);
        }
    }
}

// happened: the check's event took place within its window (or, closing, did not).
void CExerciseEngine::Decide(int check, std::int64_t at_ms, bool happened) {
    const auto i = static_cast<std::size_t>(check);
    SCheckResult& r = results_[i];
    // Open also covers checks whose window has not begun. The first decision stands; later events
    // and closing windows do not change it.
    if (r.status != ECheckStatus::Open) return;
    const SCheck& c = exercise_.checks[i];
    const bool passed = c.never ? !happened : happened;
    r.status = passed ? ECheckStatus::Passed : ECheckStatus::Missed;
    r.at_ms = at_ms;
    --undecided_;
    if (recorder_) recorder_->OnDecided(at_ms, c, r.status);
    Resolve(c.id, at_ms, passed);
}

void CExerciseEngine::FireDue(std::int64_t elapsed_ms) {
    // In time order, and in file order within a time; firing may schedule further injects
    // due at once, so look again until nothing is due.
    while (true) {
        int next = -1;
        for (std::size_t i = 0; i < fireAt_ms_.size(); ++i)
            if (!fired_[i] && fireAt_ms_[i] >= 0 && fireAt_ms_[i] <= elapsed_ms &&
                (next < 0 || fireAt_ms_[i] < fireAt_ms_[static_cast<std::size_t>(next)]))
                next = static_cast<int>(i);
        if (next < 0) return;
        const auto i = static_cast<std::size_t>(next);
        fired_[i] = true;
        // It happens at this tick, which may be a little after it was due.
        const std::int64_t at = elapsed_ms;
        if (recorder_) recorder_->OnInject(at, exercise_.injects[i]);
        world_.Fire(exercise_.injects[i]);
        // Runs after Fire but before the queue is drained, so what the inject made the sets log
        // can still meet the checks it opens.
        Resolve(exercise_.injects[i].id, at, true);
    }
}

void CExerciseEngine::CloseDue(std::int64_t elapsed_ms) {
    // An index loop, because Decide can open more checks and append to openWindows_; those already
    // past their end close in the same run. The decision carries the window's end, not the tick: a
    // window ending at 30 000 and closed by a tick at 30 400 is decided at 30 000, and follow-ups
    // count from there.
    for (std::size_t k = 0; k < openWindows_.size(); ++k) {
        const int c = openWindows_[k];
        const auto i = static_cast<std::size_t>(c);
        if (results_[i].status == ECheckStatus::Open && windowEnd_ms_[i] <= elapsed_ms)
            Decide(c, windowEnd_ms_[i], false);
    }
}

void CExerciseEngine::EvaluateStates(std::int64_t elapsed_ms) {
    for (SSetWatch& w : watches_) {
        std::erase_if(w.checks, [this](int c) {
            return results_[static_cast<std::size_t>(c)].status != ECheckStatus::Open;
        });
        if (w.checks.empty()) continue;
        QStringList lines = world_.StateLines(w.set);
        // known tells a first answer without lines from an unchanged one.
        const bool changed = !w.known || lines != w.lines;
        if (!changed && !w.fresh) continue;
        w.lines = std::move(lines);
        w.known = true;
        // Cleared before the comparisons, because a Decide below may open another check on this
        // set and must be able to set it again.
        w.fresh = false;
        // A copy, since Open can append to w.checks during the loop.
        const std::vector<int> checks = w.checks;
        for (int c : checks) {
            const SCheck& check = exercise_.checks[static_cast<std::size_t>(c)];
            for (const QString& line : w.lines)
                if (line.contains(check.stateLine)) {
                    Decide(c, elapsed_ms, true);
                    break;
                }
        }
    }
}

void CExerciseEngine::Deliver(const SEvent& e) {
    std::erase_if(openEvents_, [this](int c) {
        return results_[static_cast<std::size_t>(c)].status != ECheckStatus::Open;
    });
    // A copy, so a check opened by this event is not tested against the same event.
    const std::vector<int> checks = openEvents_;
    for (int c : checks) {
        const SCheck& check = exercise_.checks[static_cast<std::size_t>(c)];
        bool hit = false;
        if (e.kind == SEvent::Log)
            hit = check.kind == ECheckKind::Logged && check.regex.match(e.text).hasMatch();
        else
            hit = check.kind == (e.sent ? ECheckKind::Sent : ECheckKind::Received) &&
                  Matches(check.match, e.keys);
        if (hit) Decide(c, e.at_ms, true);
    }
}

void CExerciseEngine::DrainEvents() {
    if (busy_) return;
    busy_ = true;
    while (!queue_.empty() && IsRunning()) {
        const SEvent e = std::move(queue_.front());
        queue_.pop_front();
        Deliver(e);
    }
    queue_.clear();
    busy_ = false;
    if (IsRunning() && AllDecided()) {
        // Windows that close with the time limit end the exercise by its limit.
        const std::int64_t limit_ms = std::int64_t(exercise_.timeLimit_s) * 1000;
        if (now_ms_ >= limit_ms)
            End(limit_ms, EEndReason::TimeLimit);
        else
            End(now_ms_, EEndReason::AllDecided);
    }
}

void CExerciseEngine::OnLog(std::int64_t elapsed_ms, int set, const QString& text, bool byInject) {
    if (!IsRunning()) return;
    if (recorder_) recorder_->OnAction(elapsed_ms, set, text, byInject);
    // The recorder has heard of it already, but inside Start or Tick the checks wait until the
    // queue is drained.
    queue_.push_back(SEvent{elapsed_ms, SEvent::Log, set, text, false, {}});
    DrainEvents();
}

void CExerciseEngine::OnTraffic(std::int64_t elapsed_ms, bool sent, const SKeyValues& keys) {
    if (!IsRunning()) return;
    if (recorder_) recorder_->OnTraffic(elapsed_ms, sent, keys);
    queue_.push_back(SEvent{elapsed_ms, SEvent::Traffic, 0, QString(), sent, keys});
    DrainEvents();
}

// Counts afresh, because Schedule and Open only lower the value. A check decided early leaves it
// too low, which costs one idle pass at that time. Decided checks leave openWindows_ here and not
// in Decide, which may run while CloseDue walks the list.
void CExerciseEngine::UpdateNextDue() {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < fireAt_ms_.size(); ++i)
        if (!fired_[i] && fireAt_ms_[i] >= 0) next = std::min(next, fireAt_ms_[i]);
    std::erase_if(openWindows_, [this](int c) {
        return results_[static_cast<std::size_t>(c)].status != ECheckStatus::Open;
    });
    for (int c : openWindows_)
        next = std::min(next, windowEnd_ms_[static_cast<std::size_t>(c)]);
    nextDue_ms_ = next == std::numeric_limits<std::int64_t>::max() ? -1 : next;
}

bool CExerciseEngine::AllDecided() const {
    // Without checks undecided_ is 0 from the beginning, and the exercise has to run to its limit
    // or to Stop.
    return !results_.empty() && undecided_ == 0;
}

// The order matters: injects fire, the events they raised are delivered, states are compared, and
// windows close last, so a state line seen at this tick still counts for a window ending now. Time
// is held to the limit, so an inject due later does not fire.
void CExerciseEngine::Tick(std::int64_t elapsed_ms) {
    if (!IsRunning() || busy_) return;
    now_ms_ = elapsed_ms;
    const std::int64_t limit_ms = std::int64_t(exercise_.timeLimit_s) * 1000;
    const std::int64_t t = std::min(elapsed_ms, limit_ms);
    busy_ = true;
    const bool due = nextDue_ms_ >= 0 && nextDue_ms_ <= t;
    if (due) FireDue(t);
    busy_ = false;
    DrainEvents();
    // Draining may have decided the last check and ended the exercise.
    if (!IsRunning()) return;
    busy_ = true;
    EvaluateStates(t);
    if (due) CloseDue(t);
    busy_ = false;
    DrainEvents();
    if (due) UpdateNextDue();
    if (IsRunning() && elapsed_ms >= limit_ms) End(limit_ms, EEndReason::TimeLimit);
}

void CExerciseEngine::Stop(std::int64_t elapsed_ms) {
    if (!IsRunning()) return;
    now_ms_ = elapsed_ms;
    End(std::min(elapsed_ms, std::int64_t(exercise_.timeLimit_s) * 1000), EEndReason::Stopped);
}

void CExerciseEngine::End(std::int64_t at_ms, EEndReason reason) {
    if (end_ != EEndReason::None) return;
    // Whatever is still open is decided now: the event did not come in time (a `never` check
    // therefore passes). Checks that never opened are decided the same way.
    busy_ = true;
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (results_[i].status == ECheckStatus::Open) Decide(static_cast<int>(i), at_ms, false);
    busy_ = false;
    // From here IsRunning is false, so events that arrive later reach neither the checks nor the
    // recorder.
    end_ = reason;
    endedAt_ms_ = at_ms;
    queue_.clear();
    if (recorder_) recorder_->OnEnd(at_ms, reason);
}

// Open and missed checks add nothing, so the score can be read while the exercise runs.
int CExerciseEngine::Score() const {
    int s = 0;
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (results_[i].status == ECheckStatus::Passed) s += exercise_.checks[i].points;
    return s;
}

int CExerciseEngine::MaxScore() const {
    int s = 0;
    for (const SCheck& c : exercise_.checks)
        s += c.points;
    return s;
}

// An exercise without essential checks passes whatever its score.
bool CExerciseEngine::Passed() const {
    for (std::size_t i = 0; i < results_.size(); ++i)
        if (exercise_.checks[i].essential && results_[i].status != ECheckStatus::Passed)
            return false;
    return true;
}

} // namespace torvan::exercise
