#pragma once

namespace vz {

class ScreenRegistry;

// The maintenance log: the floor-plan status board, the fault report and the ticket actions.
void registerMaintenanceScreens(ScreenRegistry &registry);

} // namespace vz
