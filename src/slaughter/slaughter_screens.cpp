#include "app/screen_registry.h"
#include "slaughter/daily_posting_screen.h"
#include "slaughter/slaughter_lists_screen.h"
#include "slaughter/slaughter_recording_screen.h"
#include "slaughter/slaughter_statistics_screen.h"
#include "slaughter/slaughter_tracking_screen.h"
#include "slaughter/weekend_carry_over_screen.h"

namespace vz {

// The slaughter subsystem's screens, by ribbon key.
void registerSlaughterScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("slaughter.recording"),
                 [](AppContext &ctx, const QVariantMap &) { return new SlaughterRecordingScreen(ctx); });
    registry.add(QStringLiteral("slaughter.posting"),
                 [](AppContext &ctx, const QVariantMap &) { return new DailyPostingScreen(ctx); });
    registry.add(QStringLiteral("slaughter.tracking"),
                 [](AppContext &ctx, const QVariantMap &) { return new SlaughterTrackingScreen(ctx); });
    registry.add(QStringLiteral("slaughter.lists"),
                 [](AppContext &ctx, const QVariantMap &) { return new SlaughterListsScreen(ctx); });
    registry.add(QStringLiteral("slaughter.weekend"),
                 [](AppContext &ctx, const QVariantMap &) { return new WeekendCarryOverScreen(ctx); });
    registry.add(QStringLiteral("slaughter.statistics"),
                 [](AppContext &ctx, const QVariantMap &) { return new SlaughterStatisticsScreen(ctx); });
}

} // namespace vz
