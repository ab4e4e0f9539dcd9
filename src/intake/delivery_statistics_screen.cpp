/*
 * Answers a chosen question about deliveries with a grouped summary, the matching deliveries and
 * two totals. Changes to the question, text, year or order lead to search(), which stores the text
 * and year prefix it used and starts both queries with the same arguments. The grids fill in the
 * background, and the totals are taken from the delivery rows once their grid reports that it has
 * finished. Printing and export use the models behind the grids and do not query again; the report
 * takes its period and search text from the values search() stored.
 */
#include "intake/delivery_statistics_screen.h"
#include "data/convert.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/grid_export.h"
#include "ui/report_preview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

namespace {
// Both the first entry of the year box and the text search() compares with to recognise that no
// single year is chosen.
const QString everyYear = QStringLiteral("Teljes");
} // namespace

DeliveryStatisticsScreen::DeliveryStatisticsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Statisztikák"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("deliveryStatisticsScreen"));
    resize(1100, 700);
    buildUi();
}

// Widgets get their starting state before the signals are connected, so building the screen starts
// no search. The first one needs a chosen question.
void DeliveryStatisticsScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *top = new QHBoxLayout;
    root->addLayout(top);

    auto *sortBox = new QGroupBox(QStringLiteral(" Rendezés "), this);
    sortBox->setObjectName(QStringLiteral("sortGroup"));
    auto *sortLayout = new QVBoxLayout(sortBox);
    m_ascending = form::radioButton(sortBox, QStringLiteral("Növekvő"), QStringLiteral("sortAscending"));
    m_descending = form::radioButton(sortBox, QStringLiteral("Csökkenő"), QStringLiteral("sortDescending"));
    m_descending->setChecked(true);
    sortLayout->addWidget(m_ascending);
    sortLayout->addWidget(m_descending);
    top->addWidget(sortBox);

    auto *questionBox = new QGroupBox(QStringLiteral("Lekérdezés iránya: "), this);
    questionBox->setObjectName(QStringLiteral("questionGroup"));
    auto *questionLayout = new QGridLayout(questionBox);
    m_questions = new QButtonGroup(this);
    const QStringList captions = DeliveryReportsStore::questionCaptions();
    // Object names in the order of questionCaptions(). The loop below indexes this array by
    // caption, so a new caption needs a name here as well.
    static const char *names[] = {"questionDate",       "questionBreeder",  "questionPlate",    "questionSerial",
                                  "questionIntegrator", "questionLocality", "questionContract", "questionHousehold"};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = form::radioButton(questionBox, captions[i], QString::fromLatin1(names[i]));
        // The caption's index becomes the button's id, which question() and the click handler cast
        // to DeliveryQuestion. The order of the captions must therefore match the enum's values.
        m_questions->addButton(b, i);
        // Fills columns of four from top to bottom: button 5 lands in row 1, column 1.
        questionLayout->addWidget(b, i % 4, i / 4);
    }
    top->addWidget(questionBox);

    auto *sentence = new QGridLayout;
    sentence->addWidget(new QLabel(QStringLiteral("szerint, "), this), 0, 0);
    m_year = form::comboBox(this, QStringLiteral("year"), false);
    m_year->addItem(everyYear);
    // The years of the deliveries: from the first year of the records to the current one.
    for (int y = 2018; y <= std::max(2018, QDate::currentDate().year()); ++y)
        m_year->addItem(QString::number(y));
    m_year->setCurrentIndex(0);
    m_yearWord = form::caption(QStringLiteral("dátumra"), m_year);
    sentence->addWidget(m_year, 0, 1);
    sentence->addWidget(m_yearWord, 0, 2);
    m_text = form::lineEdit(this, QStringLiteral("search"));
    form::uncaptioned(m_text, QStringLiteral("Keresett adat"));
    sentence->addWidget(m_text, 0, 3);
    sentence->addWidget(new QLabel(QStringLiteral("adattal."), this), 0, 4);
    m_hint = new QLabel(hints::periodLong, this);
    m_hint->setObjectName(QStringLiteral("dateHint"));
    form::applyStyle(m_hint, {.red = true});
    // Placed in the row under the search field, spanning the field and the word after it.
    sentence->addWidget(m_hint, 1, 3, 1, 2);
    top->addLayout(sentence, 1);

    m_totals = new QGroupBox(QStringLiteral(" Összesen: "), this);
    m_totals->setObjectName(QStringLiteral("totalsGroup"));
    auto *totalsLayout = new QGridLayout(m_totals);
    m_count = form::totalLabel(m_totals, QStringLiteral("deliveryCount"));
    m_sum = form::totalLabel(m_totals, QStringLiteral("headCount"));
    // Each number stands above its word.
    totalsLayout->addWidget(m_count, 0, 0, Qt::AlignHCenter);
    totalsLayout->addWidget(new QLabel(QStringLiteral("beszállítás"), m_totals), 1, 0, Qt::AlignHCenter);
    totalsLayout->addWidget(m_sum, 2, 0, Qt::AlignHCenter);
    totalsLayout->addWidget(new QLabel(QStringLiteral("darab."), m_totals), 3, 0, Qt::AlignHCenter);
    top->addWidget(m_totals);

    auto *buttons = new QVBoxLayout;
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    buttons->addWidget(printButton);
    buttons->addWidget(exportButton);
    top->addLayout(buttons);

    m_summaryGrid = form::grid(this, QStringLiteral("summaryGrid"), &m_summary, QStringLiteral("Összesítés"));
    m_deliveriesGrid =
        form::grid(this, QStringLiteral("deliveriesGrid"), &m_deliveries, QStringLiteral("Beszállítások"));
    // "Teljes" on "Rendszám" lists every delivery of every year: both fill in the background, and
    // a keystroke made while they run replaces the search of the one before.
    m_summaryGrid->loadInBackground(ctx);
    m_deliveriesGrid->loadInBackground(ctx);
    root->addWidget(m_summaryGrid, 1);
    root->addWidget(m_deliveriesGrid, 2);

    m_hint->setVisible(false);
    m_totals->setVisible(false);

    // idClicked comes from a user's click, not from setChecked(), and also when the chosen button
    // is clicked again, which resets the text and repeats the search.
    onEvent(m_questions, &QButtonGroup::idClicked,
            [this](int id) { chooseQuestion(static_cast<DeliveryQuestion>(id)); });
    onEvent(m_text, &QLineEdit::textChanged, [this] { search(); });
    onEvent(m_year, &QComboBox::currentIndexChanged, [this] { search(); });
    // Switching the order toggles both radio buttons, one off and one on. Reacting only to the one
    // switched on gives one search per change.
    onEvent(m_ascending, &QRadioButton::toggled, [this](bool on) {
        if (on)
            search();
    });
    onEvent(m_descending, &QRadioButton::toggled, [this](bool on) {
        if (on)
            search();
    });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportDeliveries(); });
    // The rows arrive after search() has returned, so the totals wait for this signal. Only the
    // deliveries grid is connected, as both numbers come from its rows.
    connect(m_deliveriesGrid, &DataGrid::fillFinished, this, [this] { showTotals(); });
}

void DeliveryStatisticsScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window. They
    // are not an opening, so the widgets stay as they are.
    if (event->spontaneous())
        return;
    // Opening: the year choice and its word shown, the hint and the totals hidden.
    m_year->setVisible(!question() || DeliveryReportsStore::usesYear(*question()));
    // The screen already counts as visible while its show event is handled, so isVisible() returns
    // the choice just made for the year box.
    m_yearWord->setVisible(m_year->isVisible());
}

// When the program hides the screen, the year choice, its word and the hint are hidden explicitly;
// showEvent() decides about the year choice again at the next opening. Minimising is spontaneous
// and changes nothing.
void DeliveryStatisticsScreen::hideEvent(QHideEvent *event)
{
    Screen::hideEvent(event);
    if (event->spontaneous())
        return;
    m_year->setVisible(false);
    m_yearWord->setVisible(false);
    m_hint->setVisible(false);
}

std::optional<DeliveryQuestion> DeliveryStatisticsScreen::question() const
{
    // checkedId() is -1 until a question has been chosen, which callers receive as nullopt.
    const int id = m_questions->checkedId();
    if (id < 0)
        return std::nullopt;
    return static_cast<DeliveryQuestion>(id);
}

// Prepares the inputs for the new question and searches once. A search by date takes its period
// from the text field, so the hint replaces the year choice.
void DeliveryStatisticsScreen::chooseQuestion(DeliveryQuestion q)
{
    const bool byDate = q == DeliveryQuestion::Date;
    m_hint->setVisible(byDate);
    m_year->setVisible(!byDate);
    m_yearWord->setVisible(!byDate);
    // Both of these questions start with "Bérvágás" as the search text; the others start with an
    // empty field.
    const bool contract = q == DeliveryQuestion::ContractSlaughter || q == DeliveryQuestion::Household;
    const QString text = contract ? QStringLiteral("Bérvágás") : QString();
    // A new question searches at once, also when the text stays as it was: the rows shown must
    // always be the answer to the question that "Nyomtat" prints.
    const QSignalBlocker block(m_text);
    // With signals blocked, this change does not reach the textChanged handler, which would
    // otherwise run a search of its own before the one below.
    m_text->setText(text);
    search();
}

// Without a chosen question nothing is queried and the stored text and prefix keep their values.
void DeliveryStatisticsScreen::search()
{
    const auto q = question();
    if (!q)
        return;
    // "Teljes" becomes the prefix "20", which fits every year from 2000 to 2099; a chosen 2021 is
    // passed on as "2021".
    m_yearPrefix = m_year->currentText() == everyYear ? QStringLiteral("20") : m_year->currentText();
    m_searchedText = m_text->text();
    // The two order buttons exclude each other, so reading one is enough.
    const bool ascending = m_ascending->isChecked();
    // Summary and deliveries receive the same question, text, prefix and order, so that both grids
    // describe the same selection.
    m_store.questionSummary(m_summaryGrid->background(), *q, m_searchedText, m_yearPrefix, ascending);
    m_store.questionDeliveries(m_deliveriesGrid->background(), *q, m_searchedText, m_yearPrefix, ascending);
    m_summaryGrid->fitColumns();
    m_deliveriesGrid->fitColumns();
}

void DeliveryStatisticsScreen::showTotals()
{
    // COUNT(tenyeszet) and SUM(db) over the listed deliveries, taken from the rows themselves.
    m_count->setText(QString::number(m_deliveries.rowCount()));
    // The db column is added up from the loaded rows, so the sum covers the same deliveries as the
    // count above it.
    m_sum->setText(displayText(slaughter::serverSum(m_deliveries, QStringLiteral("db"))));
    m_totals->setVisible(true);
}

// Supplies the values for names used in the report template. print() passes it to the report as a
// callback.
std::optional<QString> DeliveryStatisticsScreen::reportVariable(const QString &name) const
{
    // The bare prefix "20" would mean nothing to a reader, so the full range is printed in words;
    // a chosen year is printed as it is.
    if (name == QLatin1String("datum"))
        return m_yearPrefix == QLatin1String("20") ? QStringLiteral("Teljes indőintervallum") : m_yearPrefix;
    // Both names return the text of the last search; which of them is used depends on the
    // template.
    if (name == QLatin1String("idoszak") || name == QLatin1String("integrator"))
        return m_searchedText;
    // "Bérvágás" and "Háztáji" print through one template: its title says which list it is.
    if (name == QLatin1String("lista"))
        return question() == DeliveryQuestion::Household ? QStringLiteral("Háztáji beszállítások")
                                                         : QStringLiteral("Bérvágásos beszállítások");
    // Tells the caller that this screen has no value for the name.
    return std::nullopt;
}

void DeliveryStatisticsScreen::print()
{
    const auto q = question();
    if (!q)
        return;
    // The template depends on the question. The deliveries are the report's main rows, and the
    // summary is handed over beside them.
    showReport(
        ctx, this, DeliveryReportsStore::questionTemplate(*q), m_deliveries,
        [this](const QString &name) { return reportVariable(name); }, &m_summary);
}

void DeliveryStatisticsScreen::exportDeliveries()
{
    // Keys and supplier codes are identifiers: written as text so leading zeros survive.
    ExportOptions options;
    // As text, a key such as "0042" keeps its zeros; as a number it would become 42.
    for (const char *column : {"sorsz_intra", "kod"})
        options.columnKinds.insert(QString::fromLatin1(column), CellKind::Text);
    // The head count is a quantity, so it is written as a number that the spreadsheet can add up.
    options.columnKinds.insert(QStringLiteral("db"), CellKind::Number);
    exportGridToXls(ctx, this, m_deliveries, ExportConfirmation::Plain, options);
}

} // namespace vz::intake
