// The delivery questions, the goods-turnover statement, the infected-area and authority reports
// and the traceability views: statements against the real server, screens through their widgets,
// spreadsheets read back by xlrd/openpyxl and LibreOffice, reports by pdftotext.
#include "data/result_model.h"
#include "intake/authority_report_screen.h"
#include "intake/delivery_reports_store.h"
#include "intake/delivery_statistics_screen.h"
#include "intake/infected_areas_screen.h"
#include "intake/intake_screens.h"
#include "intake/traceability_screen.h"
#include "intake/turnover_screen.h"
#include "print/pdf_reader.h"
#include "spreadsheet/sheet_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/date_range.h"
#include "ui/report_preview.h"
#include "ui/screen_registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {

// One row per line of a result: the named columns joined with "|".
QStringList rowsOf(const QAbstractItemModel &m, const QStringList &columns)
{
    // Indexes are collected in the order the names are asked for, not in model order. A name the
    // model does not have is skipped without a sign, so its row comes out one cell short and the
    // comparison fails there.
    QList<int> idx;
    for (const QString &c : columns)
        for (int i = 0; i < m.columnCount(); ++i)
            if (m.headerData(i, Qt::Horizontal).toString() == c)
                idx << i;
    QStringList out;
    // A null value becomes an empty cell but keeps its separator: an empty breeder gives
    // "2022-12-31||4". An expected row therefore needs a "|" even where nothing is shown.
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c : idx)
            cells << m.data(m.index(r, c)).toString();
        out << cells.join('|');
    }
    return out;
}

// Converts a spreadsheet to CSV with LibreOffice: text cells quoted, number cells not.
QStringList libreOfficeCsv(const QString &path)
{
    // Failures come back as a one-line list instead of ending the test here, so the caller's
    // comparison fails with the reason in its output.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {QStringLiteral("<soffice is missing>")};
    // The conversion gets a user profile of its own, apart from a LibreOffice that may be running
    // under the normal one. Both folders are removed when the function returns, so the CSV has to
    // be read before that.
    QTemporaryDir out, profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // In the filter options 44 and 34 are the character codes of the comma and the double quote.
    // With text quoted and numbers bare, a caller can tell "007" kept as text from the number 7.
    p.start(soffice,
            {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", out.path(), path});
    // The wait ends after two minutes. It also returns false when the program could not be
    // started, so that case gives the same message.
    if (!p.waitForFinished(120000))
        return {QStringLiteral("<LibreOffice did not finish>")};
    // completeBaseName drops the last suffix only: "maj.xls.xls" is converted to "maj.xls.csv".
    // baseName would cut at the first dot and look for "maj.csv".
    QFile csv(out.filePath(QFileInfo(path).completeBaseName() + ".csv"));
    // With no CSV written, the converter's own output is returned. The merged channels set above
    // bring its error text into it as well.
    if (!csv.open(QIODevice::ReadOnly))
        return {QString::fromUtf8(p.readAll())};
    // Skipping empty parts drops the piece after the last line break, so the list size is the
    // header plus the data lines.
    return QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a partner ending
// in _data once for each row of that partner. The tests share one environment and one screen
// registry but no data: each inserts its own deliveries first. The helpers stand above "private
// slots" so that they are not run as tests.
class DeliveryReportsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // The environment's context keeps a pointer to this registry, so it has to outlive env. As a
    // member it does: env is deleted in cleanupTestCase, before the test object goes.
    ScreenRegistry registry;

    // Inserts one delivery from column and value pairs. Columns left out are not named in the
    // statement and take the table's default, so a test states just what it depends on. Values are
    // strings, which is how "007" and "0030" reach the table with their zeros.
    void addDelivery(const QHash<QString, QString> &values)
    {
        // A QHash has no fixed order. Column names and placeholders are gathered in the same pass,
        // so they stay in step whatever the order is.
        QStringList cols, params;
        Params p;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            cols << it.key();
            params << ":p" + it.key();
            p.add("p" + it.key(), it.value());
        }
        // Column names become part of the statement text, while values are bound. {"db", "10"}
        // gives "(db) VALUES (:pdb)" with pdb bound to "10", so quotes or accents in a value
        // cannot disturb the statement.
        env->db.exec(QString("INSERT INTO beszallitasok (%1) VALUES (%2)").arg(cols.join(','), params.join(',')), p);
    }
    // Records one slaughter. The key and the arrival date together name the delivery it belongs
    // to, because a key can come back on another day. Here db is the number slaughtered, which may
    // be a part of the delivery, and datum is the day of slaughter.
    void addSlaughter(const QString &datum, const QString &key, const QString &arrival, const QString &db,
                      const QString &serials)
    {
        env->db.exec("INSERT INTO vagas (datum, sorsz_intra, bdatum, db, sorszam, szallas) VALUES (:pd, :pk, :pb, "
                     ":pdb, :ps, '4')",
                     {{"pd", datum}, {"pk", key}, {"pb", arrival}, {"pdb", db}, {"ps", serials}});
    }

    // The small fixture of the delivery questions.
    void addQuestionFixture()
    {
        // This delivery and the next share day, breeder and plate and differ in the hour, 9 and
        // 14. Compared as text "14" would come before "9", so the pair shows whether hours are
        // ordered as numbers.
        addDelivery({{"datum", "2023-10-05"},
                     {"ora", "9"},
                     {"tenyeszet", "Kovács Béla"},
                     {"cim", "Kaposvár"},
                     {"rendszam", "ABC-123"},
                     {"db", "10"},
                     {"sorsz_intra", "0457"},
                     {"integrator", "-"},
                     {"ht", "N"}});
        // The one delivery that is both contract slaughter and household keeping (ht "I"). The
        // household question with its marker must find this one alone.
        addDelivery({{"datum", "2023-10-05"},
                     {"ora", "14"},
                     {"tenyeszet", "Kovács Béla"},
                     {"cim", "Kaposvár"},
                     {"rendszam", "ABC-123"},
                     {"db", "20"},
                     {"bervagas", "Bérvágás"},
                     {"sorsz_intra", "0458"},
                     {"integrator", "Alfa"},
                     {"ht", "I"}});
        // Shares the beginning "Kov" with Kovács Béla but has another locality and plate, so a
        // search by prefix has to give two groups. Its serial field holds an INTRA number in place
        // of a short serial.
        addDelivery({{"datum", "2023-11-20"},
                     {"ora", "7"},
                     {"tenyeszet", "Kovalik Anna"},
                     {"cim", "Szeged"},
                     {"rendszam", "XYZ-999"},
                     {"db", "5"},
                     {"sorsz_intra", "INTRA.EU.123"},
                     {"integrator", "Alfa"},
                     {"ht", "N"}});
        // Contract slaughter without household keeping, from another breeder but with the plate
        // ABC-123. The plate total therefore runs across breeders: 10 + 20 + 7 = 37.
        addDelivery({{"datum", "2023-02-01"},
                     {"ora", "8"},
                     {"tenyeszet", "Nagy Péter"},
                     {"cim", "Pécs"},
                     {"rendszam", "ABC-123"},
                     {"db", "7"},
                     {"bervagas", "Bérvágás"},
                     {"sorsz_intra", "0100"},
                     {"integrator", "Alfa"},
                     {"ht", "N"}});
        // Household keeping without the contract marker, and the one delivery of 2024. It shows up
        // under the household question only when the search text has been emptied.
        addDelivery({{"datum", "2024-05-17"},
                     {"ora", "10"},
                     {"tenyeszet", "Kovács Béla"},
                     {"cim", "Kaposvár"},
                     {"rendszam", "DEF-456"},
                     {"db", "30"},
                     {"sorsz_intra", "0200"},
                     {"integrator", "-"},
                     {"ht", "I"}});
        // An empty breeder name still counts as a delivery.
        addDelivery({{"datum", "2022-12-31"},
                     {"ora", "11"},
                     {"tenyeszet", ""},
                     {"cim", "Pécs"},
                     {"rendszam", "GGG-111"},
                     {"db", "4"},
                     {"sorsz_intra", "0001"},
                     {"integrator", "Alfa"},
                     {"ht", "N"}});
    }

private slots:
    // Runs once, before the first test. The screens have to be registered before a test asks the
    // registry for one by key.
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_delivery_reports"));
        registerIntakeScreens(registry);
        env->ctx.screens = &registry;
    }
    void cleanupTestCase() { delete env; }
    // Runs before each test and before each data row. The exact counts below, such as six
    // deliveries adding up to 76, hold only if nothing is left over from the test before, and so
    // do the comparisons with the whole message list.
    void init() { env->reset(); }

    // --- Delivery questions --------------------------------------------------------------------

    void questionStatements_data()
    {
        // The question travels as an int and is cast back to DeliveryQuestion in the test.
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("year"); // year prefix: "20" is "Teljes"
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("columns"); // of the deliveries checked
        QTest::addColumn<QStringList>("deliveries");
        QTest::addColumn<QStringList>("summary"); // every summary column, "|"-joined

        // The columns a row compares are chosen per case: the hour where the order within a day
        // matters, the head count where it matters which deliveries were taken.
        const QStringList dateHour{"datum", "ora"};
        const QStringList breeder{"datum", "tenyeszet", "db"};
        // "2023-1" is October to December 2023; the year choice does not apply to dates.
        QTest::newRow("date 2023-1") << int(DeliveryQuestion::Date) << "2024"
                                     << "2023-1" << false << dateHour
                                     << QStringList{"2023-11-20|7", "2023-10-05|14", "2023-10-05|9"}
                                     << QStringList{"3|35"};
        // Hours are ordered by their number: 9 before 14.
        QTest::newRow("date hours ascending")
            << int(DeliveryQuestion::Date) << "20"
            << "2023-10-05" << true << dateHour << QStringList{"2023-10-05|9", "2023-10-05|14"} << QStringList{"2|30"};
        // Text is matched against the date as it is stored, year first, so this form finds
        // nothing. The summary still has one row: a count of 0 and an empty sum.
        QTest::newRow("date other form") << int(DeliveryQuestion::Date) << "20"
                                         << "05.10.2023" << false << dateHour << QStringList{} << QStringList{"0|"};
        // The groups are by breeder, not by marker: the 10 and the 20 of Kovács Béla make one line
        // of 30 though one of the two is contract slaughter. The prefix "Kov" takes both breeders.
        QTest::newRow("breeder 2023 Kov")
            << int(DeliveryQuestion::Breeder) << "2023"
            << "Kov" << false << QStringList{"datum", "tenyeszet"}
            << QStringList{"2023-11-20|Kovalik Anna", "2023-10-05|Kovács Béla", "2023-10-05|Kovács Béla"}
            << QStringList{"Kovalik Anna|Szeged|1|5|", "Kovács Béla|Kaposvár|2|30|"};
        // With the prefix "20" the delivery of 2024 joins in, so Kovács Béla has 10 + 20 + 30 = 60
        // in three deliveries. Ascending order turns round both the deliveries and the groups.
        QTest::newRow("breeder every year ascending")
            << int(DeliveryQuestion::Breeder) << "20"
            << "Kov" << true << QStringList{"datum", "tenyeszet"}
            << QStringList{"2023-10-05|Kovács Béla", "2023-10-05|Kovács Béla", "2023-11-20|Kovalik Anna",
                           "2024-05-17|Kovács Béla"}
            << QStringList{"Kovács Béla|Kaposvár|3|60|", "Kovalik Anna|Szeged|1|5|"};
        // An empty text restricts nothing, which leaves the year as the only filter: DEF-456 of
        // 2024 and GGG-111 of 2022 stay out. The doubled separator in the summary is the empty pot
        // column.
        QTest::newRow("plate emptied text")
            << int(DeliveryQuestion::Plate) << "2023"
            << "" << false << QStringList{"datum", "rendszam"}
            << QStringList{"2023-11-20|XYZ-999", "2023-10-05|ABC-123", "2023-10-05|ABC-123", "2023-02-01|ABC-123"}
            << QStringList{"XYZ-999||1|5", "ABC-123||3|37"};
        // Short serials and INTRA numbers share the column sorsz_intra, so one search text serves
        // both. The beginning of the number is enough to find it.
        QTest::newRow("serial or intra") << int(DeliveryQuestion::SerialOrIntra) << "20"
                                         << "INTRA" << false << QStringList{"sorsz_intra"}
                                         << QStringList{"INTRA.EU.123"} << QStringList{"Kovalik Anna|Szeged|1|5|"};
        // A dash is a stored value here, not a missing one, and is searched like any other
        // integrator. The fixture sets no kod, hence the empty last cell.
        QTest::newRow("integrator dash") << int(DeliveryQuestion::Integrator) << "2024"
                                         << "-" << false << QStringList{"datum", "integrator", "kod"}
                                         << QStringList{"2024-05-17|-|"} << QStringList{"Kovács Béla|Kaposvár|1|30|"};
        // An empty breeder still counts.
        QTest::newRow("locality 2022") << int(DeliveryQuestion::Locality) << "2022"
                                       << "Pé" << false << breeder << QStringList{"2022-12-31||4"}
                                       << QStringList{"Pécs|1|4|"};
        // The household flag plays no part in this question: one match has it and the other does
        // not. The head counts 20 + 7 give the 27 of the single group, which carries the marker in
        // its last column.
        QTest::newRow("contract slaughter")
            << int(DeliveryQuestion::ContractSlaughter) << "20"
            << "Bérvágás" << false << breeder << QStringList{"2023-10-05|Kovács Béla|20", "2023-02-01|Nagy Péter|7"}
            << QStringList{"2|27|Bérvágás"};
        // Household: only contract slaughter that is also household keeping; an emptied text takes
        // every contract marker, the empty one too.
        QTest::newRow("household") << int(DeliveryQuestion::Household) << "20"
                                   << "Bérvágás" << false << breeder << QStringList{"2023-10-05|Kovács Béla|20"}
                                   << QStringList{"1|20|Bérvágás"};
        // The summary has one group per marker, and the empty marker is a group too: 30 head
        // without it and 20 head with it. Ascending order puts the empty one first.
        QTest::newRow("household emptied")
            << int(DeliveryQuestion::Household) << "20"
            << "" << true << breeder << QStringList{"2023-10-05|Kovács Béla|20", "2024-05-17|Kovács Béla|30"}
            << QStringList{"1|30|", "1|20|Bérvágás"};
    }
    // Checks one question through both of its statements. They get the same arguments, so the
    // summary has to add up the very deliveries that the first statement lists.
    void questionStatements()
    {
        QFETCH(int, question);
        QFETCH(QString, year);
        QFETCH(QString, text);
        QFETCH(bool, ascending);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, deliveries);
        QFETCH(QStringList, summary);
        addQuestionFixture();
        DeliveryReportsStore store(env->db);
        ResultModel rows, groups;
        const auto q = static_cast<DeliveryQuestion>(question);
        store.questionDeliveries(rows, q, text, year, ascending);
        store.questionSummary(groups, q, text, year, ascending);
        QCOMPARE(rowsOf(rows, columns), deliveries);
        // The deliveries are compared on chosen columns, the summary on its full width. A summary
        // column added, dropped or moved therefore breaks every row of the table above that
        // expects a summary line.
        QStringList allSummaryColumns;
        for (int c = 0; c < groups.columnCount(); ++c)
            allSummaryColumns << groups.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(rowsOf(groups, allSummaryColumns), summary);
    }

    // Pins names and order of the result columns for several questions. No deliveries are
    // inserted, so this also requires the column names to be known for a result without rows. The
    // same two models are filled again and again, and each query has to replace the columns of the
    // one before.
    void questionColumnsAreTheListedOnes()
    {
        DeliveryReportsStore store(env->db);
        ResultModel rows, groups;
        store.questionDeliveries(rows, DeliveryQuestion::Date, "", "20", false);
        QCOMPARE(rows.columns(),
                 QStringList({"datum", "ora", "kod", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db",
                              "bervagas", "szallas", "integrator"}));
        // The date question has no group column, just a count and a sum. That is why its summary
        // is one line even when nothing matches.
        store.questionSummary(groups, DeliveryQuestion::Date, "", "20", false);
        QCOMPARE(groups.columns(), QStringList({"beszallitas", "osszesen"}));
        store.questionDeliveries(rows, DeliveryQuestion::Plate, "", "20", false);
        QCOMPARE(rows.columns(),
                 QStringList({"datum", "ora", "rendszam", "pot", "tenyeszet", "cim", "db", "bervagas"}));
        store.questionSummary(groups, DeliveryQuestion::Plate, "", "20", false);
        QCOMPARE(groups.columns(), QStringList({"rendszam", "pot", "beszallitas", "beszallitottdb"}));
        store.questionSummary(groups, DeliveryQuestion::Breeder, "", "20", false);
        QCOMPARE(groups.columns(), QStringList({"tenyeszet", "cim", "beerkezes", "osszesdb", "bervagas"}));
        // Only the columns from the tenth on are compared here. This question has kod near its
        // end, while the date question has it third.
        store.questionDeliveries(rows, DeliveryQuestion::Integrator, "", "20", false);
        QCOMPARE(rows.columns().mid(9), QStringList({"kod", "szallas", "integrator"}));
    }

    // Follows one user session from opening to the household question. The steps build on each
    // other: search text, year and sort order carry over from one block to the next unless a step
    // changes them, so inserting or moving a step changes the numbers expected further down.
    void statisticsScreenSearchesOnEveryChange()
    {
        addQuestionFixture();
        // The registry hands out a plain QWidget. The pointer owns it and takes the controls
        // looked up below with it, while the cast checks that the key leads to the expected screen
        // class.
        std::unique_ptr<QWidget> w(registry.create("intake.statistics", env->ctx, {}));
        auto *screen = qobject_cast<DeliveryStatisticsScreen *>(w.get());
        QVERIFY(screen);
        screen->show();
        // The positions compared further down are meaningful only once the window has been shown
        // and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        auto *deliveries = child<DataGrid>(screen, "deliveriesGrid");
        auto *summary = child<DataGrid>(screen, "summaryGrid");
        auto *text = child<QLineEdit>(screen, "search");
        auto *year = child<QComboBox>(screen, "year");
        auto *totals = child<QGroupBox>(screen, "totalsGroup");
        // A search fills two grids, and both have to be complete before rows, totals or order are
        // read. Read earlier, the models could still hold the result of the previous search.
        auto wait = [&] { return deliveries->waitUntilComplete() && summary->waitUntilComplete(); };

        // Opening: nothing chosen, nothing run, totals and hint hidden; the years end with this one.
        QVERIFY(!totals->isVisible());
        QVERIFY(!child<QLabel>(screen, "dateHint")->isVisible());
        QCOMPARE(year->currentText(), QString("Teljes"));
        QCOMPARE(year->itemText(year->count() - 1), QString::number(QDate::currentDate().year()));
        QVERIFY(child<QRadioButton>(screen, "sortDescending")->isChecked());
        typeText(text, "Kov");
        // Typing alone starts no search while no question is chosen, although "Kov" would match
        // four deliveries.
        QCOMPARE(deliveries->model()->rowCount(), 0);

        // A question with the text already typed: runs at once.
        click(child<QRadioButton>(screen, "questionBreeder"));
        QCOMPARE(text->text(), QString()); // the question empties the text
        QVERIFY(wait());
        // Six is the whole fixture, which proves the search ran with the emptied text and not with
        // "Kov". The 76 below is its sum: 10 + 20 + 5 + 7 + 30 + 4.
        QCOMPARE(deliveries->model()->rowCount(), 6);
        QVERIFY(totals->isVisible());
        QCOMPARE(child<QLabel>(screen, "deliveryCount")->text(), QString("6"));
        QCOMPARE(child<QLabel>(screen, "headCount")->text(), QString("76"));
        // Each number stands above its word: count, "beszállítás", sum, "darab.", one column.
        QLabel *word[2] = {nullptr, nullptr};
        // The two words are found by their caption within the totals group, unlike the numbers,
        // which are found by object name. A changed caption leaves a null pointer, and the check
        // after the loop stops the test before it is used.
        for (QLabel *l : totals->findChildren<QLabel *>())
            for (int i = 0; i < 2; ++i)
                if (l->text() == QStringList({"beszállítás", "darab."})[i])
                    word[i] = l;
        QVERIFY(word[0] && word[1]);
        const QLabel *number[2] = {child<QLabel>(screen, "deliveryCount"), child<QLabel>(screen, "headCount")};
        for (int i = 0; i < 2; ++i) {
            // geometry() is relative to the parent widget, so these comparisons rest on numbers
            // and words having the same parent.
            const QRect n = number[i]->geometry(), w = word[i]->geometry();
            QVERIFY2(n.bottom() < w.top(), qPrintable(QString("number %1 not above its word").arg(i)));
            QVERIFY(n.left() < w.right() && w.left() < n.right());
            // Two pixels of tolerance allow for rounding when labels of different widths are
            // centred.
            QVERIFY(qAbs(n.center().x() - w.center().x()) <= 2);
        }
        QVERIFY(word[0]->geometry().bottom() < number[1]->geometry().top());

        typeText(text, "Kov");
        QVERIFY(wait());
        // The groups go by name and not by latest delivery: Kovács Béla has the newest one, of
        // 2024-05-17, and still comes second in descending order. The accented letter ranks with
        // plain "a"; by code point Kovács would come first.
        QCOMPARE(rowsOf(*summary->model(), {"tenyeszet", "beerkezes"}),
                 QStringList({"Kovalik Anna|1", "Kovács Béla|3"}));
        // The year choice runs the search again.
        year->setCurrentText("2024");
        QVERIFY(wait());
        // Year and text work together: of the four "Kov" deliveries just one is of 2024.
        QCOMPARE(rowsOf(*deliveries->model(), {"datum"}), QStringList({"2024-05-17"}));
        QCOMPARE(child<QLabel>(screen, "headCount")->text(), QString("30"));
        QCOMPARE(screen->yearPrefix(), QString("2024"));
        // So does the order.
        year->setCurrentText("Teljes");
        // Setting the year back starts a search of its own, and the click another one. The wait
        // after them has to cover the later search, since the rows are compared in ascending
        // order.
        click(child<QRadioButton>(screen, "sortAscending"));
        QVERIFY(wait());
        QCOMPARE(rowsOf(*deliveries->model(), {"datum"}).first(), QString("2023-10-05"));
        QCOMPARE(rowsOf(*summary->model(), {"tenyeszet"}), QStringList({"Kovács Béla", "Kovalik Anna"}));

        // Another question with the same (emptied) text still runs: the plates, not the breeders.
        replaceText(text, "");
        click(child<QRadioButton>(screen, "questionPlate"));
        QVERIFY(wait());
        // The first column heading tells which question was answered, because the row count alone
        // could come from another grouping. The four rows are the four plates of the fixture, over
        // all years.
        QCOMPARE(summary->model()->headerData(0, Qt::Horizontal).toString(), QString("rendszam"));
        QCOMPARE(summary->model()->rowCount(), 4);

        // "Dátum": hint shown, year choice hidden and ignored.
        click(child<QRadioButton>(screen, "questionDate"));
        QVERIFY(child<QLabel>(screen, "dateHint")->isVisible());
        QVERIFY(!year->isVisible());
        // The question has emptied the text again, so exactly "2023-1" is searched: October and
        // November 2023 with 20 + 10 + 5 = 35 head.
        typeText(text, "2023-1");
        QVERIFY(wait());
        QCOMPARE(child<QLabel>(screen, "deliveryCount")->text(), QString("3"));
        QCOMPARE(child<QLabel>(screen, "headCount")->text(), QString("35"));
        // An empty result: no deliveries, an empty sum.
        typeText(text, "9");
        // The "9" was added to the text already there, so the search is now for "2023-19", which
        // no date begins with.
        QVERIFY(wait());
        QCOMPARE(child<QLabel>(screen, "deliveryCount")->text(), QString("0"));
        QCOMPARE(child<QLabel>(screen, "headCount")->text(), QString(""));

        // Contract slaughter starts with its marker.
        click(child<QRadioButton>(screen, "questionHousehold"));
        QCOMPARE(text->text(), QString("Bérvágás"));
        QVERIFY(year->isVisible());
        QVERIFY(wait());
        // Just the 20 head that are both contract and household. The household delivery of 30 has
        // no marker and stays out as long as the marker is in the search field.
        QCOMPARE(rowsOf(*deliveries->model(), {"db"}), QStringList({"20"}));
    }

    void statisticsScreenPrintsTheQuestionShown()
    {
        addQuestionFixture();
        QTemporaryDir pdfDir;
        // While this folder is set, printing writes PDF files there and returns their paths. The
        // setting takes effect with applyConfig, which is why the two calls go together here and
        // at the reset.
        env->config.printPdfDir = pdfDir.path();
        env->ctx.applyConfig();
        std::unique_ptr<QWidget> w(registry.create("intake.statistics", env->ctx, {}));
        w->show();
        // No question: nothing happens.
        click(child<QPushButton>(w.get(), "printButton"));
        // Previews are children of the screen, so searching the screen finds any that were opened.
        // None may exist yet, or the count of one further down would be wrong.
        QVERIFY(w->findChildren<ReportPreview *>().isEmpty());

        // A first search under another question leaves its year and text behind. The year 2023 is
        // meant to carry over to the plate report, while "Kov" must be gone from it.
        click(child<QRadioButton>(w.get(), "questionBreeder"));
        typeText(child<QLineEdit>(w.get(), "search"), "Kov");
        child<QComboBox>(w.get(), "year")->setCurrentText("2023");
        // The plate question over the same text prints the plate template with its rows.
        click(child<QRadioButton>(w.get(), "questionPlate"));
        typeText(child<QLineEdit>(w.get(), "search"), "ABC");
        // The button is clicked right after the last key, with no wait for the grids. The report
        // must nevertheless hold the full result of "ABC".
        click(child<QPushButton>(w.get(), "printButton"));
        const auto previews = w->findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        const QStringList files = previews.first()->view()->print();
        // The setting is cleared before the printed files are checked, because a failing check
        // returns from the test at once and would skip it. The folder itself lives to the end of
        // the function, so the file can still be read.
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
        QCOMPARE(files.size(), 1);
        // The expected texts have one space between words and between the columns of a row;
        // squeezed brings the extracted text into that form.
        const QString text = squeezed(pdfText(files.first()));
        QVERIFY2(text.contains("Beszállítások rendszám szerint"), qPrintable(text));
        QVERIFY2(text.contains("Év: 2023 Rendszám: ABC"), qPrintable(text));
        // ABC-123 has three deliveries in 2023: 10 + 20 + 7 = 37. The two of October are Kovács
        // Béla's and the third is Nagy Péter's, so the count also shows that the earlier breeder
        // search no longer applies.
        QVERIFY2(text.contains("Szállítmányok: 3"), qPrintable(text));
        QVERIFY2(text.contains("Összesen: 37 db"), qPrintable(text));
        QVERIFY2(!text.contains("XYZ-999"), qPrintable(text));
        // The summary is the report's second data set.
        QVERIFY2(text.contains("Összesítés rendszámonként"), qPrintable(text));
        // The empty pot column leaves no trace in the text, so count and sum follow the plate
        // directly.
        QVERIFY2(text.contains("ABC-123 3 37"), qPrintable(text));
        // Every year: the whole period is named.
        child<QComboBox>(w.get(), "year")->setCurrentText("Teljes");
        auto *screen = qobject_cast<DeliveryStatisticsScreen *>(w.get());
        QCOMPARE(screen->reportVariable("datum"), std::optional<QString>("Teljes indőintervallum"));
        // The variable named integrator carries the search text whatever the question is; here it
        // is the beginning of a plate.
        QCOMPARE(screen->reportVariable("integrator"), std::optional<QString>("ABC"));
    }

    // "Bérvágás" and "Háztáji" print through one template; each print names its own list.
    void contractAndHouseholdPrintsNameTheirList_data()
    {
        // The first column holds the object name of the radio button to click. The title of the
        // other list is passed along too, so that a report showing both titles fails.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("otherTitle");
        QTest::newRow("household") << "questionHousehold"
                                   << "Háztáji beszállítások"
                                   << "Bérvágásos beszállítások";
        QTest::newRow("contract slaughter") << "questionContract"
                                            << "Bérvágásos beszállítások"
                                            << "Háztáji beszállítások";
    }
    // Nothing is typed in this test: the search text on the printout is the marker that the
    // question itself puts in the field.
    void contractAndHouseholdPrintsNameTheirList()
    {
        QFETCH(QString, question);
        QFETCH(QString, title);
        QFETCH(QString, otherTitle);
        addQuestionFixture();
        QTemporaryDir pdfDir;
        env->config.printPdfDir = pdfDir.path();
        env->ctx.applyConfig();
        std::unique_ptr<QWidget> w(registry.create("intake.statistics", env->ctx, {}));
        w->show();
        click(child<QRadioButton>(w.get(), question));
        QVERIFY(child<DataGrid>(w.get(), "deliveriesGrid")->waitUntilComplete());
        click(child<QPushButton>(w.get(), "printButton"));
        const auto previews = w->findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        const QStringList files = previews.first()->view()->print();
        // Reset ahead of the checks on the file, so that a failed one does not leave printing
        // directed at a folder that is about to be removed.
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
        QCOMPARE(files.size(), 1);
        const QString text = squeezed(pdfText(files.first()));
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(!text.contains(otherTitle), qPrintable(text));
        QVERIFY2(text.contains("Keresés: Bérvágás"), qPrintable(text));
    }

    void statisticsScreenExportsTheDeliveries()
    {
        addQuestionFixture();
        QTemporaryDir dir;
        std::unique_ptr<QWidget> w(registry.create("intake.statistics", env->ctx, {}));
        w->show();
        click(child<QRadioButton>(w.get(), "questionSerial"));
        typeText(child<QLineEdit>(w.get(), "search"), "0458");
        const QString path = dir.filePath("kerdes.xls");
        // The file name has to be queued before the click, since the export asks for it while the
        // click is being handled. An answer queued later would come too late.
        env->dialogs.saveNames.enqueue(path);
        click(child<QPushButton>(w.get(), "exportButton"));
        // The whole list is compared, so a second message, such as an error after the success,
        // would fail as well.
        QCOMPARE(env->dialogs.messages, QStringList({"XLS mentése sikerült!"}));
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        // Rows and columns count from 0 and the header is row 0: two rows are the header and the
        // single delivery "0458". Type "s" is a text cell, which keeps the leading zero, and "n" a
        // number cell.
        QCOMPARE(sheet.rowCount, 2);
        QCOMPARE(sheet.cell(1, 2).type, QString("s"));
        QCOMPARE(sheet.cell(1, 2).value.toString(), QString("0458"));
        QCOMPARE(sheet.cell(1, 7).type, QString("n"));
    }

    // --- Goods turnover --------------------------------------------------------------------------

    void turnoverListsOwnPurchasesByCounty()
    {
        // Count and weight are awkward on purpose: leading zeros and ten digits. The screen has to
        // show "007" as recorded, while the spreadsheet has to hold the number 7.
        addDelivery({{"datum", "2024-05-20"},
                     {"megye", "Zala"},
                     {"tenyeszet", "A"},
                     {"cim", "X"},
                     {"db", "007"},
                     {"kg", "1234567890"},
                     {"integrator", "-"}});
        addDelivery({{"datum", "2024-05-03"},
                     {"megye", "Zala"},
                     {"tenyeszet", "B"},
                     {"cim", "Y"},
                     {"db", "10"},
                     {"kg", "950.5"},
                     {"integrator", "-"}});
        // A delivery without a county is still listed. It sorts ahead of the named counties, so it
        // is the first data row of the export.
        addDelivery({{"datum", "2024-05-10"},
                     {"megye", ""},
                     {"tenyeszet", "C"},
                     {"cim", "Z"},
                     {"db", "3"},
                     {"kg", "300"},
                     {"integrator", "-"}});
        addDelivery({{"datum", "2024-05-11"},
                     {"megye", "Baranya"},
                     {"tenyeszet", "D"},
                     {"cim", "W"},
                     {"db", "4"},
                     {"kg", "400"},
                     {"integrator", "-"}});
        // Left out: an integrator, contract slaughter, another month.
        addDelivery({{"datum", "2024-05-12"}, {"megye", "Baranya"}, {"db", "5"}, {"integrator", "Alfa"}});
        // Own purchase by its dash, yet contract slaughter, so the marker alone has to keep it
        // out.
        addDelivery({{"datum", "2024-05-12"},
                     {"megye", "Baranya"},
                     {"db", "6"},
                     {"integrator", "-"},
                     {"bervagas", "Bérvágás"}});
        // Left out by the month alone. It is the fifth row once the period is emptied.
        addDelivery({{"datum", "2024-06-01"}, {"megye", "Baranya"}, {"db", "7"}, {"integrator", "-"}});

        std::unique_ptr<QWidget> w(registry.create("intake.turnover", env->ctx, {}));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *period = child<QLineEdit>(w.get(), "period");
        // The period field has the focus at opening, so a user can type at once. Return in the
        // field runs the query just as the button does further down.
        QCOMPARE(w->focusWidget(), period);
        typeText(period, "2024-05");
        QTest::keyClick(period, Qt::Key_Return);
        auto *grid = child<DataGrid>(w.get(), "turnoverGrid");
        QVERIFY(grid->waitUntilComplete());
        // Order is by county and then by date, which is why 2024-05-03 comes third. The supplier
        // column is put together from breeder and locality.
        QCOMPARE(rowsOf(*grid->model(), {"datum", "megye", "beszallito", "db"}),
                 QStringList({"2024-05-10||C - Z|3", "2024-05-11|Baranya|D - W|4", "2024-05-03|Zala|B - Y|10",
                              "2024-05-20|Zala|A - X|007"}));
        // An empty period: every year.
        replaceText(period, "");
        click(buttonByCaption(w.get(), "Lekérdez"));
        QVERIFY(grid->waitUntilComplete());
        QCOMPARE(grid->model()->rowCount(), 5);
        // Back to May before exporting: the row numbers checked in the spreadsheet are those of
        // the four May rows, not of the five just shown.
        replaceText(period, "2024-05");
        click(buttonByCaption(w.get(), "Lekérdez"));
        QVERIFY(grid->waitUntilComplete());

        QTemporaryDir dir;
        const QString chosen = dir.filePath("maj.xls");
        env->dialogs.saveNames.enqueue(chosen);
        click(child<QPushButton>(w.get(), "exportButton"));
        // The suffix is added to the chosen name even if the name already ends in it, so "maj.xls"
        // is written as "maj.xls.xls". The message names the file really written.
        const QString written = chosen + ".xls";
        QCOMPARE(env->dialogs.messages, QStringList({"XLS mentése sikerült! \n" + written}));
        const ReadBook book = readSpreadsheet(written);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        QCOMPARE(sheet.texts(0), QStringList({"datum", "megye", "beszallito", "db", "kg"}));
        // Counts and weights are numbers, even "007" and a ten-digit weight.
        QCOMPARE(sheet.cell(4, 3).type, QString("n"));
        // Row 4 is the last data row, the delivery recorded with "007". Its cell type is checked
        // as well as its value, because text that looks like a number could pass the value check
        // alone.
        QCOMPARE(sheet.cell(4, 3).value.toDouble(), 7.0);
        QCOMPARE(sheet.cell(4, 4).type, QString("n"));
        QCOMPARE(sheet.cell(4, 4).value.toDouble(), 1234567890.0);
        QCOMPARE(sheet.cell(3, 4).value.toDouble(), 950.5);
        // Dates are stored as real dates with a display format and not as text, so a spreadsheet
        // program can sort and compute with them.
        QCOMPARE(sheet.cell(1, 0).type, QString("d"));
        QCOMPARE(sheet.cell(1, 0).format, QString("yyyy. mm. dd."));
        // LibreOffice reads the same numbers (unquoted in its CSV).
        const QStringList csv = libreOfficeCsv(written);
        // Header and four deliveries. This check also protects the indexes below: a failed
        // conversion returns a shorter list, and csv[4] would reach past its end.
        QCOMPARE(csv.size(), 5);
        // Only the end of the line is compared, which leaves out the date and the way LibreOffice
        // writes it.
        QVERIFY2(csv[4].endsWith(R"("Zala","A - X",7,1234567890)"), qPrintable(csv.join('\n')));
        QVERIFY2(csv[3].endsWith(R"("Zala","B - Y",10,950.5)"), qPrintable(csv.join('\n')));
    }

    // --- Infected areas ------------------------------------------------------------------------

    void infectedAreasListAndTotal()
    {
        addDelivery({{"datum", "2024-05-17"}, {"tenyeszet", "A"}, {"db", "12"}, {"fert", "I"}, {"megye", "Zala"}});
        // The zeros in "0030" must not disturb the total: 12 + 30 = 42. The same value is looked
        // up again in the export, where it has to be the number 30.
        addDelivery({{"datum", "2024-05-18"}, {"tenyeszet", "B"}, {"db", "0030"}, {"fert", "I"}});
        addDelivery({{"datum", "2024-05-17"}, {"tenyeszet", "C"}, {"db", "99"}, {"fert", "N"}});
        std::unique_ptr<QWidget> w(registry.create("intake.infected", env->ctx, {}));
        QCOMPARE(w->windowTitle(), QString("Igazolással rendelkező beszállítások a fertőzött területekről"));
        w->show();
        auto *grid = child<DataGrid>(w.get(), "infectedGrid");
        auto *total = child<QLabel>(w.get(), "totalLabel");
        // No button has been clicked: this screen searches by itself when it opens, unlike the
        // authority screen, which starts empty.
        QVERIFY(grid->waitUntilComplete());
        // Opening: every infected-area delivery and its total.
        QCOMPARE(rowsOf(*grid->model(), {"datum", "tenyeszet"}), QStringList({"2024-05-18|B", "2024-05-17|A"}));
        QCOMPARE(total->text(), QString("42"));
        QVERIFY(total->isVisible());

        auto *range = child<DateRangePicker>(w.get(), "dateRange");
        range->fromEdit()->setDate(QDate(2024, 5, 17));
        // Both ends belong to the range, so the same day twice gives that day's deliveries.
        range->toEdit()->setDate(QDate(2024, 5, 17));
        click(buttonByCaption(w.get(), "Keres"));
        QVERIFY(grid->waitUntilComplete());
        QCOMPARE(rowsOf(*grid->model(), {"tenyeszet"}), QStringList({"A"}));
        QCOMPARE(total->text(), QString("12"));
        // An empty range: an empty total, not 0.
        range->fromEdit()->setDate(QDate(2024, 6, 1));
        // The start lies after the end. The screen accepts this and finds nothing, and the sum
        // over no rows is shown as empty text.
        range->toEdit()->setDate(QDate(2024, 5, 1));
        click(buttonByCaption(w.get(), "Keres"));
        QVERIFY(grid->waitUntilComplete());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(total->text(), QString(""));

        range->fromEdit()->setDate(QDate(2024, 5, 1));
        range->toEdit()->setDate(QDate(2024, 5, 31));
        click(buttonByCaption(w.get(), "Keres"));
        QTemporaryDir dir;
        // The chosen name has no suffix and the file is read back as "fert.xls", so the export
        // adds it.
        env->dialogs.saveNames.enqueue(dir.filePath("fert"));
        click(child<QPushButton>(w.get(), "exportButton"));
        const ReadBook book = readSpreadsheet(dir.filePath("fert.xls"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheets.first().cell(1, 4).type, QString("n"));
        // Rows are newest first, so row 1 is the delivery of 2024-05-18 with its "0030".
        QCOMPARE(book.sheets.first().cell(1, 4).value.toDouble(), 30.0);
    }

    // --- Authority notification ----------------------------------------------------------------

    void authorityNotificationReshapesAndExports()
    {
        // Serial and INTRA number are the same here, so the report shows the number once, as
        // intrakabo, and leaves sorszam empty. The dots in the number and the dashes in both
        // plates are there to be removed.
        addDelivery({{"datum", "2024-05-17"},
                     {"sorsz_intra", "INTRA.EU.123"},
                     {"intrakabo", "INTRA.EU.123"},
                     {"tkod", "0012345"},
                     {"bizt", "BEJELENTES"},
                     {"okod", "SK"},
                     {"kitkod", "0098765"},
                     {"kidatum", "2024-05-16"},
                     {"db", "80"},
                     {"impszall", "00123"},
                     {"rendszam", "ABC-123"},
                     {"pot", "XY-12-34"},
                     {"kg", "9100.5"},
                     {"nemjel", "0"}});
        // The opposite case: no INTRA number, so the serial stays in sorszam with its leading
        // zero. Its kidatum is later than its arrival, so ordering by the wrong one of the two
        // dates would change the result.
        addDelivery({{"datum", "2024-05-16"},
                     {"sorsz_intra", "0457"},
                     {"intrakabo", ""},
                     {"tkod", "0012345"},
                     {"db", "12"},
                     {"kidatum", "2024-05-17"},
                     {"rendszam", "DEF-456"},
                     {"kg", "1200"}});
        // One day past the range asked for, to show where it ends.
        addDelivery({{"datum", "2024-05-18"}, {"sorsz_intra", "0458"}, {"db", "1"}});
        // A day's deliveries are listed in the order they were recorded.
        addDelivery({{"datum", "2024-05-16"}, {"sorsz_intra", "0459"}, {"db", "3"}, {"kidatum", "2024-05-15"}});
        // The statement means the same under ANSI_QUOTES (double quotes would name columns there).
        env->db.exec("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')");
        ResultModel ansi;
        DeliveryReportsStore(env->db).authorityNotification(ansi, "2024-05-16", "2024-05-17");
        // The mode belongs to the database session, which the screen below uses through the same
        // environment. It is put back before the first comparison, so a failure there cannot leave
        // it behind.
        env->db.exec("SET SESSION sql_mode = REPLACE(@@sql_mode, 'ANSI_QUOTES', '')");
        // The newest arrival day comes first, and within 2024-05-16 the order of recording: 0457
        // before 0459. bedatum is the delivery's own date, written with dots, "INTRA.EU.123" has
        // become "INTRAEU123" and "XY-12-34" has become "XY1234".
        const QStringList expected{"|INTRAEU123|2024.05.16|2024.05.17|ABC123|XY1234",
                                   "0457||2024.05.17|2024.05.16|DEF456|", "0459||2024.05.15|2024.05.16||"};
        const QStringList shown{"sorszam", "intrakabo", "kidatum", "bedatum", "rendszam", "pot"};
        QCOMPARE(rowsOf(ansi, shown), expected);

        std::unique_ptr<QWidget> w(registry.create("intake.authority", env->ctx, {}));
        w->show();
        auto *range = child<DateRangePicker>(w.get(), "dateRange");
        QCOMPARE(range->fromEdit()->date(), QDate::currentDate());
        auto *grid = child<DataGrid>(w.get(), "notificationGrid");
        QCOMPARE(grid->model()->rowCount(), 0); // nothing queried at opening
        range->fromEdit()->setDate(QDate(2024, 5, 16));
        range->toEdit()->setDate(QDate(2024, 5, 17));
        click(buttonByCaption(w.get(), "Keresés"));
        QVERIFY(grid->waitUntilComplete());
        // The same list as from the statement run directly, this time in the normal SQL mode and
        // through the date fields.
        QCOMPARE(rowsOf(*grid->model(), shown), expected);
        QCOMPARE(grid->model()->columnCount(), 15);

        QTemporaryDir dir;
        const QString path = dir.filePath("nebih.xlsx");
        env->dialogs.saveNames.enqueue(path);
        click(child<QPushButton>(w.get(), "exportButton"));
        QCOMPARE(env->dialogs.saveSuffixes.last(), QString("xlsx"));
        // Here the chosen name already ends in .xlsx and is used as it is, so the message shows
        // the path unchanged.
        QCOMPARE(env->dialogs.messages, QStringList({"XLS mentése sikerült! \n" + path}));
        const ReadBook book = readSpreadsheet(path);
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        const ReadSheet &sheet = book.sheets.first();
        QCOMPARE(sheet.name, QString("Kovarét-ZB Kft."));
        // The order is part of the layout, and the checks below go by column number: 3 is the
        // serial, 7 and 13 are count and weight.
        QCOMPARE(sheet.texts(0),
                 QStringList({"tkod", "bizt", "okod", "sorszam", "intrakabo", "kitkod", "kidatum", "kidb", "impszall",
                              "bedatum", "bedb", "rendszam", "pot", "kg", "nemjel"}));
        // Codes keep their zeros as text; counts and weights are numbers.
        QCOMPARE(sheet.cell(1, 0).type, QString("s"));
        QCOMPARE(sheet.cell(1, 0).value.toString(), QString("0012345"));
        QCOMPARE(sheet.cell(2, 3).value.toString(), QString("0457"));
        QCOMPARE(sheet.cell(2, 3).type, QString("s"));
        QCOMPARE(sheet.cell(1, 8).value.toString(), QString("00123"));
        QCOMPARE(sheet.cell(1, 7).type, QString("n"));
        // The recorded head count of 80 appears under kidb as a number, although it was inserted
        // as text like the codes beside it.
        QCOMPARE(sheet.cell(1, 7).value.toDouble(), 80.0);
        QCOMPARE(sheet.cell(1, 13).type, QString("n"));
        QCOMPARE(sheet.cell(1, 13).value.toDouble(), 9100.5);
        QCOMPARE(sheet.cell(1, 14).type, QString("n"));
        const QStringList csv = libreOfficeCsv(path);
        // The empty serial shows as two commas in a row. value(1) gives an empty string if the
        // conversion returned a single line, so the check fails with LibreOffice's message instead
        // of reading past the list.
        QVERIFY2(csv.value(1).startsWith(R"("0012345","BEJELENTES","SK",,"INTRAEU123","0098765","2024.05.16",80,)"),
                 qPrintable(csv.join('\n')));
    }

    // The report's range typed as the user found it: a click into the year and "2024" typed, and
    // whole dates typed over the fields, are the range searched; a date that cannot be read is
    // refused with the message and the range stays as it was (never another date in its place).
    void authorityReportRangeIsTyped()
    {
        // The days lie on and just outside the borders of May 2024, so a range off by one day
        // changes the rows. The one of 2027 would be found if the year typed into the fields were
        // not taken.
        for (const char *day : {"2024-04-30", "2024-05-01", "2024-05-15", "2024-05-31", "2024-06-01", "2027-05-01"})
            addDelivery({{"datum", day}, {"sorsz_intra", QString::fromLatin1(day).right(5)}, {"db", "1"}});
        std::unique_ptr<QWidget> w(registry.create("intake.authority", env->ctx, {}));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *range = child<DateRangePicker>(w.get(), "dateRange");
        QDateEdit *from = range->fromEdit(), *to = range->toEdit();
        QLineEdit *fromText = from->findChild<QLineEdit *>(), *toText = to->findChild<QLineEdit *>();
        auto *grid = child<DataGrid>(w.get(), "notificationGrid");
        // QVERIFY returns from the lambda only. A failure is recorded, but the test goes on with
        // the lines after the call.
        const auto search = [&] {
            click(buttonByCaption(w.get(), "Keresés"));
            QVERIFY(grid->waitUntilComplete());
        };

        // The year of both fields: click into it, type.
        from->setDate(QDate(2027, 5, 1));
        to->setDate(QDate(2027, 5, 31));
        // The click puts the cursor inside the year, and the four digits must replace it as a
        // whole and leave month and day alone. The second field is clicked at another place in the
        // year to show that the place does not matter.
        clickIntoText(fromText, 1);
        QTest::keyClicks(from, "2024");
        clickIntoText(toText, 2);
        QTest::keyClicks(to, "2024");
        search();
        // The range is read after the search: 2027 has turned into 2024 in both fields, and the
        // days 1 and 31 are kept.
        QCOMPARE(range->fromText(), QStringLiteral("2024-05-01"));
        QCOMPARE(range->toText(), QStringLiteral("2024-05-31"));
        QCOMPARE(rowsOf(*grid->model(), {"bedatum"}), (QStringList{"2024.05.31", "2024.05.15", "2024.05.01"}));

        // Whole dates typed over the fields, in the forms users type.
        clickIntoText(fromText, 1);
        // Selecting the text first makes the typed date replace everything. One field gets the
        // form with dots and the other the form with dashes, and both must be understood.
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(from, "2024.05.02");
        clickIntoText(toText, 1);
        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(to, "2024-06-01");
        search();
        QCOMPARE(rowsOf(*grid->model(), {"bedatum"}), (QStringList{"2024.06.01", "2024.05.31", "2024.05.15"}));
        clickIntoText(fromText, 1);
        // This time nothing is selected beforehand: a whole date typed after a mere click still
        // has to replace the old one. The form with spaces and a closing dot is accepted as well.
        QTest::keyClicks(from, "2024. 04. 30.");
        search();
        QCOMPARE(range->fromText(), QStringLiteral("2024-04-30"));
        QCOMPARE(env->dialogs.messages, QStringList{});

        // Garbage: the message, the date kept, the same rows.
        clickIntoText(toText, 1);
        QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
        // Month 13 can be read as no date in any of the accepted forms.
        QTest::keyClicks(to, "2024.13.01");
        search();
        // The message quotes the text as typed. It is the only one in the list, since the searches
        // before it gave none.
        QCOMPARE(env->dialogs.messages, QStringList{typedDateTexts::unreadable.arg("2024.13.01")});
        QCOMPARE(range->toText(), QStringLiteral("2024-06-01"));
        // The end date of 2024-06-01 still applies, so the five deliveries from 2024-04-30 to
        // 2024-06-01 are listed.
        QCOMPARE(rowsOf(*grid->model(), {"bedatum"}).size(), 5);
    }

    // --- Traceability ----------------------------------------------------------------------------

    void traceabilityReports()
    {
        // Two deliveries share the key 0457: each keeps its own slaughter records.
        addDelivery(
            {{"datum", "2024-12-30"}, {"ora", "8"}, {"sorsz_intra", "0457"}, {"tenyeszet", "Első Elek"}, {"db", "30"}});
        addDelivery({{"datum", "2024-03-02"},
                     {"ora", "9"},
                     {"sorsz_intra", "0457"},
                     {"tenyeszet", "Második Máté"},
                     {"db", "10"}});
        // Never slaughtered: the intake report must list it and the slaughter report must not.
        addDelivery({{"datum", "2024-07-07"},
                     {"ora", "10"},
                     {"sorsz_intra", "0999"},
                     {"tenyeszet", "Vágatlan Vilma"},
                     {"db", "5"}});
        // Arrived in 2023 but slaughtered in 2024, as recorded below. The period is that of the
        // arrival, so neither report for 2024 may name this breeder.
        addDelivery({{"datum", "2023-12-30"},
                     {"ora", "10"},
                     {"sorsz_intra", "0001"},
                     {"tenyeszet", "Tavalyi Tódor"},
                     {"db", "5"}});
        // The 30 head of this delivery are slaughtered in two parts, 20 and 10, so the delivery
        // has to appear on two lines.
        addSlaughter("2024-12-31", "0457", "2024-12-30", "20", "1 - 20");
        addSlaughter("2025-01-02", "0457", "2024-12-30", "10", "5 - 14"); // a year later, still 2024's
        addSlaughter("2024-03-03", "0457", "2024-03-02", "10", "1 - 10");
        addSlaughter("2024-01-02", "0001", "2023-12-30", "5", "1 - 5");

        ResultModel rows;
        DeliveryReportsStore store(env->db);
        store.slaughterTrace(rows, "2024");
        // Records are matched by key and arrival date. By the key alone each of the two deliveries
        // 0457 would take all three of its slaughter records, giving six rows instead of three.
        // The delivery's own count of 30 repeats on both of its lines.
        QCOMPARE(
            rowsOf(rows, {"datum", "tenyeszet", "db", "vdatum", "vdb", "vsorszam"}),
            QStringList({"2024-12-30|Első Elek|30|2024-12-31|20|1 - 20", "2024-12-30|Első Elek|30|2025-01-02|10|5 - 14",
                         "2024-03-02|Második Máté|10|2024-03-03|10|1 - 10"}));
        // A period with deliveries but no slaughter: the intake report lists them, the slaughter
        // report is empty.
        store.slaughterTrace(rows, "2024-07");
        QCOMPARE(rows.rowCount(), 0);
        // The same model is used again, so the row found must come from this query. The period is
        // the beginning of a date and can be a month as well as a year.
        store.intakeTrace(rows, "2024-07");
        QCOMPARE(rowsOf(rows, {"tenyeszet"}), QStringList({"Vágatlan Vilma"}));

        QTemporaryDir pdfDir;
        env->config.printPdfDir = pdfDir.path();
        env->ctx.applyConfig();
        // Both screens have the same controls and are taken through the same steps; only the title
        // and the contents of the report differ.
        for (const char *key : {"intake.trace.slaughter", "intake.trace.intake"}) {
            std::unique_ptr<QWidget> w(registry.create(key, env->ctx, {}));
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            auto *period = child<QLineEdit>(w.get(), "period");
            QCOMPARE(w->focusWidget(), period);
            typeText(period, "2024");
            QTest::keyClick(period, Qt::Key_Return);
            auto *view = child<ReportView>(w.get(), "reportView");
            // The report is there as soon as Return has been handled, with no wait in between.
            QVERIFY(view->pageCount() > 0);
            const QStringList files = view->print();
            QCOMPARE(files.size(), 1);
            const QString text = squeezed(pdfText(files.first()));
            QVERIFY2(text.contains("Időszak: 2024"), qPrintable(text));
            QVERIFY2(!text.contains("Tavalyi"), qPrintable(text));
            if (QString(key) == "intake.trace.slaughter") {
                QCOMPARE(w->windowTitle(), QString("Nyomonkövetés - vágásra adás"));
                // The total adds what was slaughtered, 20 + 10 + 10 = 40. Adding the delivery
                // count of each line would give 30 + 30 + 10 = 70.
                QVERIFY2(text.contains("Levágva összesen: 40 db"), qPrintable(text));
                QCOMPARE(text.count("Első Elek"), 2);
                QCOMPARE(text.count("Második Máté"), 1);
                QVERIFY2(!text.contains("Vágatlan"), qPrintable(text));
            } else {
                QCOMPARE(w->windowTitle(), QString("Nyomonkövetés - élőállat átvétel"));
                QVERIFY2(text.contains("Vágatlan Vilma"), qPrintable(text));
                // Here each delivery counts once, slaughtered or not: 30 + 10 + 5 = 45.
                QVERIFY2(text.contains("Összesen: 45 db"), qPrintable(text));
            }
            // Closing clears the view and the period.
            w->close();
            // Closing hides the screen but does not delete it. The pointer still owns it until the
            // loop turn ends, so view and period can be read here.
            QCOMPARE(view->pageCount(), 0);
            QCOMPARE(period->text(), QString());
        }
        env->config.printPdfDir.clear();
        env->ctx.applyConfig();
    }
};

// Supplies main with the application object that widgets need. The class is defined in a source
// file and uses Q_OBJECT, so its generated code has to be included below, after the class.
QTEST_MAIN(DeliveryReportsTest)
#include "test_delivery_reports.moc"
