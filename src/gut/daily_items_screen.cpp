/*
 * Adds slaughter days to a batch that is still open and shows the days it holds. At the start
 * loadSerials() fills the box with the open serials and shows the first batch, but saving stays
 * off until the user picks a serial. serialChosen() then turns saving on, and addDay() stores the
 * picked day and reads the days again into m_days. A click on a day fills m_lots. If the batch was
 * closed in the meantime, addDay() reloads the serials and turns saving off again.
 */
#include "gut/daily_items_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gut {

DailyItemsScreen::DailyItemsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bélfeldolgozás   => napi adatfeltöltés"), parent), m_store(context.db)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildUi();
    // The box will show a serial that nobody has picked yet; with saving off, no day can be added
    // to it by oversight.
    m_save->setEnabled(false);
    m_bigSerial->hide();
    guard([this] { loadSerials(); });
}

void DailyItemsScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(QStringLiteral("Bélfeldolgozás   -> napi adatfeltöltés")));

    auto *left = new QVBoxLayout;
    auto *batch = new QGridLayout;
    m_serialCombo = form::comboBox(this, QStringLiteral("serial"), false);
    form::addRow(batch, 0, 0, QStringLiteral("Sorszám:"), m_serialCombo);
    m_bigSerial =
        form::totalLabel(this, QStringLiteral("bigSerialLabel"), {.red = true, .bold = true, .pointSizeIncrease = 14});
    batch->addWidget(m_bigSerial, 0, 2, 2, 1);
    auto value = [this, batch](int row, const QString &caption, const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        batch->addWidget(form::caption(caption, l), row, 0);
        batch->addWidget(l, row, 1);
        return l;
    };
    m_issued = value(1, QStringLiteral("Kiadás dátuma:"), QStringLiteral("issuedLabel"));
    m_content = value(2, QStringLiteral("Tartalom:"), QStringLiteral("contentLabel"));
    m_container = value(3, QStringLiteral("Tároló:"), QStringLiteral("containerLabel"));
    left->addLayout(batch);

    auto *add = new QHBoxLayout;
    m_day = form::dateEdit(this, QStringLiteral("dayPicker"));
    add->addWidget(form::caption(QStringLiteral("Napi tételek hozzáadása:"), m_day));
    add->addWidget(m_day);
    m_save = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    add->addWidget(m_save);
    left->addLayout(add);
    m_dayGrid = form::grid(this, QStringLiteral("dayGrid"), &m_days, QStringLiteral("A tároló vágási napjai"));
    left->addWidget(m_dayGrid, 1);

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    m_lotGrid = form::grid(this, QStringLiteral("lotGrid"), &m_lots, QStringLiteral("A nap vágási tételei"));
    body->addWidget(m_lotGrid, 1);
    root->addLayout(body, 1);
    resize(1100, 560);

    // activated comes only from the user, also when the same entry is picked again.
    // currentIndexChanged would fire while loadSerials() fills the box and turn saving on.
    onEvent(m_serialCombo, &QComboBox::activated, [this] { serialChosen(); });
    onEvent(m_save, &QPushButton::clicked, [this] { addDay(); });
    onEvent(m_dayGrid, &DataGrid::rowClicked, [this](int row) { showLots(row); });
}

void DailyItemsScreen::loadSerials()
{
    // The earlier choice is not kept: the first serial becomes current. With no open batch, the
    // empty serial passed to showBatch() blanks the labels and both grids.
    m_serialCombo->clear();
    m_serialCombo->addItems(m_store.openSerials());
    if (m_serialCombo->count() > 0)
        showBatch(m_serialCombo->currentText());
    else
        showBatch(QString());
}

void DailyItemsScreen::showBatch(const QString &serial)
{
    // An empty serial asks nothing of the store; it blanks the labels, as does a serial for which
    // no batch is found.
    const std::optional<Batch> b = serial.isEmpty() ? std::nullopt : m_store.batch(serial);
    m_issued->setText(b ? b->kdatum : QString());
    m_content->setText(b ? b->tartalom : QString());
    m_container->setText(b ? b->tarolo : QString());
    m_lots.clear();
    if (serial.isEmpty())
        m_days.clear();
    else
        m_store.batchDays(m_days, serial);
    m_dayGrid->fitColumns();
}

void DailyItemsScreen::serialChosen()
{
    const QString serial = m_serialCombo->currentText();
    m_save->setEnabled(!serial.isEmpty());
    m_bigSerial->setText(serial);
    m_bigSerial->setVisible(!serial.isEmpty());
    showBatch(serial);
}

void DailyItemsScreen::addDay()
{
    const QString serial = m_serialCombo->currentText();
    if (serial.isEmpty())
        return;
    // False means the day was not added, because the batch has been closed since the list was
    // loaded.
    if (!m_store.addDay(serial, dateText(m_day->date()))) {
        ctx.dialogs.message(this,
                            QStringLiteral("A(z) %1 sorszámú tárolót időközben lezárták, a nap nem lett "
                                           "hozzáadva.")
                                .arg(serial));
        // The closed batch leaves the list.
        loadSerials();
        // Comes after loadSerials(), which may have put another batch on show that the user did
        // not pick.
        m_save->setEnabled(false);
        m_bigSerial->hide();
        return;
    }
    // Only the days are read again, as the labels do not depend on the new day.
    m_store.batchDays(m_days, serial);
    m_dayGrid->fitColumns();
}

void DailyItemsScreen::showLots(int row)
{
    m_store.slaughterLotsOfDay(m_lots, m_days.text(row, QStringLiteral("tdatum")), true);
    m_lotGrid->fitColumns();
}

} // namespace vz::gut
