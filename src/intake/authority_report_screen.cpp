/*
 * Queries the deliveries between two dates into a grid and exports the rows the grid holds as a
 * workbook. Searching fills m_list through the grid's background target, and exporting reads that
 * same model, so a search has to come first. The column kinds are fixed by name in
 * exportOptions(), which is static and needs no open window.
 */
#include "intake/authority_report_screen.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/grid_export.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::intake {

const QString AuthorityReportScreen::sheetName = QStringLiteral("Kovarét-ZB Kft.");

AuthorityReportScreen::AuthorityReportScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("NéBiH beszállítás feladás"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("authorityReportScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(909, 663);

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(windowTitle()));
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    auto *dateBox = new QGroupBox(QStringLiteral("Dátum:"), this);
    auto *dateLayout = new QHBoxLayout(dateBox);
    m_range = new DateRangePicker(QStringLiteral("- tól:"), QStringLiteral("-ig:"), dateBox);
    m_range->setObjectName(QStringLiteral("dateRange"));
    dateLayout->addWidget(m_range);
    top->addWidget(dateBox);
    auto *searchButton = form::button(this, QStringLiteral("Keresés"), QStringLiteral("searchButton"));
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    top->addWidget(searchButton);
    top->addWidget(exportButton);
    top->addStretch(1);

    m_grid = form::grid(this, QStringLiteral("notificationGrid"), &m_list, windowTitle());
    // A year is some fifteen thousand rows.
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 1);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportWorkbook(); });
}

void AuthorityReportScreen::search()
{
    // The dates are read only here; changing them afterwards affects neither the grid nor the
    // export until the next search.
    m_store.authorityNotification(m_grid->background(), m_range->fromText(), m_range->toText());
    m_grid->fitColumns();
}

ExportOptions AuthorityReportScreen::exportOptions()
{
    ExportOptions options;
    options.sheetName = sheetName;
    options.dateFormat = dateformats::spaced;
    // Columns are matched by their name in the result, so a column renamed in the query loses its
    // kind here. As text a code such as 0042 keeps its form, where a number would become 42.
    for (const char *column : {"tkod", "bizt", "okod", "sorszam", "intrakabo", "kitkod", "kidatum", "impszall",
                               "bedatum", "rendszam", "pot"})
        options.columnKinds.insert(QString::fromLatin1(column), CellKind::Text);
    // Stored as numbers so that the workbook can add them up.
    for (const char *column : {"kidb", "bedb", "kg", "nemjel"})
        options.columnKinds.insert(QString::fromLatin1(column), CellKind::Number);
    return options;
}

void AuthorityReportScreen::exportWorkbook()
{
    // Takes m_list as the last search left it and runs no query of its own.
    exportGridToXlsx(ctx, this, m_list, sheetName, ExportConfirmation::WithFileName, exportOptions());
}

} // namespace vz::intake
