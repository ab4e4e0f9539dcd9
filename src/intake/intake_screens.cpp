#include "app/screen_registry.h"

namespace vz {

// The intake subsystem's screens, by ribbon key.
void registerIntakeScreens(ScreenRegistry &)
{
}

} // namespace vz
