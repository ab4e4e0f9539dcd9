/*
 * Fills a drop-down from its list file, or clears it when the file does not exist.
 */
#include "intake/intake_ui.h"
#include "ui/list_file.h"

namespace vz::intake {

void loadOptionalListFile(QComboBox *combo, const QString &path)
{
    if (!QFile::exists(path)) {
        combo->clear();
        return;
    }
    loadComboFromListFile(combo, path, true);
}

} // namespace vz::intake
