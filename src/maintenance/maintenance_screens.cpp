/*
 * Enters the floor plan, fault report and ticket actions screens in the registry passed in,
 * binding each screen class to its own key from screen_keys.
 */
#include "maintenance/maintenance_screens.h"
#include "maintenance/fault_actions_screen.h"
#include "maintenance/fault_report_screen.h"
#include "maintenance/floor_plan_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerMaintenanceScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<maintenance::FloorPlanScreen>(FloorPlan);
    registry.add<maintenance::FaultReportScreen>(FaultReport);
    registry.add<maintenance::FaultActionsScreen>(FaultActions);
}

} // namespace vz
