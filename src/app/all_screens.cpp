#include "app/screen_registry.h"

namespace vz {

void registerAllScreens(ScreenRegistry &registry)
{
    registerIntakeScreens(registry);
    registerSlaughterScreens(registry);
}

} // namespace vz
