#include "slaughter/slaughter_recording_screen.h"
#include "data/convert.h"
#include "data/errors.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::slaughter {

SlaughterRecordingScreen::SlaughterRecordingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Vágás rögzítése"), parent), m_store(context.db)
{
    buildUi();
    guard([this] { loadDeliveries(); });
}

void SlaughterRecordingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *group = new QGroupBox(QStringLiteral("Vágási adatok: "), this);
    group->setObjectName(QStringLiteral("slaughterDataGroup"));
    auto *grid = new QGridLayout(group);
    const form::Style shown{.readOnly = true};
    m_code = form::lineEdit(group, QStringLiteral("code"), shown);
    m_key = form::lineEdit(group, QStringLiteral("deliveryKey"), shown);
    m_arrival = form::lineEdit(group, QStringLiteral("arrivalDate"), shown);
    m_address = form::lineEdit(group, QStringLiteral("address"), shown);
    m_pens = form::lineEdit(group, QStringLiteral("pens"), shown);
    m_contract = form::lineEdit(group, QStringLiteral("contract"), shown);
    m_received = form::lineEdit(group, QStringLiteral("received"), shown);
    m_issued = form::lineEdit(group, QStringLiteral("issued"), shown);
    m_count = form::lineEdit(group, QStringLiteral("count"));
    m_pen = form::lineEdit(group, QStringLiteral("pen"));
    m_slaughterDate = form::dateEdit(group, QStringLiteral("slaughterDate"));
    m_slaughterDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_supplier = new QLabel(QStringLiteral("nev"), group);
    m_supplier->setObjectName(QStringLiteral("supplierLabel"));
    QFont underlined = m_supplier->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    m_supplier->setFont(underlined);
    m_record = form::button(group, QStringLiteral("Rögzít"), QStringLiteral("recordButton"));

    form::addRow(grid, 0, 0, QStringLiteral("Kód: "), m_code);
    form::addRow(grid, 0, 2, QStringLiteral("Sorszám / Intra:"), m_key);
    form::addRow(grid, 0, 4, QStringLiteral("Dátum: "), m_arrival);
    grid->addWidget(m_supplier, 1, 0, 1, 6);
    form::addRow(grid, 2, 0, QStringLiteral("Cím:"), m_address);
    form::addRow(grid, 2, 2, QStringLiteral("Szállás:"), m_pens);
    form::addRow(grid, 2, 4, QStringLiteral("Bérvágás:"), m_contract);
    form::addRow(grid, 3, 0, QStringLiteral("Összes beérkezés: "), m_received);
    form::addRow(grid, 3, 2, QStringLiteral("Eddig kiadott: "), m_issued);
    form::addRow(grid, 3, 4, QStringLiteral("Vágás ideje: "), m_slaughterDate);
    form::addRow(grid, 4, 0, QStringLiteral("Kiadható:"), m_count);
    form::addRow(grid, 4, 2, QStringLiteral("Szállás száma:"), m_pen);
    grid->addWidget(m_record, 4, 4, 1, 2);

    auto *daily = new QGroupBox(QStringLiteral(" Napi darabszám "), group);
    daily->setObjectName(QStringLiteral("dailyCountGroup"));
    auto *dailyLayout = new QVBoxLayout(daily);
    m_running = form::totalLabel(daily, QStringLiteral("runningCountLabel"));
    m_running->setText(QStringLiteral("0"));
    dailyLayout->addWidget(m_running);
    grid->addWidget(daily, 0, 6, 5, 1);
    root->addWidget(group);

    auto *grids = new QHBoxLayout;
    m_deliveryGrid = form::grid(this, QStringLiteral("deliveryGrid"), &m_deliveries);
    m_deliveryGrid->installEventFilter(this);
    m_recordGrid = form::grid(this, QStringLiteral("recordGrid"), &m_records);
    grids->addWidget(m_deliveryGrid, 3);
    grids->addWidget(m_recordGrid, 1);
    root->addLayout(grids, 1);

    // Open state: nothing selected, entry disabled until a delivery with head left is chosen.
    m_supplier->setVisible(false);
    m_record->setEnabled(false);
    m_count->setEnabled(false);
    m_pen->setEnabled(false);

    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { selectDelivery(row, false); });
    onEvent(m_record, &QPushButton::clicked, [this] { recordSlaughter(); });
}

bool SlaughterRecordingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A key moves the current row when it is pressed; on its release the row under the cursor is
    // taken as selected (without touching the pen field and the record grid).
    if (watched == m_deliveryGrid && event->type() == QEvent::KeyRelease) {
        const int row = m_deliveryGrid->currentRowIndex();
        if (row >= 0)
            guard([this, row] { selectDelivery(row, true); });
    }
    return Screen::eventFilter(watched, event);
}

void SlaughterRecordingScreen::loadDeliveries()
{
    m_store.openDeliveries(m_deliveries);
    m_deliveryGrid->fitColumns();
}

// Copies one delivery into m_selected and the display fields. A mouse click also resets the pen,
// shows the supplier name and reloads the record grid; a key release skips these steps.
void SlaughterRecordingScreen::selectDelivery(int row, bool byKeyboard)
{
    if (!byKeyboard)
        m_pen->clear();
    m_count->clear();

    // Takes the texts from the list row but reads the handed-over sum from the database, so the
    // issued figure is as current as this selection and not as old as the list.
    m_selected = m_store.openDelivery(m_deliveries, row);
    const OpenDelivery &d = *m_selected;
    m_arrival->setText(d.datum);
    m_code->setText(d.kod);
    m_key->setText(d.sorszIntra);
    m_supplier->setText(d.tenyeszet);
    if (!byKeyboard)
        m_supplier->setVisible(true);
    m_address->setText(d.cim);
    m_pens->setText(d.szallas);
    m_contract->setText(d.bervagas);
    m_received->setText(d.db);
    m_issued->setText(QString::number(d.handedOver()));
    // Must follow the assignment of m_selected, since the pen is copied from there.
    applyAvailability(d.received(), d.handedOver(), !byKeyboard);

    if (!byKeyboard)
        m_store.recordsForRecording(m_records, d.sorszIntra);
}

void SlaughterRecordingScreen::applyAvailability(int received, int issued, bool copyPen)
{
    // With 30 received and 20 issued, 10 remain, entry opens and the count is filled with 10. With
    // 30 and 32 the remainder is -2 and entry stays closed.
    const Availability a{received, issued};
    // A delivery that is complete, or over-counted, offers nothing to record.
    m_record->setEnabled(a.open());
    m_count->setEnabled(a.open());
    m_pen->setEnabled(a.open());
    if (!a.open())
        return;
    m_count->setText(QString::number(a.remaining()));
    if (copyPen && m_selected && copiesPen(m_selected->szallas))
        m_pen->setText(m_selected->szallas);
    // Comes after the enabling above, because a disabled widget does not take focus.
    m_count->setFocus();
}

void SlaughterRecordingScreen::recordSlaughter()
{
    // clearSelection() does not disable the record button, so a click can arrive here with no
    // delivery selected.
    if (!m_selected) {
        ctx.dialogs.message(this, noDeliverySelectedMessage());
        return;
    }
    const int count = toInt(m_count->text());
    if (count < 1) {
        ctx.dialogs.message(this, countBelowOneMessage());
        return;
    }
    const int received = toInt(m_received->text());
    const int issued = toInt(m_issued->text());
    bool confirmed = false;
    // This first check uses the figures on the screen: 30 received, 20 issued and a count of 15
    // raise the question, since 15 is more than 10. Unless the user confirms here, the store
    // checks again with the total it reads itself.
    if (count > received - issued) {
        if (!ctx.dialogs.ask(this, overCountQuestion(received, issued, count)))
            return;
        confirmed = true;
    }

    // d refers into m_selected, so it must not be used after clearSelection() has reset it.
    const OpenDelivery &d = *m_selected;
    SlaughterRecord record;
    record.datum = dateText(m_slaughterDate->date());
    record.kod = d.kod;
    record.sorszIntra = d.sorszIntra;
    record.tenyeszet = d.tenyeszet;
    record.cim = d.cim;
    record.db = count;
    record.bdatum = d.datum;
    record.szallas = m_pen->text();
    record.sorszam = m_serials.rangeFor(count);
    record.bervagas = d.bervagas;

    // A record whose storing is not known may be in the table: the next range starts after it
    // (a gap, never a repeat).
    auto recordOrSkipRange = [&](bool overCountConfirmed) {
        try {
            return m_store.recordSlaughter(record, received, overCountConfirmed);
        } catch (const OutcomeUnknownError &) {
            m_serials.advance(count);
            throw;
        }
    };
    // A failure other than an unknown outcome leaves the method without calling advance(), so no
    // serial range is skipped for it.
    RecordOutcome outcome = recordOrSkipRange(confirmed);
    if (outcome.status == RecordOutcome::NeedsConfirmation) {
        // Another workstation recorded head of this delivery since it was selected.
        if (!ctx.dialogs.ask(this, overCountQuestion(received, outcome.handedOverBefore, count))) {
            // Declining keeps the delivery selected and shows the newer total; if head are left,
            // applyAvailability() replaces the typed count with the new remainder and keeps the
            // pen.
            m_issued->setText(QString::number(outcome.handedOverBefore));
            applyAvailability(received, outcome.handedOverBefore, false);
            return;
        }
        // With the confirmation passed as true the store no longer answers NeedsConfirmation, so
        // one repeat is enough.
        outcome = recordOrSkipRange(true);
    }

    m_runningHeadCount += count;
    m_running->setText(QString::number(m_runningHeadCount));
    // The list holds only deliveries not yet marked as slaughtered, so this record changes it only
    // when it completes the delivery.
    if (outcome.complete)
        m_store.openDeliveries(m_deliveries);
    m_serials.advance(count);
    clearSelection();
    m_deliveryGrid->fitColumns();
}

// Empties the delivery and its fields. The slaughter date, the record grid and the enabled state
// of the entry fields stay as they are.
void SlaughterRecordingScreen::clearSelection()
{
    m_selected.reset();
    for (QLineEdit *e : {m_count, m_issued, m_received, m_code, m_key, m_arrival, m_address, m_pens, m_pen, m_contract})
        e->clear();
    m_supplier->setVisible(false);
    m_supplier->setText(QStringLiteral("nev"));
}

} // namespace vz::slaughter
