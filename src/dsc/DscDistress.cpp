// The distress screens of the DSC controller, shared by both models.

#include "dsc/DscDlg.h"
#include "dsc/DscTables.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

namespace torvan {

using namespace dsc;

int CDscDlg::EnterDistressStep() {
    if (walk_.screen == 1) {
        SetDistressLamp(true);
        return walk_.step <= 1;
    }
    return 0;
}

int CDscDlg::ComposeDistress() {
    if (walk_.screen == 1 && walk_.step == 0) {
        const SCall& c = call_;
        const QTime now = Services().Clock().LocalNow().time();
        SetLines("DISTRESS CALL",
                 Format("%02d %02d%c %03d %02d%c at %02d:%02d", std::abs(c.quickLatDeg),
                        c.quickLatMin, c.quickLatDeg < 0 ? 'S' : 'N', std::abs(c.quickLongDeg),
                        c.quickLongMin, c.quickLongDeg < 0 ? 'W' : 'E', now.hour(), now.minute()));
        return 1;
    }
    return 0;
}

int CDscDlg::OnDistressKey(int key) {
    (void)key;
    return 0;
}

int CDscDlg::OnDistressListSelect(int index) {
    (void)index;
    return 0;
}

void CDscDlg::OnDistressCountdown(int remaining) {
    (void)remaining;
}

} // namespace torvan
