#include "slaughter/slaughter_recording_screen.h"
#include "data/convert.h"
#include "slaughter/screen_parts.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/guard.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vz {

using namespace slaughter_ui;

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
    m_code = field(group, QStringLiteral("codeEdit"), true);
    m_key = field(group, QStringLiteral("deliveryKeyEdit"), true);
    m_arrival = field(group, QStringLiteral("arrivalDateEdit"), true);
    m_address = field(group, QStringLiteral("addressEdit"), true);
    m_pens = field(group, QStringLiteral("pensEdit"), true);
    m_contract = field(group, QStringLiteral("contractEdit"), true);
    m_received = field(group, QStringLiteral("receivedEdit"), true);
    m_issued = field(group, QStringLiteral("issuedEdit"), true);
    m_count = field(group, QStringLiteral("countEdit"), false);
    m_pen = field(group, QStringLiteral("penEdit"), false);
    m_slaughterDate = makeDatePicker(group);
    m_slaughterDate->setObjectName(QStringLiteral("slaughterDateEdit"));
    m_slaughterDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_supplier = new QLabel(QStringLiteral("nev"), group);
    m_supplier->setObjectName(QStringLiteral("supplierLabel"));
    QFont underlined = m_supplier->font();
    underlined.setUnderline(true);
    underlined.setBold(true);
    m_supplier->setFont(underlined);
    m_record = button(group, QStringLiteral("Rögzít"), QStringLiteral("recordButton"));

    addCaptioned(grid, 0, 0, QStringLiteral("Kód: "), m_code);
    addCaptioned(grid, 0, 2, QStringLiteral("Sorszám / Intra:"), m_key);
    addCaptioned(grid, 0, 4, QStringLiteral("Dátum: "), m_arrival);
    grid->addWidget(m_supplier, 1, 0, 1, 6);
    addCaptioned(grid, 2, 0, QStringLiteral("Cím:"), m_address);
    addCaptioned(grid, 2, 2, QStringLiteral("Szállás:"), m_pens);
    addCaptioned(grid, 2, 4, QStringLiteral("Bérvágás:"), m_contract);
    addCaptioned(grid, 3, 0, QStringLiteral("Összes beérkezés: "), m_received);
    addCaptioned(grid, 3, 2, QStringLiteral("Eddig kiadott: "), m_issued);
    addCaptioned(grid, 3, 4, QStringLiteral("Vágás ideje: "), m_slaughterDate);
    addCaptioned(grid, 4, 0, QStringLiteral("Kiadható:"), m_count);
    addCaptioned(grid, 4, 2, QStringLiteral("Szállás száma:"), m_pen);
    grid->addWidget(m_record, 4, 4, 1, 2);

    auto *daily = new QGroupBox(QStringLiteral(" Napi darabszám "), group);
    daily->setObjectName(QStringLiteral("dailyCountGroup"));
    auto *dailyLayout = new QVBoxLayout(daily);
    m_running = totalLabel(daily, QStringLiteral("runningCountLabel"));
    m_running->setText(QStringLiteral("0"));
    dailyLayout->addWidget(m_running);
    grid->addWidget(daily, 0, 6, 5, 1);
    root->addWidget(group);

    auto *grids = new QHBoxLayout;
    m_deliveryGrid = new DataGrid(this);
    m_deliveryGrid->setObjectName(QStringLiteral("deliveryGrid"));
    m_deliveryGrid->setModel(&m_deliveries);
    m_deliveryGrid->installEventFilter(this);
    m_recordGrid = new DataGrid(this);
    m_recordGrid->setObjectName(QStringLiteral("recordGrid"));
    m_recordGrid->setModel(&m_records);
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

void SlaughterRecordingScreen::selectDelivery(int row, bool byKeyboard)
{
    if (row < 0 || row >= m_deliveries.rowCount())
        return;
    if (!byKeyboard)
        m_pen->clear();
    m_count->clear();

    Delivery d;
    d.datum = m_deliveries.text(row, QStringLiteral("datum"));
    d.kod = m_deliveries.text(row, QStringLiteral("kod"));
    d.sorszIntra = m_deliveries.text(row, QStringLiteral("sorsz_intra"));
    d.tenyeszet = m_deliveries.text(row, QStringLiteral("tenyeszet"));
    d.cim = m_deliveries.text(row, QStringLiteral("cim"));
    d.db = m_deliveries.text(row, QStringLiteral("db"));
    d.szallas = m_deliveries.text(row, QStringLiteral("szallas"));
    d.bervagas = m_deliveries.text(row, QStringLiteral("bervagas"));
    m_selected = d;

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

    const int issued = m_store.handedOverTotal(d.sorszIntra);
    m_issued->setText(QString::number(issued));
    applyAvailability(toInt(d.db), issued, !byKeyboard);

    if (!byKeyboard)
        m_store.recordsForRecording(m_records, d.sorszIntra);
}

void SlaughterRecordingScreen::applyAvailability(int received, int issued, bool copyPen)
{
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
    m_count->setFocus();
}

void SlaughterRecordingScreen::recordSlaughter()
{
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
    if (count > received - issued) {
        if (!ctx.dialogs.ask(this, overCountQuestion(received, issued, count)))
            return;
        confirmed = true;
    }

    const Delivery &d = *m_selected;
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

    RecordOutcome outcome = m_store.recordSlaughter(record, received, confirmed);
    if (outcome.status == RecordOutcome::NeedsConfirmation) {
        // Another workstation recorded head of this delivery since it was selected.
        if (!ctx.dialogs.ask(this, overCountQuestion(received, outcome.handedOverBefore, count))) {
            m_issued->setText(QString::number(outcome.handedOverBefore));
            applyAvailability(received, outcome.handedOverBefore, false);
            return;
        }
        outcome = m_store.recordSlaughter(record, received, true);
    }

    m_runningHeadCount += count;
    m_running->setText(QString::number(m_runningHeadCount));
    if (outcome.complete)
        m_store.openDeliveries(m_deliveries);
    m_serials.advance(count);
    clearSelection();
    m_deliveryGrid->fitColumns();
}

void SlaughterRecordingScreen::clearSelection()
{
    m_selected.reset();
    for (QLineEdit *e : {m_count, m_issued, m_received, m_code, m_key, m_arrival, m_address, m_pens, m_pen, m_contract})
        e->clear();
    m_supplier->setVisible(false);
    m_supplier->setText(QStringLiteral("nev"));
}

} // namespace vz
