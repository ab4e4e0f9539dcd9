/*
 * Queries purchases by period into a grid and exports the list to a spreadsheet. The grid is built
 * on m_list and set to background loading in the constructor, before search() can ask for its
 * background() to hand to the store. The export works on m_list as it stands and starts no query,
 * so it reflects the last search and not a period typed since.
 */
#include "intake/turnover_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

TurnoverScreen::TurnoverScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("1099 Áruforgalmi statisztika lekérdezés"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("turnoverScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(1120, 583);

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *top = new QGridLayout;
    m_period = form::lineEdit(this, QStringLiteral("period"));
    form::addRow(top, 0, 0, QStringLiteral("Év és hónap: "), m_period);
    auto *hint = new QLabel(hints::periodShort, this);
    form::applyStyle(hint, {.red = true});
    top->addWidget(hint, 1, 1);
    auto *searchButton = form::button(this, QStringLiteral("Lekérdez"), QStringLiteral("searchButton"));
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    top->addWidget(searchButton, 0, 2);
    top->addWidget(exportButton, 0, 3);
    // Column 4 holds nothing and takes the spare width, so the field and buttons stay together at
    // the left.
    top->setColumnStretch(4, 1);
    root->addLayout(top);

    m_grid = form::grid(this, QStringLiteral("turnoverGrid"), &m_list, windowTitle());
    // An empty period lists every year.
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 1);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(m_period, &QLineEdit::returnPressed, [this] { search(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportList(); });
}

void TurnoverScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    m_period->setFocus();
}

void TurnoverScreen::onActivated()
{
    m_period->setFocus();
}

void TurnoverScreen::closeEvent(QCloseEvent *event)
{
    m_period->clear();
    Screen::closeEvent(event);
}

void TurnoverScreen::search()
{
    // The period is passed on exactly as typed; this screen neither checks nor converts it.
    m_store.turnover(m_grid->background(), m_period->text());
    m_grid->fitColumns();
}

void TurnoverScreen::exportList()
{
    // Head counts and weights are numbers (the counties are totalled in the spreadsheet), even
    // where the text has a leading zero or many digits.
    ExportOptions options;
    options.dateFormat = dateformats::spaced;
    // The kinds are keyed by column name, so they must follow the names the query gives its
    // columns.
    options.columnKinds.insert(QStringLiteral("db"), CellKind::Number);
    options.columnKinds.insert(QStringLiteral("kg"), CellKind::Number);
    options.columnKinds.insert(QStringLiteral("datum"), CellKind::Date);
    // Marked as text so that a county or supplier value made of digits is not turned into a
    // number.
    options.columnKinds.insert(QStringLiteral("megye"), CellKind::Text);
    options.columnKinds.insert(QStringLiteral("beszallito"), CellKind::Text);
    exportGridToXls(ctx, this, m_list, ExportConfirmation::AppendXlsToName, options);
}

} // namespace vz::intake
