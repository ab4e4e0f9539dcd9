#include "slaughter/slaughter_lists_screen.h"
#include "data/convert.h"
#include "slaughter/head_count_chart.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_export.h"
#include "ui/report_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::slaughter {

SlaughterListsScreen::SlaughterListsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Listák"), parent), m_store(context.db)
{
    // Only widgets are built here; no list is queried until a search button is pressed.
    buildUi();
}

QComboBox *SlaughterListsScreen::yearBox(const QString &objectName)
{
    auto *box = form::comboBox(this, objectName);
    box->addItems(listYears(QDate::currentDate().year()));
    // The current year as the workstation writes today's date (its first four characters).
    box->setEditText(workstationDateText(QDate::currentDate()).left(4));
    return box;
}

void SlaughterListsScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(bandText(QStringLiteral("VágásListák"))));

    auto *lists = new QGroupBox(QStringLiteral(" Listák: "), this);
    auto *listsLayout = new QHBoxLayout(lists);

    auto makeGroup = [&](const QString &caption, const QString &name, ListGroup id, QWidget *periodField,
                         const QString &optionCaption) {
        auto *box = new QGroupBox(caption, lists);
        box->setObjectName(name + QStringLiteral("Group"));
        auto *layout = new QVBoxLayout(box);
        // The period field has no caption of its own: its group's caption names it.
        periodField->setParent(box);
        form::uncaptioned(periodField, caption);
        layout->addWidget(periodField);
        Group g;
        g.id = id;
        if (!optionCaption.isEmpty()) {
            g.option = form::checkBox(box, optionCaption, name + QStringLiteral("Option"));
            layout->addWidget(g.option);
        }
        auto *buttons = new QHBoxLayout;
        g.search = form::button(box, QStringLiteral("Keres"), name + QStringLiteral("SearchButton"));
        g.print = form::button(box, QStringLiteral("Nyomtat"), name + QStringLiteral("PrintButton"));
        // Its place is kept while it is hidden, so the groups do not move under the pointer when
        // it comes and goes.
        QSizePolicy keepPlace = g.print->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        g.print->setSizePolicy(keepPlace);
        g.print->setVisible(false);
        buttons->addWidget(g.search);
        buttons->addWidget(g.print);
        layout->addLayout(buttons);
        layout->addStretch(1);
        listsLayout->addWidget(box);
        m_groups.append(g);
    };

    m_day = form::dateEdit(this, QStringLiteral("day"));
    m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    makeGroup(QStringLiteral(" Napi vágás "), QStringLiteral("daily"), ListGroup::Daily, m_day,
              QStringLiteral("Orvosi ellenőrzésre"));

    m_month = form::lineEdit(this, QStringLiteral("month"));
    m_month->setInputMask(QStringLiteral("0000-00;_"));
    m_month->setMaxLength(7);
    m_month->clear();
    makeGroup(QStringLiteral("Havi vágás "), QStringLiteral("monthly"), ListGroup::Monthly, m_month,
              QStringLiteral("Napi összesítésben"));

    m_year = yearBox(QStringLiteral("year"));
    makeGroup(QStringLiteral("Éves vágás "), QStringLiteral("yearly"), ListGroup::Yearly, m_year,
              QStringLiteral("Havi összesítésben"));

    m_yearPerDay = yearBox(QStringLiteral("yearPerDay"));
    makeGroup(QStringLiteral("Éves vágás napi összesítésben "), QStringLiteral("yearlyPerDay"), ListGroup::YearlyPerDay,
              m_yearPerDay, QString());

    auto *side = new QVBoxLayout;
    m_total =
        form::totalLabel(lists, QStringLiteral("totalLabel"), {.red = true, .bold = true, .pointSizeIncrease = 12});
    m_totalCaption = form::caption(QStringLiteral(" Összesen:"), m_total);
    m_totalCaption->setVisible(false);
    m_total->setVisible(false);
    auto *exportButton = form::button(lists, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    side->addWidget(m_totalCaption);
    side->addWidget(m_total);
    side->addStretch(1);
    side->addWidget(exportButton);
    listsLayout->addLayout(side);
    root->addWidget(lists);

    m_grid = form::grid(this, QStringLiteral("listGrid"), &m_list);
    m_grid->loadInBackground(ctx);
    root->addWidget(m_grid, 2);
    m_chart = new HeadCountChart(this);
    m_chart->setVisible(false);
    root->addWidget(m_chart, 1);

    for (const Group &g : m_groups) {
        onEvent(g.search, &QPushButton::clicked, [this, g] { search(g); });
        onEvent(g.print, &QPushButton::clicked, [this, g] { print(g); });
    }
    onEvent(exportButton, &QPushButton::clicked, [this] { exportList(); });
    onEvent(m_grid, &DataGrid::fillFinished, [this] { showResult(); });
}

// Returns the period as the text the store query takes, read from the group's own field. The two
// yearly groups have separate year boxes, so they can stand on different years.
QString SlaughterListsScreen::periodOf(ListGroup group) const
{
    switch (group) {
    case ListGroup::Daily:
        return dateText(m_day->date());
    case ListGroup::Monthly:
        return monthText();
    case ListGroup::Yearly:
        return m_year->currentText();
    case ListGroup::YearlyPerDay:
        return m_yearPerDay->currentText();
    }
    // Reached only for a value outside the enumeration; the cases above all return.
    return QString();
}

// Reads displayText() because text() leaves out the blank places of an input mask and would
// shorten an incomplete month. An untouched field gives four blanks, a dash and two blanks.
QString SlaughterListsScreen::monthText() const
{
    // Literals kept and unfilled places as blanks ("2023-0 "), so a month that is not fully typed
    // matches no date.
    return m_month->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

void SlaughterListsScreen::search(const Group &group)
{
    const bool ticked = group.option && group.option->isChecked();
    SlaughterList list = SlaughterList::DailyItems;
    switch (group.id) {
    case ListGroup::Daily:
        list = SlaughterList::DailyItems; // the option changes only the print form
        break;
    case ListGroup::Monthly:
        list = ticked ? SlaughterList::MonthlyPerDay : SlaughterList::MonthlyItems;
        break;
    case ListGroup::Yearly:
        list = ticked ? SlaughterList::YearlyPerMonth : SlaughterList::YearlyItems;
        break;
    case ListGroup::YearlyPerDay:
        list = SlaughterList::YearlyPerDay;
        break;
    }
    group.print->setVisible(true);
    // The rows follow in the background; the total and the chart belong to the complete result
    // (showResult). A search that fails leaves the last complete one on screen, total included.
    m_searched = Search{list, periodOf(group.id)};
    m_store.slaughterList(m_grid->background(), list, m_searched->period);
}

// Completes the screen once all rows have arrived. The total is asked for with the list and period
// remembered at the search, so editing the period field during loading does not make it differ
// from the rows.
void SlaughterListsScreen::showResult()
{
    if (!m_searched)
        return;
    // A local copy keeps the total and the chart decision on the same search, even if m_searched
    // changes meanwhile.
    const Search done = *m_searched;
    const QVariant total = m_store.slaughterListTotal(done.list, done.period);
    m_totalCaption->setVisible(true);
    m_total->setVisible(true);
    m_total->setText(displayText(total));

    // Only the yearly list summed per month has a chart. Its bars are read from the loaded rows,
    // so the two names must match the column names of that query's result.
    if (done.list == SlaughterList::YearlyPerMonth) {
        m_chart->setBars(headCountBars(m_list, QStringLiteral("honap"), QStringLiteral("SUM(db)")));
        m_chart->setVisible(true);
    } else {
        // The old bars are dropped as well as hidden, so they cannot show up again with a later
        // result.
        m_chart->clear();
        m_chart->setVisible(false);
    }
}

// Supplies the values that a list template asks for by name. The total is the text showResult()
// put in the label; dates and periods are read from the fields when asked for. An unknown name
// gives an empty optional.
std::optional<QString> SlaughterListsScreen::variable(const QString &name) const
{
    if (name == QLatin1String("osszesen"))
        return m_total->text();
    if (name == QLatin1String("datum") || name == QLatin1String("vdatum"))
        return workstationDateText(m_day->date());
    if (name == QLatin1String("honap"))
        return monthText();
    if (name == QLatin1String("ev"))
        return m_year->currentText();
    if (name == QLatin1String("evnap"))
        return m_yearPerDay->currentText();
    return std::nullopt;
}

// Prints the loaded rows without querying them again.
void SlaughterListsScreen::print(const Group &group)
{
    // The form follows the option as it stands now, whatever it was at the search.
    const QString templateName = listTemplate(group.id, group.option && group.option->isChecked());
    showReport(ctx, this, templateName, m_list, [this](const QString &name) { return variable(name); });
    // Hidden again after the report, so the group needs a new search before its next print.
    group.print->setVisible(false);
}

void SlaughterListsScreen::exportList()
{
    // The list of the last search, whichever group it came from.
    exportGridToXls(ctx, this, m_list, ExportConfirmation::WithFileName);
}

} // namespace vz::slaughter
