#pragma once
// The gut-processing screens, registered under their ribbon keys.
namespace vz {

class ScreenRegistry;

void registerGutScreens(ScreenRegistry &registry);

} // namespace vz
