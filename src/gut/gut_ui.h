#pragma once
// Small helpers the gut-processing screens share.
#include "data/errors.h"
#include "ui/screen_context.h"
#include "ui/screen_registry.h"

#include <QString>

namespace vz::gut {

// The one window of a start-up screen (the traceability view, the worker list), created on
// first use.
template <typename T> T *startupWindow(ScreenContext &ctx, const char *key)
{
    T *w = ctx.screens ? qobject_cast<T *>(ctx.screens->instance(QString::fromUtf8(key), ctx)) : nullptr;
    if (!w)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(QString::fromUtf8(key)));
    return w;
}

} // namespace vz::gut
