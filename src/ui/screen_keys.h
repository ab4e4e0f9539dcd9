/*
 * Holds the strings under which screens are registered and looked up, so that both sides share one
 * spelling and a mistyped constant fails to compile. Each constant is a pointer to a string
 * literal, and inline gives the program one object for it however many sources include the header.
 * ScreenRegistry turns the text into a QString and compares its content, so two constants with
 * equal text would name one factory and the later add() would replace the earlier.
 */
#pragma once
// Every screen's key, in one table: subsystems register their factories under these keys, and the
// ribbon, the hidden buttons and the start-up list name them. A key is "subsystem.screen".
namespace vz {

namespace screen_keys {
inline constexpr auto DataSheet = "paperwork.datasheet";
inline constexpr auto ByproductDocument = "byproducts.document";
inline constexpr auto ByproductStatistics = "byproducts.statistics";
inline constexpr auto ByproductWeights = "byproducts.weights";
inline constexpr auto PersonnelEntrance = "gates.personnel";
inline constexpr auto CleanZoneGate = "gates.cleanzone";
// The registry looks a key up as one whole string; the extra dot creates no level of its own.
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
inline constexpr auto DailyBalance = "intake.balance";
// Lookup is case sensitive, so the capital S belongs to the key.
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
// Constant and key text need not resemble each other; code that builds a key by hand has to use
// the text on the right.
inline constexpr auto SettingsLists = "app.settings";
inline constexpr auto Update = "app.update";
inline constexpr auto EditHistory = "audit.history";
} // namespace screen_keys

} // namespace vz
