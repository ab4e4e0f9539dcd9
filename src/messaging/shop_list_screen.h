#pragma once
// The shop list: a new shop is typed and saved; the grid of every shop can be browsed and edited
// with the navigator bar (the table's key stays hidden).
#include "ui/screen.h"

class QLineEdit;
class QSqlTableModel;
class QTableView;

namespace vz {

class GridNavigator;

} // namespace vz

namespace vz::messaging {

class ShopListScreen : public Screen {
    Q_OBJECT
public:
    explicit ShopListScreen(ScreenContext &ctx, QWidget *parent = nullptr);

signals:
    // A shop was saved: the orders window reloads its shop list.
    void shopAdded(const QString &name);

private:
    void save();
    void reload();

    QLineEdit *m_name = nullptr;
    QTableView *m_grid = nullptr;
    QSqlTableModel *m_model = nullptr;
    GridNavigator *m_navigator = nullptr;
};

} // namespace vz::messaging
