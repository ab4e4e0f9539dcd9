/*
 * Takes a container through two steps: closing, which stores dates and quantity and prints a
 * label, and delivery, which stores buyer and date. Each step starts with a click in its grid,
 * which copies what the step needs into a held member and enables the button; the button then
 * works from that copy. The store can refuse either step when the container has changed meanwhile,
 * so both look at its answer and read grids again. The list printing stands apart from these
 * steps.
 */
#include "gut/batch_closing_screen.h"
#include "data/convert.h"
#include "gut/batch_label.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gut {

BatchClosingScreen::BatchClosingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bélfeldolgozás   => lezárás és nyomtatás"), parent), m_store(context.db)
{
    buildUi();
    // Nothing is held yet: the clicks on the two grids enable these buttons.
    m_closeButton->setEnabled(false);
    m_deliverButton->setEnabled(false);
    m_qr->hide();
    guard([this] { loadAll(); });
}

void BatchClosingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(QStringLiteral("Bélfeldolgozás -> lezárás és nyomtatás")));
    auto *upper = new QHBoxLayout;

    auto *closeBox = new QGroupBox(QStringLiteral(" Tároló lezárása: "), this);
    auto *closeLayout = new QGridLayout(closeBox);
    m_openGrid = form::grid(closeBox, QStringLiteral("openGrid"), &m_open, QStringLiteral("Nyitott tárolók"));
    closeLayout->addWidget(m_openGrid, 0, 0, 1, 3);
    m_closeDate = form::dateEdit(closeBox, QStringLiteral("closeDate"));
    form::addRow(closeLayout, 1, 0, QStringLiteral("Lezárás napja:"), m_closeDate);
    m_consumable = form::dateEdit(closeBox, QStringLiteral("consumableDate"));
    // Worked out once, from today; a later change of the closing day does not move it.
    m_consumable->setDate(defaultConsumableUntil(QDate::currentDate()));
    form::addRow(closeLayout, 2, 0, QStringLiteral("Fogyasztható:"), m_consumable);
    m_quantity = form::lineEdit(closeBox, QStringLiteral("quantity"));
    form::addRow(closeLayout, 3, 0, QStringLiteral("Mennyiség:"), m_quantity);
    m_closeButton = form::button(closeBox, QStringLiteral("Lezár és nyomtat"), QStringLiteral("closeButton"));
    closeLayout->addWidget(m_closeButton, 4, 1);
    auto *qrFrame = new QFrame(closeBox);
    qrFrame->setFrameShape(QFrame::Box);
    qrFrame->setFixedSize(168, 152);
    auto *qrLayout = new QVBoxLayout(qrFrame);
    qrLayout->setContentsMargins(2, 2, 2, 2);
    m_qr = new QLabel(qrFrame);
    m_qr->setObjectName(QStringLiteral("qrCode"));
    m_qr->setAlignment(Qt::AlignCenter);
    qrLayout->addWidget(m_qr);
    closeLayout->addWidget(qrFrame, 1, 2, 4, 1);
    upper->addWidget(closeBox, 1);

    auto *deliveryBox = new QGroupBox(QStringLiteral(" Kiszállítási adatok: "), this);
    auto *deliveryLayout = new QGridLayout(deliveryBox);
    m_closedGrid = form::grid(deliveryBox, QStringLiteral("closedGrid"), &m_closed,
                              QStringLiteral("Lezárt, ki nem szállított tárolók"));
    deliveryLayout->addWidget(m_closedGrid, 0, 0, 1, 3);
    m_deliveryDate = form::dateEdit(deliveryBox, QStringLiteral("deliveryDate"));
    form::addRow(deliveryLayout, 1, 0, QStringLiteral("Kiadás dátuma:"), m_deliveryDate);
    m_buyer = form::comboBox(deliveryBox, QStringLiteral("buyer"), false);
    form::addRow(deliveryLayout, 2, 0, QStringLiteral("Vevő:"), m_buyer);
    m_deliverButton = form::button(deliveryBox, QStringLiteral("Rögzít"), QStringLiteral("deliverButton"));
    deliveryLayout->addWidget(m_deliverButton, 3, 1);
    upper->addWidget(deliveryBox, 1);
    root->addLayout(upper, 2);

    auto *lower = new QHBoxLayout;
    auto *listBox = new QGroupBox(QStringLiteral("Lista nyomtatás"), this);
    auto *listLayout = new QGridLayout(listBox);
    m_listContent = form::comboBox(listBox, QStringLiteral("listContent"), false);
    form::addRow(listLayout, 0, 0, QStringLiteral("Tartalom:"), m_listContent);
    auto *printButton = form::button(listBox, QStringLiteral("Nyomtatás"), QStringLiteral("printListButton"));
    listLayout->addWidget(printButton, 1, 1);
    listLayout->setRowStretch(2, 1);
    lower->addWidget(listBox);
    auto *stockBox = new QGroupBox(QStringLiteral("Készlet"), this);
    auto *stockLayout = new QVBoxLayout(stockBox);
    m_stockGrid = form::grid(stockBox, QStringLiteral("stockGrid"), &m_stock, QStringLiteral("Készlet"));
    stockLayout->addWidget(m_stockGrid);
    lower->addWidget(stockBox, 1);
    root->addLayout(lower, 1);
    resize(1200, 720);

    onEvent(m_openGrid, &DataGrid::rowClicked, [this](int row) { openRowClicked(row); });
    onEvent(m_closedGrid, &DataGrid::rowClicked, [this](int row) { closedRowClicked(row); });
    onEvent(m_closeButton, &QPushButton::clicked, [this] { closeAndPrint(); });
    onEvent(m_deliverButton, &QPushButton::clicked, [this] { deliver(); });
    onEvent(printButton, &QPushButton::clicked, [this] { printList(); });
}

// Reads everything again, at the start and after a refused close. Clearing the two lists drops the
// buyer and the content picked before.
void BatchClosingScreen::loadAll()
{
    m_store.openBatches(m_open);
    m_store.closedUndelivered(m_closed);
    m_store.stock(m_stock);
    m_buyer->clear();
    m_buyer->addItems(m_store.buyers());
    m_listContent->clear();
    m_listContent->addItems(m_store.closedContents());
    for (DataGrid *g : {m_openGrid, m_closedGrid, m_stockGrid})
        g->fitColumns();
}

void BatchClosingScreen::openRowClicked(int row)
{
    // The values are copied, not the row number, because a reload of the grid can put another
    // container in that row.
    m_held = Batch{};
    m_held.sorszam = m_open.text(row, QStringLiteral("sorszam"));
    m_held.kdatum = m_open.text(row, QStringLiteral("kdatum"));
    m_held.tartalom = m_open.text(row, QStringLiteral("tartalom"));
    m_held.tarolo = m_open.text(row, QStringLiteral("tarolo"));
    m_closeButton->setEnabled(!m_held.sorszam.isEmpty());
}

void BatchClosingScreen::closedRowClicked(int row)
{
    // Independent of m_held: one container can be held for closing while another is held for
    // delivery.
    m_heldForDelivery = m_closed.text(row, QStringLiteral("sorszam"));
    m_deliverButton->setEnabled(!m_heldForDelivery.isEmpty());
}

// The order matters: quantity check, QR code, closing in the database, and only then the preview
// and the refreshes. A missing quantity or a refused close returns early, so a label is shown only
// for a container that was really closed.
void BatchClosingScreen::closeAndPrint()
{
    m_qr->parentWidget()->show();
    BatchLabelData label;
    label.sorszam = m_held.sorszam;
    label.kdatum = m_held.kdatum;
    label.tartalom = m_held.tartalom;
    label.tarolo = m_held.tarolo;
    label.lezarva = dateText(m_closeDate->date());
    label.fogyaszthato = dateText(m_consumable->date());
    label.db = m_quantity->text();
    if (label.db.isEmpty()) {
        ctx.dialogs.message(this, QStringLiteral("Nincs megadva mennyiség a hordóhoz"));
        return;
    }
    // The click does not hold the slaughter days, so they are read by serial; this has to come
    // before the QR text, which is built from the label.
    label.napok = m_store.daysText(label.sorszam);
    // The QR code is made before anything is stored: a text too long for it changes nothing.
    const QImage qr = qrCodeImage(qrText(label));
    if (!m_store.closeBatch(label.sorszam, label.lezarva, label.fogyaszthato, label.db)) {
        ctx.dialogs.message(this,
                            QStringLiteral("A(z) %1 sorszámú tároló időközben kiszállításra került vagy törölték, "
                                           "nem lett lezárva.")
                                .arg(label.sorszam));
        guard([this] { loadAll(); });
        return;
    }
    // From here on the container is closed. The refreshes and the preview each have a guard of
    // their own, so that printing the label is kept apart from reloading a grid.
    guard([this] {
        m_store.openBatches(m_open);
        m_openGrid->fitColumns();
    });
    // Fast scaling keeps the edges of the modules hard, where smooth scaling would blur them into
    // grey. The code is square, so it comes out as 144 by 144.
    m_qr->setPixmap(QPixmap::fromImage(qr).scaled(160, 144, Qt::KeepAspectRatio, Qt::FastTransformation));
    m_qr->show();
    // The result is not needed for the label, whose page carries the picture itself and not this
    // file.
    saveQrBitmap(ctx, qr);
    m_lastLabel = batchLabelPage(label, qr);
    guard([this] { showPrintPreviewDialog(ctx, this, {*m_lastLabel}, QStringLiteral("Címke"), 1); });
    guard([this] {
        m_store.closedUndelivered(m_closed);
        m_closedGrid->fitColumns();
    });
    // A second press for the same container now stops at the check for an empty quantity.
    m_quantity->clear();
}

void BatchClosingScreen::deliver()
{
    // A copy, since the member is cleared below and the message at the end still names the
    // container.
    const QString serial = m_heldForDelivery;
    if (serial.isEmpty())
        return;
    const bool stored = m_store.deliverBatch(serial, m_buyer->currentText(), dateText(m_deliveryDate->date()));
    // Read again after a refusal too, because then the list on screen was out of date.
    m_store.closedUndelivered(m_closed);
    m_closedGrid->fitColumns();
    // The clicked row may be gone after the reload, so the next delivery needs a new click.
    m_deliverButton->setEnabled(false);
    m_heldForDelivery.clear();
    m_store.stock(m_stock);
    m_stockGrid->fitColumns();
    if (!stored)
        ctx.dialogs.message(this,
                            QStringLiteral("A(z) %1 sorszámú tároló már nincs lezárt, ki nem szállított "
                                           "állapotban (időközben feloldották vagy kiszállították); nem "
                                           "történt változás.")
                                .arg(serial));
}

void BatchClosingScreen::printList()
{
    // A model of its own, so the grids keep their rows while the report is filled.
    m_store.closedOfContent(m_list, m_listContent->currentText());
    // The function answers nullopt for each name it is asked, so this screen supplies no values to
    // the template beyond the rows.
    showReport(ctx, this, QStringLiteral("\\templates\\beleslista.lrf"), m_list,
               [](const QString &) -> std::optional<QString> { return std::nullopt; });
}

} // namespace vz::gut
