// "Változásnapló": the history's read-only screen for level 0: its filters, its export read back
// with a real reader, and its command shown to level 0 only.
#include "app/access_levels.h"
#include "app/ribbon_commands.h"
#include "audit/change_history_screen.h"
#include "data/change_history.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_range.h"
#include "ui/grid_export.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::audit;
using namespace vz::test;

// Drives the history screen as a user would: sets the period, chooses filters, presses the buttons
// and reads the grid, the labels and the recorded dialogs. Before each test the tables are reset,
// a level 0 login is set and five history rows with fixed times are seeded. Expected keys and
// counts in the tests follow from those seeds. The login level has to be set before the screen is
// opened, because opening already reads the lists or reports the refusal.
class ChangeHistoryScreenTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

    // Five changes on four days, by two users on two workstations.
    void seed()
    {
        ChangeHistory history(env->db);
        const ChangeAuthor eva{"Kovács Éva", "IRODA-2"}, pal{"Nagy Pál", "KAPU-1"};
        struct Seed {
            ChangeAuthor by;
            ChangeKind kind;
            const char *table, *key, *when, *column, *before, *after;
        };
        // A nullptr before marks an insert and a nullptr after a delete. Two rows lie one second
        // apart on either side of midnight between 2 and 3 March, to test the limits of the
        // period.
        const Seed seeds[] = {
            {eva, ChangeKind::Update, "atev", "11", "2024-03-01 09:15:00", "suly", "500", "650"},
            {pal, ChangeKind::Delete, "tszemelyek", "7", "2024-03-02 06:00:00", "nev", "Kiss Béla", nullptr},
            {eva, ChangeKind::Update, "kabito", "3", "2024-03-02 23:59:59", "feszultseg", "220", "230"},
            {pal, ChangeKind::Insert, "bolt", "4", "2024-03-03 00:00:00", "boltnev", nullptr, "Piac tér"},
            {eva, ChangeKind::Delete, "atev", "12", "2024-03-04 10:30:00", "suly", "75", nullptr},
        };
        for (const Seed &s : seeds) {
            // A nullptr becomes an invalid QVariant, so the missing side is recorded as no value
            // and not as a text.
            history.record(s.by, s.kind, s.table, s.key,
                           {{s.column, s.before ? QVariant(QString::fromUtf8(s.before)) : QVariant(),
                             s.after ? QVariant(QString::fromUtf8(s.after)) : QVariant()}});
            // Runs after each record call, as the row must exist before its time can be replaced.
            // Table and key together pick out the one seed.
            env->db.exec("UPDATE valtozasnaplo SET idopont = :t WHERE kulcs = :k AND tabla = :tb",
                         {{"t", s.when}, {"k", s.key}, {"tb", s.table}});
        }
    }
    static QStringList items(QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Fails with the missing text in the message. Without the check, an index of -1 would clear
    // the selection and the test would go on with no choice made.
    static void choose(QComboBox *box, const QString &text)
    {
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
    }
    // Joins the displayed texts of each row, so a missing value appears as an empty cell between
    // the bars.
    static QStringList gridRows(DataGrid *grid)
    {
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << grid->model()->index(r, c).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The caller owns the screen and has to keep the pointer while it uses any child widget.
    // qFatal is used because QVERIFY can't leave a function that returns a value.
    std::unique_ptr<ChangeHistoryScreen> open()
    {
        auto screen = std::make_unique<ChangeHistoryScreen>(env->ctx);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            qFatal("screen not shown");
        return screen;
    }
    // Sets the two date fields; the tests press "Keresés" afterwards to search with them.
    void setPeriod(QWidget *screen, const QDate &from, const QDate &to)
    {
        auto *range = child<DateRangePicker>(screen, "dateRange");
        range->fromEdit()->setDate(from);
        range->toEdit()->setDate(to);
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_change_history_screen")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        env->ctx.loginUser = QStringLiteral("admin");
        env->ctx.loginLevel = QStringLiteral("0");
        seed();
    }

    // The period in filters() is 2 to 3 March, so the atev rows of 1 and 4 March never appear
    // here. "Összes" is the entry that sets no limit.
    void filters_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys"); // column "Kulcs", newest first

        QTest::newRow("the period alone") << "Összes"
                                          << "Összes"
                                          << "" << QStringList{"4", "3", "7"};
        QTest::newRow("a table") << "kabito"
                                 << "Összes"
                                 << "" << QStringList{"3"};
        QTest::newRow("a user") << "Összes"
                                << "Nagy Pál"
                                << "" << QStringList{"4", "7"};
        // Lower case "béla" must find the old value "Kiss Béla" of a deleted row.
        QTest::newRow("a text in a value") << "Összes"
                                           << "Összes"
                                           << "béla" << QStringList{"7"};
        // atev is offered in the list, but its two changes lie outside the period, so the result
        // is empty without an error.
        QTest::newRow("nothing found") << "atev"
                                       << "Összes"
                                       << "" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, table);
        QFETCH(QString, user);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        auto screen = open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Változásnapló"));
        QCOMPARE(env->dialogs.errors, QStringList());
        auto *tables = child<QComboBox>(screen.get(), "tableFilter");
        auto *users = child<QComboBox>(screen.get(), "userFilter");
        // The lists are filled on opening, before any search, with "Összes" first.
        QCOMPARE(items(tables), (QStringList{"Összes", "atev", "bolt", "kabito", "tszemelyek"}));
        QCOMPARE(items(users), (QStringList{"Összes", "Kovács Éva", "Nagy Pál"}));

        setPeriod(screen.get(), QDate(2024, 3, 2), QDate(2024, 3, 3));
        choose(tables, table);
        choose(users, user);
        replaceText(child<QLineEdit>(screen.get(), "textFilter"), text);
        QTest::mouseClick(buttonByCaption(screen.get(), "Keresés"), Qt::LeftButton);
        QCOMPARE(env->dialogs.errors, QStringList());

        auto *grid = child<DataGrid>(screen.get(), "historyGrid");
        QStringList found;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            found << cell(grid, r, "Kulcs");
        QCOMPARE(found, keys);
        // The label shows the number of rows found, also when it is 0.
        QCOMPARE(child<QLabel>(screen.get(), "rowCount")->text(), QStringLiteral("Találatok: %1").arg(keys.size()));
        // The choices stay after the lists are read again.
        QCOMPARE(tables->currentText(), table);
        QCOMPARE(users->currentText(), user);
    }

    // The screen shows every column of a history row and offers no way to change one.
    void rowsAreShownReadOnly()
    {
        auto screen = open();
        // The same day at both ends must cover the whole day: the rows at 06:00:00 and 23:59:59
        // are both expected.
        setPeriod(screen.get(), QDate(2024, 3, 2), QDate(2024, 3, 2));
        QTest::mouseClick(buttonByCaption(screen.get(), "Keresés"), Qt::LeftButton);
        auto *grid = child<DataGrid>(screen.get(), "historyGrid");
        // The last cell of the deleted row is empty, since a delete has no new value.
        QCOMPARE(gridRows(grid),
                 (QStringList{"2024-03-02 23:59:59|Kovács Éva|IRODA-2|kabito|3|módosítás|feszultseg|220|230",
                              "2024-03-02 06:00:00|Nagy Pál|KAPU-1|tszemelyek|7|törlés|nev|Kiss Béla|"}));
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The view's edit triggers are checked above; this checks that the model too marks the
        // cell as not editable.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
        for (const char *action : {"navInsert", "navDelete", "navEdit", "navPost"})
            QVERIFY2(!screen->findChild<QToolButton *>(action), action); // no navigator
    }

    void exportWritesWhatTheListShows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("valtozasnaplo.xls");
        auto screen = open();
        setPeriod(screen.get(), QDate(2024, 3, 1), QDate(2024, 3, 4));
        choose(child<QComboBox>(screen.get(), "tableFilter"), "atev");
        QTest::mouseClick(buttonByCaption(screen.get(), "Keresés"), Qt::LeftButton);
        // Has to be queued before the click, since the export asks for the file name during it.
        env->dialogs.saveNames.enqueue(path);
        QTest::mouseClick(buttonByCaption(screen.get(), "XLS mentés"), Qt::LeftButton);
        QCOMPARE(env->dialogs.errors, QStringList());
        QCOMPARE(env->dialogs.messages, QStringList{exporttexts::saved});

        const ReadBook book = readSpreadsheet(path);
        // Has to pass before first() is called, which needs at least one sheet.
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        // The header and the two atev rows, keys 12 and 11; the other three seeds are filtered out
        // and must not be exported.
        QCOMPARE(sheet.rowCount, 3);
        QCOMPARE(sheet.texts(0),
                 (QStringList{"Időpont", "Felhasználó", "Munkaállomás", "Tábla", "Kulcs", "Művelet", "Mező",
                              "Régi érték", "Új érték"}));
        const QStringList newest = sheet.texts(1);
        QCOMPARE(newest.mid(1), (QStringList{"Kovács Éva", "IRODA-2", "atev", "12", "törlés", "suly", "75", ""}));
        // Compares only the date part of the time cell, the first ten characters, so the way the
        // time of day is written doesn't matter here. The comparison above skips this cell with
        // mid(1).
        QCOMPARE(newest.first().left(10), QStringLiteral("2024-03-04"));
        QCOMPARE(sheet.texts(2).mid(1),
                 (QStringList{"Kovács Éva", "IRODA-2", "atev", "11", "módosítás", "suly", "500", "650"}));
    }

    // The command is in the ribbon for level 0 only; opened anyway at another level, the screen
    // shows nothing but the reason.
    void levelZeroOnly_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shown");
        for (const char *level : {"0", "1", "2", "3", "4", "5"})
            QTest::newRow(level) << QString::fromLatin1(level) << (QLatin1String(level) == QLatin1String("0"));
    }
    void levelZeroOnly()
    {
        QFETCH(QString, level);
        QFETCH(bool, shown);
        const RibbonCommand *command = findRibbonCommandByKey(QString::fromUtf8(screen_keys::EditHistory));
        QVERIFY(command);
        QCOMPARE(command->button, QStringLiteral("Változásnapló"));
        const auto rights = AccessRights::forLevel(level);
        QVERIFY(rights);
        QCOMPARE(rights->paneShown(command->tab, command->pane), shown);

        // Replaces the level 0 set by init, and must come before open().
        env->ctx.loginLevel = level;
        auto screen = open();
        setPeriod(screen.get(), QDate(2024, 3, 1), QDate(2024, 3, 4));
        QTest::mouseClick(buttonByCaption(screen.get(), "Keresés"), Qt::LeftButton);
        auto *grid = child<DataGrid>(screen.get(), "historyGrid");
        if (shown) {
            QCOMPARE(env->dialogs.errors, QStringList());
            // The period covers all four days, so every seed is listed. This also shows that the
            // empty grid at the other levels is not due to missing data.
            QCOMPARE(grid->model()->rowCount(), 5);
        } else {
            // The reason is given twice, once on opening and once for the search.
            QCOMPARE(env->dialogs.errors, (QStringList{historytexts::levelOnly, historytexts::levelOnly}));
            QCOMPARE(grid->model()->rowCount(), 0);
            // One entry is left in the list, so the two seeded user names are not revealed.
            QCOMPARE(child<QComboBox>(screen.get(), "userFilter")->count(), 1); // not even the names
        }
    }
};

QTEST_MAIN(ChangeHistoryScreenTest)
#include "test_change_history_screen.moc"
