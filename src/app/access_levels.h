#pragma once
// Which ribbon tabs and panes a logged-in user's access level shows. Only the exact texts "0" to
// "5" are levels; any other text (empty, "6", " 1", "1 ") is no level at all.
#include <QSet>
#include <QString>
#include <optional>

namespace vz {

class AccessRights {
public:
    // Nothing is allowed (before a login).
    AccessRights() = default;
    // The rights of a level, or nothing for a text that is not a level.
    static std::optional<AccessRights> forLevel(const QString &level);
    static bool isLevel(const QString &level);

    const QString &level() const { return m_level; }
    bool loggedIn() const { return !m_level.isEmpty(); }
    bool tabShown(const QString &tab) const;
    // A pane is shown only with its tab; panes hidden by design ("Magyar") never are.
    bool paneShown(const QString &tab, const QString &pane) const;
    // The supplier CSV import panel of the supplier base data screen.
    bool supplierImportShown() const { return m_level == QLatin1String("0"); }
    // The main window's "Rendelések" button and "Legutóbbi rendelés " group: the office levels.
    bool ordersShown() const { return m_level == QLatin1String("0") || m_level == QLatin1String("1"); }
    // Whether the screen of a registry key may be opened, by any path. The screen of a command
    // (a ribbon button, a main-window button) only when one of its commands is shown at this
    // level; a screen that only other screens open goes with them (it can be reached through
    // them alone). Nothing before a login.
    bool screenAllowed(const QString &key) const;

private:
    QString m_level;
    QSet<QString> m_tabs;
    QSet<QString> m_hiddenPanes; // "tab/pane" keys hidden at this level
};

} // namespace vz
