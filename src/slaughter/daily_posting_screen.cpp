#include "slaughter/daily_posting_screen.h"
#include "data/convert.h"
#include "data/errors.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vz::slaughter {

namespace {
// Lives for the whole run of the program: closing the screen does not reset it.
int g_postedTotal = 0;
} // namespace

int DailyPostingScreen::postedTotalForRun()
{
    return g_postedTotal;
}

DailyPostingScreen::DailyPostingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Napi vágás kiírás"), parent), m_store(context.db)
{
    // The widgets must exist before the timer starts, because each tick writes to
    // m_countdownLabel.
    buildUi();
    // Both loads share one guarded block, so an exception from the delivery list skips the posting
    // list too.
    guard([this] {
        loadDeliveries();
        loadPostingList();
    });
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("refreshTimer"));
    m_timer->setInterval(1000);
    onEvent(m_timer, &QTimer::timeout, [this] { tickRefreshCountdown(); });
    m_timer->start();
}

void DailyPostingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *group = new QGroupBox(QStringLiteral("Már kiadott vágási adatok:"), this);
    group->setObjectName(QStringLiteral("postedGroup"));
    auto *groupLayout = new QGridLayout(group);
    m_deliveryGrid = form::grid(group, QStringLiteral("deliveryGrid"), &m_deliveries);
    m_deliveryGrid->installEventFilter(this);
    m_recordGrid = form::grid(group, QStringLiteral("recordGrid"), &m_records);
    groupLayout->addWidget(m_deliveryGrid, 0, 0, 1, 4);
    groupLayout->addWidget(m_recordGrid, 0, 4, 1, 2);

    m_received = new QLabel(group);
    m_received->setObjectName(QStringLiteral("receivedLabel"));
    m_issued = new QLabel(group);
    m_issued->setObjectName(QStringLiteral("issuedLabel"));
    m_receivedCaption = form::caption(QStringLiteral("Beérkezett összesen:"), m_received);
    m_issuedCaption = form::caption(QStringLiteral("Levágott összesen:"), m_issued);
    groupLayout->addWidget(m_receivedCaption, 1, 0);
    groupLayout->addWidget(m_received, 1, 1);
    groupLayout->addWidget(m_issuedCaption, 1, 2);
    groupLayout->addWidget(m_issued, 1, 3);

    m_count = form::lineEdit(group, QStringLiteral("count"));
    m_post = form::button(group, QStringLiteral("Rögzít"), QStringLiteral("postButton"));
    form::addRow(groupLayout, 2, 0, QStringLiteral("Kiadható: "), m_count);
    groupLayout->addWidget(m_post, 2, 2);
    root->addWidget(group, 1);

    m_postingGrid = form::grid(this, QStringLiteral("postingGrid"), &m_postings);
    root->addWidget(m_postingGrid, 1);

    auto *bottom = new QHBoxLayout;
    // The date printed on the posting list; it has no caption of its own.
    m_date = form::dateEdit(this, QStringLiteral("date"));
    m_date->setDisplayFormat(QStringLiteral("yyyy. MM. dd.")); // the workstation's short date form
    form::uncaptioned(m_date, QStringLiteral("Dátum"));
    bottom->addWidget(m_date);
    m_postedTotal = form::totalLabel(this, QStringLiteral("postedTotalLabel"));
    bottom->addWidget(m_postedTotal);
    bottom->addWidget(form::caption(QStringLiteral("db összesen."), m_postedTotal));
    bottom->addStretch(1);
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    auto *clearButton = form::button(this, QStringLiteral("Törlés"), QStringLiteral("clearButton"));
    auto *refreshButton = form::button(this, QStringLiteral("Frissít..."), QStringLiteral("refreshButton"));
    bottom->addWidget(printButton);
    bottom->addWidget(clearButton);
    bottom->addWidget(refreshButton);
    m_countdownLabel = new QLabel(this);
    m_countdownLabel->setObjectName(QStringLiteral("countdownLabel"));
    bottom->addWidget(form::caption(QStringLiteral("Frissítésig: "), m_countdownLabel));
    bottom->addWidget(m_countdownLabel);
    root->addLayout(bottom);

    // Open state: no delivery selected.
    for (QWidget *w : {static_cast<QWidget *>(m_receivedCaption), static_cast<QWidget *>(m_received),
                       static_cast<QWidget *>(m_issuedCaption), static_cast<QWidget *>(m_issued)})
        w->setVisible(false);
    m_count->setEnabled(false);
    m_post->setEnabled(false);

    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { selectDelivery(row); });
    onEvent(m_post, &QPushButton::clicked, [this] { post(); });
    onEvent(m_count, &QLineEdit::returnPressed, [this] { post(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
    onEvent(clearButton, &QPushButton::clicked, [this] { clearPostingList(); });
    onEvent(refreshButton, &QPushButton::clicked, [this] { refreshNow(); });
}

bool DailyPostingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Moving in the delivery list with the keyboard selects like a click does.
    if (watched == m_deliveryGrid && (event->type() == QEvent::KeyRelease)) {
        // On key release the grid has already handled the key press, so the current row is the one
        // moved to. A negative index means there is no current row, and nothing is selected.
        const int row = m_deliveryGrid->currentRowIndex();
        if (row >= 0)
            guard([this, row] { selectDelivery(row); });
    }
    // The event is passed on in every case, so the grid's own key handling is not affected.
    return Screen::eventFilter(watched, event);
}

void DailyPostingScreen::loadDeliveries()
{
    m_store.openDeliveriesForPosting(m_deliveries);
}

void DailyPostingScreen::loadPostingList()
{
    m_store.postingList(m_postings);
}

// Makes the given row of m_deliveries the current delivery and shows its records and figures.
// m_selected holds its own OpenDelivery, so a later reload of the list does not change which
// delivery post() works on. The figures shown also stay as they were at the moment of selection.
void DailyPostingScreen::selectDelivery(int row)
{
    // Enabled before anything else because a disabled field cannot take the focus given below; it
    // is disabled again if nothing remains.
    m_count->setEnabled(true);
    m_selected = m_store.openDelivery(m_deliveries, row);
    const OpenDelivery &d = *m_selected;

    m_store.recordsForPosting(m_records, d.sorszIntra);
    // These two labels are more than display: post() reads received and handed-over counts back
    // from their text, so they must hold plain numbers.
    m_received->setText(d.db);
    m_receivedCaption->setVisible(true);
    m_received->setVisible(true);
    m_issued->setText(QString::number(d.handedOver()));
    m_issuedCaption->setVisible(true);
    m_issued->setVisible(true);

    const Availability a = d.availability();
    // Offers everything that is left as the default count; the user may lower it to post the
    // delivery in parts.
    m_count->setText(QString::number(a.remaining()));
    if (a.open()) {
        m_count->setFocus();
        m_post->setEnabled(true);
    } else {
        m_count->setEnabled(false);
        m_post->setEnabled(false);
    }
}

// Stores one posting for the selected delivery. The checks run in order: a delivery is selected,
// the count is at least 1, and the count fits into what is left. Each failed check shows a message
// and returns before anything is stored or counted.
void DailyPostingScreen::post()
{
    if (!m_selected || m_selected->sorszIntra.isEmpty()) {
        ctx.dialogs.message(this, noDeliverySelectedMessage());
        return;
    }
    const int handedOver = toInt(m_issued->text());
    // The text is kept beside its parsed number because both the message and the stored row use it
    // as typed.
    const QString typed = m_count->text();
    const int count = toInt(typed);
    const int received = toInt(m_received->text());
    if (count < 1) {
        ctx.dialogs.message(this, countBelowOneMessage());
        return;
    }
    // With 40 received and 30 handed over, a count of 12 gives 42 and is refused, and the field is
    // set to the remaining 10. A count of exactly 10 passes.
    if (handedOver + count > received) {
        ctx.dialogs.message(this, overPostingMessage(handedOver, typed, count, received));
        m_count->setText(QString::number(received - handedOver));
        m_count->setFocus();
        return;
    }

    // This reference points into m_selected, so it must not be used after the reset() further
    // down.
    const OpenDelivery &d = *m_selected;
    PostingRow row;
    row.ktenyeszto = d.tenyeszet;
    row.kcim = d.cim;
    row.kdb = typed;
    row.bervagas = d.bervagas;
    row.sorszIntra = d.sorszIntra;
    row.kod = d.kod;
    // Only reads the range; the counter moves once the outcome of the insert is known. With the
    // counter at 26 and a count of 10 the row gets "26 - 35", and the next range starts at 36. Any
    // exception other than OutcomeUnknownError leaves the counter alone, so the same range is
    // offered again.
    row.sorszam = m_serials.rangeFor(count);
    try {
        m_store.addPosting(row);
    } catch (const OutcomeUnknownError &) {
        // The row may have been stored: the next range starts after it (a gap, never a repeat).
        m_serials.advance(count);
        // Rethrown so that the caller still learns of the failure. The total and the selection
        // stay untouched, since the code below is skipped.
        throw;
    }

    // Reached only when addPosting() returned normally, so the total counts confirmed rows only.
    g_postedTotal += count;
    m_postedTotal->setText(QString::number(g_postedTotal));
    m_serials.advance(count);
    // Forgetting the selection makes a second press of the button or Enter end in the "no delivery
    // selected" message instead of posting the same head again. It happens before the reload, so
    // an exception there cannot leave the delivery ready to be posted twice.
    m_selected.reset();
    loadPostingList();
    m_postingGrid->fitColumns();
}

void DailyPostingScreen::print()
{
    // Reloaded first because other workstations write to the same list; the print then shows its
    // present content.
    loadPostingList();
    // Right after "Törlés" the total reads "0" and the empty form is printed.
    const QString templateName =
        m_postedTotal->text() == QStringLiteral("0") ? QStringLiteral("ukobzas.lrf") : QStringLiteral("kobzas.lrf");
    // Date and total are read once and captured by value, so the report's variables do not depend
    // on later changes to the widgets.
    const QString date = workstationDateText(m_date->date());
    const QString total = m_postedTotal->text();
    showReport(ctx, this, templateName, m_postings, [date, total](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("bdatum"))
            return date;
        if (name == QLatin1String("osszesen"))
            return total;
        // An empty optional tells the report that this screen has no value for the name.
        return std::nullopt;
    });
}

// Empties the shared posting list and starts this screen's serial numbers at 1 again. The label
// and g_postedTotal are zeroed together, because print() looks at the label while post() adds to
// the variable.
void DailyPostingScreen::clearPostingList()
{
    m_serials.reset();
    m_store.clearPostingList();
    m_postedTotal->setText(QStringLiteral("0"));
    g_postedTotal = 0;
    loadPostingList();
}

// If loading throws, restartCountdown() is not reached and the running countdown simply goes on.
void DailyPostingScreen::refreshNow()
{
    loadDeliveries();
    restartCountdown();
}

// Label, countdown state and timer are reset together. Stopping and starting the timer gives the
// first new tick a full second, however far the old one had run.
void DailyPostingScreen::restartCountdown()
{
    m_timer->stop();
    m_countdownLabel->setText(QString::number(RefreshCountdown::startSeconds));
    m_countdown.restart();
    m_timer->start(1000);
}

// Shows the next countdown step and, when that step asks for it, reloads the deliveries.
void DailyPostingScreen::tickRefreshCountdown()
{
    const RefreshCountdown::Step step = m_countdown.tick();
    m_countdownLabel->setText(step.shown);
    if (!step.reload)
        return;
    // No tick can arrive while the timer is stopped, so a reload is never started from within
    // another one by the timer.
    m_timer->stop();
    m_countdownLabel->setText(QStringLiteral("Frissítés"));
    // The timer starts again even when the reload fails, so the list keeps refreshing.
    struct Restart {
        DailyPostingScreen *s;
        ~Restart()
        {
            s->m_countdownLabel->setText(QString::number(RefreshCountdown::startSeconds));
            s->m_timer->start(1000);
        }
    } restart{this};
    // Whether this returns or throws, the destructor of `restart` runs on leaving the function,
    // putting the start value back in the label and starting the timer.
    loadDeliveries();
}

} // namespace vz::slaughter
