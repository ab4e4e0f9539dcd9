#pragma once
// The navigator bar of the screens that edit a table in place: first, previous, next, last,
// insert, delete (after a Yes/No question), edit, post, cancel, refresh. The grid edits a
// QSqlTableModel on the program's connection; changes are written by "post". The models made by
// makeEditableTable write each row in one transaction with its edit history.
//
// Nothing typed into an editable grid is dropped without a word (TypedEditKeeper): a reload of the
// model writes its pending changes first, text still in an open cell editor goes with them, and
// closing the grid's window writes them too. A refused write keeps the edit and tells the user;
// the window closes without the edit only when the user says so.
#include "data/tracked_table_model.h"
#include "ui/screen_context.h"

#include <QPointer>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <functional>

namespace vz {

// A table model on the program's connection that writes only when posted (or before it reloads),
// each inserted, edited or deleted row with its rows in the edit history (the logged-in user, this
// workstation).
TrackedTableModel *makeEditableTable(ScreenContext &ctx, const QString &table, QObject *parent);

// The question asked when closing a window would drop an edit the store refused (after the
// refusal's own text).
inline const QString closeWithoutEditQuestion =
    QStringLiteral("A módosítás nem menthető. Bezárja az ablakot a módosítás elvetésével?");

// Keeps what the user typed into one editable grid (a child of the grid): an open cell editor's
// text reaches the model whenever the model is about to write or reload, and closing the grid's
// window first writes every pending change.
class TypedEditKeeper : public QObject {
    Q_OBJECT
public:
    TypedEditKeeper(ScreenContext &ctx, QTableView *grid, QSqlTableModel *model);

    // Hands the text of an open cell editor to the model and closes the editor.
    void commitOpenEditor();
    // commitOpenEditor(), then writes every pending change (nothing when none is pending; a new
    // row left empty is dropped). A refused write throws its error; the changes stay pending.
    void write();
    // Reloads the model, pending changes written first; throws as write() does.
    void reload();
    // Throws the error of the model's last failed write or reload.
    [[noreturn]] static void throwFailure(QSqlTableModel &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grid's window is closing: whether it may (pending changes written, or the user chose
    // to drop a refused one).
    bool mayClose();

    ScreenContext &m_ctx;
    QTableView *m_grid;
    QSqlTableModel *m_model;
    QPointer<QWidget> m_window; // whose closing is watched
};

// One button of a navigator bar under a grid (navDelete, navRefresh, ...): a small tool button
// showing glyph, with hint as its tool tip and accessible name; a click runs action through
// guard(), errors shown over bar.
QToolButton *navigatorButton(ScreenContext &ctx, QWidget *bar, const QString &name, const QString &glyph,
                             const QString &hint, std::function<void()> action);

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
    void refresh(); // pending changes are written first
    // Writes the pending changes (with an open editor's text) before a screen records or reloads;
    // throws a refusal, the changes staying pending.
    void writePending();

signals:
    void posted();

private:
    QToolButton *addButton(const QString &name, const QString &glyph, const QString &hint,
                           void (GridNavigator::*slot)());
    void moveTo(int row);

    ScreenContext &m_ctx;
    QTableView *m_grid;
    QSqlTableModel *m_model;
    TypedEditKeeper *m_keeper;
};

} // namespace vz
