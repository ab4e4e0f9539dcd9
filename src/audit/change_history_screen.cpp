/*
 * Lists recorded changes in a grid, narrowed by period, table, user and text, and exports the
 * listed rows. The constructor builds the widgets and searches at once, with the period starting
 * 30 days back. A search checks the login level, refreshes both choice lists, copies the inputs
 * into a ChangeFilter and has the history fill m_rows, the model shared by the grid and the
 * export.
 */
#include "audit/change_history_screen.h"
#include "data/errors.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::audit {

ChangeHistoryScreen::ChangeHistoryScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, historytexts::caption, parent), m_history(context.db)
{
    setObjectName(QStringLiteral("changeHistoryScreen"));
    buildUi();
    resize(1100, 700);
    // search() throws for a login level other than 0, so the first search runs inside guard()
    // instead of being called bare.
    guard([this] { search(); });
}

void ChangeHistoryScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *filters = new QGroupBox(QStringLiteral("Szűrés"), this);
    filters->setObjectName(QStringLiteral("filterGroup"));
    auto *g = new QGridLayout(filters);
    m_range = new DateRangePicker(QStringLiteral("Dátumtól:"), QStringLiteral("Dátumig:"), filters);
    m_range->setObjectName(QStringLiteral("dateRange"));
    m_range->fromEdit()->setDate(QDate::currentDate().addDays(-30));
    g->addWidget(m_range, 0, 0, 1, 4);
    m_table = form::comboBox(filters, QStringLiteral("tableFilter"), false);
    m_table->setMinimumContentsLength(16);
    form::addRow(g, 1, 0, QStringLiteral("Tábla:"), m_table);
    m_user = form::comboBox(filters, QStringLiteral("userFilter"), false);
    m_user->setMinimumContentsLength(16);
    form::addRow(g, 1, 2, QStringLiteral("Felhasználó:"), m_user);
    m_text = form::lineEdit(filters, QStringLiteral("textFilter"));
    m_text->setToolTip(QStringLiteral("A sor kulcsában, a régi vagy az új értékben keresett szöveg"));
    form::addRow(g, 2, 0, QStringLiteral("Keresett szöveg:"), m_text, 3);
    auto *searchButton = form::button(filters, QStringLiteral("Keresés"), QStringLiteral("searchButton"));
    g->addWidget(searchButton, 2, 4);
    g->setColumnStretch(5, 1);
    root->addWidget(filters);
    // Until the first search each box holds just "Összes"; the real values are read in search(),
    // after the level check.
    fillChoices(m_table, {});
    fillChoices(m_user, {});

    m_grid = form::grid(this, QStringLiteral("historyGrid"), &m_rows, historytexts::caption);
    root->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    bottom->addWidget(exportButton);
    bottom->addStretch();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("rowCount"));
    bottom->addWidget(m_count);
    root->addLayout(bottom);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(m_text, &QLineEdit::returnPressed, [this] { search(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportXls(); });
}

void ChangeHistoryScreen::fillChoices(QComboBox *box, const QStringList &values)
{
    // The choice is kept by its item data, read before clear() drops it.
    const QString chosen = box->currentData().toString();
    box->clear();
    box->addItem(historytexts::allItems, QString());
    for (const QString &v : values)
        box->addItem(v, v);
    // findData() gives -1 when the earlier choice is not in the new list; the box then falls back
    // to entry 0, "Összes", whose data is an empty text.
    const int at = box->findData(chosen);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void ChangeHistoryScreen::search()
{
    // The ribbon shows the command at level 0 only; the screen itself shows nothing to anyone else.
    if (ctx.loginLevel != QLatin1String("0")) {
        // A refused search also empties the model and the count, so rows of an earlier search
        // neither stay on view nor reach the export.
        m_rows.clear();
        m_count->clear();
        throw Error(historytexts::levelOnly);
    }
    // The lists are refilled before the filter is read, so the filter takes the choice that
    // survived the refill and matches what the boxes show.
    fillChoices(m_table, m_history.tables());
    fillChoices(m_user, m_history.users());
    ChangeFilter filter;
    filter.from = m_range->fromText();
    filter.to = m_range->toText();
    filter.table = m_table->currentData().toString();
    filter.user = m_user->currentData().toString();
    filter.text = m_text->text();
    m_history.search(m_rows, filter);
    m_grid->fitColumns();
    m_count->setText(historytexts::rowCount.arg(m_rows.rowCount()));
}

void ChangeHistoryScreen::exportXls()
{
    // Writes the model as the last search left it; filters changed since then have no effect until
    // the next search.
    exportGridToXls(ctx, this, m_rows);
}

} // namespace vz::audit
