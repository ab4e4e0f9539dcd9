// The gate log printing screen: the four groups searching into one grid, each printing under its
// own title, the export with arrival and departure as time cells (read back with xlrd and
// LibreOffice), and the list of who is on site now with its one-page print.
#include "data/convert.h"
#include "gates/gate_printing_screen.h"
#include "gates/gates_store.h"
#include "gates_fixture.h"
#include "print/pdf_reader.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::gates;
using namespace vz::test;

// Drives the gate log screen through its own widgets against a test database and checks what it
// lists, prints and exports. One environment serves the whole run; init() resets it before each
// test and records the same eight rows, and the test then builds a new screen with open(). From
// there search() types a period and clicks a group's button, gridColumn() reads the result in row
// order, and printed() follows the print button through the preview to the text of the PDF. The
// screen is built from the environment's context, so it is dropped before the environment is reset
// or deleted.
class GatePrintingTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Null between tests: open() fills it and cleanup() empties it, so no test sees periods or
    // buttons left by another.
    std::unique_ptr<GatePrintingScreen> screen;
    // Lives as long as the test object, so a PDF is still there when its text is read after
    // printing.
    QTemporaryDir pdfDir;

    void open()
    {
        screen = std::make_unique<GatePrintingScreen>(env->ctx);
        screen->resize(1300, 850);
        screen->show();
        // The tests ask isVisible(), which Qt answers with true only when the window around the
        // button is shown too.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The widgets of a group share its name as prefix: "clean" gives "cleanPeriod",
    // "cleanSearchButton" and "cleanPrintButton".
    QLineEdit *period(const QString &group) { return child<QLineEdit>(screen.get(), group + "Period"); }
    QPushButton *button(const QString &name) { return child<QPushButton>(screen.get(), name); }
    DataGrid *grid(const char *name = "listGrid")
    {
        DataGrid *g = child<DataGrid>(screen.get(), name);
        // The helpers read rows only through here, so a row count or a cell is not taken from a
        // half-filled grid.
        g->waitUntilComplete();
        return g;
    }
    QStringList gridColumn(const QString &column, const char *name = "listGrid")
    {
        QStringList values;
        DataGrid *g = grid(name);
        // Values keep the order of the rows, so comparing the list with an expected one also
        // checks the sorting.
        for (int r = 0; r < g->model()->rowCount(); ++r)
            values << cell(g, r, column);
        return values;
    }
    void search(const QString &group, const QString &text)
    {
        replaceText(period(group), text);
        QTest::mouseClick(button(group + "SearchButton"), Qt::LeftButton);
        // Called only for its wait: when search() returns, the new result is complete.
        grid();
    }
    // Prints the group's list into a PDF and returns its text.
    QString printed(const QString &group)
    {
        // Earlier previews may still be children of the screen after closing, so the new one is
        // told by the count rising by exactly one.
        const int before = int(screen->findChildren<ReportPreview *>().size());
        QTest::mouseClick(button(group + "PrintButton"), Qt::LeftButton);
        const auto previews = screen->findChildren<ReportPreview *>();
        // The dialogs shown instead of a preview go into the returned text, which the callers
        // print when their check fails.
        if (int(previews.size()) != before + 1)
            return QStringLiteral("<no preview: %1>").arg(env->dialogs.shown());
        const QStringList files = previews.last()->view()->print();
        previews.last()->close();
        // Anything but exactly one file gives a marker that contains none of the expected titles,
        // so the caller's check fails.
        return files.size() == 1 ? squeezed(pdfText(files.first())) : QStringLiteral("<no pdf>");
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_gate_printing"));
        env->config.printPdfDir = pdfDir.path();
        // Comes after the folder is set, so that the context works with the changed configuration.
        env->ctx.applyConfig();
    }
    void cleanupTestCase()
    {
        // The screen goes first because it was built from env->ctx, which must not disappear under
        // it.
        screen.reset();
        delete env;
    }
    void init()
    {
        // Every test starts from the rows below. Their departures are all long past, so none of
        // them turns up in the list of who is on site today.
        env->reset();
        GatesStore store(env->db);
        store.recordPersonnel({"2024-03-05", "Kiss Béla", "07:30", "15:40"});
        store.recordPersonnel({"2024-03-05", "Nagy Éva", "10:00", "12:00"});
        store.recordPersonnel({"2024-02-10", "Dénes Anna", "08:00", "09:00"});
        store.recordVehicle(Origin::Domestic, {"2024-03-05", "Mezőtúr", "ABC-123", "07:30", "09:30"});
        // The only row outside 2024: a domestic search for "2024" must leave it out, an empty
        // period would bring it in.
        store.recordVehicle(Origin::Domestic, {"2023-12-01", "Túrkeve", "DEF-456", "08:00", "10:00"});
        // The departure is counted on from the day of arrival: 26:10 on 6 March means 02:10 on 7
        // March.
        store.recordVehicle(Origin::Foreign, {"2024-03-06", "Arad", "AR-01-XYZ", "22:10", "26:10"});
        store.recordCleanZone({"2024-03-05", "Frigo-Trans Kft.", "FRI-001", "06:40", "09:40"});
        store.recordCleanZone({"2024-03-07", "Zala Hús Kft.", "ZAL-002", "11:00", "12:20"});
    }
    void cleanup() { screen.reset(); }

    // "Keres" of one group shows its "Nyomtat", empties the other periods and hides their
    // "Nyomtat"; an empty period lists the whole log, latest first.
    void searchBelongsToOneGroup()
    {
        open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Kapun belépések nyomtatása"));
        QCOMPARE(screen->titleBandText(), QStringLiteral(" -= Kapun belépések nyomtatása =- "));
        // Nothing has been searched yet, so no group has a list to print.
        for (const char *g : {"personnel", "domestic", "foreign", "clean"})
            QVERIFY(!button(QString::fromLatin1(g) + "PrintButton")->isVisible());

        // The period is matched with the start of the date, so 2024-03-05 is found and 2023-12-01
        // is not.
        search("domestic", "2024");
        QCOMPARE(gridColumn("rendszam"), QStringList{"ABC-123"});
        QVERIFY(button("domesticPrintButton")->isVisible());
        // Typed but not searched: the personnel search that follows must empty this field as well,
        // not only that of the group searched before.
        replaceText(period("clean"), "2024-03");
        search("personnel", "");
        // Both rows of 5 March come before 10 February, and within the day 10:00 stands above
        // 07:30.
        QCOMPARE(gridColumn("nev"), (QStringList{"Nagy Éva", "Kiss Béla", "Dénes Anna"}));
        QVERIFY(button("personnelPrintButton")->isVisible());
        QVERIFY(!button("domesticPrintButton")->isVisible());
        QCOMPARE(period("domestic")->text(), QString());
        QCOMPARE(period("clean")->text(), QString());
        search("clean", "2024-03");
        QCOMPARE(gridColumn("ceg"), (QStringList{"Zala Hús Kft.", "Frigo-Trans Kft."}));
        QCOMPARE(grid()->model()->columnCount(), 5); // the key stays hidden
    }

    // Every group prints under its own title, whatever was printed before; the dirty-zone logs
    // share one template and the title tells them apart.
    void eachGroupPrintsItsOwnTitle()
    {
        open();
        search("domestic", "2024-03");
        QString text = printed("domestic");
        QVERIFY2(text.contains("Szennyes övezeti kapu belföldi forgalma"), qPrintable(text));
        QVERIFY2(text.contains("ABC-123"), qPrintable(text));

        // Printed right after a dirty-zone list, so a title or template left over from it would
        // show up as "Szennyes" in this text.
        search("personnel", "2024-03-05");
        text = printed("personnel");
        QVERIFY2(text.contains("Személyi bejárat forgalma"), qPrintable(text));
        QVERIFY2(!text.contains("Szennyes"), qPrintable(text));
        // Latest arrival first: 10:00 above the 07:30.
        QVERIFY2(text.indexOf("Nagy Éva") >= 0 && text.indexOf("Nagy Éva") < text.indexOf("Kiss Béla"),
                 qPrintable(text));

        // The template used for the domestic list comes back here with another title, after a
        // different report in between.
        search("foreign", "");
        text = printed("foreign");
        QVERIFY2(text.contains("Szennyes övezeti kapu külföldi forgalma"), qPrintable(text));
        // The hour past midnight is printed as stored, not turned into 02:10.
        QVERIFY2(text.contains("AR-01-XYZ") && text.contains("26:10"), qPrintable(text));

        search("clean", "2024");
        text = printed("clean");
        QVERIFY2(text.contains("Tiszta övezeti kapu hús-szállító forgalma"), qPrintable(text));
        // The foreign list was printed just before, so its title must not have stayed behind.
        QVERIFY2(!text.contains("külföldi"), qPrintable(text));
    }

    // The export writes the log searched last: dates and times as date and time cells.
    void exportWritesTimeCells()
    {
        QTemporaryDir dir;
        open();
        search("personnel", "2024");
        // Both groups have been searched by now; the rows checked below are those of the second
        // search, not of personnel.
        search("clean", "2024-03");
        const QString path = dir.filePath("kapu.xls");
        // The name has to be queued before the click, since the save dialog is answered from this
        // queue. Only one name is put in, so the second export further down finds none and counts
        // as cancelled.
        env->dialogs.saveNames.enqueue(path);
        QTest::mouseClick(buttonByCaption(screen.get(), "XLS mentés"), Qt::LeftButton);
        QCOMPARE(env->dialogs.saveSuffixes, QStringList{"xls"});
        QCOMPARE(env->dialogs.messages, QStringList{"XLS mentése sikerült!"});

        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Sheet"));
        QCOMPARE(sheet.texts(0), (QStringList{"datum", "ceg", "rendszam", "erkezes", "tavozas"}));
        // The heading row and the two clean-zone rows of March 2024.
        QCOMPARE(sheet.rowCount, 3);
        QCOMPARE(sheet.cell(1, 1).value.toString(), QStringLiteral("Zala Hús Kft."));
        // The type is checked besides the value, because a date written as plain text could read
        // back the same.
        QCOMPARE(sheet.cell(1, 0).type, QStringLiteral("d"));
        QCOMPARE(sheet.cell(1, 0).value.toString(), QStringLiteral("2024-03-07"));
        // Row 2 is Frigo-Trans, the earlier day, and column 3 its arrival: the stored "06:40"
        // comes back as the time 06:40:00.
        QCOMPARE(sheet.cell(2, 3).type, QStringLiteral("d"));
        QCOMPARE(sheet.cell(2, 3).value.toString(), QStringLiteral("06:40:00"));
        QCOMPARE(sheet.cell(2, 4).value.toString(), QStringLiteral("09:40:00"));
        QCOMPARE(sheet.cell(2, 3).format, QStringLiteral("h:mm"));

        // LibreOffice shows the times in the export's time format and the dates in its date format.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // A missing LibreOffice fails the test instead of skipping it, so the check cannot drop
        // out unnoticed.
        QVERIFY2(!soffice.isEmpty(), "soffice is missing (scripts/setup installs libreoffice-calc-nogui)");
        // A profile of its own keeps the conversion apart from the user's settings and from a
        // LibreOffice that is already running.
        QTemporaryDir out, profile;
        QProcess p;
        // Error output is joined to the normal output, so the readAll() in the check below reports
        // both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice,
                {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", out.path(), path});
        QVERIFY2(p.waitForFinished(120000), "LibreOffice did not finish");
        // The converter keeps the base name, so kapu.xls becomes kapu.csv in the output folder.
        QFile csv(out.filePath("kapu.csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAll())));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(2), QStringLiteral(R"(2024.03.05.,"Frigo-Trans Kft.","FRI-001",6:40,9:40)"));

        // Cancelling writes nothing and shows nothing.
        env->dialogs.clear();
        QTest::mouseClick(buttonByCaption(screen.get(), "XLS mentés"), Qt::LeftButton);
        QVERIFY(env->dialogs.messages.isEmpty() && env->dialogs.errors.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kapu.xls"});
    }

    // Who is on site: everyone without a departure whatever the day they came (a stay over a day
    // flagged), a departure still ahead, every gate; re-read when the window becomes active; one
    // printed page even for a long list.
    void onSiteListAndItsPage()
    {
        GatesStore store(env->db);
        // The screen works with the real clock, so these rows are dated relative to today and must
        // hold at any hour of the day.
        const QDate today = QDate::currentDate();
        store.recordPersonnel({dateText(today), "Kiss Béla", "08:20", ""});
        store.recordPersonnel({dateText(today.addDays(-1)), "Nagy Éva", "07:30", "15:40"}); // left
        // In since 22 hours (whatever the time the test runs at): inside, not yet over a day.
        const QDateTime night = QDateTime::currentDateTime().addSecs(-22 * 3600);
        store.recordPersonnel({dateText(night.date()), "Éjjeliőr Ede", night.toString("HH:mm"), ""});
        // At least 26 hours ago even just after midnight (2 hours of that day and 24 of the next),
        // so it is over a day at any time.
        store.recordPersonnel({dateText(today.addDays(-2)), "Régi Rita", "22:00", ""});
        store.recordVehicle(Origin::Foreign, {dateText(today), "Arad", "AR-01-XYZ", "09:10", ""});
        // 99:00 is four days and three hours after the start of today, so the departure is ahead
        // whenever the test runs.
        store.recordCleanZone({dateText(today), "Frigo-Trans Kft.", "FRI-001", "06:40", "99:00"}); // ahead
        open();
        // The order is left out of the comparison: 22 hours ago may fall on today or yesterday,
        // which can move that row.
        const auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        QCOMPARE(sorted(gridColumn("megnevezes", "onSiteGrid")),
                 sorted({"Régi Rita", "Éjjeliőr Ede", "Kiss Béla", "AR-01-XYZ - Arad", "FRI-001 - Frigo-Trans Kft."}));
        // Both columns are read from the same rows, so index r joins a name to its note.
        const QStringList names = gridColumn("megnevezes", "onSiteGrid"),
                          notes = gridColumn("megjegyzes", "onSiteGrid");
        for (int r = 0; r < names.size(); ++r)
            QCOMPARE(notes.at(r), names.at(r) == "Régi Rita" ? onSiteOverADay : QString());

        // Someone arrives while the window is in the background.
        store.recordVehicle(Origin::Domestic, {dateText(today), "Mezőtúr", "ABC-123", "10:00", ""});
        // The events are sent by hand, so the re-reading does not depend on how the desktop
        // handles window focus.
        QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(screen.get(), &deactivate);
        QCoreApplication::sendEvent(screen.get(), &activate);
        QCOMPARE(sorted(gridColumn("megnevezes", "onSiteGrid")),
                 sorted({"Régi Rita", "Éjjeliőr Ede", "Kiss Béla", "ABC-123 - Mezőtúr", "AR-01-XYZ - Arad",
                         "FRI-001 - Frigo-Trans Kft."}));

        // With the six already inside this makes the 126 expected in the total. No activation
        // follows, so the print must include them although the grid was last made to re-read
        // before they came.
        for (int i = 0; i < 120; ++i)
            store.recordPersonnel(
                {dateText(today), QStringLiteral("Látogató %1").arg(i, 3, 10, QLatin1Char('0')), "11:00", ""});
        QTest::mouseClick(button("onSitePrintButton"), Qt::LeftButton);
        const auto previews = screen->findChildren<ReportPreview *>();
        QVERIFY2(!previews.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(previews.last()->view()->pageCount(), 1);
        const QStringList files = previews.last()->view()->print();
        QCOMPARE(files.size(), 1);
        // The page count is checked in the finished PDF too, not only in the preview.
        QCOMPARE(pdfPageCount(files.first()), 1);
        const QString text = squeezed(pdfText(files.first()));
        // The first and last visitor are both looked for, so a list cut off to fit the page would
        // be noticed.
        for (const char *expected : {"Jelenleg a telephelyen tartózkodók", "Összesen: 126", "Éjjeliőr Ede",
                                     "Látogató 000", "Látogató 119", "ABC-123 - Mezőtúr", "AR-01-XYZ - Arad",
                                     "Régi Rita", "több mint egy napja bent", "FRI-001 - Frigo-Trans Kft."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains("Nagy Éva"));
    }
};

// Starts a full QApplication, which the widgets of the screen need.
QTEST_MAIN(GatePrintingTest)
#include "test_gate_printing.moc"
