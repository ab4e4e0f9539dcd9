#include "app/all_screens.h"
#include "byproducts/byproducts_screens.h"
#include "foodsafety/foodsafety_screens.h"
#include "intake/intake_screens.h"
#include "maintenance/maintenance_screens.h"
#include "slaughter/slaughter_screens.h"

namespace vz {

void registerAllScreens(ScreenRegistry &registry)
{
    registerIntakeScreens(registry);
    registerSlaughterScreens(registry);
    registerMaintenanceScreens(registry);
    registerByproductsScreens(registry);
    registerFoodsafetyScreens(registry);
}

} // namespace vz
