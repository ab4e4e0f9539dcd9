#include "app/screen_opener.h"
#include "app/app_context.h"
#include "data/errors.h"
#include "ui/screen.h"
#include "ui/screen_registry.h"

#include <QWidget>

namespace vz {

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
