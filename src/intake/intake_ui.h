#pragma once
// Small pieces the intake screens share.
#include "data/errors.h"
#include "ui/screen_context.h"
#include "ui/screen_registry.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace vz::intake {

// Typed text shows in upper case (serials, plates).
inline void forceUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

// Fills a drop-down from a list file; a missing file leaves the list empty.
void loadOptionalListFile(QComboBox *combo, const QString &path);

// The one window of a start-up screen of the program, by ribbon key.
template <typename T> T *startupScreen(ScreenContext &ctx, const QString &key)
{
    if (!ctx.screens)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(key));
    auto *screen = qobject_cast<T *>(ctx.screens->instance(key, ctx));
    if (!screen)
        throw Error(QStringLiteral("Ez a képernyő még nem érhető el: %1").arg(key));
    return screen;
}

} // namespace vz::intake
