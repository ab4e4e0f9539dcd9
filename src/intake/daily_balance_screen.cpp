/*
 * Computes a period's balance once per search and spreads it over four models: the days, the open
 * deliveries, the serial faults, and a combined list made for printing. Grids, print and export
 * all read these models, so they agree with each other until the next search. The period is stored
 * together with them, which keeps the printed heading true to the figures. Two static functions
 * turn a balance into rows and need no window.
 */
#include "intake/daily_balance_screen.h"
#include "data/convert.h"
#include "spreadsheet/xlsx_writer.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/grid_export.h"
#include "ui/report_preview.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace vz::intake {

namespace {

const QColor selectedRed(255, 205, 205);

// Shows the rows a test marks in red, every value as the other grids show it.
class RedRowsDelegate : public PlainNumberDelegate {
public:
    // The test gets the row number of the index being painted and is called again at each paint,
    // so it has to be cheap and must look at current data.
    RedRowsDelegate(std::function<bool(int)> isRed, QObject *parent) :
        PlainNumberDelegate(parent), m_isRed(std::move(isRed))
    {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills in the option first; the colours set before this call could be
        // overwritten.
        PlainNumberDelegate::initStyleOption(option, index);
        if (m_isRed(index.row())) {
            // Selected, the row keeps its red text on a pale red band instead of the style's
            // highlight, which hid the red.
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, Qt::red);
            option->palette.setColor(QPalette::Highlight, selectedRed);
        }
    }

private:
    std::function<bool(int)> m_isRed;
};

QVariant number(double v)
{
    return QVariant(v);
}

// A missing value becomes an empty text, so the cell stays blank and can be told from a real 0.
QVariant optionalNumber(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QString());
}

QGroupBox *framed(QWidget *parent, const QString &caption, QWidget *content)
{
    auto *box = new QGroupBox(caption, parent);
    auto *l = new QVBoxLayout(box);
    l->addWidget(content);
    return box;
}

} // namespace

DailyBalanceScreen::DailyBalanceScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Napi egyenleg"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("dailyBalanceScreen"));
    resize(1100, 720);

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *top = new QHBoxLayout;
    root->addLayout(top);
    m_range = new DateRangePicker(QStringLiteral("Dátumtól:"), QStringLiteral("Dátumig:"), this);
    m_range->setObjectName(QStringLiteral("dateRange"));
    const QDate today = QDate::currentDate();
    // The range starts at the first of the current month: opened on 17 May, it begins on 1 May.
    m_range->fromEdit()->setDate(QDate(today.year(), today.month(), 1));
    top->addWidget(m_range);
    auto *searchButton = form::button(this, QStringLiteral("Keres"), QStringLiteral("searchButton"));
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    auto *exportButton = form::button(this, QStringLiteral("XLS mentés"), QStringLiteral("exportButton"));
    top->addWidget(searchButton);
    top->addStretch(1);
    top->addWidget(printButton);
    top->addWidget(exportButton);

    m_dayGrid = form::grid(this, QStringLiteral("dayGrid"), &m_days, QStringLiteral("Napi egyenleg"));
    // The test reads m_days when painting, so new search results are coloured without further
    // calls. It relies on the grid showing the model's rows in the same order. The view does not
    // own its delegate, so the grid is given as parent to delete it.
    m_dayGrid->setItemDelegate(
        new RedRowsDelegate([this](int row) { return dayHasDifference(m_days, row); }, m_dayGrid));
    root->addWidget(framed(this, QStringLiteral("Napi egyenleg"), m_dayGrid), 3);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom, 2);
    m_openGrid = form::grid(this, QStringLiteral("openGrid"), &m_open, QStringLiteral("Nyitott szállítások"));
    bottom->addWidget(framed(this, QStringLiteral("Nyitott szállítások az időszak végén"), m_openGrid), 1);
    m_serialGrid = form::grid(this, QStringLiteral("serialGrid"), &m_serials, QStringLiteral("Sorszám eltérések"));
    // Each row of this table is a fault, so the test holds for all of them.
    m_serialGrid->setItemDelegate(new RedRowsDelegate([](int) { return true; }, m_serialGrid));
    bottom->addWidget(framed(this, QStringLiteral("Sorszám eltérések"), m_serialGrid), 1);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
    onEvent(exportButton, &QPushButton::clicked, [this] { exportBalance(); });
}

void DailyBalanceScreen::showBalance(const Balance &balance, ResultModel &days, ResultModel &open, ResultModel &serials)
{
    std::vector<QVariant> cells;
    // Nine values per day, matching the nine column names below.
    cells.reserve(balance.days.size() * 9);
    for (const BalanceDay &d : balance.days) {
        // Cells lie row after row in one flat vector, so the order of values here must follow the
        // order of the names passed to setRows(). Adding a column means changing both lists and
        // the reserve above.
        cells.insert(cells.end(),
                     {d.datum, number(d.received), number(d.slaughtered), optionalNumber(d.posted),
                      optionalNumber(d.carriedOver), number(d.stock), number(d.stockByDeliveries),
                      QVariant(d.openDeliveries), number(d.difference())});
    }
    days.setRows({QStringLiteral("datum"), QStringLiteral("beerkezett"), QStringLiteral("levagott"),
                  QStringLiteral("kiirt"), QStringLiteral("hetvegere"), QStringLiteral("karamban"),
                  QStringLiteral("szallitasonkent"), QStringLiteral("nyitott"), QStringLiteral("kulonbozet")},
                 std::move(cells));

    // After the move the vector's content is unspecified; clear() makes it surely empty before the
    // next table is built in it.
    cells.clear();
    for (const OpenDeliveryLeft &o : balance.openAtEnd)
        cells.insert(cells.end(),
                     {o.datum, o.key, o.supplier, number(o.headCount), number(o.slaughtered), number(o.left())});
    open.setRows({QStringLiteral("datum"), QStringLiteral("sorsz_intra"), QStringLiteral("tenyeszet"),
                  QStringLiteral("db"), QStringLiteral("levagott"), QStringLiteral("marad")},
                 std::move(cells));

    cells.clear();
    for (const SerialIssue &s : balance.serialIssues)
        cells.insert(cells.end(), {s.datum, s.key, s.arrival, s.supplier, s.serials, s.headCount, s.problem});
    serials.setRows({QStringLiteral("vdatum"), QStringLiteral("sorsz_intra"), QStringLiteral("bdatum"),
                     QStringLiteral("tenyeszet"), QStringLiteral("sorszam"), QStringLiteral("db"),
                     QStringLiteral("hiba")},
                    std::move(cells));
}

// Merges two kinds of record into one ten-column table, each row led by a note saying which kind
// it is. Columns that do not apply are filled with an empty text, because every row must supply
// all ten cells.
void DailyBalanceScreen::deliveryNotes(const Balance &balance, ResultModel &notes)
{
    std::vector<QVariant> cells;
    const QVariant none{QString()};
    // An open delivery fills the first seven columns and leaves vdatum, sorszam and hiba blank.
    for (const OpenDeliveryLeft &o : balance.openAtEnd)
        cells.insert(cells.end(),
                     {openDeliveryNote, o.datum, o.key, o.supplier, number(o.headCount), number(o.slaughtered),
                      number(o.left()), none, none, none});
    // A serial fault leaves levagott and marad blank. Its arrival goes under bdatum and its own
    // datum under vdatum, so the delivery date stands in the same column for both kinds.
    for (const SerialIssue &s : balance.serialIssues)
        cells.insert(
            cells.end(),
            {serialFaultNote, s.arrival, s.key, s.supplier, s.headCount, none, none, s.datum, s.serials, s.problem});
    notes.setRows({QStringLiteral("tetel"), QStringLiteral("bdatum"), QStringLiteral("sorsz_intra"),
                   QStringLiteral("tenyeszet"), QStringLiteral("db"), QStringLiteral("levagott"),
                   QStringLiteral("marad"), QStringLiteral("vdatum"), QStringLiteral("sorszam"),
                   QStringLiteral("hiba")},
                  std::move(cells));
}

bool DailyBalanceScreen::dayHasDifference(const ResultModel &days, int row)
{
    const QVariant v = days.value(row, QStringLiteral("kulonbozet"));
    // Shortages and surpluses both count: -2 and 3 mark the row, 0 does not. An invalid value
    // counts as no difference.
    return v.isValid() && v.toDouble() != 0;
}

void DailyBalanceScreen::search()
{
    // The balance is complete before anything shown is touched, so if reading or computing throws,
    // the tables and the stored period still belong to the previous search.
    const Balance balance = computeBalance(m_store.balanceInput(m_range->fromText(), m_range->toText()));
    // Kept apart from the pickers, which the user may change before printing.
    m_from = m_range->fromText();
    m_to = m_range->toText();
    showBalance(balance, m_days, m_open, m_serials);
    deliveryNotes(balance, m_notes);
    m_dayGrid->fitColumns();
    m_openGrid->fitColumns();
    m_serialGrid->fitColumns();
}

std::optional<QString> DailyBalanceScreen::reportVariable(const QString &name) const
{
    // Gives the period of the last search, such as "A - B" for the bounds A and B. Any other name
    // yields nullopt, meaning that this screen has no value for it.
    if (name == QLatin1String("idoszak"))
        return m_from + QStringLiteral(" - ") + m_to;
    return std::nullopt;
}

void DailyBalanceScreen::print()
{
    // The days, then the open deliveries and the serial faults as one list (a template has two
    // data sets).
    showReport(
        ctx, this, templateName(), m_days, [this](const QString &name) { return reportVariable(name); }, &m_notes);
}

void DailyBalanceScreen::exportBalance()
{
    // The three tables on three sheets of one workbook (.xls holds one table).
    const QString path = ctx.dialogs.saveFileName(this, exporttexts::dialogCaption, QString(), exporttexts::xlsxFilter,
                                                  QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // One set of options serves all three sheets, and kinds go by column name: sorsz_intra occurs
    // on two of them, sorszam only on the serial faults. As text, keys and serials are not
    // reshaped as numbers.
    ExportOptions options;
    options.dateFormat = dateformats::dotted;
    options.columnKinds.insert(QStringLiteral("sorsz_intra"), CellKind::Text);
    options.columnKinds.insert(QStringLiteral("sorszam"), CellKind::Text);
    writeXlsx(path,
              {XlsxSheet{&m_days, QStringLiteral("Napi egyenleg")},
               XlsxSheet{&m_open, QStringLiteral("Nyitott szállítások")},
               XlsxSheet{&m_serials, QStringLiteral("Sorszám eltérések")}},
              options);
    // Reached only when writing did not throw, so a failed export is not confirmed.
    ctx.dialogs.message(this, exportConfirmationText(ExportConfirmation::WithFileName, path));
}

} // namespace vz::intake
