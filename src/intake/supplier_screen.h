#pragma once
// Supplier base data ("Karbantartás"): the contract-slaughter and own-slaughter supplier tables,
// single suppliers added by hand and, for administrators, the import of a supplier list from a
// semicolon-separated file or the emptying of a table.
#include "intake/intake_store.h"
#include "ui/screen.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::intake {

class SupplierScreen : public Screen {
    Q_OBJECT
public:
    explicit SupplierScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The import panel is for access level "0" only; the login decides.
    void setImportPanelVisible(bool visible);
    bool isImportPanelVisible() const;

    // The counties offered by "Megye:", in order.
    static QStringList counties();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct SupplierGroup {
        SupplierTable table;
        ResultModel *model = nullptr;
        DataGrid *grid = nullptr;
        QLineEdit *code = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *locality = nullptr;
        QComboBox *county = nullptr;
    };
    QGroupBox *buildGroup(SupplierGroup &group, const QString &caption, const QString &prefix);
    QGroupBox *buildImportPanel();
    void reload(SupplierGroup &group);
    void addSupplier(SupplierGroup &group);
    void openImportFile();
    void uploadImport();
    void clearTable();

    IntakeStore m_store;
    SupplierGroup m_contract;
    SupplierGroup m_own;
    QGroupBox *m_importPanel;
    QLineEdit *m_fileName;
    QTableWidget *m_importList;
    QStringList m_importLines;
    QRadioButton *m_uploadOwn;
    QRadioButton *m_uploadContract;
    QRadioButton *m_clearOwn;
    QRadioButton *m_clearContract;
};

} // namespace vz::intake
