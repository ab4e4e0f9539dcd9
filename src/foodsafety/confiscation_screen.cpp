/*
 * Takes the details of one confiscation in a form and shows the stored records in a grid below it.
 * Saving passes the fields to m_store and then fills m_list again; searching fills the same m_list
 * with the chosen date range. The grid shows m_list, so whichever ran last decides what is on
 * screen, and the columns are fitted again after each fill.
 */
#include "foodsafety/confiscation_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::foodsafety {

ConfiscationScreen::ConfiscationScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Kobzás rögzítése"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("confiscationScreen"));
    // The widgets have to exist before showAll(), which uses m_grid.
    buildUi();
    showAll();
}

void ConfiscationScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    const form::Style large{.pointSizeIncrease = 3};

    auto *g = new QGridLayout;
    m_date = form::dateEdit(this, QStringLiteral("confiscationDate"));
    form::addRow(g, 0, 0, QStringLiteral("Dátum:"), m_date);
    m_country = form::comboBox(this, QStringLiteral("countryCode"));
    m_country->addItems({QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("CZ"), QStringLiteral("HR")});
    m_country->setCurrentIndex(0);
    form::addRow(g, 1, 0, QStringLiteral("Országkód:"), m_country);
    m_enar = form::lineEdit(this, QStringLiteral("enarIntra"));
    form::addRow(g, 2, 0, QStringLiteral("ENAR/INTRA:"), m_enar);
    m_kind = form::comboBox(this, QStringLiteral("description"));
    m_kind->addItems({QStringLiteral("Teljes kobzás"), QStringLiteral("Teljes kobzás sárgásodás miatt"),
                      QStringLiteral("Teljes kobzás egyéb")});
    m_kind->setCurrentIndex(0);
    m_kind->setMinimumWidth(300);
    form::addRow(g, 3, 0, QStringLiteral("Leírás:"), m_kind);
    m_quantity = form::lineEdit(this, QStringLiteral("quantity"));
    form::addRow(g, 4, 0, QStringLiteral("Mennyiség:"), m_quantity);
    auto *saveButton = form::button(this, QStringLiteral("Mentés"), QStringLiteral("saveButton"));
    g->addWidget(saveButton, 5, 1);

    m_range = new DateRangePicker(QStringLiteral("Dátumtól:"), QStringLiteral("Dátumig:"), this);
    m_range->setObjectName(QStringLiteral("dateRange"));
    g->addWidget(m_range, 0, 3, 2, 1);
    auto *searchButton = form::button(this, QStringLiteral("Keres"), QStringLiteral("searchButton"));
    g->addWidget(searchButton, 2, 3);
    // Column 2 takes the spare width and keeps the search controls in column 3 apart from the
    // entry fields.
    g->setColumnStretch(2, 1);
    root->addLayout(g);
    // Each widget of the form once: the widgets inside them (a date picker's text, a list's line)
    // take the type from them, and enlarging those too made them larger than their frames.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        form::applyStyle(w, large);

    // Created after the loop above, so the enlarged type of the form is not applied to the grid.
    m_grid = form::grid(this, QStringLiteral("confiscationGrid"), &m_list, QStringLiteral("Kobzások"));
    root->addWidget(m_grid, 1);

    onEvent(saveButton, &QPushButton::clicked, [this] { saveConfiscation(); });
    onEvent(searchButton, &QPushButton::clicked, [this] { searchRange(); });
}

void ConfiscationScreen::showAll()
{
    m_store.confiscations(m_list);
    m_grid->fitColumns();
}

void ConfiscationScreen::saveConfiscation()
{
    // Only a quite empty field is refused: a blank is stored as typed.
    if (m_quantity->text().isEmpty()) {
        ctx.dialogs.message(this, QStringLiteral("Darabszámot meg kell adni"));
        return;
    }
    // The values follow the member order of Confiscation: datum, okod, sorintra, leiras, db. All
    // are QString, so two swapped ones would still compile and land in the wrong columns.
    m_store.recordConfiscation({dateText(m_date->date()), m_country->currentText(), m_enar->text(),
                                m_kind->currentText(), m_quantity->text()});
    // Brings back the full list even when a search was showing. The fields are cleared last: if
    // storing throws, this point is not reached and the typed entry stays. Date, country and
    // description are kept for the next record.
    showAll();
    m_quantity->clear();
    m_enar->clear();
}

void ConfiscationScreen::searchRange()
{
    // Replaces the rows in the grid; the full list returns with the next save.
    m_store.confiscationsBetween(m_list, m_range->fromText(), m_range->toText());
    m_grid->fitColumns();
}

} // namespace vz::foodsafety
