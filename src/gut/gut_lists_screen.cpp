/*
 * Runs the three delivered-batch searches and hands their rows to report templates. Building the
 * window ties each search button to search() and each print button to print() with a template
 * path. search() refills the one shared result model, records the values the reports need in a
 * variable map, and then reveals the print buttons that fit. print() passes the current rows and a
 * copy of that map to the preview.
 */
#include "gut/gut_lists_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gut {

// The widgets must exist before the buyer names are loaded, because both combo boxes are filled
// through pointers that buildUi() sets. One query serves both boxes, so they offer the same names
// in the same order.
GutListsScreen::GutListsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Listák nyomtatása"), parent), m_store(context.db)
{
    buildUi();
    // -1 equals none of the group indexes 0 to 2, so the print buttons start hidden and stay so
    // until a search has run.
    showPrintButtons(Search(-1));
    guard([this] {
        const QStringList buyers = m_store.buyers();
        m_buyer->addItems(buyers);
        m_bothBuyer->addItems(buyers);
    });
}

void GutListsScreen::buildUi()
{
    auto *root = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;

    auto *byBuyer = new QGroupBox(QStringLiteral("Vevőre keresés"), this);
    auto *byBuyerLayout = new QGridLayout(byBuyer);
    m_buyer = form::comboBox(byBuyer, QStringLiteral("buyer"), false);
    form::addRow(byBuyerLayout, 0, 0, QStringLiteral("Vevő:"), m_buyer);
    auto *buyerSearch = form::button(byBuyer, QStringLiteral("Keres"), QStringLiteral("buyerSearchButton"));
    auto *buyerPrint = form::button(byBuyer, QStringLiteral("Nyomtat"), QStringLiteral("buyerPrintButton"));
    byBuyerLayout->addWidget(buyerSearch, 1, 0);
    byBuyerLayout->addWidget(buyerPrint, 1, 1);
    left->addWidget(byBuyer);

    auto *byDates = new QGroupBox(QStringLiteral("Kiadás dátumai"), this);
    auto *byDatesLayout = new QGridLayout(byDates);
    m_from = form::dateEdit(byDates, QStringLiteral("fromDate"));
    m_to = form::dateEdit(byDates, QStringLiteral("toDate"));
    form::addRow(byDatesLayout, 0, 0, QStringLiteral("Dátum (-tól):"), m_from);
    form::addRow(byDatesLayout, 1, 0, QStringLiteral("Dátum (-ig):"), m_to);
    auto *datesSearch = form::button(byDates, QStringLiteral("Keres"), QStringLiteral("datesSearchButton"));
    auto *datesPrint = form::button(byDates, QStringLiteral("Nyomtat"), QStringLiteral("datesPrintButton"));
    byDatesLayout->addWidget(datesSearch, 2, 0);
    byDatesLayout->addWidget(datesPrint, 2, 1);
    left->addWidget(byDates);

    auto *both = new QGroupBox(QStringLiteral("Kiadás dátumai és vevő"), this);
    auto *bothLayout = new QGridLayout(both);
    m_bothFrom = form::dateEdit(both, QStringLiteral("bothFromDate"));
    m_bothTo = form::dateEdit(both, QStringLiteral("bothToDate"));
    m_bothBuyer = form::comboBox(both, QStringLiteral("bothBuyer"), false);
    form::addRow(bothLayout, 0, 0, QStringLiteral("Dátum (-tól):"), m_bothFrom);
    form::addRow(bothLayout, 1, 0, QStringLiteral("Dátum (-ig):"), m_bothTo);
    form::addRow(bothLayout, 2, 0, QStringLiteral("Vevő:"), m_bothBuyer);
    auto *bothSearch = form::button(both, QStringLiteral("Keres"), QStringLiteral("bothSearchButton"));
    auto *bothPrint = form::button(both, QStringLiteral("Nyomtat"), QStringLiteral("bothPrintButton"));
    auto *batchList = form::button(both, QStringLiteral("Batch list"), QStringLiteral("batchListButton"));
    auto *declaration = form::button(both, QStringLiteral("Declaration"), QStringLiteral("declarationButton"));
    bothLayout->addWidget(bothSearch, 3, 0);
    bothLayout->addWidget(bothPrint, 3, 1);
    bothLayout->addWidget(batchList, 4, 0);
    bothLayout->addWidget(declaration, 4, 1);
    left->addWidget(both);
    left->addStretch(1);
    root->addLayout(left, 1);

    // The grid gets the address of m_result, the same model search() fills and print() reads, so
    // the printed rows come from the model behind the grid.
    m_grid = form::grid(this, QStringLiteral("resultGrid"), &m_result, QStringLiteral("Találatok"));
    root->addWidget(m_grid, 1);
    resize(981, 482);

    // Indexed by the Search values, which must stay 0, 1 and 2 to fit the three-element array and
    // the loop in showPrintButtons().
    m_printButtons[ByBuyer] = {buyerPrint};
    m_printButtons[ByDates] = {datesPrint};
    m_printButtons[ByDatesAndBuyer] = {bothPrint, batchList, declaration};

    onEvent(buyerSearch, &QPushButton::clicked, [this] { search(ByBuyer); });
    onEvent(datesSearch, &QPushButton::clicked, [this] { search(ByDates); });
    onEvent(bothSearch, &QPushButton::clicked, [this] { search(ByDatesAndBuyer); });
    onEvent(buyerPrint, &QPushButton::clicked, [this] { print(QStringLiteral("\\templates\\belvevo.lrf")); });
    onEvent(datesPrint, &QPushButton::clicked,
            [this] { print(QStringLiteral("\\templates\\belvevodatumkozott.lrf")); });
    onEvent(bothPrint, &QPushButton::clicked,
            [this] { print(QStringLiteral("\\templates\\belvevodatumkozottvevovel.lrf")); });
    onEvent(batchList, &QPushButton::clicked, [this] { print(QStringLiteral("\\templates\\batchlist.lrf")); });
    onEvent(declaration, &QPushButton::clicked, [this] { print(QStringLiteral("\\templates\\declaration.lrf")); });
}

// Walks all three groups and compares each index with the wanted one: ByDates (1) shows group 1
// and hides groups 0 and 2, so buttons of an earlier search disappear.
void GutListsScreen::showPrintButtons(Search which)
{
    for (int s = ByBuyer; s <= ByDatesAndBuyer; ++s)
        for (QPushButton *b : m_printButtons[s])
            b->setVisible(s == which);
}

// Fills the model first, then stores the report variables, then switches the buttons. If a query
// throws, the later steps are skipped and the print buttons stay as they were. Each search writes
// its own variable names, so values from the other searches remain in the map beside the new ones.
void GutListsScreen::search(Search which)
{
    switch (which) {
    case ByBuyer:
        m_store.deliveredToBuyer(m_result, m_buyer->currentText());
        m_vars[QStringLiteral("vevo")] = m_buyer->currentText();
        break;
    case ByDates: {
        const QString from = dateText(m_from->date()), to = dateText(m_to->date());
        m_store.deliveredBetween(m_result, from, to);
        m_vars[QStringLiteral("adatum")] = from;
        m_vars[QStringLiteral("adatum1")] = to;
        break;
    }
    case ByDatesAndBuyer: {
        const QString from = dateText(m_bothFrom->date()), to = dateText(m_bothTo->date());
        const QString buyer = m_bothBuyer->currentText();
        m_store.deliveredBetweenToBuyer(m_result, from, to, buyer);
        // Uses the same period and buyer as the rows above, so the smallest and largest close date
        // and the total describe the listed batches.
        const GutStore::Summary s = m_store.deliveredSummary(from, to, buyer);
        m_vars[QStringLiteral("bdatum")] = from;
        m_vars[QStringLiteral("bdatum1")] = to;
        m_vars[QStringLiteral("bvevo")] = buyer;
        m_vars[QStringLiteral("min")] = s.min;
        m_vars[QStringLiteral("max")] = s.max;
        m_vars[QStringLiteral("ossz")] = s.total;
        break;
    }
    }
    m_grid->fitColumns();
    showPrintButtons(which);
}

void GutListsScreen::print(const QString &templateName)
{
    // The lambda owns this copy, so the report keeps its values even if a later search changes
    // m_vars.
    const QHash<QString, QString> vars = m_vars;
    showReport(ctx, this, templateName, m_result, [vars](const QString &name) -> std::optional<QString> {
        const auto it = vars.constFind(name);
        // A name that was never set yields nullopt, while one set to empty text, such as the total
        // of a search without hits, is returned as an empty value.
        if (it == vars.constEnd())
            return std::nullopt;
        return *it;
    });
}

} // namespace vz::gut
