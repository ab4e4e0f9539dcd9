/*
 * Lets the user pick a delivery from a grid and write its weight. A row click copies the delivery
 * into the fields, and Return or the button sends the ID and weight texts to the store, then
 * empties the fields and reads the grid again. The ID field, not the grid's row, decides which
 * delivery is saved, so a reload in between cannot redirect the weight.
 */
#include "intake/shipment_weights_screen.h"
#include "data/result_model.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

ShipmentWeightsScreen::ShipmentWeightsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Szállítmány súlyok felvitele"), parent),
    m_store(context.db),
    m_model(new ResultModel(this))
{
    setObjectName(QStringLiteral("shipmentWeightsScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(910, 583);

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    int row = 0;
    // Captures row by reference, so each call takes the next grid row. After the seven fields it
    // is 7, where the save button goes.
    auto field = [&](const QString &caption, const QString &name, bool readOnly) {
        QLineEdit *e = form::lineEdit(this, name, {.readOnly = readOnly});
        form::addRow(grid, row++, 0, caption, e);
        return e;
    };
    m_id = field(QStringLiteral("ID:"), QStringLiteral("deliveryId"), true);
    m_date = field(QStringLiteral("Dátum:"), QStringLiteral("deliveryDate"), true);
    m_key = field(QStringLiteral("Sorszám/INTRA:"), QStringLiteral("deliveryKey"), true);
    m_supplier = field(QStringLiteral("Tenyészet:"), QStringLiteral("supplier"), true);
    m_locality = field(QStringLiteral("Cím:"), QStringLiteral("locality"), true);
    m_headCount = field(QStringLiteral("Mennyisége:"), QStringLiteral("headCount"), true);
    m_weight = field(QStringLiteral("Tömeg:"), QStringLiteral("weight"), false);
    // Font and palette are changed on copies and take effect only when set back.
    QFont f = m_weight->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_weight->setFont(f);
    QPalette p = m_weight->palette();
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    m_weight->setPalette(p);
    m_save = form::button(this, QStringLiteral("Frissít"), QStringLiteral("saveButton"));
    grid->addWidget(m_save, row, 1);

    m_grid = form::grid(this, QStringLiteral("deliveriesGrid"), m_model, QStringLiteral("Beszállítások"));
    root->addWidget(m_grid, 1);

    onEvent(m_grid, &DataGrid::rowClicked, [this](int r) { chooseDelivery(r); });
    onEvent(m_weight, &QLineEdit::returnPressed, [this] { saveWeight(); });
    onEvent(m_save, &QPushButton::clicked, [this] { saveWeight(); });
}

void ShipmentWeightsScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window; clearing then would lose a weight being typed.
    if (event->spontaneous())
        return;
    // Opening starts from empty fields; coming back to the window later keeps them.
    guard([this] { reload(); });
    clearFields();
}

void ShipmentWeightsScreen::onActivated()
{
    // Leaves the fields alone, so the chosen delivery and its weight survive the refresh.
    reload();
}

void ShipmentWeightsScreen::reload()
{
    m_store.deliveryWeights(*m_model);
    m_grid->fitColumns();
}

void ShipmentWeightsScreen::clearFields()
{
    for (QLineEdit *e : {m_id, m_date, m_key, m_supplier, m_locality, m_headCount, m_weight})
        e->clear();
}

void ShipmentWeightsScreen::chooseDelivery(int row)
{
    // The row refers to the model's current content, so the delivery is copied out before any
    // later reload.
    const StoredDelivery d = IntakeStore::deliveryAt(*m_model, row);
    m_id->setText(d.id);
    m_date->setText(d.record.datum);
    m_key->setText(d.record.sorsz_intra);
    m_supplier->setText(d.record.tenyeszet);
    m_locality->setText(d.record.cim);
    m_headCount->setText(d.record.db);
    m_weight->setText(d.record.kg);
    // Lets the weight be typed at once and saved with Return.
    m_weight->setFocus();
}

void ShipmentWeightsScreen::saveWeight()
{
    // Both texts are read from the fields, so the save must come before clearing. The weight goes
    // to the store as typed.
    m_store.setDeliveryWeight(m_id->text(), m_weight->text());
    clearFields();
    reload();
}

} // namespace vz::intake
