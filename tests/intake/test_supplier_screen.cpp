// Supplier base data: adding by hand, the CSV import (UTF-8 and Windows-1250 files, short lines,
// lines without ";"), emptying a table; driven through the widgets.
#include "intake/supplier_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

// Checks the two supplier tables, `sajatvagas` and `bervagas`, through the screen that fills them
// by hand or from a CSV file. An import goes in two steps: opening a file fills the list on the
// screen, and the upload button then writes that list to the table picked by a radio button. Tests
// read the tables back with rows() and also check that the other table is left alone. Tables and
// screen start fresh for each test, but the temporary directory is shared.
class SupplierScreenTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Removed with its content when the test object is destroyed. Several tests write their own
    // a.csv here, each replacing the one before.
    QTemporaryDir dir;
    std::unique_ptr<SupplierScreen> screen;

    template <typename T> T *w(const char *name) { return child<T>(screen.get(), QString::fromLatin1(name)); }

    QList<QStringList> rows(const char *table)
    {
        // A table name cannot be a bound parameter, so it is put into the text; callers pass only
        // the two literal names. Ordering by id gives the order of insertion, which the upload
        // tests rely on.
        QSqlQuery q = env->db.select(QString("SELECT kod, beszallito, helyseg, megye FROM %1 ORDER BY id").arg(table));
        QList<QStringList> out;
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()};
        return out;
    }

    // Takes raw bytes rather than a QString, so that each test decides the encoding and line ends
    // of its file.
    QString importFile(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }

    void openFile(const QString &path)
    {
        // Must be queued before the click, because the open dialog is answered from this queue.
        // With nothing queued the dialog counts as cancelled, which cancelledOpenKeepsList() makes
        // use of.
        env->dialogs.openNames.enqueue(path);
        click(w<QPushButton>("openButton"));
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_supplier_screen")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        screen.reset(new SupplierScreen(env->ctx));
        // A new screen starts with the import panel hidden, and most tests here work with it.
        screen->setImportPanelVisible(true);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    void cleanup() { screen.reset(); }

    void countiesAndPanelAccess()
    {
        auto *county = w<QComboBox>("contractCounty");
        QCOMPARE(county->count(), 26);
        QCOMPARE(county->currentText(), QString("Bács-Kiskun"));
        // The last of the 26 entries, at index 25.
        QCOMPARE(county->itemText(25), QString("HR"));
        QVERIFY(!county->isEditable());
        screen->setImportPanelVisible(false);
        QVERIFY(w<QWidget>("importGroup")->isHidden());
        QVERIFY(!screen->isImportPanelVisible());
        // A fresh screen keeps the panel hidden until the login shows it.
        SupplierScreen fresh(env->ctx);
        QVERIFY(!fresh.isImportPanelVisible());
    }

    void addByHand()
    {
        // The blanks around code and name are there to be trimmed: the stored row has "31" and
        // "Nagy Ödön". The CSV import, by contrast, keeps them.
        replaceText(w<QLineEdit>("ownCode"), " 31 ");
        replaceText(w<QLineEdit>("ownName"), " Nagy Ödön ");
        replaceText(w<QLineEdit>("ownLocality"), "Győr");
        w<QComboBox>("ownCounty")->setCurrentText("SK");
        click(w<QPushButton>("ownSaveButton"));
        QCOMPARE(rows("sajatvagas"), QList<QStringList>({{"31", "Nagy Ödön", "Győr", "SK"}}));
        // Saving by hand reloads the grid at once, unlike an upload.
        QCOMPARE(w<DataGrid>("ownGrid")->model()->rowCount(), 1);
        QVERIFY(w<QLineEdit>("ownCode")->text().isEmpty());
        QVERIFY(w<QLineEdit>("ownName")->text().isEmpty());
        // Nothing is checked: an empty supplier is stored too.
        click(w<QPushButton>("contractSaveButton"));
        // The county is the one column with a value, since the combo box starts on its first
        // entry.
        QCOMPARE(rows("bervagas"), QList<QStringList>({{"", "", "", "Bács-Kiskun"}}));
        QVERIFY(rows("sajatvagas").size() == 1);
    }

    // Qt Test pairs this with the function of the same name without "_data" and runs that once for
    // each row, with init() and cleanup() around every run.
    void importUtf8AndWindows1250_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Both lines end in CRLF, and the list must still have exactly two rows: the last line end
        // does not add an empty one.
        const QString text = QStringLiteral("105;Őrös Űrsula;Győr;Győr-Moson-Sopron\r\n7; Kő Ödön ;Pécs;Baranya\r\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        // The stored code must come out as plain "105", so the mark may not stick to the first
        // field.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // The same text as above in single bytes. The literal is cut after \xD6 and \xE9 because a
        // hex escape takes in every hex digit that follows: "\xD6d" would be read as one number.
        QTest::newRow("Windows-1250") << QByteArray("105;\xD5r\xF6s \xDBrsula;Gy\xF5r;Gy\xF5r-Moson-Sopron\r\n"
                                                    "7; K\xF5 \xD6"
                                                    "d\xF6n ;P\xE9"
                                                    "cs;Baranya\r\n");
    }
    void importUtf8AndWindows1250()
    {
        QFETCH(QByteArray, bytes);
        const QString path = importFile("szallitok.csv", bytes);
        openFile(path);
        QCOMPARE(w<QLineEdit>("importFileName")->text(), path);
        auto *list = w<QTableWidget>("importGrid");
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 1)->text(), QString("Őrös Űrsula"));
        // The blanks survive both in the list and in the table, as the row compared after the
        // upload shows.
        QCOMPARE(list->item(1, 1)->text(), QString(" Kő Ödön "));
        click(w<QRadioButton>("uploadContract"));
        click(w<QPushButton>("uploadButton"));
        QCOMPARE(env->dialogs.messages, QStringList({"A bérvágás beszállítók feltöltése sikerült."}));
        QCOMPARE(rows("bervagas"),
                 QList<QStringList>(
                     {{"105", "Őrös Űrsula", "Győr", "Győr-Moson-Sopron"}, {"7", " Kő Ödön ", "Pécs", "Baranya"}}));
        QVERIFY(rows("sajatvagas").isEmpty());
        // The grids are not reloaded by the upload.
        QCOMPARE(w<DataGrid>("contractGrid")->model()->rowCount(), 0);
    }

    void lineWithoutSeparatorAndShortLineStopUpload()
    {
        const QString path =
            importFile("rossz.csv", "1;Egy;Szeged;Pest;extra\n2;Kettő;Pécs;Baranya\nCsak egy név\n4;Négy;Vác;Pest\n");
        openFile(path);
        auto *list = w<QTableWidget>("importGrid");
        QCOMPARE(list->rowCount(), 4);
        // A line without ";" goes whole into column 1, the supplier name, and leaves the code in
        // column 0 empty.
        QCOMPARE(list->item(2, 0)->text(), QString());
        QCOMPARE(list->item(2, 1)->text(), QString("Csak egy név"));
        QCOMPARE(list->item(0, 4)->text(), QString("extra")); // extra fields stay in the list
        click(w<QRadioButton>("uploadOwn"));
        click(w<QPushButton>("uploadButton"));
        QVERIFY(env->dialogs.messages.isEmpty());
        QCOMPARE(env->dialogs.errors.size(), 1);
        // The message counts lines from 1, so list row 2 is reported as "3. sor".
        QVERIFY2(env->dialogs.errors.first().contains("3. sor"), qPrintable(env->dialogs.errors.first()));
        QCOMPARE(rows("sajatvagas"),
                 QList<QStringList>({{"1", "Egy", "Szeged", "Pest"}, {"2", "Kettő", "Pécs", "Baranya"}}));
    }

    void noDirectionOrTableChosenDoesNothing()
    {
        openFile(importFile("a.csv", "1;A;B;C\n"));
        // No radio button is chosen on a fresh screen, so neither button has a table to work on.
        click(w<QPushButton>("uploadButton"));
        click(w<QPushButton>("clearButton"));
        QVERIFY(env->dialogs.messages.isEmpty());
        QVERIFY(rows("sajatvagas").isEmpty() && rows("bervagas").isEmpty());
    }

    void cancelledOpenKeepsList()
    {
        openFile(importFile("a.csv", "1;A;B;C\n"));
        click(w<QPushButton>("openButton")); // the dialog is cancelled
        // Cancelling leaves the loaded row in place, whereas a file that cannot be read empties
        // the list.
        QCOMPARE(w<QTableWidget>("importGrid")->rowCount(), 1);
    }

    void clearThenUploadReplacesTable()
    {
        env->db.exec("INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES ('9', 'Régi', 'X', 'Pest')");
        // A row in the other table, to show that clearing and uploading touch only the chosen one.
        env->db.exec("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES ('8', 'Marad', 'Y', 'Pest')");
        openFile(importFile("uj.csv", "1;Új;Szeged;SK\n"));
        click(w<QRadioButton>("clearOwn"));
        click(w<QPushButton>("clearButton"));
        QCOMPARE(env->dialogs.messages.last(), QString("sajatvagas tábla törölve"));
        // Clearing and uploading have their own radio buttons, so the table has to be chosen again
        // for the upload.
        click(w<QRadioButton>("uploadOwn"));
        click(w<QPushButton>("uploadButton"));
        QCOMPARE(env->dialogs.messages.last(), QString("A saját beszállítók feltöltése sikerült."));
        QCOMPARE(rows("sajatvagas"), QList<QStringList>({{"1", "Új", "Szeged", "SK"}}));
        QCOMPARE(rows("bervagas").size(), 1);
        // The same file twice doubles the suppliers.
        click(w<QPushButton>("uploadButton"));
        // An upload appends and does not look for duplicates: 1 row and the same row again make 2.
        // Only clearing first replaces a table.
        QCOMPARE(rows("sajatvagas").size(), 2);
        click(w<QRadioButton>("clearContract"));
        click(w<QPushButton>("clearButton"));
        QCOMPARE(env->dialogs.messages.last(), QString("bervagas tábla törölve"));
        QVERIFY(rows("bervagas").isEmpty());
    }

    void unreadableFileLeavesListEmpty()
    {
        openFile(importFile("a.csv", "1;A;B;C\n"));
        // filePath() only builds the path; no such file is created.
        openFile(dir.filePath("nincs-ilyen.csv"));
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains("nincs-ilyen.csv"));
        // The row from a.csv is gone too, so the upload below has nothing left to store.
        QCOMPARE(w<QTableWidget>("importGrid")->rowCount(), 0);
        click(w<QRadioButton>("uploadOwn"));
        click(w<QPushButton>("uploadButton"));
        QVERIFY(rows("sajatvagas").isEmpty());
    }

    void showingReloadsAndEmpties()
    {
        replaceText(w<QLineEdit>("contractCode"), "5");
        openFile(importFile("a.csv", "1;A;B;C\n"));
        // Written behind the screen's back after it was first shown, so the grid can have this row
        // only if showing loads it again.
        env->db.exec("INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES ('8', 'Új', 'Y', 'Pest')");
        screen->hide();
        // Showing does two things at once: it empties the inputs and the import list, and reloads
        // the grids.
        screen->show();
        QVERIFY(w<QLineEdit>("contractCode")->text().isEmpty());
        QVERIFY(w<QLineEdit>("importFileName")->text().isEmpty());
        QCOMPARE(w<QTableWidget>("importGrid")->rowCount(), 0);
        QCOMPARE(w<DataGrid>("contractGrid")->model()->rowCount(), 1);
    }
};

// Each test class has its own main(), so this file builds into a separate program.
QTEST_MAIN(SupplierScreenTest)
#include "test_supplier_screen.moc"
