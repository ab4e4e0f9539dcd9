/*
 * Maps keys to factories and builds windows from them. create(), instance() and replaceInstance()
 * ask the access check first and then go through make(), which names and tags the new window. Kept
 * windows sit in m_instances as QPointers, so one destroyed elsewhere reads as null and the next
 * instance() call builds it again.
 */
#include "ui/screen_registry.h"
#include "data/errors.h"
#include "ui/screen_context.h"

namespace vz {

ScreenRegistry::~ScreenRegistry()
{
    // A window that its parent already destroyed has a null QPointer here, and deleting null does
    // nothing.
    for (const QPointer<QWidget> &w : std::as_const(m_instances))
        delete w.data();
}

void ScreenRegistry::add(const QString &key, ScreenFactory factory)
{
    m_factories.insert(key, std::move(factory));
}

bool ScreenRegistry::has(const QString &key) const
{
    return m_factories.contains(key);
}

QStringList ScreenRegistry::keys() const
{
    return m_factories.keys();
}

void ScreenRegistry::checkAccess(const QString &key) const
{
    if (m_accessCheck && !m_accessCheck(key))
        throw Error(QStringLiteral("Ehhez a képernyőhöz nincs jogosultsága."));
}

QWidget *ScreenRegistry::make(const QString &key, ScreenContext &ctx, const QVariantMap &args) const
{
    const auto it = m_factories.constFind(key);
    if (it == m_factories.constEnd())
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(key));
    QWidget *w = (*it)(ctx, args);
    if (w && w->objectName().isEmpty())
        w->setObjectName(key); // tests and the conventions find every screen by a name
    if (w && !w->property("screenKey").isValid())
        w->setProperty("screenKey", key); // which screen a window is, whatever its class
    return w;
}

QWidget *ScreenRegistry::create(const QString &key, ScreenContext &ctx, const QVariantMap &args) const
{
    checkAccess(key);
    return make(key, ctx, args);
}

QWidget *ScreenRegistry::instance(const QString &key, ScreenContext &ctx, const QVariantMap &args)
{
    checkAccess(key);
    // operator[] inserts a null entry for a new key, so a factory that throws leaves a key for
    // which existingInstance() still returns null.
    QPointer<QWidget> &w = m_instances[key];
    if (!w)
        w = make(key, ctx, args);
    else if (!args.isEmpty() && w->metaObject()->indexOfMethod("applyArguments(QVariantMap)") >= 0)
        QMetaObject::invokeMethod(w.data(), "applyArguments", Qt::DirectConnection, Q_ARG(QVariantMap, args));
    return w;
}

QWidget *ScreenRegistry::replaceInstance(const QString &key, ScreenContext &ctx, const QVariantMap &args)
{
    checkAccess(key);
    QPointer<QWidget> &w = m_instances[key];
    if (w) {
        w->hide();
        // Deletion waits for the event loop, because the call may come from a handler of the very
        // window being replaced.
        w->deleteLater();
    }
    w = make(key, ctx, args);
    return w;
}

QWidget *ScreenRegistry::existingInstance(const QString &key) const
{
    return m_instances.value(key);
}

QWidget *startupScreen(ScreenContext &ctx, const char *key)
{
    QWidget *w = ctx.screens ? ctx.screens->instance(QString::fromUtf8(key), ctx) : nullptr;
    if (!w)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(QString::fromUtf8(key)));
    return w;
}

} // namespace vz
