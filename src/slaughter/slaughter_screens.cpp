/*
 * Binds each slaughter screen class to its screen key in the registry it is given. The function
 * holds no state, and a further screen needs its header included above and one more add line with
 * a key from screen_keys, here written without its namespace.
 */
#include "slaughter/slaughter_screens.h"
#include "slaughter/daily_posting_screen.h"
#include "slaughter/slaughter_lists_screen.h"
#include "slaughter/slaughter_recording_screen.h"
#include "slaughter/slaughter_statistics_screen.h"
#include "slaughter/slaughter_tracking_screen.h"
#include "slaughter/weekend_carry_over_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerSlaughterScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    using namespace slaughter;
    registry.add<SlaughterRecordingScreen>(SlaughterRecording);
    registry.add<DailyPostingScreen>(SlaughterPosting);
    registry.add<SlaughterTrackingScreen>(SlaughterTracking);
    registry.add<SlaughterListsScreen>(SlaughterLists);
    registry.add<WeekendCarryOverScreen>(SlaughterWeekend);
    registry.add<SlaughterStatisticsScreen>(SlaughterStatistics);
}

} // namespace vz
