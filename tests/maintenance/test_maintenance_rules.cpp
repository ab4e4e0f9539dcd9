// The maintenance log's rules without windows: the device table, which devices are faulty, elapsed
// days, work-log lines, the fault mail and the board's countdown.
#include "maintenance/maintenance_rules.h"

#include <QtTest>

using namespace vz::maintenance;

// Checks plain functions and the fixed device table by value, with no database, window or shared
// state, so the tests can run alone and in any order. Most of them are driven by rows: the _data
// slot lists inputs with the expected result, and the test fetches one row and makes one
// comparison. The board and ticket tests build on the rules fixed here, such as exact device codes
// and the 301 ticks between refreshes.
class MaintenanceRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Goes through every entry for the general rules, then checks a few devices by name whose
    // values differ in some instructive way.
    void deviceTableIsComplete()
    {
        const auto &devices = plantDevices();
        QCOMPARE(int(devices.size()), 41);
        QSet<QString> codes;
        // QRect::contains() wants the whole inner rectangle inside. The last column is 1039, so a
        // symbol 24 wide can start at x 1016 at the latest.
        const QRect plan(0, 0, 1040, 712);
        for (const Device &d : devices) {
            // Codes must be unique, because deviceByCode() and the widget names on the board
            // identify a device by nothing else.
            QVERIFY2(!codes.contains(d.code), qPrintable(d.code));
            codes.insert(d.code);
            QVERIFY2(plan.contains(d.geometry), qPrintable(d.code));
            QVERIFY2(plan.contains(QRect(d.led, QSize(24, 24))), qPrintable(d.code));
            QVERIFY2(plan.contains(QRect(d.icon, QSize(24, 24))), qPrintable(d.code));
            QVERIFY2(!d.name.isEmpty() && !d.caption.isEmpty(), qPrintable(d.code));
            // Numbered stations show their code; rooms and offices a name.
            QCOMPARE(d.control == DeviceControl::Station, d.caption == d.code);
        }
        const Device *boots = deviceByCode("9");
        QVERIFY(boots);
        QCOMPARE(boots->name, QString("Csizsmamosó"));
        QCOMPARE(boots->arrow, Arrow::Down);
        QCOMPARE(deviceByCode("XA")->caption, QString("Testhűtő \"2\""));
        // A caption may be shortened to fit its panel, while the name keeps the full wording for
        // the fault report.
        QCOMPARE(deviceByCode("XE")->caption, QString("Fej, lábvég h."));
        QCOMPARE(deviceByCode("XE")->name, QString("Fej, lábvég hűtő"));
        QCOMPARE(deviceByCode("IA")->control, DeviceControl::Office);
        QCOMPARE(deviceByCode("TC")->name, otherDeviceName());
        QCOMPARE(deviceByCode("2")->arrow, Arrow::None);
        // The lookup takes codes exactly as they are: another case or a trailing blank finds
        // nothing and gives null.
        QVERIFY(!deviceByCode("xa"));
        QVERIFY(!deviceByCode("9 "));
    }

    // Codes typed by hand can stand in open tickets, so the rows mix codes of the table with near
    // misses. Only exact matches may mark a device.
    void faultyDevicesMatchCodesExactly_data()
    {
        QTest::addColumn<QStringList>("openCodes");
        QTest::addColumn<QStringList>("faulty");
        QTest::newRow("no open ticket") << QStringList{} << QStringList{};
        QTest::newRow("two tickets for one device") << QStringList{"3", "3"} << QStringList{"3"};
        QTest::newRow("other case is another code") << QStringList{"xa", "Xa", "XA"} << QStringList{"XA"};
        QTest::newRow("blanks are part of the code") << QStringList{" 9", "9 ", "10B"} << QStringList{"10B"};
        QTest::newRow("unknown codes only in the grid") << QStringList{"99", "", "TC"} << QStringList{"TC"};
    }
    void faultyDevicesMatchCodesExactly()
    {
        QFETCH(QStringList, openCodes);
        QFETCH(QStringList, faulty);
        // Compared as sets, so neither the order nor the repetition of open codes plays a part:
        // "3", "3" gives one entry.
        QSet<QString> expected(faulty.begin(), faulty.end());
        QCOMPARE(faultyDeviceCodes(openCodes), expected);
    }

    // The rows cover the plain count, the calendar's uneven places and text that is no date in the
    // stored form.
    void elapsedDaysCountToTheGivenDay_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<int>("days"); // -1000: no number
        QTest::newRow("four days") << "2021-03-01" << QDate(2021, 3, 5) << 4;
        QTest::newRow("same day") << "2021-03-01" << QDate(2021, 3, 1) << 0;
        // 2024 has a 29 February, so the way from the 28th to 1 March takes two days. In a common
        // year it would be one.
        QTest::newRow("over a leap day") << "2024-02-28" << QDate(2024, 3, 1) << 2;
        QTest::newRow("over the year's end") << "2020-12-30" << QDate(2021, 1, 2) << 3;
        // A date before the report gives a negative number and is not cut to zero. Refusing such a
        // closing is left to the ticket actions screen.
        QTest::newRow("before the report") << "2021-03-05" << QDate(2021, 3, 1) << -4;
        QTest::newRow("not a date") << "2021.03.01" << QDate(2021, 3, 5) << -1000;
        QTest::newRow("empty") << "" << QDate(2021, 3, 5) << -1000;
    }
    void elapsedDaysCountToTheGivenDay()
    {
        QFETCH(QString, reported);
        QFETCH(QDate, until);
        QFETCH(int, days);
        const auto got = elapsedDays(reported, until);
        // An empty result is the expected answer for unreadable dates, which the rows mark with
        // -1000. The fallback -999 below appears in no row, so a missing number cannot pass for a
        // real one.
        if (days == -1000)
            QVERIFY(!got);
        else
            QCOMPARE(got.value_or(-999), qint64(days));
    }

    // The date, the arrow and the brackets stay in place even when the second text is empty.
    void workLogEntries_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("entry");
        QTest::newRow("with text") << "alkatrész rendelés"
                                   << "csapágy"
                                   << "2021. 03. 02. -> alkatrész rendelés (csapágy)";
        QTest::newRow("empty other") << "egyéb"
                                     << ""
                                     << "2021. 03. 02. -> egyéb ()";
        QTest::newRow("blanks inside stay") << "egyéb"
                                            << " két szó "
                                            << "2021. 03. 02. -> egyéb ( két szó )";
        // The two leading blanks go but the two trailing ones stay, and with the separator's own
        // blank they make three before the bracket.
        QTest::newRow("typed operation trimmed") << "  saját  "
                                                 << "x"
                                                 << "2021. 03. 02. -> saját   (x)";
    }
    void workLogEntries()
    {
        QFETCH(QString, operation);
        QFETCH(QString, other);
        QFETCH(QString, entry);
        QCOMPARE(workLogEntry(QDate(2021, 3, 2), operation, other), entry);
    }

    // Reading accepts both kinds of line break, while writing puts CR LF after each line, the last
    // one included.
    void workLogRoundTrip()
    {
        // An empty log has no lines at all, not one empty line, so nothing blank appears on the
        // screen.
        QCOMPARE(workLogLines(QString()), QStringList{});
        QCOMPARE(workLogLines("a\r\nb\r\n"), (QStringList{"a", "b"}));
        QCOMPARE(workLogLines("a\nb"), (QStringList{"a", "b"})); // no line break at the end
        // Only the break at the very end is dropped. An empty line in the middle is part of the
        // log and is kept.
        QCOMPARE(workLogLines("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
        QCOMPARE(storedWorkLog({"a", "b"}), QString("a\r\nb\r\n"));
        QCOMPARE(storedWorkLog({}), QString());
    }

    void faultMailTellsThePlace()
    {
        // The flag decides whether the place is appended: "Egyéb->" and "Kazán" become one name.
        // Below it is false, and the same place is ignored.
        const QString name = storedDeviceName(otherDeviceName(), true, "Kazán");
        QCOMPARE(name, QString("Egyéb->Kazán"));
        QCOMPARE(storedDeviceName("Forrázó", false, "Kazán"), QString("Forrázó"));
        // Splitting shows the exact layout: nine lines, where the spacers hold one blank each and
        // no line break follows the last line.
        const QStringList lines = faultMailBody(name, "2021. 03. 01.", "Rozsdás").split("\r\n");
        QCOMPARE(
            lines,
            (QStringList{"Eszköz megnevezése: Egyéb->Kazán", " ", "Bejelentés dátuma: 2021. 03. 01.", " ",
                         "Hiba leírása: Rozsdás", " ", " ", " ", "Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás"}));
        QCOMPARE(faultMailSubject("2021. 03. 01."), QString("Új eszköz hibajegy kiállítva - 2021. 03. 01."));
    }

    // The second workstation is told who closed the ticket and when, in the short date form.
    void alreadyClosedNamesTheCloser_data()
    {
        QTest::addColumn<QString>("closedBy");
        QTest::addColumn<QString>("closeDate");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored date") << "István"
                                     << "2021-03-05" << false
                                     << "Ezt a hibajegyet közben már lezárta István (2021. 03. 05.), a lezárás nem "
                                        "módosult.";
        QTest::newRow("date not in the stored form") << " Gábor "
                                                     << "tegnap" << false
                                                     << "Ezt a hibajegyet közben már lezárta Gábor (tegnap), a "
                                                        "lezárás nem módosult.";
        QTest::newRow("no closer stored, lines waiting")
            << ""
            << "2021-03-05" << true
            << "Ezt a hibajegyet közben már lezárta egy másik munkaállomás (2021. 03. 05.), a lezárás nem módosult. Az "
               "újonnan hozzáadott műveletek nincsenek elmentve; a „Mentés” gombbal menthetők.";
    }
    void alreadyClosedNamesTheCloser()
    {
        QFETCH(QString, closedBy);
        QFETCH(QString, closeDate);
        QFETCH(bool, unsaved);
        QFETCH(QString, message);
        QCOMPARE(alreadyClosedMessage(closedBy, closeDate, unsaved), message);
    }

    void statusIconsTellTheirState()
    {
        QCOMPARE(statusIconText(StatusIcon::Ok), QString("rendben"));
        QCOMPARE(statusIconText(StatusIcon::Fault), QString("hibás"));
        // An arrow appears only on a faulty device, so its text must begin with the same word as
        // the fault icon. What follows is left open here.
        for (StatusIcon arrow : {StatusIcon::Left, StatusIcon::Right, StatusIcon::Up, StatusIcon::Down})
            QVERIFY(statusIconText(arrow).startsWith("hibás"));
    }

    // The count starts at zero: the first tick refreshes; then 301 ticks between refreshes.
    void countdownRefreshesAtTheFirstTickThenEvery301()
    {
        BoardCountdown c;
        BoardCountdown::Step s = c.tick();
        QCOMPARE(s.shown, QString("0 mp"));
        QVERIFY(s.refresh);
        // The refresh does not set the count back by itself here, so the caller restarts it, and
        // the next tick shows 300.
        c.restart();
        int ticks = 0;
        QString first;
        // The limit of 1000 ends the loop with a failed comparison, not an endless run, if no
        // refresh ever comes.
        do {
            s = c.tick();
            if (ticks == 0)
                first = s.shown;
            ++ticks;
        } while (!s.refresh && ticks < 1000);
        QCOMPARE(first, QString("300 mp"));
        QCOMPARE(s.shown, QString("0 mp"));
        // Both ends are shown, from "300 mp" to "0 mp", which makes 301 ticks and not 300.
        QCOMPARE(ticks, 301);
    }
};

// Supplies main() and runs the private slots, each row of a _data slot as a run of its own.
QTEST_MAIN(MaintenanceRulesTest)
#include "test_maintenance_rules.moc"
