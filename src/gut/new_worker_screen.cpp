/*
 * Shows the worker table in an editable grid with a name field above it. New names go in through
 * GutStore, while edits and deletions go straight from the grid's navigator to the table model.
 * The two paths meet in workerAdded, which tells listeners that the list changed, and reload()
 * brings a name added beside the model into the grid.
 */
#include "gut/new_worker_screen.h"
#include "data/database.h"
#include "gut/gut_store.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz::gut {

NewWorkerScreen::NewWorkerScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Új dolgozó"), parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildUi();
}

void NewWorkerScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *inputs = new QGridLayout;
    m_name = form::lineEdit(this, QStringLiteral("workerName"));
    form::addRow(inputs, 0, 0, QStringLiteral("Dolgozó neve:"), m_name);
    auto *saveButton = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    inputs->addWidget(saveButton, 0, 2);
    root->addLayout(inputs);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("workerGrid"));
    m_grid->setAccessibleName(QStringLiteral("Dolgozók"));
    guard([this] {
        m_model = makeEditableTable(ctx, QStringLiteral("bdolgozo"), this);
        // setSort() only records the order; the select() in reload() applies it, so it has to come
        // first.
        m_model->setSort(m_model->fieldIndex(QStringLiteral("nev")), Qt::AscendingOrder);
        reload();
    });
    // m_model stays null when the table could not be opened, and the grid then gets neither a
    // model nor a navigator.
    if (m_model) {
        m_grid->setModel(m_model);
        m_grid->horizontalHeader()->setStretchLastSection(true);
        m_navigator = new GridNavigator(ctx, m_grid, m_model, this);
        // Delete, edit, post and refresh only.
        for (const char *hidden : {"navFirst", "navPrior", "navNext", "navLast", "navInsert", "navCancel"})
            if (auto *b = m_navigator->findChild<QToolButton *>(QString::fromLatin1(hidden)))
                b->hide();
        root->addWidget(m_navigator);
        connect(m_navigator, &GridNavigator::posted, this, &NewWorkerScreen::workerAdded);
    }
    root->addWidget(m_grid, 1);
    resize(420, 420);
    onEvent(saveButton, &QPushButton::clicked, [this] { save(); });
}

void NewWorkerScreen::reload()
{
    // select() reports failure only by its return value, so it is turned into an exception here.
    // The database's own message is preferred, with the model's general text as fallback when that
    // is empty.
    if (m_model && !m_model->select())
        throw DbError(m_model->lastError().databaseText().isEmpty() ? m_model->lastError().text()
                                                                    : m_model->lastError().databaseText());
}

void NewWorkerScreen::save()
{
    if (m_name->text().trimmed().isEmpty()) {
        ctx.dialogs.message(this, QStringLiteral("Nevet kell megadni a rögzítéshez"));
        return;
    }
    // If the insert throws, the typed name stays in the field and no signal goes out.
    GutStore(ctx.db).addWorker(m_name->text().trimmed());
    m_name->clear();
    reload();
    emit workerAdded();
}

} // namespace vz::gut
