#pragma once
// Screens are plugged into the ribbon by key ("intake.registration", "slaughter.recording", ...).
// Each subsystem folder registers its factories in its own register function (see
// all_screens.cpp); the ribbon table names the key, and a button whose key has no factory is
// shown disabled.
//
// Screens marked "start-up" in the ribbon table exist once for the whole run: instance() creates
// them on first use (or at start-up) and returns the same window each time. Other screens are
// created anew by create() each time their command is chosen.
//
// A command may hand its screen arguments (the delivery browser's year, the customer of a data
// sheet) as a QVariantMap. A factory that wants them takes a third parameter:
//   registry.add("intake.deliveries", [](AppContext &ctx, QWidget *parent, const QVariantMap &args) {
//       return new DeliveryBrowserScreen(ctx, args.value("year").toString(), parent); });
// A start-up screen reused with arguments receives them again on every later use through its
// slot (or Q_INVOKABLE method) `void applyArguments(const QVariantMap &)`, if it has one.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace vz {

struct AppContext;

using ScreenFactory = std::function<QWidget *(AppContext &ctx, QWidget *parent)>;
using ScreenFactoryWithArgs =
    std::function<QWidget *(AppContext &ctx, QWidget *parent, const QVariantMap &args)>;

class ScreenRegistry {
public:
    ScreenRegistry() = default;
    ScreenRegistry(const ScreenRegistry &) = delete;
    ScreenRegistry &operator=(const ScreenRegistry &) = delete;
    // Deletes the kept start-up windows (they live as long as the registry, i.e. the run).
    ~ScreenRegistry();

    void add(const QString &key, ScreenFactory factory);
    void add(const QString &key, ScreenFactoryWithArgs factory);
    bool has(const QString &key) const;
    QStringList keys() const;

    // A fresh window (the caller owns it; ribbon windows delete themselves on close).
    QWidget *create(const QString &key, AppContext &ctx, QWidget *parent = nullptr,
                    const QVariantMap &args = {}) const;
    // The one window of a start-up screen, created on first use and kept for the run; non-empty
    // args are applied to an existing window through applyArguments().
    QWidget *instance(const QString &key, AppContext &ctx, const QVariantMap &args = {});
    // Replaces the kept instance (the "new instance that replaces the one created at start-up").
    QWidget *replaceInstance(const QString &key, AppContext &ctx, const QVariantMap &args = {});
    // The kept instance if it exists, without creating it.
    QWidget *existingInstance(const QString &key) const;

private:
    QHash<QString, ScreenFactoryWithArgs> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
};

// Registers every screen the program has (all_screens.cpp calls each subsystem's function).
void registerAllScreens(ScreenRegistry &registry);

// Each subsystem's register function, defined in its own folder.
void registerIntakeScreens(ScreenRegistry &registry);
void registerSlaughterScreens(ScreenRegistry &registry);

} // namespace vz
