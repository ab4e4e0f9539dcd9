#pragma once
// The navigator bar of the screens that edit a table in place: first, previous, next, last,
// insert, delete (after a Yes/No question), edit, post, cancel, refresh. The grid edits a
// QSqlTableModel on the program's connection; changes are written by "post". The models made by
// makeEditableTable write each row in one transaction with its edit history.
#include "ui/screen_context.h"

#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

namespace vz {

// A table model on the program's connection that writes only when posted, each inserted, edited
// or deleted row with its rows in the edit history (the logged-in user, this workstation).
QSqlTableModel *makeEditableTable(ScreenContext &ctx, const QString &table, QObject *parent);

class GridNavigator : public QWidget {
    Q_OBJECT
public:
    GridNavigator(ScreenContext &ctx, QTableView *grid, QSqlTableModel *model, QWidget *parent = nullptr);

    // The actions, also reachable by objectName: navFirst, navPrior, navNext, navLast, navInsert,
    // navDelete, navEdit, navPost, navCancel, navRefresh.
    void first();
    void prior();
    void next();
    void last();
    void insert();
    void deleteCurrent(); // asks "Törli a kijelölt sort?" first
    void edit();
    void post(); // writes every pending change; a refused change shows the server's text
    void cancel();
    void refresh();

signals:
    void posted();

private:
    QToolButton *addButton(const QString &name, const QString &glyph, const QString &hint,
                           void (GridNavigator::*slot)());
    void moveTo(int row);

    ScreenContext &m_ctx;
    QTableView *m_grid;
    QSqlTableModel *m_model;
};

} // namespace vz
