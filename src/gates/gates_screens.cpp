/*
 * Registers the gate screens under their keys, by type alone or, where the constructor needs more
 * than the context, with a factory function.
 */
#include "gates/gates_screens.h"
#include "gates/clean_zone_gate_screen.h"
#include "gates/dirty_zone_screen.h"
#include "gates/gate_printing_screen.h"
#include "gates/personnel_entrance_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerGatesScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    using namespace gates;
    registry.add<PersonnelEntranceScreen>(PersonnelEntrance);
    registry.add<CleanZoneGateScreen>(CleanZoneGate);
    // Both dirty zone keys open the same class; the Origin given here sets them apart, and the map
    // of parameters is ignored.
    registry.add(DirtyZoneDomestic, [](ScreenContext &ctx, const QVariantMap &) -> QWidget * {
        return new DirtyZoneScreen(ctx, Origin::Domestic);
    });
    registry.add(DirtyZoneForeign, [](ScreenContext &ctx, const QVariantMap &) -> QWidget * {
        return new DirtyZoneScreen(ctx, Origin::Foreign);
    });
    registry.add<GatePrintingScreen>(GatePrinting);
}

} // namespace vz
