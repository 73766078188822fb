#pragma once
// CDscDlg: the panel of a set with a DSC controller (the MF/HF DSC terminal and the VHF
// radiotelephone): its keypad, its two-line, 24-character display and the distress and test
// lamps beside keys 16 and 17.
//
// The panel is a view and a binding: the controller (CDscController, a plain object the
// model panel owns) composes the display, and the panel draws what it composed, forwards the
// keys and the timers to it and answers its IDscClient requests (lamps, repaints, the clock;
// the radio requests are the model's). Nothing is composed during a paint.
//
// On the traffic hub the panel is the set: what the controller sends is published there and
// logged, and what the set watches (channel 70, or the watch receiver's frequencies) is
// delivered to the controller. A received call's alarm plays through the sound service (the
// two-tone alarm for distress and urgency, again each time it has played out) or the beep (the
// call tone for safety and routine, every two seconds) until the controller silences it.
//
// Owned by the application for the whole run. Timers: 1 every second and 2 every half-second
// for the controller, started when the window is first created and never stopped: a
// countdown or a transmission in progress goes on while another set is shown; timer 1 also
// repeats the alarm sound.

#include "dsc/DscController.h"
#include "dsc/DscReception.h"
#include "framework/GraphicsDlg.h"
#include "framework/PanelText.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace torvan {

class CDscDlg : public CGraphicsDlg, public IDscClient {
public:
    static constexpr unsigned kSecondTimer = CDscController::kSecondTimer;
    static constexpr unsigned kBlinkTimer = CDscController::kBlinkTimer;

    CDscDlg(int identifier, const QString& pictureName, const QRect& display);
    ~CDscDlg() override;

    // The controller the panel shows.
    virtual CDscController& Controller() = 0;
    virtual const CDscController& Controller() const = 0;

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    // A key as the panel gives it, without the window (tests, benchmarks).
    void PressKey(int key) { OnButtonClick(key); }

    // Read-outs of the controller.
    bool IsOn() const { return Controller().IsOn(); }
    int Screen() const { return Controller().Screen(); }
    int Step() const { return Controller().Step(); }
    QString Line(int line) const { return Controller().Line(line); }
    int Countdown() const { return Controller().Countdown(); }
    bool Filing() const { return Controller().Filing(); }
    bool Keyed() const { return Controller().Keyed(); }
    const dsc::SCall& Call() const { return Controller().Call(); }
    const QRect& DisplayRect() const { return display_; }

    // IDscClient: the panel's part.
    void Lamps(bool distress, bool test) override;
    void Alarm(dsc::EAlarm alarm) override;
    void Repaint(dsc::EArea area) override;
    QDateTime LocalNow() const override;
    void Send(const traffic::SDscCall& call) override;
    dscrx::SOwnShip OwnShip() const override;
    std::int64_t PositionAge_s() const override;
    void Log(const QString& text) override;

    // Joins the application's traffic hub (at construction: the application starts the hub
    // before it makes any equipment).
    void JoinTraffic();

protected:
    // What the set watches besides nothing: the VHF set channel 70, the MF/HF terminal the
    // watch receiver's frequencies.
    virtual traffic::SWatch Watching() const = 0;
    // A call was delivered to the set (the watch receiver shows it).
    virtual void OnHeard(const traffic::SMessage& message) { (void)message; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnResize(QSize size) override;
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int key) override;
    // The keyboard click of the set-up ("Keyboard click": first entry On).
    bool KeyClickOn() const override { return Controller().Settings().keyClick == 0; }
    void OnButtonDown(int key) override;
    void OnButtonUp(int key) override;

private:
    void DrawLamps(QPainter& painter, int key, bool lit, const QColor& colour, bool upperOnly);

    void PlayAlarm();

    QRect display_; // grid units
    bool timersStarted_ = false;
    std::unique_ptr<dscrx::CDscTrafficSet> trafficSet_;
    traffic::CTrafficHub* hub_ = nullptr;
    dsc::EAlarm alarm_ = dsc::EAlarm::kNone;
    int alarmReplay_s_ = 0; // seconds until the alarm sound plays again
    std::unique_ptr<CPanelText> text_;
};

} // namespace torvan
