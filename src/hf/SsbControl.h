#pragma once
// ISsbControl: what the MF/HF DSC terminal and the NBDP terminal may do with the HF SSB set.
//
// Those terminals find the set as equipment 4 and tune and key it for their transmissions;
// they depend on these three operations only, not on the panel.

#include <cstdint>

namespace torvan {

class CAppContext;

class ISsbControl {
public:
    virtual ~ISsbControl() = default;
    // The power knob is above position 0.
    virtual bool IsOn() const = 0;
    // Stops scan or sweep, selects TLX and tunes the set; frequencies in 0.1 kHz, -1 leaves
    // that one unchanged.
    virtual void SetFrequencies(std::int32_t transmit_100Hz, std::int32_t receive_100Hz) = 0;
    // Lights or clears the transmit indication and runs the signal meter while on.
    virtual void SetTransmit(bool on) = 0;
};

// The HF SSB set of the application (equipment 4), or null when there is none. The DSC and
// NBDP terminals reach the set through this accessor only.
ISsbControl* GetSsbControl(const CAppContext& app);

} // namespace torvan
