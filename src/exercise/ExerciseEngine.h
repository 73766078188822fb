#pragma once
// CExerciseEngine: plays one exercise and decides its checks.
//
// A plain object with no widget and no clock of its own: the exercise host owns it, feeds it
// the exercise's elapsed time at every tick of the simulator's clock, and hands it what
// happens on board (activity log texts, traffic the sets sent and took in) as it happens. The
// engine fires the injects when they are due (through IExerciseWorld), reads the state lines
// of the sets that open state checks name, and decides each check with its time: a check
// passes at the first event that meets it inside its window, and is missed when the window
// closes; a `never` check the other way round. The exercise ends at its time limit, at Stop,
// or once every check is decided. What happens is told to an IExerciseRecorder as it happens.
//
// Speed: a tick costs nothing for checks that are not open or whose window is not due; the
// state lines of a set are asked once a tick and open state checks are compared again only
// when the set's lines changed or the check has just opened.

#include "exercise/ExerciseFile.h"

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <vector>

namespace torvan::exercise {

enum class ECheckStatus { Open, Passed, Missed };
enum class EEndReason { None, TimeLimit, Stopped, AllDecided };

const char* StatusName(ECheckStatus status);
const char* EndReasonName(EEndReason reason);

struct SCheckResult {
    ECheckStatus status = ECheckStatus::Open;
    std::int64_t at_ms = -1; // when it was decided
};

// What the exercise does to the ship.
class IExerciseWorld {
public:
    virtual ~IExerciseWorld() = default;
    // The set's state lines now, as the driver's `dump state` prints them.
    virtual QStringList StateLines(int set) = 0;
    // The inject happens now (traffic posted, a fault applied).
    virtual void Fire(const SInject& inject) = 0;
};

// Everything that happens, in the order it happens.
class IExerciseRecorder {
public:
    virtual ~IExerciseRecorder() = default;
    virtual void OnInject(std::int64_t at_ms, const SInject& inject) = 0;
    // A set wrote to the activity log: the trainee's action, or (byInject) what an inject
    // made the set do as it fired.
    virtual void OnAction(std::int64_t at_ms, int set, const QString& text, bool byInject) = 0;
    virtual void OnTraffic(std::int64_t at_ms, bool sent, const SKeyValues& keys) = 0;
    virtual void OnDecided(std::int64_t at_ms, const SCheck& check, ECheckStatus status) = 0;
    virtual void OnEnd(std::int64_t at_ms, EEndReason reason) = 0;
};

class CExerciseEngine {
public:
    CExerciseEngine(const SExercise& exercise, IExerciseWorld& world,
                    IExerciseRecorder* recorder = nullptr);

    // Fires what is due at 00:00 and opens the checks that start with the exercise.
    void Start();
    // One tick of the simulator's clock, elapsed_ms after the start.
    void Tick(std::int64_t elapsed_ms);
    // A text written to the activity log by a set; byInject while an inject fires.
    void OnLog(std::int64_t elapsed_ms, int set, const QString& text, bool byInject = false);
    // A message a set sent (published on the hub) or took in.
    void OnTraffic(std::int64_t elapsed_ms, bool sent, const SKeyValues& keys);
    // The instructor or the trainee stopped the exercise.
    void Stop(std::int64_t elapsed_ms);

    bool IsRunning() const { return started_ && end_ == EEndReason::None; }
    EEndReason EndReason() const { return end_; }
    std::int64_t EndedAt_ms() const { return endedAt_ms_; }
    const SExercise& Exercise() const { return exercise_; }
    const std::vector<SCheckResult>& Results() const { return results_; }
    int Score() const;
    int MaxScore() const;
    // Passed when no essential check is missed or still open.
    bool Passed() const;

private:
    struct SRef {
        bool check;
        int index;
    };
    struct SEvent {
        std::int64_t at_ms;
        enum { Log, Traffic } kind;
        int set;
        QString text;
        bool sent;
        SKeyValues keys;
    };
    struct SSetWatch {
        int set = 0;
        QStringList lines;
        bool known = false;
        std::vector<int> checks; // open state checks of the set
        bool fresh = false;      // a check was added since the last comparison
    };

    void Resolve(const QString& id, std::int64_t at_ms, bool happened);
    void Schedule(int inject, std::int64_t at_ms);
    void Open(int check, std::int64_t at_ms);
    void Decide(int check, std::int64_t at_ms, bool happened);
    void FireDue(std::int64_t elapsed_ms);
    void CloseDue(std::int64_t elapsed_ms);
    void EvaluateStates(std::int64_t elapsed_ms);
    void Deliver(const SEvent& event);
    void DrainEvents();
    void End(std::int64_t at_ms, EEndReason reason);
    void UpdateNextDue();
    bool AllDecided() const;

    SExercise exercise_;
    IExerciseWorld& world_;
    IExerciseRecorder* recorder_;
    std::vector<SCheckResult> results_;
    std::vector<std::int64_t> fireAt_ms_; // -1: not scheduled
    std::vector<bool> fired_;
    std::vector<std::int64_t> windowEnd_ms_;    // of open checks
    std::vector<std::vector<SRef>> dependents_; // by inject index, then check index
    QHash<QString, int> index_;                 // id to that same index
    std::vector<int> openEvents_;               // open logged / sent / received checks
    std::vector<int> openWindows_;              // every open check
    std::vector<SSetWatch> watches_;
    std::deque<SEvent> queue_;
    std::int64_t nextDue_ms_ = -1;
    std::int64_t now_ms_ = 0;
    std::int64_t endedAt_ms_ = -1;
    int undecided_ = 0;
    bool started_ = false;
    bool busy_ = false;
    EEndReason end_ = EEndReason::None;
};

} // namespace torvan::exercise
