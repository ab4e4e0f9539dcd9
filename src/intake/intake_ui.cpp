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

QHash<QString, QString> rowTexts(const ResultModel &model, int row)
{
    QHash<QString, QString> out;
    if (row < 0 || row >= model.rowCount())
        return out;
    for (int c = 0; c < model.columnCount(); ++c)
        out.insert(model.columns().at(c), model.text(row, c));
    return out;
}

} // namespace vz::intake
