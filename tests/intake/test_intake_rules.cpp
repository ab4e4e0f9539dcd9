// The intake rules without windows or database: delivery key, foreign counties, household codes,
// the row written at registration, tag values, TRACES text, sheet words, import file decoding.
#include "data/errors.h"
#include "intake/delivery_rules.h"
#include "intake/supplier_import.h"

#include <QStringDecoder>
#include <QtTest>

using namespace vz;
using namespace vz::intake;

// Calls the intake functions directly and compares their results with exact values: table rows for
// counties and keys, filled IntakeInputs for the record, the tag and the TRACES lines, raw bytes
// for the import decoder. A slot ending in _data runs before its namesake, which then fetches one
// row at a time by column name and type. The class holds no fields and each test builds its own
// input, so the tests may run in any order.
class IntakeRulesTest : public QObject {
    Q_OBJECT

private slots:
    void foreignCounty_data()
    {
        QTest::addColumn<QString>("county");
        QTest::addColumn<bool>("foreign");
        // The column type is QString, so the C string is converted here, while newRow takes the
        // same C string as the row's name.
        for (const char *c : {"SK", "CZ", "DE", "PL", "HR"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
        QTest::newRow("RO is domestic") << "RO" << false;
        // The match is exact: lower-case "sk" and "SK " with a trailing blank both count as
        // domestic, so the function neither folds case nor trims.
        QTest::newRow("lower-case sk") << "sk" << false;
        QTest::newRow("SK with blank") << "SK " << false;
        QTest::newRow("HU") << "HU" << false;
        QTest::newRow("county name") << "Bács-Kiskun" << false;
        QTest::newRow("empty") << "" << false;
    }
    void foreignCounty()
    {
        QFETCH(QString, county);
        QFETCH(bool, foreign);
        QCOMPARE(isForeignCounty(county), foreign);
    }

    void deliveryKey_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("key");
        // A foreign key is the label followed by the trimmed serial: "INTRA.EU." and "  123 " give
        // "INTRA.EU.123". A domestic key is the trimmed serial alone.
        QTest::newRow("foreign, blanks around") << "INTRA.EU."
                                                << "  123 "
                                                << "INTRA.EU.123";
        QTest::newRow("domestic") << "Sorszám:"
                                  << " 4567 "
                                  << "4567";
        // A blank after the domestic label must not turn the label into a prefix of the key.
        QTest::newRow("domestic label with blank") << "Sorszám: "
                                                   << "4567"
                                                   << "4567";
        // With no serial the foreign key still holds the label and is not empty, whereas the
        // domestic key is. An emptiness test on the key therefore tells only domestic deliveries
        // without a serial.
        QTest::newRow("foreign, empty serial") << "INTRA.EU."
                                               << ""
                                               << "INTRA.EU.";
        QTest::newRow("domestic, empty") << "Sorszám:"
                                         << ""
                                         << "";
    }
    void deliveryKey()
    {
        QFETCH(QString, label);
        QFETCH(QString, serial);
        QFETCH(QString, key);
        // The namespace has to be spelled out: inside the class the plain name finds this slot and
        // hides the function under test.
        QCOMPARE(intake::deliveryKey(label, serial), key);
    }

    void householdCode()
    {
        // The boundary lies between 100 and 101; blanks around the number are ignored.
        QCOMPARE(isHouseholdSupplierCode("100"), false);
        QCOMPARE(isHouseholdSupplierCode("101"), true);
        QCOMPARE(isHouseholdSupplierCode(" 105 "), true);
        QCOMPARE(isHouseholdSupplierCode("7"), false);
        // Text that is no whole number throws instead of returning false: "10a" is not read as 10,
        // and an empty code throws as well. Callers have to expect ConversionError while a code is
        // still incomplete.
        QVERIFY_THROWS_EXCEPTION(ConversionError, isHouseholdSupplierCode("10a"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, isHouseholdSupplierCode(""));
    }

    void emptyInputsGiveDefaultFlags()
    {
        // Only the two dates are set, so the other values compared below show what an untouched
        // form writes: hour 7, "N" for the flags and "B" for the origin.
        IntakeInputs in;
        in.arrivalDate = QDate(2023, 6, 20);
        in.dispatchDate = QDate(2023, 6, 19);
        const DeliveryRecord r = makeDeliveryRecord(in);
        QCOMPARE(r.datum, QString("2023-06-20"));
        QCOMPARE(r.ora, QString("7"));
        QCOMPARE(r.kidatum, QString("2023-06-19"));
        QCOMPARE(r.levagott, QString("N"));
        QCOMPARE(r.orszag, QString("B"));
        QCOMPARE(r.ht, QString("N"));
        QCOMPARE(r.fert, QString("N"));
        QCOMPARE(r.bervagas, QString(""));
        QCOMPARE(r.sorsz_intra, QString(""));
        // Names and values are two lists paired by position, so a new column has to enter both at
        // the same place.
        QCOMPARE(DeliveryRecord::columns().size(), 26);
        QCOMPARE(r.values().size(), 26);
    }

    void recordTrimsAndFlags()
    {
        IntakeInputs in;
        in.arrivalDate = QDate(2021, 1, 5);
        in.dispatchDate = QDate(2021, 1, 4);
        in.arrivalHour = 14;
        in.supplierName = " Kovács Béla ";
        in.locality = " Mórahalom ";
        in.plate = "ABC-123";
        in.trailerPlate = "XYZ-987";
        in.headCount = " 120 ";
        in.contractSlaughter = true;
        in.foreign = true;
        in.household = true;
        in.infectedArea = true;
        in.supplierCode = " 12 ";
        in.serialLabel = serialLabelForeign;
        in.serial = " 123 ";
        // Only the outer blanks go: " 1 2 " becomes "1 2", and the blank between the pens stays.
        in.pens = " 1 2 ";
        in.integrator = " Integ ";
        in.weight = " 12000 ";
        in.county = " SK ";
        in.holdingCode = "6038219";
        in.documentType = "BEJELENTES";
        in.countryCode = " SK ";
        in.dispatchHoldingCode = " 777 ";
        in.importNoteNumber = " IMP1 ";
        in.notReported = " 0 ";
        const DeliveryRecord r = makeDeliveryRecord(in);
        // The values stand in the order of DeliveryRecord::columns(). The delivery key appears
        // twice, in the tenth place and in the last, both built from the label and the trimmed "
        // 123 ".
        const QStringList expected = {
            "2021-01-05", "14",         "Kovács Béla",  "Mórahalom", "ABC-123",     "XYZ-987",    "120",
            "Bérvágás",   "12",         "INTRA.EU.123", "1 2",       "Integ",       "N",          "K",
            "I",          "12000",      "SK",           "I",         "6038219",     "BEJELENTES", "SK",
            "777",        "2021-01-04", "IMP1",         "0",         "INTRA.EU.123"};
        QCOMPARE(r.values(), expected);
    }

    void tagValues()
    {
        IntakeInputs in;
        in.arrivalDate = QDate(2023, 6, 20);
        in.arrivalHour = 9;
        in.foreign = true;
        in.serialLabel = serialLabelForeign;
        in.serial = " 123 ";
        in.plate = "AAA111";
        in.trailerPlate = "BBB222";
        in.contractSlaughter = false;
        const LivestockTag t = makeLivestockTag(in);
        QCOMPARE(t.serialCaption, QString("INTRA.EU."));
        // The tag keeps the blanks around the serial, unlike the delivery record, which trims
        // them.
        QCOMPARE(t.serial, QString(" 123 "));
        QCOMPARE(t.plates, QString("AAA111 / BBB222"));
        QCOMPARE(t.arrivalDay, QString("2023. 06. 20. nap"));
        QCOMPARE(t.arrivalHour, QString("9 óra"));
        QVERIFY(!t.contractSlaughter);
        // Only the flag changes while serialLabel still holds the foreign label, so the caption
        // must follow the flag and not the label.
        in.foreign = false;
        QCOMPARE(makeLivestockTag(in).serialCaption, QString("Sorszám:"));
    }

    void tracesLines()
    {
        IntakeInputs in;
        in.arrivalDate = QDate(2023, 6, 20);
        in.county = "SK";
        in.headCount = "80";
        in.serialLabel = serialLabelForeign;
        in.serial = "123";
        // The separator lines hold one blank each and are not empty; two of them precede the
        // signature. The last data line carries the whole delivery key, "INTRA.EU." plus "123",
        // not the bare serial.
        const QStringList expected = {"Beérkezett külföldi",
                                      " ",
                                      "Beérkezés dátuma: 2023-06-20",
                                      " ",
                                      "Feladás helye: SK SAJÁT",
                                      " ",
                                      "Mennyiség: 80 db",
                                      " ",
                                      "INTRAKÓD: INTRA.EU.123",
                                      " ",
                                      " ",
                                      "Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás"};
        QCOMPARE(tracesNotificationLines(in), expected);
    }

    void sheetWords()
    {
        QCOMPARE(originText("K").value(), QString("Külföld"));
        QCOMPARE(originText("B").value(), QString("Belföld"));
        // An unknown code gives no value rather than a default word, so the caller has to decide
        // what to show.
        QVERIFY(!originText("X").has_value());
        QCOMPARE(contractText("Bérvágás").value(), QString("Igen"));
        // Empty is a valid contract value meaning no, matching the empty bervagas written for an
        // ordinary delivery; the lower-case spelling is unknown.
        QCOMPARE(contractText("").value(), QString("Nem"));
        QVERIFY(!contractText("bérvágás").has_value());
        QCOMPARE(yesNoText("Y", "Y", "N").value(), QString("Igen"));
        QCOMPARE(yesNoText("N", "Y", "N").value(), QString("Nem"));
        // The second and third arguments are the codes for yes and no. An empty value equals
        // neither and yields nothing.
        QVERIFY(!yesNoText("", "I", "N").has_value());
    }

    void importDecodesUtf8AndWindows1250()
    {
        const QString text = QStringLiteral("7;Őrös Űrsula;Győr;Győr-Moson-Sopron");
        QCOMPARE(decodeImportFile(text.toUtf8()), text);
        // The three leading bytes are the UTF-8 byte order mark; left in, they would become part
        // of the first supplier code.
        QCOMPARE(decodeImportFile("\xEF\xBB\xBF" + text.toUtf8()), text);
        // "Őrös Űrsula" in Windows-1250: Ő = 0xD5, ű/Ű = 0xFB/0xDB, ő = 0xF5.
        const QByteArray cp = QByteArray("7;\xD5r\xF6s \xDBrsula;Gy\xF5r;Gy\xF5r-Moson-Sopron");
        // These bytes are not valid UTF-8, since 0xD5 announces a continuation byte and "r" is
        // none, so the decoder has to fall back to Windows-1250.
        QCOMPARE(decodeImportFile(cp), text);
        QCOMPARE(decodeWindows1250(cp), text);
    }

    void ownTableAgreesWithQtCodec()
    {
        QStringDecoder dec("windows-1250");
        if (!dec.isValid())
            QSKIP("this Qt has no Windows-1250 codec; the table is checked by importDecodesUtf8AndWindows1250");
        // The counter is an int because a char could never exceed 0xFF and the loop would not end.
        // Bytes below 0x80 are plain ASCII and need no table.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QByteArray one(1, char(b));
            // A new decoder for each byte keeps an error reported for one byte from showing up at
            // the next.
            QStringDecoder d("windows-1250");
            const QString viaQt = d.decode(one);
            if (d.hasError() || decodeWindows1250(one) == QString(QChar(0xFFFD)))
                continue; // undefined in the code page (Qt maps these to control characters)
            QCOMPARE(decodeWindows1250(one), viaQt);
        }
    }

    void importLinesAndCells()
    {
        // Both line endings are accepted, and the final one adds no empty line.
        QCOMPARE(importLines("a;b;c;d\r\ne;f;g;h\r\n"), QStringList({"a;b;c;d", "e;f;g;h"}));
        QCOMPARE(importLines("a;b;c;d\ne;f"), QStringList({"a;b;c;d", "e;f"}));
        // A line without a semicolon becomes an empty first cell plus the whole text, so the text
        // lands in the name column and not in the code column.
        QCOMPARE(importListCells("Kovács Béla Szeged"), QStringList({"", "Kovács Béla Szeged"}));
        // Cells keep their blanks, and cells beyond the fourth are kept too.
        QCOMPARE(importListCells(" 5 ; Név ;Hely;Megye;extra"),
                 QStringList({" 5 ", " Név ", "Hely", "Megye", "extra"}));
        // Short lines are not padded, so whoever reads the fields has to check their number first.
        QCOMPARE(importFields("5;Név"), QStringList({"5", "Név"}));
    }
};

QTEST_GUILESS_MAIN(IntakeRulesTest)
#include "test_intake_rules.moc"
