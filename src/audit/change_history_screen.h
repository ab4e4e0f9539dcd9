#pragma once
// "Változásnapló": the edit history, read only, for level 0. Filters: a period (both days
// included), a table, a user and a text looked for in the row key and the values; "Keresés"
// lists the rows newest first, "XLS mentés" writes what the list shows.
#include "data/change_history.h"
#include "data/result_model.h"
#include "ui/screen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vz {

class DataGrid;
class DateRangePicker;

} // namespace vz

namespace vz::audit {

namespace historytexts {
inline const QString caption = QStringLiteral("Változásnapló");
inline const QString allItems = QStringLiteral("Összes");
inline const QString levelOnly = QStringLiteral("A változásnaplót csak 0-s szintű felhasználó tekintheti meg.");
inline const QString rowCount = QStringLiteral("Találatok: %1");
} // namespace historytexts

class ChangeHistoryScreen : public Screen {
    Q_OBJECT
public:
    explicit ChangeHistoryScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void buildUi();
    void search();
    void exportXls();
    // Refills a filter's list from the history, keeping its choice.
    static void fillChoices(QComboBox *box, const QStringList &values);

    ChangeHistory m_history;
    ResultModel m_rows;
    DateRangePicker *m_range = nullptr;
    QComboBox *m_table = nullptr;
    QComboBox *m_user = nullptr;
    QLineEdit *m_text = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace vz::audit
