/*
 * Collects the data of one delivery in a form, stores it, prints its tag and makes the form ready
 * for the next. A supplier is chosen by clicking a row in a supplier grid or by searching for a
 * code; both ways fill the same fields and set the ticks that follow from the supplier. Saving
 * takes one copy of the inputs and makes the stored record, the tag and the notification lines
 * from it. The insert must succeed first, while later printing, mail or reload errors do not keep
 * the form from being cleared. The last tag stays in m_lastTag for reprinting.
 */
#include "intake/intake_screen.h"
#include "data/result_model.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_ui.h"
#include "intake/livestock_tag.h"
#include "intake/traces_mail_screen.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vz::intake {

using namespace intake;

IntakeScreen::IntakeScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bárca rögzítés"), parent),
    m_store(context.db),
    m_deliveries(new ResultModel(this)),
    m_contractSuppliers(new ResultModel(this)),
    m_ownSuppliers(new ResultModel(this))
{
    setObjectName(QStringLiteral("intakeScreen"));
    resize(1224, 860);
    // Has to run before the lines below, since the member widgets they use are created in it and
    // the pointers hold no valid value until then. The two loads are guarded separately, so an
    // error in the grids does not keep the list files from being read.
    buildUi();
    // Opening: pickers on today, the three grids, the list files, an empty search code.
    m_arrivalDate->setDate(QDate::currentDate());
    m_dispatchDate->setDate(QDate::currentDate());
    guard([this] { loadGrids(); });
    guard([this] { loadListFiles(); });
    m_searchCode->clear();
}

// Builds the form from top to bottom and connects the action handlers at the end, after the
// initial values are set, so those first values do not trigger them.
void IntakeScreen::buildUi()
{
    const form::Style red{.red = true};
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *top = new QHBoxLayout;
    root->addLayout(top, 3);

    auto *dataBox = new QGroupBox(QStringLiteral(" Adatok "), this);
    dataBox->setObjectName(QStringLiteral("dataGroup"));
    top->addWidget(dataBox, 0);
    auto *grid = new QGridLayout(dataBox);
    int row = 0;
    // row is captured by reference, so every ++row below moves the later calls down one line of
    // the grid. Calls with column 2 put their pair beside the one at column 0.
    auto addRow = [&](const QString &caption, QWidget *input, int column = 0, int span = 1) {
        return form::addRow(grid, row, column, caption, input, span);
    };

    m_holdingCode = form::lineEdit(dataBox, QStringLiteral("holdingCode"), {.readOnly = true});
    m_holdingCode->setText(QStringLiteral("6038219"));
    addRow(QStringLiteral("Tenyészetkód:"), m_holdingCode);
    m_documentType = form::comboBox(dataBox, QStringLiteral("documentType"), false);
    m_documentType->addItems({QStringLiteral("BEJELENTES"), QStringLiteral("MODOSITAS"), QStringLiteral("TORLES")});
    addRow(QStringLiteral("Bizonylattípus:"), m_documentType, 2);
    ++row;
    m_countryCode = form::comboBox(dataBox, QStringLiteral("countryCode"));
    m_countryCode->addItems(
        {QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("HR"), QStringLiteral("RO"), QStringLiteral("PL")});
    m_countryCode->setCurrentIndex(0);
    addRow(QStringLiteral("Országkód:"), m_countryCode);
    m_dispatchHoldingCode = form::lineEdit(dataBox, QStringLiteral("dispatchHoldingCode"));
    addRow(QStringLiteral("Tenyészetkód:"), m_dispatchHoldingCode, 2);
    ++row;
    m_dispatchDate = form::dateEdit(dataBox, QStringLiteral("dispatchDate"));
    addRow(QStringLiteral("Feladás dátuma:"), m_dispatchDate);
    m_notReported = form::lineEdit(dataBox, QStringLiteral("notReported"));
    m_notReported->setText(QStringLiteral("0"));
    addRow(QStringLiteral("Nem jelentett egyedek:"), m_notReported, 2);
    ++row;

    // "Keresés:" captions the search code; the two modes carry their own text.
    m_searchContract = form::radioButton(dataBox, QStringLiteral("Bér"), QStringLiteral("searchContract"));
    m_searchOwn = form::radioButton(dataBox, QStringLiteral("Saját"), QStringLiteral("searchOwn"));
    m_searchContract->setChecked(true);
    m_searchCode = form::lineEdit(dataBox, QStringLiteral("searchCode"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchContract);
    searchRow->addWidget(m_searchOwn);
    searchRow->addWidget(m_searchCode);
    grid->addWidget(form::caption(QStringLiteral("Keresés:"), m_searchCode), row, 0);
    grid->addLayout(searchRow, row, 1, 1, 3);
    ++row;

    m_supplierCode = form::lineEdit(dataBox, QStringLiteral("supplierCode"), {.readOnly = true});
    addRow(QStringLiteral("Kód:"), m_supplierCode);
    m_contract = form::checkBox(dataBox, QStringLiteral("Bérvágás"), QStringLiteral("contractSlaughter"), red);
    m_household = form::checkBox(dataBox, QStringLiteral("Háztáji"), QStringLiteral("household"), red);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_contract);
    flags->addWidget(m_household);
    grid->addLayout(flags, row, 2, 1, 2);
    ++row;
    m_supplierName = form::lineEdit(dataBox, QStringLiteral("supplierName"));
    addRow(QStringLiteral("Beszállító:"), m_supplierName, 0, 2);
    m_foreign = form::checkBox(dataBox, QStringLiteral("Külföldi"), QStringLiteral("foreign"), red);
    grid->addWidget(m_foreign, row, 3);
    ++row;
    m_locality = form::lineEdit(dataBox, QStringLiteral("locality"));
    // A disabled field takes no typing, but setText() from fillSupplier() still reaches it and
    // inputs() still reads it.
    m_locality->setEnabled(false);
    addRow(QStringLiteral("Helység:"), m_locality);
    m_county = form::lineEdit(dataBox, QStringLiteral("county"), {.readOnly = true});
    m_county->setEnabled(false);
    addRow(QStringLiteral("Megye:"), m_county, 2);
    ++row;
    m_description = form::lineEdit(dataBox, QStringLiteral("description"));
    addRow(QStringLiteral("Jelleg:"), m_description, 0, 3);
    ++row;
    m_whiteMeat = form::checkBox(dataBox, whiteMeat, QStringLiteral("whiteMeat"));
    m_whiteMeatMixed = form::checkBox(dataBox, whiteMeatMixed, QStringLiteral("whiteMeatMixed"));
    grid->addWidget(m_whiteMeat, row, 1);
    grid->addWidget(m_whiteMeatMixed, row, 2, 1, 2);
    ++row;
    m_serial = form::lineEdit(dataBox, QStringLiteral("serial"));
    form::forceUpperCase(m_serial);
    // The returned caption label is kept, because its text changes with the foreign tick and is
    // also read by inputs().
    m_serialLabel = addRow(serialLabelDomestic, m_serial);
    m_serialLabel->setObjectName(QStringLiteral("serialLabel"));
    m_vetCertificate = form::lineEdit(dataBox, QStringLiteral("vetCertificate"));
    addRow(QStringLiteral("Állatorvosi igazolás:"), m_vetCertificate, 2);
    ++row;
    m_importNote = form::lineEdit(dataBox, QStringLiteral("importNoteNumber"));
    addRow(QStringLiteral("Import szállítólevél száma:"), m_importNote, 0, 3);
    ++row;
    m_headCount = form::lineEdit(dataBox, QStringLiteral("headCount"));
    addRow(QStringLiteral("Mennyiség:"), m_headCount);
    m_weight = form::lineEdit(dataBox, QStringLiteral("weight"));
    addRow(QStringLiteral("Súly:"), m_weight, 2);
    ++row;
    m_pens = form::lineEdit(dataBox, QStringLiteral("pens"));
    addRow(QStringLiteral("Szállások száma:"), m_pens, 0, 3);
    ++row;
    auto *penButtons = new QHBoxLayout;
    for (int pen = 1; pen <= 8; ++pen) {
        auto *b = form::button(dataBox, QString::number(pen), QStringLiteral("pen%1Button").arg(pen));
        b->setFixedWidth(32);
        // pen is captured by value, so each button keeps its own number from 1 to 8 after the loop
        // has ended.
        onEvent(b, &QPushButton::clicked, [this, pen] { appendPen(pen); });
        penButtons->addWidget(b);
    }
    auto *penClear = form::button(dataBox, QStringLiteral("X"), QStringLiteral("penClearButton"));
    penClear->setFixedWidth(32);
    onEvent(penClear, &QPushButton::clicked, [this] { m_pens->clear(); });
    penButtons->addWidget(penClear);
    penButtons->addStretch();
    grid->addLayout(penButtons, row, 1, 1, 3);
    ++row;
    m_arrivalDate = form::dateEdit(dataBox, QStringLiteral("arrivalDate"));
    addRow(QStringLiteral("Beérkezés dátuma:"), m_arrivalDate);
    m_arrivalHour = form::spinBox(dataBox, QStringLiteral("arrivalHour"), 0, 23);
    m_arrivalHour->setValue(7);
    addRow(QStringLiteral("Óra:"), m_arrivalHour, 2);
    ++row;
    m_integrator = form::comboBox(dataBox, QStringLiteral("integrator"));
    addRow(QStringLiteral("Integrátor / Beszállító:"), m_integrator, 0, 3);
    ++row;
    m_plate = form::comboBox(dataBox, QStringLiteral("plate"));
    // lineEdit() exists only on an editable combo box, so this box and the trailer's must stay
    // editable.
    form::forceUpperCase(m_plate->lineEdit());
    addRow(QStringLiteral("Rendszám:"), m_plate);
    m_trailerPlate = form::comboBox(dataBox, QStringLiteral("trailerPlate"));
    form::forceUpperCase(m_trailerPlate->lineEdit());
    addRow(QStringLiteral("Rendszám:"), m_trailerPlate, 2);
    ++row;
    m_infectedArea =
        form::checkBox(dataBox, QStringLiteral("Fertőzött terület - igazolással"), QStringLiteral("infectedArea"), red);
    grid->addWidget(m_infectedArea, row, 1, 1, 2);
    m_tracesMail = form::checkBox(dataBox, QStringLiteral("Traces email"), QStringLiteral("tracesMail"));
    m_tracesMail->setVisible(false);
    grid->addWidget(m_tracesMail, row, 3);
    ++row;
    auto *buttons = new QHBoxLayout;
    m_save = form::button(dataBox, QStringLiteral("Rögzít"), QStringLiteral("saveButton"));
    m_reprint = form::button(dataBox, QStringLiteral("Bárca újranyomtatása"), QStringLiteral("reprintTagButton"));
    // There is nothing to reprint until saveDelivery() has filled m_lastTag.
    m_reprint->setEnabled(false);
    buttons->addWidget(m_save);
    buttons->addWidget(m_reprint);
    grid->addLayout(buttons, row, 0, 1, 4);

    // The three grids, each in a group box captioned with its name.
    auto addGrid = [this](QBoxLayout *layout, const QString &caption, const QString &name, ResultModel *model) {
        auto *box = new QGroupBox(caption, this);
        auto *inner = new QVBoxLayout(box);
        DataGrid *g = form::grid(box, name, model, caption.trimmed());
        inner->addWidget(g);
        layout->addWidget(box, 1);
        return g;
    };
    m_deliveriesGrid =
        addGrid(top, QStringLiteral(" Eddigi beszállítások "), QStringLiteral("deliveriesGrid"), m_deliveries);
    // A year of deliveries, reloaded after every save: it fills in the background, so the next
    // vehicle can be typed in meanwhile.
    m_deliveriesGrid->loadInBackground(ctx);
    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom, 2);
    m_contractGrid =
        addGrid(bottom, QStringLiteral(" Bérvágatók "), QStringLiteral("contractSuppliersGrid"), m_contractSuppliers);
    m_ownGrid = addGrid(bottom, QStringLiteral(" Saját vágásra "), QStringLiteral("ownSuppliersGrid"), m_ownSuppliers);

    // Actions.
    onEvent(m_contractGrid, &DataGrid::rowClicked, [this](int r) { chooseContractSupplier(r); });
    onEvent(m_ownGrid, &DataGrid::rowClicked, [this](int r) { chooseOwnSupplier(r); });
    onEvent(m_deliveriesGrid, &DataGrid::rowDoubleClicked, [this](int r) { openDeliverySheet(r); });
    onEvent(m_searchCode, &QLineEdit::returnPressed, [this] { searchSupplier(); });
    onEvent(m_whiteMeat, &QCheckBox::clicked, [this] { whiteMeatClicked(); });
    onEvent(m_whiteMeatMixed, &QCheckBox::clicked, [this] { whiteMeatMixedClicked(); });
    // toggled fires for changes made by code as well as by the user, so unticking the box in a
    // supplier handler also resets the label. It does not fire when the state stays the same,
    // which is why some methods set the label themselves.
    connect(m_foreign, &QCheckBox::toggled, this,
            [this](bool on) { m_serialLabel->setText(on ? serialLabelForeign : serialLabelDomestic); });
    onEvent(m_save, &QPushButton::clicked, [this] { saveDelivery(); });
    onEvent(m_reprint, &QPushButton::clicked, [this] { reprintTag(); });
}

// The constructor runs the three loads under a single guard, so an error in one skips those after
// it. The deliveries go through the grid's background target, the two supplier lists straight into
// their models.
void IntakeScreen::loadGrids()
{
    loadDeliveries();
    m_store.suppliers(*m_contractSuppliers, SupplierTable::Contract);
    m_contractGrid->fitColumns();
    m_store.suppliers(*m_ownSuppliers, SupplierTable::Own);
    m_ownGrid->fitColumns();
}

// Runs at opening and again after a save, so the new delivery appears in the list. The year comes
// from today's date, not from the arrival date picker, so after New Year the list starts again
// with the new year's deliveries.
void IntakeScreen::loadDeliveries()
{
    m_store.deliveriesOfYear(m_deliveriesGrid->background(), QString::number(QDate::currentDate().year()));
    m_deliveriesGrid->fitColumns();
}

void IntakeScreen::loadListFiles()
{
    loadOptionalListFile(m_integrator, ctx.workFile(QStringLiteral("integrator.txt")));
    loadOptionalListFile(m_plate, ctx.workFile(QStringLiteral("b_rendszam.txt")));
    loadOptionalListFile(m_trailerPlate, ctx.workFile(QStringLiteral("b_pot.txt")));
}

QString IntakeScreen::serialLabelText() const
{
    return m_serialLabel->text();
}

void IntakeScreen::fillSupplier(const SupplierRow &row)
{
    m_supplierCode->setText(row.kod);
    m_supplierName->setText(row.beszallito);
    m_locality->setText(row.helyseg);
    m_county->setText(row.megye);
}

// The label is set here too, since setChecked() emits toggled only on a change: with the box
// already unticked and another text showing, the signal alone would leave that text.
void IntakeScreen::setForeign(bool foreign)
{
    m_foreign->setChecked(foreign);
    m_serialLabel->setText(foreign ? serialLabelForeign : serialLabelDomestic);
}

// Hiding the box also unticks it, because saveDelivery() looks at the tick and not at the
// visibility.
void IntakeScreen::setTracesMail(bool visibleAndTicked)
{
    m_tracesMail->setChecked(visibleAndTicked);
    m_tracesMail->setVisible(visibleAndTicked);
}

// Household or not follows from the code; the code must be a whole number (the fields filled
// before this test keep their values when it is not).
void IntakeScreen::applyContractSupplier(const QString &code)
{
    const bool household = isHouseholdSupplierCode(code);
    m_description->setText(household ? whiteMeat : whiteMeatMixed);
    m_household->setChecked(household);
    m_foreign->setChecked(false);
}

// The county alone decides here. A foreign one ticks the foreign box, switches the serial label
// and shows the Traces box ticked; any other undoes all three, including what a previously chosen
// supplier left behind.
void IntakeScreen::applyOwnSupplierCounty(const QString &county)
{
    if (isForeignCounty(county)) {
        setForeign(true);
        setTracesMail(true);
    } else {
        setForeign(false);
        setTracesMail(false);
    }
}

// Clears the ticks, sets defaults, reads the row, and last lets the code decide between the
// household and the mixed case. The white meat text is therefore provisional: it lasts only if the
// code is a household one or cannot be tested.
void IntakeScreen::chooseContractSupplier(int row)
{
    m_searchCode->clear();
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
    m_household->setChecked(false);
    m_contract->setChecked(true);
    setTracesMail(false);
    m_description->setText(whiteMeat);
    // Set after m_foreign was unticked above, because that change would write serialLabelDomestic
    // over it. applyContractSupplier() unticks the box once more, but it is already clear by then,
    // so no signal is sent and this text stays.
    m_serialLabel->setText(QStringLiteral("Sorszám: "));
    fillSupplier(IntakeStore::supplierAt(*m_contractSuppliers, row));
    applyContractSupplier(m_supplierCode->text());
    m_serial->setFocus();
}

// Contract and household go off and stay off for an own supplier. The foreign state is judged from
// the county field, so fillSupplier() must come before applyOwnSupplierCounty().
void IntakeScreen::chooseOwnSupplier(int row)
{
    m_searchCode->clear();
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
    m_household->setChecked(false);
    m_description->setText(whiteMeatMixed);
    fillSupplier(IntakeStore::supplierAt(*m_ownSuppliers, row));
    applyOwnSupplierCounty(m_county->text());
    m_serial->setFocus();
}

void IntakeScreen::searchSupplier()
{
    const bool contractMode = !m_searchOwn->isChecked();
    const QString code = m_searchCode->text();
    const std::optional<SupplierRow> found =
        m_store.findSupplier(contractMode ? SupplierTable::Contract : SupplierTable::Own, code);
    // With no match the fields of a previously chosen supplier stay as they are, and the method
    // ends before any tick changes.
    if (!found) {
        ctx.dialogs.message(this, QStringLiteral("Nincs Eredmény!"));
        m_serial->setFocus();
        return;
    }
    fillSupplier(*found);
    if (contractMode) {
        m_serialLabel->setText(serialLabelDomestic);
        applyContractSupplier(code);
        m_contract->setChecked(true);
    } else {
        m_contract->setChecked(false);
        m_household->setChecked(false);
        m_description->setText(whiteMeatMixed);
        applyOwnSupplierCounty(m_county->text());
    }
    m_serial->setFocus();
}

// setChecked() emits no clicked signal, so clearing the other box does not run its handler, and
// the description keeps the text set here.
void IntakeScreen::whiteMeatClicked()
{
    m_whiteMeatMixed->setChecked(false);
    m_description->setText(whiteMeat);
}

void IntakeScreen::whiteMeatMixedClicked()
{
    m_whiteMeat->setChecked(false);
    m_description->setText(whiteMeatMixed);
}

void IntakeScreen::appendPen(int pen)
{
    // A space goes before every number, the first included: pressing 3 and then 5 on an empty
    // field gives " 3 5". Nothing stops the same pen from being added twice, and the X button
    // empties the whole field.
    m_pens->setText(m_pens->text() + QLatin1Char(' ') + QString::number(pen));
}

// Takes the values as they are shown, without checks: head count and weight stay text, so an empty
// field arrives as an empty string. The result is a copy, so clearing the form afterwards does not
// alter it.
IntakeInputs IntakeScreen::inputs() const
{
    IntakeInputs in;
    in.arrivalDate = m_arrivalDate->date();
    in.arrivalHour = m_arrivalHour->value();
    in.supplierName = m_supplierName->text();
    in.locality = m_locality->text();
    in.plate = m_plate->currentText();
    in.trailerPlate = m_trailerPlate->currentText();
    in.headCount = m_headCount->text();
    in.contractSlaughter = m_contract->isChecked();
    in.foreign = m_foreign->isChecked();
    in.household = m_household->isChecked();
    in.infectedArea = m_infectedArea->isChecked();
    in.supplierCode = m_supplierCode->text();
    in.serialLabel = m_serialLabel->text();
    in.serial = m_serial->text();
    in.pens = m_pens->text();
    in.integrator = m_integrator->currentText();
    in.weight = m_weight->text();
    in.county = m_county->text();
    in.holdingCode = m_holdingCode->text();
    in.documentType = m_documentType->currentText();
    in.countryCode = m_countryCode->currentText();
    in.dispatchHoldingCode = m_dispatchHoldingCode->text();
    in.dispatchDate = m_dispatchDate->date();
    in.importNoteNumber = m_importNote->text();
    in.notReported = m_notReported->text();
    // The two white meat boxes are not read; they count through this text, which the user can also
    // edit.
    in.description = m_description->text();
    in.vetCertificate = m_vetCertificate->text();
    return in;
}

void IntakeScreen::saveDelivery()
{
    // One snapshot serves the record, the tag and the notification, so all three describe the same
    // delivery.
    const IntakeInputs in = inputs();
    m_store.insertDelivery(makeDeliveryRecord(in)); // a refused insert stops here: no tag, no e-mail
    // Kept before printing is tried, so the reprint button works even when the first print fails.
    m_lastTag = makeLivestockTag(in);
    m_reprint->setEnabled(true);
    // The delivery is stored from here on: whatever happens to the tag, the form moves on to the
    // next delivery so the same inputs cannot be saved a second time by mistake.
    printTagAfterSave(*m_lastTag);
    // Has to come before resetForNextDelivery(), which unticks this box. An error while the mail
    // is prepared is caught by guard, so the reload and the reset still follow.
    if (m_tracesMail->isChecked()) {
        guard([this, &in] {
            auto *mail = startupScreen<TracesMailScreen>(ctx, screen_keys::Traces);
            mail->prepare(tracesNotificationLines(in));
            mail->show();
            mail->raise();
        });
    }
    guard([this] { loadDeliveries(); });
    resetForNextDelivery();
}

bool IntakeScreen::printTagAfterSave(const LivestockTag &tag)
{
    // The printer's own error is shown first; then the user learns the delivery is stored and may
    // try the tag again (or later with the reprint button).
    while (!guard([this, &tag] { printLivestockTag(ctx, tag); })) {
        const bool again =
            ctx.dialogs.ask(this,
                            QStringLiteral("A beszállítás rögzítve, de a bárca nem lett kinyomtatva.\n"
                                           "Megpróbálja újra a bárca nyomtatását?\n"
                                           "(Később a „Bárca újranyomtatása” gombbal is kinyomtatható.)"));
        // Answering no gives up on this print; the delivery stays stored and m_lastTag still holds
        // the tag.
        if (!again)
            return false;
    }
    return true;
}

// Prints the tag kept from the last save rather than one built from the form, which by then may
// already hold the next delivery. The test covers the time before a first save, when the optional
// is empty.
void IntakeScreen::reprintTag()
{
    if (m_lastTag)
        printLivestockTag(ctx, *m_lastTag);
}

void IntakeScreen::openDeliverySheet(int row)
{
    auto *sheet = startupScreen<DeliverySheetScreen>(ctx, screen_keys::DeliverySheet);
    sheet->showDelivery(IntakeStore::deliveryAt(*m_deliveries, row));
}

// Empties what belongs to a single delivery. Dates, arrival hour, integrator, plates, country and
// document type stay as they were. m_lastTag is left alone too, so the tag of the delivery just
// saved can still be reprinted.
void IntakeScreen::resetForNextDelivery()
{
    for (QLineEdit *e : {m_searchCode, m_supplierCode, m_supplierName, m_locality, m_serial, m_pens, m_headCount,
                         m_vetCertificate, m_weight, m_county, m_dispatchHoldingCode, m_importNote, m_description})
        e->clear();
    m_notReported->setText(QStringLiteral("0"));
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
    // Set directly, because unticking m_foreign changes the label only when it was ticked before.
    m_serialLabel->setText(serialLabelDomestic);
    m_household->setChecked(false);
    m_infectedArea->setChecked(false);
    setTracesMail(false);
    m_searchCode->setFocus();
}

void IntakeScreen::closeEvent(QCloseEvent *event)
{
    m_searchCode->clear();
    Screen::closeEvent(event);
}

} // namespace vz::intake
