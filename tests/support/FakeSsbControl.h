#pragma once
// A recording stand-in for the HF SSB set, for tests of the terminals that tune and key it.
//
// Every call is kept as a line ("on?", "tune 21875 21875", "tx 1"), and the fake answers
// IsOn from its own flag, so a test can check what a terminal asked of the set and in which
// order without building the panel.

#include "hf/SsbControl.h"

#include <QString>
#include <QStringList>

namespace torvan {

class CFakeSsbControl : public ISsbControl {
public:
    bool on = true;
    std::int32_t transmit_100Hz = 0;
    std::int32_t receive_100Hz = 0;
    bool transmitting = false;
    mutable QStringList calls;

    bool IsOn() const override {
        calls << QStringLiteral("on?");
        return on;
    }
    void SetFrequencies(std::int32_t transmit, std::int32_t receive) override {
        calls << QStringLiteral("tune %1 %2").arg(transmit).arg(receive);
        if (transmit != -1) transmit_100Hz = transmit;
        if (receive != -1) receive_100Hz = receive;
    }
    void SetTransmit(bool tx) override {
        calls << QStringLiteral("tx %1").arg(tx ? 1 : 0);
        transmitting = tx;
    }
};

} // namespace torvan
