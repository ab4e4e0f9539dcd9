// Food-safety records: the stunning equipment check with its proposed readings, list and print;
// confiscations; packaging material purchases with their list file, totals and prints.
#include "audit/history_rows.h"
#include "foodsafety/confiscation_screen.h"
#include "foodsafety/foodsafety_rules.h"
#include "foodsafety/foodsafety_store.h"
#include "foodsafety/packaging_screen.h"
#include "foodsafety/stunning_check_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_range.h"
#include "ui/grid_navigator.h"
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace vz;
using namespace vz::foodsafety;
using namespace vz::test;

// Drives the three food-safety screens through their named fields and buttons, then compares what
// the database, the grids, the print previews and the recorded dialogs hold. One TestEnv serves
// the whole run and is reset before each test, while the screen under test lives only until the
// test's cleanup. Rows a test needs in a list from the start go into the database before open(),
// and the answer to a closing question is queued before the window is closed. Field and button
// names, like the Hungarian texts, must match the screens exactly.
class FoodSafetyTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Becomes the current directory, where the packaging screen finds its material list; the
    // directory and its content are removed with the test object.
    QTemporaryDir workDir;
    // Owns the screen under test. It was built on env->ctx, so it has to be destroyed before env
    // is.
    std::unique_ptr<QWidget> screen;

    // Builds a screen on the shared context, hands it to the member and waits until it is really
    // on display, as the mouse clicks and visibility checks need. A failure ends the run with
    // qFatal, because QVERIFY returns without a value and so cannot be used in a function that
    // returns a pointer.
    template <typename T> T *open()
    {
        auto *s = new T(env->ctx);
        screen.reset(s);
        s->resize(1000, 700);
        s->show();
        if (!QTest::qWaitForWindowExposed(s))
            qFatal("screen not shown");
        return s;
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(screen.get(), name); }
    QComboBox *combo(const char *name) { return child<QComboBox>(screen.get(), name); }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(screen.get(), button), Qt::LeftButton); }
    // Sends the activation event straight to the screen, so the result does not depend on whether
    // the desktop gives the window focus.
    void activate()
    {
        QEvent e(QEvent::WindowActivate);
        QCoreApplication::sendEvent(screen.get(), &e);
    }
    // Reads the stored rows past the screen and its models, one string per row in the order of the
    // query. A NULL becomes an empty cell, so a purchase without a material reads "|K1"; no rows
    // give an empty list.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q = env->db.select(sql);
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The rows a table view shows, visible columns joined with "|".
    static QStringList shownRows(const QTableView *view)
    {
        // Hidden columns leave no gap, so positions count visible columns only: in the purchases
        // grid the lot code is section 5, counted from 0. Rows keep the order of the model.
        QStringList out;
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!view->isColumnHidden(c))
                    cells << m->index(r, c).data().toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Previews are looked up among the screen's children, and the last one is taken because a test
    // may print several times on one screen.
    ReportPreview *lastPreview()
    {
        const auto previews = screen->findChildren<ReportPreview *>();
        return previews.isEmpty() ? nullptr : previews.last();
    }
    // Puts the texts of all pages under each other, one text per line, which lets a test look for
    // a cell that is exactly a date. Without a preview a marker text comes back instead of a null
    // pointer, so a failed check shows what happened.
    QString previewText()
    {
        ReportPreview *p = lastPreview();
        if (!p)
            return QStringLiteral("<no preview>");
        QStringList texts;
        for (int i = 0; i < p->view()->pageCount(); ++i)
            texts << p->view()->page(i)->texts();
        return texts.join(QLatin1Char('\n'));
    }
    // Accepts whole numbers from 225 to 234, both included, which makes ten values; "230.5" fails
    // because toInt refuses it.
    static bool isVoltage(const QString &text)
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok && v >= 225 && v <= 234;
    }
    // Accepts "1.20" to "1.39" with a point and exactly two decimals, twenty values in all; "1.3"
    // and "1.40" both fail.
    static bool isCurrent(const QString &text)
    {
        static const QRegularExpression re(QStringLiteral("^1\\.[23][0-9]$"));
        return re.match(text).hasMatch();
    }

private slots:
    // Runs once before all tests. The directory change holds for the whole process, so the file
    // written in init() is found by its bare name.
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_foodsafety"));
        QDir::setCurrent(workDir.path());
    }
    void cleanupTestCase()
    {
        // The screen goes first, as it still refers to the context inside env.
        screen.reset();
        delete env;
    }
    // Runs before each test and each data row. The list file is written anew every time because
    // one test deletes it; its three lines are the three entries the packaging test expects, in
    // this order.
    void init()
    {
        env->reset();
        writeFile(workDir.filePath("csomagoloanyag.txt"), "Vákuumtasak 30x40\nKarton doboz 60x40x20\nMűbél 32/34\n");
    }
    // Runs after a failed test too, so the next env->reset() does not meet a screen left open.
    void cleanup() { screen.reset(); }

    // --- Stunning equipment check ---

    void proposalsStayInTheirRanges()
    {
        // A fixed seed: the same draws every run, and both ends of each range are reached.
        QRandomGenerator rng(20240105);
        // The sets collect distinct values: the checks in the loop keep each draw inside its
        // range, and the set sizes afterwards show that no value of the range is left out.
        QSet<QString> voltages;
        QSet<QString> currents;
        for (int i = 0; i < 2000; ++i) {
            const QString v = foodsafety::proposeVoltage(rng);
            const QString a = foodsafety::proposeCurrent(rng);
            QVERIFY2(isVoltage(v), qPrintable(v));
            QVERIFY2(isCurrent(a), qPrintable(a));
            voltages << v;
            currents << a;
        }
        // From 225 to 234 there are 10 voltages, and from 1.20 to 1.39 there are 20 currents. With
        // 2000 draws that is an average of 200 per voltage and 100 per current.
        QCOMPARE(voltages.size(), 10);
        QCOMPARE(currents.size(), 20);
        QVERIFY(currents.contains("1.20") && currents.contains("1.39") && !currents.contains("1.40"));
    }

    void stunningCheckSavedListedAndProposedAgain()
    {
        open<StunningCheckScreen>();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Kábítóeszköz ellenőrzés"));
        QCOMPARE(edit("frequency")->text(), QStringLiteral("50"));
        QVERIFY(isVoltage(edit("voltage")->text()));
        QVERIFY(isCurrent(edit("current")->text()));
        QCOMPARE(combo("lightAndSound")->currentText(), QStringLiteral("igen"));
        QCOMPARE(combo("stunningAdequacy")->currentText(), QStringLiteral("megfelelő"));

        // Measured values typed over the proposals survive the window becoming active again.
        replaceText(edit("voltage"), "231");
        replaceText(edit("current"), "1.33");
        // Activation must not draw new proposals over 231 and 1.33, or a measured reading would be
        // lost when the user comes back from another window.
        activate();
        QCOMPARE(edit("voltage")->text(), QStringLiteral("231"));
        QCOMPARE(edit("current")->text(), QStringLiteral("1.33"));

        child<QDateEdit>(screen.get(), "checkDate")->setDate(QDate(2024, 1, 15));
        combo("lightAndSound")->setCurrentText("nem");
        combo("stunningAdequacy")->setCurrentText("nem megfelelő");
        press("saveButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // All six columns come back as the text the fields showed, the date in year-month-day
        // form.
        QCOMPARE(rows("SELECT datum, frekvencia, feszultseg, aramer, fenyhang, kabmertek FROM kabito"),
                 QStringList{"2024-01-15|50|231|1.33|nem|nem megfelelő"});
        QCOMPARE(shownRows(child<QTableView>(screen.get(), "checksGrid")),
                 QStringList{"2024-01-15|50|231|1.33|nem|nem megfelelő"});
        // New proposals; the other fields keep their values.
        QVERIFY(isVoltage(edit("voltage")->text()));
        // A proposal is random, so only its range can be compared and not an exact value.
        QVERIFY(isCurrent(edit("current")->text()));
        QCOMPARE(combo("lightAndSound")->currentText(), QStringLiteral("nem"));
        QCOMPARE(combo("stunningAdequacy")->currentText(), QStringLiteral("nem megfelelő"));
    }

    void stunningChecksPrintedForATypedRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("dates"); // listed, newest first
        QTest::newRow("January, both ends") << "2024-01-01"
                                            << "2024-01-31" << QStringList{"2024-01-31", "2024-01-01"};
        // In text order "." comes after "-", so "2024.01.01" sorts behind "2024-01-31" and nothing
        // lies between the two ends. The typed start is neither converted nor refused: the print
        // has its heading and no rows.
        QTest::newRow("a start typed with dots") << "2024.01.01"
                                                 << "2024-01-31" << QStringList{};
    }
    void stunningChecksPrintedForATypedRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, dates);
        // Two rows lie exactly on the ends of January and two lie one day outside, so an end that
        // is wrongly left out or a range that is a day too wide changes the list.
        for (const char *d : {"2023-12-31", "2024-01-01", "2024-01-31", "2024-02-01"})
            env->db.exec(
                QStringLiteral("INSERT INTO kabito (datum, frekvencia, feszultseg, aramer, fenyhang, kabmertek) "
                               "VALUES (:d, '50', '230', '1.30', 'igen', 'megfelelő')"),
                {{"d", QString::fromLatin1(d)}});
        open<StunningCheckScreen>();
        replaceText(edit("printFrom"), from);
        replaceText(edit("printTo"), to);
        press("printButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        const QString text = previewText();
        // The heading repeats the two ends as they were typed, dots included.
        QVERIFY2(text.contains(QStringLiteral("Időszak: %1 - %2").arg(from, to)), qPrintable(text));
        // The data rows: texts that are exactly a date, in printed order.
        QStringList printed;
        // The anchors keep the heading out: "Időszak: 2024-01-01 - 2024-01-31" contains dates but
        // is not itself one.
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(line).hasMatch())
                printed << line;
        QCOMPARE(printed, dates);
    }

    // --- Confiscation records ---

    void confiscationQuantity_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a number") << "2" << true;
        // Only a field with no characters at all is refused; the text is not trimmed before that
        // check.
        QTest::newRow("one blank is a quantity") << " " << true;
        QTest::newRow("an empty field is refused") << "" << false;
    }
    // Fills the form the same way for each row and then follows one of two outcomes: a stored
    // record with the fields made ready for the next one, or a message with nothing stored and the
    // typed number kept.
    void confiscationQuantity()
    {
        QFETCH(QString, quantity);
        QFETCH(bool, stored);
        open<ConfiscationScreen>();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Kobzás rögzítése"));
        QCOMPARE(combo("countryCode")->currentText(), QStringLiteral("HU"));
        QCOMPARE(combo("description")->currentText(), QStringLiteral("Teljes kobzás"));
        child<QDateEdit>(screen.get(), "confiscationDate")->setDate(QDate(2024, 5, 6));
        combo("countryCode")->setCurrentText("SK");
        replaceText(edit("enarIntra"), "INTRA.EU.123");
        // Index 1 is the entry for yellowing, "Teljes kobzás sárgásodás miatt", whose full text is
        // what gets stored.
        combo("description")->setCurrentIndex(1);
        replaceText(edit("quantity"), quantity);
        press("saveButton");
        // Holds for the refused row as well: a missing quantity is told as a message and is not
        // reported as an error.
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        if (stored) {
            QVERIFY(env->dialogs.messages.isEmpty());
            // The quantity is appended exactly as typed, so for the blank row the expected text
            // ends in "| ".
            const QString row = "2024-05-06|SK|INTRA.EU.123|Teljes kobzás sárgásodás miatt|" + quantity;
            QCOMPARE(rows("SELECT datum, okod, sorintra, leiras, db FROM kobzas"), QStringList{row});
            auto *grid = child<DataGrid>(screen.get(), "confiscationGrid");
            QCOMPARE(grid->model()->rowCount(), 1);
            QCOMPARE(cell(grid, 0, "leiras"), QStringLiteral("Teljes kobzás sárgásodás miatt"));
            // The quantity and the number are emptied; the rest stays for the next carcass.
            QCOMPARE(edit("quantity")->text(), QString());
            QCOMPARE(edit("enarIntra")->text(), QString());
            QCOMPARE(combo("countryCode")->currentText(), QStringLiteral("SK"));
        } else {
            QCOMPARE(env->dialogs.messages, QStringList{"Darabszámot meg kell adni"});
            QCOMPARE(rows("SELECT id FROM kobzas"), QStringList());
            // After a refusal the number must still be there, so that the user only has to add the
            // quantity.
            QCOMPARE(edit("enarIntra")->text(), QStringLiteral("INTRA.EU.123"));
        }
    }

    // The form's type is one size throughout, the text inside the date pickers and lists too, and
    // every date picker is wide enough for its whole date.
    void confiscationFormInOneType()
    {
        open<ConfiscationScreen>();
        // The quantity field gives the reference size. QFontInfo reports the font really used on
        // the display, so sizes set in points or in pixels can be compared.
        const int height = QFontInfo(child<QLineEdit>(screen.get(), "quantity")->font()).pixelSize();
        QVERIFY(height > QFontInfo(QApplication::font()).pixelSize());
        for (const char *name : {"confiscationDate", "dateFrom", "dateTo"}) {
            auto *picker = child<QDateEdit>(screen.get(), name);
            // The text of a date picker is drawn by a line edit inside it, which has a font of its
            // own and may differ from the picker's; the same goes for an editable list below.
            for (QLineEdit *inner : picker->findChildren<QLineEdit *>())
                QCOMPARE(QFontInfo(inner->font()).pixelSize(), height);
            // A picker narrower than its size hint would cut off part of the date.
            QVERIFY2(picker->width() >= picker->sizeHint().width(), name);
        }
        for (QLineEdit *inner : combo("description")->findChildren<QLineEdit *>())
            QCOMPARE(QFontInfo(inner->font()).pixelSize(), height);
    }

    void confiscationRangeAndFullListAfterSave()
    {
        // One record lies on each end of April and one a day beyond each end, so the search below
        // must find 2 of the 4.
        for (const char *d : {"2024-03-31", "2024-04-01", "2024-04-30", "2024-05-01"})
            env->db.exec(QStringLiteral("INSERT INTO kobzas (datum, okod, sorintra, leiras, db) VALUES (:d, 'HU', "
                                        "'HU123', 'Teljes kobzás', '1')"),
                         {{"d", QString::fromLatin1(d)}});
        open<ConfiscationScreen>();
        auto *grid = child<DataGrid>(screen.get(), "confiscationGrid");
        QCOMPARE(grid->model()->rowCount(), 4);
        auto *range = child<DateRangePicker>(screen.get(), "dateRange");
        range->fromEdit()->setDate(QDate(2024, 4, 1));
        range->toEdit()->setDate(QDate(2024, 4, 30));
        press("searchButton");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(grid, 0, "datum"), QStringLiteral("2024-04-30"));
        QCOMPARE(cell(grid, 1, "datum"), QStringLiteral("2024-04-01"));
        // With the ends in reverse order the range is empty: they are not exchanged, and no
        // message is expected.
        range->fromEdit()->setDate(QDate(2024, 4, 30));
        range->toEdit()->setDate(QDate(2024, 4, 1));
        press("searchButton");
        QCOMPARE(grid->model()->rowCount(), 0);
        // A save shows every record again.
        replaceText(edit("quantity"), "1");
        // The pickers still hold the reversed range, yet all 5 records appear, the 4 inserted and
        // the new one, because the list after a save does not use the range.
        press("saveButton");
        QCOMPARE(grid->model()->rowCount(), 5);
    }

    // --- Packaging material traceability ---

    void packagingPurchaseSaved()
    {
        open<PackagingScreen>();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Csomagolóanyag nyomonkövetés"));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        for (const char *name : {"material", "printMaterial"}) {
            // The three entries come from the file init() wrote, and its first line is selected in
            // both lists.
            QCOMPARE(combo(name)->count(), 3);
            QCOMPARE(combo(name)->currentText(), QStringLiteral("Vákuumtasak 30x40"));
        }
        child<QDateEdit>(screen.get(), "purchaseDate")->setDate(QDate(2024, 3, 5));
        // Index 2 is the third line of the file, "Műbél 32/34".
        combo("material")->setCurrentIndex(2);
        // Two purchases; quantities as typed.
        for (const QString &pieces : {QStringLiteral("500"), QStringLiteral("sok")}) {
            replaceText(edit("invoiceNumber"), "SZ-2024/17");
            // Each purchase needs a lot code of its own, here "L-500" and "L-sok", as a repeated
            // one would be refused; the invoice number may repeat.
            replaceText(edit("lotCode"), "L-" + pieces);
            replaceText(edit("pieces"), pieces);
            replaceText(edit("weightKg"), "12.5");
            press("saveButton");
            // A save empties the four typed fields but keeps the material and the date, so several
            // lots of one delivery can be entered in a row. The loop relies on this: it sets
            // neither of them again.
            QCOMPARE(edit("pieces")->text(), QString());
            QCOMPARE(edit("lotCode")->text(), QString());
            QCOMPARE(edit("invoiceNumber")->text(), QString());
            QCOMPARE(edit("weightKg")->text(), QString());
            QCOMPARE(combo("material")->currentText(), QStringLiteral("Műbél 32/34"));
            QCOMPARE(child<QDateEdit>(screen.get(), "purchaseDate")->date(), QDate(2024, 3, 5));
        }
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // "sok" is stored as it stands, so the number of pieces is free text and not checked to be
        // a number.
        const QStringList expected{"2024-03-05|SZ-2024/17|Műbél 32/34|500|12.5|L-500",
                                   "2024-03-05|SZ-2024/17|Műbél 32/34|sok|12.5|L-sok"};
        QCOMPARE(rows("SELECT datum, szamlaszam, megnev, mennyiseg, kg, kod FROM csomagolo ORDER BY id"), expected);
        QCOMPARE(shownRows(child<QTableView>(screen.get(), "purchasesGrid")).size(), 2);
    }

    void packagingPrints()
    {
        // Inserts a purchase directly, past the screen. The texts pass through fromUtf8 because
        // the material names contain accented letters.
        const auto buy = [this](const char *datum, const char *megnev, const char *db, const char *kg,
                                const char *kod) {
            env->db.exec(QStringLiteral("INSERT INTO csomagolo (datum, szamlaszam, megnev, mennyiseg, kg, kod) VALUES "
                                        "(:d, 'SZ', :m, :n, :k, :c)"),
                         {{"d", QString::fromUtf8(datum)},
                          {"m", QString::fromUtf8(megnev)},
                          {"n", QString::fromUtf8(db)},
                          {"k", QString::fromUtf8(kg)},
                          {"c", QString::fromUtf8(kod)}});
        };
        // The rows surround March: one the day before it, three inside it with two on its ends,
        // one the day after, and one of another material within the period. Lot codes do not
        // follow the dates, so an order by code and an order by date give different lists.
        buy("2024-02-29", "Műbél 32/34", "1000", "1", "A0");
        buy("2024-03-01", "Műbél 32/34", "100", "2.5", "A1");
        buy("2024-03-15", "Műbél 32/34", "200", "3", "C3");
        buy("2024-03-31", "Műbél 32/34", "300", "4", "B2");
        buy("2024-04-01", "Műbél 32/34", "2000", "5", "A4");
        buy("2024-03-10", "Vákuumtasak 30x40", "50", "6", "Z9");
        open<PackagingScreen>();
        // The grid and the full list by lot code, descending.
        QCOMPARE(shownRows(child<QTableView>(screen.get(), "purchasesGrid")).first().section('|', 5),
                 QStringLiteral("Z9"));

        combo("printMaterial")->setCurrentText("Műbél 32/34");
        child<QDateEdit>(screen.get(), "printFrom")->setDate(QDate(2024, 3, 1));
        child<QDateEdit>(screen.get(), "printTo")->setDate(QDate(2024, 3, 31));
        press("printMaterialButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QString text = previewText();
        QVERIFY2(text.contains(QStringLiteral("Csomagolóanyag: Műbél 32/34")), qPrintable(text));
        // Only the three March purchases of this material count: 100 + 200 + 300 = 600 pieces and
        // 2.5 + 3 + 4 = 9.5 kg. The neighbouring days would add 1000 or 2000 pieces, and the other
        // material 50.
        QVERIFY2(text.contains(QStringLiteral("Összesen: 600 db, 9.5 kg")), qPrintable(text));
        // The print for one material runs by date, newest first. By lot code the purchase of 15
        // March, C3, would have come before B2.
        QVERIFY(text.indexOf("2024-03-31") < text.indexOf("2024-03-15"));
        QVERIFY(text.indexOf("2024-03-15") < text.indexOf("2024-03-01"));
        QVERIFY(!text.contains("2024-02-29") && !text.contains("2024-04-01") && !text.contains("Z9"));

        // A period without purchases of the material: an empty list with empty totals.
        child<QDateEdit>(screen.get(), "printFrom")->setDate(QDate(2025, 1, 1));
        child<QDateEdit>(screen.get(), "printTo")->setDate(QDate(2025, 1, 31));
        press("printMaterialButton");
        text = previewText();
        // The totals are empty rather than 0, which leaves two blanks in a row before each unit.
        QVERIFY2(text.contains(QStringLiteral("Összesen:  db,  kg")), qPrintable(text));
        QVERIFY(!text.contains("2024-03"));

        // The fields for one material still hold January 2025, in which there is no purchase, yet
        // all six lot codes must appear: the full list takes neither the period nor the material
        // into account.
        press("printAllButton");
        text = previewText();
        for (const char *kod : {"Z9", "C3", "B2", "A4", "A1", "A0"})
            QVERIFY2(text.contains(QString::fromLatin1(kod)), kod);
        QVERIFY(text.indexOf("Z9") < text.indexOf("C3"));
        QVERIFY(text.indexOf("C3") < text.indexOf("B2"));
        QVERIFY(text.indexOf("B2") < text.indexOf("A4"));
        QVERIFY(text.indexOf("A1") < text.indexOf("A0"));
    }

    // A correction typed into a grid cell (its editor still open) is written with its history when
    // the screen records the next row and when the window closes.
    void correctionTypedIntoAGridIsKept_data()
    {
        // Two flags make four cases, each of the two screens with each of the two moments at which
        // an open edit is written.
        QTest::addColumn<bool>("packaging"); // else the stunning check
        QTest::addColumn<bool>("close"); // else the next row is recorded
        QTest::newRow("packaging, next purchase") << true << false;
        QTest::newRow("packaging, window closed") << true << true;
        QTest::newRow("stunning check, next check") << false << false;
        QTest::newRow("stunning check, window closed") << false << true;
    }
    void correctionTypedIntoAGridIsKept()
    {
        QFETCH(bool, packaging);
        QFETCH(bool, close);
        // The history row names the user who made the correction, so the login has to be set
        // before the edit is written.
        env->ctx.loginUser = QStringLiteral("Minőség Mária");
        const QString table = packaging ? "csomagolo" : "kabito";
        const QString column = packaging ? "kg" : "feszultseg";
        const QString before = packaging ? "2.5" : "230";
        const QString after = packaging ? "2.75" : "229";
        if (packaging)
            env->db.exec("INSERT INTO csomagolo (datum, szamlaszam, megnev, mennyiseg, kg, kod) VALUES "
                         "('2024-03-01', 'SZ-1', 'Műbél 32/34', '100', '2.5', 'A1')");
        else
            env->db.exec("INSERT INTO kabito (datum, frekvencia, feszultseg, aramer, fenyhang, kabmertek) VALUES "
                         "('2024-03-01', '50', '230', '1.30', 'igen', 'megfelelő')");
        // The table holds just the one inserted row, so the smallest id is its id; the history
        // check needs it.
        const QString id = env->db.scalar("SELECT MIN(id) FROM " + table).toString();
        if (packaging)
            open<PackagingScreen>();
        else
            open<StunningCheckScreen>();
        auto *grid = child<QTableView>(screen.get(), packaging ? "purchasesGrid" : "checksGrid");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        QVERIFY(typeIntoCell(grid, 0, model->fieldIndex(column), after));

        if (close) {
            screen->close();
            QVERIFY(!screen->isVisible());
        } else if (packaging) {
            // The next purchase gets a code other than A1, which is taken. The stunning check
            // below needs no typing, as its fields are already filled with proposals.
            replaceText(edit("lotCode"), "B2");
            press("saveButton");
        } else {
            press("saveButton");
        }
        // Closing with a valid edit asks nothing; the question is kept for an edit that cannot be
        // stored.
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.questions.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = :p").arg(column, table), {{"p", id}})
                     .toString(),
                 after);
        // Exactly one history row is expected, with the old and the new value of the one changed
        // cell; recording the next row adds none.
        QCOMPARE(historyRows(env->db),
                 QStringList{historyRow("módosítás", table, id, column, before, after, "Minőség Mária",
                                        QSysInfo::machineHostName())});
        if (!close) {
            // The next row is stored too, and the grid shows both with the correction.
            QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM " + table).toInt(), 2);
            QCOMPARE(model->rowCount(), 2);
            QVERIFY(shownRows(grid).join('\n').contains(after));
        }
    }

    // A correction the store refuses (a lot code of another purchase) is kept in the grid and told;
    // the next purchase is not stored meanwhile, and closing the window asks before dropping it.
    void refusedCorrectionIsKeptAndTold()
    {
        // The lot codes of these two purchases decide both the grid's order and the conflict: B2
        // stands in row 0, and the edit gives it the code of A1.
        env->db.exec("INSERT INTO csomagolo (datum, megnev, kg, kod) VALUES ('2024-03-01', 'Műbél 32/34', '1', 'A1'), "
                     "('2024-03-02', 'Műbél 32/34', '2', 'B2')");
        open<PackagingScreen>();
        auto *grid = child<QTableView>(screen.get(), "purchasesGrid");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        const int kod = model->fieldIndex("kod");
        QCOMPARE(model->index(0, kod).data().toString(), QStringLiteral("B2")); // by code, descending
        // "a1" clashes with the stored "A1", so letter case does not make a lot code different.
        // The message quotes the code as typed.
        QVERIFY(typeIntoCell(grid, 0, kod, "a1"));
        replaceText(edit("lotCode"), "C3");
        press("saveButton");
        QCOMPARE(env->dialogs.errors, QStringList{FoodSafetyStore::duplicateLotCodeText("a1")});
        // The button writes the open edit first and stops when that fails, so neither "a1" nor the
        // new C3 has reached the table.
        QCOMPARE(rows("SELECT kod FROM csomagolo ORDER BY kod"), (QStringList{"A1", "B2"}));
        QCOMPARE(historyRows(env->db), QStringList());
        QCOMPARE(edit("lotCode")->text(), QStringLiteral("C3")); // the next purchase waits in its fields
        QCOMPARE(model->index(0, kod).data().toString(), QStringLiteral("a1"));
        // The edit is still pending in the model, which is what makes closing the window ask.
        QVERIFY(model->isDirty());

        // Closing asks after the refusal's text; No keeps the window and the edit.
        env->dialogs.clear();
        // No answer is queued here, and the recorded dialog then counts as No. The lists were
        // emptied just before, so the single question below belongs to this close.
        screen->close();
        QVERIFY(screen->isVisible());
        QCOMPARE(env->dialogs.questions.size(), 1);
        QVERIFY(env->dialogs.questions.first().startsWith(FoodSafetyStore::duplicateLotCodeText("a1")));
        QVERIFY(env->dialogs.questions.first().endsWith(closeWithoutEditQuestion));
        QCOMPARE(model->index(0, kod).data().toString(), QStringLiteral("a1"));

        // Corrected, the edit is stored, and the purchase after it.
        QVERIFY(typeIntoCell(grid, 0, kod, "B3"));
        // One press does both: the corrected B3 is written, then the purchase with C3 that had
        // been waiting in the fields.
        press("saveButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(rows("SELECT kod FROM csomagolo ORDER BY kod"), (QStringList{"A1", "B3", "C3"}));

        // Yes closes the window without a refused edit.
        QVERIFY(typeIntoCell(grid, 0, kod, "A1"));
        // The question comes up inside close(), so the answer has to be queued before it.
        env->dialogs.answers.enqueue(true);
        screen->close();
        QVERIFY(!screen->isVisible());
        // The dropped edit has left no trace: the codes are the same as after the last save.
        QCOMPARE(rows("SELECT kod FROM csomagolo ORDER BY kod"), (QStringList{"A1", "B3", "C3"}));
    }

    // A lot code belongs to one purchase: a second purchase with it is refused with a clear message
    // and nothing is stored; purchases stored earlier with one code stay listed and editable.
    void duplicateLotCodeRefused()
    {
        // Inserted directly, because the screen would refuse the second R1.
        env->db.exec("INSERT INTO csomagolo (datum, megnev, kg, kod) VALUES ('2024-01-01', 'Műbél 32/34', '1', 'R1'), "
                     "('2024-01-02', 'Műbél 32/34', '2', 'R1')");
        open<PackagingScreen>();
        auto *grid = child<QTableView>(screen.get(), "purchasesGrid");
        QCOMPARE(grid->model()->rowCount(), 2);
        // The first code is free and is stored. "l-1 " then counts as the same code despite its
        // case and the trailing blank, and R1 is held by the old rows, so three presses give two
        // errors and one new purchase.
        for (const QString &code : {QStringLiteral("L-1"), QStringLiteral("l-1 "), QStringLiteral("R1")}) {
            replaceText(edit("invoiceNumber"), "SZ-9");
            replaceText(edit("lotCode"), code);
            replaceText(edit("pieces"), "10");
            press("saveButton");
        }
        QCOMPARE(
            env->dialogs.errors,
            (QStringList{FoodSafetyStore::duplicateLotCodeText("l-1 "), FoodSafetyStore::duplicateLotCodeText("R1")}));
        QCOMPARE(rows("SELECT kod FROM csomagolo ORDER BY id"), (QStringList{"R1", "R1", "L-1"}));
        // The refused purchase stays in the fields to be corrected.
        QCOMPARE(edit("lotCode")->text(), QStringLiteral("R1"));
        QCOMPARE(edit("pieces")->text(), QStringLiteral("10"));
        // A shared code of the old rows does not stop an edit of their other cells.
        env->dialogs.clear();
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        QCOMPARE(model->index(0, model->fieldIndex("kod")).data().toString(), QStringLiteral("R1"));
        // Row 0 is one of the R1 purchases, as the grid runs by code in descending order. Only its
        // weight changes, and its lot code is not checked again, or the row could no longer be
        // edited.
        QVERIFY(typeIntoCell(grid, 0, model->fieldIndex("kg"), "7"));
        screen->close();
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.questions.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM csomagolo WHERE kod = 'R1' AND kg = '7'").toInt(), 1);
        // Both old purchases still have their shared code after the edit.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM csomagolo WHERE kod = 'R1'").toInt(), 2);
    }

    // Two workstations store one lot code at the same moment: both find it free, both send their
    // purchase, and the server rolls one transaction back as a deadlock's victim (the smaller one:
    // here the screen's, the other workstation has written more). One purchase is stored, and the
    // screen's user gets the clear message, never the server's deadlock text.
    void twoWorkstationsStoreOneLotCode()
    {
        // Written by the other thread and read here after join(), as is the error text, which
        // needs no lock for that reason.
        std::atomic<bool> otherStored = false;
        QString otherError;
        // Two signals fix the order: "checked" says that the other workstation has found the code
        // free, and "screenSent" that the screen is about to save.
        QSemaphore checked;
        QSemaphore screenSent;
        // Plays the second workstation with a Database opened in the thread itself, since a Qt
        // database connection may be used only in the thread that created it. An error is kept as
        // text, because a Qt Test check belongs in the test's own thread.
        std::thread other([&] {
            Database db(QStringLiteral("other_workstation"));
            db.open(TestServer::settings(env->dbName));
            try {
                db.transaction([&] {
                    // These five rows only make this transaction the larger one, so that the
                    // server chooses the screen's as the victim. Without them it would not be
                    // settled which side gets the message.
                    for (int i = 0; i < 5; ++i)
                        db.exec(QStringLiteral("INSERT INTO kabito (datum) VALUES ('2024-05-05')"));
                    // The check runs inside the transaction that stores the purchase, and
                    // "checked" is released while that transaction is still open, so the screen's
                    // check overlaps with it.
                    FoodSafetyStore(db).requireFreeLotCode(QStringLiteral("K-77"), QVariant());
                    checked.release();
                    // The screen's workstation checks meanwhile and sends its purchase, which waits.
                    screenSent.acquire();
                    // The signal is given before the click, so this pause leaves the screen time
                    // to make its check and send its insert. The insert below then completes the
                    // deadlock.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    db.exec(QStringLiteral("INSERT INTO csomagolo (datum, kod) VALUES ('2024-05-05', 'K-77')"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                });
                otherStored = true;
            } catch (const Error &e) {
                otherError = e.text();
            }
            db.close();
        });
        open<PackagingScreen>();
        // The code is typed and saved only after the other side has finished its check; an earlier
        // save would simply be the first, and the two would not collide.
        checked.acquire();
        replaceText(edit("lotCode"), "K-77");
        // This has to come before the click: press() returns only when the save is over, and the
        // save waits for the other transaction, which waits for this signal.
        screenSent.release();
        press("saveButton");
        // Joining comes before the checks, as a failed one returns from the test and destroying a
        // thread that is still joinable ends the program.
        other.join();
        QVERIFY2(otherStored, qPrintable(otherError));
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM csomagolo WHERE kod = 'K-77'").toInt(), 1);
        QCOMPARE(env->dialogs.errors, QStringList{FoodSafetyStore::duplicateLotCodeText("K-77")});
        // The losing purchase stays in its fields, as after any other duplicate code.
        QCOMPARE(edit("lotCode")->text(), QStringLiteral("K-77"));
    }

    void packagingWithoutListFile()
    {
        // The file was written by init() a moment ago and is written again before the next test.
        // It must be gone before the screen opens.
        QFile::remove(workDir.filePath("csomagoloanyag.txt"));
        env->db.exec(QStringLiteral("INSERT INTO csomagolo (datum, kod) VALUES ('2024-01-01', 'K1')"));
        open<PackagingScreen>();
        // Lets waiting events run, so that a message shown only after opening would be caught as
        // well.
        QCoreApplication::processEvents();
        // Both lists stay empty, without a message.
        QCOMPARE(combo("material")->count(), 0);
        QCOMPARE(combo("printMaterial")->count(), 0);
        QVERIFY2(env->dialogs.errors.isEmpty() && env->dialogs.messages.isEmpty(), qPrintable(env->dialogs.shown()));
        // The rest of the screen works: the list, and a purchase saved without a material.
        QCOMPARE(shownRows(child<QTableView>(screen.get(), "purchasesGrid")).size(), 1);
        // Coming back to the window without the file must not raise an error either, and saving
        // must still work afterwards.
        activate();
        replaceText(edit("lotCode"), "K2");
        press("saveButton");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // Both rows read an empty material name, the one inserted without it and the one saved
        // from the empty list.
        QCOMPARE(rows("SELECT megnev, kod FROM csomagolo ORDER BY id"), (QStringList{"|K1", "|K2"}));
    }
};

QTEST_MAIN(FoodSafetyTest)
#include "test_foodsafety.moc"
