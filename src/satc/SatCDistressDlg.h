#pragma once
// CSatCDistressDlg: the distress alert unit of the Inmarsat-C installation.
//
// The unit is a picture for the trainee to look at: it has no keys and no help, and the
// distress alert test itself is run from the Inmarsat-C terminal. Owned by the application
// for the whole run; no timers.

#include "framework/GraphicsDlg.h"

namespace torvan {

class CSatCDistressDlg : public CGraphicsDlg {
public:
    static constexpr int kIdentifier = 12;

    CSatCDistressDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("KB500.BMP")) {
        SetHelpEnabled(false);
    }
};

} // namespace torvan
