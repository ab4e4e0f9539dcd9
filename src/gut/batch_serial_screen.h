#pragma once
// Gives a new container its serial number, content, container kind, manufacturer and responsible
// workers, and lists every batch issued so far; a double-click opens the batch's traceability view.
#include "data/result_model.h"
#include "gut/gut_store.h"
#include "ui/screen.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {
class DataGrid;
}

namespace vz::gut {

class BatchSerialScreen : public Screen {
    Q_OBJECT
public:
    explicit BatchSerialScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The counter value the screen proposes (shown in "Kiadandó sorszám:" until the user types).
    QString proposedNumber() const { return m_proposed; }

protected:
    void onActivated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void loadIssued();
    void loadWorkers();
    void readCounter();
    void manufacturerChanged();
    void addWorker();
    void openNewWorker();
    void openTrace(int row);
    void issue();
    bool foreignChosen() const;
    void setForeignFieldsVisible(bool visible);

    GutStore m_store;
    ResultModel m_issued;
    QString m_proposed;
    bool m_workerScreenLinked = false;

    QLineEdit *m_number = nullptr;
    QDateEdit *m_issueDate = nullptr;
    QComboBox *m_content = nullptr;
    QComboBox *m_container = nullptr;
    QComboBox *m_manufacturer = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_makerId = nullptr;
    QLineEdit *m_shelfLife = nullptr;
    QLineEdit *m_productionDay = nullptr;
    QList<QWidget *> m_foreignWidgets; // the four foreign-only fields and their captions
    QComboBox *m_worker = nullptr;
    QLineEdit *m_workers = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace vz::gut
