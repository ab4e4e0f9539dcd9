/*
 * Issues a serial for a new container and lists the batches issued so far. The constructor builds
 * the widgets, then fills the list, the workers and the proposed number from the database through
 * m_store. issue() gathers the fields into a BatchIssue, has the store save it and then reloads
 * the list and the counter, so m_proposed and the number field move on together. The list lives in
 * m_issued, which the grid displays and from which openTrace() takes the double-clicked batch.
 * Choosing the foreign manufacturer shows four further fields, which are read only in that case.
 */
#include "gut/batch_serial_screen.h"
#include "data/convert.h"
#include "gut/batch_trace_screen.h"
#include "gut/label_scan.h"
#include "gut/new_worker_screen.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gut {

namespace {

// The mask leaves blanks as spaces, which text() drops, so an untouched field reads "--" and not
// an empty string. Whether it was filled in therefore has to be found by a date test, as in
// issue().
QLineEdit *maskedDate(QWidget *parent, const QString &name)
{
    auto *e = form::lineEdit(parent, name);
    e->setInputMask(QStringLiteral("9999-99-99; "));
    return e;
}

} // namespace

BatchSerialScreen::BatchSerialScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bélfeldolgozás   => sorszám kiadás"), parent), m_store(context.db)
{
    buildUi();
    // The widgets must exist by now, as each of these calls writes to one of them.
    guard([this] {
        m_workers->clear();
        m_issueDate->setDate(QDate::currentDate());
        loadIssued();
        loadWorkers();
        readCounter();
    });
}

void BatchSerialScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(QStringLiteral("Bélfeldolgozás   -> sorszám kiadás")));

    auto *top = new QHBoxLayout;
    auto *inputs = new QGridLayout;
    m_number = form::lineEdit(this, QStringLiteral("serial"), {.bold = true});
    QFont big = m_number->font();
    big.setPixelSize(20);
    m_number->setFont(big);
    form::addRow(inputs, 0, 0, QStringLiteral("Kiadandó sorszám:"), m_number);
    // A label scanned here gives its number without the year (then refused as issued already),
    // never the label's text as a serial.
    new LabelScanInput(m_number, [](const QString &serial) { return serial.section(QLatin1Char('/'), 0, 0); });
    m_issueDate = form::dateEdit(this, QStringLiteral("issueDate"));
    form::addRow(inputs, 1, 0, QStringLiteral("Kiadás dátuma:"), m_issueDate);
    m_content = form::comboBox(this, QStringLiteral("content"), false);
    m_content->addItems(contents());
    m_content->setCurrentText(QStringLiteral("gyomor"));
    form::addRow(inputs, 2, 0, QStringLiteral("Tartalom:"), m_content);
    m_container = form::comboBox(this, QStringLiteral("container"), false);
    m_container->addItems(containers());
    form::addRow(inputs, 3, 0, QStringLiteral("Tároló eszköz:"), m_container);
    m_manufacturer = form::comboBox(this, QStringLiteral("manufacturer"), false);
    m_manufacturer->addItems(manufacturers());
    form::addRow(inputs, 4, 0, QStringLiteral("Gyártó:"), m_manufacturer);

    m_quantity = form::lineEdit(this, QStringLiteral("quantity"));
    m_makerId = form::lineEdit(this, QStringLiteral("makerId"));
    m_shelfLife = maskedDate(this, QStringLiteral("shelfLife"));
    m_productionDay = maskedDate(this, QStringLiteral("productionDay"));
    const std::pair<QString, QLineEdit *> foreign[] = {{QStringLiteral("Mennyiség:"), m_quantity},
                                                       {QStringLiteral("Gyártói azonosító:"), m_makerId},
                                                       {QStringLiteral("Eltarthatóság:"), m_shelfLife},
                                                       {QStringLiteral("Gyártás napja:"), m_productionDay}};
    // Rows 0 to 4 hold the fields shown for every manufacturer, so these four take rows 5 to 8.
    // Caption and field both go into m_foreignWidgets, because hiding the field alone would leave
    // its caption standing.
    int row = 5;
    for (const auto &[text, edit] : foreign) {
        m_foreignWidgets << form::addRow(inputs, row++, 0, text, edit) << edit;
    }
    top->addLayout(inputs);

    auto *workersBox = new QGridLayout;
    m_worker = form::comboBox(this, QStringLiteral("worker"), false);
    form::addRow(workersBox, 0, 0, QStringLiteral("Felelősök:"), m_worker);
    auto *addWorkerButton = form::button(this, QStringLiteral("Hozzáad"), QStringLiteral("addWorkerButton"));
    workersBox->addWidget(addWorkerButton, 0, 2);
    m_workers = form::lineEdit(this, QStringLiteral("workers"));
    form::uncaptioned(m_workers, QStringLiteral("Felelősök listája"));
    workersBox->addWidget(m_workers, 1, 1);
    auto *clearWorkersButton = form::button(this, QStringLiteral("Töröl"), QStringLiteral("clearWorkersButton"));
    workersBox->addWidget(clearWorkersButton, 1, 2);
    auto *newWorkerButton = form::button(this, QStringLiteral("Új dolgozó"), QStringLiteral("newWorkerButton"));
    workersBox->addWidget(newWorkerButton, 2, 1);
    auto *saveButton = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    workersBox->addWidget(saveButton, 3, 1, 1, 2);
    workersBox->setRowStretch(4, 1);
    top->addLayout(workersBox);
    root->addLayout(top);

    auto *issuedBox = new QGroupBox(QStringLiteral(" Eddig kiadott sorszámok "), this);
    auto *issuedLayout = new QVBoxLayout(issuedBox);
    m_grid = form::grid(issuedBox, QStringLiteral("issuedGrid"), &m_issued, QStringLiteral("Eddig kiadott sorszámok"));
    issuedLayout->addWidget(m_grid);
    root->addWidget(issuedBox, 1);
    resize(1000, 640);

    setForeignFieldsVisible(false);
    form::forceUpperCase(m_makerId);
    // Connected after the box was filled, so adding its items does not run manufacturerChanged().
    onEvent(m_manufacturer, &QComboBox::currentIndexChanged, [this] { manufacturerChanged(); });
    onEvent(addWorkerButton, &QPushButton::clicked, [this] { addWorker(); });
    onEvent(clearWorkersButton, &QPushButton::clicked, [this] { m_workers->clear(); });
    onEvent(newWorkerButton, &QPushButton::clicked, [this] { openNewWorker(); });
    onEvent(saveButton, &QPushButton::clicked, [this] { issue(); });
    onEvent(m_grid, &DataGrid::rowDoubleClicked, [this](int r) { openTrace(r); });
}

// The counter is left out, since readCounter() would write the proposal over a number being typed.
void BatchSerialScreen::onActivated()
{
    // Lists only: what the user typed or picked stays.
    loadIssued();
    loadWorkers();
}

void BatchSerialScreen::closeEvent(QCloseEvent *event)
{
    m_workers->clear();
    Screen::closeEvent(event);
}

void BatchSerialScreen::loadIssued()
{
    m_store.issuedBatches(m_issued);
    m_grid->fitColumns();
}

// Refills the box without losing the choice: the name is remembered before clear() and set again
// only if the new list still has it, compared exactly and with case. Otherwise the box stays on
// the first name, which Qt selects when items are added to an empty box.
void BatchSerialScreen::loadWorkers()
{
    const QString current = m_worker->currentText();
    m_worker->clear();
    m_worker->addItems(m_store.workerNames());
    if (!current.isEmpty() && m_worker->findText(current) >= 0)
        m_worker->setCurrentText(current);
}

void BatchSerialScreen::readCounter()
{
    // The proposal is kept beside the field because the user may overwrite the field; issue()
    // sends both to the store.
    m_proposed = m_store.counter();
    m_number->setText(m_proposed);
}

bool BatchSerialScreen::foreignChosen() const
{
    return m_manufacturer->currentText() == foreignManufacturer;
}

void BatchSerialScreen::setForeignFieldsVisible(bool visible)
{
    for (QWidget *w : m_foreignWidgets)
        w->setVisible(visible);
}

void BatchSerialScreen::manufacturerChanged()
{
    setForeignFieldsVisible(foreignChosen());
}

void BatchSerialScreen::addWorker()
{
    if (m_worker->currentText().isEmpty())
        return;
    // Each name is followed by a comma and a space, so "A" and then "B" gives "A, B, ". A name
    // picked twice is listed twice. issue() passes this raw list through workersText().
    m_workers->setText(m_workers->text() + m_worker->currentText() + QStringLiteral(", "));
}

void BatchSerialScreen::openNewWorker()
{
    auto *w = startupScreen<NewWorkerScreen>(ctx, screen_keys::GutNewWorker);
    // The link is made once and counts on startupScreen() giving the same window each time.
    // Connecting at every opening would reload the names several times for one added worker.
    if (!m_workerScreenLinked) {
        connect(w, &NewWorkerScreen::workerAdded, this, [this] { guard([this] { loadWorkers(); }); });
        m_workerScreenLinked = true;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void BatchSerialScreen::openTrace(int row)
{
    auto *view = startupScreen<BatchTraceScreen>(ctx, screen_keys::GutTrace);
    view->fill(GutStore::batchOfRow(m_issued, row));
    view->show();
    view->raise();
    view->activateWindow();
}

// The tests for an empty number and for the dates return before the store is called, so a refused
// input leaves the fields for correction. If issueBatch() throws, the clearing after it is skipped
// too.
void BatchSerialScreen::issue()
{
    // A label's text left in the field (typed without Enter) counts as the label's number.
    if (const auto scanned = labelSerial(m_number->text()))
        m_number->setText(scanned->section(QLatin1Char('/'), 0, 0));
    // A label's serial has been cut at the slash by now, so "15/2024" arrives here as "15".
    if (m_number->text().trimmed().isEmpty()) {
        ctx.dialogs.message(this, QStringLiteral("Meg kell adni a sorszámot!!!"));
        return;
    }
    const bool foreign = foreignChosen();
    BatchIssue in;
    in.number = m_number->text();
    in.proposed = m_proposed;
    in.kdatum = dateText(m_issueDate->date());
    in.tartalom = m_content->currentText();
    in.tarolo = m_container->currentText();
    in.gyarto = m_manufacturer->currentText();
    in.keszito = workersText(m_workers->text());
    // For other manufacturers these members keep their initial values, even if something was typed
    // before the choice changed, because hiding the fields does not clear them.
    if (foreign) {
        in.lezarva = m_productionDay->text();
        in.fogyaszthato = m_shelfLife->text();
        in.db = m_quantity->text();
        in.gyartazon = m_makerId->text().toUpper();
        if (!isValidDateText(in.lezarva) || !isValidDateText(in.fogyaszthato)) {
            ctx.dialogs.message(this,
                                QStringLiteral("Külső gyártó tárolójánál a gyártás napját és az eltarthatóságot "
                                               "valós dátumként kell megadni (ÉÉÉÉ-HH-NN)!"));
            return;
        }
    }
    const IssueOutcome out = m_store.issueBatch(in);
    if (out.status == IssueOutcome::SerialTaken) {
        ctx.dialogs.message(
            this, QStringLiteral("A(z) %1 sorszám már ki van adva, nem adható ki még egyszer!").arg(out.serial));
        return;
    }
    // The batch is stored from here on.
    m_workers->clear();
    // Date, content, container and manufacturer stay as they are, so the next similar container
    // needs less typing.
    m_quantity->clear();
    m_makerId->clear();
    m_shelfLife->clear();
    m_productionDay->clear();
    // The foreign fields stay shown while the foreign manufacturer stays chosen.
    setForeignFieldsVisible(foreign);
    // Guarded apart from the saving: the batch is already stored, and the message about a replaced
    // serial still has to follow.
    guard([this] {
        loadIssued();
        // This puts the next proposal into m_proposed and the number field, so the message below
        // takes the old number from the copy in BatchIssue.
        readCounter();
    });
    // The serial the batch got is told whenever it is not the one shown.
    if (out.proposalReplaced)
        ctx.dialogs.message(this,
                            QStringLiteral("A javasolt %1 sorszám már nem adható ki, a tároló a(z) %2 "
                                           "sorszámot kapta.")
                                .arg(batchSerial(in.number.trimmed(), in.kdatum), out.serial));
}

} // namespace vz::gut
