/*
 * Carries the controller's tuning and keying to the HF SSB set, and the DSC calls it hears to the
 * watch receiver. Both are looked up at each use, so a missing set reads as radio off and a
 * missing receiver as an empty watch.
 */
#include "dsc/MfHfDscDlg.h"

#include "dsc/DscReceiverDlg.h"
#include "hf/SsbControl.h"

namespace torvan {

CMfHfDscDlg::CMfHfDscDlg()
    : CDscDlg(kIdentifier, QStringLiteral("HFDSC.bmp"), mfhf::kDisplay), controller_(*this) {
    SetHotSpots(mfhf::kHotSpots);
}

// A set given through SetSsbControl wins over the application's; with neither, callers get null
// and must check it.
ISsbControl* CMfHfDscDlg::Ssb() const {
    if (ssb_) return ssb_;
    return HasApp() ? GetSsbControl(TheApp()) : nullptr;
}

bool CMfHfDscDlg::RadioOn() const {
    const ISsbControl* ssb = Ssb();
    return ssb && ssb->IsOn();
}

void CMfHfDscDlg::Tune(std::int32_t transmit_100Hz, std::int32_t receive_100Hz) {
    if (ISsbControl* ssb = Ssb()) ssb->SetFrequencies(transmit_100Hz, receive_100Hz);
}

void CMfHfDscDlg::Transmit(bool on) {
    if (ISsbControl* ssb = Ssb()) ssb->SetTransmit(on);
}

CDscReceiverDlg* CMfHfDscDlg::Receiver() const {
    return HasApp()
               ? dynamic_cast<CDscReceiverDlg*>(TheApp().GetEquipment(CDscReceiverDlg::kIdentifier))
               : nullptr;
}

traffic::SWatch CMfHfDscDlg::Watching() const {
    const CDscReceiverDlg* r = Receiver();
    return r ? r->Watching() : traffic::SWatch{};
}

// Other message kinds leave call null and are dropped.
void CMfHfDscDlg::OnHeard(const traffic::SMessage& message) {
    const auto* call = std::get_if<traffic::SDscCall>(&message.body);
    if (CDscReceiverDlg* r = Receiver(); r && call) r->Heard(call->on);
}

} // namespace torvan
