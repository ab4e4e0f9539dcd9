#pragma once
// Screens are plugged into the ribbon by key ("intake.registration", "slaughter.recording", ...).
// Each subsystem folder registers its factories in its own register function (see
// app/all_screens.cpp); the ribbon table names the key, and a button whose key has no factory is
// shown disabled.
//
// Screens marked "start-up" in the ribbon table exist once for the whole run: instance() creates
// them on first use (or at start-up) and returns the same window each time. Other screens are
// created anew by create() each time their command is chosen. A start-up screen reused with
// arguments (a customer data sheet) receives them again on every later use through its slot (or
// Q_INVOKABLE method) `void applyArguments(const QVariantMap &)`, if it has one. The kept windows
// are freed with the registry, which lives for the run.
#include "data/errors.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace vz {

struct ScreenContext;

// Arguments come from the ribbon table (e.g. the delivery browser's scope "2021", or the customer
// name of a data-sheet command); most screens take none.
using ScreenFactory = std::function<QWidget *(ScreenContext &ctx, const QVariantMap &args)>;

class ScreenRegistry {
public:
    ScreenRegistry() = default;
    ScreenRegistry(const ScreenRegistry &) = delete;
    ScreenRegistry &operator=(const ScreenRegistry &) = delete;
    ~ScreenRegistry();

    void add(const QString &key, ScreenFactory factory);
    // A screen made as `new T(ctx)`, taking no arguments.
    template <typename T> void add(const char *key)
    {
        add(QString::fromUtf8(key), [](ScreenContext &ctx, const QVariantMap &) -> QWidget * { return new T(ctx); });
    }
    void add(const char *key, ScreenFactory factory) { add(QString::fromUtf8(key), std::move(factory)); }
    bool has(const QString &key) const;
    QStringList keys() const;

    // A fresh window (the caller owns it; ribbon windows delete themselves on close).
    QWidget *create(const QString &key, ScreenContext &ctx, const QVariantMap &args = {}) const;
    // The one window of a start-up screen, created on first use and kept for the run.
    QWidget *instance(const QString &key, ScreenContext &ctx, const QVariantMap &args = {});
    // Replaces the kept instance (the "new instance that replaces the one created at start-up").
    QWidget *replaceInstance(const QString &key, ScreenContext &ctx, const QVariantMap &args = {});
    // The kept instance if it exists, without creating it.
    QWidget *existingInstance(const QString &key) const;

    // Asked before create(), instance() and replaceInstance() hand out a window: false refuses
    // with "Ehhez a képernyőhöz nincs jogosultsága." (a vz::Error). The program sets it once its
    // start-up screens exist, so whatever opens a screen (a command, a menu, a button, another
    // screen) answers to the rights of the login. Without it every screen is handed out.
    using AccessCheck = std::function<bool(const QString &key)>;
    void setAccessCheck(AccessCheck check) { m_accessCheck = std::move(check); }

private:
    void checkAccess(const QString &key) const;
    QWidget *make(const QString &key, ScreenContext &ctx, const QVariantMap &args) const;

    QHash<QString, ScreenFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
    AccessCheck m_accessCheck;
};

// The program's one window of a start-up screen (a mail window, a sheet, a trace view), by key,
// created on first use. Without a registry (a screen made on its own), or when the window is not a
// T, a vz::Error says "Ez a képernyő még nem érhető el: <key>".
QWidget *startupScreen(ScreenContext &ctx, const char *key);
template <typename T> T *startupScreen(ScreenContext &ctx, const char *key)
{
    auto *screen = qobject_cast<T *>(startupScreen(ctx, key));
    if (!screen)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(QString::fromUtf8(key)));
    return screen;
}

} // namespace vz
