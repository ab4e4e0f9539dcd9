#pragma once
// The two traceability views: the deliveries received in a period ("Nyomonkövetés - élőállat
// átvétel") and the deliveries with the slaughter records made against them ("Nyomonkövetés -
// vágásra adás"), each report shown inside the window and printed from there.
#include "data/result_model.h"
#include "intake/delivery_reports_store.h"
#include "ui/screen.h"

class QLineEdit;

namespace vz {

class ReportView;

} // namespace vz

namespace vz::intake {

class TraceabilityScreen : public Screen {
    Q_OBJECT
public:
    enum class Kind {
        Intake,
        Slaughter
    };
    TraceabilityScreen(ScreenContext &ctx, Kind kind, QWidget *parent = nullptr);

    ReportView *view() const { return m_view; }
    static QString templateName(Kind kind);

protected:
    void onActivated() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search();
    void print();

    Kind m_kind;
    DeliveryReportsStore m_store;
    ResultModel m_rows;
    QLineEdit *m_period = nullptr;
    ReportView *m_view = nullptr;
};

} // namespace vz::intake
