/*
 * Fills the screen registry with the intake screens, tying each key to a way of creating its
 * screen. Screens that need nothing beyond the context are added by their type; those whose
 * constructor takes a further value get a small factory function.
 */
#include "intake/intake_screens.h"
#include "intake/authority_report_screen.h"
#include "intake/daily_balance_screen.h"
#include "intake/delivery_browser_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/delivery_statistics_screen.h"
#include "intake/infected_areas_screen.h"
#include "intake/intake_screen.h"
#include "intake/shipment_weights_screen.h"
#include "intake/supplier_screen.h"
#include "intake/traceability_screen.h"
#include "intake/traces_mail_screen.h"
#include "intake/turnover_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerIntakeScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    using namespace intake;
    registry.add<IntakeScreen>(Registration);
    registry.add<ShipmentWeightsScreen>(Weights);
    registry.add<SupplierScreen>(Suppliers);
    // When the caller passes no "scope", value() returns an invalid QVariant, and the screen
    // receives an empty string.
    registry.add(Deliveries, [](ScreenContext &ctx, const QVariantMap &args) {
        return new DeliveryBrowserScreen(ctx, args.value(QStringLiteral("scope")).toString());
    });
    // IntakeScreen asks for this key and for Traces together with the same classes, so key and
    // class must be changed in both places.
    registry.add<DeliverySheetScreen>(DeliverySheet);
    registry.add<TracesMailScreen>(Traces);
    registry.add<DeliveryStatisticsScreen>(DeliveryStatistics);
    registry.add<TurnoverScreen>(Turnover);
    registry.add<InfectedAreasScreen>(InfectedAreas);
    registry.add<AuthorityReportScreen>(AuthorityReport);
    registry.add(IntakeTrace, [](ScreenContext &ctx, const QVariantMap &) {
        return new TraceabilityScreen(ctx, TraceabilityScreen::Kind::Intake);
    });
    registry.add(SlaughterTrace, [](ScreenContext &ctx, const QVariantMap &) {
        return new TraceabilityScreen(ctx, TraceabilityScreen::Kind::Slaughter);
    });
    registry.add<DailyBalanceScreen>(DailyBalance);
}

} // namespace vz
