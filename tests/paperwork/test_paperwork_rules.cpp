// The export paperwork's rules without windows: the PDF file name made from typed texts, the
// folder check, the printed date parts and plates, and the declaration mail's text.
#include "data/errors.h"
#include "paperwork/paperwork_rules.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::paperwork;

// Slots ending in _data supply the rows for the slot of the same name without the suffix; Qt pairs
// them by name, so rename both together. No state is shared: each test builds its own declaration
// and temporary folder.
class PaperworkRulesTest : public QObject {
    Q_OBJECT

private slots:
    void fileNameOfTypedTexts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("cmr");
        QTest::addColumn<QString>("expected");
        // The middle of each expected name, with month and day padded to two digits and a
        // separator on both sides.
        const QString date = QStringLiteral(" - 2024. 03. 05. - ");
        QTest::newRow("plain, accents kept") << "Nové Zámky, Hlavná ulica 5"
                                             << "CMR-88"
                                             << "Nové Zámky, Hlavná ulica 5" + date + "CMR-88.pdf";
        QTest::newRow("slash in the house number") << "Hlavná 12/3"
                                                   << "A1"
                                                   << "Hlavná 12_3" + date + "A1.pdf";
        // The slash becomes an underscore and the leading dots go, so "../x" ends up as "_x".
        QTest::newRow("CMR climbing out") << "Fő utca 1"
                                          << "../x"
                                          << "Fő utca 1" + date + "_x.pdf";
        // Only dots at the start are dropped: both backslashes turn into underscores and the inner
        // ".." stays, which is harmless without a separator beside it.
        QTest::newRow("backslashes and a leading dot") << "..\\..\\etc"
                                                       << "1"
                                                       << "_.._etc" + date + "1.pdf";
        // Replacement is one for one: the colon and the backslash give two underscores, the six
        // characters of the CMR number give six.
        QTest::newRow("drive and wildcards") << "C:\\Windows"
                                             << "<>|?*\""
                                             << "C__Windows" + date + "______.pdf";
        // Made one line first, as the declaration prints them.
        QTest::newRow("control characters") << "Sor\tvég\nút\x01"
                                            << "7\r"
                                            << "Sor vég út" + date + "7.pdf";
        // The inner line break becomes one space, while breaks and spaces at either end vanish.
        QTest::newRow("pasted line breaks") << "Fő utca 1\n2000 Szentendre\n"
                                            << " cmr-1\n"
                                            << "Fő utca 1 2000 Szentendre" + date + "cmr-1.pdf";
        // Both typed parts come out empty, yet the date and its separators remain, so the name is
        // never empty.
        QTest::newRow("dots only") << "..."
                                   << "" << date.mid(0) + ".pdf";
    }
    void fileNameOfTypedTexts()
    {
        QFETCH(QString, address);
        QFETCH(QString, cmr);
        QFETCH(QString, expected);
        Declaration d;
        d.address = address;
        d.cmrNumber = cmr;
        d.invoiceDate = QDate(2024, 3, 5);
        const QString name = declarationPdfName(d);
        QCOMPARE(name, expected);
        // Whatever was typed, the file lands directly in the folder.
        QTemporaryDir dir;
        // The folder exists here, so a throw could only come from the name. Comparing the absolute
        // folder and the file name separately shows that no separator survived in it.
        const QString path = pathInFolder(dir.path(), name);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        QCOMPARE(QFileInfo(path).fileName(), name);
    }

    void folderMustExistAndHoldTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("PDF"));
        // Caught by hand rather than with the macro because the message is examined too: it must
        // name the missing folder, written with the platform's separators.
        try {
            pathInFolder(missing, QStringLiteral("a.pdf"));
            QFAIL("a missing folder was accepted");
        } catch (const FileError &e) {
            QVERIFY2(e.text().contains(QDir::toNativeSeparators(missing)), qPrintable(e.text()));
        }
        // The folder itself exists, so each refusal is due to the name: two contain a separator,
        // ".." means the parent and an empty name means the folder itself.
        for (const QString &bad :
             {QStringLiteral("../a.pdf"), QStringLiteral("sub/a.pdf"), QStringLiteral(".."), QString()}) {
            QVERIFY_THROWS_EXCEPTION(FileError, pathInFolder(dir.path(), bad));
        }
    }

    void declarationFieldsAsPrinted_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("trailer");
        QTest::addColumn<QStringList>("expected"); // date, year, month, day, plates
        QTest::newRow("5 March 2024, no leading zeros")
            << QDate(2024, 3, 5) << "XYZ-987" << QStringList{"2024. 03. 05.", "2024.", "3.", "5.", "ABC-123,XYZ-987"};
        QTest::newRow("two-digit month and day")
            << QDate(2023, 12, 31) << "P-1" << QStringList{"2023. 12. 31.", "2023.", "12.", "31.", "ABC-123,P-1"};
        // An empty trailer plate does not shorten the text: "ABC-123" and "" still give
        // "ABC-123,".
        QTest::newRow("no trailer: the comma stays")
            << QDate(2024, 1, 9) << "" << QStringList{"2024. 01. 09.", "2024.", "1.", "9.", "ABC-123,"};
    }
    // The full date is padded but its separate parts are not: 5 March 2024 gives "2024. 03. 05."
    // beside "3." and "5.". The amount and country are the same for each row, and the currency is
    // added to the bare number typed.
    void declarationFieldsAsPrinted()
    {
        QFETCH(QDate, date);
        QFETCH(QString, trailer);
        QFETCH(QStringList, expected);
        Declaration d;
        d.customer = {QStringLiteral("Weiler Darm GMBH"), QStringLiteral("DE308471592"), QStringLiteral("NÉMETORSZÁG")};
        d.invoiceDate = date;
        d.amount = QStringLiteral("1200");
        d.tractorPlate = QStringLiteral("ABC-123");
        d.trailerPlate = trailer;
        const DeclarationFields f = declarationFields(d);
        QCOMPARE((QStringList{f.invoiceDate, f.year, f.month, f.day, f.plates}), expected);
        QCOMPARE(f.amount, QStringLiteral("1200 EUR"));
        QCOMPARE(f.country, QStringLiteral("NÉMETORSZÁG"));
    }

    // Every typed field prints as one line: the text the file name is made of.
    void declarationFieldsAreOneLineEach()
    {
        Declaration d;
        d.invoiceNumber = QStringLiteral("SZ-1\n");
        d.invoiceDate = QDate(2024, 3, 5);
        // The outer spaces go, the tab inside becomes a single space and the currency follows,
        // giving "12 300 EUR".
        d.amount = QStringLiteral(" 12\t300 ");
        // Each plate has to be cleaned before the two are joined; cleaning only the joined text
        // would leave a gap around the comma.
        d.tractorPlate = QStringLiteral("ABC-123\r\n");
        d.trailerPlate = QStringLiteral("\nXYZ-987");
        d.address = QStringLiteral("Fő utca 1\n2000 Szentendre");
        d.cmrNumber = QStringLiteral("CMR\n88");
        const DeclarationFields f = declarationFields(d);
        QCOMPARE(f.invoiceNumber, QStringLiteral("SZ-1"));
        QCOMPARE(f.amount, QStringLiteral("12 300 EUR"));
        QCOMPARE(f.plates, QStringLiteral("ABC-123,XYZ-987"));
        QCOMPARE(f.address, QStringLiteral("Fő utca 1 2000 Szentendre"));
        QCOMPARE(f.cmrNumber, QStringLiteral("CMR 88"));
        // Ties the file name to the printed fields. The two match exactly only because these texts
        // hold no character that a file name must replace; a slash would print as typed but become
        // an underscore in the name.
        QCOMPARE(declarationPdfName(d), f.address + " - 2024. 03. 05. - " + f.cmrNumber + ".pdf");
    }

    void declarationMailText()
    {
        const QDate date(2024, 3, 5);
        QCOMPARE(declarationMailSubject(date), QStringLiteral("Kovarét-ZB Kft. átvételi nyilatkozatok 2024. 03. 05."));
        // Spacing is part of the expected text: blank lines hold one space, the closing phrase
        // ends in a space and the signature is indented by three.
        QCOMPARE(
            declarationMailLines(date, QStringLiteral("Zuzana"), QStringLiteral("Erika")),
            (QStringList{"Kedves Zuzana!", " ", " ", "Mellékelten küldöm a 2024. 03. 05.-i átvételi nyilatkozatot!",
                         " ", "Üdvözlettel, ", " ", "   Erika", "Kovarét-ZB Kft."}));
    }

    void washingCertificateFields()
    {
        const WashingCertificate dated = washingCertificate(QStringLiteral("ABC-123"), QStringLiteral("XYZ-987"),
                                                            QString(), QDate(2024, 3, 5), false);
        QCOMPARE(dated.plates, QStringLiteral("ABC-123 / XYZ-987"));
        QCOMPARE(dated.date, QStringLiteral("2024. 03. 05."));
        QVERIFY(dated.licenceNumber.isEmpty());
        // The last argument leaves the date out even though a valid one is passed. The second
        // plate is empty, and the " / " after the first stays.
        const WashingCertificate undated =
            washingCertificate(QStringLiteral("ABC-123"), QString(), QStringLiteral("HU-77"), QDate(2024, 3, 5), true);
        QCOMPARE(undated.plates, QStringLiteral("ABC-123 / "));
        // The date is replaced by exactly sixteen spaces, so an empty string would not pass.
        QCOMPARE(undated.date, QString(16, QLatin1Char(' ')));
    }

    void overprintPositionIsWholeNumbers()
    {
        // The first text is the top and the second the left; spaces around a number are accepted,
        // so " 75 " gives 75.
        const OverprintPosition p = overprintPosition(QStringLiteral("500"), QStringLiteral(" 75 "));
        QCOMPARE(p.top, 500);
        QCOMPARE(p.left, 75);
        // The last character is the letter O, not a zero. In each of these three calls only one
        // text is bad, a letter, a fraction or nothing at all, and that alone must make the whole
        // conversion throw.
        QVERIFY_THROWS_EXCEPTION(ConversionError, overprintPosition(QStringLiteral("98O"), QStringLiteral("150")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, overprintPosition(QStringLiteral("980"), QStringLiteral("150.5")));
        QVERIFY_THROWS_EXCEPTION(ConversionError, overprintPosition(QString(), QStringLiteral("150")));
    }
};

// Runs with a core application only, so the rules tested here must not come to need widgets or a
// display.
QTEST_GUILESS_MAIN(PaperworkRulesTest)
#include "test_paperwork_rules.moc"
