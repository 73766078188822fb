#pragma once
// The platform services: the one seam between the simulator and the desktop.
//
// The application object owns one CServices bundle and hands it out by reference. The program
// uses the Qt implementations (QtServices.h); tests and the headless driver use the fakes
// (FakeServices.h), which run in virtual time and record what they were asked to do.

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace torvan {

// Local date and time. Every simulated duration is measured against this clock.
class IClock {
public:
    virtual ~IClock() = default;
    // Calendar time in whole seconds.
    virtual std::time_t Now() const = 0;
    // The same instant with milliseconds, for waits shorter than a second.
    virtual std::int64_t NowMs() const = 0;
    QDateTime LocalNow() const { return QDateTime::fromMSecsSinceEpoch(NowMs()); }
};

// What a modal wait is waiting for: a key (scripted input may be taken) or only time passing.
enum class WaitKind { Key, Timed };

// One step of any modal wait, plus the queue of posted work and the console's window timer.
class IPump {
public:
    virtual ~IPump() = default;
    // Runs one step of a wait. Returns false when the wait should give up (no more input will
    // ever come, or the program is quitting); the waiting loop then ends as if its window went
    // away.
    virtual bool Step(WaitKind kind) = 0;
    // Appends work that runs after the current handler returns, in the order posted.
    virtual void Post(std::function<void()> task) = 0;
    // Runs every posted task now (also those posted while draining).
    virtual void DrainPosted() = 0;
    // The console's periodic window timer; one ticker at a time. It keeps its period during
    // every step of every wait, also one entered inside a tick, with no input at all.
    virtual void StartTicker(int period_ms, std::function<void()> tick) = 0;
    virtual void StopTicker() = 0;
};

enum class BoxButtons { Ok, YesNo, OkCancel };
enum class BoxIcon { None, Information, Warning, Error };
enum BoxAnswer : int { kBoxOk = 1, kBoxCancel = 2, kBoxYes = 6, kBoxNo = 7 };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual int Show(const QString& text, const QString& caption = QString(),
                     BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None) = 0;
};

class IBeep {
public:
    virtual ~IBeep() = default;
    virtual void Beep() = 0;
};

class ISound {
public:
    virtual ~ISound() = default;
    // Starts playing a sound file. A synchronous play is waited for by the caller through the
    // pump (see PlaySoundToEnd in the framework); this call never blocks.
    virtual void Play(const QString& path, bool async) = 0;
    virtual void Stop() = 0;
};

class IHelp {
public:
    virtual ~IHelp() = default;
    virtual void ShowTopic(const QString& helpFile, int context) = 0;
    virtual void Quit() = 0;
};

// Per-user sections and keys.
class IProfile {
public:
    virtual ~IProfile() = default;
    virtual QString GetString(const QString& section, const QString& key,
                              const QString& def) const = 0;
    virtual std::int64_t GetInt(const QString& section, const QString& key,
                                std::int64_t def) const = 0;
    virtual void WriteString(const QString& section, const QString& key, const QString& value) = 0;
    virtual void WriteInt(const QString& section, const QString& key, std::int64_t value) = 0;
    virtual bool Contains(const QString& section, const QString& key) const = 0;
    // Writes what was set to the store. False when the store could not be written (a read-only
    // folder or file, a full disk); the values then stay set for this run only.
    virtual bool Flush() = 0;
    // Where the store lives, for a message that names it.
    virtual QString Location() const = 0;
};

// The C library's 0..32767 generator.
class IRandom {
public:
    virtual ~IRandom() = default;
    virtual int Rand() = 0;
    virtual void Seed(unsigned seed) = 0;
};

struct PopupItem {
    QString text;    // with '&' mnemonics; empty text is a separator
    int command = 0; // sent when chosen
};

// A dialog that runs modally over the console (About box, modal Logs window).
class IModalDialog {
public:
    virtual ~IModalDialog() = default;
    virtual QString ModalName() const = 0;
    // Runs the real dialog; returns its result.
    virtual int ExecOnScreen(QWidget* parent) = 0;
    // What the dialog would show, for the fakes' record.
    virtual QString Describe() const { return QString(); }
};

class IModal {
public:
    virtual ~IModal() = default;
    // A pop-up menu at a global screen position; returns the chosen command or 0.
    virtual int PopupMenu(QWidget* parent, const std::vector<PopupItem>& items, QPoint global) = 0;
    virtual int Exec(QWidget* parent, IModalDialog& dialog) = 0;
    // The platform's save dialog: the chosen file name, or an empty string when cancelled.
    // filter is in the platform's form, e.g. "CSV files (*.csv)".
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
};

// The bundle the application owns.
class CServices {
public:
    virtual ~CServices() = default;
    IClock& Clock() const { return *clock_; }
    IPump& Pump() const { return *pump_; }
    IMessageBox& Box() const { return *box_; }
    IBeep& Beeper() const { return *beep_; }
    ISound& Sound() const { return *sound_; }
    IHelp& Help() const { return *help_; }
    IProfile& Profile() const { return *profile_; }
    IRandom& Random() const { return *random_; }
    IModal& Modal() const { return *modal_; }
    // True for the fakes: no real time passes and nothing reaches the screen.
    virtual bool IsVirtual() const = 0;

protected:
    std::unique_ptr<IClock> clock_;
    std::unique_ptr<IPump> pump_;
    std::unique_ptr<IMessageBox> box_;
    std::unique_ptr<IBeep> beep_;
    std::unique_ptr<ISound> sound_;
    std::unique_ptr<IHelp> help_;
    std::unique_ptr<IProfile> profile_;
    std::unique_ptr<IRandom> random_;
    std::unique_ptr<IModal> modal_;
};

} // namespace torvan
