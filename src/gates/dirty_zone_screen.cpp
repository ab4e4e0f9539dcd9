/*
 * Shows two lists, the registered deliveries above and the gate log below, with an entry form
 * between them. Clicking a delivery copies its values into the form, and saving turns the form
 * into a VehicleEntry for the log. A departure can be stored with the entry or set later on a
 * selected log row, in both cases from the same departure fields. m_origin selects the deliveries,
 * the log that is read and written, the captions, and the moment when the stay choice is cleared.
 * Each list is refilled through a BackgroundFill on its model, so code that needs the complete log
 * has to wait for it.
 */
#include "gates/dirty_zone_screen.h"
#include "data/background_fill.h"
#include "data/convert.h"
#include "gates/gate_rules.h"
#include "gates/gate_widgets.h"
#include "ui/change_author.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gates {

namespace {

QString captionOf(Origin origin)
{
    return origin == Origin::Domestic ? QStringLiteral("Szennyes Övezet - Belföldi belépések")
                                      : QStringLiteral("Szennyes Övezet - Külföldi belépések");
}

} // namespace

// The caption is built from the parameter, not from m_origin, because the base class is
// constructed before the members.
DirtyZoneScreen::DirtyZoneScreen(ScreenContext &context, Origin origin, QWidget *parent) :
    Screen(context, captionOf(origin), parent), m_origin(origin), m_store(context.db)
{
    // The lists' statements start first: they run on the fill threads while the window is built
    // (their rows reach the grids once the window is up).
    guard([this] {
        // Needs only the origin, the store and the models, all of which are ready before the
        // widgets. No period is passed, so the list opens unfiltered.
        m_store.deliveries(BackgroundFill::of(m_deliveries), m_origin);
        reloadLog();
    });
    buildUi();
    resize(1000, 760); // room for the lists: the layout alone gives the smallest size
}

void DirtyZoneScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *upper = new QGroupBox(QStringLiteral(" Összes beérkezés: "), this);
    auto *upperLayout = new QVBoxLayout(upper);
    auto *filterRow = new QHBoxLayout;
    m_period = form::lineEdit(upper, QStringLiteral("period"));
    m_period->setToolTip(hints::periodHungarian);
    m_period->setMaximumWidth(140);
    filterRow->addWidget(form::caption(QStringLiteral("Szűrés dátumra:  "), m_period));
    filterRow->addWidget(m_period);
    filterRow->addWidget(new QLabel(hints::periodHungarian, upper));
    auto *go = form::button(upper, QStringLiteral("Mehet"), QStringLiteral("filterButton"));
    // With the period field's returnPressed connection below, the filter can be run from the
    // keyboard from either control.
    go->setAutoDefault(true); // Enter while it has the focus runs the filter
    filterRow->addWidget(go);
    filterRow->addStretch();
    upperLayout->addLayout(filterRow);
    m_deliveryGrid =
        form::grid(upper, QStringLiteral("deliveryGrid"), &m_deliveries, QStringLiteral("Összes beérkezés"));
    m_deliveryGrid->loadInBackground(ctx);
    upperLayout->addWidget(m_deliveryGrid);
    root->addWidget(upper, 1);

    auto *entry = new QWidget(this);
    auto *grid = new QGridLayout(entry);
    grid->setContentsMargins(0, 0, 0, 0);
    m_date = form::lineEdit(entry, QStringLiteral("date"));
    m_supplier = form::lineEdit(entry, QStringLiteral("supplier"));
    m_locality = form::lineEdit(entry, QStringLiteral("locality"));
    m_plate = form::lineEdit(entry, QStringLiteral("plate"));
    m_arrivalHour = form::lineEdit(entry, QStringLiteral("arrivalHour"));
    m_arrivalHour->setText(QStringLiteral("00"));
    m_arrivalHour->setMaximumWidth(50);
    m_headCount = form::lineEdit(entry, QStringLiteral("headCount"));
    m_headCount->setMaximumWidth(70);
    m_arrivalMinute = timeList(entry, QStringLiteral("arrivalMinute"), gateMinutes());
    m_departureHour = timeList(entry, QStringLiteral("departureHour"), gateHours(), true);
    m_departureMinute = timeList(entry, QStringLiteral("departureMinute"), gateMinutes(), true);
    // The arrival pairs a text field for the hour with a list for the minute, while the departure
    // uses two lists. ClockFields hides that difference from stayChosen, save and recordDeparture.
    m_arrival = ClockFields(m_arrivalHour, m_arrivalMinute);
    m_departure = ClockFields(m_departureHour, m_departureMinute);
    m_departureHour->setAccessibleName(QStringLiteral("Távozás óra"));
    m_departureMinute->setAccessibleName(QStringLiteral("Távozás perc"));

    form::addRow(grid, 0, 0, QStringLiteral("Beérkezés dátuma: "), m_date);
    form::addRow(grid, 0, 2, QStringLiteral("Tenyésztő: "), m_supplier);
    form::addRow(grid, 1, 0, QStringLiteral("Helység: "), m_locality);
    form::addRow(grid, 1, 2, QStringLiteral("Rendszám: "), m_plate);
    form::addRow(grid, 2, 0, QStringLiteral("Óra:"), m_arrivalHour);
    form::addRow(grid, 2, 2, QStringLiteral("Db:"), m_headCount);
    form::addRow(grid, 3, 0, QStringLiteral("Perc:"), m_arrivalMinute);

    auto *departure = new QGroupBox(QStringLiteral("Távozás:"), entry);
    auto *depLayout = new QHBoxLayout(departure);
    depLayout->addWidget(form::caption(QStringLiteral("Óra:"), m_departureHour));
    depLayout->addWidget(m_departureHour);
    depLayout->addWidget(form::caption(QStringLiteral("Perc:"), m_departureMinute));
    depLayout->addWidget(m_departureMinute);
    grid->addWidget(departure, 0, 4, 2, 1);
    m_stay = new StayChoice(entry);
    grid->addWidget(m_stay, 2, 4, 2, 1);

    auto *save = form::button(entry, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    auto *leave = form::button(entry, gatetexts::departureButton, QStringLiteral("departureButton"));
    leave->setToolTip(QStringLiteral("A kijelölt sor távozási idejét a fenti időre állítja."));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(leave);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 5, 4, 1);
    grid->setColumnStretch(6, 1);
    root->addWidget(entry);

    auto *lower = new QGroupBox(m_origin == Origin::Domestic ? QStringLiteral(" Belföldi beérkezések:  ")
                                                             : QStringLiteral(" Külföldi beérkezések:  "),
                                this);
    auto *lowerLayout = new QVBoxLayout(lower);
    // The group title carries spaces for its looks, so it is trimmed before serving as the grid's
    // name.
    m_logGrid = form::grid(lower, QStringLiteral("logGrid"), &m_log, lower->title().trimmed());
    m_logGrid->loadInBackground(ctx);
    lowerLayout->addWidget(new LogRowBar(
        ctx, m_logGrid, m_log, m_store, dirtyZoneLog(m_origin), [this] { reloadLog(); }, lower));
    lowerLayout->addWidget(m_logGrid);
    root->addWidget(lower, 1);

    // Connected after the fields have been filled, so values set while the form is built do not
    // run these handlers.
    onEvent(go, &QPushButton::clicked, [this] { filter(); });
    onEvent(m_period, &QLineEdit::returnPressed, [this] { filter(); });
    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { pickDelivery(row); });
    onEvent(m_arrivalMinute, &QComboBox::currentTextChanged, [this] { arrivalMinuteChanged(); });
    onEvent(m_stay, &StayChoice::chosen, [this](int hours) { stayChosen(hours); });
    // The local button `save` hides the method of that name, so the call needs this->.
    onEvent(save, &QPushButton::clicked, [this] { this->save(); });
    onEvent(leave, &QPushButton::clicked, [this] { recordDeparture(); });
}

void DirtyZoneScreen::filter()
{
    // Refills the model that the grid already shows, so no view has to be set up again. The form
    // below keeps what was picked earlier.
    m_store.deliveries(BackgroundFill::of(m_deliveries), m_origin, m_period->text());
}

void DirtyZoneScreen::pickDelivery(int row)
{
    // The clicked row number is used directly as a row of m_deliveries, and the cells are found by
    // column name, so these names must match the columns of the deliveries query.
    auto text = [&](const char *column) { return m_deliveries.text(row, QString::fromLatin1(column)); };
    m_date->setText(text("datum"));
    // Only the hour is taken from the delivery; the arrival minute and the departure keep their
    // present values for the keeper to set.
    m_arrivalHour->setText(arrivalHourFromDelivery(text("ora")));
    m_supplier->setText(text("tenyeszet"));
    m_locality->setText(text("cim"));
    m_plate->setText(text("rendszam"));
    m_headCount->setText(text("db"));
}

void DirtyZoneScreen::arrivalMinuteChanged()
{
    // The departure minute follows each change of the arrival minute, which overwrites one set by
    // hand. The arrival minute therefore has to be settled before a different departure minute is
    // entered.
    m_departureMinute->setCurrentText(m_arrivalMinute->currentText());
}

void DirtyZoneScreen::stayChosen(int hours)
{
    // A domestic choice is let go at once, so the same item can be chosen again; a foreign one
    // stays marked until the next "Rögzít".
    struct ClearDomestic {
        DirtyZoneScreen *s;
        // The destructor does the clearing, so it happens after the departure fields are filled
        // and also when an exception ends the method early.
        ~ClearDomestic()
        {
            if (s->m_origin == Origin::Domestic)
                s->m_stay->clear();
        }
    } clearAfter{this};
    // Hours are added without wrapping at midnight: arrival hour 22 with a stay of 4 gives 26. The
    // minute is copied, because a stay is counted in whole hours.
    const QString hour = departureHour(m_arrival.hour(), hours);
    m_departureHour->setCurrentText(hour);
    m_departureMinute->setCurrentText(m_arrival.minute());
}

void DirtyZoneScreen::save()
{
    struct ClearForeign {
        DirtyZoneScreen *s;
        // Runs on every way out of save, including the two refusals below and an exception from
        // the store. Only the mark on the stay choice goes; the departure fields it filled keep
        // their values.
        ~ClearForeign()
        {
            if (s->m_origin == Origin::Foreign)
                s->m_stay->clear();
        }
    } clearAfter{this};
    // The date stands for a picked delivery, since pickDelivery fills it along with the other
    // fields.
    if (m_date->text().isEmpty()) {
        ctx.dialogs.message(this, gatetexts::pickDelivery);
        return;
    }
    if (m_arrival.minuteWithoutHour()) {
        ctx.dialogs.message(this, gatetexts::arrivalHourMissing);
        return;
    }
    // Supplier and head count are on the form for the keeper to see; they are not part of the
    // stored entry.
    VehicleEntry e;
    e.datum = m_date->text();
    e.helyseg = m_locality->text();
    e.rendszam = m_plate->text();
    e.erkezes = m_arrival.stored();
    e.tavozas = m_departure.stored();
    m_store.recordVehicle(m_origin, e);
    reloadLog();
}

void DirtyZoneScreen::recordDeparture()
{
    // The log may still be filling in the background, so the fill is allowed to finish before the
    // selection is turned into a row id.
    m_logGrid->waitUntilComplete();
    const qint64 id = selectedLogRowId(m_logGrid, m_log);
    // A negative id means that no log row is selected, and nothing is written.
    if (id < 0) {
        ctx.dialogs.message(this, gatetexts::pickLogRow);
        return;
    }
    // The time comes from the departure fields of the form, so they must be set before the button
    // is pressed. The author of the change is passed along with it.
    m_store.setDeparture(dirtyZoneLog(m_origin), id, m_departure.stored(), changeAuthor(ctx));
    reloadLog();
}

void DirtyZoneScreen::reloadLog()
{
    // The row bar and recordDeparture derive the log from the origin in the same way, so reading,
    // editing and departures stay on one log.
    m_store.entryLog(BackgroundFill::of(m_log), dirtyZoneLog(m_origin));
}

} // namespace vz::gates
