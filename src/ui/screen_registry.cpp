#include "ui/screen_registry.h"
#include "ui/screen_context.h"
#include "data/errors.h"

namespace vz {

ScreenRegistry::~ScreenRegistry()
{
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

QWidget *ScreenRegistry::create(const QString &key, ScreenContext &ctx, const QVariantMap &args) const
{
    const auto it = m_factories.constFind(key);
    if (it == m_factories.constEnd())
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(key));
    QWidget *w = (*it)(ctx, args);
    if (w && w->objectName().isEmpty())
        w->setObjectName(key); // tests and the conventions find every screen by a name
    return w;
}

QWidget *ScreenRegistry::instance(const QString &key, ScreenContext &ctx, const QVariantMap &args)
{
    QPointer<QWidget> &w = m_instances[key];
    if (!w)
        w = create(key, ctx, args);
    else if (!args.isEmpty() && w->metaObject()->indexOfMethod("applyArguments(QVariantMap)") >= 0)
        QMetaObject::invokeMethod(w.data(), "applyArguments", Qt::DirectConnection, Q_ARG(QVariantMap, args));
    return w;
}

QWidget *ScreenRegistry::replaceInstance(const QString &key, ScreenContext &ctx, const QVariantMap &args)
{
    QPointer<QWidget> &w = m_instances[key];
    if (w) {
        w->hide();
        w->deleteLater();
    }
    w = create(key, ctx, args);
    return w;
}

QWidget *ScreenRegistry::existingInstance(const QString &key) const
{
    return m_instances.value(key);
}

} // namespace vz
