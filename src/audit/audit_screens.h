#pragma once
// The edit history's screen, registered under its key.
namespace vz {

class ScreenRegistry;

void registerAuditScreens(ScreenRegistry &registry);

} // namespace vz
