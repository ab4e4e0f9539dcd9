#include "app/screen_opener.h"
#include "app/app_context.h"
#include "app/screen_registry.h"
#include "data/errors.h"
#include "ui/screen.h"

#include <QWidget>

namespace vz {

QWidget *openScreen(AppContext &ctx, const ScreenOpening &how)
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
    if (how.caption)
        w->setWindowTitle(*how.caption);
    if (how.titleBand)
        if (auto *screen = qobject_cast<Screen *>(w))
            screen->setTitleBand(*how.titleBand);
    if (!w->isVisible()) {
        // Screens have no owner window, so a modal one blocks the whole application.
        w->setWindowModality(how.mode == ScreenMode::Modal ? Qt::ApplicationModal : Qt::NonModal);
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vz
