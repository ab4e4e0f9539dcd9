// The export paperwork screens driven as a user drives them: the customer data sheet with its
// declaration PDFs and prints, the EKÁER overprint, the washing certificate, and the settings lists
// that feed their drop-downs. PDFs are read back with poppler's pdftotext.
#include "paperwork/data_sheet_screen.h"
#include "paperwork/mail_sender_screen.h"
#include "paperwork_fixture.h"
#include "print/pdf_reader.h"
#include "ui/screen_keys.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QtTest>

using namespace vz;
using namespace vz::paperwork;
using namespace vz::test;

namespace {

// The text of a PDF with runs of blanks made one.
QString textOf(const QString &pdf)
{
    // Squeezing lets expected texts be written with single spaces, however pdftotext pads the
    // words to mimic the page layout.
    return squeezed(pdfText(pdf));
}

// Entries come in list order, blank and repeated ones included, so comparing the result checks
// order and count as well as content. Text typed into the edit field does not appear unless it is
// also an entry.
QStringList comboEntries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Reads the raw bytes without text mode, so encoding, blank lines and the final newline are all
// compared exactly.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker instead of an empty array, so a failed read is
    // not mistaken for an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString &dir)
{
    // Hidden files are asked for as well, because a name starting with a dot would otherwise
    // escape the check on where files land. Paths are relative to the folder, so a caller can test
    // them by their first folder name.
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting gives the same list for the same tree.
    out.sort();
    return out;
}

} // namespace

class PaperworkScreensTest : public QObject {
    Q_OBJECT
    PaperworkFixture fx;

    // Looks a control up by type and object name inside the given window. The names in this class
    // are therefore a contract with the screens: renaming a control there breaks the tests at run
    // time, not at compile time.
    template <typename T> T *w(QWidget *screen, const char *name)
    {
        return child<T>(screen, QString::fromLatin1(name));
    }

    // Fills the data sheet of an invoice of 5 March 2024.
    void fillDeclaration(DataSheetScreen *s, const QString &address, const QString &cmr,
                         const QString &trailer = QStringLiteral("XYZ-987"))
    {
        // Sets every input field, including those a save leaves alone, so it can be called again
        // on a used screen. The date given here is what file names show as "2024. 03. 05.".
        replaceText(w<QLineEdit>(s, "invoiceNumber"), QStringLiteral("SZ-2024/0117"));
        w<QDateEdit>(s, "invoiceDate")->setDate(QDate(2024, 3, 5));
        // The amount is text with a blank between thousands and a comma for decimals; the
        // declaration is expected to carry it exactly as typed.
        replaceText(w<QLineEdit>(s, "amount"), QStringLiteral("12 345,60"));
        // The tractor plate is picked from the loaded list and must be one of its entries. Trailer
        // and address are typed instead, so they may be values that no list holds.
        chooseEntry(w<QComboBox>(s, "tractorPlate"), QStringLiteral("ABC-123"));
        typeInto(w<QComboBox>(s, "trailerPlate"), trailer);
        typeInto(w<QComboBox>(s, "deliveryAddress"), address);
        replaceText(w<QLineEdit>(s, "cmrNumber"), cmr);
    }

private slots:
    void initTestCase() { fx.initCase(QStringLiteral("t_paperwork_screens")); }
    void cleanupTestCase() { fx.cleanupCase(); }
    // Runs before each data row too. Tests that compare the whole list of saved or printed files
    // count on starting with none.
    void init() { fx.initTest(); }
    void cleanup() { fx.cleanupTest(); }

    // "Nyomtat és PDF": the declaration saved under its name in the PDF folder and printed once,
    // every field and fixed text in place; the file joins the mail's attachments; the amount, CMR
    // number and address are emptied for the next declaration of the same invoice.
    void declarationPrintedAndSaved()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        QCOMPARE(w<QLabel>(s, "customerName")->text(), QStringLiteral("DRV-OKS s.r.o."));
        // These are the lines of rendszam_a.txt in file order; other tests rewrite that file and
        // expect this list to follow.
        QCOMPARE(comboEntries(w<QComboBox>(s, "tractorPlate")), (QStringList{"ABC-123", "DEF-456"}));
        fillDeclaration(s, QStringLiteral("Nové Zámky, Hlavná 12/3"), QStringLiteral("cmr-88"));
        QCOMPARE(w<QLineEdit>(s, "cmrNumber")->text(), QStringLiteral("CMR-88")); // shown in upper case
        click(buttonByCaption(s, QStringLiteral("Nyomtat és PDF")));
        // A successful print is silent, so any recorded dialog is a failure, and its text becomes
        // the failure message.
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));

        // The name is built as address, date and CMR number joined by " - ". The slash of "12/3"
        // cannot stand in a file name and becomes an underscore, giving "12_3".
        const QString saved = QDir(fx.pdfDir()).filePath("Nové Zámky, Hlavná 12_3 - 2024. 03. 05. - CMR-88.pdf");
        // Comparing the whole list also proves that no second file was left in the folder.
        QCOMPARE(fx.savedDeclarations(), QStringList{saved});
        QCOMPARE(fx.printed().size(), 1); // one copy printed
        QCOMPARE(fx.mailSender()->attachments(), QStringList{saved});
        QCOMPARE(pdfPageCount(saved), 1);

        const QString text = textOf(saved);
        // The wording is checked in pieces, so a failure names the missing one. The address keeps
        // its slash here, as only the file name replaces it. The plates are joined by a comma
        // without a blank, and the closing date has no leading zeros: "3. (hó) 5. (nap)".
        for (const QString &expected : {
                 QStringLiteral("ÁTVÉTELI NYILATKOZAT"),
                 QStringLiteral("Az EURÓPAI UNIÓ közösségi DRV-OKS s.r.o. nevű,"),
                 QStringLiteral("SK4081926357 közösségi adószámú vevője nyilatkozunk, hogy a"),
                 QStringLiteral("HU70418253 közösségi adószámú Kovarét-ZB Kft. által a(z)"),
                 QStringLiteral("SZ-2024/0117 számlaszámú, 2024. 03. 05. dátumú, 12 345,60 EUR"),
                 QStringLiteral("összegű számlában felénk leszámlázott termékeket a termékértékesítés"),
                 QStringLiteral("közvetlen következményeként ABC-123,XYZ-987 rendszámú saját"),
                 QStringLiteral("fuvareszközzel kiszállítottuk Magyarországról az eladó telephelyéről"),
                 QStringLiteral("SZLOVÁKIA országba, Nové Zámky, Hlavná 12/3"),
                 QStringLiteral("címre, mely címen azokat végleges jelleggel a mai napon átvettük."),
                 QStringLiteral("Nyilatkozunk, hogy eladó közösségen belüli termékértékesítést teljesített,"),
                 QStringLiteral("ezért ÁFA-t nem számított fel felénk és az adó fizetésére mi vagyunk kötelezettek."),
                 QStringLiteral("2024. (év) 3. (hó) 5. (nap)"),
                 QStringLiteral(".............................."),
                 QStringLiteral("vevő cégszerű aláírása"),
                 QStringLiteral("Mellékletek:"),
                 QStringLiteral("CMR-88 számú CMR"),
                 QStringLiteral("számú menetlevél"),
             })
            QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(expected, text)));
        // The printed copy is the same declaration.
        QCOMPARE(textOf(fx.printed().first()), text);

        // The screen clears itself after a successful output only; missingPdfFolderChangesNothing
        // holds the other half of this rule.
        QVERIFY(w<QLineEdit>(s, "amount")->text().isEmpty());
        QVERIFY(w<QLineEdit>(s, "cmrNumber")->text().isEmpty());
        QVERIFY(w<QComboBox>(s, "deliveryAddress")->currentText().isEmpty());
        // The invoice number and date have to survive, since the next declaration of the invoice
        // is made without typing them again.
        QCOMPARE(w<QLineEdit>(s, "invoiceNumber")->text(), QStringLiteral("SZ-2024/0117"));
        QCOMPARE(w<QDateEdit>(s, "invoiceDate")->date(), QDate(2024, 3, 5));
    }

    // " Csak PDF mentése": the file and the message naming it, nothing printed. A second
    // declaration of the same invoice needs only a new CMR number, amount and address; saving the
    // same declaration again overwrites its file and lists it once.
    void pdfOnlyNamesTheFileAndListsEachFileOnce()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        // The empty trailer is passed explicitly to override the default plate.
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("A1"), QString());
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        const QString first = QDir(fx.pdfDir()).filePath("Győr, Fő tér 1. - 2024. 03. 05. - A1.pdf");
        // The message gives the full path with Qt's forward slashes, unlike the error for a
        // missing folder, which uses native separators.
        QCOMPARE(fx.env->dialogs.messages, QStringList{"A PDF állomány \"" + first + "\" néven elkészült!"});
        QVERIFY(fx.printed().isEmpty());
        // No trailer: the tractor plate and the comma.
        QVERIFY2(textOf(first).contains("közvetlen következményeként ABC-123, rendszámú saját"),
                 qPrintable(textOf(first)));

        // Only the three emptied fields are filled again. Number, date and tractor plate come from
        // the first declaration, and the text of the second PDF shows that they were kept.
        typeInto(w<QComboBox>(s, "deliveryAddress"), QStringLiteral("Győr, Fő tér 1."));
        replaceText(w<QLineEdit>(s, "amount"), QStringLiteral("99"));
        replaceText(w<QLineEdit>(s, "cmrNumber"), QStringLiteral("A2"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        const QString second = QDir(fx.pdfDir()).filePath("Győr, Fő tér 1. - 2024. 03. 05. - A2.pdf");
        // "99" prints as "99 EUR": no decimals are added to what was typed.
        QVERIFY(textOf(second).contains("SZ-2024/0117 számlaszámú, 2024. 03. 05. dátumú, 99 EUR"));

        // The same address, date and CMR number lead to the same file name as the second save. The
        // amount stays empty this time, and the save still goes through.
        typeInto(w<QComboBox>(s, "deliveryAddress"), QStringLiteral("Győr, Fő tér 1."));
        replaceText(w<QLineEdit>(s, "cmrNumber"), QStringLiteral("A2"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        // Three saves give two files and two attachments, because the third wrote over the second.
        // Attachments are kept in the order of their first save.
        QCOMPARE(fx.savedDeclarations(), (QStringList{first, second}));
        QCOMPARE(fx.mailSender()->attachments(), (QStringList{first, second}));
        // The message appears for each save, the overwriting one included.
        QCOMPARE(fx.env->dialogs.messages.size(), 3);
        QVERIFY(fx.env->dialogs.errors.isEmpty());
    }

    // Addresses and CMR numbers that a file name cannot hold as they are: the declaration is still
    // saved, directly in the PDF folder, and nothing is written anywhere else.
    void hostileNamesStayInThePdfFolder_data()
    {
        // The first two columns are typed into the screen, the third is the file name expected
        // from them.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("cmr");
        QTest::addColumn<QString>("fileName");
        // A separator is replaced rather than obeyed: without that the name would ask for a file
        // "3 - ..." inside a folder "Hlavná 12".
        QTest::newRow("slash in the address") << "Hlavná 12/3"
                                              << "X1"
                                              << "Hlavná 12_3 - 2024. 03. 05. - X1.pdf";
        // The CMR number is cleaned as a part of its own: "../X" loses its leading dots and its
        // slash becomes an underscore, which leaves "_X" even in the middle of the name.
        QTest::newRow("CMR climbing out") << "Fő utca 1"
                                          << "../X"
                                          << "Fő utca 1 - 2024. 03. 05. - _X.pdf";
        // Only the dots at the start are dropped. "../../kint" becomes "_.._kint", where the inner
        // dots are harmless because no slash is left beside them.
        QTest::newRow("address climbing out") << "../../kint"
                                              << "1"
                                              << "_.._kint - 2024. 03. 05. - 1.pdf";
        // Each reserved character becomes one underscore and none are merged, so "A|B*?" ends as
        // "A_B__". Blanks stay as they are.
        QTest::newRow("reserved characters") << "Wien: \"Zentrale\" <1>"
                                             << "A|B*?"
                                             << "Wien_ _Zentrale_ _1_ - 2024. 03. 05. - A_B__.pdf";
        // A leading dot would hide the file on Unix systems, so it is dropped without a
        // replacement.
        QTest::newRow("hidden file") << ".rejtett"
                                     << "2"
                                     << "rejtett - 2024. 03. 05. - 2.pdf";
    }
    void hostileNamesStayInThePdfFolder()
    {
        QFETCH(QString, address);
        QFETCH(QString, cmr);
        QFETCH(QString, fileName);
        // The listing is taken before the screen opens, so that anything written from then on
        // counts as added.
        const QStringList before = filesBelow(fx.work.path());
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, address, cmr);
        click(buttonByCaption(s, QStringLiteral("Nyomtat és PDF")));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));
        const QString saved = QDir(fx.pdfDir()).filePath(fileName);
        QCOMPARE(fx.savedDeclarations(), QStringList{saved});
        // The document itself must show the address as typed; the cleaning is for the file name
        // alone.
        QVERIFY(textOf(saved).contains(QStringLiteral("SZLOVÁKIA országba, ") + address));
        // What remains after taking away the earlier listing is what this run wrote. It covers the
        // whole work folder, so a file that climbed one level out of the PDF folder would show up
        // here.
        QStringList added = filesBelow(fx.work.path());
        for (const QString &f : before)
            added.removeOne(f);
        // Paths are relative with forward slashes, so the first folder name decides. The print
        // folder also lies below the work folder and is the one other place where output may
        // appear.
        for (const QString &f : added)
            QVERIFY2(f.startsWith("PDF/") || f.startsWith(QFileInfo(fx.printDir).fileName() + "/"), qPrintable(f));
        QCOMPARE(added.size(), 2); // the saved declaration and the printed copy
    }

    // Without the PDF folder nothing is saved or printed, the attachments stay and so does every
    // field; the message names the folder.
    void missingPdfFolderChangesNothing()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        // One good save first, so that there is an attachment which the failing attempts could
        // lose.
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("B7"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        QCOMPARE(fx.savedDeclarations().size(), 1);
        // The list is remembered before the folder goes. Its file is deleted with the folder, yet
        // the entry is expected to stay in the list.
        const QStringList attachments = fx.mailSender()->attachments();
        QDir(fx.pdfDir()).removeRecursively();
        // The good save left a message; the counts below need to start from zero.
        fx.env->dialogs.clear();

        // The save emptied amount, CMR number and address, so they are typed again, with a new CMR
        // number to tell this attempt from the saved one.
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("B8"));
        // Both buttons are tried on the same fields without refilling. The second pass works only
        // because the first one left everything in place.
        for (const char *caption : {"Nyomtat és PDF", " Csak PDF mentése"}) {
            click(buttonByCaption(s, QString::fromUtf8(caption)));
            QCOMPARE(fx.env->dialogs.errors.size(), 1);
            // The path is shown with the separators of the platform, so the expected text has to
            // be converted too.
            QVERIFY2(fx.env->dialogs.errors.first().contains(QDir::toNativeSeparators(fx.pdfDir())),
                     qPrintable(fx.env->dialogs.errors.first()));
            QVERIFY(fx.env->dialogs.messages.isEmpty());
            QVERIFY(fx.printed().isEmpty());
            // The folder must not be created again silently by the attempt to save.
            QVERIFY(!QFileInfo::exists(fx.pdfDir()));
            QCOMPARE(fx.mailSender()->attachments(), attachments);
            QCOMPARE(w<QLineEdit>(s, "amount")->text(), QStringLiteral("12 345,60"));
            QCOMPARE(w<QLineEdit>(s, "cmrNumber")->text(), QStringLiteral("B8"));
            QCOMPARE(w<QComboBox>(s, "deliveryAddress")->currentText(), QStringLiteral("Győr, Fő tér 1."));
            // Each pass expects exactly one error, so the record is emptied between them.
            fx.env->dialogs.clear();
        }
    }

    // The declarations collected for one customer are not offered with the next customer's mail.
    void anotherCustomerStartsTheAttachmentsAnew()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("D1"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        QCOMPARE(fx.mailSender()->attachments().size(), 1);

        // The same customer's command again keeps them.
        QCOMPARE(fx.openDataSheet(drvCustomer()), s);
        // Opening the sheet again must not be taken for a change of customer, or the declarations
        // collected so far would be lost.
        QCOMPARE(fx.mailSender()->attachments().size(), 1);

        // One window serves all customers: the pointer is the same and only its content changes.
        QCOMPARE(fx.openDataSheet(mirelCustomer()), s);
        QCOMPARE(w<QLabel>(s, "customerName")->text(), QStringLiteral("Mirel s.r.o"));
        QCOMPARE(w<QLabel>(s, "vatNumber")->text(), QStringLiteral("SK4096385521"));
        // The list is emptied by the change of customer itself, before anything is saved for the
        // new one.
        QVERIFY(fx.mailSender()->attachments().isEmpty());
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("M1"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        const QStringList attachments = fx.mailSender()->attachments();
        QCOMPARE(attachments.size(), 1);
        // The one attachment is checked by its content, which shows that it belongs to the second
        // customer and is not a leftover. The name is printed as stored, here without a final dot.
        QVERIFY(textOf(attachments.first()).contains("Az EURÓPAI UNIÓ közösségi Mirel s.r.o nevű,"));
    }

    // A customer command empties every field of the previous declaration: another customer's
    // declaration cannot go out with the invoice, amount, plates or CMR of the one before.
    void anotherCustomersCommandEmptiesTheDeclaration()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("D1"));
        click(buttonByCaption(s, QStringLiteral("Nyomtat és PDF")));
        QCOMPARE(fx.savedDeclarations().size(), 1);
        // What the print leaves for the next declaration of the same invoice...
        replaceText(w<QLineEdit>(s, "amount"), QStringLiteral("777"));
        replaceText(w<QLineEdit>(s, "cmrNumber"), QStringLiteral("D2"));

        // ...is gone with the next customer's command.
        QCOMPARE(fx.openDataSheet(mirelCustomer()), s);
        QCOMPARE(w<QLabel>(s, "customerName")->text(), QStringLiteral("Mirel s.r.o"));
        for (const char *name : {"invoiceNumber", "amount", "cmrNumber"})
            QVERIFY2(w<QLineEdit>(s, name)->text().isEmpty(), name);
        for (const char *name : {"tractorPlate", "trailerPlate", "deliveryAddress"}) {
            QVERIFY2(w<QComboBox>(s, name)->currentText().isEmpty(), name);
            QCOMPARE(w<QComboBox>(s, name)->currentIndex(), -1);
        }
        QCOMPARE(w<QDateEdit>(s, "invoiceDate")->date(), QDate::currentDate());
        // The lists are still offered.
        QCOMPARE(comboEntries(w<QComboBox>(s, "tractorPlate")), (QStringList{"ABC-123", "DEF-456"}));

        // The new customer's own declaration carries only what was typed for it.
        typeInto(w<QComboBox>(s, "deliveryAddress"), QStringLiteral("Nové Zámky, Hlavná 12/3"));
        replaceText(w<QLineEdit>(s, "cmrNumber"), QStringLiteral("M1"));
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        const QStringList attachments = fx.mailSender()->attachments();
        QCOMPARE(attachments.size(), 1);
        const QString text = textOf(attachments.first());
        QVERIFY2(text.contains("Az EURÓPAI UNIÓ közösségi Mirel s.r.o nevű,"), qPrintable(text));
        for (const char *old : {"SZ-2024/0117", "12 345,60", "777", "ABC-123", "XYZ-987", "D1", "D2"})
            QVERIFY2(!text.contains(QString::fromUtf8(old)), old);

        // The same customer's command again starts anew as well.
        replaceText(w<QLineEdit>(s, "invoiceNumber"), QStringLiteral("SZ-2"));
        QCOMPARE(fx.openDataSheet(mirelCustomer()), s);
        QVERIFY(w<QLineEdit>(s, "invoiceNumber")->text().isEmpty());
    }

    // A line break pasted into the address or the CMR number (clipboard and Ctrl+V) prints as one
    // line, the same text the file is named after: no field runs over the rows beside it.
    void pastedLineBreaksPrintOnOneLine()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, QString(), QString());
        auto paste = [](QLineEdit *edit, const QString &clip) {
            QGuiApplication::clipboard()->setText(clip);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        };
        QLineEdit *address = w<QComboBox>(s, "deliveryAddress")->lineEdit();
        paste(address, QStringLiteral("Fő utca 1\n2000 Szentendre\n"));
        QVERIFY2(address->text().contains(QLatin1Char('\n')), qPrintable(address->text())); // as pasted
        QLineEdit *cmr = w<QLineEdit>(s, "cmrNumber");
        paste(cmr, QStringLiteral("cmr-7\r\n"));
        QTest::keyClick(cmr, Qt::Key_Return); // Enter adds nothing
        click(buttonByCaption(s, QStringLiteral("Nyomtat és PDF")));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));

        const QString saved = QDir(fx.pdfDir()).filePath("Fő utca 1 2000 Szentendre - 2024. 03. 05. - CMR-7.pdf");
        QCOMPARE(fx.savedDeclarations(), QStringList{saved});
        for (const QString &pdf : {saved, fx.printed().value(0)}) {
            QStringList lines;
            for (const QString &line : textOf(pdf).split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    lines << line.trimmed();
            const qsizetype at = lines.indexOf(QStringLiteral("SZLOVÁKIA országba, Fő utca 1 2000 Szentendre"));
            QVERIFY2(at > 0, qPrintable(lines.join('\n')));
            QCOMPARE(lines.value(at - 1),
                     QStringLiteral("fuvareszközzel kiszállítottuk Magyarországról az eladó telephelyéről"));
            QCOMPARE(lines.value(at + 1),
                     QStringLiteral("címre, mely címen azokat végleges jelleggel a mai napon átvettük."));
            const qsizetype cmrAt = lines.indexOf(QStringLiteral("CMR-7 számú CMR"));
            QVERIFY2(cmrAt > 0, qPrintable(lines.join('\n')));
            QCOMPARE(lines.value(cmrAt - 1), QStringLiteral("Mellékletek:"));
            QCOMPARE(lines.value(cmrAt + 1), QStringLiteral("számú menetlevél"));
        }
    }

    // Coming back to the data sheet reloads its lists and keeps what the user typed; a missing
    // list file is named once, however often the window comes back, and the other lists still load.
    void activationReloadsListsAndKeepsTypedText()
    {
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, QStringLiteral("Sajátkezű cím 5."), QStringLiteral("K9"));
        // Both files change while the sheet is open, so only a reload can bring in the third plate
        // and notice the missing address list.
        writeFile(fx.workFile("rendszam_a.txt"), "ABC-123\nDEF-456\nÚJ-777\n");
        QFile::remove(fx.workFile("cimek.txt"));
        // Three returns with the file still missing must give one error in total, not three.
        for (int i = 0; i < 3; ++i) {
            deactivate(s);
            activate(s);
        }
        QCOMPARE(fx.env->dialogs.errors.size(), 1);
        QVERIFY2(fx.env->dialogs.errors.first().contains("cimek.txt"), qPrintable(fx.env->dialogs.errors.first()));
        QCOMPARE(comboEntries(w<QComboBox>(s, "tractorPlate")), (QStringList{"ABC-123", "DEF-456", "ÚJ-777"}));
        // The chosen plate must still be current after its list was filled anew.
        QCOMPARE(w<QComboBox>(s, "tractorPlate")->currentText(), QStringLiteral("ABC-123"));
        QCOMPARE(w<QComboBox>(s, "trailerPlate")->currentText(), QStringLiteral("XYZ-987"));
        // This address was typed by hand and its list file is gone, so the text has to be carried
        // over by the reload itself.
        QCOMPARE(w<QComboBox>(s, "deliveryAddress")->currentText(), QStringLiteral("Sajátkezű cím 5."));
        QCOMPARE(w<QLineEdit>(s, "invoiceNumber")->text(), QStringLiteral("SZ-2024/0117"));
        QCOMPARE(w<QLineEdit>(s, "amount")->text(), QStringLiteral("12 345,60"));
        QCOMPARE(w<QLineEdit>(s, "cmrNumber")->text(), QStringLiteral("K9"));
    }

    // "Email" prepares the mail sender: subject and text of the invoice date, the names of the
    // greeting and the signature from the settings, caption and title band, shown.
    void emailPreparesTheMailSender()
    {
        fx.env->config.mailGreetingName = QStringLiteral("Zuzana");
        fx.env->config.mailSignatureName = QStringLiteral("Erika");
        // The changed names reach the screens through applyConfig, so it has to run before the
        // mail is prepared.
        fx.env->ctx.applyConfig();
        DataSheetScreen *s = fx.openDataSheet(drvCustomer());
        fillDeclaration(s, QStringLiteral("Győr, Fő tér 1."), QStringLiteral("E1"));
        // The save empties three fields but keeps the invoice date, from which the subject and
        // text of the mail are made.
        click(buttonByCaption(s, QStringLiteral(" Csak PDF mentése")));
        MailSenderScreen *m = fx.mailSender();
        // Old text is put in first to prove that preparing the mail replaces it and does not
        // append.
        w<QPlainTextEdit>(m, "messageText")->setPlainText(QStringLiteral("régi szöveg"));
        click(buttonByCaption(s, QStringLiteral("Email")));
        QVERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Email"));
        QCOMPARE(m->titleBandText(), QStringLiteral(" -= Email küldés =- "));
        QCOMPARE(w<QLineEdit>(m, "subject")->text(),
                 QStringLiteral("Kovarét-ZB Kft. átvételi nyilatkozatok 2024. 03. 05."));
        // The comparison is exact line by line: the spacer lines hold one blank each, and the line
        // of the greeting ends in a blank after its comma.
        QCOMPARE(
            w<QPlainTextEdit>(m, "messageText")->toPlainText().split('\n'),
            (QStringList{"Kedves Zuzana!", " ", " ", "Mellékelten küldöm a 2024. 03. 05.-i átvételi nyilatkozatot!",
                         " ", "Üdvözlettel, ", " ", "   Erika", "Kovarét-ZB Kft."}));
        // Preparing the mail renews its texts but leaves the collected attachments alone.
        QCOMPARE(m->attachments().size(), 1);
    }

    // The EKÁER number printed alone at the typed position (page units of 1/96 inch), with the
    // copies asked; afterwards the position and copies return to their defaults.
    void ekaerNumberPrintedAtTheGivenPosition()
    {
        QWidget *d = fx.open(screen_keys::EkaerNumber);
        QCOMPARE(w<QLineEdit>(d, "top")->text(), QStringLiteral("980"));
        QCOMPARE(w<QLineEdit>(d, "left")->text(), QStringLiteral("150"));
        QCOMPARE(w<QSpinBox>(d, "copies")->value(), 1);
        // Blanks around the number and lower case letters are typed on purpose. The field turns
        // the letters to upper case and keeps the blanks.
        replaceText(w<QLineEdit>(d, "ekaerNumber"), QStringLiteral("  ek24ab  "));
        QCOMPARE(w<QLineEdit>(d, "ekaerNumber")->text(), QStringLiteral("  EK24AB  "));
        replaceText(w<QLineEdit>(d, "top"), QStringLiteral("480"));
        replaceText(w<QLineEdit>(d, "left"), QStringLiteral("288"));
        w<QSpinBox>(d, "copies")->setValue(2);
        click(buttonByCaption(d, QStringLiteral("Nyomtat")));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));
        const QStringList files = fx.printed();
        // Copies come out as separate files, so two copies are two PDFs, and the loop checks both.
        QCOMPARE(files.size(), 2);
        for (const QString &f : files) {
            QCOMPARE(pdfText(f).trimmed(), QStringLiteral("EK24AB"));
            // The word's box in points (1/72 inch): left 288 and top 480 units are 216 and 360 points.
            const QString box = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), f, QStringLiteral("-")});
            // The two captures are the left and top edge of the word. Being static, the expression
            // is compiled once and not for each file.
            static const QRegularExpression word(
                QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">EK24AB"));
            const auto m = word.match(box);
            QVERIFY2(m.hasMatch(), qPrintable(box));
            // The letters may start slightly beside the exact spot, so the left edge may be off by
            // less than 3 points. The tolerance is still far too small for a missing conversion of
            // units, which would give 288.
            QVERIFY2(qAbs(m.captured(1).toDouble() - 216) < 3, qPrintable(m.captured(1)));
            // The top edge may lie from 359 up to just under 368 points, which leaves room for the
            // space between the text line and its word box.
            QVERIFY2(m.captured(2).toDouble() >= 360 - 1 && m.captured(2).toDouble() < 360 + 8,
                     qPrintable(m.captured(2)));
        }
        QCOMPARE(w<QLineEdit>(d, "top")->text(), QStringLiteral("980"));
        QCOMPARE(w<QLineEdit>(d, "left")->text(), QStringLiteral("150"));
        QCOMPARE(w<QSpinBox>(d, "copies")->value(), 1);
        // Printing resets the position and copies but leaves the number; only the reset button
        // clears it.
        QCOMPARE(w<QLineEdit>(d, "ekaerNumber")->text(), QStringLiteral("  EK24AB  "));

        // The reset button without caption empties the number as well.
        replaceText(w<QLineEdit>(d, "left"), QStringLiteral("10"));
        // Left and copies are moved off their defaults first, otherwise the checks after the click
        // would prove nothing.
        w<QSpinBox>(d, "copies")->setValue(4);
        // Found by object name, since it has no caption to look for.
        click(w<QPushButton>(d, "resetButton"));
        QVERIFY(w<QLineEdit>(d, "ekaerNumber")->text().isEmpty());
        QCOMPARE(w<QLineEdit>(d, "left")->text(), QStringLiteral("150"));
        QCOMPARE(w<QSpinBox>(d, "copies")->value(), 1);
    }

    // Each row has one bad field and one good one, so both fields are shown to be checked. "150.5"
    // is a number but not a whole one, and is refused like the others.
    void ekaerPositionThatIsNotANumberPrintsNothing_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::newRow("letter O for zero") << "98O"
                                           << "150";
        QTest::newRow("decimal") << "980"
                                 << "150.5";
        QTest::newRow("empty") << "980"
                               << "";
    }
    // A wrong position must stop the whole print before the first copy, and must leave the dialog
    // as the user filled it.
    void ekaerPositionThatIsNotANumberPrintsNothing()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        QWidget *d = fx.open(screen_keys::EkaerNumber);
        replaceText(w<QLineEdit>(d, "ekaerNumber"), QStringLiteral("EK1"));
        // QLineEdit does not run a validator on setText, so the bad text reaches the field
        // whatever typing would allow, and the check at printing is what gets tested.
        w<QLineEdit>(d, "top")->setText(top);
        w<QLineEdit>(d, "left")->setText(left);
        // Three copies differ from the default of 1, so an unwanted reset would be seen.
        w<QSpinBox>(d, "copies")->setValue(3);
        click(buttonByCaption(d, QStringLiteral("Nyomtat")));
        // One error for the whole attempt, not one for each of the three copies.
        QCOMPARE(fx.env->dialogs.errors.size(), 1);
        QVERIFY(fx.printed().isEmpty());
        // Nothing printed, nothing reset: the user corrects the position.
        QCOMPARE(w<QLineEdit>(d, "top")->text(), top);
        QCOMPARE(w<QLineEdit>(d, "left")->text(), left);
        QCOMPARE(w<QSpinBox>(d, "copies")->value(), 3);
        // Closing the dialog sets the copies back to 1.
        d->close();
        // Closing only hides the dialog here: its controls can still be read, and the copies are
        // already back at their default.
        QCOMPARE(w<QSpinBox>(d, "copies")->value(), 1);
    }

    // The washing certificate in four languages with the copies asked (one PDF per copy); the
    // three text fields are emptied, the date, "dátum nélkül" and the copies stay.
    void washingCertificatePrinted_data()
    {
        // The first five columns are the input, the last two the texts expected on the page.
        // Plates and licence are given in lower case to show that they are printed in upper case.
        QTest::addColumn<QString>("tractor");
        QTest::addColumn<QString>("trailer");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<bool>("withoutDate");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("plates");
        QTest::addColumn<QString>("dateLine");
        QTest::newRow("with trailer and licence") << "abc-123"
                                                  << "xyz-987"
                                                  << "hu-ál-77" << false << 1 << "ABC-123 / XYZ-987"
                                                  << "Kelt: Tölgyhát, 2024. 03. 05.";
        // Without a trailer the separator stays: the plates read "ABC-123 /".
        QTest::newRow("no trailer, three copies") << "abc-123"
                                                  << ""
                                                  << "" << false << 3 << "ABC-123 /"
                                                  << "Kelt: Tölgyhát, 2024. 03. 05.";
        // Without a date the line ends at the comma after the place name.
        QTest::newRow("without date") << "abc-123"
                                      << "p-1"
                                      << "" << true << 1 << "ABC-123 / P-1"
                                      << "Kelt: Tölgyhát,";
    }
    void washingCertificatePrinted()
    {
        QFETCH(QString, tractor);
        QFETCH(QString, trailer);
        QFETCH(QString, licence);
        QFETCH(bool, withoutDate);
        QFETCH(int, copies);
        QFETCH(QString, plates);
        QFETCH(QString, dateLine);
        QWidget *s = fx.open(screen_keys::Washing);
        QCOMPARE(s->windowTitle(), QStringLiteral("Nemzetközi - Belföldi mosási igazolás"));
        // The date is set even for the row without a date, so its absence from the page can only
        // come from the check box.
        w<QDateEdit>(s, "date")->setDate(QDate(2024, 3, 5));
        if (withoutDate)
            click(w<QCheckBox>(s, "withoutDate"));
        replaceText(w<QLineEdit>(s, "tractorPlate"), tractor);
        replaceText(w<QLineEdit>(s, "trailerPlate"), trailer);
        replaceText(w<QLineEdit>(s, "licenceNumber"), licence);
        w<QSpinBox>(s, "copies")->setValue(copies);
        click(buttonByCaption(s, QStringLiteral("Nyomtat")));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));

        const QStringList files = fx.printed();
        QCOMPARE(files.size(), copies);
        // The first copy is the reference: the others must equal it, and then checking its text
        // covers them all.
        const QString text = textOf(files.first());
        for (const QString &f : files)
            QCOMPARE(textOf(f), text);
        const QString lic = licence.toUpper();
        // An empty licence must not leave a second blank, so the blank is added only together with
        // the licence: "rendszámú, számú".
        for (const QString &expected : {
                 QStringLiteral("Kovarét-ZB Kft. Gépjármű fertőtlenítési Igazolás"),
                 QStringLiteral("Fertőtlenítés igazolása"),
                 QStringLiteral("Igazolom, hogy a(z) ") + plates + QStringLiteral(" forgalmi rendszámú, ") +
                     (lic.isEmpty() ? QString() : lic + QLatin1Char(' ')) + QStringLiteral("számú"),
                 QStringLiteral(
                     "állatszállítási engedéllyel rendelkező gépjármű fertőtlenítése a 87/2003. (VII. 24.) FVM "
                     "rendelet előírásainak"),
                 QStringLiteral("megfelelően történt."),
                 QStringLiteral("Certificate of desinfection"),
                 QStringLiteral("I certify, that truck with ") + plates + QStringLiteral(" registration number"),
                 QStringLiteral("and the licence for animal transport No"),
                 QStringLiteral(
                     "was disinfected in accordance with the provisions off Hungarian Council Regulation (FVM) "
                     "No. 87/2003 (VII. 24.)"),
                 QStringLiteral("Certificato di disinfettazione"),
                 QStringLiteral("Certifico, che la ") + plates + QStringLiteral(" num targa,"),
                 QStringLiteral("permesso per transportare animai vivi la disinfettazione dell camion con la legge di "
                                "87/2003 (VII. 24.) stato fatto."),
                 QStringLiteral("Swiadectwo Dezynfekcji"),
                 QStringLiteral("Oswiadczam, íz samochód o num. rejestr ") + plates +
                     QStringLiteral(" posiadajacy lisencje na"),
                 QStringLiteral("przewóz zwierzat zywych o. num"),
                 QStringLiteral("rozporzadzenia FVM nr. 87/2003. (VII. 24.)"),
                 QStringLiteral("...................................................."),
                 QStringLiteral("Fertőtlenítést végző"),
                 QStringLiteral("P.H."),
                 dateLine,
             })
            QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(expected, text)));
        // The plates appear once in each of the four languages; a language left out or a plate
        // printed twice changes the count.
        QCOMPARE(text.count(plates), 4);
        // An empty text is found at every position of a string, so the count makes sense only when
        // a licence was given.
        if (!lic.isEmpty())
            QCOMPARE(text.count(lic), 4);
        // The year of the date is enough to look for, because the other year on the page, in the
        // number of the decree, is 2003.
        if (withoutDate)
            QVERIFY(!text.contains(QStringLiteral("2024")));

        QVERIFY(w<QLineEdit>(s, "tractorPlate")->text().isEmpty());
        QVERIFY(w<QLineEdit>(s, "trailerPlate")->text().isEmpty());
        QVERIFY(w<QLineEdit>(s, "licenceNumber")->text().isEmpty());
        // The copies stay as set here, whereas the dialog for the EKÁER number returns them to 1.
        QCOMPARE(w<QSpinBox>(s, "copies")->value(), copies);
        QCOMPARE(w<QDateEdit>(s, "date")->date(), QDate(2024, 3, 5));
        QCOMPARE(w<QCheckBox>(s, "withoutDate")->isChecked(), withoutDate);
    }

    // Settings lists: a tractor plate added with the trailer field empty appends to one list and
    // still saves the other as its box shows it; the data sheet's lists follow at once and keep
    // what the user chose there.
    void plateAddedWithEmptyTrailer()
    {
        // The data sheet is opened first, so that its lists are already loaded and have to be
        // refreshed by the change made in the settings.
        DataSheetScreen *sheet = fx.openDataSheet(drvCustomer());
        typeInto(w<QComboBox>(sheet, "trailerPlate"), QStringLiteral("KÉZI-1"));
        QWidget *s = fx.open(screen_keys::SettingsLists);
        QCOMPARE(s->windowTitle(), QStringLiteral("Beállítások"));
        // The newline at the end of the file does not show as an empty last line in the box.
        QCOMPARE(w<QPlainTextEdit>(s, "tractorPlates")->toPlainText(), QStringLiteral("ABC-123\nDEF-456"));
        // The trailer box is edited but not saved on its own, and has a blank line in the middle
        // to see whether it survives.
        typeLines(w<QPlainTextEdit>(s, "trailerPlates"), {"XYZ-987", "", "QWE-555"});
        replaceText(w<QLineEdit>(s, "newTractorPlate"), QStringLiteral("GHI-789"));
        // One button serves both lists; with the trailer field empty it has nothing to append
        // there, but the edited box is still written.
        click(w<QPushButton>(s, "addPlatesButton"));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));
        QCOMPARE(fileBytes(fx.workFile("rendszam_a.txt")), QByteArray("ABC-123\nDEF-456\nGHI-789\n"));
        // The blank line is kept in the file, no empty entry is added at the end, and the last
        // line ends in a newline.
        QCOMPARE(fileBytes(fx.workFile("rendszam_b.txt")), QByteArray("XYZ-987\n\nQWE-555\n"));
        QVERIFY(w<QLineEdit>(s, "newTractorPlate")->text().isEmpty());
        QCOMPARE(w<QPlainTextEdit>(s, "tractorPlates")->toPlainText(), QStringLiteral("ABC-123\nDEF-456\nGHI-789"));
        QCOMPARE(comboEntries(w<QComboBox>(sheet, "tractorPlate")), (QStringList{"ABC-123", "DEF-456", "GHI-789"}));
        // The blank line of the file becomes a blank entry, which lets the user choose no trailer.
        QCOMPARE(comboEntries(w<QComboBox>(sheet, "trailerPlate")), (QStringList{"XYZ-987", "", "QWE-555"}));
        // The plate typed by hand is in no list and still has to stay in the field when the
        // entries are replaced.
        QCOMPARE(w<QComboBox>(sheet, "trailerPlate")->currentText(), QStringLiteral("KÉZI-1"));
    }

    // An accented address survives the round trip: the file holds it as UTF-8, the data sheet
    // offers it, and the settings box shows it again after coming back.
    void accentedAddressRoundTrip()
    {
        DataSheetScreen *sheet = fx.openDataSheet(drvCustomer());
        QWidget *s = fx.open(screen_keys::SettingsLists);
        // The long dash, "ő" and "ű" do not exist in Latin-1, so any step that is not Unicode
        // would spoil them. The slash must stay too, as this is text and not a file name.
        const QString address = QStringLiteral("Dunajská Streda, Hlavná 12/3 – Őrség ű");
        replaceText(w<QLineEdit>(s, "newAddress"), address);
        click(w<QPushButton>(s, "addAddressButton"));
        QVERIFY2(fx.env->dialogs.messages.isEmpty() && fx.env->dialogs.errors.isEmpty(),
                 qPrintable(fx.env->dialogs.shown()));
        // The new address goes after the existing ones, which stay byte for byte as they were.
        QCOMPARE(fileBytes(fx.workFile("cimek.txt")),
                 QByteArray("Nové Zámky, Hlavná 12/3\nGyőr, Fő tér 1.\n") + address.toUtf8() + '\n');
        QCOMPARE(comboEntries(w<QComboBox>(sheet, "deliveryAddress")).last(), address);
        // The box is emptied so that the address found later can only have been read from the
        // file.
        w<QPlainTextEdit>(s, "addresses")->clear();
        // The box has to count as unedited, because the screen keeps unsaved edits when it is
        // activated and would then not load the file.
        w<QPlainTextEdit>(s, "addresses")->document()->setModified(false);
        deactivate(s);
        activate(s);
        QCOMPARE(w<QPlainTextEdit>(s, "addresses")->toPlainText().split('\n').last(), address);
    }

    // A list file marked read-only is not replaced: the error names it, the box keeps its text and
    // the typed entry stays for another try.
    void readOnlyListFileIsReported()
    {
        QWidget *s = fx.open(screen_keys::SettingsLists);
        const QString path = fx.workFile("email.txt");
        const QByteArray before = fileBytes(path);
        // Removing the write permission protects the content only: on Unix a file can still be
        // replaced by renaming another over it if the folder is writable. The later comparison of
        // bytes therefore covers both ways of writing.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        auto *box = w<QPlainTextEdit>(s, "emails");
        // There are now two kinds of unsaved work, the edited box and the typed entry, and a
        // failed save may lose neither.
        typeLines(box, {"ucto@drv-oks.test", "szerkesztett@cim.test"});
        replaceText(w<QLineEdit>(s, "newEmail"), QStringLiteral("új@cím.test"));
        click(w<QPushButton>(s, "addEmailButton"));
        QCOMPARE(fx.env->dialogs.errors.size(), 1);
        QVERIFY2(fx.env->dialogs.errors.first().contains("email.txt"), qPrintable(fx.env->dialogs.errors.first()));
        // The new entry must not show in the box as long as it is not in the file, or a second try
        // would add it twice.
        QCOMPARE(box->toPlainText(), QStringLiteral("ucto@drv-oks.test\nszerkesztett@cim.test"));
        QCOMPARE(w<QLineEdit>(s, "newEmail")->text(), QStringLiteral("új@cím.test"));
        // Saving the box alone meets the same barrier. Errors add up in the record, so this one
        // makes the count 2.
        click(w<QPushButton>(s, "saveEmailsButton"));
        QCOMPARE(fx.env->dialogs.errors.size(), 2);
        QCOMPARE(fileBytes(path), before);
        // Coming back does not throw the unsaved edits away.
        deactivate(s);
        activate(s);
        QCOMPARE(box->toPlainText(), QStringLiteral("ucto@drv-oks.test\nszerkesztett@cim.test"));

        // Writable again: the same click saves both.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // No field is filled again: the edits and the entry left over from the failed tries are
        // what gets saved.
        click(w<QPushButton>(s, "addEmailButton"));
        // Still the two earlier errors, so this save reported none.
        QCOMPARE(fx.env->dialogs.errors.size(), 2);
        // The edited lines come first and the typed entry is appended after them, each ending in a
        // newline.
        QCOMPARE(QString::fromUtf8(fileBytes(path)),
                 QStringLiteral("ucto@drv-oks.test\nszerkesztett@cim.test\núj@cím.test\n"));
        QVERIFY(w<QLineEdit>(s, "newEmail")->text().isEmpty());
    }

    // A list whose last entry is empty keeps it however often it is saved: by the save button, by
    // "Rögzít" with nothing typed, and after coming back to the window. (A line break after the
    // last line only ends it, as in the file.)
    void anEmptyLastEntrySurvivesEverySave()
    {
        QWidget *s = fx.open(screen_keys::SettingsLists);
        auto *box = w<QPlainTextEdit>(s, "addresses");
        typeLines(box, {"Győr, Fő tér 1.", "Hlavná 5", "", ""}); // an empty line after the last address
        const QByteArray expected("Győr, Fő tér 1.\nHlavná 5\n\n");
        for (int save = 1; save <= 3; ++save) {
            click(w<QPushButton>(s, "saveAddressesButton"));
            QVERIFY2(fx.env->dialogs.errors.isEmpty(), qPrintable(fx.env->dialogs.shown()));
            QCOMPARE(fileBytes(fx.workFile("cimek.txt")), expected);
        }
        click(w<QPushButton>(s, "addAddressButton")); // nothing typed: the box is saved as it is
        QCOMPARE(fileBytes(fx.workFile("cimek.txt")), expected);
        deactivate(s);
        activate(s);
        click(w<QPushButton>(s, "saveAddressesButton"));
        QCOMPARE(fileBytes(fx.workFile("cimek.txt")), expected);

        // The plates the same way, and an entry added after the empty one keeps it in place.
        typeLines(w<QPlainTextEdit>(s, "trailerPlates"), {"XYZ-987", "", ""});
        click(w<QPushButton>(s, "savePlatesButton"));
        click(w<QPushButton>(s, "savePlatesButton"));
        QCOMPARE(fileBytes(fx.workFile("rendszam_b.txt")), QByteArray("XYZ-987\n\n"));
        replaceText(w<QLineEdit>(s, "newTrailerPlate"), QStringLiteral("QWE-555"));
        click(w<QPushButton>(s, "addPlatesButton"));
        QCOMPARE(fileBytes(fx.workFile("rendszam_b.txt")), QByteArray("XYZ-987\n\nQWE-555\n"));
        QCOMPARE(fileBytes(fx.workFile("rendszam_a.txt")), QByteArray("ABC-123\nDEF-456\n"));
        QVERIFY(fx.env->dialogs.errors.isEmpty());
    }

    // The data sheet's "Rögzít" buttons show the settings lists, the one window of the run.
    void dataSheetOpensTheSettingsLists()
    {
        DataSheetScreen *sheet = fx.openDataSheet(drvCustomer());
        click(w<QPushButton>(sheet, "editTrailerPlatesButton"));
        // Asks the registry for the settings window by its key; the pointer is checked before use
        // because nothing in this test has opened the window directly.
        QWidget *settings = fx.registry->existingInstance(QString::fromUtf8(screen_keys::SettingsLists));
        QVERIFY(settings && settings->isVisible());
        // The box may be filled only after events have been processed, so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(w<QPlainTextEdit>(settings, "trailerPlates")->toPlainText(), QStringLiteral("XYZ-987"));
        click(w<QPushButton>(sheet, "editTractorPlatesButton"));
        // The second button must bring up the same window, otherwise two editors could overwrite
        // each other's lists.
        QCOMPARE(fx.registry->existingInstance(QString::fromUtf8(screen_keys::SettingsLists)), settings);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in a source file, where its generated code needs to
// see the full class.
QTEST_MAIN(PaperworkScreensTest)
#include "test_paperwork_screens.moc"
