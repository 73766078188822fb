#pragma once
// The exercise journal and the report made from it.
//
// CJournalWriter records a running exercise as it happens, one line an event, in a text file
// beside the session logs; each line is handed to the system at once and the file is synced
// to the disk at most a second after its last line, so a crash or a power cut of the seat
// loses at most the last second. The debrief, the PDF and the CSV are all made from what the
// journal holds (ReadJournal), so a report can be made afterwards from the file alone.
//
// The format, UTF-8, one record a line, fields separated by tabs (tabs and line breaks in
// texts become blanks):
//   TORVAN-EXERCISE 1
//   title TEXT | file PATH | started yyyy-MM-dd HH:mm:ss | limit SECONDS
//   check ID POINTS ESSENTIAL(0|1) SET TEXT          (declared, in file order)
//   @MS inject ID KIND SET TEXT | @MS action|effect SET TEXT | @MS traffic sent|received KEYS
//   @MS check ID passed|missed | @MS end REASON

#include "exercise/ExerciseEngine.h"

#include <QDateTime>
#include <QFile>

#include <optional>

namespace torvan::exercise {

inline constexpr int kMaxJournalEvents = 100000;
inline constexpr qsizetype kMaxJournalBytes = 32 * 1024 * 1024;

struct SReportCheck {
    QString id, text;
    int points = 0;
    bool essential = false;
    int set = 0;
    ECheckStatus status = ECheckStatus::Open;
    std::int64_t at_ms = -1;
};

struct SReportEvent {
    // Effect: what a set logged as an inject fired (a fault switching it off), not the trainee.
    enum Kind { Inject, Action, Traffic, Effect } kind = Action;
    std::int64_t at_ms = 0;
    int set = 0;
    QString text;
};

struct SReport {
    QString title, file;
    QDateTime started;
    int limit_s = 0;
    std::vector<SReportCheck> checks;
    std::vector<SReportEvent> events;
    std::int64_t ended_ms = -1; // -1: the journal ends before the exercise did
    QString endReason;

    int Score() const;
    int MaxScore() const;
    bool Passed() const;
    // The sets that appear, in identifier order.
    std::vector<int> Sets() const;
    // How long the exercise ran, as far as the journal knows.
    std::int64_t Duration_ms() const;
};

// The set whose row an inject is drawn on: the one that hears it.
int SetOfInject(const SInject& inject);

class CJournalWriter : public IExerciseRecorder {
public:
    // Opens the journal at path and writes the declaration. IsOpen() tells whether it could.
    CJournalWriter(const QString& path, const SExercise& exercise, const QString& file,
                   const QDateTime& started);
    ~CJournalWriter() override;
    bool IsOpen() const { return ok_; }
    const QString& Path() const { return path_; }
    // Syncs to the disk when a line came more than a second ago (the host calls it every
    // tick with the wall clock's milliseconds).
    void Sync(std::int64_t now_ms);

    void OnInject(std::int64_t at_ms, const SInject& inject) override;
    void OnAction(std::int64_t at_ms, int set, const QString& text, bool byInject) override;
    void OnTraffic(std::int64_t at_ms, bool sent, const SKeyValues& keys) override;
    void OnDecided(std::int64_t at_ms, const SCheck& check, ECheckStatus status) override;
    void OnEnd(std::int64_t at_ms, EEndReason reason) override;

private:
    void Write(const QString& line);

    QString path_;
    QFile file_;
    bool ok_ = false;
    bool dirty_ = false;
    std::int64_t lastSync_ms_ = 0;
};

// Reads a journal; a line that does not parse is skipped, a journal without its heading gives
// nothing (std::nullopt).
std::optional<SReport> ReadJournal(const QByteArray& bytes);

} // namespace torvan::exercise
