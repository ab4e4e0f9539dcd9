#pragma once
// Screens are plugged into the ribbon by key ("intake.registration", "slaughter.recording", ...).
// Each subsystem folder registers its factories in its own register function (see
// all_screens.cpp); the ribbon table names the key, and a button whose key has no factory is
// shown disabled.
//
// Screens marked "start-up" in the ribbon table exist once for the whole run: instance() creates
// them on first use (or at start-up) and returns the same window each time. Other screens are
// created anew by create() each time their command is chosen.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace vz {

struct AppContext;

// Arguments come from the ribbon table (e.g. the delivery browser's scope "2021", or the customer
// name of a data-sheet command); most screens take none.
using ScreenFactory = std::function<QWidget *(AppContext &ctx, const QVariantMap &args)>;

class ScreenRegistry {
public:
    void add(const QString &key, ScreenFactory factory);
    bool has(const QString &key) const;
    QStringList keys() const;

    // A fresh window (the caller owns it; ribbon windows delete themselves on close).
    QWidget *create(const QString &key, AppContext &ctx, const QVariantMap &args = {}) const;
    // The one window of a start-up screen, created on first use and kept for the run.
    QWidget *instance(const QString &key, AppContext &ctx, const QVariantMap &args = {});
    // Replaces the kept instance (the "new instance that replaces the one created at start-up").
    QWidget *replaceInstance(const QString &key, AppContext &ctx, const QVariantMap &args = {});
    // The kept instance if it exists, without creating it.
    QWidget *existingInstance(const QString &key) const;

private:
    QHash<QString, ScreenFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
};

// Registers every screen the program has (all_screens.cpp calls each subsystem's function).
void registerAllScreens(ScreenRegistry &registry);

// Each subsystem's register function, defined in its own folder.
void registerIntakeScreens(ScreenRegistry &registry);
void registerSlaughterScreens(ScreenRegistry &registry);

} // namespace vz
