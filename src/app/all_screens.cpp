/*
 * Fills the caller's registry by running each subsystem's register function once and adding the
 * settings lists screen directly, so a new subsystem's screens become available here only when its
 * call is added to this sequence.
 */
#include "app/all_screens.h"
#include "app/settings_lists_screen.h"
#include "audit/audit_screens.h"
#include "byproducts/byproducts_screens.h"
#include "foodsafety/foodsafety_screens.h"
#include "gates/gates_screens.h"
#include "gut/gut_screens.h"
#include "intake/intake_screens.h"
#include "maintenance/maintenance_screens.h"
#include "messaging/messaging_screens.h"
#include "paperwork/paperwork_screens.h"
#include "slaughter/slaughter_screens.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerAllScreens(ScreenRegistry &registry)
{
    registerIntakeScreens(registry);
    registerSlaughterScreens(registry);
    registerMaintenanceScreens(registry);
    registerByproductsScreens(registry);
    registerFoodsafetyScreens(registry);
    registerPaperworkScreens(registry);
    // Added by type under its key, because this screen belongs to the application layer and not to
    // a subsystem's register function.
    registry.add<SettingsListsScreen>(screen_keys::SettingsLists);
    registerGatesScreens(registry);
    registerMessagingScreens(registry);
    registerGutScreens(registry);
    registerAuditScreens(registry);
}

} // namespace vz
