#include "app/EquipmentFactory.h"

#include "app/RoomExercise.h"
#include "app/Subsystems.h"
#include "framework/GraphicsDlg.h"

namespace torvan {

namespace {

// Each subsystem offers Create<Name>Equipment, which gives null for an identifier it does not
// build, and Link<Name>Equipment, which connects its objects once every object exists.
// Identifiers no subsystem builds yet get plain placeholders.
std::unique_ptr<CEquipmentDlg> CreateSubsystemEquipment(int id) {
    std::unique_ptr<CEquipmentDlg> e;
#define TORVAN_CREATE(Name)                                                                        \
    if (!e) e = Create##Name##Equipment(id);
    TORVAN_SUBSYSTEMS(TORVAN_CREATE)
#undef TORVAN_CREATE
    (void)id;
    return e;
}

void LinkSubsystemEquipment(CAppContext& app) {
#define TORVAN_LINK(Name) Link##Name##Equipment(app);
    TORVAN_SUBSYSTEMS(TORVAN_LINK)
#undef TORVAN_LINK
    (void)app;
}

} // namespace

SEquipmentFactory MakeEquipmentFactory() {
    SEquipmentFactory f = PlaceholderFactory();
    auto placeholder = f.create;
    f.create = [placeholder](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (auto e = CreateSubsystemEquipment(id)) return e;
        return placeholder(id);
    };
    auto placeholderLink = f.link;
    f.link = [placeholderLink](CAppContext& app) {
        if (placeholderLink) placeholderLink(app);
        LinkSubsystemEquipment(app);
        // The room's exercises need the exercises linked first.
        LinkRoomExercises(app);
    };
    return f;
}

} // namespace torvan
