/*
 * Builds the weekend list from the open deliveries. Picking a row in the lower grid fills the
 * read-only fields, with the head still to be handed over worked out from the received count and
 * the handed-over total. addToList() then stores the texts of those fields as one row, so the
 * fields themselves carry the data between the two steps. The list is kept by the store, and
 * m_carryOver is read again after each change made here.
 */
#include "slaughter/weekend_carry_over_screen.h"
#include "data/convert.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::slaughter {

WeekendCarryOverScreen::WeekendCarryOverScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Hétvégére maradó tételek"), parent), m_store(context.db)
{
    // Creates the fields and connects both grids to their models before the first load fills those
    // models.
    buildUi();
    guard([this] {
        m_store.openDeliveries(m_deliveries);
        m_store.carryOverList(m_carryOver);
    });
}

void WeekendCarryOverScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *group = new QGroupBox(QStringLiteral("Hétvégére maradó lista: "), this);
    auto *layout = new QGridLayout(group);
    // The fields can't be typed into: pickDelivery() fills them and addToList() stores their
    // texts, so what is stored is what was read from the delivery.
    const form::Style shown{.readOnly = true};
    m_code = form::lineEdit(group, QStringLiteral("code"), shown);
    m_supplier = form::lineEdit(group, QStringLiteral("supplier"), shown);
    m_address = form::lineEdit(group, QStringLiteral("address"), shown);
    m_contract = form::lineEdit(group, QStringLiteral("contract"), shown);
    m_received = form::lineEdit(group, QStringLiteral("received"), shown);
    m_issued = form::lineEdit(group, QStringLiteral("issued"), shown);
    m_remaining = form::lineEdit(group, QStringLiteral("remaining"), shown);
    form::addRow(layout, 0, 0, QStringLiteral("Kód: "), m_code);
    form::addRow(layout, 0, 2, QStringLiteral("Tenyésztő: "), m_supplier);
    form::addRow(layout, 1, 0, QStringLiteral("Cím:"), m_address);
    form::addRow(layout, 1, 2, QStringLiteral("Bérvágás:"), m_contract);
    form::addRow(layout, 2, 0, QStringLiteral("Összes beérkezés: "), m_received);
    form::addRow(layout, 2, 2, QStringLiteral("Eddig kiadott: "), m_issued);
    form::addRow(layout, 3, 0, QStringLiteral("Kiadható:"), m_remaining);
    auto *addButton = form::button(group, QStringLiteral("Rögzít"), QStringLiteral("addButton"));
    auto *clearButton = form::button(group, QStringLiteral("Töröl"), QStringLiteral("clearButton"));
    auto *printButton = form::button(group, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(clearButton);
    buttons->addWidget(printButton);
    layout->addLayout(buttons, 3, 2, 1, 2);

    auto *weekend = new QGroupBox(QStringLiteral(" Hétvége"), group);
    auto *weekendLayout = new QVBoxLayout(weekend);
    m_carryOverGrid = form::grid(weekend, QStringLiteral("carryOverGrid"), &m_carryOver);
    weekendLayout->addWidget(m_carryOverGrid);
    layout->addWidget(weekend, 0, 4, 4, 1);
    // Gives the spare width to the carry-over list in column 4, while the field columns keep the
    // width they need.
    layout->setColumnStretch(4, 1);
    root->addWidget(group, 1);

    m_deliveryGrid = form::grid(this, QStringLiteral("deliveryGrid"), &m_deliveries);
    root->addWidget(m_deliveryGrid, 1);

    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { pickDelivery(row); });
    onEvent(addButton, &QPushButton::clicked, [this] { addToList(); });
    onEvent(clearButton, &QPushButton::clicked, [this] { clearList(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
}

void WeekendCarryOverScreen::pickDelivery(int row)
{
    const OpenDelivery d = m_store.openDelivery(m_deliveries, row);
    // Cleared first because it is set again only for an open delivery; otherwise the previous
    // delivery's remainder would stay next to the new supplier.
    m_remaining->clear();
    m_code->setText(d.kod);
    m_supplier->setText(d.tenyeszet);
    m_address->setText(d.cim);
    m_contract->setText(d.bervagas);
    m_received->setText(d.db);
    // handedOver() turns a missing total into 0, so a delivery without slaughter records shows "0"
    // here, not an empty field.
    m_issued->setText(QString::number(d.handedOver()));
    // Converts the received text to a number and throws ConversionError when it is not a whole
    // number. The descriptive fields are filled by then and the remainder is still empty.
    const Availability a = d.availability();
    // The remainder can be 0 or less for a complete or over-counted delivery, so it is shown only
    // when open() allows it. With 40 received and 25 handed over, the field shows 15.
    if (a.open())
        m_remaining->setText(QString::number(a.remaining()));
}

void WeekendCarryOverScreen::addToList()
{
    CarryOverRow row;
    row.hkod = m_code->text();
    row.htenyeszto = m_supplier->text();
    row.hcim = m_address->text();
    // This is the remainder worked out when the delivery was picked; it is not calculated again at
    // storing time.
    row.hdb = m_remaining->text();
    row.hbervagas = m_contract->text();
    m_store.addCarryOver(row);
    // Reads the whole list back instead of appending the row locally, so rows that other
    // workstations have added appear too.
    m_store.carryOverList(m_carryOver);
    // Emptied only after the row is stored and the list reread. If either call throws, the texts
    // stay in place.
    for (QLineEdit *e : {m_issued, m_received, m_code, m_supplier, m_remaining, m_address, m_contract})
        e->clear();
}

void WeekendCarryOverScreen::clearList()
{
    // Empties the stored list itself, so the rows are gone for the other workstations as well; the
    // reread then brings the grid in line.
    m_store.clearCarryOverList();
    m_store.carryOverList(m_carryOver);
}

void WeekendCarryOverScreen::print()
{
    // Prints the rows as last loaded into m_carryOver, without reading the list again. The
    // default-constructed provider means that this screen supplies no variables of its own to the
    // report.
    showReport(ctx, this, QStringLiteral("hetvege.lrf"), m_carryOver, VariableProvider());
}

} // namespace vz::slaughter
