#pragma once
// CMfHfDscDlg: the MF/HF DSC terminal, equipment 5 (picture "HFDSC.bmp").
//
// The panel of the MF/HF DSC controller (CMfHfDscController) and its binding to the HF SSB
// set: the controller's transmissions tune and key the set through ISsbControl only. Owned by
// the application for the whole run; it runs the controller's timers (CDscDlg) and none of its
// own. Nothing is saved.

#include "dsc/DscDlg.h"
#include "dsc/MfHfDscController.h"

namespace torvan {

class ISsbControl;
class CDscReceiverDlg;

namespace mfhf {

// Hot spots; the index is the key number of the controller.
inline constexpr SHotSpot kHotSpots[] = {
    {708, 546, 747, 575}, // 0 digit 0
    {656, 316, 695, 350}, // 1
    {708, 316, 749, 350}, // 2
    {762, 314, 794, 347}, // 3
    {656, 392, 693, 429}, // 4
    {708, 394, 747, 427}, // 5
    {759, 394, 794, 429}, // 6
    {656, 469, 695, 504}, // 7
    {708, 467, 749, 504}, // 8
    {759, 465, 798, 500}, // 9
    {656, 546, 695, 577}, // 10 up / previous
    {759, 546, 798, 580}, // 11 down / next
    {813, 316, 852, 354}, // 12 CANCEL
    {813, 392, 852, 427}, // 13 DIM
    {811, 469, 848, 498}, // 14 EDIT
    {813, 546, 852, 575}, // 15 ENT
    {258, 542, 343, 617}, // 16 DISTRESS
    {404, 553, 462, 613}, // 17 no function; carries the test lamp
    {536, 549, 590, 615}, // 18 CALL
    {142, 542, 194, 608}, // 19 POWER
    {0, 0, 0, 0},
};

inline constexpr QRect kDisplay{QPoint(305, 300), QPoint(594, 381)}; // 305,300 - 595,382

} // namespace mfhf

class CMfHfDscDlg : public CDscDlg {
public:
    static constexpr int kIdentifier = 5;

    CMfHfDscDlg();

    CMfHfDscController& Controller() override { return controller_; }
    const CMfHfDscController& Controller() const override { return controller_; }

    // The HF SSB set this terminal tunes; by default the application's (equipment 4).
    void SetSsbControl(ISsbControl* ssb) { ssb_ = ssb; }
    ISsbControl* Ssb() const;

    // IDscClient: the HF SSB set.
    bool RadioOn() const override;
    void Tune(std::int32_t transmit_100Hz, std::int32_t receive_100Hz) override;
    void Transmit(bool on) override;
    void Channel(int channel) override { (void)channel; }

protected:
    traffic::SWatch Watching() const override;
    void OnHeard(const traffic::SMessage& message) override;

private:
    // The watch receiver (equipment 16) that the terminal hears through.
    CDscReceiverDlg* Receiver() const;
    ISsbControl* ssb_ = nullptr;
    CMfHfDscController controller_;
};

} // namespace torvan
