/*
 * Turns an access level into the set of ribbon tabs, panes and screens a user may reach. forLevel
 * reads one column of a fixed matrix into a set of shown tabs and a set of hidden panes, and the
 * queries then work from those sets. A default-constructed object has an empty level and no tabs,
 * so it refuses tabs, panes and screens alike.
 */
#include "app/access_levels.h"
#include "app/ribbon_commands.h"

namespace vz {

namespace {

// The level digit indexes `shown` directly, so each string needs six characters: "yynnnn" shows
// its row at levels 0 and 1 only.
struct MatrixRow {
    const char *tab;
    const char *pane; // nullptr: the row of the tab itself
    const char *shown; // one character per level "0".."5": 'y' shown, 'n' hidden
};

// Tabs and panes in ribbon order. Panes not listed follow their tab.
constexpr MatrixRow kMatrix[] = {
    {"Adatlap kitöltő", nullptr, "nnnnnn"},
    {"ATEV kitöltő", nullptr, "yynnnn"},
    {"Kapuk-Bejárat", nullptr, "yynnnn"},
    {"Egyéb adatlapok", nullptr, "yynnnn"},
    {"Egyéb adatlapok", "Változásnapló", "ynnnnn"},
    {"Beszállítások", nullptr, "yyyynn"},
    {"Szállítólevél - Bárca", nullptr, "ynyynn"},
    {"Szállítólevél - Bárca", "Karbantartás", "ynynnn"},
    {"Statisztika", nullptr, "yyyynn"},
    {"Vágási adatok", nullptr, "yyyynn"},
    {"Vágási adatok", "Rögzít", "yyynnn"},
    {"Vágási adatok", "Hétvégére", "ynnnnn"},
    {"Napi Vágás kiírás", nullptr, "ynynnn"},
    {"Nyomonkövetés", nullptr, "nnnnnn"},
    {"Karbantartási napló", nullptr, "yyynyn"},
    {"Bélfeldolgozás", nullptr, "yyynny"},
    {"Mosási igazolás", nullptr, "yyyynn"},
    {"Üzenetküldő", nullptr, "yyyynn"},
};

// Panes hidden at design and shown by no level.
constexpr const char *kHiddenByDesign[][2] = {{"Mosási igazolás", "Magyar"}};

// The tab is part of the key so that panes with the same title under different tabs stay apart.
QString paneKey(const QString &tab, const QString &pane)
{
    return tab + QLatin1Char('/') + pane;
}

} // namespace

bool AccessRights::isLevel(const QString &level)
{
    static const QStringList levels{"0", "1", "2", "3", "4", "5"};
    return levels.contains(level); // exact, so " 1" and "1 " are not levels
}

std::optional<AccessRights> AccessRights::forLevel(const QString &level)
{
    if (!isLevel(level))
        return std::nullopt;
    // isLevel has admitted only a single digit, so the column stays within 0 to 5.
    const int column = level.toInt();
    AccessRights r;
    r.m_level = level;
    for (const MatrixRow &row : kMatrix) {
        const bool shown = row.shown[column] == 'y';
        const QString tab = QString::fromUtf8(row.tab);
        if (!row.pane) {
            if (shown)
                r.m_tabs.insert(tab);
        } else if (!shown) {
            // Only hidden panes are recorded, which lets unlisted ones follow their tab. At level
            // 3 "Szállítólevél - Bárca" is shown, but its "Karbantartás" pane lands here.
            r.m_hiddenPanes.insert(paneKey(tab, QString::fromUtf8(row.pane)));
        }
    }
    for (const auto &p : kHiddenByDesign)
        r.m_hiddenPanes.insert(paneKey(QString::fromUtf8(p[0]), QString::fromUtf8(p[1])));
    return r;
}

bool AccessRights::tabShown(const QString &tab) const
{
    return m_tabs.contains(tab);
}

bool AccessRights::paneShown(const QString &tab, const QString &pane) const
{
    return tabShown(tab) && !m_hiddenPanes.contains(paneKey(tab, pane));
}

bool AccessRights::screenAllowed(const QString &key) const
{
    if (!loggedIn() || key.isEmpty())
        return false;
    bool commandScreen = false;
    for (const RibbonCommand &c : ribbonCommands()) {
        if (c.opening.key != key)
            continue;
        if (paneShown(c.tab, c.pane))
            return true;
        // A hidden command does not settle the answer, since a later one may open the same screen.
        // The flag makes the final return refuse if none does; a key that matches no command is
        // allowed.
        commandScreen = true;
    }
    if (key == ordersOpening().key) {
        if (ordersShown())
            return true;
        commandScreen = true;
    }
    if (key == byproductWeightsOpening().key)
        commandScreen = true; // its button "Atev" is shown at no level
    return !commandScreen;
}

} // namespace vz
