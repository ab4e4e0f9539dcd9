// Shipment weights driven through the widgets.
#include "intake/shipment_weights_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"

#include <QApplication>
#include <QPushButton>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

// Drives the weight entry screen as a user would: pick a delivery in the grid, type a weight,
// save, then compare what the widgets show with what `beszallitasok` holds. One TestEnv serves the
// whole class, while the two starting rows and the screen are made anew before each test.
// weights() reads the database in registration order, whereas the grid lists the newest first, so
// grid row 1 is weights()[0] at the start. Leaving and reopening the window are covered too,
// because both reload the grid.
class ShipmentWeightsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    std::unique_ptr<ShipmentWeightsScreen> screen;

    template <typename T> T *w(const char *name) { return child<T>(screen.get(), QString::fromLatin1(name)); }

    // Index 0 is the oldest delivery, A-1. A NULL kg also reads as an empty string here, so a
    // result of "" does not tell the two apart.
    QStringList weights()
    {
        QSqlQuery q = env->db.select("SELECT kg FROM beszallitasok ORDER BY ID");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // The user works in another window and comes back; another workstation registers a delivery
    // meanwhile.
    void leaveRegisterElsewhereAndComeBack(QWidget &other)
    {
        other.show();
        QApplication::setActiveWindow(&other);
        // On failure QCOMPARE returns only from this helper; the calling test runs on.
        QCOMPARE(QApplication::activeWindow(), &other);
        // Inserted while the other window is active, so the screen can only learn of the row when
        // it is activated again below.
        env->db.exec("INSERT INTO beszallitasok (datum, sorsz_intra, tenyeszet, cim, db, kg) VALUES "
                     "('2023-01-03', 'A-3', 'Harmadik', 'Győr', '30', '')");
        QApplication::setActiveWindow(screen.get());
        QCOMPARE(QApplication::activeWindow(), screen.get());
    }

    QString gridText(int row, int col)
    {
        auto *m = w<DataGrid>("deliveriesGrid")->model();
        return m->data(m->index(row, col)).toString();
    }

    // The ID comes first, so fields().mid(1) leaves the values a test can know in advance.
    QStringList fields()
    {
        QStringList out;
        for (const char *n :
             {"deliveryId", "deliveryDate", "deliveryKey", "supplier", "locality", "headCount", "weight"})
            out << w<QLineEdit>(n)->text();
        return out;
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_shipment_weights")); }
    void cleanupTestCase() { delete env; }
    void init()
    {
        env->reset();
        env->db.exec("INSERT INTO beszallitasok (datum, sorsz_intra, tenyeszet, cim, db, kg) VALUES "
                     "('2023-01-01', 'A-1', 'Első', 'Szeged', '10', '1000'), "
                     "('2023-01-02', 'A-2', 'Második', 'Pécs', '20', '')");
        // The rows above are already stored when the screen is built and first shown, so its first
        // load finds them.
        screen.reset(new ShipmentWeightsScreen(env->ctx));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The screen works on env->ctx, so it has to be gone before cleanupTestCase() deletes env.
    void cleanup() { screen.reset(); }

    void chooseAndSaveWithEnter()
    {
        QCOMPARE(gridText(0, 3), QString("Második")); // newest registration first
        // Row 1 is A-1, the delivery that already has a weight of 1000.
        clickRow(w<DataGrid>("deliveriesGrid"), 1);
        QCOMPARE(fields().mid(1), QStringList({"2023-01-01", "A-1", "Első", "Szeged", "10", "1000"}));
        QVERIFY(w<QLineEdit>("weight")->hasFocus());
        QVERIFY(w<QLineEdit>("supplier")->isReadOnly());
        replaceText(w<QLineEdit>("weight"), "1250");
        QTest::keyClick(w<QLineEdit>("weight"), Qt::Key_Return);
        QCOMPARE(weights(), QStringList({"1250", ""}));
        // A successful save empties all seven fields, the ID included, so no delivery stays
        // chosen.
        QCOMPARE(fields(), QStringList(7, QString()));
        QCOMPARE(gridText(1, 6), QString("1250"));
        // Saving changes an existing row and does not move it: A-2 is still on top.
        QCOMPARE(gridText(0, 3), QString("Második"));
    }

    void emptyWeightIsStoredEmpty()
    {
        clickRow(w<DataGrid>("deliveriesGrid"), 1);
        // Replaces the stored 1000, so the test shows that an empty input overwrites a weight and
        // does not turn into 0 or an error.
        replaceText(w<QLineEdit>("weight"), "");
        click(w<QPushButton>("saveButton"));
        QCOMPARE(weights(), QStringList({"", ""}));
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    void comingBackShowsNewDeliveriesAndKeepsTheInputs()
    {
        auto *grid = w<DataGrid>("deliveriesGrid");
        clickRow(grid, 1);
        const QString id = w<QLineEdit>("deliveryId")->text();
        QVERIFY(!id.isEmpty());
        replaceText(w<QLineEdit>("weight"), "13");

        QWidget other;
        leaveRegisterElsewhereAndComeBack(other);
        QCOMPARE(grid->model()->rowCount(), 3);
        // The new delivery takes row 0 and pushes A-1 from row 1 to row 2. The save below must
        // therefore go by the ID in the fields; by the old row number it would hit A-2.
        QCOMPARE(cell(grid, 0, "tenyeszet"), QString("Harmadik"));
        QCOMPARE(fields(), QStringList({id, "2023-01-01", "A-1", "Első", "Szeged", "10", "13"}));
        // Typing goes on where it stopped, and the weight lands on the chosen delivery.
        w<QLineEdit>("weight")->setFocus();
        // Puts the cursor after "13" with nothing selected, so typing "50" gives 1350 rather than
        // replacing the text.
        w<QLineEdit>("weight")->end(false);
        typeText(w<QLineEdit>("weight"), "50");
        QTest::keyClick(w<QLineEdit>("weight"), Qt::Key_Return);
        QCOMPARE(weights(), QStringList({"1350", "", ""}));
        QCOMPARE(fields(), QStringList(7, QString()));
    }

    void reopeningStartsFromEmptyFields()
    {
        clickRow(w<DataGrid>("deliveriesGrid"), 0);
        // Never saved: the last check finds A-2 still without a weight.
        replaceText(w<QLineEdit>("weight"), "777");
        screen->close();
        env->db.exec(
            "INSERT INTO beszallitasok (datum, sorsz_intra, tenyeszet) VALUES ('2023-01-03', 'A-3', 'Harmadik')");
        screen->show();
        QCOMPARE(fields(), QStringList(7, QString()));
        QCOMPARE(w<DataGrid>("deliveriesGrid")->model()->rowCount(), 3);
        QCOMPARE(weights(), QStringList({"1000", "", ""}));
    }

    void saveWithoutChosenRowChangesNothing()
    {
        replaceText(w<QLineEdit>("weight"), "999");
        click(w<QPushButton>("saveButton"));
        QCOMPARE(weights(), QStringList({"1000", ""}));
        // The typed 999 is dropped as well, although nothing was stored.
        QCOMPARE(fields(), QStringList(7, QString()));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        QCOMPARE(w<DataGrid>("deliveriesGrid")->model()->rowCount(), 2);
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ShipmentWeightsTest)
#include "test_shipment_weights.moc"
