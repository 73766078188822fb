#pragma once
// A recording stand-in for what a DSC controller reaches: its panel and its radio.
//
// The radio requests are kept as lines ("on?", "tune 21875 21875", "tx 1", "channel 70") in
// the order the controller made them, the lamps and the alarm as their last state and the
// repaint requests as counts, so a test drives a controller with no application and no
// window. The clock is a fixed local time a test may change.

#include "dsc/DscController.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>
#include <vector>

namespace torvan::test {

class CRecordingDscClient : public IDscClient {
public:
    bool on = true; // the radio's power
    bool transmitting = false;
    std::int32_t transmit_100Hz = 0, receive_100Hz = 0;
    int channel = 16;
    bool distressLamp = false, testLamp = false;
    dsc::EAlarm alarm = dsc::EAlarm::kNone;
    int repaints[3] = {0, 0, 0}; // by dsc::EArea
    QDateTime now{QDate(2026, 5, 17), QTime(14, 5)};
    mutable QStringList calls;
    // What the controller sent on the air, with the own identity filled in as the panel does,
    // and what it logged.
    std::vector<traffic::SDscCall> sent;
    QStringList log;
    dscrx::SOwnShip own{211000000, {}, std::nullopt, std::nullopt};

    bool RadioOn() const override {
        calls << QStringLiteral("on?");
        return on;
    }
    void Tune(std::int32_t transmit, std::int32_t receive) override {
        calls << QStringLiteral("tune %1 %2").arg(transmit).arg(receive);
        if (transmit != -1) transmit_100Hz = transmit;
        if (receive != -1) receive_100Hz = receive;
    }
    void Transmit(bool tx) override {
        calls << QStringLiteral("tx %1").arg(tx ? 1 : 0);
        transmitting = tx;
    }
    void Channel(int ch) override {
        calls << QStringLiteral("channel %1").arg(ch);
        channel = ch;
    }
    void Lamps(bool distress, bool test) override {
        distressLamp = distress;
        testLamp = test;
    }
    void Alarm(dsc::EAlarm a) override { alarm = a; }
    void Repaint(dsc::EArea area) override { ++repaints[static_cast<int>(area)]; }
    QDateTime LocalNow() const override { return now; }
    void Send(const traffic::SDscCall& call) override {
        sent.push_back(call);
        if (sent.back().from == 0) sent.back().from = own.mmsi;
    }
    dscrx::SOwnShip OwnShip() const override { return own; }
    std::int64_t positionAge_s = -1; // the own position's age; -1 while the GPS feeds it
    std::int64_t PositionAge_s() const override { return positionAge_s; }
    void Log(const QString& text) override { log << text; }
    // The lines of what was sent, as `dump traffic` prints them.
    QStringList SentLines() const {
        QStringList lines;
        for (const traffic::SDscCall& c : sent)
            lines << traffic::FormatDsc(c);
        return lines;
    }
};

// A controller under test with its recording client, and time as the console gives it: a
// tick of 250 ms, the second timer on every fourth and the blink timer on every second tick,
// counted from the start as the window's timers are. A client with a radio part (`radio`)
// hands it to the controller too, as the VHF panel does.
template <class TController, class TClient = CRecordingDscClient> struct CControllerRig {
    TClient client;
    TController d;
    long ticks = 0;

    CControllerRig() requires std::is_constructible_v<TController, TClient&> : d(client) {}
    CControllerRig() requires requires(TClient& c) {
        TController(c, c.radio);
    } : d(client, client.radio) {
    }

    void Tick() {
        ++ticks;
        if (ticks % 4 == 0) d.OnTimer(CDscController::kSecondTimer);
        if (ticks % 2 == 0) d.OnTimer(CDscController::kBlinkTimer);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // "19 15 14 s8 t2 15*3": a number is a key, sN N seconds, tN N ticks, K*N the item N times.
    void Keys(const QString& keys) {
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList rep = k.split(QLatin1Char('*'));
            const int times = rep.size() > 1 ? rep[1].toInt() : 1;
            const QString key = rep[0];
            for (int i = 0; i < times; ++i) {
                if (key.startsWith(QLatin1Char('t')))
                    Ticks(key.mid(1).toInt());
                else if (key.startsWith(QLatin1Char('s')))
                    Ticks(4 * key.mid(1).toInt());
                else
                    d.PressKey(key.toInt());
            }
        }
    }
    // The first state line starting with `name` and a blank (or `name` alone), without the
    // name; "<none>" where there is none.
    QString Line(const QString& name) const {
        for (const QString& l : d.Describe())
            if (l.startsWith(name + QLatin1Char(' ')) || l == name) return l.mid(name.size() + 1);
        return QStringLiteral("<none>");
    }
    QString ScreenStep() const { return Line(QStringLiteral("screen")); }
};

} // namespace torvan::test
