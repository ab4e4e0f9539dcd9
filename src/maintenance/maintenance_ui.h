#pragma once
// Small pieces the maintenance screens share.
#include "data/errors.h"
#include "ui/screen_context.h"
#include "ui/screen_registry.h"

namespace vz::maintenance {

// The one window of the fault report or the ticket actions screen, kept for the run.
template <typename T> T *ticketScreen(ScreenContext &ctx, const char *key)
{
    const QString k = QString::fromUtf8(key);
    auto *screen = ctx.screens ? qobject_cast<T *>(ctx.screens->instance(k, ctx)) : nullptr;
    if (!screen)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(k));
    return screen;
}

// Shows a window that another screen filled: not modal, above the others, in front.
void showFilled(QWidget *window);

} // namespace vz::maintenance
