// The intake registration screen driven through its widgets against the real server; the tag is
// printed into PDF files and read back with pdftotext.
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_screen.h"
#include "intake/intake_screens.h"
#include "intake/traces_mail_screen.h"
#include "print/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/screen_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

// Drives the registration screen as a user would and looks at what a save leaves behind: a row in
// beszallitasok, a tag as a PDF in pdfDir, and for some foreign deliveries a mail screen in the
// registry. Every test starts from a reset database and an empty PDF folder of its own. Suppliers
// are inserted before openScreen(), and the checks then go through the widgets, lastDelivery(),
// lastTagText() and mailScreen().
class IntakeRegistrationTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Shared by all tests through env->ctx.screens. Screens opened from the registration screen
    // are found here, and they outlive the test that opened them.
    ScreenRegistry registry;
    QTemporaryDir workDir;
    // Set anew by init() for each test and data row.
    QString pdfDir;
    // Owned by the test object and dropped in cleanup(), unlike the screens held by the registry.
    std::unique_ptr<IntakeScreen> screen;

    int deliveryCount() { return env->db.scalar("SELECT COUNT(*) FROM beszallitasok").toInt(); }

    // Takes the row with the highest ID and keys its values by column name. NULL and an empty
    // string both come out as "", and an empty table gives an empty hash.
    QHash<QString, QString> lastDelivery()
    {
        QSqlQuery q = env->db.select("SELECT * FROM beszallitasok ORDER BY ID DESC LIMIT 1");
        QHash<QString, QString> out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i), q.value(i).toString());
        return out;
    }

    void addSupplier(const char *table, const QString &kod, const QString &name, const QString &place,
                     const QString &county)
    {
        // A table name cannot be a bound parameter, so it is put into the statement text, while
        // the values are bound.
        env->db.exec(QStringLiteral("INSERT INTO %1 (kod, beszallito, helyseg, megye) VALUES (:a, :b, :c, :d)")
                         .arg(QString::fromLatin1(table)),
                     {{"a", kod}, {"b", name}, {"c", place}, {"d", county}});
    }

    void openScreen()
    {
        // reset() receives the finished new screen before it deletes the old one. Tests that open
        // a second screen therefore call screen.reset() beforehand, which keeps two from existing
        // at once.
        screen.reset(new IntakeScreen(env->ctx));
        screen->show();
        // Clicks, key presses and the hasFocus() checks need a window that is really on display.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }

    template <typename T> T *w(const char *name) { return child<T>(screen.get(), QString::fromLatin1(name)); }

    void save() { click(w<QPushButton>("saveButton")); }

    TracesMailScreen *mailScreen()
    {
        // Null as long as no mail screen has been opened, since qobject_cast passes null through;
        // callers test for it before use.
        return qobject_cast<TracesMailScreen *>(registry.existingInstance("intake.traces"));
    }

    QString lastTagText()
    {
        const QStringList pdfs = pdfFiles(pdfDir);
        // With no PDF the result is an empty string, so a test fails on its text check instead of
        // calling last() on an empty list.
        return pdfs.isEmpty() ? QString() : pdfText(pdfs.last());
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_intake_registration"));
        registerIntakeScreens(registry);
        env->ctx.screens = &registry;
        // The three list files are written into the directory made current here. Their first lines
        // turn up as the opening values of the integrator, plate and trailer boxes, which
        // openingDefaults() checks.
        QDir::setCurrent(workDir.path());
        writeFile(workDir.filePath("integrator.txt"), "Alfa Integrátor\nBéta Kft.\n");
        writeFile(workDir.filePath("b_rendszam.txt"), "ABC-123\nDEF-456\n");
        writeFile(workDir.filePath("b_pot.txt"), "XYZ-987\n");
    }
    void cleanupTestCase()
    {
        // The screens were built on env->ctx, so they all go before env does. Deleting a registry
        // screen that was not opened is harmless, as delete accepts null.
        screen.reset();
        for (const char *k : {"intake.traces", "intake.deliverySheet"})
            delete registry.existingInstance(QString::fromLatin1(k));
        delete env;
    }
    void init()
    {
        env->reset();
        // Function name and data tag together keep the rows of one test apart: the row "own
        // slaughter" of tagShowsCaptionsValuesAndMarker prints into
        // "pdf-tagShowsCaptionsValuesAndMarkerown_slaughter". A test without data has no tag and
        // adds nothing.
        pdfDir = workDir.filePath(QStringLiteral("pdf-%1").arg(QTest::currentTestFunction()) +
                                  QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        // Leftover files would upset the tests that count the PDFs.
        QDir(pdfDir).removeRecursively();
        env->config.printPdfDir = pdfDir;
        env->ctx.applyConfig();
        // The mail screen may still be open from an earlier test. Closing it makes a later
        // isVisible() tell about the current test alone.
        if (auto *m = mailScreen())
            m->close();
    }
    // Runs after failed tests too, so the screen is gone before the next init() resets the
    // database under it.
    void cleanup() { screen.reset(); }

    void openingDefaults()
    {
        openScreen();
        QCOMPARE(w<QLineEdit>("holdingCode")->text(), QString("6038219"));
        // The same code is stored as tkod with each delivery, see allFieldsEmptyStillWritesARow().
        QVERIFY(w<QLineEdit>("holdingCode")->isReadOnly());
        QCOMPARE(w<QComboBox>("documentType")->currentText(), QString("BEJELENTES"));
        QCOMPARE(w<QComboBox>("countryCode")->currentText(), QString("HU"));
        QCOMPARE(w<QLineEdit>("notReported")->text(), QString("0"));
        QCOMPARE(w<QSpinBox>("arrivalHour")->value(), 7);
        QCOMPARE(w<QDateEdit>("arrivalDate")->date(), QDate::currentDate());
        QCOMPARE(w<QDateEdit>("dispatchDate")->date(), QDate::currentDate());
        QVERIFY(w<QRadioButton>("searchContract")->isChecked());
        QCOMPARE(w<QComboBox>("integrator")->currentText(), QString("Alfa Integrátor"));
        // The file ends with a line break after its second name, and that break does not make a
        // third, empty entry.
        QCOMPARE(w<QComboBox>("integrator")->count(), 2);
        QCOMPARE(w<QComboBox>("plate")->currentText(), QString("ABC-123"));
        QCOMPARE(w<QComboBox>("trailerPlate")->currentText(), QString("XYZ-987"));
        QVERIFY(w<QCheckBox>("tracesMail")->isHidden());
        QCOMPARE(screen->serialLabelText(), QString("Sorszám:"));
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    void missingListFileLeavesListEmpty()
    {
        // The file is away just while the screen is built, which is when the lists are read. It is
        // put back before the first check, so a failure here cannot spoil the tests that follow.
        QFile::rename(workDir.filePath("b_pot.txt"), workDir.filePath("b_pot.bak"));
        openScreen();
        QFile::rename(workDir.filePath("b_pot.bak"), workDir.filePath("b_pot.txt"));
        QCOMPARE(w<QComboBox>("trailerPlate")->count(), 0);
        QCOMPARE(w<QComboBox>("plate")->currentText(), QString("ABC-123"));
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    void contractSupplierByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("household");
        // Codes 100 and 101 sit on either side of a change: 100 gives the mixed description and no
        // household mark, 101 the short description and the mark.
        QTest::newRow("100") << "100"
                             << "fehér hús, vegyes ivar" << false;
        QTest::newRow("101") << "101"
                             << "fehér hús" << true;
    }
    void contractSupplierByCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(bool, household);
        addSupplier("bervagas", code, "Kiss Béla", "Szeged", "Csongrád-Csanád");
        openScreen();
        // Ticked beforehand because the box starts unticked: the later check then proves that
        // picking a contract supplier clears it.
        w<QCheckBox>("foreign")->setChecked(true);
        clickRow(w<DataGrid>("contractSuppliersGrid"), 0);
        QCOMPARE(w<QLineEdit>("supplierCode")->text(), code);
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss Béla"));
        QCOMPARE(w<QLineEdit>("locality")->text(), QString("Szeged"));
        QCOMPARE(w<QLineEdit>("county")->text(), QString("Csongrád-Csanád"));
        QCOMPARE(w<QLineEdit>("description")->text(), description);
        QCOMPARE(w<QCheckBox>("household")->isChecked(), household);
        QVERIFY(w<QCheckBox>("contractSlaughter")->isChecked());
        QVERIFY(!w<QCheckBox>("foreign")->isChecked());
        QVERIFY(w<QCheckBox>("tracesMail")->isHidden());
        QCOMPARE(screen->serialLabelText().trimmed(), QString("Sorszám:"));
        // After a supplier is picked the serial is the next thing to type, so the focus has to
        // land there without another click.
        QVERIFY(w<QLineEdit>("serial")->hasFocus());

        // The same by the search field in mode "Bér".
        screen.reset();
        // On a fresh screen the fields start empty, so what they show below comes from the search
        // and not from the earlier click.
        openScreen();
        replaceText(w<QLineEdit>("searchCode"), code);
        QTest::keyClick(w<QLineEdit>("searchCode"), Qt::Key_Return);
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss Béla"));
        QCOMPARE(w<QLineEdit>("description")->text(), description);
        QCOMPARE(w<QCheckBox>("household")->isChecked(), household);
        QVERIFY(w<QCheckBox>("contractSlaughter")->isChecked());
        QVERIFY(w<QLineEdit>("serial")->hasFocus());
    }

    void ownSupplierCounty_data()
    {
        // The county field of an own supplier may hold a country code, and that decides whether
        // the delivery is foreign. SK and HR count, RO does not, and the comparison is
        // case-sensitive: "sk" is taken as domestic.
        QTest::addColumn<QString>("county");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("SK") << "SK" << true;
        QTest::newRow("HR") << "HR" << true;
        QTest::newRow("RO") << "RO" << false;
        QTest::newRow("sk") << "sk" << false;
    }
    void ownSupplierCounty()
    {
        QFETCH(QString, county);
        QFETCH(bool, foreign);
        addSupplier("sajatvagas", "5", "Novák", "Nitra", county);
        openScreen();
        // Both boxes are ticked first, so the checks below show that picking an own supplier
        // clears them.
        w<QCheckBox>("contractSlaughter")->setChecked(true);
        w<QCheckBox>("household")->setChecked(true);
        clickRow(w<DataGrid>("ownSuppliersGrid"), 0);
        QCOMPARE(w<QLineEdit>("county")->text(), county);
        QCOMPARE(w<QCheckBox>("foreign")->isChecked(), foreign);
        QCOMPARE(screen->serialLabelText(), foreign ? QString("INTRA.EU.") : QString("Sorszám:"));
        // The mail box is both shown and ticked for a foreign supplier, and hidden and unticked
        // for any other.
        QCOMPARE(!w<QCheckBox>("tracesMail")->isHidden(), foreign);
        QCOMPARE(w<QCheckBox>("tracesMail")->isChecked(), foreign);
        QVERIFY(!w<QCheckBox>("contractSlaughter")->isChecked());
        QVERIFY(!w<QCheckBox>("household")->isChecked());
        QCOMPARE(w<QLineEdit>("description")->text(), QString("fehér hús, vegyes ivar"));

        // The same by the search field in mode "Saját".
        screen.reset();
        openScreen();
        // The search looks in the contract suppliers by default; this switches it to the own ones
        // before the code is entered.
        click(w<QRadioButton>("searchOwn"));
        replaceText(w<QLineEdit>("searchCode"), "5");
        QTest::keyClick(w<QLineEdit>("searchCode"), Qt::Key_Return);
        QCOMPARE(w<QCheckBox>("foreign")->isChecked(), foreign);
        QCOMPARE(w<QCheckBox>("tracesMail")->isChecked(), foreign);
        QCOMPARE(screen->serialLabelText(), foreign ? QString("INTRA.EU.") : QString("Sorszám:"));
    }

    void searchWithoutResultKeepsInputs()
    {
        addSupplier("bervagas", "12", "Kiss", "Szeged", "Pest");
        openScreen();
        // Fills the supplier fields first, so there is something a failed search could wrongly
        // clear.
        clickRow(w<DataGrid>("contractSuppliersGrid"), 0);
        replaceText(w<QLineEdit>("searchCode"), "99");
        QTest::keyClick(w<QLineEdit>("searchCode"), Qt::Key_Return);
        QCOMPARE(env->dialogs.messages, QStringList({"Nincs Eredmény!"}));
        QCOMPARE(w<QLineEdit>("supplierCode")->text(), QString("12"));
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss"));
        QCOMPARE(w<QLineEdit>("searchCode")->text(), QString("99"));
        // The focus moves on to the serial even when nothing was found.
        QVERIFY(w<QLineEdit>("serial")->hasFocus());
    }

    void codeThatIsNotANumber()
    {
        // A search code that matches as a pattern but is no whole number: the conversion message,
        // the supplier fields filled before the test stay.
        addSupplier("bervagas", "12", "Kiss", "Szeged", "Pest");
        addSupplier("bervagas", "A7", "Betűs", "Vác", "Pest");
        openScreen();
        replaceText(w<QLineEdit>("searchCode"), "1%");
        // In the pattern % stands for any ending, so "1%" finds code 12 and not A7. The conversion
        // is applied to the text typed, not to the code found, which is why the message quotes
        // "1%" while the code field shows 12.
        QTest::keyClick(w<QLineEdit>("searchCode"), Qt::Key_Return);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY2(env->dialogs.errors.first().contains("„1%” nem érvényes egész szám."),
                 qPrintable(env->dialogs.shown()));
        QCOMPARE(w<QLineEdit>("supplierCode")->text(), QString("12"));
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss"));
        // The failed conversion ends the handling before the contract mark is set, though the
        // supplier fields are already filled.
        QVERIFY(!w<QCheckBox>("contractSlaughter")->isChecked());

        // A grid row whose code is not a number.
        env->dialogs.clear();
        // Here the conversion fails on the supplier's own code, so the message quotes A7.
        clickRow(w<DataGrid>("contractSuppliersGrid"), 1);
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains("„A7”"));
        QCOMPARE(w<QLineEdit>("supplierCode")->text(), QString("A7"));
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Betűs"));
        // The short description is in place although the code could not be converted.
        QCOMPARE(w<QLineEdit>("description")->text(), QString("fehér hús"));
        // The screen stays usable.
        clickRow(w<DataGrid>("contractSuppliersGrid"), 0);
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss"));
        // Still the one error from the A7 row: going back to a numeric code adds none.
        QCOMPARE(env->dialogs.errors.size(), 1);
    }

    void descriptionBoxesAndPens()
    {
        openScreen();
        click(w<QCheckBox>("whiteMeat"));
        QCOMPARE(w<QLineEdit>("description")->text(), QString("fehér hús"));
        // The two description boxes exclude each other, so ticking this one unticks whiteMeat and
        // replaces its text.
        click(w<QCheckBox>("whiteMeatMixed"));
        QVERIFY(!w<QCheckBox>("whiteMeat")->isChecked());
        QCOMPARE(w<QLineEdit>("description")->text(), QString("fehér hús, vegyes ivar"));
        click(w<QCheckBox>("whiteMeatMixed")); // unticking sets the same text
        QCOMPARE(w<QLineEdit>("description")->text(), QString("fehér hús, vegyes ivar"));

        click(w<QPushButton>("pen1Button"));
        click(w<QPushButton>("pen8Button"));
        click(w<QPushButton>("pen3Button"));
        // Each button appends a blank and its number. The pens stay in the order of the clicks,
        // unsorted and with the leading blank.
        QCOMPARE(w<QLineEdit>("pens")->text(), QString(" 1 8 3"));
        click(w<QPushButton>("penClearButton"));
        QCOMPARE(w<QLineEdit>("pens")->text(), QString());

        // Ticking the box by hand changes the serial caption just as picking a foreign supplier
        // does, and unticking brings it back.
        click(w<QCheckBox>("foreign"));
        QCOMPARE(screen->serialLabelText(), QString("INTRA.EU."));
        click(w<QCheckBox>("foreign"));
        QCOMPARE(screen->serialLabelText(), QString("Sorszám:"));
    }

    void foreignDeliveryIsSavedPrintedAndMailed()
    {
        addSupplier("sajatvagas", "7", "Novák Ján", "Nitra", "SK");
        openScreen();
        clickRow(w<DataGrid>("ownSuppliersGrid"), 0);
        // The blanks around the number matter below: the stored key drops them (INTRA.EU.123),
        // while the mail text keeps the serial as typed ("INTRA.EU. 123 ").
        typeText(w<QLineEdit>("serial"), " 123 ");
        replaceText(w<QLineEdit>("headCount"), "80");
        replaceText(w<QLineEdit>("weight"), " 9100 ");
        // Hour, date and integrator all differ from their opening values, so the checks after
        // saving can tell a kept value from one that was reset.
        w<QSpinBox>("arrivalHour")->setValue(14);
        w<QDateEdit>("arrivalDate")->setDate(QDate(2024, 3, 5));
        w<QComboBox>("integrator")->setCurrentIndex(1);
        save();
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));

        QCOMPARE(deliveryCount(), 1);
        const auto row = lastDelivery();
        // The key is the foreign prefix joined to the trimmed serial. The same value goes into
        // intrakabo, which stays empty for the domestic delivery in
        // allFieldsEmptyStillWritesARow().
        QCOMPARE(row["sorsz_intra"], QString("INTRA.EU.123"));
        QCOMPARE(row["intrakabo"], QString("INTRA.EU.123"));
        // K marks a foreign delivery; a domestic one is stored with B.
        QCOMPARE(row["orszag"], QString("K"));
        QCOMPARE(row["megye"], QString("SK"));
        QCOMPARE(row["datum"], QString("2024-03-05"));
        QCOMPARE(row["ora"], QString("14"));
        // Stored without the blanks that were typed around it.
        QCOMPARE(row["kg"], QString("9100"));
        QCOMPARE(row["integrator"], QString("Béta Kft."));
        // Empty for an own supplier; a contract delivery stores "Bérvágás" here.
        QCOMPARE(row["bervagas"], QString(""));
        QCOMPARE(row["levagott"], QString("N"));

        // One tag with the foreign caption and the serial as typed.
        QCOMPARE(pdfFiles(pdfDir).size(), 1);
        const QString tag = lastTagText();
        QVERIFY2(tag.contains("INTRA.EU."), qPrintable(tag));
        QVERIFY(tag.contains("123"));
        // Caption and serial are printed as separate items, so the joined key of the database must
        // not turn up on the tag.
        QVERIFY(!tag.contains("INTRA.EU.123"));
        QVERIFY(!tag.contains("BÉRVÁGÁS"));

        // The TRACES screen shows the notification.
        TracesMailScreen *mail = mailScreen();
        QVERIFY(mail);
        QVERIFY(mail->isVisible());
        const QStringList expected = {"Beérkezett külföldi",
                                      " ",
                                      "Beérkezés dátuma: 2024-03-05",
                                      " ",
                                      "Feladás helye: SK SAJÁT",
                                      " ",
                                      "Mennyiség: 80 db",
                                      " ",
                                      "INTRAKÓD: INTRA.EU. 123 ",
                                      " ",
                                      " ",
                                      "Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás"};
        // Compared line by line. The spacer lines hold one blank each and are not empty, and a
        // line break at the end of the body would add an element and fail the comparison.
        QCOMPARE(mail->body().split('\n'), expected);

        // Reset for the next delivery; the sticky inputs keep their values.
        for (const char *name :
             {"searchCode", "supplierCode", "supplierName", "locality", "serial", "pens", "headCount", "vetCertificate",
              "weight", "county", "dispatchHoldingCode", "importNoteNumber", "description"})
            QVERIFY2(w<QLineEdit>(name)->text().isEmpty(), name);
        // This field goes back to its default of 0 instead of being emptied like the ones above.
        QCOMPARE(w<QLineEdit>("notReported")->text(), QString("0"));
        QVERIFY(!w<QCheckBox>("foreign")->isChecked());
        QVERIFY(w<QCheckBox>("tracesMail")->isHidden());
        QCOMPARE(screen->serialLabelText(), QString("Sorszám:"));
        // 14 and not the opening value of 7: arrival hour, date and integrator carry over from one
        // delivery to the next.
        QCOMPARE(w<QSpinBox>("arrivalHour")->value(), 14);
        QCOMPARE(w<QDateEdit>("arrivalDate")->date(), QDate(2024, 3, 5));
        QCOMPARE(w<QComboBox>("integrator")->currentText(), QString("Béta Kft."));
        QCOMPARE(w<QComboBox>("plate")->currentText(), QString("ABC-123"));
        // The focus returns to the search field, where the next delivery begins.
        QVERIFY(w<QLineEdit>("searchCode")->hasFocus());
    }

    void foreignByHandGivesKeyButNoMail()
    {
        addSupplier("bervagas", "20", "Kiss", "Szeged", "Pest");
        openScreen();
        clickRow(w<DataGrid>("contractSuppliersGrid"), 0);
        // The supplier's county is domestic, so the mail box was not ticked by the pick. Ticking
        // foreign by hand changes the key and orszag but leaves the mail out.
        click(w<QCheckBox>("foreign"));
        typeText(w<QLineEdit>("serial"), "77");
        save();
        QCOMPARE(lastDelivery()["sorsz_intra"], QString("INTRA.EU.77"));
        QCOMPARE(lastDelivery()["orszag"], QString("K"));
        QCOMPARE(lastDelivery()["bervagas"], QString("Bérvágás"));
        // Either no test has opened the mail screen yet, or init() has closed the one left over;
        // both mean that this save prepared no mail.
        QVERIFY(!mailScreen() || !mailScreen()->isVisible());
        QCOMPARE(pdfFiles(pdfDir).size(), 1);
    }

    void untickedMailBoxPreparesNoMail()
    {
        addSupplier("sajatvagas", "7", "Novák", "Nitra", "PL");
        openScreen();
        clickRow(w<DataGrid>("ownSuppliersGrid"), 0);
        // Picking the PL supplier ticked the box, so this click unticks it. The key prefix follows
        // the foreign box and stays, while the mail follows this one.
        click(w<QCheckBox>("tracesMail"));
        typeText(w<QLineEdit>("serial"), "5");
        save();
        QCOMPARE(lastDelivery()["sorsz_intra"], QString("INTRA.EU.5"));
        QCOMPARE(pdfFiles(pdfDir).size(), 1);
        QVERIFY(!mailScreen() || !mailScreen()->isVisible());
    }

    void allFieldsEmptyStillWritesARow()
    {
        // Without its file the integrator list opens empty, which is how this test gets an empty
        // integrator. The file is put back as soon as the screen is built.
        QFile::rename(workDir.filePath("integrator.txt"), workDir.filePath("integrator.bak"));
        openScreen();
        QFile::rename(workDir.filePath("integrator.bak"), workDir.filePath("integrator.txt"));
        // The first entry of each list is preselected, so the plates have to be cleared by hand,
        // as does the 0 in notReported.
        w<QComboBox>("plate")->setEditText(QString());
        w<QComboBox>("trailerPlate")->setEditText(QString());
        replaceText(w<QLineEdit>("notReported"), "");
        save();
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(deliveryCount(), 1);
        const auto row = lastDelivery();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // What is not empty here comes from the screen's defaults: today's date twice, hour 7, the
        // N and B marks, and the preset holding code, document type and country.
        const QHash<QString, QString> expected = {
            {"datum", today}, {"ora", "7"},       {"tenyeszet", ""},  {"cim", ""},         {"rendszam", ""},
            {"pot", ""},      {"db", ""},         {"bervagas", ""},   {"kod", ""},         {"sorsz_intra", ""},
            {"szallas", ""},  {"integrator", ""}, {"levagott", "N"},  {"orszag", "B"},     {"ht", "N"},
            {"kg", ""},       {"megye", ""},      {"fert", "N"},      {"tkod", "6038219"}, {"bizt", "BEJELENTES"},
            {"okod", "HU"},   {"kitkod", ""},     {"kidatum", today}, {"impszall", ""},    {"nemjel", ""},
            {"intrakabo", ""}};
        // Compared column by column, so that a failure names the column with both values. A NULL
        // reads as "" through lastDelivery() and equals an empty expectation.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(row.value(it.key()) == it.value(),
                     qPrintable(QString("%1: '%2' instead of '%3'").arg(it.key(), row.value(it.key()), it.value())));
    }

    void tagShowsCaptionsValuesAndMarker_data()
    {
        QTest::addColumn<bool>("contract");
        // The flag picks the supplier table and the grid to click. Everything expected on the tag
        // is the same for both rows except the contract marker.
        QTest::newRow("contract slaughter") << true;
        QTest::newRow("own slaughter") << false;
    }
    void tagShowsCaptionsValuesAndMarker()
    {
        QFETCH(bool, contract);
        addSupplier(contract ? "bervagas" : "sajatvagas", "42", "Tóth Ödön", "Kistelek", "Csongrád-Csanád");
        openScreen();
        clickRow(w<DataGrid>(contract ? "contractSuppliersGrid" : "ownSuppliersGrid"), 0);
        typeText(w<QLineEdit>("serial"), "4711");
        replaceText(w<QLineEdit>("headCount"), "120");
        replaceText(w<QLineEdit>("vetCertificate"), "AI-9");
        click(w<QPushButton>("pen2Button"));
        click(w<QPushButton>("pen5Button"));
        // The tag writes this date as "2023. 06. 20. nap" and the hour as "9 óra", without a
        // leading zero.
        w<QDateEdit>("arrivalDate")->setDate(QDate(2023, 6, 20));
        w<QSpinBox>("arrivalHour")->setValue(9);
        save();
        const QString text = squeezed(lastTagText());
        for (const char *s : {"Élőállat átvételi BÁRCA",
                              "Állat faja:",
                              "SERTÉS",
                              "Állatok leírása:",
                              "Beszállító adatok",
                              "Beszállító kódja:",
                              "Beszállító neve:",
                              "Beszállító címe:",
                              "Integrátor:",
                              "Szállítmány adatok",
                              "Sorszám:",
                              "Orvosi igazolás:",
                              "Érkezés ideje:",
                              "Darabszám:",
                              "Box-szám:",
                              "Rendszám:",
                              "Átlagos testf. hőfok:",
                              "........... °C",
                              "I. sz. vizsgálat ideje:",
                              "Vizsgálat eredménye:",
                              "Vizsgáló aláírása",
                              "Vizsgálat száma:",
                              "Vizsgálat ideje",
                              "Eredménye:",
                              "Élő db:",
                              "Ebből levágott db:",
                              "Aláírás:",
                              "II. számú",
                              "III. számú",
                              "IV. számú",
                              "V. számú",
                              "VI. számú",
                              "VII. számú",
                              "Kovarét-ZB Kft. 2795. Tölgyhát, Kavicsdűlő, Külterület I.",
                              "42",
                              "Tóth Ödön",
                              "Kistelek",
                              "Alfa Integrátor",
                              "4711",
                              "AI-9",
                              "120",
                              "ABC-123 / XYZ-987",
                              "2023. 06. 20. nap",
                              "9 óra"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + "\n" + text));
        // The pens " 2 5": pdftotext may drop the narrow blank between the digits.
        QVERIFY(text.contains(QRegularExpression("120 +2 ?5 +ABC-123 / XYZ-987")));
        QVERIFY(text.contains("fehér hús, vegyes ivar")); // code 42 is not a household supplier
        // Checks both directions: the marker must be there for a contract supplier and must be
        // missing for an own one.
        QCOMPARE(text.contains("BÉRVÁGÁS"), contract);
    }

    void failedInsertChangesNothingElse()
    {
        addSupplier("bervagas", "20", "Kiss", "Szeged", "Pest");
        openScreen();
        clickRow(w<DataGrid>("contractSuppliersGrid"), 0);
        typeText(w<QLineEdit>("serial"), "77");
        // Taking the table away makes the INSERT fail on the real server. It happens after the
        // screen is open and the supplier is picked, so saving is the step that meets the error.
        env->db.exec("ALTER TABLE beszallitasok RENAME TO beszallitasok_off");
        save();
        // Put back before any check can end the test, as deliveryCount() and later tests need the
        // table.
        env->db.exec("ALTER TABLE beszallitasok_off RENAME TO beszallitasok");
        QCOMPARE(env->dialogs.errors.size(), 1);
        QCOMPARE(deliveryCount(), 0);
        // Printing and clearing the form come after a successful insert, so a failed one leaves no
        // tag and keeps the inputs for another try.
        QVERIFY(pdfFiles(pdfDir).isEmpty());
        QCOMPARE(w<QLineEdit>("serial")->text(), QString("77"));
        QCOMPARE(w<QLineEdit>("supplierName")->text(), QString("Kiss"));
        // The button stays disabled until this screen has stored a delivery whose tag it could
        // print.
        QVERIFY(!w<QPushButton>("reprintTagButton")->isEnabled());
    }

    void printFailureDoesNotInviteASecondSave()
    {
        addSupplier("sajatvagas", "7", "Novák", "Nitra", "SK");
        // Prints go to a folder that cannot be created (below a plain file).
        writeFile(workDir.filePath("not-a-folder"), "x");
        // The path runs through a plain file, so creating the folder fails on each try. The
        // setting takes effect through applyConfig(), before the screen is opened.
        env->config.printPdfDir = workDir.filePath("not-a-folder/pdf");
        env->ctx.applyConfig();
        openScreen();
        clickRow(w<DataGrid>("ownSuppliersGrid"), 0);
        typeText(w<QLineEdit>("serial"), "321");
        // The answers are used in order: the first print fails and the question is answered yes,
        // the second print fails and is answered no. That makes two errors and two questions for
        // one save.
        env->dialogs.answers.enqueue(true); // try again: fails again
        env->dialogs.answers.enqueue(false); // give up for now
        save();
        QCOMPARE(deliveryCount(), 1);
        QCOMPARE(env->dialogs.errors.size(), 2); // the printing error, once per try
        QCOMPARE(env->dialogs.questions.size(), 2);
        QVERIFY(env->dialogs.questions.first().startsWith("A beszállítás rögzítve, de a bárca nem lett kinyomtatva."));
        // The delivery is done: the TRACES notification is prepared and the form is ready for the
        // next one, so "Rögzít" cannot store the same delivery again by mistake.
        QVERIFY(mailScreen() && mailScreen()->isVisible());
        // The serial was typed without blanks this time, so prefix and number stand directly
        // together.
        QVERIFY(mailScreen()->body().contains("INTRAKÓD: INTRA.EU.321"));
        QVERIFY(w<QLineEdit>("serial")->text().isEmpty());
        QVERIFY(w<QLineEdit>("supplierName")->text().isEmpty());
        // Reloaded with the new delivery (in the background).
        QVERIFY(w<DataGrid>("deliveriesGrid")->waitUntilComplete());
        QCOMPARE(w<DataGrid>("deliveriesGrid")->model()->rowCount(), 1);

        // The tag can be printed later with the reprint button.
        env->config.printPdfDir = pdfDir;
        // The printer setting changes while the screen stays open, and the reprint has to follow
        // the new folder.
        env->ctx.applyConfig();
        QVERIFY(w<QPushButton>("reprintTagButton")->isEnabled());
        // The form is already empty at this point, so supplier and serial on the tag come from the
        // delivery stored last and not from the fields.
        click(w<QPushButton>("reprintTagButton"));
        // Exactly one file: the two failed tries left nothing in this folder, which they did not
        // print to.
        QCOMPARE(pdfFiles(pdfDir).size(), 1);
        const QString tag = lastTagText();
        QVERIFY(tag.contains("321"));
        QVERIFY(tag.contains("Novák"));
        // Reprinting adds no second row.
        QCOMPARE(deliveryCount(), 1);
    }

    void doubleClickOpensDeliverySheet()
    {
        // Inserted before the screen opens, so the row is there when the deliveries grid is
        // loaded.
        env->db.exec(
            "INSERT INTO beszallitasok (datum, ora, tenyeszet, sorsz_intra, levagott, orszag, ht, bervagas, fert) "
            "VALUES (:pd, '8', 'Kiss', 'K-1', 'N', 'B', 'N', '', 'N')",
            {{"pd", QDate::currentDate().toString("yyyy-MM-dd")}});
        openScreen();
        clickRow(w<DataGrid>("deliveriesGrid"), 0, true);
        // The sheet is opened through the registry, which keeps the instance. The test finds it
        // there and just closes it; cleanupTestCase() deletes it.
        auto *sheet = qobject_cast<DeliverySheetScreen *>(registry.existingInstance("intake.deliverySheet"));
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        // The sheet has to show the row that was double-clicked, which both the supplier and the
        // key confirm.
        QCOMPARE(child<QLabel>(sheet, "supplierValue")->text(), QString("Kiss"));
        QCOMPARE(child<QLabel>(sheet, "keyValue")->text(), QString("K-1"));
        sheet->close();
    }
};

QTEST_MAIN(IntakeRegistrationTest)
#include "test_intake_registration.moc"
