#pragma once
// WithEquipment: a factory with one equipment's object made by the caller instead, the way a
// test puts a probe, or a benchmark a class of its own, in place of that equipment.

#include "framework/EquipmentDlg.h"
#include "shell/SimulatorApp.h"

#include <functional>
#include <memory>

namespace torvan::test {

// The factory, with the object of equipment id made by make; every other identifier is asked
// of the factory as before.
inline SEquipmentFactory WithEquipment(SEquipmentFactory factory, int id,
                                       std::function<std::unique_ptr<CEquipmentDlg>()> make) {
    factory.create = [create = factory.create, id,
                      make = std::move(make)](int asked) -> std::unique_ptr<CEquipmentDlg> {
        if (asked == id) return make();
        return create(asked);
    };
    return factory;
}

} // namespace torvan::test
