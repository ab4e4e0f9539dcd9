#pragma once
// The delivery browser ("Beszállítások"): the deliveries of one year or of every year, with three
// sort choices and the spreadsheet export.
#include "intake/intake_store.h"
#include "ui/screen.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::intake {

class DeliveryBrowserScreen : public Screen {
    Q_OBJECT
public:
    // scope: a year such as "2021", or empty for every delivery.
    DeliveryBrowserScreen(ScreenContext &ctx, const QString &scope, QWidget *parent = nullptr);

    const QString &scope() const { return m_scope; }
    // The scope text of the title band: "-= 2021 =-" or "-= Összes beszállítás =-".
    static QString scopeText(const QString &scope);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *addSortGroup(QLayout *layout, const QString &caption, const QString &name, DeliveryOrder ascending,
                               DeliveryOrder descending);
    void runQuery(DeliveryOrder order);
    void saveSpreadsheet();

    IntakeStore m_store;
    QString m_scope;
    ResultModel *m_model;
    DataGrid *m_grid;
    QList<QButtonGroup *> m_sortGroups;
    QPushButton *m_export;
};

} // namespace vz::intake
