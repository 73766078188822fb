#pragma once
// A recording stand-in for the Inmarsat-C below-deck unit, for tests of the message terminal.
//
// Every call is kept as a line ("on?", "lamp 4 1", "test 1"), IsSwitchedOn answers from the
// fake's own flag and the lamps it was told are kept in `lamps` (index 1..7), so a test can
// check what the terminal asked of the BDU and in which order without building the panel.

#include "satc/BduControl.h"

#include <QString>
#include <QStringList>

#include <array>

namespace torvan {

class CFakeBduControl : public IBduControl {
public:
    bool on = true;
    bool testMode = false;
    std::array<bool, 8> lamps{}; // index = lamp number, 0 unused
    mutable QStringList calls;

    bool IsSwitchedOn() const override {
        calls << QStringLiteral("on?");
        return on;
    }
    void SetLamp(int lamp, bool lit) override {
        calls << QStringLiteral("lamp %1 %2").arg(lamp).arg(lit ? 1 : 0);
        if (lamp >= kBduLampLoggedIn && lamp <= kBduLampDistress) lamps[std::size_t(lamp)] = lit;
    }
    bool SetTestMode(bool enter) override {
        calls << QStringLiteral("test %1").arg(enter ? 1 : 0);
        if (enter && !on) return false;
        testMode = enter;
        return true;
    }
    void SetSupplyLostListener(std::function<void()> listener) override {
        supplyLost = std::move(listener);
    }
    // The supply fails: switched off, and the terminal is told as the real BDU tells it.
    void CutSupply() {
        on = false;
        if (supplyLost) supplyLost();
    }
    std::function<void()> supplyLost;
    // The lamps as a string of 0/1 for lamps 3..6 ("0100"), for compact expectations.
    QString LampText() const {
        QString text;
        for (int lamp = kBduLampLoggedIn; lamp <= kBduLampDistress; ++lamp)
            text += lamps[std::size_t(lamp)] ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }
};

} // namespace torvan
