#pragma once
// The delivery sheet ("Részletes beszállítás adatlap"): one delivery in full with the slaughter
// records recorded against it. One window for the whole run, filled by other screens.
#include "intake/intake_store.h"
#include "ui/screen.h"

#include <QHash>

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::intake {

class DeliverySheetScreen : public Screen {
    Q_OBJECT
public:
    explicit DeliverySheetScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Copies the delivery's values, runs the slaughter records of its key and shows the window
    // (not modal).
    void showDelivery(const StoredDelivery &delivery);

private:
    QLabel *valueLabel(const QString &name);

    IntakeStore m_store;
    ResultModel *m_slaughter;
    QHash<QString, QLabel *> m_values; // by objectName
    QWidget *m_infectedNotice;
    DataGrid *m_slaughterGrid;
};

} // namespace vz::intake
