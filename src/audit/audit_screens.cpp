/*
 * Ties the screen class to the EditHistory key in the registry it is given.
 */
#include "audit/audit_screens.h"
#include "audit/change_history_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerAuditScreens(ScreenRegistry &registry)
{
    registry.add<audit::ChangeHistoryScreen>(screen_keys::EditHistory);
}

} // namespace vz
