#pragma once
// Intake registration ("Bárca rögzítés"): one delivery of live pigs is registered, its livestock
// tag printed and, for a foreign own-slaughter supplier, the TRACES notification prepared.
#include "intake/delivery_rules.h"
#include "intake/intake_store.h"
#include "ui/screen.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::intake {

class IntakeScreen : public Screen {
    Q_OBJECT
public:
    explicit IntakeScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // What the inputs hold now, as saving reads them.
    intake::IntakeInputs inputs() const;
    // The serial field's label text ("Sorszám:" or "INTRA.EU.").
    QString serialLabelText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void loadGrids();
    void loadDeliveries();
    void loadListFiles();

    void chooseContractSupplier(int row);
    void chooseOwnSupplier(int row);
    void searchSupplier();
    void applyContractSupplier(const QString &code);
    void applyOwnSupplierCounty(const QString &county);
    void fillSupplier(const SupplierRow &row);
    void setForeign(bool foreign);
    void setTracesMail(bool visibleAndTicked);
    void whiteMeatClicked();
    void whiteMeatMixedClicked();
    void appendPen(int pen);
    void saveDelivery();
    void reprintTag();
    void openDeliverySheet(int row);
    void resetForNextDelivery();
    // Prints the tag; on failure tells the user the delivery is saved and offers another try.
    // Returns true when the tag was printed.
    bool printTagAfterSave(const intake::LivestockTag &tag);

    IntakeStore m_store;
    ResultModel *m_deliveries;
    ResultModel *m_contractSuppliers;
    ResultModel *m_ownSuppliers;
    std::optional<intake::LivestockTag> m_lastTag;

    QLineEdit *m_holdingCode;
    QComboBox *m_documentType;
    QComboBox *m_countryCode;
    QLineEdit *m_dispatchHoldingCode;
    QDateEdit *m_dispatchDate;
    QLineEdit *m_notReported;
    QRadioButton *m_searchContract;
    QRadioButton *m_searchOwn;
    QLineEdit *m_searchCode;
    QLineEdit *m_supplierCode;
    QCheckBox *m_contract;
    QCheckBox *m_household;
    QLineEdit *m_supplierName;
    QCheckBox *m_foreign;
    QLineEdit *m_locality;
    QLineEdit *m_county;
    QLineEdit *m_description;
    QCheckBox *m_whiteMeat;
    QCheckBox *m_whiteMeatMixed;
    QLabel *m_serialLabel;
    QLineEdit *m_serial;
    QLineEdit *m_vetCertificate;
    QLineEdit *m_importNote;
    QLineEdit *m_headCount;
    QLineEdit *m_weight;
    QLineEdit *m_pens;
    QDateEdit *m_arrivalDate;
    QSpinBox *m_arrivalHour;
    QComboBox *m_integrator;
    QComboBox *m_plate;
    QComboBox *m_trailerPlate;
    QCheckBox *m_infectedArea;
    QCheckBox *m_tracesMail;
    QPushButton *m_save;
    QPushButton *m_reprint;
    DataGrid *m_deliveriesGrid;
    DataGrid *m_contractGrid;
    DataGrid *m_ownGrid;
};

} // namespace vz::intake
