#pragma once
// "Statisztikák": the office's questions about deliveries (by date, breeder, plate, serial or
// intra-EU number, integrator, locality, contract slaughter, household keeping) with the matching
// deliveries, a grouped summary, the two totals, the printed list and the spreadsheet export.
// The search runs again on every change of the text, the question, the year or the order.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "ui/screen.h"

#include <optional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::intake {

class DeliveryStatisticsScreen : public Screen {
    Q_OBJECT
public:
    explicit DeliveryStatisticsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The year prefix of the last search: "20" for "Teljes", else the chosen year.
    const QString &yearPrefix() const { return m_yearPrefix; }
    // The report variables of the printed list.
    std::optional<QString> reportVariable(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildUi();
    void chooseQuestion(DeliveryQuestion question);
    void search();
    void showTotals();
    void print();
    void exportDeliveries();
    std::optional<DeliveryQuestion> question() const;

    DeliveryReportsStore m_store;
    ResultModel m_deliveries;
    ResultModel m_summary;
    QString m_yearPrefix = QStringLiteral("20");
    QString m_searchedText;
    QButtonGroup *m_questions = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
    QComboBox *m_year = nullptr;
    QLabel *m_yearWord = nullptr;
    QLabel *m_hint = nullptr;
    QLineEdit *m_text = nullptr;
    QGroupBox *m_totals = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_sum = nullptr;
    DataGrid *m_summaryGrid = nullptr;
    DataGrid *m_deliveriesGrid = nullptr;
};

} // namespace vz::intake
