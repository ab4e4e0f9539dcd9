#include "app/screen_registry.h"

namespace vz {

// The slaughter subsystem's screens, by ribbon key.
void registerSlaughterScreens(ScreenRegistry &)
{
}

} // namespace vz
