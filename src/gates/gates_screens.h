#pragma once
namespace vz {

class ScreenRegistry;

// The gate log screens: personnel entrance, clean-zone goods gate, dirty zone (domestic and
// foreign) and the printing screen.
void registerGatesScreens(ScreenRegistry &registry);

} // namespace vz
