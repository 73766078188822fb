#pragma once
// CRoomExerciseSeat: a seat's side of the exercises the instructor runs on every seat.
//
// Linked beside the exercises as an application extension, so the application owns it from
// start-up to shut-down. On each console tick it takes the exercise controls the seat's room
// link received: a start names an exercise of the shipped library by its file name, which runs
// only when this seat's own library lists that name, at the common start time (the wall clock
// of the room link); a stop ends the exercise the room started. While that exercise runs, the
// seat's checks go to the room whenever one is decided, and once more at the end with the seat's
// report. It runs no timers of its own.

#include "room/RoomMessage.h"
#include "shell/SimulatorApp.h"

#include <optional>

namespace torvan {

namespace exercise {
class CExerciseHost;
}

class CRoomExerciseSeat : public IAppExtension {
public:
    explicit CRoomExerciseSeat(CSimulatorApp& app);

    // A start more than this long past its start time when it arrives is not run: the seat
    // was away and the others are well into it.
    static constexpr std::int64_t kLateStart_ms = 120 * 1000;
    // A start further ahead than this is refused as a mistake.
    static constexpr std::int64_t kEarlyStart_ms = 3600 * 1000;

    // IAppExtension
    void OnTick() override;

    // The exercise waiting for its start time, by file name; empty when none.
    QString PendingExercise() const { return pending_ ? pending_->exercise : QString(); }

private:
    void Take(const room::SExerciseControl& control);
    void Publish(bool finished);
    exercise::CExerciseHost* Host() const;
    std::optional<room::SSeatChecks> Checks() const;

    CSimulatorApp& app_;
    struct SPending {
        QString exercise;
        QString path;
        std::int64_t start_ms = 0;
    };
    std::optional<SPending> pending_;
    QString running_; // the file name of the exercise the room started, while it runs
    QByteArray lastSent_;
};

// Adds the seat's side of the room's exercises to the application (the link step).
void LinkRoomExercises(CAppContext& app);

} // namespace torvan
