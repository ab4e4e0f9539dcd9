// Cell widths measured by digit-free forms equal QFontMetrics::horizontalAdvance of the text.
#include "data/background_fill.h"
#include "data/convert.h"
#include "grid_fonts.h"
#include "ui/cell_text_width.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <algorithm>
#include <limits>

using namespace vz;

class TestCellTextWidth : public QObject {
    Q_OBJECT
private slots:
    void widthsEqualTheFontsOwnMeasure_data()
    {
        vz::test::addGridFontRows();
        // Every installed family at a grid's size: a family with proportional or kerned digits
        // must fall back to measuring each text.
        for (const QString &family : QFontDatabase::families())
            QTest::newRow(qPrintable(family)) << QFont(family, 9);
    }

    void widthsEqualTheFontsOwnMeasure()
    {
        QFETCH(QFont, font);
        const QFontMetrics fm(font);
        CellTextWidth width(font);
        const QStringList texts = {"",
                                   "0",
                                   "7",
                                   "11",
                                   "1111111",
                                   "7706372",
                                   "3868328",
                                   "152899",
                                   "-7",
                                   "1.5",
                                   "24 720",
                                   "2018-12-17",
                                   "2024-03-05 07:30:00",
                                   "07:30",
                                   "INTRA.EU.4682340",
                                   "INTRA.EU.1111111",
                                   "IMP-2018/03191",
                                   "HU 1234567",
                                   "T1",
                                   "T4",
                                   // As long as the form before, differing in a letter, a letter
                                   // where it has a digit, or a letter beyond ASCII.
                                   "W4",
                                   "WA",
                                   "W7",
                                   "Ő7",
                                   "Ly7",
                                   "W1AV",
                                   "Fő utca 12.",
                                   "Őrség 2 Kft.",
                                   "Nagyon hosszú tenyésztő neve Kft.",
                                   "  12  ",
                                   "12\t34",
                                   "١٢٣",
                                   "🐖 12"};
        for (int round = 0; round < 2; ++round) // the second round reads the kept forms
            for (const QString &t : texts)
                QVERIFY2(width(t) == fm.horizontalAdvance(t),
                         qPrintable(QStringLiteral("%1: %2 != %3").arg(t).arg(width(t)).arg(fm.horizontalAdvance(t))));
    }

    void widestValueEqualsMeasuringEachValue_data() { widthsEqualTheFontsOwnMeasure_data(); }

    void widestValueEqualsMeasuringEachValue()
    {
        // Integers, dates and times are measured once per digit-free form where digits are drawn
        // alike; the widest must still be the widest of every value measured as it is shown.
        QFETCH(QFont, font);
        const QFontMetrics fm(font);
        CellTextWidth cellWidth(font);
        const TextWidth width{[&](const QString &t) { return cellWidth(t); },
                              CellTextWidth::digitsInterchangeable(font)};
        const QList<QVariant> values = {QVariant(7),
                                        QVariant(qint64(-7)),
                                        QVariant(qint64(1111111)),
                                        QVariant(qint64(-1)),
                                        QVariant(qint64(std::numeric_limits<qint64>::min())),
                                        QVariant(std::numeric_limits<quint64>::max()),
                                        QVariant(0u),
                                        QVariant(qint64(4)),
                                        QVariant(qint64(99999)),
                                        QVariant(qint64(10000)),
                                        QVariant(QDate(2024, 3, 5)),
                                        QVariant(QDate(1999, 12, 31)),
                                        QVariant(QDate(999, 1, 1)),
                                        QVariant(QDate(12000, 1, 1)),
                                        QVariant(QDate()),
                                        QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 30))),
                                        QVariant(QDateTime(QDate(2011, 11, 11), QTime(11, 11, 11))),
                                        QVariant(QMetaType(QMetaType::LongLong)),
                                        QVariant(QStringLiteral("INTRA.EU.1111111")),
                                        QVariant(2.5),
                                        QVariant(QStringLiteral("Őrség 2 Kft."))};
        for (qsizetype n = 1; n <= values.size(); ++n) {
            // Every prefix, in both orders: a value skipped as measured before must not be the widest.
            for (const bool reversed : {false, true}) {
                QList<QVariant> part = values.first(n);
                if (reversed)
                    std::reverse(part.begin(), part.end());
                int expected = 0;
                for (const QVariant &v : part)
                    expected = std::max(expected, fm.horizontalAdvance(displayText(v)));
                QCOMPARE(widestDisplayText(part, width), expected);
            }
        }
    }

    void aLargeResultLeavesRoomForTheDailyTexts()
    {
        // A measurer that has met tens of thousands of distinct names (a whole archive) keeps
        // the texts it meets after them too, and still gives every text its exact width.
        const QFont font(QStringLiteral("DejaVu Sans"), 9);
        const QFontMetrics fm(font);
        CellTextWidth width(font);
        const auto name = [](int n) {
            QString s = QStringLiteral("Név ");
            for (; n > 0; n /= 26)
                s += QChar(u'a' + n % 26);
            return s;
        };
        for (int n = 1; n <= 40000; ++n)
            QCOMPARE(width(name(n)), fm.horizontalAdvance(name(n)));
        const QStringList daily{QStringLiteral("Teljes kobzás"), QStringLiteral("Részleges kobzás"),
                                QStringLiteral("láda"), QStringLiteral("Kovarét-ZB Kft.")};
        for (const QString &t : daily)
            QCOMPARE(width(t), fm.horizontalAdvance(t));
        const qint64 laidOut = width.laidOut();
        for (int round = 0; round < 3; ++round)
            for (const QString &t : daily)
                QCOMPARE(width(t), fm.horizontalAdvance(t));
        QCOMPARE(width.laidOut(), laidOut);
        // Names from the generation before the last are still exact when met again.
        for (int n = 39990; n <= 40000; ++n)
            QCOMPARE(width(name(n)), fm.horizontalAdvance(name(n)));
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(width(name(n)), fm.horizontalAdvance(name(n)));
    }

    void bothWaysAreTaken()
    {
        // The installed fonts include some that pass the check (texts measured by their forms) and
        // some that fail it (each text measured): the table above compared both.
        int pass = 0, fail = 0;
        for (const QString &family : QFontDatabase::families())
            (CellTextWidth::digitsInterchangeable(QFont(family, 9)) ? pass : fail)++;
        QVERIFY2(pass > 0 && fail > 0, qPrintable(QStringLiteral("%1 pass, %2 fail").arg(pass).arg(fail)));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestCellTextWidth t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_cell_text_width.moc"
