#pragma once
// IBduControl: what the Inmarsat-C message terminal may do with the below-deck unit.
//
// The BDU is the power supply of the communication unit: the terminal asks it before every
// operation whether it is switched on, lights its traffic lamps while its scripts run and puts
// it into test mode for the communication-unit test. The terminal depends on these operations
// only, not on the panel, so a recording fake stands in for it in tests.

#include <functional>

namespace torvan {

class CAppContext;

// The lamps the terminal drives, numbered as on the panel from the top. Lamp 1 (power) and
// lamp 2 (ready) belong to the BDU itself.
inline constexpr int kBduLampLoggedIn = 3;
inline constexpr int kBduLampTraffic = 4;
inline constexpr int kBduLampAcknowledge = 5; // waiting for acknowledgement, test message
inline constexpr int kBduLampDistress = 6;

class IBduControl {
public:
    virtual ~IBduControl() = default;
    // The power lamp is lit; the communication unit answers only then.
    virtual bool IsSwitchedOn() const = 0;
    // Lamp 3 to 6 on or off; other numbers are ignored. During test mode the change is kept
    // and shows when test mode ends.
    virtual void SetLamp(int lamp, bool on) = 0;
    // Enters (true) or leaves (false) the test mode in which lamps 2 to 7 blink together.
    // Entering is refused (false) while the BDU is switched off; leaving always succeeds.
    virtual bool SetTestMode(bool on) = 0;
    // Called each time the supply goes (the power switch, or a supply failure): the
    // communication unit loses its login with it. One listener; null removes it.
    virtual void SetSupplyLostListener(std::function<void()> listener) { (void)listener; }
};

// The BDU of the application (equipment 13), or null when there is none. The message
// terminal looks it up once every equipment object exists and keeps the pointer; the BDU
// object lives for the whole run.
IBduControl* GetBduControl(const CAppContext& app);

} // namespace torvan
