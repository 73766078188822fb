#pragma once
// The fake platform services used by the tests and the headless driver.
//
// Time is virtual: the pump advances the clock by one 250 ms tick per step and runs the
// console's ticker, so five-minute procedures run in milliseconds. Keys, ticks and other
// scripted steps wait in the pump's script queue; a wait for a key takes the next step, and a
// wait that finds the queue empty gives up (as if its window went away).

#include "Services.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <map>

namespace torvan {

class CFakeClock : public IClock {
public:
    CFakeClock();
    std::time_t Now() const override { return static_cast<std::time_t>(ms_ / 1000); }
    std::int64_t NowMs() const override { return ms_; }
    void Set(const QDateTime& local) { ms_ = local.toMSecsSinceEpoch(); }
    void AdvanceMs(std::int64_t ms) { ms_ += ms; }

    // The fixed start of every virtual run: 2026-03-14 10:00:00 local time.
    static QDateTime DefaultStart();

private:
    std::int64_t ms_ = 0;
};

class CFakePump : public IPump {
public:
    static constexpr int kTick_ms = 250;

    explicit CFakePump(CFakeClock& clock) : clock_(clock) {}

    bool Step(WaitKind kind) override;
    void Post(std::function<void()> task) override { posted_.push_back(std::move(task)); }
    void DrainPosted() override;
    void StartTicker(int period_ms, std::function<void()> tick) override;
    void StopTicker() override { tick_ = nullptr; }

    // One tick of virtual time: the clock moves on 250 ms and the ticker runs.
    void Tick();
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Tick();
    }

    // Script queue. A step is any action; QueueTicks adds plain ticks, QueueKey a key for the
    // key deliverer (set by whoever owns the shown window).
    void Queue(std::function<void()> step) { script_.push_back(std::move(step)); }
    void QueueTicks(int n);
    void QueueKey(std::uint32_t keyCode);
    bool HasScript() const { return !script_.empty(); }
    // Runs the next scripted step; false if there is none.
    bool RunNext();
    void ClearScript() { script_.clear(); }
    void SetKeyDeliverer(std::function<void(std::uint32_t)> deliver) {
        deliver_ = std::move(deliver);
    }
    void DeliverKey(std::uint32_t code) {
        if (deliver_) deliver_(code);
    }
    // Nesting depth of waits currently stepping this pump (0 at top level).
    int WaitDepth() const { return depth_; }
    bool HasTicker() const { return static_cast<bool>(tick_); }

private:
    CFakeClock& clock_;
    std::function<void()> tick_;
    std::deque<std::function<void()>> posted_;
    std::deque<std::function<void()>> script_;
    std::function<void(std::uint32_t)> deliver_;
    int depth_ = 0;
};

class CFakeMessageBox : public IMessageBox {
public:
    int Show(const QString& text, const QString& caption, BoxButtons buttons,
             BoxIcon icon) override;
    QStringList texts;
    // Answers given in turn to boxes with a choice; when empty, Yes/OK.
    std::deque<int> answers;
};

class CFakeBeep : public IBeep {
public:
    void Beep() override { ++count; }
    int count = 0;
};

class CFakeSound : public ISound {
public:
    struct Play {
        QString file;
        bool async;
    };
    void Play(const QString& path, bool async) override;
    void Stop() override { ++stops; }
    std::vector<struct Play> plays;
    int stops = 0;
};

class CFakeHelp : public IHelp {
public:
    void ShowTopic(const QString& file, int context) override {
        lastFile = file;
        contexts.push_back(context);
    }
    void Quit() override { ++quits; }
    std::vector<int> contexts;
    QString lastFile;
    int quits = 0;
};

// The real settings class on an INI file in a temporary folder.
class CFakeProfile : public IProfile {
public:
    CFakeProfile();
    ~CFakeProfile() override;
    QString GetString(const QString& section, const QString& key,
                      const QString& def) const override;
    std::int64_t GetInt(const QString& section, const QString& key,
                        std::int64_t def) const override;
    void WriteString(const QString& section, const QString& key, const QString& value) override;
    void WriteInt(const QString& section, const QString& key, std::int64_t value) override;
    bool Contains(const QString& section, const QString& key) const override;
    bool Flush() override;
    QString Location() const override { return FilePath(); }
    QString FilePath() const;
    int writes = 0;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QSettings> settings_;
};

class CFakeRandom : public IRandom {
public:
    int Rand() override;
    void Seed(unsigned seed) override { seed_ = seed; }
    // Values returned in turn before falling back to the seeded generator.
    std::deque<int> script;

private:
    unsigned seed_ = 1;
};

class CFakeModal : public IModal {
public:
    int PopupMenu(QWidget* parent, const std::vector<PopupItem>& items, QPoint global) override;
    int Exec(QWidget* parent, IModalDialog& dialog) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    // Names given in turn by the save dialog; empty means cancelled.
    std::deque<QString> saveNames;
    QStringList saveDialogs; // the suggested name of every save dialog shown
    // Commands chosen in turn from pop-up menus (0 = dismissed); empty means dismissed.
    std::deque<int> menuChoices;
    // Results of modal dialogs in turn; empty means 1 (OK).
    std::deque<int> dialogResults;
    std::vector<std::vector<PopupItem>> menus; // every menu popped up
    QStringList dialogs;                       // name of every dialog run
    QStringList descriptions;                  // what each dialog showed
};

class CFakeServices : public CServices {
public:
    CFakeServices();
    bool IsVirtual() const override { return true; }
    CFakeClock& FakeClock() const { return static_cast<CFakeClock&>(*clock_); }
    CFakePump& FakePump() const { return static_cast<CFakePump&>(*pump_); }
    CFakeMessageBox& FakeBox() const { return static_cast<CFakeMessageBox&>(*box_); }
    CFakeBeep& FakeBeep() const { return static_cast<CFakeBeep&>(*beep_); }
    CFakeSound& FakeSound() const { return static_cast<CFakeSound&>(*sound_); }
    CFakeHelp& FakeHelp() const { return static_cast<CFakeHelp&>(*help_); }
    CFakeProfile& FakeProfile() const { return static_cast<CFakeProfile&>(*profile_); }
    CFakeRandom& FakeRandom() const { return static_cast<CFakeRandom&>(*random_); }
    CFakeModal& FakeModal() const { return static_cast<CFakeModal&>(*modal_); }
};

} // namespace torvan
