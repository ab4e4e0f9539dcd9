#include "ui/typed_combo.h"

#include <QComboBox>
#include <QCompleter>

namespace vz {

void keepTypedText(QComboBox *combo)
{
    if (!combo->isEditable())
        return;
    // Qt's own completer writes the first matching item into the field as the user types, and a
    // case-insensitive one makes the drop-down take a listed item's spelling on leaving.
    auto *completer = new QCompleter(combo->model(), combo);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    combo->setCompleter(completer);
}

void keepTypedTextNoSuggestions(QComboBox *combo)
{
    if (combo->isEditable())
        combo->setCompleter(nullptr);
}

} // namespace vz
