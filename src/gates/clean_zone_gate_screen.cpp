/*
 * Records vehicle passages from a form of lists and shows the stored ones in a log grid below it.
 * Saving gathers the form into a CleanZoneEntry, stores it and refills m_log, the model behind the
 * grid. Choosing a length of stay fills the departure fields from the arrival fields, so the
 * arrival has to be set first. A small dialog stores new companies and plates through its own
 * store object, then calls back into the gate screen to reload the matching list and select the
 * new value.
 */
#include "gates/clean_zone_gate_screen.h"
#include "data/background_fill.h"
#include "data/convert.h"
#include "gates/gate_rules.h"
#include "gates/gate_widgets.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gates {

namespace {

// Refills a list without losing the choice. An empty `select` means keep the current text; a value
// that is no longer listed falls back to the first item. With items A and B, keeping B gives index
// 1, while keeping C gives -1 from findText and so index 0.
void reloadList(QComboBox *combo, const QStringList &items, const QString &select)
{
    // Read before clear(), which also empties the current text.
    const QString keep = select.isEmpty() ? combo->currentText() : select;
    combo->clear();
    combo->addItems(items);
    const int at = combo->findText(keep);
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

} // namespace

CleanZoneGateScreen::CleanZoneGateScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Tiszta övezeti kapu"), parent), m_store(context.db)
{
    // The log's statement starts first: it runs on a fill thread while the window is built (the
    // grid, made later, follows that fill: DataGrid::loadInBackground).
    guard([this] { reloadLog(); });
    // reloadLog above touches only m_store and m_log, so it can run before any widget exists. The
    // two list reloads below write into combo boxes that are null until this call has made them.
    buildUi();
    resize(900, 640); // room for the lists: the layout alone gives the smallest size
    // Both reloads share one guard, so an exception while reading the companies skips the plates
    // as well.
    guard([this] {
        reloadCompanies();
        reloadPlates();
    });
}

void CleanZoneGateScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(bandText(QStringLiteral("Tiszta övezeti kapu forgalma"))));

    auto *entry = new QGroupBox(QStringLiteral("Tiszta övezeti árukiadó-kapu forgalma:"), this);
    auto *grid = new QGridLayout(entry);
    m_company = form::comboBox(entry, QStringLiteral("company"), false);
    m_company->setMinimumContentsLength(24);
    m_plate = form::comboBox(entry, QStringLiteral("plate"), false);
    m_plate->setMinimumContentsLength(10);
    m_day = form::dateEdit(entry, QStringLiteral("arrivalDay"));
    m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_arrivalHour = timeList(entry, QStringLiteral("arrivalHour"), gateHours());
    m_arrivalMinute = timeList(entry, QStringLiteral("arrivalMinute"), gateMinutes());
    form::uncaptioned(m_arrivalMinute, QStringLiteral("Érkezés perc"));
    // A stay past midnight gives an hour the list does not hold (22 + 4 = 26): it is typed.
    m_departureHour = timeList(entry, QStringLiteral("departureHour"), gateHours());
    m_departureMinute = timeList(entry, QStringLiteral("departureMinute"), gateMinutes());
    // ClockFields takes the hour and minute widgets as a pair, so it can only be set once both
    // have been created.
    m_arrival = ClockFields(m_arrivalHour, m_arrivalMinute);
    m_departure = ClockFields(m_departureHour, m_departureMinute);
    m_departureHour->setAccessibleName(QStringLiteral("Távozás óra"));
    m_departureMinute->setAccessibleName(QStringLiteral("Távozás perc"));

    form::addRow(grid, 0, 0, QStringLiteral("Cégnév: "), m_company, 3);
    form::addRow(grid, 1, 0, QStringLiteral("Rendszám: "), m_plate);
    form::addRow(grid, 2, 0, QStringLiteral("Érkezés napja:"), m_day);
    form::addRow(grid, 3, 0, QStringLiteral("Óra : perc"), m_arrivalHour);
    grid->addWidget(m_arrivalMinute, 3, 2);

    auto *departure = new QGroupBox(QStringLiteral("Távozás:"), entry);
    auto *depLayout = new QHBoxLayout(departure);
    depLayout->addWidget(form::caption(QStringLiteral("Óra:"), m_departureHour));
    depLayout->addWidget(m_departureHour);
    depLayout->addWidget(form::caption(QStringLiteral("Perc:"), m_departureMinute));
    depLayout->addWidget(m_departureMinute);
    grid->addWidget(departure, 4, 0, 1, 3);
    m_stay = new StayChoice(entry);
    grid->addWidget(m_stay, 5, 0, 1, 4);

    auto *save = form::button(entry, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    auto *newEntry = form::button(entry, QStringLiteral("Új felvitel"), QStringLiteral("newEntryButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(newEntry);
    buttons->addStretch();
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    root->addWidget(entry);

    auto *logGroup = new QGroupBox(QStringLiteral("Rögzített adatok: "), this);
    auto *logLayout = new QVBoxLayout(logGroup);
    m_logGrid = form::grid(logGroup, QStringLiteral("logGrid"), &m_log, QStringLiteral("Rögzített adatok"));
    m_logGrid->loadInBackground(ctx);
    // The row bar works on the same grid, model and store as this screen, and gets reloadLog as a
    // callback so that it can have the list read again.
    logLayout->addWidget(new LogRowBar(
        ctx, m_logGrid, m_log, m_store, GateLog::CleanZone, [this] { reloadLog(); }, logGroup));
    logLayout->addWidget(m_logGrid);
    root->addWidget(logGroup, 1);

    onEvent(m_stay, &StayChoice::chosen, [this](int hours) { stayChosen(hours); });
    // The local button pointer `save` hides the method of the same name, hence the explicit
    // this->.
    onEvent(save, &QPushButton::clicked, [this] { this->save(); });
    onEvent(newEntry, &QPushButton::clicked, [this] { openNewEntryDialog(); });
}

void CleanZoneGateScreen::reloadCompanies(const QString &select)
{
    reloadList(m_company, m_store.companies(), select);
}

void CleanZoneGateScreen::reloadPlates(const QString &select)
{
    reloadList(m_plate, m_store.plates(), select);
}

void CleanZoneGateScreen::reloadLog()
{
    m_store.entryLog(BackgroundFill::of(m_log), GateLog::CleanZone);
}

void CleanZoneGateScreen::stayChosen(int hours)
{
    // A stay is a whole number of hours, so only the hour is computed and the arrival minute is
    // copied. Arrival 08:15 with a stay of 2 gives hour 10 and minute 15. The hour is not wrapped
    // at midnight: 22 with a stay of 4 gives 26.
    m_departureHour->setCurrentText(departureHour(m_arrival.hour(), hours));
    m_departureMinute->setCurrentText(m_arrival.minute());
}

void CleanZoneGateScreen::save()
{
    // A minute chosen without an hour is no usable time, so nothing is stored and the form stays
    // as it is for completion.
    if (m_arrival.minuteWithoutHour()) {
        ctx.dialogs.message(this, gatetexts::arrivalHourMissing);
        return;
    }
    CleanZoneEntry e;
    e.datum = dateText(m_day->date());
    e.ceg = m_company->currentText().trimmed();
    e.rendszam = m_plate->currentText().trimmed();
    e.erkezes = m_arrival.stored();
    e.tavozas = m_departure.stored();
    m_store.recordCleanZone(e);
    // Runs only if the insert did not throw. The form keeps its values after a save; only the log
    // is read again.
    reloadLog();
}

void CleanZoneGateScreen::openNewEntryDialog()
{
    // No pointer is kept: the dialog deletes itself on closing. show() returns at once, so later
    // work belongs in the dialog's own handlers and not after this call.
    auto *dialog = new NewCompanyOrPlateDialog(ctx, this);
    dialog->show();
}

NewCompanyOrPlateDialog::NewCompanyOrPlateDialog(ScreenContext &context, CleanZoneGateScreen *gate) :
    Screen(context, QStringLiteral("Új Cégnév vagy Rendszám felvitele"), gate), m_store(context.db), m_gate(gate)
{
    setObjectName(QStringLiteral("newCompanyOrPlateDialog"));
    // The gate is passed as parent, and without the window flag the dialog would be drawn inside
    // it as a child widget. Window modality then blocks the gate while the dialog is open, so its
    // button cannot open a second one.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QGridLayout(this);
    m_company = form::lineEdit(this, QStringLiteral("newCompanyEdit"));
    m_company->setMinimumWidth(260);
    m_plate = form::lineEdit(this, QStringLiteral("newPlateEdit"));
    form::addRow(lay, 0, 0, QStringLiteral("Cégnév: "), m_company);
    form::addRow(lay, 1, 0, QStringLiteral("Rendszám: "), m_plate);
    auto *saveCompany = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("saveCompanyButton"));
    auto *savePlate = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("savePlateButton"));
    lay->addWidget(saveCompany, 0, 2);
    lay->addWidget(savePlate, 1, 2);
    onEvent(saveCompany, &QPushButton::clicked, [this] { this->saveCompany(); });
    onEvent(savePlate, &QPushButton::clicked, [this] { this->savePlate(); });
}

void NewCompanyOrPlateDialog::saveCompany()
{
    // Copied before the field is cleared, because the message and the reselection below still need
    // the text.
    const QString typed = m_company->text();
    m_store.addCompany(typed);
    ctx.dialogs.message(this, QStringLiteral("\"%1\" CÉG felvételre került.").arg(typed));
    m_company->clear();
    m_plate->clear();
    // The new company becomes the gate's current choice if it is listed in exactly this trimmed
    // form. Blank input trims to an empty string, which leaves the gate's choice as it was.
    m_gate->reloadCompanies(typed.trimmed());
}

void NewCompanyOrPlateDialog::savePlate()
{
    const QString typed = m_plate->text();
    m_store.addPlate(typed);
    ctx.dialogs.message(this, QStringLiteral("\"%1\" RENDSZÁM felvételre került.").arg(typed));
    m_company->clear();
    m_plate->clear();
    // Only the plate list is read again; the gate's company choice is not touched.
    m_gate->reloadPlates(typed.trimmed());
}

} // namespace vz::gates
