#include "app/EquipmentFactory.h"

#include "framework/GraphicsDlg.h"

// Each subsystem that has equipment offers one creation function; an identifier it does not
// build gives null. Subsystems not built yet leave their identifiers to plain placeholders.
#if __has_include("hf/HfEquipment.h")
#include "hf/HfEquipment.h"
#define TORVAN_HAS_HF 1
#endif
#if __has_include("navtex/NavtexEquipment.h")
#include "navtex/NavtexEquipment.h"
#define TORVAN_HAS_NAVTEX 1
#endif
#if __has_include("survival/SurvivalEquipment.h")
#include "survival/SurvivalEquipment.h"
#define TORVAN_HAS_SURVIVAL 1
#endif
#if __has_include("satc/SatcEquipment.h")
#include "satc/SatcEquipment.h"
#define TORVAN_HAS_SATC 1
#endif
#if __has_include("terminal/TerminalEquipment.h")
#include "terminal/TerminalEquipment.h"
#define TORVAN_HAS_TERMINAL 1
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
