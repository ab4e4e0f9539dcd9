// The messenger's and the order form's rules without windows or database: stored message texts,
// chat names that may be registered, weight estimates and the extras field.
#include "data/errors.h"
#include "messaging/chat_rules.h"
#include "messaging/order_rules.h"
#include "messaging/order_store.h"
#include "messaging/orders_screen.h"

#include <QtTest>

using namespace vz;
using namespace vz::messaging;

// Feeds literal inputs to the free functions of the messaging code and compares the returned
// texts, numbers and error messages. Qt Test pairs a slot with its "_data" twin: the twin fills a
// table, and the slot then runs once for each row, fetching the cells by column name. Slots
// without a twin run once, with their inputs written in the body. The slots share no state, so
// their order does not matter.
class MessagingRulesTest : public QObject {
    Q_OBJECT
private slots:
    void messageText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Szia"
                               << "@  Szia";
        QTest::newRow("trailing blanks") << "Jön a kamion   "
                                         << "@  Jön a kamion";
        // The marker brings two blanks of its own, so two typed blanks give four between "@" and
        // "x". Only the end of the text is trimmed.
        QTest::newRow("leading blanks kept after the marker") << "  x"
                                                              << "@    x";
        // With nothing left after trimming, the result is the bare "@" without its two blanks, the
        // same as for an empty text.
        QTest::newRow("blanks only") << "     "
                                     << "@";
        QTest::newRow("empty") << ""
                               << "@";
        QTest::newRow("control characters at the end") << "rendben\t\r\n"
                                                       << "@  rendben";
        QTest::newRow("inner tab kept") << "a\tb"
                                        << "@  a\tb";
    }
    void messageText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(chatMessageText(typed), stored);
    }

    void timeText()
    {
        // Month and day are padded to two digits but the hour is not: 8:03:09 keeps its single 8,
        // while minute 3 and second 9 get a zero.
        QCOMPARE(chatTimeText(QDateTime(QDate(2024, 5, 6), QTime(8, 3, 9))), QStringLiteral("2024. 05. 06. 8:03:09"));
        QCOMPARE(chatTimeText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0))),
                 QStringLiteral("2024. 12. 31. 23:59:00"));
    }

    void chatNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // empty: may be registered
        QTest::newRow("plain") << "Anna"
                               << "";
        QTest::newRow("accents and blanks inside") << "Árvíztűrő Ödön"
                                                   << "";
        QTest::newRow("surrounding blanks are trimmed later") << "  Porta "
                                                              << "";
        QTest::newRow("empty") << "" << chattexts::nameEmpty;
        QTest::newRow("blanks only") << "   " << chattexts::nameEmpty;
        QTest::newRow("line feed and a section") << "Anna\n[db]\nsql_host=x" << chattexts::nameHasControl;
        // Trimming would remove a carriage return at the end, yet the name is refused: control
        // characters are looked for in the text as typed, not in the trimmed name.
        QTest::newRow("carriage return") << "Anna\r" << chattexts::nameHasControl;
        QTest::newRow("tab") << "An\tna" << chattexts::nameHasControl;
        // U+2028 belongs to the Unicode category of line separators, not to the control
        // characters, so a test for control characters alone would let it through.
        QTest::newRow("unicode line separator") << QString("Anna") + QChar(0x2028) + "x" << chattexts::nameHasControl;
    }
    void chatNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // An acceptable name gives no value, which value_or turns into the empty text used in the
        // table.
        QCOMPARE(chatNameProblem(name).value_or(QString()), problem);
    }

    // Guards the row table as a whole: adding or removing a row, or giving one a unit, has to be
    // matched by the totals here, 27 rows of which 17 have a unit.
    void rows()
    {
        QCOMPARE(orderRows().size(), size_t(3 + 7 + 9 + 8));
        int withUnit = 0;
        for (const OrderRowSpec &r : orderRows()) {
            QVERIFY(orderPages().contains(r.page));
            if (r.hasUnit()) {
                ++withUnit;
                QCOMPARE(r.defaultUnit,
                         r.label == QStringLiteral("velő") ? QStringLiteral("kg") : QStringLiteral("db"));
            }
        }
        QCOMPARE(withUnit, 17);
    }

    void factors_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<qint64>("factor"); // 0: not estimated
        QTest::newRow("fél") << "fél"
                             << "" << qint64(30);
        QTest::newRow("bőrös") << "bőrös"
                               << "" << qint64(40);
        QTest::newRow("kisbőrös") << "kisbőrös"
                                  << "" << qint64(30);
        // One label has a different factor for each unit, so both have to be looked up together: a
        // quantity of 10 is estimated as 20 with "db" but as 150 with "r.".
        QTest::newRow("máj db") << "máj"
                                << "db" << qint64(2);
        QTest::newRow("máj kg") << "máj"
                                << "kg" << qint64(1);
        QTest::newRow("máj r.") << "máj"
                                << "r." << qint64(15);
        QTest::newRow("máj l.") << "máj"
                                << "l." << qint64(20);
        QTest::newRow("máj unknown unit") << "máj"
                                          << "x" << qint64(0);
        QTest::newRow("szív") << "szív"
                              << "db" << qint64(0);
        QTest::newRow("comb-császár") << "comb-császár"
                                      << "" << qint64(0);
    }
    void factors()
    {
        QFETCH(QString, label);
        QFETCH(QString, unit);
        QFETCH(qint64, factor);
        // A row that is not estimated has no factor at all; value_or(0) maps that to the 0 of the
        // table.
        QCOMPARE(weightFactor(label, unit).value_or(0), factor);
    }

    void weights_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("factor");
        QTest::addColumn<qint64>("weight");
        QTest::addColumn<QString>("error"); // empty: computed
        // The weight is the quantity times the factor, here 3 × 30 = 90.
        QTest::newRow("3 fél") << "3" << qint64(30) << qint64(90) << "";
        QTest::newRow("zero") << "0" << qint64(30) << qint64(0) << "";
        QTest::newRow("blanks around") << " 4 " << qint64(15) << qint64(60) << "";
        QTest::newRow("leading zero") << "03" << qint64(30) << qint64(90) << "";
        // 100,000,000 × 30 is beyond a 32-bit number.
        QTest::newRow("beyond 32 bits") << "100000000" << qint64(30) << qint64(3000000000) << "";
        // In rows with an error text the weight cell is only a filler, because the comparison with
        // it is not reached.
        QTest::newRow("not a number") << "1a" << qint64(30) << qint64(0) << "„1a” nem érvényes egész szám.";
        QTest::newRow("decimal") << "1.5" << qint64(30) << qint64(0) << "„1.5” nem érvényes egész szám.";
        // The quantity is the largest signed 64-bit number, so it can still be read; the
        // multiplication by 2 is what overflows. This has to be reported and must not give a
        // wrapped number.
        QTest::newRow("product beyond 64 bits")
            << "9223372036854775807" << qint64(2) << qint64(0) << "„9223372036854775807” túl nagy mennyiség.";
        // Here the quantity itself does not fit, so even a factor of 1 fails. It consists of
        // digits only and is therefore reported as too large, not as an invalid number.
        QTest::newRow("quantity beyond 64 bits")
            << "99999999999999999999" << qint64(1) << qint64(0) << "„99999999999999999999” túl nagy mennyiség.";
    }
    void weights()
    {
        QFETCH(QString, quantity);
        QFETCH(qint64, factor);
        QFETCH(qint64, weight);
        QFETCH(QString, error);
        // Both outcomes are checked. A computed weight fails the row if an error was expected, and
        // the failure then shows that weight. An exception must carry exactly the expected text,
        // so an unexpected one fails against the empty cell.
        try {
            const qint64 w = estimatedWeight(quantity, factor);
            QVERIFY2(error.isEmpty(), qPrintable(QString::number(w)));
            QCOMPARE(w, weight);
        } catch (const ConversionError &e) {
            QCOMPARE(e.text(), error);
        }
    }

    void extras()
    {
        // Extras are joined without a separator, as each brings its own plus sign.
        QCOMPARE(extrasWith(QString(), "+fej"), QStringLiteral("+fej"));
        QCOMPARE(extrasWith("+fej", "+kabát"), QStringLiteral("+fej+kabát"));
        // Unticking removes every occurrence in any letter case, and nothing else.
        QCOMPARE(extrasWithout("+fej+kabát+FEJ, +Fej", "+fej"), QStringLiteral("+kabát, "));
        // Letter case is ignored for accented letters too, so "Á" matches "á".
        QCOMPARE(extrasWithout("+KABÁT+nyesi", "+kabát"), QStringLiteral("+nyesi"));
        QCOMPARE(extrasWithout("+nyesi", "+fej"), QStringLiteral("+nyesi"));
    }

    // What the sheet prints and the main window shows as a row's extras: the ticked boxes the
    // extras field does not hold yet, then the field.
    void shownExtrasOfARow_data()
    {
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<QString>("extras");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("ticks of another row") << "+fej+nyesi"
                                              << ""
                                              << "+fej+nyesi";
        QTest::newRow("comb-császár: the field holds them") << "+fej+kabát"
                                                            << "+fej+kabát"
                                                            << "+fej+kabát";
        // The tick is found inside a longer text and in another case, so it is not shown again.
        // The field keeps its own spelling.
        QTest::newRow("held in another case") << "+fej"
                                              << "+FEJ vékonyra"
                                              << "+FEJ vékonyra";
        QTest::newRow("ticks and a typed text") << "+kabát"
                                                << "csont nélkül"
                                                << "+kabát csont nélkül";
        // The ticks are judged one by one: "+nyesi" is already in the field and drops out, "+fej"
        // is left and goes before the field with one blank between.
        QTest::newRow("one held, one not") << "+fej+nyesi"
                                           << "+nyesi"
                                           << "+fej +nyesi";
        QTest::newRow("only the field") << ""
                                        << "darabolva"
                                        << "darabolva";
    }
    void shownExtrasOfARow()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, extras);
        QTEST(shownExtras(ticked, extras), "shown");
    }

    void quantitiesAndAmounts()
    {
        QCOMPARE(orderQuantity(" 12 "), qint64(12));
        QCOMPARE(orderQuantity("0"), qint64(0));
        QVERIFY_THROWS_EXCEPTION(ConversionError, orderQuantity("6a"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, orderQuantity("1,5"));
        // An empty quantity is an error here, not zero, so code that allows blank fields has to
        // deal with them before converting.
        QVERIFY_THROWS_EXCEPTION(ConversionError, orderQuantity(""));
        // Zero counts as nothing in each of these spellings, with a point, a comma or a minus
        // sign.
        for (const char *nothing : {"", " ", "0", "00", " 0 ", "0.0", "0,00", "-0"})
            QVERIFY2(!ordersAmount(QString::fromUtf8(nothing)), nothing);
        // Text that is no number, such as "x", counts as an amount, so it is not passed over like
        // an empty field.
        for (const char *something : {"1", "03", "0.5", "120", "x"})
            QVERIFY2(ordersAmount(QString::fromUtf8(something)), something);
    }

    void orderDateShortForm()
    {
        QCOMPARE(orderDateText("2031-03-14"), QStringLiteral("2031. 03. 14."));
        QCOMPARE(orderDateText(""), QString());
        // Text that cannot be read as a date comes back unchanged.
        QCOMPARE(orderDateText("holnap"), QStringLiteral("holnap"));
    }

    void rowKeys()
    {
        // Keys are in lower case and without accents, with an underscore in place of a hyphen or a
        // blank.
        QCOMPARE(orderRowKey("comb-császár"), QStringLiteral("comb_csaszar"));
        QCOMPARE(orderRowKey("bőrös"), QStringLiteral("boros"));
        QCOMPARE(orderRowKey("jardos bél"), QStringLiteral("jardos_bel"));
        QCOMPARE(orderRowKey("VSB"), QStringLiteral("vsb"));
        // A set drops duplicates, so it is as large as the row list only if no two labels give the
        // same key. Labels that differ only in case or accents would collide.
        QSet<QString> keys;
        for (const OrderRowSpec &r : orderRows())
            keys.insert(orderRowKey(r.label));
        QCOMPARE(keys.size(), int(orderRows().size())); // every row has its own objectNames
    }
};

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a .cpp file.
QTEST_MAIN(MessagingRulesTest)
#include "test_messaging_rules.moc"
