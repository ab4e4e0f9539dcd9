#include "intake/intake_screens.h"
#include "intake/delivery_browser_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_screen.h"
#include "intake/shipment_weights_screen.h"
#include "intake/supplier_screen.h"
#include "intake/traces_mail_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerIntakeScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<IntakeScreen>(Registration);
    registry.add<ShipmentWeightsScreen>(Weights);
    registry.add<SupplierScreen>(Suppliers);
    registry.add(Deliveries, [](ScreenContext &ctx, const QVariantMap &args) {
        return new DeliveryBrowserScreen(ctx, args.value(QStringLiteral("scope")).toString());
    });
    registry.add<DeliverySheetScreen>(DeliverySheet);
    registry.add<TracesMailScreen>(Traces);
}

} // namespace vz
