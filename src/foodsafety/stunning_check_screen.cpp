/*
 * Builds a form for the readings, an editable grid over the stored checks and a print box, and
 * carries data between them and the database. A save writes the grid's pending edit, inserts the
 * form's values as a new record, reloads the grid and then puts fresh proposals into the voltage
 * and current fields. The grid and its navigator share one table model, m_list. Printing queries
 * the store into a separate model, m_printRows, so making a report leaves the grid's rows and
 * edits alone.
 */
#include "foodsafety/stunning_check_screen.h"
#include "data/convert.h"
#include "data/result_model.h"
#include "foodsafety/foodsafety_rules.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vz::foodsafety {

StunningCheckScreen::StunningCheckScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Kábítóeszköz ellenőrzés"), parent),
    m_store(context.db),
    m_rng(QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("stunningCheckScreen"));
    buildUi();
    // Has to follow buildUi, because it writes through m_voltage and m_current, which are null
    // until the form exists.
    proposeReadings();
}

void StunningCheckScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    auto *record = new QGroupBox(QStringLiteral(" Rögzítés "), this);
    record->setObjectName(QStringLiteral("recordGroup"));
    auto *g = new QGridLayout(record);
    m_date = form::dateEdit(record, QStringLiteral("checkDate"));
    form::addRow(g, 0, 0, QStringLiteral("Dátum:"), m_date);
    m_frequency = form::lineEdit(record, QStringLiteral("frequency"));
    m_frequency->setText(QStringLiteral("50"));
    form::addRow(g, 1, 0, QStringLiteral("Frekvencia (Hz):"), m_frequency);
    m_voltage = form::lineEdit(record, QStringLiteral("voltage"));
    form::addRow(g, 2, 0, QStringLiteral("Feszültség (VOLT):"), m_voltage);
    m_current = form::lineEdit(record, QStringLiteral("current"));
    form::addRow(g, 3, 0, QStringLiteral("Áramerősség (AMPER):"), m_current);
    m_signal = form::comboBox(record, QStringLiteral("lightAndSound"), false);
    m_signal->addItems({QStringLiteral("igen"), QStringLiteral("nem")});
    form::addRow(g, 4, 0, QStringLiteral("Fény és hangjelzés:"), m_signal);
    m_adequacy = form::comboBox(record, QStringLiteral("stunningAdequacy"), false);
    m_adequacy->addItems({QStringLiteral("megfelelő"), QStringLiteral("nem megfelelő")});
    form::addRow(g, 5, 0, QStringLiteral("Kábitás mértéke:"), m_adequacy);
    auto *saveButton = form::button(record, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    g->addWidget(saveButton, 6, 1);
    top->addWidget(record);

    auto *print = new QGroupBox(QStringLiteral(" Nyomtatás"), this);
    print->setObjectName(QStringLiteral("printGroup"));
    auto *pg = new QGridLayout(print);
    pg->addWidget(new QLabel(QStringLiteral("Dátum:"), print), 0, 0);
    m_printFrom = form::lineEdit(print, QStringLiteral("printFrom"));
    form::addRow(pg, 1, 0, QStringLiteral("-tól:"), m_printFrom);
    m_printTo = form::lineEdit(print, QStringLiteral("printTo"));
    form::addRow(pg, 2, 0, QStringLiteral("-ig:"), m_printTo);
    auto *printButton = form::button(print, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    pg->addWidget(printButton, 3, 1);
    pg->setRowStretch(4, 1);
    top->addWidget(print);
    root->addLayout(top);

    auto *listLayout = new QHBoxLayout;
    m_list = makeEditableTable(ctx, QString::fromUtf8(FoodSafetyStore::stunningTable), this);
    // setSort only stores the order and select runs the query with it, so the sort must come first
    // for the list to open in descending datum order.
    m_list->setSort(m_list->fieldIndex(QStringLiteral("datum")), Qt::DescendingOrder);
    m_list->select();
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("checksGrid"));
    m_grid->setAccessibleName(QStringLiteral("Ellenőrzések"));
    m_grid->setModel(m_list);
    // Hidden in the view only: id remains a column of m_list. The model must be set before this,
    // since the header has no sections to hide until then.
    m_grid->setColumnHidden(m_list->fieldIndex(QStringLiteral("id")), true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_navigator = new GridNavigator(ctx, m_grid, m_list, this);
    m_navigator->setObjectName(QStringLiteral("navigator"));
    // The bar stands to the right of the grid, so its row of controls is turned into a column. If
    // its layout is not a QHBoxLayout, the cast gives null and the bar keeps its own arrangement.
    if (auto *lay = qobject_cast<QHBoxLayout *>(m_navigator->layout()))
        lay->setDirection(QBoxLayout::TopToBottom);
    listLayout->addWidget(m_grid, 1);
    listLayout->addWidget(m_navigator);
    root->addLayout(listLayout, 1);

    onEvent(saveButton, &QPushButton::clicked, [this] { saveCheck(); });
    onEvent(printButton, &QPushButton::clicked, [this] { printChecks(); });
}

void StunningCheckScreen::onActivated()
{
    // Only the list is refreshed: readings the user typed stay, and so do unposted edits.
    if (!m_list->isDirty())
        m_navigator->refresh();
}

void StunningCheckScreen::proposeReadings()
{
    // Overwrites whatever the two fields hold, so it is called only at opening and after a
    // completed save. Both proposals draw from m_rng, a member, so successive checks continue one
    // random sequence instead of reseeding.
    m_voltage->setText(foodsafety::proposeVoltage(m_rng));
    m_current->setText(foodsafety::proposeCurrent(m_rng));
}

void StunningCheckScreen::saveCheck()
{
    // A correction typed into the list is written before the next check (a refused one stops
    // here, kept in the list, and the readings stay in the fields).
    m_navigator->writePending();
    // The six values are matched by position, not by name, so their order here must follow the
    // order the store expects.
    m_store.recordStunningCheck({dateText(m_date->date()), m_frequency->text(), m_voltage->text(), m_current->text(),
                                 m_signal->currentText(), m_adequacy->currentText()});
    // An exception from the insert skips this step and the next, which leaves the typed readings
    // in place for another try. After a success only voltage and current are replaced; the date,
    // the frequency and both choices stay for the next check.
    m_navigator->refresh();
    proposeReadings();
}

void StunningCheckScreen::printChecks()
{
    const QString from = m_printFrom->text();
    const QString to = m_printTo->text();
    // The two limits go to the store exactly as typed; no date is parsed or checked here.
    m_store.stunningChecksBetween(m_printRows, from, to);
    // The callback answers the report's named fields: kdatum gets the lower limit, vdatum the
    // upper, and other names get nullopt. The limits are captured by value, so the callback does
    // not depend on this method's locals.
    showReport(ctx, this, QStringLiteral("kabito.lrf"), m_printRows,
               [from, to](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("kdatum"))
                       return from;
                   if (name == QLatin1String("vdatum"))
                       return to;
                   return std::nullopt;
               });
}

} // namespace vz::foodsafety
