/*
 * Collects the data of one acceptance declaration, writes it as a PDF, optionally prints it, and
 * hands the PDF to the mail sender screen. applyArguments sets the customer and empties the
 * fields. Both output buttons then copy the fields through declaration(), write the PDF, attach it
 * and clear what differs per delivery. The mail button only opens the sender with what earlier
 * outputs attached. Each of the three combo boxes carries its list file name as a property, which
 * is how loading and reloading find the source.
 */
#include "paperwork/data_sheet_screen.h"
#include "data/errors.h"
#include "paperwork/mail_sender_screen.h"
#include "paperwork/paperwork_pages.h"
#include "paperwork/paperwork_ui.h"
#include "print/print_output.h"
#include "ui/form.h"
#include "ui/list_file.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::paperwork {

namespace {
constexpr auto kDocumentName = "atveteli_nyilatkozat";
}

DataSheetScreen::DataSheetScreen(ScreenContext &context, const QVariantMap &args, QWidget *parent) :
    Screen(context, QStringLiteral("Adatlap kitöltő"), parent)
{
    setObjectName(QStringLiteral("dataSheetScreen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // The widgets must exist before applyArguments, which writes to the labels and the fields.
    buildUi();
    applyArguments(args);
    // Created with the program: the lists that can be read are loaded; a missing list file is
    // reported when the window is used.
    for (QComboBox *combo : {m_tractorPlate, m_trailerPlate, m_address}) {
        const QString path = ctx.workFile(combo->property("listFile").toString());
        if (QFileInfo::exists(path))
            guard([&] { loadComboFromListFile(combo, path); });
    }
}

void DataSheetScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *body = new QHBoxLayout;
    root->addLayout(body);

    // The customer of the ribbon command.
    auto *customerBox = new QGroupBox(QStringLiteral(" Vevő "), this);
    auto *customerGrid = new QGridLayout(customerBox);
    // Each value takes two grid rows, the caption above its label: row 1 gives grid rows 2 and 3.
    // Three values fill rows 0 to 5, so row 6 takes the spare height and keeps them at the top.
    auto value = [&](const QString &caption, const QString &name, int row) {
        QLabel *label = form::valueLabel(customerBox, name, {.bold = true});
        customerGrid->addWidget(form::caption(caption + QLatin1Char(':'), label), row * 2, 0);
        customerGrid->addWidget(label, row * 2 + 1, 0);
        return label;
    };
    m_customerName = value(QStringLiteral("Vevő neve"), QStringLiteral("customerName"), 0);
    m_vatNumber = value(QStringLiteral("Közösségi adószám"), QStringLiteral("vatNumber"), 1);
    m_country = value(QStringLiteral("Ország"), QStringLiteral("country"), 2);
    customerGrid->setRowStretch(6, 1);
    body->addWidget(customerBox);

    auto *inputs = new QGridLayout;
    body->addLayout(inputs, 1);
    int row = 0;
    m_invoiceNumber = form::lineEdit(this, QStringLiteral("invoiceNumber"));
    form::addRow(inputs, row++, 0, QStringLiteral("Számlaszám:"), m_invoiceNumber);
    m_invoiceDate = form::dateEdit(this, QStringLiteral("invoiceDate"));
    form::addRow(inputs, row++, 0, QStringLiteral("Dátum:"), m_invoiceDate);
    m_amount = form::lineEdit(this, QStringLiteral("amount"));
    form::addRow(inputs, row++, 0, QStringLiteral("EUR összege:"), m_amount);

    auto listCombo = [&](const QString &name, const QString &file) {
        QComboBox *c = form::comboBox(this, name);
        // The constructor, reloadLists and reloadListFile read this property back; a combo without
        // it would ask for a file with an empty name.
        c->setProperty("listFile", file);
        c->setMinimumWidth(300);
        return c;
    };
    m_tractorPlate = listCombo(QStringLiteral("tractorPlate"), kTractorPlatesFile);
    // row is not advanced here because the edit button goes into column 2 of the same row; the
    // button's line advances it.
    form::addRow(inputs, row, 0, QStringLiteral("Rendszám:"), m_tractorPlate);
    auto *editTractor = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("editTractorPlatesButton"));
    inputs->addWidget(editTractor, row++, 2);
    m_trailerPlate = listCombo(QStringLiteral("trailerPlate"), kTrailerPlatesFile);
    // Both plate fields show the same caption, so the accessible name is what tells this one apart
    // for a screen reader.
    m_trailerPlate->setAccessibleName(QStringLiteral("Pót rendszám"));
    form::addRow(inputs, row, 0, QStringLiteral("Rendszám:"), m_trailerPlate);
    auto *editTrailer = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("editTrailerPlatesButton"));
    inputs->addWidget(editTrailer, row++, 2);
    m_address = listCombo(QStringLiteral("deliveryAddress"), kAddressesFile);
    form::addRow(inputs, row++, 0, QStringLiteral("Szállítás címe:"), m_address);
    m_cmrNumber = form::lineEdit(this, QStringLiteral("cmrNumber"));
    form::forceUpperCase(m_cmrNumber);
    form::addRow(inputs, row++, 0, QStringLiteral("CMR száma:"), m_cmrNumber);
    m_preview = form::checkBox(this, QStringLiteral("Előnézet"), QStringLiteral("previewCheck"));
    m_preview->setVisible(false); // kept for a preview instead of direct printing; never offered
    inputs->addWidget(m_preview, row++, 1);
    inputs->setRowStretch(row, 1);

    auto *buttons = new QHBoxLayout;
    auto *print = form::button(this, QStringLiteral("Nyomtat és PDF"), QStringLiteral("printAndPdfButton"));
    auto *pdfOnly = form::button(this, QStringLiteral(" Csak PDF mentése"), QStringLiteral("pdfOnlyButton"));
    auto *mail = form::button(this, QStringLiteral("Email"), QStringLiteral("emailButton"));
    buttons->addStretch(1);
    buttons->addWidget(print);
    buttons->addWidget(pdfOnly);
    buttons->addWidget(mail);
    root->addLayout(buttons);
    // Taken after the layouts are filled, since the size hint depends on their content. The larger
    // value wins in each direction: a hint of 650 x 430 gives a window of 720 x 430.
    setFixedSize(sizeHint().expandedTo(QSize(720, 400)));

    onEvent(print, &QPushButton::clicked, [this] { printAndSave(); });
    onEvent(pdfOnly, &QPushButton::clicked, [this] { saveOnly(); });
    onEvent(mail, &QPushButton::clicked, [this] { prepareMail(); });
    onEvent(editTractor, &QPushButton::clicked, [this] { editLists(); });
    onEvent(editTrailer, &QPushButton::clicked, [this] { editLists(); });
}

void DataSheetScreen::applyArguments(const QVariantMap &args)
{
    Customer customer{args.value(QStringLiteral("customerName")).toString(),
                      args.value(QStringLiteral("vatNumber")).toString(),
                      args.value(QStringLiteral("country")).toString()};
    // Without a name the call changes nothing, so a declaration in progress stays.
    if (customer.name.isEmpty())
        return;
    // Must run before m_customer is overwritten, as it compares old and new. From no customer to A
    // nothing is cleared, from A to B the attachments go, and A again keeps them while the fields
    // are still emptied below.
    if (customer.name != m_customer.name && !m_customer.name.isEmpty()) {
        // Another customer: the declarations collected so far belong to the previous one.
        if (ctx.screens)
            if (auto *sender = qobject_cast<MailSenderScreen *>(ctx.screens->existingInstance(screen_keys::Mailer)))
                sender->clearAttachments();
    }
    m_customer = customer;
    m_customerName->setText(customer.name);
    m_vatNumber->setText(customer.vatNumber);
    m_country->setText(customer.country);
    clearDeclaration();
}

void DataSheetScreen::clearDeclaration()
{
    // A customer command starts a new declaration: nothing of the previous one (another
    // customer's invoice among them) may go out with it.
    m_invoiceNumber->clear();
    // A date edit cannot be blank, so today's date stands for an empty field.
    m_invoiceDate->setDate(QDate::currentDate());
    m_amount->clear();
    for (QComboBox *combo : {m_tractorPlate, m_trailerPlate, m_address}) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    m_cmrNumber->clear();
}

// A copy of the fields as they stand, with no trimming or checking. printAndSave takes it once for
// both the PDF and the print, so the two show the same data.
Declaration DataSheetScreen::declaration() const
{
    Declaration d;
    d.customer = m_customer;
    d.invoiceNumber = m_invoiceNumber->text();
    d.invoiceDate = m_invoiceDate->date();
    d.amount = m_amount->text();
    d.tractorPlate = m_tractorPlate->currentText();
    d.trailerPlate = m_trailerPlate->currentText();
    d.address = m_address->currentText();
    d.cmrNumber = m_cmrNumber->text();
    return d;
}

void DataSheetScreen::onActivated()
{
    reloadLists();
}

void DataSheetScreen::reloadLists()
{
    // Every list is tried; what the user typed or chose stays. The files that cannot be read are
    // named in one message.
    QStringList failures;
    for (QComboBox *combo : {m_tractorPlate, m_trailerPlate, m_address}) {
        try {
            reloadKeepingText(combo, ctx.workFile(combo->property("listFile").toString()));
        } catch (const FileError &e) {
            failures << e.text();
        }
    }
    // The collected errors go on as one FileError, through onActivated to its caller. An exception
    // of another type is not collected and ends the loop at once.
    if (!failures.isEmpty())
        throw FileError(failures.join(QLatin1Char('\n')));
}

void DataSheetScreen::reloadListFile(const QString &fileName)
{
    // The comparison is exact, case included; a name that none of the combos carries does nothing.
    for (QComboBox *combo : {m_tractorPlate, m_trailerPlate, m_address})
        if (combo->property("listFile").toString() == fileName)
            guard([&] { reloadKeepingText(combo, ctx.workFile(fileName)); });
}

MailSenderScreen *DataSheetScreen::mailSender()
{
    return startupScreen<MailSenderScreen>(ctx, screen_keys::Mailer);
}

QString DataSheetScreen::writePdf(const Declaration &d)
{
    // The name comes from typed texts: it is made fit for a file name and must stay in the folder.
    const QString path = pathInFolder(pdfFolder(ctx), declarationPdfName(d));
    PrintOutput::savePdf({declarationPage(declarationFields(d))}, path, QStringLiteral("ÁTVÉTELI NYILATKOZAT"));
    return QDir::toNativeSeparators(path);
}

void DataSheetScreen::printAndSave()
{
    const Declaration d = declaration();
    MailSenderScreen *sender = mailSender();
    const QString path = writePdf(d);
    // Attached before printing: if the print step throws, the PDF is already with the mail sender,
    // and the fields keep their content because clearing comes last.
    sender->addAttachment(path);
    const PageList pages{declarationPage(declarationFields(d))};
    if (m_preview->isChecked())
        showPrintPreviewDialog(ctx, this, pages, QString::fromUtf8(kDocumentName), 1);
    else
        PrintOutput(ctx.print).print(pages, QString::fromUtf8(kDocumentName), 1);
    clearAfterOutput();
}

// The printAndSave sequence without the printer. An exception from writePdf ends it before the
// message, so nothing is announced or attached and the fields stay filled for another try.
void DataSheetScreen::saveOnly()
{
    const Declaration d = declaration();
    MailSenderScreen *sender = mailSender();
    const QString path = writePdf(d);
    ctx.dialogs.message(this, QStringLiteral("A PDF állomány \"%1\" néven elkészült!").arg(path));
    sender->addAttachment(path);
    clearAfterOutput();
}

// The last step of both outputs. The plates stay too, so several papers for one vehicle need no
// retyping; clearDeclaration is the one that empties everything.
void DataSheetScreen::clearAfterOutput()
{
    // The invoice number and date stay: the next declaration of the same invoice needs only a new
    // amount, CMR number and address.
    m_amount->clear();
    m_cmrNumber->clear();
    m_address->setCurrentIndex(-1);
    m_address->setEditText(QString());
}

// Writes no PDF: the fields on screen reach the mail only if printAndSave or saveOnly ran first.
// The date is read from its field now, so the subject and text depend on clearAfterOutput having
// left it in place.
void DataSheetScreen::prepareMail()
{
    MailSenderScreen *sender = mailSender();
    const QDate date = m_invoiceDate->date();
    sender->prepare(declarationMailSubject(date),
                    declarationMailLines(date, ctx.mail.greetingName, ctx.mail.signatureName));
    sender->setWindowTitle(QStringLiteral("Email"));
    sender->setTitleBand(Screen::bandText(QStringLiteral("Email küldés")));
    // For a sender window that is already open, show alone would leave it where it is; raise and
    // activateWindow bring it forward.
    sender->show();
    sender->raise();
    sender->activateWindow();
}

// Serves both edit buttons and passes no file name on, so either one opens the lists screen in the
// same way.
void DataSheetScreen::editLists()
{
    showStartupScreen(ctx, screen_keys::SettingsLists);
}

} // namespace vz::paperwork
