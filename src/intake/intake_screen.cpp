#include "intake/intake_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_ui.h"
#include "intake/livestock_tag.h"
#include "intake/traces_mail_screen.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/guard.h"
#include "ui/screen_keys.h"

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

namespace vz {

using namespace intake;

namespace {
QCheckBox *redCheckBox(const QString &text, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    box->setPalette(p);
    return box;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *editableCombo(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

DataGrid *grid(const QString &name, ResultModel *model, QWidget *parent)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(name);
    g->setModel(model);
    return g;
}
} // namespace

IntakeScreen::IntakeScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bárca rögzítés"), parent),
    m_store(context.db),
    m_deliveries(new ResultModel(this)),
    m_contractSuppliers(new ResultModel(this)),
    m_ownSuppliers(new ResultModel(this))
{
    setObjectName(QStringLiteral("intakeScreen"));
    resize(1224, 860);
    buildUi();
    // Opening: pickers on today, the three grids, the list files, an empty search code.
    m_arrivalDate->setDate(QDate::currentDate());
    m_dispatchDate->setDate(QDate::currentDate());
    guard([this] { loadGrids(); });
    guard([this] { loadListFiles(); });
    m_searchCode->clear();
}

void IntakeScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *top = new QHBoxLayout;
    root->addLayout(top, 3);

    auto *dataBox = new QGroupBox(QStringLiteral(" Adatok "), this);
    dataBox->setObjectName(QStringLiteral("dataGroup"));
    top->addWidget(dataBox, 0);
    auto *form = new QGridLayout(dataBox);
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *field, int col = 0, int span = 1) {
        auto *label = new QLabel(caption, dataBox);
        label->setBuddy(field);
        form->addWidget(label, row, col);
        form->addWidget(field, row, col + 1, 1, span);
        return label;
    };

    m_holdingCode = lineEdit(QStringLiteral("holdingCode"), dataBox);
    m_holdingCode->setText(QStringLiteral("6038219"));
    m_holdingCode->setReadOnly(true);
    addRow(QStringLiteral("Tenyészetkód:"), m_holdingCode);
    m_documentType = new QComboBox(dataBox);
    m_documentType->setObjectName(QStringLiteral("documentType"));
    m_documentType->addItems({QStringLiteral("BEJELENTES"), QStringLiteral("MODOSITAS"), QStringLiteral("TORLES")});
    addRow(QStringLiteral("Bizonylattípus:"), m_documentType, 2);
    ++row;
    m_countryCode = editableCombo(QStringLiteral("countryCode"), dataBox);
    m_countryCode->addItems(
        {QStringLiteral("HU"), QStringLiteral("SK"), QStringLiteral("HR"), QStringLiteral("RO"), QStringLiteral("PL")});
    m_countryCode->setCurrentIndex(0);
    addRow(QStringLiteral("Országkód:"), m_countryCode);
    m_dispatchHoldingCode = lineEdit(QStringLiteral("dispatchHoldingCode"), dataBox);
    addRow(QStringLiteral("Tenyészetkód:"), m_dispatchHoldingCode, 2);
    ++row;
    m_dispatchDate = makeDatePicker(dataBox);
    m_dispatchDate->setObjectName(QStringLiteral("dispatchDate"));
    addRow(QStringLiteral("Feladás dátuma:"), m_dispatchDate);
    m_notReported = lineEdit(QStringLiteral("notReported"), dataBox);
    m_notReported->setText(QStringLiteral("0"));
    addRow(QStringLiteral("Nem jelentett egyedek:"), m_notReported, 2);
    ++row;

    auto *searchLabel = new QLabel(QStringLiteral("Keresés:"), dataBox);
    m_searchContract = new QRadioButton(QStringLiteral("Bér"), dataBox);
    m_searchContract->setObjectName(QStringLiteral("searchContract"));
    m_searchOwn = new QRadioButton(QStringLiteral("Saját"), dataBox);
    m_searchOwn->setObjectName(QStringLiteral("searchOwn"));
    m_searchContract->setChecked(true);
    searchLabel->setBuddy(m_searchContract);
    m_searchCode = lineEdit(QStringLiteral("searchCode"), dataBox);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchContract);
    searchRow->addWidget(m_searchOwn);
    searchRow->addWidget(m_searchCode);
    form->addWidget(searchLabel, row, 0);
    form->addLayout(searchRow, row, 1, 1, 3);
    ++row;

    m_supplierCode = lineEdit(QStringLiteral("supplierCode"), dataBox);
    m_supplierCode->setReadOnly(true);
    addRow(QStringLiteral("Kód:"), m_supplierCode);
    m_contract = redCheckBox(QStringLiteral("Bérvágás"), QStringLiteral("contractSlaughter"), dataBox);
    m_household = redCheckBox(QStringLiteral("Háztáji"), QStringLiteral("household"), dataBox);
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_contract);
    flags->addWidget(m_household);
    form->addLayout(flags, row, 2, 1, 2);
    ++row;
    m_supplierName = lineEdit(QStringLiteral("supplierName"), dataBox);
    addRow(QStringLiteral("Beszállító:"), m_supplierName, 0, 2);
    m_foreign = redCheckBox(QStringLiteral("Külföldi"), QStringLiteral("foreign"), dataBox);
    form->addWidget(m_foreign, row, 3);
    ++row;
    m_locality = lineEdit(QStringLiteral("locality"), dataBox);
    m_locality->setEnabled(false);
    addRow(QStringLiteral("Helység:"), m_locality);
    m_county = lineEdit(QStringLiteral("county"), dataBox);
    m_county->setReadOnly(true);
    m_county->setEnabled(false);
    addRow(QStringLiteral("Megye:"), m_county, 2);
    ++row;
    m_description = lineEdit(QStringLiteral("description"), dataBox);
    addRow(QStringLiteral("Jelleg:"), m_description, 0, 3);
    ++row;
    m_whiteMeat = new QCheckBox(whiteMeat, dataBox);
    m_whiteMeat->setObjectName(QStringLiteral("whiteMeat"));
    m_whiteMeatMixed = new QCheckBox(whiteMeatMixed, dataBox);
    m_whiteMeatMixed->setObjectName(QStringLiteral("whiteMeatMixed"));
    form->addWidget(m_whiteMeat, row, 1);
    form->addWidget(m_whiteMeatMixed, row, 2, 1, 2);
    ++row;
    m_serial = lineEdit(QStringLiteral("serial"), dataBox);
    forceUpperCase(m_serial);
    m_serialLabel = addRow(serialLabelDomestic, m_serial);
    m_serialLabel->setObjectName(QStringLiteral("serialLabel"));
    m_vetCertificate = lineEdit(QStringLiteral("vetCertificate"), dataBox);
    addRow(QStringLiteral("Állatorvosi igazolás:"), m_vetCertificate, 2);
    ++row;
    m_importNote = lineEdit(QStringLiteral("importNoteNumber"), dataBox);
    addRow(QStringLiteral("Import szállítólevél száma:"), m_importNote, 0, 3);
    ++row;
    m_headCount = lineEdit(QStringLiteral("headCount"), dataBox);
    addRow(QStringLiteral("Mennyiség:"), m_headCount);
    m_weight = lineEdit(QStringLiteral("weight"), dataBox);
    addRow(QStringLiteral("Súly:"), m_weight, 2);
    ++row;
    m_pens = lineEdit(QStringLiteral("pens"), dataBox);
    addRow(QStringLiteral("Szállások száma:"), m_pens, 0, 3);
    ++row;
    auto *penButtons = new QHBoxLayout;
    for (int pen = 1; pen <= 8; ++pen) {
        auto *b = new QPushButton(QString::number(pen), dataBox);
        b->setObjectName(QStringLiteral("pen%1").arg(pen));
        b->setFixedWidth(32);
        onEvent(b, &QPushButton::clicked, [this, pen] { appendPen(pen); });
        penButtons->addWidget(b);
    }
    auto *penClear = new QPushButton(QStringLiteral("X"), dataBox);
    penClear->setObjectName(QStringLiteral("penClear"));
    penClear->setFixedWidth(32);
    onEvent(penClear, &QPushButton::clicked, [this] { m_pens->clear(); });
    penButtons->addWidget(penClear);
    penButtons->addStretch();
    form->addLayout(penButtons, row, 1, 1, 3);
    ++row;
    m_arrivalDate = makeDatePicker(dataBox);
    m_arrivalDate->setObjectName(QStringLiteral("arrivalDate"));
    addRow(QStringLiteral("Beérkezés dátuma:"), m_arrivalDate);
    m_arrivalHour = new QSpinBox(dataBox);
    m_arrivalHour->setObjectName(QStringLiteral("arrivalHour"));
    m_arrivalHour->setRange(0, 23);
    m_arrivalHour->setValue(7);
    addRow(QStringLiteral("Óra:"), m_arrivalHour, 2);
    ++row;
    m_integrator = editableCombo(QStringLiteral("integrator"), dataBox);
    addRow(QStringLiteral("Integrátor / Beszállító:"), m_integrator, 0, 3);
    ++row;
    m_plate = editableCombo(QStringLiteral("plate"), dataBox);
    forceUpperCase(m_plate->lineEdit());
    addRow(QStringLiteral("Rendszám:"), m_plate);
    m_trailerPlate = editableCombo(QStringLiteral("trailerPlate"), dataBox);
    forceUpperCase(m_trailerPlate->lineEdit());
    addRow(QStringLiteral("Rendszám:"), m_trailerPlate, 2);
    ++row;
    m_infectedArea =
        redCheckBox(QStringLiteral("Fertőzött terület - igazolással"), QStringLiteral("infectedArea"), dataBox);
    form->addWidget(m_infectedArea, row, 1, 1, 2);
    m_tracesMail = new QCheckBox(QStringLiteral("Traces email"), dataBox);
    m_tracesMail->setObjectName(QStringLiteral("tracesMail"));
    m_tracesMail->setVisible(false);
    form->addWidget(m_tracesMail, row, 3);
    ++row;
    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Rögzít"), dataBox);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_reprint = new QPushButton(QStringLiteral("Bárca újranyomtatása"), dataBox);
    m_reprint->setObjectName(QStringLiteral("reprintTagButton"));
    m_reprint->setEnabled(false);
    buttons->addWidget(m_save);
    buttons->addWidget(m_reprint);
    form->addLayout(buttons, row, 0, 1, 4);

    auto *deliveriesBox = new QGroupBox(QStringLiteral(" Eddigi beszállítások "), this);
    auto *dl = new QVBoxLayout(deliveriesBox);
    m_deliveriesGrid = grid(QStringLiteral("deliveriesGrid"), m_deliveries, deliveriesBox);
    dl->addWidget(m_deliveriesGrid);
    top->addWidget(deliveriesBox, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom, 2);
    auto *contractBox = new QGroupBox(QStringLiteral(" Bérvágatók "), this);
    auto *cl = new QVBoxLayout(contractBox);
    m_contractGrid = grid(QStringLiteral("contractSuppliersGrid"), m_contractSuppliers, contractBox);
    cl->addWidget(m_contractGrid);
    bottom->addWidget(contractBox);
    auto *ownBox = new QGroupBox(QStringLiteral(" Saját vágásra "), this);
    auto *ol = new QVBoxLayout(ownBox);
    m_ownGrid = grid(QStringLiteral("ownSuppliersGrid"), m_ownSuppliers, ownBox);
    ol->addWidget(m_ownGrid);
    bottom->addWidget(ownBox);

    // Actions.
    onEvent(m_contractGrid, &DataGrid::rowClicked, [this](int r) { chooseContractSupplier(r); });
    onEvent(m_ownGrid, &DataGrid::rowClicked, [this](int r) { chooseOwnSupplier(r); });
    onEvent(m_deliveriesGrid, &DataGrid::rowDoubleClicked, [this](int r) { openDeliverySheet(r); });
    onEvent(m_searchCode, &QLineEdit::returnPressed, [this] { searchSupplier(); });
    onEvent(m_whiteMeat, &QCheckBox::clicked, [this] { whiteMeatClicked(); });
    onEvent(m_whiteMeatMixed, &QCheckBox::clicked, [this] { whiteMeatMixedClicked(); });
    connect(m_foreign, &QCheckBox::toggled, this,
            [this](bool on) { m_serialLabel->setText(on ? serialLabelForeign : serialLabelDomestic); });
    onEvent(m_save, &QPushButton::clicked, [this] { saveDelivery(); });
    onEvent(m_reprint, &QPushButton::clicked, [this] { reprintTag(); });
}

void IntakeScreen::loadGrids()
{
    loadDeliveries();
    m_store.suppliers(*m_contractSuppliers, SupplierTable::Contract);
    m_contractGrid->fitColumns();
    m_store.suppliers(*m_ownSuppliers, SupplierTable::Own);
    m_ownGrid->fitColumns();
}

void IntakeScreen::loadDeliveries()
{
    m_store.deliveriesOfYear(*m_deliveries, QString::number(QDate::currentDate().year()));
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

void IntakeScreen::setForeign(bool foreign)
{
    m_foreign->setChecked(foreign);
    m_serialLabel->setText(foreign ? serialLabelForeign : serialLabelDomestic);
}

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

void IntakeScreen::chooseContractSupplier(int row)
{
    if (row < 0 || row >= m_contractSuppliers->rowCount())
        return;
    m_searchCode->clear();
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
    m_household->setChecked(false);
    m_contract->setChecked(true);
    setTracesMail(false);
    m_description->setText(whiteMeat);
    m_serialLabel->setText(QStringLiteral("Sorszám: "));
    fillSupplier({m_contractSuppliers->text(row, 0), m_contractSuppliers->text(row, 1),
                  m_contractSuppliers->text(row, 2), m_contractSuppliers->text(row, 3)});
    applyContractSupplier(m_supplierCode->text());
    m_serial->setFocus();
}

void IntakeScreen::chooseOwnSupplier(int row)
{
    if (row < 0 || row >= m_ownSuppliers->rowCount())
        return;
    m_searchCode->clear();
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
    m_household->setChecked(false);
    m_description->setText(whiteMeatMixed);
    fillSupplier({m_ownSuppliers->text(row, 0), m_ownSuppliers->text(row, 1), m_ownSuppliers->text(row, 2),
                  m_ownSuppliers->text(row, 3)});
    applyOwnSupplierCounty(m_county->text());
    m_serial->setFocus();
}

void IntakeScreen::searchSupplier()
{
    const bool contractMode = !m_searchOwn->isChecked();
    const QString code = m_searchCode->text();
    const std::optional<SupplierRow> found =
        m_store.findSupplier(contractMode ? SupplierTable::Contract : SupplierTable::Own, code);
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
    m_pens->setText(m_pens->text() + QLatin1Char(' ') + QString::number(pen));
}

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
    in.description = m_description->text();
    in.vetCertificate = m_vetCertificate->text();
    return in;
}

void IntakeScreen::saveDelivery()
{
    const IntakeInputs in = inputs();
    m_store.insertDelivery(makeDeliveryRecord(in)); // a refused insert stops here: no tag, no e-mail
    m_lastTag = makeLivestockTag(in);
    m_reprint->setEnabled(true);
    // The delivery is stored from here on: whatever happens to the tag, the form moves on to the
    // next delivery so the same inputs cannot be saved a second time by mistake.
    printTagAfterSave(*m_lastTag);
    if (m_tracesMail->isChecked()) {
        guard([this, &in] {
            auto *mail = startupScreen<TracesMailScreen>(ctx, QString::fromUtf8(screen_keys::Traces));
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
        if (!again)
            return false;
    }
    return true;
}

void IntakeScreen::reprintTag()
{
    if (m_lastTag)
        printLivestockTag(ctx, *m_lastTag);
}

void IntakeScreen::openDeliverySheet(int row)
{
    if (row < 0 || row >= m_deliveries->rowCount())
        return;
    auto *sheet = startupScreen<DeliverySheetScreen>(ctx, QString::fromUtf8(screen_keys::DeliverySheet));
    sheet->showDelivery(rowTexts(*m_deliveries, row));
}

void IntakeScreen::resetForNextDelivery()
{
    for (QLineEdit *e : {m_searchCode, m_supplierCode, m_supplierName, m_locality, m_serial, m_pens, m_headCount,
                         m_vetCertificate, m_weight, m_county, m_dispatchHoldingCode, m_importNote, m_description})
        e->clear();
    m_notReported->setText(QStringLiteral("0"));
    m_contract->setChecked(false);
    m_foreign->setChecked(false);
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

} // namespace vz
