/*
 * Shows the deliveries from infected areas in a grid together with a total, and exports the list
 * to a spreadsheet. Opening the screen loads the list without limits, and the search button
 * reloads it for the chosen dates. Both paths ask m_store twice, once for the rows and once for
 * the total, and both calls must get the same limits or the total would not fit the rows. The rows
 * land in m_list, which the grid displays and the export reads.
 */
#include "intake/infected_areas_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

InfectedAreasScreen::InfectedAreasScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Igazolással rendelkező beszállítások a fertőzött területekről"), parent),
    m_store(context.db)
{
    setObjectName(QStringLiteral("infectedAreasScreen"));
    resize(870, 512);

    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    m_range = new DateRangePicker(QStringLiteral("-tól:"), QStringLiteral("-ig: "), this);
    m_range->setObjectName(QStringLiteral("dateRange"));
    top->addWidget(m_range);
    auto *searchButton = form::button(this, QStringLiteral("Keres"), QStringLiteral("searchButton"));
    top->addWidget(searchButton);

    m_totalBox = new QGroupBox(QStringLiteral("Összesen:"), this);
    m_totalBox->setObjectName(QStringLiteral("totalGroup"));
    auto *totalLayout = new QVBoxLayout(m_totalBox);
    m_total = form::totalLabel(m_totalBox, QStringLiteral("totalLabel"), {.red = true, .bold = true});
    QFont big = m_total->font();
    big.setPointSize(19);
    m_total->setFont(big);
    totalLayout->addWidget(m_total);
    // Hidden until showTotal() has a first result to put in it.
    m_totalBox->setVisible(false);
    top->addWidget(m_totalBox);
    top->addStretch(1);
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    top->addWidget(exportButton);

    m_grid = form::grid(this, QStringLiteral("infectedGrid"), &m_list, windowTitle());
    QFont gridFont = m_grid->font();
    gridFont.setPointSize(16);
    m_grid->setFont(gridFont);
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 1);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportList(); });
}

void InfectedAreasScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Returning here keeps the user's dates and search result.
    if (event->spontaneous())
        return;
    m_range->fromEdit()->setDate(QDate::currentDate());
    m_range->toEdit()->setDate(QDate::currentDate());
    // The list loaded here has no date limit although both pickers show today; the pickers take
    // effect with the next search.
    guard([this] { showAll(); });
}

void InfectedAreasScreen::showAll()
{
    m_store.infectedAreaDeliveries(m_grid->background());
    showTotal(m_store.infectedAreaTotal());
}

void InfectedAreasScreen::search()
{
    m_store.infectedAreaDeliveries(m_grid->background(), m_range->fromText(), m_range->toText());
    showTotal(m_store.infectedAreaTotal(m_range->fromText(), m_range->toText()));
}

void InfectedAreasScreen::showTotal(const QVariant &total)
{
    // No delivery in the range: the total is empty, not 0.
    m_total->setText(displayText(total));
    m_totalBox->setVisible(true);
}

void InfectedAreasScreen::exportList()
{
    ExportOptions options;
    options.dateFormat = dateformats::spaced;
    // The kinds are keyed by the result's column names, so a column renamed in the query would
    // lose its number or date treatment.
    options.columnKinds.insert(QStringLiteral("db"), CellKind::Number);
    options.columnKinds.insert(QStringLiteral("datum"), CellKind::Date);
    exportGridToXls(ctx, this, m_list, ExportConfirmation::AppendXlsToName, options);
}

} // namespace vz::intake
