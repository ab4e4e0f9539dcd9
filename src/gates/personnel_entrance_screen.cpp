/*
 * Records stays at the personnel entrance and shows the log below the entry fields. A new stay and
 * a later departure are both written through GatesStore, then the log is read again in the
 * background, so the grid follows the database. The departure lists serve two ways: as part of a
 * new row and as the time set on the selected row. A second small window adds a name and hands it
 * back to the name list here.
 */
#include "gates/personnel_entrance_screen.h"
#include "data/background_fill.h"
#include "data/convert.h"
#include "gates/gate_rules.h"
#include "gates/gate_widgets.h"
#include "ui/change_author.h"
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

PersonnelEntranceScreen::PersonnelEntranceScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Személyi bejáraton érkezés"), parent), m_store(context.db)
{
    // The log's statement starts first: it runs on a fill thread while the window is built (the
    // grid, made later, follows that fill: DataGrid::loadInBackground).
    guard([this] { reloadLog(); });
    buildUi();
    resize(900, 640); // room for the lists: the layout alone gives the smallest size
    // Has to follow buildUi, which creates the name list filled here.
    guard([this] { reloadNames(); });
}

void PersonnelEntranceScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *entry = new QGroupBox(QStringLiteral(" Személyek érkezési adatai "), this);
    auto *grid = new QGridLayout(entry);
    m_name = form::comboBox(entry, QStringLiteral("name"), false);
    m_name->setMinimumContentsLength(28);
    m_day = form::dateEdit(entry, QStringLiteral("arrivalDay"));
    m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_arrivalHour = timeList(entry, QStringLiteral("arrivalHour"), gateHours());
    m_arrivalMinute = timeList(entry, QStringLiteral("arrivalMinute"), gateMinutes());
    form::uncaptioned(m_arrivalMinute, QStringLiteral("Érkezés perc"));
    m_departureHour = timeList(entry, QStringLiteral("departureHour"), gateHours(), true);
    m_departureMinute = timeList(entry, QStringLiteral("departureMinute"), gateMinutes(), true);
    form::uncaptioned(m_departureMinute, QStringLiteral("Távozás perc"));
    // Built once their lists exist; save and recordDeparture read the times through these pairs,
    // not from the single lists.
    m_arrival = ClockFields(m_arrivalHour, m_arrivalMinute);
    m_departure = ClockFields(m_departureHour, m_departureMinute);

    form::addRow(grid, 0, 0, QStringLiteral("Név: "), m_name, 3);
    form::addRow(grid, 1, 0, QStringLiteral("Érkezés napja:"), m_day);
    form::addRow(grid, 2, 0, QStringLiteral("Óra : perc"), m_arrivalHour);
    grid->addWidget(m_arrivalMinute, 2, 2);
    form::addRow(grid, 3, 0, QStringLiteral("Távozás:  Óra : perc"), m_departureHour);
    grid->addWidget(m_departureMinute, 3, 2);

    auto *save = form::button(entry, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    auto *newName = form::button(entry, QStringLiteral("Új név"), QStringLiteral("newNameButton"));
    auto *departure = form::button(entry, gatetexts::departureButton, QStringLiteral("departureButton"));
    departure->setToolTip(QStringLiteral("A kijelölt sor távozási idejét a fenti időre állítja."));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(newName);
    buttons->addWidget(departure);
    buttons->addStretch();
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    root->addWidget(entry);

    auto *logGroup = new QGroupBox(QStringLiteral(" Eddigi adatok "), this);
    auto *logLayout = new QVBoxLayout(logGroup);
    m_logGrid = form::grid(logGroup, QStringLiteral("logGrid"), &m_log, QStringLiteral("Eddigi adatok"));
    m_logGrid->loadInBackground(ctx);
    // The bar works on the same grid, model and store as this screen, and is handed reloadLog for
    // reading the log again.
    logLayout->addWidget(new LogRowBar(
        ctx, m_logGrid, m_log, m_store, GateLog::Personnel, [this] { reloadLog(); }, logGroup));
    logLayout->addWidget(m_logGrid);
    root->addWidget(logGroup, 1);

    onEvent(save, &QPushButton::clicked, [this] { this->save(); });
    onEvent(newName, &QPushButton::clicked, [this] { openNewNameDialog(); });
    onEvent(departure, &QPushButton::clicked, [this] { recordDeparture(); });
}

// The name to keep is read before the list is cleared, which would empty it. The match is exact; a
// name no longer listed falls back to the first entry, and an empty list stays without a
// selection.
void PersonnelEntranceScreen::reloadNames(const QString &select)
{
    const QString keep = select.isEmpty() ? m_name->currentText() : select;
    m_name->clear();
    m_name->addItems(m_store.personNames());
    const int at = m_name->findText(keep);
    m_name->setCurrentIndex(at >= 0 ? at : 0);
}

// Returns while rows may still be arriving, which is why recordDeparture waits before it looks at
// the selection.
void PersonnelEntranceScreen::reloadLog()
{
    m_store.entryLog(BackgroundFill::of(m_log), GateLog::Personnel);
}

void PersonnelEntranceScreen::save()
{
    // Stops before anything is written and leaves the fields as they are, so the hour can be added
    // and the button pressed again.
    if (m_arrival.minuteWithoutHour()) {
        ctx.dialogs.message(this, gatetexts::arrivalHourMissing);
        return;
    }
    PersonnelEntry e;
    e.datum = dateText(m_day->date());
    e.nev = m_name->currentText();
    e.erkezes = m_arrival.stored();
    e.tavozas = m_departure.stored();
    m_store.recordPersonnel(e);
    reloadLog();
}

// Takes the time from the departure lists among the entry fields; whatever they hold replaces the
// departure of the selected row.
void PersonnelEntranceScreen::recordDeparture()
{
    m_logGrid->waitUntilComplete();
    const qint64 id = selectedLogRowId(m_logGrid, m_log);
    if (id < 0) {
        ctx.dialogs.message(this, gatetexts::pickLogRow);
        return;
    }
    m_store.setDeparture(GateLog::Personnel, id, m_departure.stored(), changeAuthor(ctx));
    reloadLog();
}

// show() returns at once, so no result comes back here: the dialog refreshes the name list itself.
// No pointer is kept, as the dialog is deleted when it closes.
void PersonnelEntranceScreen::openNewNameDialog()
{
    auto *dialog = new NewPersonNameDialog(ctx, this);
    dialog->show();
}

NewPersonNameDialog::NewPersonNameDialog(ScreenContext &context, PersonnelEntranceScreen *entrance) :
    Screen(context, QStringLiteral("Új név rögzítése:"), entrance), m_store(context.db), m_entrance(entrance)
{
    setObjectName(QStringLiteral("newNameDialog"));
    // Without this flag a widget with a parent is drawn inside it instead of as a window, and the
    // modality set next applies to windows.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QGridLayout(this);
    m_name = form::lineEdit(this, QStringLiteral("newNameEdit"));
    m_name->setMinimumWidth(260);
    form::addRow(lay, 0, 0, QStringLiteral("Név megadása:"), m_name);
    auto *save = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("saveNameButton"));
    lay->addWidget(save, 1, 1, Qt::AlignRight);
    onEvent(save, &QPushButton::clicked, [this] { this->save(); });
    onEvent(m_name, &QLineEdit::returnPressed, [this] { this->save(); });
}

void NewPersonNameDialog::save()
{
    const QString typed = m_name->text();
    m_store.addPersonName(typed);
    ctx.dialogs.message(this, QStringLiteral("\"%1\" személy felvételre került.").arg(typed));
    m_name->clear();
    // The store keeps the name trimmed and the list is searched for an exact match: " X " as typed
    // would not be found, "X" is.
    m_entrance->reloadNames(typed.trimmed());
    // Comes last, since closing also disposes of the dialog.
    close();
}

} // namespace vz::gates
