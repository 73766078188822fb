#include "satc/SatcEquipment.h"

#include "satc/SatCBduDlg.h"
#include "satc/SatCDistressDlg.h"
#include "satc/SatCTerminalDlg.h"
#include "traffic/TrafficHub.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateSatcEquipment(int id) {
    switch (id) {
    case CSatCDistressDlg::kIdentifier:
        return std::make_unique<CSatCDistressDlg>();
    case CSatCBduDlg::kIdentifier:
        return std::make_unique<CSatCBduDlg>();
    case CSatCTerminalDlg::kIdentifier:
        return std::make_unique<CSatCTerminalDlg>();
    default:
        return nullptr;
    }
}

void LinkSatcEquipment(CAppContext& app) {
    // The message terminal drives the BDU, which lives as long as the terminal.
    if (auto* terminal =
            dynamic_cast<CSatCTerminalDlg*>(app.GetEquipment(CSatCTerminalDlg::kIdentifier))) {
        terminal->SetBdu(GetBduControl(app));
        // The MES hears the hub from start-up, whether or not its terminal is ever shown.
        if (auto* hub = app.Traffic()) hub->Subscribe(terminal);
    }
}

} // namespace torvan
