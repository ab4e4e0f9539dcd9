#pragma once
// The gut-processing workers offered as responsible workers of a batch: add one by name, edit a
// name or delete a worker in the grid. One window for the whole run, kept above other windows.
#include "ui/screen.h"

class QLineEdit;
class QSqlTableModel;
class QTableView;

namespace vz {
class GridNavigator;
}

namespace vz::gut {

class NewWorkerScreen : public Screen {
    Q_OBJECT
public:
    explicit NewWorkerScreen(ScreenContext &ctx, QWidget *parent = nullptr);

signals:
    // The worker list changed (a worker added, renamed or deleted).
    void workerAdded();

private:
    void buildUi();
    void save();
    void reload();

    QSqlTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    GridNavigator *m_navigator = nullptr;
    QLineEdit *m_name = nullptr;
};

} // namespace vz::gut
