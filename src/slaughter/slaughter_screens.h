#pragma once
// The slaughter subsystem's screens, registered under their ribbon keys.
namespace vz {

class ScreenRegistry;

void registerSlaughterScreens(ScreenRegistry &registry);

} // namespace vz
