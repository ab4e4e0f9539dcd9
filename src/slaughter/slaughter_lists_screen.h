#pragma once
// The daily, monthly and yearly slaughter lists: item by item or summed per day or month, with
// the total head count, printed through the list templates and saved as a spreadsheet.
#include "data/result_model.h"
#include "slaughter/slaughter_rules.h"
#include "slaughter/slaughter_store.h"
#include "ui/screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::slaughter {

class HeadCountChart;

class SlaughterListsScreen : public Screen {
    Q_OBJECT
public:
    explicit SlaughterListsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    struct Group {
        ListGroup id;
        QCheckBox *option = nullptr; // none for the yearly per-day list
        QPushButton *search = nullptr;
        QPushButton *print = nullptr;
    };

    void buildUi();
    QComboBox *yearBox(const QString &objectName);
    void search(const Group &group);
    void showResult();
    void print(const Group &group);
    void exportList();
    QString periodOf(ListGroup group) const;
    QString monthText() const;
    std::optional<QString> variable(const QString &name) const;

    SlaughterStore m_store;
    ResultModel m_list;
    QList<Group> m_groups;
    // The list and period of the last search started; shown with its total once complete.
    struct Search {
        SlaughterList list;
        QString period;
    };
    std::optional<Search> m_searched;

    QDateEdit *m_day = nullptr;
    QLineEdit *m_month = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_yearPerDay = nullptr;
    QLabel *m_totalCaption = nullptr;
    QLabel *m_total = nullptr;
    DataGrid *m_grid = nullptr;
    HeadCountChart *m_chart = nullptr;
};

} // namespace vz::slaughter
