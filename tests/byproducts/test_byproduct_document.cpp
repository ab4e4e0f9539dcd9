// The by-product commercial document: the kinds that preset the fields, the quantity from the two
// weights, both printed forms read back from their PDFs, and one `atev` row per consignment.
#include "byproducts/byproduct_document_screen.h"
#include "byproducts/byproduct_rules.h"
#include "print/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::byproducts;
using namespace vz::test;

namespace {
// The two blanks before "Zrt." belong to the value: it is compared with the field's text character
// by character.
const QString kAtev = QStringLiteral("ATEV Fehérjefeldolgozó  Zrt., 1097. Budapest, Illatos út. 23.");
// Expected as transporter for the kinds the plant carries itself. The address is written
// differently from the one in originAddress ("2795." there), so the two cannot share a constant.
const QString kPlant = QStringLiteral("Kovarét-ZB Kft. 2795 Tölgyhát, Kavicsdűlő, Külterület I.");
// Compared as the complete list of messages, so any extra message fails the test too.
const QString kAlreadyRecorded =
    QStringLiteral("Ez a szállítmány már rögzítve van: az újranyomtatás nem kerül újra a statisztikába.");
} // namespace

// Fills in the document screen as a user would and checks the fields, the PDFs it prints and the
// rows in atev. One TestEnv and two temporary directories last for the whole run: the working
// directory holds the list of names, the other receives the PDFs. Before each test the environment
// is reset and the PDFs are deleted, and after it the screen is destroyed. Most printing tests
// start from fillConsignment, whose weights 14500 and 16380 give the quantity 1880 that recurs in
// the expected rows, texts and questions.
class ByproductDocumentTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    QTemporaryDir workDir;
    QTemporaryDir pdfDir;
    // Works on env->ctx, so it has to be gone before env is deleted.
    std::unique_ptr<ByproductDocumentScreen> screen;

    void open()
    {
        // The new screen is built before the assignment destroys an old one. A test that needs the
        // first window gone before the second opens must reset the pointer itself.
        screen = std::make_unique<ByproductDocumentScreen>(env->ctx);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(screen.get(), name); }
    QComboBox *names() { return child<QComboBox>(screen.get(), "byproductName"); }
    // Picks an entry of the drop-down list as a user does.
    void choose(const QString &entry)
    {
        // The match has to be exact, because the list has the same name with and without
        // surrounding blanks, and these are two different kinds.
        const int i = names()->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // findText gives -1 for a missing entry, and selecting -1 would clear the box without a
        // word.
        QVERIFY2(i >= 0, qPrintable(entry));
        names()->setCurrentIndex(i);
    }
    void typeWeight(const char *name, const QString &text)
    {
        replaceText(edit(name), text);
        // Return makes the line edit report that editing is finished, which is when a wrong number
        // is reported and an empty weight becomes 0.
        QTest::keyClick(edit(name), Qt::Key_Return); // the user leaves the field
    }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(screen.get(), button), Qt::LeftButton); }
    // The standard consignment: category 3, dated 5 June 2024, 16380 - 14500 = 1880 Kg. The fixed
    // date keeps the expected rows and printed texts independent of the day of the run. The number
    // of copies is left at the screen's defaults.
    void fillConsignment()
    {
        choose(QStringLiteral("vágóhídi melléktermék"));
        child<QDateEdit>(screen.get(), "dispatchDate")->setDate(QDate(2024, 6, 5));
        typeWeight("arrivalWeight", "14500");
        typeWeight("departureWeight", "16380");
        replaceText(edit("plate"), "ABC-123");
    }
    // One "date|category|weight" string per stored row, in the order of insertion, so a whole
    // table can be compared with a list.
    QStringList atevRows()
    {
        QStringList rows;
        QSqlQuery q = env->db.select(QStringLiteral("SELECT datum, kategoria, suly FROM atev ORDER BY id"));
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                    q.value(2).toString();
        return rows;
    }
    // Gives the PDFs that appeared since the last call with the same list and adds them to it.
    // After a run of 3 copies and another of 1, the calls return 3 files and then 1.
    QStringList newPdfs(QStringList &seen)
    {
        QStringList fresh;
        for (const QString &f : pdfFiles(pdfDir.path()))
            if (!seen.contains(f))
                fresh << f;
        seen << fresh;
        return fresh;
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_byproduct_document"));
        // The directory has to be in the configuration before applyConfig, which hands it on to
        // the context.
        env->config.printPdfDir = pdfDir.path();
        env->ctx.applyConfig();
        // The screen finds the list of names in the current directory, so this must come before
        // any screen is opened.
        QDir::setCurrent(workDir.path());
        // Six lines, and the fifth differs from the fourth only by a blank on each side. Trimming
        // either here would merge two kinds.
        writeFile(workDir.filePath("mellektermek.txt"),
                  "sertés szőr\nsertés kobzás\nvegyes vágóhídi melléktermék\nvágóhídi melléktermék\n vágóhídi "
                  "melléktermék \nbél\n");
    }
    void cleanupTestCase()
    {
        screen.reset();
        delete env;
    }
    void init()
    {
        env->reset();
        // Several tests count all files in the directory, so leftovers of an earlier test would
        // spoil their numbers.
        for (const QString &f : QDir(pdfDir.path()).entryList(QDir::Files))
            QFile::remove(pdfDir.filePath(f));
    }
    // Destroys the window before the next init resets the environment under it.
    void cleanup() { screen.reset(); }

    // The state of a fresh screen, which the other tests build on: 3 document copies, 2 tickets,
    // and an arrival weight of 0 while the departure weight is empty.
    void openingDefaults()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("ATEV adatlap kitöltő"));
        QCOMPARE(child<QDateEdit>(screen.get(), "dispatchDate")->date(), QDate::currentDate());
        QCOMPARE(names()->currentText(), QString());
        QCOMPARE(names()->count(), 6); // the list file, in file order
        // The blanks on both sides survive the loading of the file.
        QCOMPARE(names()->itemText(4), QStringLiteral(" vágóhídi melléktermék "));
        QCOMPARE(edit("species")->text(), QStringLiteral("SERTÉS"));
        QCOMPARE(edit("arrivalWeight")->text(), QStringLiteral("0"));
        QCOMPARE(edit("departureWeight")->text(), QString());
        QCOMPARE(edit("quantity")->text(), QStringLiteral("0"));
        QCOMPARE(child<QComboBox>(screen.get(), "unit")->currentText(), QStringLiteral("Kg"));
        QCOMPARE(edit("originName")->text(), QStringLiteral("Kovarét-ZB Kft."));
        QCOMPARE(edit("originAddress")->text(), QStringLiteral("2795. Tölgyhát, Kavicsdűlő"));
        QCOMPARE(edit("holdingCode")->text(), QStringLiteral("6038219"));
        QCOMPARE(edit("transporter")->text(), kAtev);
        QCOMPARE(child<QSpinBox>(screen.get(), "documentCopies")->value(), 3);
        QCOMPARE(child<QSpinBox>(screen.get(), "ticketCopies")->value(), 2);
        // At least one ticket has to be printed; the box cannot be set to 0.
        QCOMPARE(child<QSpinBox>(screen.get(), "ticketCopies")->minimum(), 1);
        QVERIFY(!child<QCheckBox>(screen.get(), "restrictedArea")->isChecked());
        // No kind is chosen yet, so there is no article point to print.
        QCOMPARE(screen->articlePoint(), QString());
    }

    // Each row gives the name chosen beforehand, the name under test, and the five fields and the
    // article point expected after it.
    void kindsPresetTheirFields_data()
    {
        QTest::addColumn<QString>("before"); // chosen first ("" for none)
        QTest::addColumn<QString>("entry"); // chosen (or, when typed is set, typed by hand)
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QStringList>("fields"); // category, transporter, its number, receiver, its number
        QTest::addColumn<QString>("point");
        QTest::newRow("sertés szőr") << ""
                                     << "sertés szőr" << false
                                     << QStringList{"2", kAtev, "PE/EA/00256-3/2018",
                                                    "ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz.",
                                                    "02-AMT-001 (F)"}
                                     << "b)";
        QTest::newRow("sertés kobzás") << ""
                                       << "sertés kobzás" << false
                                       << QStringList{"3", kAtev, "PEI/001/1369-2/2015",
                                                      "ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1",
                                                      "06-AMT-002 (F)"}
                                       << "b)";
        QTest::newRow("vegyes") << ""
                                << "vegyes vágóhídi melléktermék" << false
                                << QStringList{"3/A", kPlant, "",
                                               "ALFA RENDERING KFT. 2711 Tápiószentmárton 03/107 hrsz.", "13-ABP-037"}
                                << "e)";
        // Together with the next row this shows that blanks matter: the same words without them
        // lead to another receiver and registration number.
        QTest::newRow("vágóhídi") << ""
                                  << "vágóhídi melléktermék" << false
                                  << QStringList{"3", kPlant, "",
                                                 "ALFA RENDERING KFT. 2700 Cegléd, Külső Jászberényi út. 3.",
                                                 "13-AH-078 (Á)"}
                                  << "e)";
        QTest::newRow("vágóhídi with blanks")
            << ""
            << " vágóhídi melléktermék " << false
            << QStringList{"3", kPlant, "", "VITALFOOD EUROPE Kft. 6800. Hódmezővásárhely, Klauzál utca 187.",
                           "05-AMT-054"}
            << "e)";
        // The earlier kind puts the plant in the transporter field, so a preset that left that
        // field alone would fail here.
        QTest::newRow("sertés szőr after a kind the plant transports: the transporter goes back to ATEV")
            << "vágóhídi melléktermék"
            << "sertés szőr" << false
            << QStringList{"2", kAtev, "PE/EA/00256-3/2018",
                           "ATEV Zrt. Solti Gyára, 6320 Solt, Pólyafoki zsilip 0191/2 hrsz.", "02-AMT-001 (F)"}
            << "b)";
        // The transporter shown is the opening default, not a preset; the other four fields stay
        // empty.
        QTest::newRow("an entry of the list that is no kind presets nothing")
            << ""
            << "bél" << false << QStringList{"", kAtev, "", "", ""} << "";
        // Typed by hand, since the list has no such entry: a blank at the end but none in front
        // matches neither of the two kinds.
        QTest::newRow("near miss: one blank less presets nothing")
            << ""
            << "vágóhídi melléktermék " << true << QStringList{"", kAtev, "", "", ""} << "";
        // The five fields are filled once, when a kind is chosen, while the article point goes by
        // the name that stands in the box now.
        QTest::newRow("a name typed after a kind keeps its fields but not its article point")
            << "sertés kobzás"
            << "sertés belsőség" << true
            << QStringList{"3", kAtev, "PEI/001/1369-2/2015",
                           "ATEV Zrt. Mátyásdombi Gyára, 8134 Mátyásdomb, kült. Pf. 1", "06-AMT-002 (F)"}
            << "";
    }
    void kindsPresetTheirFields()
    {
        QFETCH(QString, before);
        QFETCH(QString, entry);
        QFETCH(bool, typed);
        QFETCH(QStringList, fields);
        QFETCH(QString, point);
        open();
        // Chosen first so that its presets are already in the fields when the entry under test
        // arrives.
        if (!before.isEmpty())
            choose(before);
        if (typed)
            replaceText(names()->lineEdit(), entry);
        else
            choose(entry);
        // The box must keep the blanks, as the kind is told by the exact text.
        QCOMPARE(names()->currentText(), entry);
        // Same order as the strings in the fields column.
        const QStringList shown{edit("category")->text(), edit("transporter")->text(),
                                edit("transporterRegistration")->text(), edit("receiver")->text(),
                                edit("receiverRegistration")->text()};
        QCOMPARE(shown, fields);
        QCOMPARE(screen->articlePoint(), point);
    }

    // The quantity is departure minus arrival in whichever order the two are typed: 16380 - 14500
    // = 1880.
    void quantityFollowsEitherWeight_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstValue");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondValue");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("arrival first") << "arrivalWeight"
                                       << "14500"
                                       << "departureWeight"
                                       << "16380"
                                       << "1880";
        QTest::newRow("departure first") << "departureWeight"
                                         << "16380"
                                         << "arrivalWeight"
                                         << "14500"
                                         << "1880";
        // 14500 - 16380 = -1880 is shown as it is, and the test expects no error for it.
        QTest::newRow("a lighter departure gives a negative quantity") << "arrivalWeight"
                                                                       << "16380"
                                                                       << "departureWeight"
                                                                       << "14500"
                                                                       << "-1880";
    }
    void quantityFollowsEitherWeight()
    {
        QFETCH(QString, first);
        QFETCH(QString, firstValue);
        QFETCH(QString, second);
        QFETCH(QString, secondValue);
        QFETCH(QString, quantity);
        open();
        // The text made by qPrintable is temporary but lives until the call has returned.
        typeWeight(qPrintable(first), firstValue);
        typeWeight(qPrintable(second), secondValue);
        QCOMPARE(edit("quantity")->text(), quantity);
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void clearedAndWrongWeights()
    {
        open();
        typeWeight("arrivalWeight", "14500");
        typeWeight("departureWeight", "16380");
        // Cleared: the departure weight becomes 0 and the quantity minus the arrival weight.
        replaceText(edit("departureWeight"), "");
        QTest::keyClick(edit("departureWeight"), Qt::Key_Return);
        QCOMPARE(edit("departureWeight")->text(), QStringLiteral("0"));
        // The empty field counts as 0: 0 - 14500 = -14500.
        QCOMPARE(edit("quantity")->text(), QStringLiteral("-14500"));
        // Not a whole number: reported once the field is left, the quantity keeps its value.
        typeWeight("departureWeight", "16380");
        typeWeight("arrivalWeight", "14,5");
        // With "14" typed the quantity is 16380 - 14 = 16366. "14," and "14,5" are no whole
        // numbers, so they leave that value standing.
        QCOMPARE(edit("quantity")->text(), QStringLiteral("16366")); // from "14" while typing
        // One message although two of the typed states were invalid: the check reports when the
        // field is left, not at each key.
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains(QStringLiteral("14,5")));
        // The quantity stays editable by hand.
        replaceText(edit("quantity"), "1900");
        // Typing here does not bring the calculated value back.
        QCOMPARE(edit("quantity")->text(), QStringLiteral("1900"));
    }

    // Two consignments are printed from the same window, the first with the restriction notice and
    // the second without it. Each text is looked for in the PDF, so a field that is filled on
    // screen but missing from the form is noticed.
    void commercialDocumentPrintsEveryValue()
    {
        open();
        fillConsignment();
        child<QCheckBox>(screen.get(), "restrictedArea")->setChecked(true);
        QStringList seen;
        press("documentButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        const QStringList files = newPdfs(seen);
        QCOMPARE(files.size(), 3); // one file per copy
        // Only the first copy is read; the other two are merely counted.
        const QString text = squeezed(pdfText(files.first()));
        // Long sentences are searched in pieces that end where the form breaks its line. The date
        // appears in two forms, "2024. 06. 05." with zeros and "6 (hónap) 5 (nap)" without. Point
        // e) and the receiver come from the chosen kind, and 1880 from the weights.
        for (const QString &expected :
             {QStringLiteral("3. melléklet a 45/2012. (V.8.) VM rendelethez"),
              QStringLiteral("Kereskedelmi okmány állati melléktermékek és származtatott termékek"),
              QStringLiteral("Magyarországon belül történő szállításhoz"),
              QStringLiteral("Iktatási szám:"),
              QStringLiteral("1. Az elszállítás időpontja: 2024. 06. 05."),
              QStringLiteral("2. A melléktermék megnevezése: vágóhídi melléktermék"),
              QStringLiteral(
                  "3. A melléktermék besorolása: 3 kategória, az 1069/2009/EK európai parlamenti és tanácsi"),
              QStringLiteral("rendelet 10. cikke e) pontja szerint."),
              QStringLiteral("4. Állatfaj: SERTÉS"),
              QStringLiteral("tömegben vagy csomagok számában: 1880 Kg"),
              QStringLiteral("neve, címe: Kovarét-ZB Kft."),
              QStringLiteral("2795. Tölgyhát, Kavicsdűlő"),
              QStringLiteral("ENAR tenyészetkódja: 6038219"),
              QStringLiteral("7. A szállító neve, címe: ") + kPlant,
              QStringLiteral("7.2. A szállító jármű rendszáma: ABC-123"),
              QStringLiteral(
                  "8. Átvevő (címzett) neve, címe: ALFA RENDERING KFT. 2700 Cegléd, Külső Jászberényi út. 3."),
              QStringLiteral("8.1. Az átvevő nyilvántartási száma: 13-AH-078 (Á)"),
              QStringLiteral("\" az afrikai sertéspestis szempontjából II. típusú korlátozás alatt álló területről"),
              QStringLiteral("mellékterméket tartalmaz! \""),
              QStringLiteral("Kelt: Tölgyhát, 2024 (év) 6 (hónap) 5 (nap)"),
              QStringLiteral("átadó (termelő)"),
              QStringLiteral("okmány másolatát, az áláírásával igazolva és feltüntetve rajta az átvétel időpontját.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
        QCOMPARE(pdfPageCount(files.first()), 1);
        // The notice belonged to that consignment: the box is unticked and the next one prints without it.
        QVERIFY(!child<QCheckBox>(screen.get(), "restrictedArea")->isChecked());
        replaceText(edit("plate"), "XYZ-987");
        // The date and the weights stay from the first document; the kind is changed for the sake
        // of its long receiver.
        choose(QStringLiteral(" vágóhídi melléktermék "));
        child<QSpinBox>(screen.get(), "documentCopies")->setValue(1);
        press("documentButton");
        const QStringList next = newPdfs(seen);
        // The three files of the first run are already in seen, so one copy means exactly one new
        // file.
        QCOMPARE(next.size(), 1);
        const QString plain = squeezed(pdfText(next.first()));
        QVERIFY(plain.contains(QStringLiteral("XYZ-987")));
        // The longest receiver fits on its line whole.
        QVERIFY2(plain.contains(QStringLiteral("VITALFOOD EUROPE Kft. 6800. Hódmezővásárhely, Klauzál utca 187.")),
                 qPrintable(plain));
        QVERIFY(!plain.contains(QStringLiteral("sertéspestis")));
    }

    // The ticket uses the same fields as the document but leaves atev alone, so weighing a lorry
    // does not count as a consignment.
    void weighingTicketPrintsAndStoresNothing()
    {
        open();
        fillConsignment();
        press("ticketButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        const QStringList files = pdfFiles(pdfDir.path());
        // The default number of tickets, one file for each.
        QCOMPARE(files.size(), 2);
        const QString text = squeezed(pdfText(files.first()));
        // All three weights carry the unit: 14500 in, 1880 loaded, 16380 out. The closing date has
        // full stops after the numbers, unlike the one on the document.
        for (const QString &expected : {QStringLiteral("MÉRLEGJEGY"),
                                        QStringLiteral("Kovarét-ZB Kft. Tölgyhát"),
                                        QStringLiteral("Származási hely"),
                                        QStringLiteral("Cégnév:"),
                                        QStringLiteral("Tenyészetkód:"),
                                        QStringLiteral("6038219"),
                                        QStringLiteral("Szállító adatai"),
                                        QStringLiteral("Átvevő adatai"),
                                        QStringLiteral("13-AH-078 (Á)"),
                                        QStringLiteral("Szállító jármű adatai"),
                                        QStringLiteral("Rendszám:"),
                                        QStringLiteral("ABC-123"),
                                        QStringLiteral("Súlyadatok"),
                                        QStringLiteral("Bejövő súly:"),
                                        QStringLiteral("Felrakodott mennyiség:"),
                                        QStringLiteral("Kimenő súly:"),
                                        QStringLiteral("14500 Kg"),
                                        QStringLiteral("1880 Kg"),
                                        QStringLiteral("16380 Kg"),
                                        QStringLiteral("Kelt: Tölgyhát, 2024. (év) 6. (hónap) 5. (nap)"),
                                        QStringLiteral("átadó"),
                                        QStringLiteral("átvevő")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
        QCOMPARE(atevRows(), QStringList());
    }

    void oneRowPerConsignment()
    {
        open();
        fillConsignment();
        // The blanks typed around the number must not reach the table; the row below holds plain
        // 1880.
        replaceText(edit("quantity"), " 1880 ");
        QStringList seen;
        press("documentButton");
        QCOMPARE(atevRows(), QStringList{"2024-06-05|3|1880"});
        QCOMPARE(newPdfs(seen).size(), 3);
        // A second run of the same consignment prints again but is not counted again.
        child<QSpinBox>(screen.get(), "documentCopies")->setValue(1);
        press("documentButton");
        // A consignment this window has just recorded is recognised without a question; the user
        // is told and the copy is still printed.
        QCOMPARE(env->dialogs.messages, QStringList{kAlreadyRecorded});
        QCOMPARE(newPdfs(seen).size(), 1);
        QCOMPARE(atevRows(), QStringList{"2024-06-05|3|1880"});
        // Another weight is another consignment.
        typeWeight("departureWeight", "16500");
        press("documentButton");
        QCOMPARE(atevRows(), (QStringList{"2024-06-05|3|1880", "2024-06-05|3|2000"}));
        // Still the single message from the reprint: the new weight was not taken for a repeat.
        QCOMPARE(env->dialogs.messages.size(), 1);
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    // A weight that is not a whole number stops both forms with the conversion message: nothing is
    // printed or stored, whatever the quantity field still shows.
    void wholeWeightsBeforePrinting_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("stores");
        // The copies are the screen's defaults. Both buttons must pass the same weight check, but
        // a row in atev is expected from the document alone.
        QTest::newRow("Adatlap") << "documentButton" << 3 << true;
        QTest::newRow("Mérlegjegy") << "ticketButton" << 2 << false;
    }
    void wholeWeightsBeforePrinting()
    {
        QFETCH(QString, button);
        QFETCH(int, copies);
        QFETCH(bool, stores);
        open();
        fillConsignment();
        typeWeight("departureWeight", "16x80");
        // 16 - 14500 = -14484; "16x" and what follows no longer change it. The field therefore
        // shows a plausible number that must not be printed.
        QCOMPARE(edit("quantity")->text(), QStringLiteral("-14484")); // from "16" while typing
        // Leaving the field has already reported the weight once. Clearing that makes the next
        // count belong to the button.
        env->dialogs.clear();
        // The converted name is temporary but lives until the call has returned.
        press(button.toLatin1().constData());
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains(QStringLiteral("16x80")), qPrintable(env->dialogs.shown()));
        QCOMPARE(pdfFiles(pdfDir.path()), QStringList());
        QCOMPARE(atevRows(), QStringList());
        // The arrival weight is checked the same way.
        typeWeight("departureWeight", "16380");
        // A blank between the thousands is not accepted as part of a whole number.
        typeWeight("arrivalWeight", "14 500");
        env->dialogs.clear();
        press(button.toLatin1().constData());
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(pdfFiles(pdfDir.path()), QStringList());
        // Corrected, the forms print the quantity the weights give.
        typeWeight("arrivalWeight", "14500");
        env->dialogs.clear();
        press(button.toLatin1().constData());
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        const QStringList files = pdfFiles(pdfDir.path());
        QCOMPARE(files.size(), copies);
        const QString text = squeezed(pdfText(files.first()));
        // 14484 must be absent: the form prints the quantity of the corrected weights and not what
        // was left from the half-typed one.
        QVERIFY2(text.contains(QStringLiteral("1880 Kg")) && !text.contains(QStringLiteral("14484")), qPrintable(text));
        QCOMPARE(atevRows(), stores ? QStringList{"2024-06-05|3|1880"} : QStringList());
    }

    // The window closed and opened again: the same consignment printed again is the reprint it is.
    void reprintAfterTheWindowWasOpenedAgain()
    {
        open();
        fillConsignment();
        press("documentButton");
        QCOMPARE(atevRows(), QStringList{"2024-06-05|3|1880"});
        screen->close();
        // Destroying the screen removes whatever it held itself, so recognising the consignment
        // afterwards has to rest on something that outlives the window.
        screen.reset();
        open();
        fillConsignment();
        press("documentButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->dialogs.messages, QStringList{kAlreadyRecorded});
        // The user gets the plain message, not the question reserved for rows this workstation
        // does not know.
        QVERIFY(env->dialogs.questions.isEmpty());
        QCOMPARE(atevRows(), QStringList{"2024-06-05|3|1880"});
        // Three copies from each of the two runs; recognising a reprint does not hold back the
        // printing.
        QCOMPARE(pdfFiles(pdfDir.path()).size(), 6); // printed both times
    }

    // A row of the same day, category and weight that this workstation did not just record (another
    // workstation's, or one from before the program started): the user says whether it is a reprint.
    void sameRowStoredElsewhereAsks_data()
    {
        QTest::addColumn<bool>("reprint");
        QTest::newRow("a reprint") << true;
        QTest::newRow("another consignment") << false;
    }
    void sameRowStoredElsewhereAsks()
    {
        QFETCH(bool, reprint);
        // Written by SQL, so the screen meets a matching row that it did not record itself.
        env->db.exec("INSERT INTO atev (datum, kategoria, suly) VALUES ('2024-06-05', '3', '1880')");
        open();
        fillConsignment();
        // The plate is not stored in atev, so the row above still matches on day, category and
        // weight.
        replaceText(edit("plate"), "MÁS-001"); // not the consignment an earlier test printed here
        // Answering yes means a reprint and no means another consignment; queued before the press
        // that asks.
        env->dialogs.answers.enqueue(reprint);
        press("documentButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->dialogs.questions.size(), 1);
        // The question names the category and the quantity, so the user can tell which row is
        // meant.
        QVERIFY2(env->dialogs.questions.first().contains(QStringLiteral("3 kategóriájú, 1880 mennyiségű")),
                 qPrintable(env->dialogs.questions.first()));
        // A reprint leaves the one existing row; another consignment adds a second with the same
        // values.
        QCOMPARE(atevRows().size(), reprint ? 1 : 2);
        // Three copies are printed whichever answer is given.
        QCOMPARE(pdfFiles(pdfDir.path()).size(), 3);
        // Recorded now, printing it again is known without a question.
        if (!reprint) {
            press("documentButton");
            // Still the one question from the first press.
            QCOMPARE(env->dialogs.questions.size(), 1);
            QCOMPARE(env->dialogs.messages, QStringList{kAlreadyRecorded});
            QCOMPARE(atevRows().size(), 2);
        }
    }

    void refusedRowPrintsNothing()
    {
        const QString db = env->dbName;
        // Makes the server itself refuse the insert, with a text the test can recognise. It is set
        // up through the administrator's connection, and the single arg fills both places of the
        // database name.
        TestServer::adminExec(QStringLiteral("CREATE TRIGGER `%1`.refuse_atev BEFORE INSERT ON `%1`.atev FOR EACH ROW "
                                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Az atev tábla zárolva.'")
                                  .arg(db));
        open();
        fillConsignment();
        press("documentButton");
        // Dropped before the first check, because a failing check leaves the test at once and the
        // trigger would go on refusing inserts.
        TestServer::adminExec(QStringLiteral("DROP TRIGGER `%1`.refuse_atev").arg(db));
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains(QStringLiteral("Az atev tábla zárolva.")),
                 qPrintable(env->dialogs.shown()));
        // The row is stored before anything is printed, so a refused insert leaves no paper
        // without a record.
        QCOMPARE(pdfFiles(pdfDir.path()), QStringList());
        QCOMPARE(atevRows(), QStringList());
        // The refused consignment was not recorded: pressing again stores and prints it.
        press("documentButton");
        QCOMPARE(atevRows(), QStringList{"2024-06-05|3|1880"});
        QCOMPARE(pdfFiles(pdfDir.path()).size(), 3);
        // The failed attempt must not be remembered as recorded, or this press would be reported
        // as a reprint.
        QVERIFY(env->dialogs.messages.isEmpty());
    }

    // The list is read again whenever the window becomes active. The file is hidden for two
    // activations and then put back, to check the single report, the emptied list and the
    // recovery.
    void namesListReloadsAndAMissingFileIsReportedOnce()
    {
        open();
        replaceText(names()->lineEdit(), "saját");
        QFile::rename(workDir.filePath("mellektermek.txt"), workDir.filePath("elrejtve.txt"));
        QEvent activate(QEvent::WindowActivate);
        // Sent directly to the screen, so the test does not depend on the desktop moving the
        // focus. The second one finds the file still missing and must not report it again.
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCoreApplication::sendEvent(screen.get(), &activate);
        // Put back before the checks, because a failing one ends the test and the shared directory
        // would be left without its list.
        QFile::rename(workDir.filePath("elrejtve.txt"), workDir.filePath("mellektermek.txt"));
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains(QStringLiteral("mellektermek.txt")));
        QCOMPARE(names()->count(), 0);
        QCOMPARE(names()->currentText(), QStringLiteral("saját")); // what was typed stays
        // The file is there again, and this activation fills the list without disturbing the typed
        // name.
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCOMPARE(names()->count(), 6);
        QCOMPARE(names()->currentText(), QStringLiteral("saját"));
    }
};

// Supplies main with a QApplication for the widgets; the moc output is included because the class
// lives in this source file.
QTEST_MAIN(ByproductDocumentTest)
#include "test_byproduct_document.moc"
