#pragma once
namespace vz {

class ScreenRegistry;

// Registers every screen the program has: each subsystem's register function in turn.
void registerAllScreens(ScreenRegistry &registry);

} // namespace vz
