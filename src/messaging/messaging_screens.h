#pragma once

namespace vz {

class ScreenRegistry;

// The messenger and the shop order form.
void registerMessagingScreens(ScreenRegistry &registry);

} // namespace vz
