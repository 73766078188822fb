#include "app/EquipmentFactory.h"

#include "framework/GraphicsDlg.h"

// Each subsystem that has equipment offers one creation function; an identifier it does not
// build gives null. Subsystems not built yet leave their identifiers to plain placeholders.
// The build defines TORVAN_HAS_<SUBSYSTEM> for every subsystem library it links.
#ifdef TORVAN_HAS_HF
#include "hf/HfEquipment.h"
#endif
#ifdef TORVAN_HAS_NAVTEX
#include "navtex/NavtexEquipment.h"
#endif
#ifdef TORVAN_HAS_SURVIVAL
#include "survival/SurvivalEquipment.h"
#endif
#ifdef TORVAN_HAS_SATC
#include "satc/SatcEquipment.h"
#endif
#ifdef TORVAN_HAS_TERMINAL
#include "terminal/TerminalEquipment.h"
#endif

namespace torvan {

namespace {

std::unique_ptr<CEquipmentDlg> CreateSubsystemEquipment(int id) {
    std::unique_ptr<CEquipmentDlg> e;
    (void)id;
#ifdef TORVAN_HAS_HF
    if (!e) e = CreateHfEquipment(id);
#endif
#ifdef TORVAN_HAS_NAVTEX
    if (!e) e = CreateNavtexEquipment(id);
#endif
#ifdef TORVAN_HAS_SURVIVAL
    if (!e) e = CreateSurvivalEquipment(id);
#endif
#ifdef TORVAN_HAS_SATC
    if (!e) e = CreateSatcEquipment(id);
#endif
#ifdef TORVAN_HAS_TERMINAL
    if (!e) e = CreateTerminalEquipment(id);
#endif
    return e;
}

} // namespace

SEquipmentFactory MakeEquipmentFactory() {
    SEquipmentFactory f = PlaceholderFactory();
    auto placeholder = f.create;
    f.create = [placeholder](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (auto e = CreateSubsystemEquipment(id)) return e;
        return placeholder(id);
    };
    return f;
}

} // namespace torvan
