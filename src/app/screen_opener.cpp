#include "app/screen_opener.h"
#include "app/app_context.h"
#include "data/errors.h"
#include "ui/screen.h"
#include "ui/screen_registry.h"

#include <QEvent>
#include <QWidget>

namespace vz {

namespace {

// Keeps a window-modal screen in sight: when its owner, which it blocks, is brought to the front
// (a click on the owner raises it on some window managers), the screen is raised above it again,
// so nobody faces a window that does not answer with nothing to say why.
class ModalScreenKeeper : public QObject {
public:
    explicit ModalScreenKeeper(QWidget *owner) : QObject(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("modalScreenKeeper"));
        owner->installEventFilter(this);
    }

    static void watch(QWidget *owner)
    {
        if (!owner->findChild<ModalScreenKeeper *>(QStringLiteral("modalScreenKeeper"), Qt::FindDirectChildrenOnly))
            new ModalScreenKeeper(owner);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_owner && event->type() == QEvent::WindowActivate) {
            QWidget *modal = nullptr; // the last one opened
            for (QWidget *w : m_owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (w->isWindow() && w->isVisible() && w->windowModality() == Qt::WindowModal)
                    modal = w;
            if (modal) {
                modal->raise();
                modal->activateWindow();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_owner;
};

} // namespace

QWidget *openScreen(AppContext &ctx, const ScreenOpening &how, QWidget *owner)
{
    if (how.key.isEmpty() || !ctx.screens || !ctx.screens->has(how.key))
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el."));
    QWidget *w = nullptr;
    switch (how.lifetime) {
    case ScreenLifetime::Fresh:
        w = ctx.screens->create(how.key, ctx, how.args);
        w->setAttribute(Qt::WA_DeleteOnClose);
        break;
    case ScreenLifetime::StartUp:
        w = ctx.screens->instance(how.key, ctx, how.args);
        break;
    case ScreenLifetime::ReplacesStartUp:
        w = ctx.screens->replaceInstance(how.key, ctx, how.args);
        break;
    }
    if (!w)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el."));
    if (how.caption && *how.caption != w->windowTitle())
        w->setWindowTitle(*how.caption);
    if (how.titleBand)
        if (auto *screen = qobject_cast<Screen *>(w); screen && screen->titleBandText() != *how.titleBand)
            screen->setTitleBand(*how.titleBand);
    if (!w->isVisible()) {
        if (how.mode == ScreenMode::Modal && owner) {
            if (w->parentWidget() != owner)
                w->setParent(owner, w->windowFlags() | Qt::Window);
            w->setWindowModality(Qt::WindowModal);
            ModalScreenKeeper::watch(owner);
        } else {
            w->setWindowModality(how.mode == ScreenMode::Modal ? Qt::ApplicationModal : Qt::NonModal);
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vz
