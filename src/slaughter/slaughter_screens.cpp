#include "app/screen_registry.h"
#include "slaughter/slaughter_recording_screen.h"

namespace vz {

// The slaughter subsystem's screens, by ribbon key.
void registerSlaughterScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("slaughter.recording"),
                 [](AppContext &ctx, const QVariantMap &) { return new SlaughterRecordingScreen(ctx); });
}

} // namespace vz
