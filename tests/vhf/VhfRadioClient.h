#pragma once
// The recording client of a VHF controller bound to a radiotelephone part, as the VHF panel
// binds them: the channel and transmit requests are recorded and reach the radio.

#include "dsc/RecordingDscClient.h"
#include "vhf/VhfRadio.h"

namespace torvan::test {

struct CRadioClient : CRecordingDscClient {
    vhf::CVhfRadio radio;
    void Channel(int ch) override {
        CRecordingDscClient::Channel(ch);
        radio.SetChannel(ch);
    }
    void Transmit(bool tx) override {
        CRecordingDscClient::Transmit(tx);
        radio.SetTransmit(tx);
    }
};

} // namespace torvan::test
