/*
 * Enters the messenger and the shop order form in the screen registry, each under its own key from
 * screen_keys.
 */
#include "messaging/messaging_screens.h"
#include "messaging/messenger_screen.h"
#include "messaging/orders_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerMessagingScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<messaging::MessengerScreen>(Messenger);
    registry.add<messaging::OrdersScreen>(Orders);
}

} // namespace vz
