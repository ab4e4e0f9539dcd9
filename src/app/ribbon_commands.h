#pragma once
// The command ribbon as data: every tab, pane and button in ribbon order, and what each button
// opens. A screen plugs into its button by registering its key in the ScreenRegistry; a button
// whose key is not registered is shown disabled.
#include "ui/screen_keys.h"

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
// The command of one button by its captions; nullptr if there is none.
const RibbonCommand *findRibbonCommand(const QString &tab, const QString &pane, const QString &button);
// The first button that opens the screen of this key; nullptr if none does.
const RibbonCommand *findRibbonCommandByKey(const QString &key);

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

} // namespace vz
