#include "app/all_screens.h"
#include "gut/gut_screens.h"
#include "intake/intake_screens.h"
#include "slaughter/slaughter_screens.h"

namespace vz {

void registerAllScreens(ScreenRegistry &registry)
{
    registerIntakeScreens(registry);
    registerSlaughterScreens(registry);
    registerGutScreens(registry);
}

} // namespace vz
