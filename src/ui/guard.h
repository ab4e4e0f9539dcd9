#pragma once
// The event boundary: every user action runs through guard(), which catches the program's errors
// and shows their text in one error box. The operation stops where it failed; statements already
// run stay. Screens connect their handlers with onEvent() and never repeat try/catch blocks.
#include "data/errors.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QObject>
#include <QWidget>
#include <exception>
#include <type_traits>
#include <utility>

namespace vz {

// Runs fn; returns false when it failed (the error has been shown).
template <typename Fn> bool guard(ScreenContext &ctx, QWidget *parent, Fn &&fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const Error &e) {
        ctx.dialogs.error(parent, e.text());
    } catch (const std::exception &e) {
        ctx.dialogs.error(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

// connect(sender, signal, receiver, handler) with the handler run through guard(). The handler
// receives the signal's arguments (a grid's row, a check box's state) or takes none.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection onEvent(ScreenContext &ctx, QWidget *receiver, Sender *sender, Signal signal, Fn fn)
{
    return QObject::connect(sender, signal, receiver, [&ctx, receiver, fn](auto &&...args) {
        guard(ctx, receiver, [&] {
            if constexpr (std::is_invocable_v<const Fn &, decltype(args)...>)
                fn(std::forward<decltype(args)>(args)...);
            else
                fn();
        });
    });
}

} // namespace vz
