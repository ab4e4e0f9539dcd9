#pragma once
// Finds delivered batches by buyer, by delivery period, or by both, and prints them through the
// report templates of each search.
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "ui/screen.h"

#include <QHash>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vz {
class DataGrid;
}

namespace vz::gut {

class GutListsScreen : public Screen {
    Q_OBJECT
public:
    explicit GutListsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The report variables the last searches answer ("vevo", "adatum", "min", ...).
    const QHash<QString, QString> &variables() const { return m_vars; }

private:
    enum Search {
        ByBuyer,
        ByDates,
        ByDatesAndBuyer
    };
    void buildUi();
    void search(Search which);
    void print(const QString &templateName);
    void showPrintButtons(Search which);

    GutStore m_store;
    ResultModel m_result;
    QHash<QString, QString> m_vars;

    QComboBox *m_buyer = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QDateEdit *m_bothFrom = nullptr;
    QDateEdit *m_bothTo = nullptr;
    QComboBox *m_bothBuyer = nullptr;
    QList<QPushButton *> m_printButtons[3];
    DataGrid *m_grid = nullptr;
};

} // namespace vz::gut
