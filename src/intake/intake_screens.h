#pragma once
// The intake subsystem's screens, registered under their ribbon keys.
namespace vz {

class ScreenRegistry;

void registerIntakeScreens(ScreenRegistry &registry);

} // namespace vz
