/*
 * Adds the three food-safety screen classes to the registry it is given, each under a key of its
 * own; it keeps no state of its own.
 */
#include "foodsafety/foodsafety_screens.h"
#include "foodsafety/confiscation_screen.h"
#include "foodsafety/packaging_screen.h"
#include "foodsafety/stunning_check_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerFoodsafetyScreens(ScreenRegistry &registry)
{
    using namespace foodsafety;
    registry.add<StunningCheckScreen>(screen_keys::StunningCheck);
    registry.add<ConfiscationScreen>(screen_keys::Confiscation);
    registry.add<PackagingScreen>(screen_keys::Packaging);
}

} // namespace vz
