// The delivery browser and the delivery sheet driven through their widgets.
#include "data/result_model.h"
#include "intake/delivery_browser_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_screens.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/screen_registry.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <QRadioButton>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {
// Reads one column as displayed text, row by row, finding it by its header so the tests do not
// depend on column positions. Only the rows the model holds at that moment are returned, which is
// why browser tests call waitForRows first. If two columns share the header, the last one wins;
// with no match col stays -1, so a misspelt name never points at a real column.
QStringList columnTexts(QAbstractItemModel *m, const QString &name)
{
    int col = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == name)
            col = c;
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, col)).toString();
    return out;
}
} // namespace

// One TestEnv and one registry serve all test functions, while init() refills the deliveries
// before each of them. The tests create screens through the registry, click or fill them, and
// compare the grid and label contents with rows they inserted themselves.
class DeliveryViewsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    ScreenRegistry registry;

    // Inserts a row with just the given columns. Each key is used three times: {"ora", "8"} gives
    // the column ora, the placeholder :pora and the parameter pora bound to 8. QHash has no fixed
    // order, but names and placeholders are collected in the same pass and so stay paired. Keys go
    // into the SQL text as they are and must be real column names; values are bound.
    void addDelivery(const QHash<QString, QString> &values)
    {
        QStringList cols, params;
        Params p;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            params << ":p" + it.key();
            p.add("p" + it.key(), it.value());
        }
        env->db.exec(QString("INSERT INTO beszallitasok (%1) VALUES (%2)").arg(cols.join(','), params.join(',')), p);
    }

    // Only the date, the key and the head count vary; the tests tell slaughter rows apart by their
    // db value, so give each row a different one.
    void addSlaughter(const QString &datum, const QString &key, const QString &db)
    {
        env->db.exec(
            "INSERT INTO vagas (datum, sorsz_intra, db, sorszam, szallas) VALUES (:pd, :pk, :pdb, '1 - 5', '4')",
            {{"pd", datum}, {"pk", key}, {"pdb", db}});
    }

    // Fetches a delivery as the store reads it, generated id included. The key is compared with =,
    // so "55%" finds only the row holding that literal text. Anything but exactly one match aborts
    // the whole test program through qFatal, because this helper must return a value and cannot
    // leave through QVERIFY.
    StoredDelivery deliveryRow(const QString &key)
    {
        ResultModel m;
        env->db.fill(m, "SELECT * FROM beszallitasok WHERE sorsz_intra = :pk", {{"pk", key}});
        if (m.rowCount() != 1)
            qFatal("no single delivery %s", qPrintable(key));
        return IntakeStore::deliveryAt(m, 0);
    }

    // The browser's rows arrive in the background: wait until its grid holds the complete result.
    static bool waitForRows(QWidget *browser)
    {
        return child<DataGrid>(browser, "deliveriesGrid")->waitUntilComplete();
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_delivery_views"));
        registerIntakeScreens(registry);
        // The context keeps a bare pointer to the registry member, which outlives env because
        // cleanupTestCase() deletes env while the test object still exists.
        env->ctx.screens = &registry;
    }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        // Three deliveries fall in 2020 and one in 2021, to tell a year scope from the full list.
        // Béla and Cecil share a date and differ in hour, 8 and 9, which exposes the tie-break.
        // Plates, suppliers and dates each give a different order, so a sort on the wrong column
        // shows. Changing a row here affects the expected lists in the browser tests.
        addDelivery({{"datum", "2020-03-01"}, {"ora", "8"}, {"tenyeszet", "Béla"}, {"rendszam", "MMM-100"}});
        addDelivery({{"datum", "2020-05-01"}, {"ora", "7"}, {"tenyeszet", "Ágnes"}, {"rendszam", "ZZZ-100"}});
        addDelivery({{"datum", "2020-03-01"}, {"ora", "9"}, {"tenyeszet", "Cecil"}, {"rendszam", "AAA-100"}});
        addDelivery({{"datum", "2021-01-10"}, {"ora", "6"}, {"tenyeszet", "Dénes"}, {"rendszam", "BBB-100"}});
    }

    void browserScopeAndSorts()
    {
        std::unique_ptr<QWidget> widget(registry.create("intake.deliveries", env->ctx, {{"scope", "2020"}}));
        auto *browser = qobject_cast<DeliveryBrowserScreen *>(widget.get());
        QVERIFY(browser);
        QCOMPARE(browser->titleBandText(), QString("-= 2020 =-"));
        browser->show();
        QVERIFY(waitForRows(browser));
        QVERIFY(QTest::qWaitForWindowExposed(browser));
        auto *grid = child<DataGrid>(browser, "deliveriesGrid");
        QCOMPARE(columnTexts(grid->model(), "datum"), QStringList({"2020-05-01", "2020-03-01", "2020-03-01"}));
        // Dates run newest first and the later hour leads within a day: Cecil at 9 comes before
        // Béla at 8.
        QCOMPARE(columnTexts(grid->model(), "tenyeszet"), QStringList({"Ágnes", "Cecil", "Béla"}));
        for (QRadioButton *b : browser->findChildren<QRadioButton *>())
            QVERIFY(!b->isChecked());

        // Every click reloads the rows in the background, so each one needs its own wait before
        // the grid is read.
        click(child<QRadioButton>(browser, "sortByPlateDesc"));
        QVERIFY(waitForRows(browser));
        QCOMPARE(columnTexts(grid->model(), "rendszam"), QStringList({"ZZZ-100", "MMM-100", "AAA-100"}));
        click(child<QRadioButton>(browser, "sortBySupplierAsc"));
        QVERIFY(waitForRows(browser));
        // Á is expected before B, as in the alphabet; comparing plain code points would put Ágnes
        // last.
        QCOMPARE(columnTexts(grid->model(), "tenyeszet"), QStringList({"Ágnes", "Béla", "Cecil"}));
        // The other groups keep what they show.
        QVERIFY(child<QRadioButton>(browser, "sortByPlateDesc")->isChecked());
        click(child<QRadioButton>(browser, "sortByDateAsc"));
        QVERIFY(waitForRows(browser));
        // The hour follows the direction of the date: ascending puts Béla at 8 before Cecil at 9.
        // The plate button is still checked, yet its order would be Ágnes, Béla, Cecil, so the
        // latest click alone decides the sorting.
        QCOMPARE(columnTexts(grid->model(), "tenyeszet"), QStringList({"Béla", "Cecil", "Ágnes"}));
        click(child<QRadioButton>(browser, "sortBySupplierDesc"));
        QVERIFY(waitForRows(browser));
        QCOMPARE(columnTexts(grid->model(), "tenyeszet"), QStringList({"Cecil", "Béla", "Ágnes"}));

        // Showing again clears the choices and starts from the newest.
        browser->hide();
        browser->show();
        QVERIFY(waitForRows(browser));
        for (QRadioButton *b : browser->findChildren<QRadioButton *>())
            QVERIFY(!b->isChecked());
        QCOMPARE(columnTexts(grid->model(), "tenyeszet"), QStringList({"Ágnes", "Cecil", "Béla"}));
    }

    void browserAllDeliveries()
    {
        std::unique_ptr<QWidget> widget(registry.create("intake.deliveries", env->ctx, {{"scope", ""}}));
        auto *browser = qobject_cast<DeliveryBrowserScreen *>(widget.get());
        QCOMPARE(browser->titleBandText(), QString("-= Összes beszállítás =-"));
        browser->show();
        QVERIFY(waitForRows(browser));
        auto *grid = child<DataGrid>(browser, "deliveriesGrid");
        // The 2021 row joins the three from 2020, so this scope is not limited to one year.
        QCOMPARE(columnTexts(grid->model(), "datum"),
                 QStringList({"2021-01-10", "2020-05-01", "2020-03-01", "2020-03-01"}));
        // Counts every column of the grid's model; adding or removing one in the browser means
        // changing this number.
        QCOMPARE(grid->model()->columnCount(), 27);
        click(child<QRadioButton>(browser, "sortByPlateAsc"));
        QVERIFY(waitForRows(browser));
        QCOMPARE(columnTexts(grid->model(), "rendszam"), QStringList({"AAA-100", "BBB-100", "MMM-100", "ZZZ-100"}));
    }

    void browserExportsTheGridInItsOrder()
    {
        QTemporaryDir dir;
        std::unique_ptr<QWidget> widget(registry.create("intake.deliveries", env->ctx, {{"scope", "2020"}}));
        widget->show();
        click(child<QRadioButton>(widget.get(), "sortByPlateDesc"));
        QVERIFY(waitForRows(widget.get()));
        // Cancelled: nothing written, nothing shown.
        click(child<QPushButton>(widget.get(), "exportButton"));
        QVERIFY(env->dialogs.messages.isEmpty());
        // The suffix is recorded when the dialog is asked for, so it appears even though the save
        // was cancelled.
        QCOMPARE(env->dialogs.saveSuffixes, QStringList({"xls"}));

        const QString path = dir.filePath("beszallitasok.xls");
        // The queued name is the answer to the next save dialog and has to be in place before the
        // click.
        env->dialogs.saveNames.enqueue(path);
        click(child<QPushButton>(widget.get(), "exportButton"));
        // Comparing the whole list also proves that the cancelled attempt added no message.
        QCOMPARE(env->dialogs.messages, QStringList({"XLS mentése sikerült!"}));
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        // One header row plus the three deliveries of 2020.
        QCOMPARE(sheet.rowCount, 4);
        QCOMPARE(sheet.texts(0).mid(0, 7), QStringList({"ID", "datum", "ora", "tenyeszet", "cim", "rendszam", "pot"}));
        // Rows and columns count from 0 and row 0 is the header, so column 5 is rendszam. Rows 1
        // and 3 are the first and last deliveries in descending plate order, matching the grid.
        QCOMPARE(sheet.cell(1, 5).value.toString(), QString("ZZZ-100"));
        QCOMPARE(sheet.cell(3, 5).value.toString(), QString("AAA-100"));
        QCOMPARE(sheet.cell(1, 1).type, QString("d"));
        QCOMPARE(sheet.cell(1, 1).value.toString(), QString("2020-05-01"));
    }

    // Shows three deliveries in turn on the same sheet. The order matters: the second must
    // overwrite what the first left, and the third is checked against what the second left.
    void sheetShowsEveryValue()
    {
        addDelivery({{"datum", "2023-06-20"},
                     {"ora", "7"},
                     {"kod", "42"},
                     {"tenyeszet", "Novák Ján"},
                     {"cim", "Nitra"},
                     {"orszag", "K"},
                     {"db", "80"},
                     {"kg", "9100"},
                     {"sorsz_intra", "INTRA.EU.123"},
                     {"szallas", "1 2"},
                     {"rendszam", "AB-1"},
                     {"pot", "CD-2"},
                     {"bervagas", "Bérvágás"},
                     {"ht", "I"},
                     {"megye", "SK"},
                     {"integrator", "Alfa"},
                     {"fert", "I"},
                     {"levagott", "Y"}});
        // Flags are the opposite of the first delivery's and several texts are empty, so a label
        // that was not refreshed would still show the earlier value.
        addDelivery({{"datum", "2023-06-21"},
                     {"ora", "9"},
                     {"kod", "5"},
                     {"tenyeszet", "Kiss"},
                     {"cim", "Szeged"},
                     {"orszag", "B"},
                     {"db", "10"},
                     {"kg", ""},
                     {"sorsz_intra", "55%"},
                     {"szallas", "3"},
                     {"rendszam", "EF-3"},
                     {"pot", ""},
                     {"bervagas", ""},
                     {"ht", "N"},
                     {"megye", "Pest"},
                     {"integrator", ""},
                     {"fert", "N"},
                     {"levagott", "N"}});
        addSlaughter("2023-06-21", "INTRA.EU.123", "30");
        addSlaughter("2023-06-22", "INTRA.EU.123", "50");
        // This key merely begins with the first delivery's key; a 99 in the grid would mean that
        // prefixes match too.
        addSlaughter("2023-06-22", "INTRA.EU.1234", "99");
        addSlaughter("2023-06-23", "551", "11");
        addSlaughter("2023-06-24", "55", "12");

        auto *sheet = qobject_cast<DeliverySheetScreen *>(registry.instance("intake.deliverySheet", env->ctx));
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QString("Részletes beszállítás adatlap"));
        const auto first = deliveryRow("INTRA.EU.123");
        sheet->showDelivery(first);
        QVERIFY(sheet->isVisible());
        auto text = [sheet](const char *name) { return child<QLabel>(sheet, name)->text(); };
        // Checked before the label comparison, which two empty strings would otherwise satisfy.
        QVERIFY(!first.id.isEmpty());
        QCOMPARE(text("idValue"), first.id);
        QCOMPARE(text("codeValue"), QString("42"));
        QCOMPARE(text("dateValue"), QString("2023-06-20"));
        QCOMPARE(text("hourValue"), QString("7"));
        QCOMPARE(text("supplierValue"), QString("Novák Ján"));
        QCOMPARE(text("localityValue"), QString("Nitra"));
        // The origin code K is shown as Külföld (abroad), and B further down as Belföld
        // (domestic).
        QCOMPARE(text("originValue"), QString("Külföld"));
        QCOMPARE(text("headCountValue"), QString("80"));
        QCOMPARE(text("weightValue"), QString("9100"));
        QCOMPARE(text("keyValue"), QString("INTRA.EU.123"));
        QCOMPARE(text("pensValue"), QString("1 2"));
        QCOMPARE(text("plateValue"), QString("AB-1"));
        QCOMPARE(text("trailerValue"), QString("CD-2"));
        // Derived from bervagas: the filled text gives Igen here, and the empty one of the second
        // delivery gives Nem.
        QCOMPARE(text("contractValue"), QString("Igen"));
        QCOMPARE(text("householdValue"), QString("Igen"));
        QCOMPARE(text("countyValue"), QString("SK"));
        QCOMPARE(text("integratorValue"), QString("Alfa"));
        QCOMPARE(text("slaughteredValue"), QString("Igen"));
        QCOMPARE(child<QLabel>(sheet, "slaughteredValue")->palette().color(QPalette::WindowText),
                 QColor(Qt::darkGreen));
        // isHidden() reads the widget's own hidden flag, so the result does not depend on whether
        // its parents are on screen.
        QVERIFY(!child<QWidget>(sheet, "infectedNotice")->isHidden());
        auto *grid = child<DataGrid>(sheet, "slaughterGrid");
        QCOMPARE(columnTexts(grid->model(), "db"), QStringList({"50", "30"})); // exact key, newest first

        // A second delivery replaces every value; its key "55%" matches as a pattern.
        sheet->showDelivery(deliveryRow("55%"));
        QCOMPARE(text("originValue"), QString("Belföld"));
        QCOMPARE(text("contractValue"), QString("Nem"));
        QCOMPARE(text("householdValue"), QString("Nem"));
        QCOMPARE(text("slaughteredValue"), QString("Nem"));
        QCOMPARE(child<QLabel>(sheet, "slaughteredValue")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(child<QWidget>(sheet, "infectedNotice")->isHidden());
        QCOMPARE(text("weightValue"), QString());
        // The % stands for any run of characters, including none, so both "551" and "55" match.
        // The row of the 24th, with 12 head, comes before the 23rd with 11.
        QCOMPARE(columnTexts(grid->model(), "db"), QStringList({"12", "11"}));

        // Codes that are none of the known ones leave their lines as they were.
        auto odd = deliveryRow("55%");
        odd.record.orszag = "X";
        odd.record.ht = "";
        odd.record.levagott = "";
        odd.record.fert = "";
        odd.record.sorsz_intra = "nincs";
        sheet->showDelivery(odd);
        QCOMPARE(text("originValue"), QString("Belföld"));
        QCOMPARE(text("householdValue"), QString("Nem"));
        QCOMPARE(text("slaughteredValue"), QString("Nem"));
        // No slaughter row has the key "nincs", so the grid empties instead of keeping the two
        // rows of the previous delivery, unlike the labels above.
        QCOMPARE(grid->model()->rowCount(), 0);
        sheet->close();
    }
};

// Supplies main() with the application object that widgets need, and runs the private slots in the
// order they are declared. The moc include after it is required because a Q_OBJECT class is
// defined in this .cpp.
QTEST_MAIN(DeliveryViewsTest)
#include "test_delivery_views.moc"
