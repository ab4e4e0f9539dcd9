// The gut-processing screens driven as a user drives them: issuing serials (workers, foreign
// batches, stale proposals, taken serials), the worker list, daily items, closing with the QR
// label read back by zbarimg, delivery, the traceability view with unlock and the recall pack, the
// lists, and the windows the modal serial screen opens staying usable.
#include "data/convert.h"
#include "data/database.h"
#include "gut/batch_closing_screen.h"
#include "gut/batch_label.h"
#include "gut/batch_serial_screen.h"
#include "gut/batch_trace_screen.h"
#include "gut/daily_items_screen.h"
#include "gut/gut_lists_screen.h"
#include "gut/gut_screens.h"
#include "gut/gut_store.h"
#include "gut/new_worker_screen.h"
#include "gut_fixture.h"
#include "print/pdf_reader.h"
#include "print/print_output.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>

using namespace vz;
using namespace vz::gut;
using namespace vz::test;

namespace {

// The QR code on a label page, read back: the page written as PDF, rasterised by pdftoppm as a
// 300 dpi printer prints it (a code with many slaughter days has small modules) and decoded by
// zbarimg (which adds one trailing newline).
QString decodeLabelQr(const Page &page, const QString &dir)
{
    // The PDF stays in `dir` after the call. Tests read label.pdf from there for its words and
    // page count, so they must call this function first and keep the folder alive.
    const QString pdf = dir + "/label.pdf";
    PrintOutput::savePdf({page}, pdf);
    // With -singlefile the picture is named label.png without a page number, which is the name
    // zbarimg is given below.
    runTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir + "/label"});
    // Read as a reader without hints does: the code's UTF-8 marker (ECI) must tell the character
    // set, or the accented letters come back as a guessed Far-East set.
    QString text = runTool("zbarimg", {"--raw", "-q", dir + "/label.png"});
    // Just one newline is taken off, so a line break wrongly added to the end of the label's own
    // text would still show in the comparison.
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// The slaughter days as the label prints them, in reading order (line by line, left to right):
// the words under "Dátum:" and above the serial cell, read back from the PDF, with the commas
// between them taken off.
QStringList labelDays(const QString &pdf)
{
    // The first pass over the words finds the band that holds the days, the second collects the
    // dates inside it, and sorting then restores the reading order whatever order the PDF stores
    // them in.
    const std::vector<PdfWord> words = pdfWords(pdf);
    // -1 means not found yet, since positions on the page are not negative.
    double top = -1, bottom = -1;
    for (const PdfWord &w : words) {
        if (w.text == QStringLiteral("Dátum:"))
            top = w.box.top();
        // The upper of the two cells limits the days text, and y grows downwards: tops of 300 and
        // 340 give a bottom of 300, whichever word comes first.
        if (w.text == QStringLiteral("Sorszám") || w.text == QStringLiteral("Mennyiség:"))
            bottom = bottom < 0 ? w.box.top() : qMin(bottom, w.box.top());
    }
    // QVERIFY returns without a value and cannot be used in a function that returns a list. A
    // marker text is returned instead, which makes the caller's comparison fail and shows the
    // reason.
    if (top < 0 || bottom < 0)
        return {QStringLiteral("<no Dátum: or Sorszám>")};
    std::vector<PdfWord> found;
    // The pattern covers the whole word with an optional comma, so a date broken over two lines
    // would not match and would be missing from the result.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2},?$"));
    for (const PdfWord &w : words) {
        // Dates printed above the days heading are skipped. The 2 units of slack keep a day on the
        // heading's own line whose box starts slightly higher.
        if (!day.match(w.text).hasMatch() || w.box.top() < top - 2)
            continue;
        // A day printed under the cells below the days text would be hidden by them.
        if (w.box.bottom() > bottom)
            return {QStringLiteral("<%1 under the serial cell>").arg(w.text)};
        found.push_back(w);
    }
    // Tops that differ by at most 1 unit count as one line: boxes at 100.0 and 100.4 are ordered
    // by their left edge, while 100 and 112 are ordered by line.
    std::sort(found.begin(), found.end(), [](const PdfWord &a, const PdfWord &b) {
        if (qAbs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList days;
    for (const PdfWord &w : found)
        days << (w.text.endsWith(',') ? w.text.chopped(1) : w.text);
    return days;
}

// A click delivered to the widget's window as the window system delivers it (where Qt drops
// clicks on windows a modal window blocks).
void userClick(QWidget *widget)
{
    // A native window exists only once the widget's window has been shown, so callers must show it
    // before clicking.
    QWindow *window = widget->window()->windowHandle();
    // A failed QVERIFY leaves just this helper. The test is marked as failed, but the calling
    // function goes on with its next line.
    QVERIFY(window);
    // The widget's centre is mapped through screen coordinates, because the event goes to the
    // window and needs a position relative to it.
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
    // The overload for a QWidget would send the event straight to the button, past a modal window,
    // and could not show whether the click is blocked.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// One test environment and one screen registry serve the whole run, and the tests rely on init()
// for an empty database and empty dialog records. Screens made by open() end with their test.
// Screens opened through the registry live on between tests, so a test must not expect them to be
// newly built.
class GutScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owns the screens that stay alive between tests. They are built with env->ctx, so the
    // registry has to go before env.
    std::unique_ptr<ScreenRegistry> registry;
    // Holds the print folder and the recall packs, and is deleted with its content when the test
    // object ends.
    QTemporaryDir tmp;
    Database &db() { return env->db; }
    // Stands in for message boxes and file dialogs: what the screens say is recorded in lists that
    // grow during a test, and replies are taken from queues that must be filled before the click
    // that asks.
    RecordingDialogs &dialogs() { return env->dialogs; }

    // The caller owns the screen, which is destroyed when the pointer leaves its scope. The screen
    // is built after the test's inserts, so it reads those rows as it opens.
    template <typename T> std::unique_ptr<T> open()
    {
        auto s = std::make_unique<T>(env->ctx);
        s->show();
        // The Qt Test checks cannot leave a function that returns a value, so a screen that does
        // not appear ends the whole run here.
        if (!QTest::qWaitForWindowExposed(s.get()))
            qFatal("screen not shown");
        return s;
    }
    // Finds a screen that another screen has opened through the registry. The result is null when
    // there is none under this key or it is of another type, so callers check it before use.
    template <typename T> T *kept(const char *key)
    {
        return qobject_cast<T *>(registry->existingInstance(QString::fromUtf8(key)));
    }
    void closePreviews()
    {
        // topLevelWidgets() returns a copy of the list, so closing windows inside the loop does
        // not disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog *>(w))
                w->close();
    }

private slots:
    // Runs once before the first test. The order matters: the print folder is in the configuration
    // before it is applied, and the registry is filled before the context points to it.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>(QStringLiteral("vz_gut_screens"));
        env->config.printPdfDir = tmp.filePath("pdf");
        env->ctx.applyConfig();
        registry = std::make_unique<ScreenRegistry>();
        registerGutScreens(*registry);
        // The context gets a plain pointer and the registry stays owned here. Screens opened by
        // other screens are created in this registry, where kept() finds them.
        env->ctx.screens = registry.get();
    }
    void cleanupTestCase()
    {
        // The kept screens use the context and the database of env, so they are destroyed first.
        registry.reset();
        env.reset();
    }
    // Qt Test calls this before each test function and also before each data row, so rows of one
    // test do not see each other's batches or messages.
    void init()
    {
        env->reset();
        // These two screens survive in the registry. Hiding them makes a later isVisible() check
        // prove that the current test opened the screen, not an earlier one.
        for (const char *key : {screen_keys::GutTrace, screen_keys::GutNewWorker})
            if (QWidget *w = registry->existingInstance(QString::fromUtf8(key)))
                w->hide();
    }
    // Runs after a failed test too, so a preview left open by an early return does not stay on
    // screen for the next one.
    void cleanup() { closePreviews(); }

    // --- serial issue ---

    void issueWorkers_data()
    {
        QTest::addColumn<QStringList>("fromList"); // names added with the add button
        QTest::addColumn<QString>("typed"); // then typed into the box
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed by hand") << QStringList() << "Anna"
                                       << "Anna";
        QTest::newRow("one from the list") << QStringList{"Anna"} << ""
                                           << "Anna";
        QTest::newRow("two from the list") << QStringList{"Anna", "Béla"} << ""
                                           << "Anna, Béla";
        // A batch without a worker is accepted: keszito is stored empty and no message appears.
        QTest::newRow("none") << QStringList() << ""
                              << "";
    }
    void issueWorkers()
    {
        QFETCH(QStringList, fromList);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Inserted in reverse order, so finding Anna as the first entry below shows that the list
        // is sorted by name and not by insertion.
        db().exec("INSERT INTO bdolgozo (nev) VALUES ('Béla'), ('Anna')");
        setCounter(db(), "57");
        auto screen = open<BatchSerialScreen>();
        QCOMPARE(child<QLineEdit>(screen.get(), "serial")->text(), QString("57"));
        auto *workers = child<QComboBox>(screen.get(), "worker");
        QCOMPARE(workers->itemText(0), QString("Anna"));
        for (const QString &name : fromList) {
            workers->setCurrentText(name);
            click(child<QPushButton>(screen.get(), "addWorkerButton"));
        }
        // Typing comes after the add button. In the rows with names from the list nothing is
        // typed, so the box is saved as the button left it, and the stored text must still end
        // without a separator.
        typeText(child<QLineEdit>(screen.get(), "workers"), typed);
        click(child<QPushButton>(screen.get(), "saveButton"));
        QVERIFY2(dialogs().messages.isEmpty() && dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        // The test leaves the issue date as the screen proposes it, today, so the serial carries
        // the current year.
        const QString serial = "57/" + QDate::currentDate().toString("yy");
        QCOMPARE(batchValue(db(), serial, "keszito"), stored);
        QCOMPARE(child<QLineEdit>(screen.get(), "workers")->text(), QString());
        QCOMPARE(child<QLineEdit>(screen.get(), "serial")->text(), QString("58"));
        QCOMPARE(child<DataGrid>(screen.get(), "issuedGrid")->model()->rowCount(), 1);
    }

    // Both refusals happen on one screen, and the recorded messages add up: the second refusal is
    // the second entry of the list.
    void issueRefusals()
    {
        setCounter(db(), "57");
        // The number typed below gets today's year, so the existing serial must carry the same
        // year to clash with it.
        insertBatch(db(), {.sorszam = "200/" + QDate::currentDate().toString("yy")});
        auto screen = open<BatchSerialScreen>();
        auto *number = child<QLineEdit>(screen.get(), "serial");
        auto *save = child<QPushButton>(screen.get(), "saveButton");

        replaceText(number, "");
        click(save);
        QCOMPARE(dialogs().messages, QStringList{"Meg kell adni a sorszámot!!!"});

        replaceText(number, "200");
        click(save);
        QCOMPARE(dialogs().messages.size(), 2);
        QVERIFY2(dialogs().messages.last().contains("már ki van adva"), qPrintable(dialogs().messages.last()));
        // The one row is the batch inserted above. The refused issue added nothing and left the
        // counter alone.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), 1);
        QCOMPARE(counterValue(db()), QString("57"));
        QCOMPARE(number->text(), QString("200")); // what the user typed stays
    }

    // A foreign batch needs real dates, and its fields stay shown while its maker stays chosen.
    void foreignIssue()
    {
        setCounter(db(), "7");
        auto screen = open<BatchSerialScreen>();
        auto *quantity = child<QLineEdit>(screen.get(), "quantity");
        QVERIFY(!quantity->isVisible());
        child<QComboBox>(screen.get(), "manufacturer")->setCurrentText("Dalmora s.r.o.");
        QVERIFY(quantity->isVisible());
        typeText(quantity, "40");
        typeText(child<QLineEdit>(screen.get(), "makerId"), "dal55");
        // With both date fields untouched the issue is refused by a message and no row is stored.
        click(child<QPushButton>(screen.get(), "saveButton"));
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages[0].contains("valós dátumként"), qPrintable(dialogs().messages[0]));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), 0);

        // Just the digits are typed, as the field's mask supplies the dashes: 20240229 becomes
        // 2024-02-29, which is a real leap day.
        typeText(child<QLineEdit>(screen.get(), "productionDay"), "20240229");
        typeText(child<QLineEdit>(screen.get(), "shelfLife"), "20250228");
        click(child<QPushButton>(screen.get(), "saveButton"));
        QCOMPARE(dialogs().messages.size(), 1);
        const QString serial = "7/" + QDate::currentDate().toString("yy");
        // The production day of a foreign batch goes into the closing date and the shelf life into
        // the consumable-until date, so such a batch is stored as closed from the start.
        QCOMPARE(batchValue(db(), serial, "lezarva"), QString("2024-02-29"));
        QCOMPARE(batchValue(db(), serial, "fogyaszthato"), QString("2025-02-28"));
        QCOMPARE(batchValue(db(), serial, "db"), QString("40"));
        // Typed in small letters and stored in capitals.
        QCOMPARE(batchValue(db(), serial, "gyartazon"), QString("DAL55"));
        QCOMPARE(batchValue(db(), serial, "gyarto"), QString("Dalmora s.r.o."));
        // Still the foreign maker: its fields shown and empty, a second issue needs dates again.
        QVERIFY(quantity->isVisible());
        QCOMPARE(quantity->text(), QString());
        click(child<QPushButton>(screen.get(), "saveButton"));
        QCOMPARE(dialogs().messages.size(), 2);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), 1);
        child<QComboBox>(screen.get(), "manufacturer")->setCurrentText("Kovarét-ZB Kft.");
        QVERIFY(!quantity->isVisible());
    }

    // Another workstation issued the proposed number meanwhile: the batch gets the counter's
    // value, and the user is told.
    void staleProposal()
    {
        // The counter is set before the screen opens, because the screen reads its proposal then.
        // It goes on showing 57 while the other issue below uses that number up.
        setCounter(db(), "57");
        auto screen = open<BatchSerialScreen>();
        GutStore elsewhere(db());
        BatchIssue other;
        // Number and proposal are the same, as when a user saves without typing a number.
        other.number = other.proposed = "57";
        other.kdatum = "2021-05-05";
        other.tartalom = "csont";
        other.tarolo = "láda";
        other.gyarto = ownManufacturer;
        // This issue date lies in 2021, so the serial is 57/21 and 57 with the current year stays
        // free. The screen must still not issue 57, because the counter has moved past it.
        QCOMPARE(elsewhere.issueBatch(other).serial, QString("57/21"));
        click(child<QPushButton>(screen.get(), "saveButton"));
        const QString serial = "58/" + QDate::currentDate().toString("yy");
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages[0].contains(serial), qPrintable(dialogs().messages[0]));
        // The content the screen opens with, unlike the "csont" issued elsewhere, which shows that
        // this row came from the screen.
        QCOMPARE(batchValue(db(), serial, "tartalom"), QString("gyomor"));
        QCOMPARE(counterValue(db()), QString("59"));
        QCOMPARE(child<QLineEdit>(screen.get(), "serial")->text(), QString("59"));
    }

    // A number typed ahead of the counter, then "Rögzít" on two workstations (each on its own
    // connection) without typing: the proposal that exists, or that the counter has passed, is
    // never refused; the batch gets the first free serial, the counter moves past it and the user
    // is told which serial the batch got.
    void serialTypedAheadOnTwoWorkstations()
    {
        setCounter(db(), "57");
        // The second workstation has its own connection name, dialogs and context, so the two
        // screens have just the test database and the configuration in common.
        Database secondDb(QStringLiteral("gut_second_ws"));
        secondDb.open(TestServer::settings(env->dbName));
        RecordingDialogs secondDialogs;
        AppContext second{env->config, secondDb, secondDialogs};
        second.applyConfig();
        const QString yy = QDate::currentDate().toString("yy");
        // Builds the expected notice from the proposed and the received number. The year marker
        // occurs twice and is filled by one arg() call: in 2024 told(58, 59) names 58/24 and
        // 59/24.
        auto told = [&yy](int proposed, int got) {
            return QString("A javasolt %1/%3 sorszám már nem adható ki, a tároló a(z) %2/%3 sorszámot kapta.")
                .arg(proposed)
                .arg(got)
                .arg(yy);
        };
        {
            // Both screens are open before the first save, so each shows 57. The surrounding block
            // destroys them before the second connection is closed.
            auto a = open<BatchSerialScreen>();
            auto b = std::make_unique<BatchSerialScreen>(second);
            b->show();
            QVERIFY(QTest::qWaitForWindowExposed(b.get()));
            auto *numberA = child<QLineEdit>(a.get(), "serial");
            auto *numberB = child<QLineEdit>(b.get(), "serial");
            auto *saveA = child<QPushButton>(a.get(), "saveButton");
            auto *saveB = child<QPushButton>(b.get(), "saveButton");
            QCOMPARE(numberA->text(), QString("57"));
            QCOMPARE(numberB->text(), QString("57"));

            // A types 58 by hand: 58 is stored and the counter moves on from 57, so the screen
            // now proposes a serial that exists.
            replaceText(numberA, "58");
            click(saveA);
            QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().shown()));
            QCOMPARE(counterValue(db()), QString("58"));
            QCOMPARE(numberA->text(), QString("58"));

            // Saved without typing, the proposal 58 already exists, so the batch gets 59 and the
            // counter moves from 58 to 60.
            click(saveA);
            QCOMPARE(dialogs().messages, QStringList{told(58, 59)});
            QCOMPARE(counterValue(db()), QString("60"));
            QCOMPARE(numberA->text(), QString("60"));

            // B still proposes 57, which the counter has passed.
            click(saveB);
            // 60 was the counter's value and still free, so B gets it although its own proposal
            // was 57, and the counter goes on to 61.
            QCOMPARE(secondDialogs.messages, QStringList{told(57, 60)});
            QCOMPARE(numberB->text(), QString("61"));

            // A proposes 60, which B has just issued.
            click(saveA);
            QCOMPARE(dialogs().messages.last(), told(60, 61));
            QCOMPARE(numberA->text(), QString("62"));

            QVERIFY2(dialogs().errors.isEmpty() && secondDialogs.errors.isEmpty(),
                     qPrintable(dialogs().shown() + secondDialogs.shown()));
            QStringList serials;
            QSqlQuery rows = db().select("SELECT sorszam FROM belsorsz ORDER BY id");
            while (rows.next())
                serials << rows.value(0).toString();
            // 57 is missing from the list: once the counter has passed a number it is not handed
            // out as a proposal again, even though no batch carries it.
            QCOMPARE(serials, QStringList({"58/" + yy, "59/" + yy, "60/" + yy, "61/" + yy}));
            QCOMPARE(counterValue(db()), QString("62"));
            // Each screen lists what the other issued.
            QCOMPARE(child<DataGrid>(a.get(), "issuedGrid")->model()->rowCount(), 4);
        }
        // Closed after the block above, because screen b works on this connection until it is
        // destroyed.
        secondDb.close();
    }

    // The issue screen stays open throughout. A new name has to appear in its worker list without
    // the screen being opened again.
    void newWorkerRefreshesTheIssueScreen()
    {
        auto screen = open<BatchSerialScreen>();
        click(child<QPushButton>(screen.get(), "newWorkerButton"));
        auto *workersScreen = kept<NewWorkerScreen>(screen_keys::GutNewWorker);
        QVERIFY(workersScreen && workersScreen->isVisible());
        // Saving without a name is refused with a message, which is why the message list is
        // checked before a name is typed.
        click(child<QPushButton>(workersScreen, "saveButton"));
        QCOMPARE(dialogs().messages, QStringList{"Nevet kell megadni a rögzítéshez"});
        typeText(child<QLineEdit>(workersScreen, "workerName"), "Zsófia");
        click(child<QPushButton>(workersScreen, "saveButton"));
        // The name must be typed again because saving empties the field. The table takes the same
        // name twice, so two rows are expected.
        typeText(child<QLineEdit>(workersScreen, "workerName"), "Zsófia"); // twice is allowed
        click(child<QPushButton>(workersScreen, "saveButton"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM bdolgozo WHERE nev = 'Zsófia'").toInt(), 2);
        QVERIFY(child<QComboBox>(screen.get(), "worker")->findText("Zsófia") >= 0);
        QCOMPARE(child<QLineEdit>(workersScreen, "workerName")->text(), QString());
    }

    // The modal serial screen does not block the traceability view it opens.
    void traceViewWorksBesideTheModalIssueScreen()
    {
        // Fields not named here keep the defaults of BatchRow, which is where the vékonybél and
        // K-ZB1 checked below come from. The worker is set to empty because the default is Anna.
        insertBatch(db(),
                    {.sorszam = "3/23",
                     .lezarva = "2023-06-02",
                     .fogyaszthato = "2024-06-02",
                     .cimzett = "Vevő Kft.",
                     .kidatum = "2023-06-05",
                     .keszito = "",
                     .db = "30"});
        insertDay(db(), "3/23", "2023-06-01");
        insertLot(db(), "2023-06-01", "A100", "Kovács Állattartó Kft.", "10");
        // Declared before the screen so that it is destroyed after it. The screen becomes its
        // child but is owned by a unique_ptr, and an owner destroyed first would delete the screen
        // a second time.
        QWidget owner; // the main window
        owner.show();
        auto screen = std::make_unique<BatchSerialScreen>(env->ctx);
        // Without Qt::Window the screen would become a part inside the owner instead of a window
        // of its own, and could not be modal. setParent() also hides the widget, so show() has to
        // follow.
        screen->setParent(&owner, screen->windowFlags() | Qt::Window);
        screen->setWindowModality(Qt::WindowModal);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

        clickRow(child<DataGrid>(screen.get(), "issuedGrid"), 0, true);
        auto *view = kept<BatchTraceScreen>(screen_keys::GutTrace);
        QVERIFY(view && view->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(child<QLabel>(view, "serialLabel")->text(), QString("3/23"));
        QCOMPARE(child<QLabel>(view, "contentLabel")->text(), QString("vékonybél (K-ZB1)"));
        // An empty worker field is shown as this text and not as an empty label.
        QCOMPARE(child<QLabel>(view, "workersLabel")->text(), QString("Nincs rögzítve"));
        QCOMPARE(child<QLabel>(view, "buyerLabel")->text(), QString("Vevő Kft."));
        auto *days = child<DataGrid>(view, "dayGrid");
        QCOMPARE(days->model()->rowCount(), 1);
        clickRow(days, 0);
        QCOMPARE(cell(child<DataGrid>(view, "lotGrid"), 0, "sorsz_intra"), QString("A100"));

        // Unlock with a click the window system delivers: the modal screen must not swallow it.
        dialogs().answers.enqueue(true);
        userClick(child<QPushButton>(view, "unlockButton"));
        QCOMPARE(dialogs().questions, QStringList{"Biztosan meg akarod szüntetni a lezárást?"});
        QCOMPARE(dialogs().questionCaptions, QStringList{"Feloldás"});
        QCOMPARE(dialogs().messages, QStringList{"A 3/23 sorszámú tároló lezárása feloldva."});
        // Unlocking takes back the delivery together with the closing, so the buyer and the
        // delivery date go as well.
        for (const char *l : {"closedLabel", "consumableLabel", "buyerLabel", "deliveredLabel"})
            QCOMPARE(child<QLabel>(view, l)->text(), QString("-"));
        // The view still shows 30 after the unlock, although the column db is emptied in the
        // database, as the loop below checks.
        QCOMPARE(child<QLabel>(view, "quantityLabel")->text(), QString("30"));
        for (const char *c : {"lezarva", "fogyaszthato", "cimzett", "kidatum", "db"})
            QCOMPARE(batchValue(db(), "3/23", c), QString());
        // Answering No changes nothing.
        db().exec("UPDATE belsorsz SET lezarva='2023-06-09'");
        // No reply is queued this time, so the recorded question is answered with No and the
        // closing date must stay.
        userClick(child<QPushButton>(view, "unlockButton"));
        QCOMPARE(batchValue(db(), "3/23", "lezarva"), QString("2023-06-09"));
        // The view belongs to the registry and outlives this test, so it is hidden and not
        // deleted.
        view->hide();
    }

    // --- daily items ---

    void dailyItems()
    {
        {
            // Without an open batch there is nothing to choose and nothing may be saved. The extra
            // block destroys this screen before the batches are inserted.
            auto empty = open<DailyItemsScreen>();
            QCOMPARE(child<QComboBox>(empty.get(), "serial")->count(), 0);
            QVERIFY(!child<QPushButton>(empty.get(), "saveButton")->isEnabled());
        }
        // Of the four batches below, the first two have no closing date and are offered. The other
        // two are closed, one of them from a foreign maker.
        insertBatch(db(), {.sorszam = "1/23", .kdatum = "2023-05-30"});
        insertBatch(db(), {.sorszam = "2/23", .tartalom = "gyomor", .tarolo = "láda"});
        insertBatch(db(), {.sorszam = "3/23", .lezarva = "2023-06-01"}); // closed: not offered
        insertBatch(db(), {.sorszam = "4/23", .lezarva = "2023-06-01", .gyarto = "Dalmora s.r.o."});
        insertLot(db(), "2023-06-05", "A100", "Kovács Állattartó Kft.", "10");
        auto screen = open<DailyItemsScreen>();
        auto *serials = child<QComboBox>(screen.get(), "serial");
        QCOMPARE(serials->count(), 2);
        QCOMPARE(serials->currentText(), QString("2/23")); // newest first
        QCOMPARE(child<QLabel>(screen.get(), "contentLabel")->text(), QString("gyomor"));
        auto *save = child<QPushButton>(screen.get(), "saveButton");
        // The newest batch is shown as soon as the screen opens, but saving stays disabled until
        // the user has chosen a serial, so days cannot land on a batch nobody picked.
        QVERIFY(!save->isEnabled());

        serials->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which QComboBox reserves for a
        // choice by the user, so the test emits it itself.
        emit serials->activated(1);
        QVERIFY(save->isEnabled());
        QCOMPARE(child<QLabel>(screen.get(), "bigSerialLabel")->text(), QString("1/23"));
        QCOMPARE(child<QLabel>(screen.get(), "issuedLabel")->text(), QString("2023-05-30"));
        child<QDateEdit>(screen.get(), "dayPicker")->setDate(QDate(2023, 6, 5));
        click(save);
        click(save); // the same day twice gives two rows
        auto *days = child<DataGrid>(screen.get(), "dayGrid");
        QCOMPARE(days->model()->rowCount(), 2);
        clickRow(days, 0);
        auto *lots = child<DataGrid>(screen.get(), "lotGrid");
        // The lot was inserted for a day and not for a batch. It is found because its day equals
        // the attached day, 2023-06-05.
        QCOMPARE(cell(lots, 0, "sorsz_intra"), QString("A100"));
        QCOMPARE(cell(lots, 0, "bdatum"), QString("2023-06-05"));

        // Closed at another workstation meanwhile: nothing attached, the user is told.
        db().exec("UPDATE belsorsz SET lezarva='2023-06-06' WHERE sorszam='1/23'");
        click(save);
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages[0].contains("1/23"), qPrintable(dialogs().messages[0]));
        // The two rows are those from the double click above. The refused save added none.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM beltetel").toInt(), 2);
        // The list is read again after the refusal, so the closed 1/23 is gone and 2/23 remains.
        QCOMPARE(serials->count(), 1);
    }

    // --- closing, label, delivery ---

    void closeAndLabel_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QString>("daysText");
        // The days are inserted in the order of this list, so the ascending text expected beside
        // it can only come from sorting.
        QTest::newRow("two days, stored newest first")
            << QStringList{"2024-02-28", "2024-02-27"} << "2024-02-27, 2024-02-28";
        QTest::newRow("no days") << QStringList() << "";
    }
    void closeAndLabel()
    {
        QFETCH(QStringList, days);
        QFETCH(QString, daysText);
        insertBatch(db(), {.sorszam = "15/24", .kdatum = "2024-02-20", .tartalom = "vékonybél", .tarolo = "hordó"});
        for (const QString &d : days)
            insertDay(db(), "15/24", d);
        auto screen = open<BatchClosingScreen>();
        auto *close = child<QPushButton>(screen.get(), "closeButton");
        QVERIFY(!close->isEnabled());
        QVERIFY(!child<QLabel>(screen.get(), "qrCode")->isVisible());
        // Choosing a row is what enables closing. The QR code stays hidden until a batch has been
        // closed.
        clickRow(child<DataGrid>(screen.get(), "openGrid"), 0);
        QVERIFY(close->isEnabled());

        // A leap day's default consumable-until date.
        const QDate leap(2024, 2, 29);
        child<QDateEdit>(screen.get(), "closeDate")->setDate(leap);
        child<QDateEdit>(screen.get(), "consumableDate")->setDate(defaultConsumableUntil(leap));
        click(close);
        // The quantity is required. The refusal must come before the closing date is stored, so
        // the batch is still open afterwards.
        QCOMPARE(dialogs().messages, QStringList{"Nincs megadva mennyiség a hordóhoz"});
        QCOMPARE(batchValue(db(), "15/24", "lezarva"), QString());

        typeText(child<QLineEdit>(screen.get(), "quantity"), "120");
        click(close);
        // Only errors are checked here, because the message list still holds the refusal from the
        // first click.
        QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        QCOMPARE(batchValue(db(), "15/24", "lezarva"), QString("2024-02-29"));
        QCOMPARE(batchValue(db(), "15/24", "fogyaszthato"), QString("2025-02-28"));
        QCOMPARE(batchValue(db(), "15/24", "db"), QString("120"));
        QVERIFY(child<QLabel>(screen.get(), "qrCode")->isVisible());
        // The closed batch moves from one grid to the other without the screen being opened again,
        // and the quantity is emptied so that it cannot slip into the next batch.
        QCOMPARE(child<DataGrid>(screen.get(), "openGrid")->model()->rowCount(), 0);
        QCOMPARE(cell(child<DataGrid>(screen.get(), "closedGrid"), 0, "sorszam"), QString("15/24"));
        QCOMPARE(child<QLineEdit>(screen.get(), "quantity")->text(), QString());

        // Nothing is printed on paper: the screen keeps the page of its last label, which is
        // decoded below. This check guards the dereference.
        QVERIFY(screen->lastLabel());
        QTemporaryDir dir;
        QCOMPARE(decodeLabelQr(*screen->lastLabel(), dir.path()),
                 QString("Kovaret-ZB Kft\r\nKod: 15/24\r\nTartalom: vékonybél\r\nTarolo: hordó\r\n"
                         "Megkezdes datuma: 2024-02-20\r\nLezaras datuma: 2024-02-29\r\n"
                         "Fogyaszthato: 2025-02-28\r\nVagasi napok: ") +
                     daysText + "\r\nMennyiség: 120");
        // decodeLabelQr() has just written this PDF, so the text can be read only after the
        // decoding above.
        const QString text = squeezed(pdfText(dir.path() + "/label.pdf"));
        for (const QString &expected : {QString("Kovarét-ZB Kft."), QString("Melléktermék feldolgozás"),
                                        QString("Tartalmazza a következő vágási napok"), QString("15/24"),
                                        QString("2025-02-28"), QString("köteg/darab.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
        if (!daysText.isEmpty())
            QVERIFY(text.contains(daysText));
    }

    // A QR text too long for the code changes nothing in the database.
    void qrTooLongStoresNothing()
    {
        // 300 days of 10 characters with a comma and a blank between them make 300 * 12 - 2 = 3598
        // characters, more than the 2953 bytes the largest QR code holds.
        insertBatch(db(), {.sorszam = "16/23"});
        for (int i = 0; i < 300; ++i)
            insertDay(db(), "16/23", QDate(2022, 1, 1).addDays(i).toString("yyyy-MM-dd"));
        auto screen = open<BatchClosingScreen>();
        clickRow(child<DataGrid>(screen.get(), "openGrid"), 0);
        typeText(child<QLineEdit>(screen.get(), "quantity"), "20");
        click(child<QPushButton>(screen.get(), "closeButton"));
        // The failure is reported as an error that names the QR code. Both columns stay empty and
        // no label is kept, so the user can still work with the batch as an open one.
        QCOMPARE(dialogs().errors.size(), 1);
        QVERIFY2(dialogs().errors[0].contains("QR"), qPrintable(dialogs().errors[0]));
        QCOMPARE(batchValue(db(), "16/23", "lezarva"), QString());
        QCOMPARE(batchValue(db(), "16/23", "db"), QString());
        QVERIFY(!screen->lastLabel());
    }

    void labelPrintsEveryDay_data()
    {
        // The counts lie on both sides of the QR limit: 120 days make a list of 1438 characters,
        // which fits, and 400 days make 4798, which does not.
        QTest::addColumn<int>("count");
        QTest::newRow("one day") << 1;
        QTest::newRow("65 days, more than the old box held") << 65;
        QTest::newRow("120 days") << 120;
        QTest::newRow("400 days, more than a QR code holds") << 400;
    }
    // Every slaughter day is on the label, in order, however many there are; the label stays on its
    // page, and its QR code (where the text fits one) still decodes.
    void labelPrintsEveryDay()
    {
        QFETCH(int, count);
        QStringList days;
        // Consecutive days make a lost or swapped one show up in the comparison. With 400 days the
        // last one is 2024-02-05, still before the closing date used below.
        for (int i = 0; i < count; ++i)
            days << QDate(2023, 1, 2).addDays(i).toString("yyyy-MM-dd");
        const BatchLabelData label{"18/23",      "vékonybél",  "hordó",         "2023-01-02",
                                   "2024-02-10", "2025-02-10", days.join(", "), "35"};
        // Where the days do not fit, a code with the serial alone takes its place, so the printed
        // list can still be tested on a complete label.
        const bool fitsQr = count <= 120;
        const QImage qr = qrCodeImage(fitsQr ? qrText(label) : QStringLiteral("18/23"));
        QTemporaryDir dir;
        const Page page = batchLabelPage(label, qr);
        // Called for the 400 days too, although the result is not compared there, because it
        // writes the label.pdf that the checks below read.
        const QString decoded = decodeLabelQr(page, dir.path());
        if (fitsQr)
            QCOMPARE(decoded, qrText(label));
        QCOMPARE(labelDays(dir.path() + "/label.pdf"), days);
        QCOMPARE(pdfPageCount(dir.path() + "/label.pdf"), 1);
        // No box or line may reach lower than 38 units above the bottom edge of the page, and 0.01
        // allows for rounding. This catches items that run off the page, which a page count of one
        // would not reveal.
        for (const PageItem &item : page.items())
            QVERIFY(item.rect.bottom() <= page.sizeUnits().height() - 38 + 0.01 &&
                    item.line.y2() <= page.sizeUnits().height() - 38 + 0.01);
        const QString text = squeezed(pdfText(dir.path() + "/label.pdf"));
        for (const char *expected : {"Sorszám", "18/23", "Mennyiség:", "35", "köteg/darab.", "Vezérlőpult"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
    }

    // Closing a batch filled on 120 slaughter days, as the user does it: the close is stored, the
    // label shows every day and the QR code keeps them all.
    void closeBatchOfManyDays()
    {
        insertBatch(db(), {.sorszam = "17/23", .kdatum = "2023-01-02", .tartalom = "vékonybél", .tarolo = "hordó"});
        QStringList days;
        for (int i = 0; i < 120; ++i)
            days << QDate(2023, 1, 2).addDays(i).toString("yyyy-MM-dd");
        // Inserted newest first, so the ascending order on the label and in the code cannot come
        // from the order of the rows.
        for (int i = int(days.size()) - 1; i >= 0; --i)
            insertDay(db(), "17/23", days[i]);
        auto screen = open<BatchClosingScreen>();
        clickRow(child<DataGrid>(screen.get(), "openGrid"), 0);
        typeText(child<QLineEdit>(screen.get(), "quantity"), "35");
        click(child<QPushButton>(screen.get(), "closeButton"));
        QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        QCOMPARE(batchValue(db(), "17/23", "db"), QString("35"));
        // The test leaves the closing date as the screen proposes it, so it checks that a date was
        // stored and not which one.
        QVERIFY(!batchValue(db(), "17/23", "lezarva").isEmpty());
        QVERIFY(screen->lastLabel());
        QTemporaryDir dir;
        const QString decoded = decodeLabelQr(*screen->lastLabel(), dir.path());
        // The line breaks and the neighbouring labels are part of the searched text, so a
        // shortened list or an extra day would not match.
        QVERIFY2(decoded.contains("\r\nVagasi napok: " + days.join(", ") + "\r\nMennyiség: 35"), qPrintable(decoded));
        QCOMPARE(labelDays(dir.path() + "/label.pdf"), days);
    }

    void deliverAndStock()
    {
        // The buyers exist before the screen opens, so that its buyer list can offer them.
        insertBuyer(db(), "Zöld Bél Kft.");
        insertBuyer(db(), "Alfa Casing");
        insertBatch(db(), {.sorszam = "20/23", .lezarva = "2023-06-01", .db = "4"});
        insertBatch(db(), {.sorszam = "21/23", .lezarva = "2023-06-02", .db = "6"});
        insertBatch(db(),
                    {.sorszam = "22/23", .tartalom = "gyomor", .tarolo = "láda", .lezarva = "2023-06-02", .db = "3"});
        auto screen = open<BatchClosingScreen>();
        auto *stock = child<DataGrid>(screen.get(), "stockGrid");
        QCOMPARE(stock->model()->rowCount(), 2);
        QCOMPARE(cell(stock, 1, "tartalom"), QString("vékonybél"));
        // keszlet counts the containers and osszesdb adds up their quantities: 20/23 and 21/23 are
        // two containers with 4 + 6 = 10 pieces. The gyomor batch has a row of its own.
        QCOMPARE(cell(stock, 1, "keszlet"), QString("2"));
        QCOMPARE(cell(stock, 1, "osszesdb"), QString("10"));
        auto *closed = child<DataGrid>(screen.get(), "closedGrid");
        auto *deliver = child<QPushButton>(screen.get(), "deliverButton");
        QVERIFY(!deliver->isEnabled());
        // The row is looked up by serial, so the test does not depend on how the grid is sorted.
        clickRow(closed, rowOf(closed, "sorszam", "21/23"));
        child<QComboBox>(screen.get(), "buyer")->setCurrentText("Zöld Bél Kft.");
        child<QDateEdit>(screen.get(), "deliveryDate")->setDate(QDate(2023, 6, 10));
        click(deliver);
        QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().shown()));
        QCOMPARE(batchValue(db(), "21/23", "cimzett"), QString("Zöld Bél Kft."));
        QCOMPARE(batchValue(db(), "21/23", "kidatum"), QString("2023-06-10"));
        // Delivery takes the batch out of the grid and leaves no batch chosen, so a second click
        // cannot deliver it again. The stock of its content falls from 2 to 1.
        QVERIFY(!deliver->isEnabled());
        QCOMPARE(rowOf(closed, "sorszam", "21/23"), -1);
        QCOMPARE(cell(stock, 1, "keszlet"), QString("1"));

        // Unlocked at another workstation after the grid was read: no buyer, the user is told.
        clickRow(closed, rowOf(closed, "sorszam", "20/23"));
        // unlockBatch() takes the row's id and not the serial. The screen is not told of the
        // change, so its grid still offers 20/23 as closed.
        GutStore(db()).unlockBatch(batchValue(db(), "20/23", "id"));
        click(deliver);
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages[0].contains("20/23"), qPrintable(dialogs().messages[0]));
        // The refusal leaves both delivery columns empty, so an open batch does not end up with a
        // buyer.
        QCOMPARE(batchValue(db(), "20/23", "cimzett"), QString());
        QCOMPARE(batchValue(db(), "20/23", "kidatum"), QString());
    }

    void printClosedList()
    {
        // One batch is closed and delivered, one closed and still in stock, one open. The printed
        // list must hold the first two, so delivery does not remove a batch from it.
        insertBatch(db(), {.sorszam = "30/23", .lezarva = "2023-06-01", .cimzett = "Vevő", .kidatum = "2023-06-03"});
        insertBatch(db(), {.sorszam = "31/23", .lezarva = "2023-06-02"});
        insertBatch(db(), {.sorszam = "32/23"});
        auto screen = open<BatchClosingScreen>();
        auto *content = child<QComboBox>(screen.get(), "listContent");
        QCOMPARE(content->count(), 1);
        QCOMPARE(content->currentText(), QString("vékonybél"));
        click(child<QPushButton>(screen.get(), "printListButton"));
        QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        // The preview is a child of the screen and is found through it. Its page is read directly,
        // so no PDF is needed here.
        const auto previews = screen->findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        const QStringList texts = previews[0]->view()->page(0)->texts();
        QVERIFY(texts.contains("30/23"));
        QVERIFY(texts.contains("31/23"));
        QVERIFY(!texts.contains("32/23"));
    }

    // --- lists ---

    void lists()
    {
        insertBuyer(db(), "Vevő Kft.");
        // The test enters no search criteria, so the delivery carries today's date to be found
        // with those the screen opens with.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        insertBatch(db(),
                    {.sorszam = "40/23", .lezarva = "2023-06-02", .cimzett = "Vevő Kft.", .kidatum = today, .db = "4"});
        auto screen = open<GutListsScreen>();
        auto *buyerPrint = child<QPushButton>(screen.get(), "buyerPrintButton");
        auto *bothPrint = child<QPushButton>(screen.get(), "bothPrintButton");
        auto *declaration = child<QPushButton>(screen.get(), "declarationButton");
        QVERIFY(!buyerPrint->isVisible() && !bothPrint->isVisible() && !declaration->isVisible());

        click(child<QPushButton>(screen.get(), "buyerSearchButton"));
        QVERIFY(buyerPrint->isVisible() && !bothPrint->isVisible());
        // The buyer was not chosen by the test: the one buyer in the table stands in the list when
        // the screen opens.
        QCOMPARE(screen->variables().value("vevo"), QString("Vevő Kft."));

        click(child<QPushButton>(screen.get(), "bothSearchButton"));
        // The second search swaps the print buttons, so a list can be printed only by the button
        // that belongs to the search on screen.
        QVERIFY(!buyerPrint->isVisible() && bothPrint->isVisible() && declaration->isVisible());
        auto *grid = child<DataGrid>(screen.get(), "resultGrid");
        QCOMPARE(cell(grid, 0, "meter"), QString("38"));
        QCOMPARE(screen->variables().value("ossz"), QString("4"));
        // This is the closing date. The issue date, 2023-06-01 by default, is earlier and would be
        // the result if the wrong column were read.
        QCOMPARE(screen->variables().value("min"), QString("2023-06-02"));
        click(declaration);
        QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        // The searches opened no preview, so the one found here is the declaration.
        QCOMPARE(screen->findChildren<ReportPreview *>().size(), 1);
    }

    // --- recall chain and pack ---

    void recallPack()
    {
        // The chain runs from a batch to its slaughter days, to the lots of those days, and to the
        // batches filled on them. 10/23 and 11/23 share 2023-06-02 and belong together, while
        // 13/23 with its lot B200 lies on another day and must stay out.
        insertBatch(
            db(),
            {.sorszam = "10/23", .lezarva = "2023-06-03", .cimzett = "Vevő Kft.", .kidatum = "2023-06-09", .db = "20"});
        insertBatch(db(),
                    {.sorszam = "11/23",
                     .lezarva = "2023-06-03",
                     .cimzett = "Más Vevő Bt.",
                     .kidatum = "2023-06-08",
                     .db = "15"});
        insertBatch(db(), {.sorszam = "13/23", .cimzett = "Harmadik Vevő", .kidatum = "2023-06-10"});
        insertDay(db(), "10/23", "2023-06-01");
        insertDay(db(), "10/23", "2023-06-02");
        insertDay(db(), "11/23", "2023-06-02");
        insertDay(db(), "13/23", "2023-06-05");
        insertLot(db(), "2023-06-01", "A100", "Kovács Állattartó Kft.", "10");
        insertLot(db(), "2023-06-02", "INTRA.EU.77", "Novák Ján", "30", "7", "Nitra");
        insertLot(db(), "2023-06-05", "B200", "Szabó Sertés Bt.", "12");
        // The breeding codes are in the deliveries table and are matched to the lots by their
        // number. B200 gets no row, as it must not appear in the result.
        db().exec("INSERT INTO beszallitasok (sorsz_intra, datum, kitkod) VALUES ('A100', '2023-06-01', "
                  "'HU1234567'), ('INTRA.EU.77', '2023-06-02', 'SK998877')");

        auto *view = startupWindowForTest();
        QVERIFY(view);
        auto *serial = child<QLineEdit>(view, "recallSerial");
        // An unknown serial gives an error and no trace. This error stays in the list and is
        // counted again further down.
        replaceText(serial, "nincs/23");
        click(child<QPushButton>(view, "traceButton"));
        QCOMPARE(dialogs().errors.size(), 1);
        replaceText(serial, "10/23");
        click(child<QPushButton>(view, "traceButton"));
        QCOMPARE(child<QLabel>(view, "recallDaysLabel")->text(), QString("2023-06-01, 2023-06-02"));
        auto *deliveries = child<DataGrid>(view, "recallDeliveryGrid");
        // Two days with one lot each give two deliveries, and the traced batch itself is one of
        // the two batches listed.
        QCOMPARE(deliveries->model()->rowCount(), 2);
        auto *batches = child<DataGrid>(view, "recallBatchGrid");
        QCOMPARE(batches->model()->rowCount(), 2);
        QCOMPARE(rowOf(batches, "sorszam", "13/23"), -1);
        QCOMPARE(cell(deliveries, rowOf(deliveries, "sorsz_intra", "A100"), "kitkod"), QString("HU1234567"));

        // The dialog is answered with the PDF name alone. The spreadsheet is written beside it
        // under the same base name, so `base` has no extension.
        const QString base = tmp.filePath("visszahivas_10_23");
        dialogs().saveNames.enqueue(base + ".pdf");
        click(child<QPushButton>(view, "recallPackButton"));
        // The one error is still the unknown serial from above, so making the pack added none.
        QVERIFY2(dialogs().errors.size() == 1, qPrintable(dialogs().shown()));
        QVERIFY2(dialogs().messages.last().startsWith("A visszahívási csomag elkészült:"),
                 qPrintable(dialogs().shown()));

        const QString text = squeezed(pdfText(base + ".pdf"));
        for (const QString &expected :
             {QString("10/23"), QString("2023-06-01, 2023-06-02"), QString("A100"), QString("INTRA.EU.77"),
              QString("Novák Ján"), QString("Vevő Kft."), QString("Más Vevő Bt."), QString("2023-06-08"),
              QString("Tenyészetkód"), QString("A100 HU1234567"), QString("INTRA.EU.77 SK998877")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
        QVERIFY(!text.contains("B200"));
        QVERIFY(!text.contains("Harmadik Vevő"));

        const ReadBook book = readSpreadsheet(base + ".xlsx");
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.size(), 3);
        QCOMPARE(book.sheets[0].name, QString("Vágási napok"));
        // The header counts as a row, so two days give three rows. Row indexes start at 0 with the
        // header, which makes row 2 the second day.
        QCOMPARE(book.sheets[0].rowCount, 3);
        QCOMPARE(book.sheets[0].texts(2), QStringList{"2023-06-02"});
        QCOMPARE(book.sheets[1].name, QString("Beszállítások"));
        QCOMPARE(book.sheets[1].rowCount, 3);
        QCOMPARE(book.sheets[1].texts(0),
                 QStringList({"datum", "sorsz_intra", "kod", "tenyeszet", "cim", "kitkod", "db"}));
        // The first column, the date, is cut off. The other six follow the order of the header
        // checked above.
        QCOMPARE(book.sheets[1].texts(2).mid(1, 6),
                 QStringList({"INTRA.EU.77", "7", "Novák Ján", "Nitra", "SK998877", "30"}));
        QCOMPARE(book.sheets[2].name, QString("Tárolók és vevők"));
        QCOMPARE(book.sheets[2].rowCount, 3);
        // The column with index 4 holds the buyer. The traced batch comes first, followed by the
        // one that shares a day with it.
        QCOMPARE(book.sheets[2].texts(1).value(4), QString("Vevő Kft."));
        QCOMPARE(book.sheets[2].texts(2).value(4), QString("Más Vevő Bt."));

        // Another batch shown in the view leaves nothing of this chain on the screen.
        Batch other;
        other.sorszam = "11/23";
        view->fill(other);
        QCOMPARE(serial->text(), QString("11/23"));
        QCOMPARE(child<QLabel>(view, "recallDaysLabel")->text(), QString());
        QCOMPARE(deliveries->model()->rowCount(), 0);
        QCOMPARE(batches->model()->rowCount(), 0);

        // The pack is made from what the database holds when it is asked for, not from the trace
        // shown before it (the batch may have been unlocked or delivered since).
        replaceText(serial, "10/23");
        click(child<QPushButton>(view, "traceButton"));
        db().exec("UPDATE belsorsz SET cimzett = 'Új Vevő Kft.' WHERE sorszam = '10/23'");
        dialogs().saveNames.enqueue(base + "_2.pdf");
        click(child<QPushButton>(view, "recallPackButton"));
        const QString again = squeezed(pdfText(base + "_2.pdf"));
        QVERIFY2(again.contains(QString("Új Vevő Kft.")), qPrintable(again));
        view->hide();
    }

    // A label's QR text typed by a keyboard-wedge scanner (each line, then Enter; some send CR
    // and LF as two Enters) or pasted whole into the recall field traces its batch, and the
    // field holds the serial alone. Typed into "Kiadandó sorszám:" it gives the label's number,
    // which is refused as issued already; the label's text never becomes a serial.
    void scannedLabel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed, Enter after each line") << "enter";
        QTest::newRow("typed, CR and LF as two Enters") << "two enters";
        QTest::newRow("pasted whole") << "paste";
        QTest::newRow("typed without line breaks, then the button") << "no breaks";
    }
    void scannedLabel()
    {
        QFETCH(QString, how);
        // The text built below repeats this batch's data, while 11/23 has no slaughter days, so
        // the two can be told apart by what the trace shows.
        insertBatch(db(), {.sorszam = "10/23", .lezarva = "2023-06-03", .db = "20"});
        insertBatch(db(), {.sorszam = "11/23"});
        insertDay(db(), "10/23", "2023-06-01");
        insertDay(db(), "10/23", "2023-06-02");
        insertLot(db(), "2023-06-01", "A100", "Kovács Állattartó Kft.", "10");
        QString label = qrText(
            {"10/23", "vékonybél", "hordó", "2023-06-01", "2023-06-03", "2024-06-03", "2023-06-01, 2023-06-02", "20"});
        // Captures the label by reference, so the same lambda types the changed text after the
        // serial in it has been replaced further down. It adds to the field and does not empty it
        // first.
        auto scan = [&](QLineEdit *edit) {
            edit->setFocus();
            if (how == "paste") {
                QGuiApplication::clipboard()->setText(label);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                return;
            }
            if (how == "no breaks") {
                // No Enter is sent in this case, so nothing starts the trace until the caller
                // presses the button.
                typeText(edit, QString(label).remove("\r\n"));
                return;
            }
            for (const QString &line : label.split("\r\n")) {
                typeText(edit, line);
                QTest::keyClick(edit, Qt::Key_Return);
                // The second Enter reaches a field whose line has just been handled. It must
                // neither raise a message nor lose the serial already found.
                if (how == "two enters")
                    QTest::keyClick(edit, Qt::Key_Return);
            }
        };

        auto *view = startupWindowForTest();
        QVERIFY(view);
        auto *serial = child<QLineEdit>(view, "recallSerial");
        replaceText(serial, "11/23"); // another batch's serial stands in the field
        scan(serial);
        if (how == "no breaks")
            click(child<QPushButton>(view, "traceButton"));
        // Nine lines are entered but just one holds the serial. The others must be passed over
        // silently and not be reported as unknown serials.
        QVERIFY2(dialogs().errors.isEmpty() && dialogs().messages.isEmpty(), qPrintable(dialogs().shown()));
        if (how != "no breaks")
            QCOMPARE(serial->text(), QString("10/23"));
        QCOMPARE(child<QLabel>(view, "recallDaysLabel")->text(), QString("2023-06-01, 2023-06-02"));
        auto *deliveries = child<DataGrid>(view, "recallDeliveryGrid");
        // The batch has two days but a lot was inserted for the first one only, so one delivery is
        // right.
        QCOMPARE(deliveries->model()->rowCount(), 1);
        QCOMPARE(cell(deliveries, 0, "sorsz_intra"), QString("A100"));
        // A serial typed by hand after the scan replaces it and traces as before.
        replaceText(serial, "11/23");
        QTest::keyClick(serial, Qt::Key_Return);
        QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().shown()));
        // A batch without days shows this text, while an empty label would mean that no trace had
        // been made.
        QCOMPARE(child<QLabel>(view, "recallDaysLabel")->text(), QString("Nincs rögzített vágási nap"));
        view->hide();

        // A label of this year's batch 10 on the issue screen.
        const QString yy = QDate::currentDate().toString("yy");
        // A number on the issue screen gets today's year, so the label is refused as issued
        // already only if 10 exists with that year.
        insertBatch(db(), {.sorszam = "10/" + yy});
        // Only the serial line is changed. The other lines play no part in finding the serial.
        label.replace("Kod: 10/23", "Kod: 10/" + yy);
        setCounter(db(), "57");
        auto issue = open<BatchSerialScreen>();
        auto *number = child<QLineEdit>(issue.get(), "serial");
        scan(number); // after the proposed 57
        // The field takes the number without the year, and the proposed 57 in front of the scanned
        // text is gone.
        if (how != "no breaks")
            QCOMPARE(number->text(), QString("10"));
        const int before = db().scalar("SELECT COUNT(*) FROM belsorsz").toInt();
        click(child<QPushButton>(issue.get(), "saveButton"));
        // The whole list is compared, so this one refusal also shows that the scan itself raised
        // no message.
        QCOMPARE(dialogs().messages,
                 QStringList{"A(z) 10/" + yy + " sorszám már ki van adva, nem adható ki még egyszer!"});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM belsorsz").toInt(), before);
        QCOMPARE(counterValue(db()), QString("57"));
    }

private:
    // Unlike kept(), this asks the registry for the screen itself, so a test using it does not
    // need another screen to have opened it. The view can still hold what an earlier test showed.
    // The result is null when it does not appear, so callers check it.
    BatchTraceScreen *startupWindowForTest()
    {
        auto *view =
            qobject_cast<BatchTraceScreen *>(registry->instance(QString::fromUtf8(screen_keys::GutTrace), env->ctx));
        if (view) {
            view->show();
            if (!QTest::qWaitForWindowExposed(view))
                return nullptr;
        }
        return view;
    }
};

// Widgets need a full QApplication, so this program needs a platform plugin and a display, or an
// offscreen substitute. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(GutScreensTest)
#include "test_gut_screens.moc"
