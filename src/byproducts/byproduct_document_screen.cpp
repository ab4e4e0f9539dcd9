/*
 * Gathers the details of one by-product consignment, prints its commercial document and weighing
 * ticket, and records it for the statistics. A name chosen from the list presets the fields of its
 * kind, and the quantity follows the two weights until it is typed by hand. Both print paths first
 * settle the quantity, then take one Consignment from the inputs. The document path also checks
 * for a reprint and stores a new row before printing, while the ticket path leaves the store
 * alone. The last recorded consignment is shared by the windows of a run; the other state belongs
 * to one window.
 */
#include "byproducts/byproduct_document_screen.h"
#include "byproducts/byproduct_documents.h"
#include "data/errors.h"
#include "print/print_output.h"
#include "ui/form.h"
#include "ui/list_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

namespace vz::byproducts {

namespace {
const QString kNamesFile = QStringLiteral("mellektermek.txt");
const QString kAlreadyRecorded =
    QStringLiteral("Ez a szállítmány már rögzítve van: az újranyomtatás nem kerül újra a statisztikába.");

QString sameRowQuestion(const Consignment &c)
{
    // Both values go into one arg() call, which replaces the markers in a single pass, so a
    // category typed with "%2" in it is shown as typed.
    return QStringLiteral("Ezen a napon már rögzítve van egy %1 kategóriájú, %2 mennyiségű szállítmány. Ez annak az "
                          "újranyomtatása? (Igen: nem kerül újra a statisztikába. Nem: új szállítmányként kerül "
                          "rögzítésre.)")
        .arg(c.category, c.storedWeight());
}

// The last consignment this workstation recorded in `atev` during the run, whichever window printed
// it: printing it again, also after the window was closed and opened again, is a reprint.
std::optional<Consignment> &lastRecorded()
{
    // Empty until the first row is stored, and an empty optional equals no consignment. The
    // reference returned lets printDocument() assign a new value.
    static std::optional<Consignment> last;
    return last;
}
} // namespace

ByproductDocumentScreen::ByproductDocumentScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("ATEV adatlap kitöltő"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("byproductDocumentScreen"));
    buildUi();
    // Needs m_name, so it must follow buildUi(). The handlers are connected by then, but
    // loadNames() blocks the box's signals, so opening the window presets no kind.
    loadNames();
}

void ByproductDocumentScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *consignmentBox = new QGroupBox(QStringLiteral(" Adatlap adatok "), this);
    consignmentBox->setObjectName(QStringLiteral("consignmentGroup"));
    auto *g = new QGridLayout(consignmentBox);
    m_date = form::dateEdit(consignmentBox, QStringLiteral("dispatchDate"));
    form::addRow(g, 0, 0, QStringLiteral("1. Elszállítás időpontja:"), m_date);
    m_name = form::comboBox(consignmentBox, QStringLiteral("byproductName"));
    m_name->setMinimumWidth(320);
    form::addRow(g, 1, 0, QStringLiteral("2. Melléktermék megnevezése:"), m_name, 3);
    m_category = form::lineEdit(consignmentBox, QStringLiteral("category"));
    form::addRow(g, 2, 0, QStringLiteral("3. Melléktermék besorolása:"), m_category);
    g->addWidget(new QLabel(QStringLiteral("kategória"), consignmentBox), 2, 2);
    m_species = form::lineEdit(consignmentBox, QStringLiteral("species"));
    m_species->setText(defaults::species);
    form::addRow(g, 3, 0, QStringLiteral("4. Állatfaj: "), m_species);
    m_arrival = form::lineEdit(consignmentBox, QStringLiteral("arrivalWeight"));
    // The starting texts are set before the signals are connected at the end of this method. A
    // recompute at this point would reach m_departure and m_quantity, which are still null.
    m_arrival->setText(QStringLiteral("0"));
    form::addRow(g, 4, 0, QStringLiteral("5. x Érkezési súly:"), m_arrival);
    m_departure = form::lineEdit(consignmentBox, QStringLiteral("departureWeight"));
    form::addRow(g, 4, 2, QStringLiteral("Távozási:"), m_departure);
    m_quantity = form::lineEdit(consignmentBox, QStringLiteral("quantity"), {.bold = true});
    m_quantity->setText(QStringLiteral("0"));
    form::addRow(g, 5, 0, QStringLiteral("5. Melléktermék mennyisége: "), m_quantity);
    m_unit = form::comboBox(consignmentBox, QStringLiteral("unit"));
    m_unit->addItems(defaults::units);
    m_unit->setCurrentIndex(0);
    form::uncaptioned(m_unit, QStringLiteral("Mértékegység"));
    g->addWidget(m_unit, 5, 2);
    m_plate = form::lineEdit(consignmentBox, QStringLiteral("plate"));
    form::addRow(g, 6, 0, QStringLiteral("7.2 Szállító jármű rendszáma:"), m_plate);
    root->addWidget(consignmentBox);

    auto *companyBox = new QGroupBox(QStringLiteral(" Cégadatok "), this);
    companyBox->setObjectName(QStringLiteral("companyGroup"));
    auto *cg = new QGridLayout(companyBox);
    m_originName = form::lineEdit(companyBox, QStringLiteral("originName"));
    m_originName->setText(defaults::originName);
    form::addRow(cg, 0, 0, QStringLiteral("Származási hely: "), m_originName);
    m_originAddress = form::lineEdit(companyBox, QStringLiteral("originAddress"));
    m_originAddress->setText(defaults::originAddress);
    form::addRow(cg, 1, 0, QStringLiteral("Cím:"), m_originAddress);
    m_holdingCode = form::lineEdit(companyBox, QStringLiteral("holdingCode"));
    m_holdingCode->setText(defaults::holdingCode);
    form::addRow(cg, 2, 0, QStringLiteral("Tenyészetkód:"), m_holdingCode);
    root->addWidget(companyBox);

    auto *atevBox = new QGroupBox(QStringLiteral(" ATEV "), this);
    atevBox->setObjectName(QStringLiteral("transportGroup"));
    auto *ag = new QGridLayout(atevBox);
    m_transporter = form::lineEdit(atevBox, QStringLiteral("transporter"));
    m_transporter->setText(defaults::transporter);
    form::addRow(ag, 0, 0, QStringLiteral("Szállító: "), m_transporter);
    m_transporterRegistration = form::lineEdit(atevBox, QStringLiteral("transporterRegistration"));
    form::addRow(ag, 1, 0, QStringLiteral("Szállító nyilvántartási száma:"), m_transporterRegistration);
    m_receiver = form::lineEdit(atevBox, QStringLiteral("receiver"));
    form::addRow(ag, 2, 0, QStringLiteral("Átvevő címe:"), m_receiver);
    m_receiverRegistration = form::lineEdit(atevBox, QStringLiteral("receiverRegistration"));
    form::addRow(ag, 3, 0, QStringLiteral("Átvevő nyilvántartási száma:"), m_receiverRegistration);
    root->addWidget(atevBox);

    // The red box of consignments from an area under African swine fever restriction.
    auto *restriction = new QFrame(this);
    restriction->setObjectName(QStringLiteral("restrictionBox"));
    restriction->setFrameShape(QFrame::Box);
    // The selector must match the object name set above. Without it the border would also apply to
    // the check box and the label inside the frame.
    restriction->setStyleSheet(QStringLiteral("#restrictionBox { border: 2px solid #c00000; }"));
    auto *rl = new QVBoxLayout(restriction);
    m_restricted = form::checkBox(
        restriction, QStringLiteral("Az afrikai sertéspestit szempontjából II. típusú korlátozás alatt álló"),
        QStringLiteral("restrictedArea"), {.red = true, .bold = true});
    rl->addWidget(m_restricted);
    auto *restrictionText = new QLabel(QStringLiteral("területről származó mellékterméket tartalmaz."), restriction);
    form::applyStyle(restrictionText, {.red = true, .bold = true});
    rl->addWidget(restrictionText);
    root->addWidget(restriction);

    auto *buttons = new QGridLayout;
    m_documentCopies = form::spinBox(this, QStringLiteral("documentCopies"), 1, 99);
    m_documentCopies->setValue(3);
    form::addRow(buttons, 0, 0, QStringLiteral("Példányszám:"), m_documentCopies);
    auto *documentButton = form::button(this, QStringLiteral("Adatlap"), QStringLiteral("documentButton"));
    buttons->addWidget(documentButton, 0, 2);
    m_ticketCopies = form::spinBox(this, QStringLiteral("ticketCopies"), 1, 99);
    m_ticketCopies->setValue(2);
    form::addRow(buttons, 1, 0, QStringLiteral("Példányszám:"), m_ticketCopies);
    auto *ticketButton = form::button(this, QStringLiteral("Mérlegjegy"), QStringLiteral("ticketButton"));
    buttons->addWidget(ticketButton, 1, 2);
    buttons->setColumnStretch(3, 1);
    root->addLayout(buttons);
    root->addStretch();

    // Choosing an entry of the list presets the fields of its kind; a name typed by hand presets
    // nothing.
    onEvent(m_name, &QComboBox::currentIndexChanged, [this](int index) {
        if (index >= 0)
            nameChosen(m_name->itemText(index));
    });
    // Picking the current entry again changes no index, so this second signal is what presets the
    // fields anew after they were edited by hand. For a new entry both handlers run and set the
    // same values.
    onEvent(m_name, &QComboBox::textActivated, [this](const QString &text) { nameChosen(text); });
    // The article point belongs to the entry chosen before, so typing a name drops it. textEdited
    // reports typing but not setEditText(), so loadNames() can restore the name without losing the
    // point.
    onEvent(m_name->lineEdit(), &QLineEdit::textEdited, [this] { m_articlePoint.clear(); });
    // Either weight recomputes the quantity, so a weight typed last is never left out.
    connect(m_arrival, &QLineEdit::textChanged, this, [this] { recomputeQuantity(); });
    connect(m_departure, &QLineEdit::textChanged, this, [this] { recomputeQuantity(); });
    // Must be textEdited: setText() in recomputeQuantity() and settleQuantity() fires textChanged,
    // which would mark a computed quantity as typed by hand.
    connect(m_quantity, &QLineEdit::textEdited, this, [this] { m_quantityTyped = true; });
    onEvent(m_arrival, &QLineEdit::editingFinished, [this] { weightEditingFinished(m_arrival); });
    onEvent(m_departure, &QLineEdit::editingFinished, [this] { weightEditingFinished(m_departure); });
    onEvent(documentButton, &QPushButton::clicked, [this] { printDocument(); });
    onEvent(ticketButton, &QPushButton::clicked, [this] { printTicket(); });
}

void ByproductDocumentScreen::onActivated()
{
    // Rereads the list, so entries changed in the file while the window was open turn up.
    loadNames();
}

void ByproductDocumentScreen::loadNames()
{
    // The typed name and the fields it preset stay as they are while the list is reloaded.
    const QString typed = m_name->currentText();
    // Filling an empty combo box makes its first entry current. Unblocked, that would call
    // nameChosen() and overwrite the preset fields and m_articlePoint with the first entry's kind.
    const QSignalBlocker block(m_name);
    m_name->clear();
    try {
        m_name->addItems(readListFile(ctx.workFile(kNamesFile)));
        // A successful read arms the report again, so a file that goes missing later is reported
        // once more.
        m_namesReported = false;
    } catch (const FileError &e) {
        // Without the list names can still be typed; the missing file is reported once.
        if (!m_namesReported) {
            m_namesReported = true;
            ctx.dialogs.error(this, e.text());
        }
    }
    // Undoes the automatic choice of the first entry. It also empties the edit text, so the typed
    // name has to be put back after it, not before.
    m_name->setCurrentIndex(-1);
    m_name->setEditText(typed);
}

void ByproductDocumentScreen::nameChosen(const QString &text)
{
    // The match is exact, so an entry differing by one blank or by case finds no kind and leaves
    // the visible fields as they are.
    const std::optional<ByproductKind> kind = kindForEntry(text);
    if (!kind) {
        // An entry that is no kind presets nothing, and no earlier kind's article point stays.
        m_articlePoint.clear();
        return;
    }
    // These fields are replaced even when they were edited by hand, and an empty value in the kind
    // clears its field, so nothing of an earlier kind remains among them.
    m_category->setText(kind->category);
    m_transporter->setText(kind->transporter);
    m_transporterRegistration->setText(kind->transporterRegistration);
    m_receiver->setText(kind->receiver);
    m_receiverRegistration->setText(kind->receiverRegistration);
    m_articlePoint = kind->articlePoint;
}

void ByproductDocumentScreen::recomputeQuantity()
{
    try {
        // With arrival "12000" and departure "12850" the quantity becomes "850". quantityText()
        // throws before setText() is reached, so a bad weight changes neither the quantity nor
        // m_quantityTyped.
        m_quantity->setText(quantityText(m_arrival->text(), m_departure->text()));
        // A changed weight takes the quantity back from the user: a value typed earlier has just
        // been replaced, so settleQuantity() may compute it again.
        m_quantityTyped = false;
    } catch (const ConversionError &) {
        // Reported when the user leaves the field; the quantity keeps its value meanwhile.
    }
}

void ByproductDocumentScreen::weightEditingFinished(QLineEdit *weight)
{
    // A text of blanks counts as empty too. The other weight is not checked on this path;
    // settleQuantity() checks both before a print.
    if (weight->text().trimmed().isEmpty()) {
        weight->setText(QStringLiteral("0"));
        return;
    }
    // The result is dropped because textChanged has already updated the quantity; the call is made
    // for its exception. It reads both weights, so leaving one field can also report a bad value
    // in the other.
    quantityText(m_arrival->text(), m_departure->text()); // throws for a weight that is no whole number
}

// Texts are copied as typed, without trimming, and isReprint() compares them all, so a changed
// plate or an added blank makes a different consignment. The copy counts and the restriction tick
// are not included: changing only those still gives an equal consignment.
byproducts::Consignment ByproductDocumentScreen::consignment() const
{
    Consignment c;
    c.dispatchDate = m_date->date();
    c.name = m_name->currentText();
    c.category = m_category->text();
    c.species = m_species->text();
    c.arrivalWeight = m_arrival->text();
    c.departureWeight = m_departure->text();
    c.quantity = m_quantity->text();
    c.unit = m_unit->currentText();
    c.plate = m_plate->text();
    c.originName = m_originName->text();
    c.originAddress = m_originAddress->text();
    c.holdingCode = m_holdingCode->text();
    c.transporter = m_transporter->text();
    c.transporterRegistration = m_transporterRegistration->text();
    c.receiver = m_receiver->text();
    c.receiverRegistration = m_receiverRegistration->text();
    c.articlePoint = m_articlePoint;
    return c;
}

void ByproductDocumentScreen::settleQuantity()
{
    // Computed even when a typed quantity will be kept, because this call is what rejects a bad
    // weight before printing. With weights "100" and "350" an untyped quantity becomes "250",
    // while a typed "240" stays.
    const QString fromWeights = quantityText(m_arrival->text(), m_departure->text()); // throws
    if (!m_quantityTyped)
        m_quantity->setText(fromWeights);
}

bool ByproductDocumentScreen::isReprint(const Consignment &c)
{
    // The store is asked first: when it finds no such row the consignment counts as new, even if
    // it equals lastRecorded().
    if (!m_store.hasConsignment(c.storedDate(), c.category, c.storedWeight()))
        return false;
    // The store matches on day, category and weight, while this compares all the inputs. Two loads
    // of the same day, category and weight but with different plates therefore go on to the
    // question below, where yes means a reprint.
    if (lastRecorded() == c) {
        // The same consignment printed again (a retried print, more copies): counted once.
        ctx.dialogs.message(this, kAlreadyRecorded);
        return true;
    }
    // A row of that day, category and weight recorded elsewhere or earlier: only the user knows.
    return ctx.dialogs.ask(this, sameRowQuestion(c));
}

void ByproductDocumentScreen::printDocument()
{
    settleQuantity();
    // Taken after settleQuantity(), so the reprint check, the stored row and the printed page all
    // use the same settled quantity.
    const Consignment c = consignment();
    if (!isReprint(c)) {
        // A refused row stops here: nothing is printed and nothing counts as recorded.
        m_store.recordConsignment(c.storedDate(), c.category, c.storedWeight());
        // Remembered before printing starts. If the print then throws, the row is already stored,
        // and pressing the button again with the same inputs is taken as a reprint and not counted
        // twice.
        lastRecorded() = c;
    }
    // The tick is read here and cleared only after print() returns, so a print that throws leaves
    // it set for the next try.
    const QStringList notice = swineFeverNotice(m_restricted->isChecked());
    // The dispatch date is also passed as the date of issue, so a document printed on a later day
    // still carries the date from the form.
    PrintOutput(ctx.print).print({commercialDocumentPage(c, notice, c.dispatchDate)}, QStringLiteral("atev_adatlap"),
                                 m_documentCopies->value());
    // The notice belongs to this consignment only.
    m_restricted->setChecked(false);
}

// Prints without asking about a reprint or storing a row, so tickets can be repeated without
// affecting the statistics. The restriction tick is neither used nor cleared, so it is still there
// for a document printed afterwards.
void ByproductDocumentScreen::printTicket()
{
    settleQuantity();
    const Consignment c = consignment();
    PrintOutput(ctx.print).print({weighingTicketPage(c, c.dispatchDate)}, QStringLiteral("merlegjegy"),
                                 m_ticketCopies->value());
}

} // namespace vz::byproducts
