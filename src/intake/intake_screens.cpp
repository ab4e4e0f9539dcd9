#include "app/screen_registry.h"
#include "intake/delivery_browser_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_screen.h"
#include "intake/shipment_weights_screen.h"
#include "intake/supplier_screen.h"
#include "intake/traces_mail_screen.h"

namespace vz {

// The intake subsystem's screens, by ribbon key.
void registerIntakeScreens(ScreenRegistry &registry)
{
    registry.add(QStringLiteral("intake.registration"),
                 [](AppContext &ctx, const QVariantMap &) { return new IntakeScreen(ctx); });
    registry.add(QStringLiteral("intake.weights"),
                 [](AppContext &ctx, const QVariantMap &) { return new ShipmentWeightsScreen(ctx); });
    registry.add(QStringLiteral("intake.suppliers"),
                 [](AppContext &ctx, const QVariantMap &) { return new SupplierScreen(ctx); });
    registry.add(QStringLiteral("intake.deliveries"), [](AppContext &ctx, const QVariantMap &args) {
        return new DeliveryBrowserScreen(ctx, args.value(QStringLiteral("scope")).toString());
    });
    registry.add(QStringLiteral("intake.deliverySheet"),
                 [](AppContext &ctx, const QVariantMap &) { return new DeliverySheetScreen(ctx); });
    registry.add(QStringLiteral("intake.traces"),
                 [](AppContext &ctx, const QVariantMap &) { return new TracesMailScreen(ctx); });
}

} // namespace vz
