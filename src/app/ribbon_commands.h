#pragma once
// The command ribbon as data: every tab, pane and button in ribbon order, and what each button
// opens. A screen plugs into its button by registering its key in the ScreenRegistry; a button
// whose key is not registered is shown disabled.
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vz {

enum class ScreenLifetime {
    Fresh, // a new window each time, freed when closed
    StartUp, // the one window kept for the run (ScreenRegistry::instance)
    ReplacesStartUp // a new window that replaces the kept one (ScreenRegistry::replaceInstance)
};

enum class ScreenMode {
    Modal,
    Modeless
};

// How a command opens its screen.
struct ScreenOpening {
    QString key; // ScreenRegistry key; empty: the button has no command
    std::optional<QString> caption; // window caption to set, if any
    std::optional<QString> titleBand; // title band text to set, if any
    ScreenLifetime lifetime = ScreenLifetime::Fresh;
    ScreenMode mode = ScreenMode::Modal;
    QVariantMap args; // handed to the screen's factory (and applyArguments)
};

struct RibbonCommand {
    QString tab, pane, button;
    QString icon; // picture under ":/ribbon/" (without ".svg")
    ScreenOpening opening;
};

// Every ribbon button in order.
const std::vector<RibbonCommand> &ribbonCommands();
// The command of one button; nullptr if there is none.
const RibbonCommand *findRibbonCommand(const QString &tab, const QString &pane, const QString &button);

// Tabs and panes hidden at design (no access level shows them either).
bool tabHiddenByDesign(const QString &tab);
bool paneHiddenByDesign(const QString &tab, const QString &pane);
// The tab selected when the ribbon first appears.
QString initialRibbonTab();

// Commands outside the ribbon: the hidden main-window buttons "Rendelések" and "Atev".
ScreenOpening ordersOpening();
ScreenOpening byproductWeightsOpening();

// Screens that exist for the whole run, in the order they are created at start-up. The login
// window (not a registry screen) comes at the position of loginWindowSlot().
const QStringList &startupScreenKeys();
QString loginWindowSlot();

// The keys of the screens named in this file (ribbon, hidden buttons, start-up).
namespace screen_keys {
inline constexpr auto DataSheet = "paperwork.datasheet";
inline constexpr auto ByproductDocument = "byproducts.document";
inline constexpr auto ByproductStatistics = "byproducts.statistics";
inline constexpr auto ByproductWeights = "byproducts.weights";
inline constexpr auto PersonnelEntrance = "gates.personnel";
inline constexpr auto CleanZoneGate = "gates.cleanzone";
inline constexpr auto DirtyZoneDomestic = "gates.dirty.domestic";
inline constexpr auto DirtyZoneForeign = "gates.dirty.foreign";
inline constexpr auto GatePrinting = "gates.printing";
inline constexpr auto StunningCheck = "foodsafety.stunning";
inline constexpr auto Packaging = "foodsafety.packaging";
inline constexpr auto Confiscation = "foodsafety.confiscation";
inline constexpr auto Deliveries = "intake.deliveries";
inline constexpr auto DeliveryStatistics = "intake.statistics";
inline constexpr auto Registration = "intake.registration";
inline constexpr auto Weights = "intake.weights";
inline constexpr auto Suppliers = "intake.suppliers";
inline constexpr auto Turnover = "intake.turnover";
inline constexpr auto InfectedAreas = "intake.infected";
inline constexpr auto AuthorityReport = "intake.authority";
inline constexpr auto IntakeTrace = "intake.trace.intake";
inline constexpr auto SlaughterTrace = "intake.trace.slaughter";
inline constexpr auto DeliverySheet = "intake.deliverySheet";
inline constexpr auto Traces = "intake.traces";
inline constexpr auto SlaughterRecording = "slaughter.recording";
inline constexpr auto SlaughterPosting = "slaughter.posting";
inline constexpr auto SlaughterTracking = "slaughter.tracking";
inline constexpr auto SlaughterLists = "slaughter.lists";
inline constexpr auto SlaughterWeekend = "slaughter.weekend";
inline constexpr auto SlaughterStatistics = "slaughter.statistics";
inline constexpr auto FloorPlan = "maintenance.floorplan";
inline constexpr auto FaultReport = "maintenance.faultreport";
inline constexpr auto FaultActions = "maintenance.faultactions";
inline constexpr auto GutIssue = "gut.issue";
inline constexpr auto GutDaily = "gut.daily";
inline constexpr auto GutClosing = "gut.closing";
inline constexpr auto GutLists = "gut.lists";
inline constexpr auto GutTrace = "gut.trace";
inline constexpr auto GutNewWorker = "gut.newworker";
inline constexpr auto Washing = "paperwork.washing";
inline constexpr auto Mailer = "paperwork.mailer";
inline constexpr auto EkaerNumber = "paperwork.ekaer";
inline constexpr auto Messenger = "messaging.messenger";
inline constexpr auto Orders = "messaging.orders";
inline constexpr auto SettingsLists = "app.settings";
inline constexpr auto Update = "app.update";
} // namespace screen_keys

} // namespace vz
