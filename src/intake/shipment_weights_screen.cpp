#include "intake/shipment_weights_screen.h"
#include "data/result_model.h"
#include "ui/data_grid.h"
#include "ui/guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz {

ShipmentWeightsScreen::ShipmentWeightsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Szállítmány súlyok felvitele"), parent), m_store(context.db), m_model(new ResultModel(this))
{
    setObjectName(QStringLiteral("shipmentWeightsScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(910, 583);

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *form = new QGridLayout;
    root->addLayout(form);
    int row = 0;
    auto field = [&](const QString &caption, const QString &name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        auto *l = new QLabel(caption, this);
        l->setBuddy(e);
        form->addWidget(l, row, 0);
        form->addWidget(e, row, 1);
        ++row;
        return e;
    };
    m_id = field(QStringLiteral("ID:"), QStringLiteral("deliveryId"), true);
    m_date = field(QStringLiteral("Dátum:"), QStringLiteral("deliveryDate"), true);
    m_key = field(QStringLiteral("Sorszám/INTRA:"), QStringLiteral("deliveryKey"), true);
    m_supplier = field(QStringLiteral("Tenyészet:"), QStringLiteral("supplier"), true);
    m_locality = field(QStringLiteral("Cím:"), QStringLiteral("locality"), true);
    m_headCount = field(QStringLiteral("Mennyisége:"), QStringLiteral("headCount"), true);
    m_weight = field(QStringLiteral("Tömeg:"), QStringLiteral("weight"), false);
    QFont f = m_weight->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_weight->setFont(f);
    QPalette p = m_weight->palette();
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    m_weight->setPalette(p);
    m_save = new QPushButton(QStringLiteral("Frissít"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    form->addWidget(m_save, row, 1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("deliveriesGrid"));
    m_grid->setModel(m_model);
    root->addWidget(m_grid, 1);

    onEvent(m_grid, &DataGrid::rowClicked, [this](int r) { chooseDelivery(r); });
    onEvent(m_weight, &QLineEdit::returnPressed, [this] { saveWeight(); });
    onEvent(m_save, &QPushButton::clicked, [this] { saveWeight(); });
}

void ShipmentWeightsScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (event->spontaneous())
        return;
    guard([this] { reload(); });
    clearFields();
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
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_id->setText(m_model->text(row, QStringLiteral("ID")));
    m_date->setText(m_model->text(row, QStringLiteral("datum")));
    m_key->setText(m_model->text(row, QStringLiteral("sorsz_intra")));
    m_supplier->setText(m_model->text(row, QStringLiteral("tenyeszet")));
    m_locality->setText(m_model->text(row, QStringLiteral("cim")));
    m_headCount->setText(m_model->text(row, QStringLiteral("db")));
    m_weight->setText(m_model->text(row, QStringLiteral("kg")));
    m_weight->setFocus();
}

void ShipmentWeightsScreen::saveWeight()
{
    m_store.setDeliveryWeight(m_id->text(), m_weight->text());
    clearFields();
    reload();
}

} // namespace vz
