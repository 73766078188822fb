#pragma once
// CExerciseHost: runs exercises on the simulator.
//
// Linked beside the sets as an application extension, so the application owns it from start-up
// to shut-down. It reads an exercise, sets the ship up as the file says (own vessel parameters
// for this run only, the random seed, the sets switched on), and binds a CExerciseEngine to the
// simulator: every console tick gives the engine the elapsed time of the simulator's clock,
// every activity log entry and every message over the traffic hub is handed on as it happens,
// and injects become traffic on the hub or faults of the sets. A CJournalWriter records it all;
// at the end the report is made from the journal, saved as PDF and CSV in the user's data
// folder and shown in the debrief window. It runs no timers of its own; the running strip in
// the console and the console's EXERCISES button are kept from the console tick.

#include "exercise/ExerciseEngine.h"
#include "exercise/ExerciseJournal.h"
#include "shell/SimulatorApp.h"
#include "traffic/TrafficHub.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace torvan::exercise {

// The console command of the EXERCISES entry (the context menu's item and the console's
// EXERCISES button), and of the running strip's Stop.
inline constexpr int kExercisesCommand = 32800;
inline constexpr int kStopExerciseCommand = 32801;

// One exercise the list offers.
struct SExerciseEntry {
    QString path;
    QString title;
    QString briefing;
    QString error; // the refusal, when the file does not read
};

class CExerciseHost : public IAppExtension,
                      public IExerciseWorld,
                      public traffic::ITrafficObserver {
public:
    explicit CExerciseHost(CSimulatorApp& app);
    ~CExerciseHost() override;

    // Starts the exercise in the file. Returns the refusal's message when it cannot start
    // (nothing has changed then), an empty string when it runs.
    QString Start(const QString& path);
    void Stop();
    bool IsRunning() const { return engine_ && engine_->IsRunning(); }
    const CExerciseEngine* Engine() const { return engine_.get(); }
    std::int64_t Elapsed_ms() const;
    // The lines of `dump checks` for the exercise running or last run.
    QStringList DescribeChecks() const;
    // The report of the last exercise that ended, and where it was saved (without extension;
    // empty when it could not be written).
    const std::optional<SReport>& LastReport() const { return report_; }
    const QString& LastReportBase() const { return reportBase_; }
    const QString& JournalPath() const { return journalPath_; }

    // The shipped exercises (the tree's exercises/) and the user's (the folder of the profile
    // key exercisepath in section TORVAN), by title.
    std::vector<SExerciseEntry> ListExercises() const;
    // The EXERCISES dialog: the list, the briefing, Start.
    void OpenExercisesDialog();
    // "Save report...": asks for a file name and writes the PDF there and the CSV beside it.
    bool SaveReportAs();

    // IAppExtension
    void OnTick() override;
    void OnLogEntry(const SLogEntry& entry) override;
    std::vector<PopupItem> ConsoleItems() const override;
    bool OnConsoleCommand(int command) override;
    void OnShutdown() override;

    // IExerciseWorld
    QStringList StateLines(int set) override;
    void Fire(const SInject& inject) override;

    // A message a set sent or took in, in the driver's traffic keys ("kind" first).
    void OnTraffic(bool sent, const SKeyValues& keys);

    // traffic::ITrafficObserver
    void OnPublished(const traffic::SMessage& message) override;
    void OnDelivered(int set, const traffic::SMessage& message) override;

    // The traffic message an inject puts on the air; the refusal ("line N, key inject.K: why")
    // when its keys do not make a valid message.
    static std::optional<traffic::TMessageBody> TrafficOf(const SInject& inject, QString* error);

private:
    void ApplyStart(const SExercise& e);
    void Finish();
    void RestoreOwnShip();
    void ApplyFault(const SInject& inject);
    void UpdateStrip();
    void RemoveStrip();
    void UpdateEntry();
    void RemoveEntry();

    CSimulatorApp& app_;
    std::unique_ptr<CJournalWriter> journal_;
    std::unique_ptr<CExerciseEngine> engine_;
    std::int64_t start_ms_ = 0;
    std::int64_t lastShown_s_ = -1;
    QString file_;
    QString journalPath_;
    std::optional<SOwnShipRecord> savedOwnShip_;
    std::optional<SReport> report_;
    QString reportBase_;
    std::optional<bool> savedCoast_;
    bool observing_ = false;
    QPointer<QWidget> strip_; // a child of the console's window
    QPointer<QLabel> stripText_;
    QPointer<QWidget> entry_; // the EXERCISES button, a child of the console's window
    QSize entryPlacedFor_;    // the console's client size it was placed for
    bool finishing_ = false;
    bool firing_ = false;
    bool shuttingDown_ = false;
    // Work posted to the pump holds a weak reference, so a host gone first is not called.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace torvan::exercise
