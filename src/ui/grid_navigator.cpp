/*
 * Lets the user step through, edit, insert and delete rows of a database table shown in a grid,
 * with the changes held in the model until they are submitted. GridNavigator turns button clicks
 * into calls on the grid and the model, while its TypedEditKeeper moves text from an open cell
 * editor into the model before a write or reload and watches the grid's window for closing. Both
 * work on the same grid and model. Failures travel as exceptions: from a button they end in
 * guard(), from a closing window in mayClose(), which asks the user.
 */
#include "ui/grid_navigator.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/server_errors.h"
#include "data/tracked_table_model.h"
#include "ui/change_author.h"
#include "ui/guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace vz {

// Builds the model and loads its rows at once, so a table that cannot be read fails here by
// exception. The author callback holds ctx by reference, so ctx must outlive the model.
TrackedTableModel *makeEditableTable(ScreenContext &ctx, const QString &table, QObject *parent)
{
    // Every write leaves its trace in the edit history, in the same transaction.
    auto *m = new TrackedTableModel(
        ctx.db, [&ctx] { return changeAuthor(ctx); }, parent);
    // With manual submit, leaving a cell or row writes nothing; edits collect in the model until
    // submitAll().
    m->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m->setTable(table);
    if (!m->select())
        throw DbError(m->lastError().databaseText().isEmpty() ? m->lastError().text() : m->lastError().databaseText());
    return m;
}

// The keeper is a child of the grid and is destroyed with it. Only a TrackedTableModel announces
// its writes; with a plain QSqlTableModel the editor is committed just where the methods here do
// it explicitly.
TypedEditKeeper::TypedEditKeeper(ScreenContext &ctx, QTableView *grid, QSqlTableModel *model) :
    QObject(grid), m_ctx(ctx), m_grid(grid), m_model(model)
{
    if (auto *tracked = qobject_cast<TrackedTableModel *>(model))
        connect(tracked, &TrackedTableModel::aboutToWrite, this, &TypedEditKeeper::commitOpenEditor);
    // The window is known for certain once the grid is shown (a screen may place it later).
    grid->installEventFilter(this);
    m_window = grid->window();
    m_window->installEventFilter(this);
}

void TypedEditKeeper::commitOpenEditor()
{
    // The cell editor is the current cell's (the editable grids place no other widgets in cells).
    QWidget *editor = m_grid->indexWidget(m_grid->currentIndex());
    if (!editor) {
        // No editor is known for the current cell, so the focused widget is taken if it sits
        // directly in the grid's viewport, where item views place their editors. Focus anywhere
        // else means there is nothing to commit.
        QWidget *focused = QApplication::focusWidget();
        if (!focused || focused->parentWidget() != m_grid->viewport())
            return;
        editor = focused;
    }
    // Both are protected slots of the view, hence the calls by name. The data must be committed
    // first, because closing the editor discards it. NoHint keeps the view from opening the next
    // cell's editor.
    QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void TypedEditKeeper::write()
{
    // The editor goes first: a new row whose only text is still in the editor would otherwise
    // count as untouched and be reverted.
    commitOpenEditor();
    revertUntouchedNewRows(*m_model);
    if (m_model->isDirty() && !m_model->submitAll())
        throwFailure(*m_model);
}

void TypedEditKeeper::reload()
{
    commitOpenEditor();
    if (!m_model->select())
        throwFailure(*m_model);
}

// An exception kept by a tracked model is rethrown as it is, so its type and text survive.
// Otherwise the error is built from lastError(), with the driver's own text preferred over Qt's
// general one.
void TypedEditKeeper::throwFailure(QSqlTableModel &model)
{
    if (auto *tracked = qobject_cast<TrackedTableModel *>(&model))
        if (std::exception_ptr failure = tracked->takeFailure())
            std::rethrow_exception(failure);
    const QSqlError e = model.lastError();
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    throw readableDbError(DbError(text, e.nativeErrorCode()));
}

// Catches the write's errors here, since they must not escape from an event filter into Qt. The
// window stays open on a No, with the refused changes still pending.
bool TypedEditKeeper::mayClose()
{
    QString refusal;
    try {
        write();
        return true;
    } catch (const Error &e) {
        refusal = e.text();
    } catch (const std::exception &e) {
        refusal = QString::fromUtf8(e.what());
    }
    if (!m_ctx.dialogs.ask(m_window, refusal + QStringLiteral("\n\n") + closeWithoutEditQuestion))
        return false;
    m_model->revertAll(); // the user chose to leave the edit
    return true;
}

// Handles two events: the grid being shown in another window than the one watched, which moves the
// filter there, and the watched window closing.
bool TypedEditKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Show && m_grid->window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = m_grid->window();
        m_window->installEventFilter(this);
    } else if (watched == m_window && event->type() == QEvent::Close && !mayClose()) {
        // Ignoring the event keeps the window open, and returning true keeps the event from the
        // window's own close handler.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

GridNavigator::GridNavigator(ScreenContext &ctx, QTableView *grid, QSqlTableModel *model, QWidget *parent) :
    QWidget(parent), m_ctx(ctx), m_grid(grid), m_model(model), m_keeper(new TypedEditKeeper(ctx, grid, model))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    lay->addWidget(
        addButton(QStringLiteral("navFirst"), QStringLiteral("|◀"), QStringLiteral("Első"), &GridNavigator::first));
    lay->addWidget(
        addButton(QStringLiteral("navPrior"), QStringLiteral("◀"), QStringLiteral("Előző"), &GridNavigator::prior));
    lay->addWidget(
        addButton(QStringLiteral("navNext"), QStringLiteral("▶"), QStringLiteral("Következő"), &GridNavigator::next));
    lay->addWidget(
        addButton(QStringLiteral("navLast"), QStringLiteral("▶|"), QStringLiteral("Utolsó"), &GridNavigator::last));
    lay->addWidget(
        addButton(QStringLiteral("navInsert"), QStringLiteral("+"), QStringLiteral("Új sor"), &GridNavigator::insert));
    lay->addWidget(addButton(QStringLiteral("navDelete"), QStringLiteral("−"), QStringLiteral("Sor törlése"),
                             &GridNavigator::deleteCurrent));
    lay->addWidget(
        addButton(QStringLiteral("navEdit"), QStringLiteral("✎"), QStringLiteral("Szerkesztés"), &GridNavigator::edit));
    lay->addWidget(
        addButton(QStringLiteral("navPost"), QStringLiteral("✓"), QStringLiteral("Mentés"), &GridNavigator::post));
    lay->addWidget(
        addButton(QStringLiteral("navCancel"), QStringLiteral("✗"), QStringLiteral("Mégse"), &GridNavigator::cancel));
    lay->addWidget(addButton(QStringLiteral("navRefresh"), QStringLiteral("⟳"), QStringLiteral("Frissítés"),
                             &GridNavigator::refresh));
    lay->addStretch();
    // A single click only selects a cell; a double click, the edit key or typing opens the editor.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

QToolButton *navigatorButton(ScreenContext &ctx, QWidget *bar, const QString &name, const QString &glyph,
                             const QString &hint, std::function<void()> action)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(glyph);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setMinimumWidth(28);
    // The wrapper takes no argument, so onEvent() drops the checked flag that clicked carries.
    onEvent(ctx, bar, b, &QToolButton::clicked, [action = std::move(action)] { action(); });
    return b;
}

QToolButton *GridNavigator::addButton(const QString &name, const QString &glyph, const QString &hint,
                                      void (GridNavigator::*slot)())
{
    return navigatorButton(m_ctx, this, name, glyph, hint, [this, slot] { (this->*slot)(); });
}

// Clamps the target, so callers may pass a row outside the table: with 10 rows, next() from row 9
// asks for 10 and stays on 9. Without a current cell row() is -1, so next() goes to row 0. The
// empty model must return first, as the clamp would have an upper bound of -1.
void GridNavigator::moveTo(int row)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    row = std::clamp(row, 0, rows - 1);
    const int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_grid->setCurrentIndex(m_model->index(row, col));
}

void GridNavigator::first()
{
    moveTo(0);
}
void GridNavigator::prior()
{
    moveTo(m_grid->currentIndex().row() - 1);
}
void GridNavigator::next()
{
    moveTo(m_grid->currentIndex().row() + 1);
}
void GridNavigator::last()
{
    moveTo(m_model->rowCount() - 1);
}

// Puts the new row below the current one (current row 3 gives row 4), or at the end when no cell
// is current, then opens its first cell for typing.
void GridNavigator::insert()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : m_model->rowCount();
    m_model->insertRow(row);
    // Every column holds text; a new row starts with empty texts rather than NULLs.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_model->record().field(c).isAutoValue())
            m_model->setData(m_model->index(row, c), QStringLiteral(""));
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->edit(m_grid->currentIndex());
}

void GridNavigator::deleteCurrent()
{
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid())
        return;
    if (!m_ctx.dialogs.ask(this, QStringLiteral("Törli a kijelölt sort?")))
        return;
    // Under manual submit this only marks the row; post() carries out the deletion, together with
    // all other pending changes.
    m_model->removeRow(cur.row());
    post();
}

void GridNavigator::edit()
{
    if (m_grid->currentIndex().isValid())
        m_grid->edit(m_grid->currentIndex());
}

void GridNavigator::post()
{
    // An open editor's text reaches the model first.
    m_keeper->commitOpenEditor();
    if (!m_model->submitAll())
        TypedEditKeeper::throwFailure(*m_model);
    // Emitted only after a successful write, since throwFailure() never returns.
    emit posted();
}

void GridNavigator::writePending()
{
    m_keeper->write();
}

void GridNavigator::cancel()
{
    m_model->revertAll();
}

void GridNavigator::refresh()
{
    // The row is noted before the reload, which resets the model and loses the current cell. If
    // row 9 was current and 6 rows remain, moveTo() lands on row 5.
    const int row = m_grid->currentIndex().row();
    m_keeper->reload();
    moveTo(row);
}

} // namespace vz
