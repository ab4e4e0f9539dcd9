/*
 * Helpers shared by the paperwork screens: the PDF folder, refilling a drop-down without losing
 * its text, and bringing a start-up window to the front.
 */
#include "paperwork/paperwork_ui.h"
#include "data/errors.h"
#include "ui/list_file.h"
#include "ui/screen_context.h"
#include "ui/screen_registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace vz::paperwork {

QString pdfFolder(const ScreenContext &ctx)
{
    return ctx.documentsDir.isEmpty() ? ctx.workFile(QStringLiteral("PDF")) : ctx.documentsDir;
}

void reloadKeepingText(QComboBox *combo, const QString &path)
{
    // Read before anything is cleared: if this throws, the drop-down is still untouched.
    const QStringList entries = readListFile(path);
    const QString text = combo->currentText();
    // Keeps listeners from seeing the passing states of the refill, such as the empty list.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    const int index = combo->findText(text, Qt::MatchExactly);
    // An empty text selects nothing, even if the file holds an empty line. The edit text is
    // restored after this call, which would otherwise overwrite it: a typed text missing from the
    // list gives index -1.
    combo->setCurrentIndex(text.isEmpty() ? -1 : index);
    if (combo->isEditable())
        combo->setEditText(text);
}

QWidget *showStartupScreen(ScreenContext &ctx, const char *key)
{
    QWidget *w = startupScreen(ctx, key);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace vz::paperwork
