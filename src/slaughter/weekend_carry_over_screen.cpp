#include "slaughter/weekend_carry_over_screen.h"
#include "data/convert.h"
#include "ui/report_preview.h"
#include "slaughter/screen_parts.h"
#include "slaughter/slaughter_rules.h"
#include "ui/data_grid.h"
#include "ui/guard.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace vz {

using namespace slaughter_ui;

WeekendCarryOverScreen::WeekendCarryOverScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Hétvégére maradó tételek"), parent), m_store(context.db)
{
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
    m_code = field(group, QStringLiteral("codeEdit"), true);
    m_supplier = field(group, QStringLiteral("supplierEdit"), true);
    m_address = field(group, QStringLiteral("addressEdit"), true);
    m_contract = field(group, QStringLiteral("contractEdit"), true);
    m_received = field(group, QStringLiteral("receivedEdit"), true);
    m_issued = field(group, QStringLiteral("issuedEdit"), true);
    m_remaining = field(group, QStringLiteral("remainingEdit"), true);
    addCaptioned(layout, 0, 0, QStringLiteral("Kód: "), m_code);
    addCaptioned(layout, 0, 2, QStringLiteral("Tenyésztő: "), m_supplier);
    addCaptioned(layout, 1, 0, QStringLiteral("Cím:"), m_address);
    addCaptioned(layout, 1, 2, QStringLiteral("Bérvágás:"), m_contract);
    addCaptioned(layout, 2, 0, QStringLiteral("Összes beérkezés: "), m_received);
    addCaptioned(layout, 2, 2, QStringLiteral("Eddig kiadott: "), m_issued);
    addCaptioned(layout, 3, 0, QStringLiteral("Kiadható:"), m_remaining);
    auto *addButton = button(group, QStringLiteral("Rögzít"), QStringLiteral("addButton"));
    auto *clearButton = button(group, QStringLiteral("Töröl"), QStringLiteral("clearButton"));
    auto *printButton = button(group, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(clearButton);
    buttons->addWidget(printButton);
    layout->addLayout(buttons, 3, 2, 1, 2);

    auto *weekend = new QGroupBox(QStringLiteral(" Hétvége"), group);
    auto *weekendLayout = new QVBoxLayout(weekend);
    m_carryOverGrid = new DataGrid(weekend);
    m_carryOverGrid->setObjectName(QStringLiteral("carryOverGrid"));
    m_carryOverGrid->setModel(&m_carryOver);
    weekendLayout->addWidget(m_carryOverGrid);
    layout->addWidget(weekend, 0, 4, 4, 1);
    layout->setColumnStretch(4, 1);
    root->addWidget(group, 1);

    m_deliveryGrid = new DataGrid(this);
    m_deliveryGrid->setObjectName(QStringLiteral("deliveryGrid"));
    m_deliveryGrid->setModel(&m_deliveries);
    root->addWidget(m_deliveryGrid, 1);

    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { pickDelivery(row); });
    onEvent(addButton, &QPushButton::clicked, [this] { addToList(); });
    onEvent(clearButton, &QPushButton::clicked, [this] { clearList(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
}

void WeekendCarryOverScreen::pickDelivery(int row)
{
    if (row < 0 || row >= m_deliveries.rowCount())
        return;
    m_remaining->clear();
    m_code->setText(m_deliveries.text(row, QStringLiteral("kod")));
    m_supplier->setText(m_deliveries.text(row, QStringLiteral("tenyeszet")));
    m_address->setText(m_deliveries.text(row, QStringLiteral("cim")));
    m_contract->setText(m_deliveries.text(row, QStringLiteral("bervagas")));
    const QString received = m_deliveries.text(row, QStringLiteral("db"));
    m_received->setText(received);
    const int issued = m_store.handedOverTotal(m_deliveries.text(row, QStringLiteral("sorsz_intra")));
    m_issued->setText(QString::number(issued));
    const Availability a{toInt(received), issued};
    if (a.open())
        m_remaining->setText(QString::number(a.remaining()));
}

void WeekendCarryOverScreen::addToList()
{
    CarryOverRow row;
    row.hkod = m_code->text();
    row.htenyeszto = m_supplier->text();
    row.hcim = m_address->text();
    row.hdb = m_remaining->text();
    row.hbervagas = m_contract->text();
    m_store.addCarryOver(row);
    m_store.carryOverList(m_carryOver);
    for (QLineEdit *e : {m_issued, m_received, m_code, m_supplier, m_remaining, m_address, m_contract})
        e->clear();
}

void WeekendCarryOverScreen::clearList()
{
    m_store.clearCarryOverList();
    m_store.carryOverList(m_carryOver);
}

void WeekendCarryOverScreen::print()
{
    showReport(ctx, this, QStringLiteral("hetvege.lrf"), m_carryOver, VariableProvider());
}

} // namespace vz
