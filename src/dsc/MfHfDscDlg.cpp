#include "dsc/MfHfDscDlg.h"

#include "hf/SsbControl.h"

namespace torvan {

CMfHfDscDlg::CMfHfDscDlg()
    : CDscDlg(kIdentifier, QStringLiteral("HFDSC.bmp"), mfhf::kDisplay), controller_(*this) {
    SetHotSpots(mfhf::kHotSpots);
}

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

} // namespace torvan
