// The shop order form and the shop list against the private database: weight estimates, the
// quantity check that waits until the field is left, the extras of "comb-császár", storing, listing,
// changing and reading back an order, the shop list and the printed order sheet.
#include "data/convert.h"
#include "messaging/order_rules.h"
#include "messaging/order_store.h"
#include "messaging/orders_screen.h"
#include "messaging/shop_list_screen.h"
#include "print/pdf_reader.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::messaging;
using namespace vz::test;

// One TestEnv serves the whole run, while init() gives each test emptied order tables, two shops
// and a new screen. Widgets are found by object name, put together from a prefix and the key of
// the row label. What the screen says or asks is collected in the lists of env->dialogs; they keep
// growing until clear() is called, so a test clears them before the step whose messages it
// compares.
class OrdersTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    std::unique_ptr<OrdersScreen> screen;

    // Waits until the window is exposed and active: the tests check hasFocus() and what happens
    // when a field is left, and a widget holds the keyboard focus only in the active window.
    // QVERIFY returns from open() alone, so a caller in the middle of a test goes on after a
    // failure here.
    void open()
    {
        screen = std::make_unique<OrdersScreen>(env->ctx);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    QLineEdit *edit(const QString &name) { return child<QLineEdit>(screen.get(), name); }
    // orderRowKey() turns a label into a plain name part: "comb-császár" becomes "comb_csaszar",
    // so this field is "quantity_comb_csaszar". Tests that write such a name out, like
    // edit("extras_comb_csaszar"), depend on the same rule.
    QLineEdit *quantity(const QString &label) { return edit("quantity_" + orderRowKey(label)); }
    QLineEdit *weight(const QString &label) { return edit("weight_" + orderRowKey(label)); }
    QComboBox *unit(const QString &label) { return child<QComboBox>(screen.get(), "unit_" + orderRowKey(label)); }
    // The extra is passed with its plus sign, as it appears in the texts; mid(1) drops the sign
    // for the name. "+fej" on "comb-császár" gives "extra_fej_comb_csaszar".
    QCheckBox *box(const QString &extra, const QString &label)
    {
        return child<QCheckBox>(screen.get(), "extra_" + orderRowKey(extra.mid(1)) + "_" + orderRowKey(label));
    }
    // Shows the page of a field, as a user would before typing into it.
    void showPageOf(QWidget *w)
    {
        auto *pages = child<QTabWidget>(screen.get(), "itemPages");
        // isAncestorOf() finds the field however deep it is nested in the page. A widget sits on
        // one page at most, so the loop needs no break. Fields on the other pages are hidden and
        // could not take the focus.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(w))
                pages->setCurrentIndex(i);
    }
    void typeQuantity(const QString &label, const QString &text)
    {
        showPageOf(quantity(label));
        replaceText(quantity(label), text);
    }
    // A click toggles the box, so a second call for the same box unticks it again.
    void clickBox(const QString &extra, const QString &label)
    {
        showPageOf(box(extra, label));
        click(box(extra, label));
    }
    void chooseUnit(const QString &label, const QString &u)
    {
        showPageOf(unit(label));
        unit(label)->setCurrentText(u);
    }
    // The shop box is editable and the name is typed into its line edit. Selecting the text first
    // lets the new name replace the old one; without it, a second choice in the same test would be
    // added to the first.
    void chooseShop(const QString &name)
    {
        auto *shop = child<QComboBox>(screen.get(), "shopName");
        shop->setFocus();
        shop->lineEdit()->selectAll();
        typeText(shop->lineEdit(), name);
    }
    void press(const QString &caption) { QTest::mouseClick(buttonByCaption(screen.get(), caption), Qt::LeftButton); }
    DataGrid *grid() { return child<DataGrid>(screen.get(), "orderGrid"); }
    // init() calls this before open(), so both names are in the table by the time the screen fills
    // its shop box. The name is bound as a parameter and needs no quoting.
    void addShop(const QString &name) { env->db.exec("INSERT INTO bolt (boltnev) VALUES (:p)", {{"p", name}}); }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_orders")); }
    void cleanupTestCase() { delete env; }
    // The tests compare absolute row counts, so both order tables have to be empty at the start of
    // each one. The screen is opened last because it reads the shops.
    void init()
    {
        env->reset();
        env->db.exec("TRUNCATE TABLE rendeles");
        env->db.exec("TRUNCATE TABLE rendeles_tetel");
        addShop("Kovarét Húsbolt - Piac tér");
        addShop("Tölgyháti Hentesbolt");
        open();
    }
    // Destroys the screen before the next init() resets the database, and after the last test
    // before cleanupTestCase() deletes the env whose context the screen was built with.
    void cleanup() { screen.reset(); }

    void opensForTomorrowWithTheShopsAndStartingValues()
    {
        QCOMPARE(screen->windowTitle(), QStringLiteral("Rendelések"));
        QCOMPARE(child<QDateEdit>(screen.get(), "orderDate")->date(), QDate::currentDate().addDays(1));
        auto *shop = child<QComboBox>(screen.get(), "shopName");
        QCOMPARE(shop->count(), 2);
        QCOMPARE(shop->itemText(0), QStringLiteral("Kovarét Húsbolt - Piac tér"));
        // Goes through the rows the form itself is described by, so a row added to orderRows() is
        // checked here too. The unit box is looked up just for rows that have a unit.
        for (const OrderRowSpec &r : orderRows()) {
            QCOMPARE(quantity(r.label)->text(), QStringLiteral("0"));
            QCOMPARE(weight(r.label)->text(), QStringLiteral("0"));
            if (r.hasUnit())
                QCOMPARE(unit(r.label)->currentText(), r.defaultUnit);
        }
        // The two buttons show the mode of the form: for a new order the change button is hidden
        // and the store button enabled. Clicking an order in the grid turns both round.
        QVERIFY(!buttonByCaption(screen.get(), "Rendelés módosítása")->isVisible());
        QVERIFY(buttonByCaption(screen.get(), "Rendelés rögzítése")->isEnabled());
        // Rows still at their starting values give no item at all, not items with quantity 0.
        QVERIFY(screen->itemsOnForm().empty());
    }

    void weightsFollowTheQuantity()
    {
        // The estimate is the quantity times a fixed weight per piece: 3 × 30 = 90 for "fél", 2 ×
        // 40 = 80 for "bőrös" and 5 × 30 = 150 for "kisbőrös".
        typeQuantity("fél", "3");
        QCOMPARE(weight("fél")->text(), QStringLiteral("90"));
        typeQuantity("bőrös", "2");
        QCOMPARE(weight("bőrös")->text(), QStringLiteral("80"));
        typeQuantity("kisbőrös", "5");
        QCOMPARE(weight("kisbőrös")->text(), QStringLiteral("150"));
        // Cleared: the quantity turns back into "0", the weight into 0, and the next digit replaces it.
        quantity("fél")->setFocus();
        quantity("fél")->selectAll();
        // A real key press is sent, not setText(), so the field goes through the same editing
        // steps as under a user's hands.
        QTest::keyClick(quantity("fél"), Qt::Key_Backspace);
        QCOMPARE(quantity("fél")->text(), QStringLiteral("0"));
        QCOMPARE(weight("fél")->text(), QStringLiteral("0"));
        // The digit takes the place of the "0" that the form put in by itself, so the field reads
        // "7" and not "07" or "70", and the weight is 7 × 30 = 210.
        QTest::keyClick(quantity("fél"), '7');
        QCOMPARE(quantity("fél")->text(), QStringLiteral("7"));
        QCOMPARE(weight("fél")->text(), QStringLiteral("210"));
        // 100,000,000 × 30 does not fit into 32 bits.
        typeQuantity("fél", "100000000");
        // The largest signed 32-bit number is 2,147,483,647, so this product shows that the weight
        // is computed in a wider type.
        QCOMPARE(weight("fél")->text(), QStringLiteral("3000000000"));
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    // The weight per piece depends on the unit. With a quantity of 4, the starting unit gives 4 ×
    // 2 = 8, "r." gives 4 × 15 = 60 and "l." gives 4 × 20 = 80; "kg" takes the quantity itself as
    // the weight. Choosing a unit is enough to compute the row again, without touching the
    // quantity.
    void liverWeightFollowsItsUnit()
    {
        typeQuantity("máj", "4");
        QCOMPARE(weight("máj")->text(), QStringLiteral("8"));
        chooseUnit("máj", "r.");
        QCOMPARE(weight("máj")->text(), QStringLiteral("60"));
        chooseUnit("máj", "l.");
        QCOMPARE(weight("máj")->text(), QStringLiteral("80"));
        chooseUnit("máj", "kg");
        QCOMPARE(weight("máj")->text(), QStringLiteral("4"));
        // A unit changed on the page "Egyebek" computes the liver row again, too.
        weight("máj")->setText("999");
        // The 999 planted in the field differs from the right result, so finding 4 again proves
        // that the row was really computed and not just left alone.
        chooseUnit("kabát", "kg");
        QCOMPARE(weight("máj")->text(), QStringLiteral("4"));
        // Other rows are not estimated.
        typeQuantity("szív", "6");
        // Such a row keeps the weight 0 whatever its quantity, and is stored and printed with that
        // 0.
        QCOMPARE(weight("szív")->text(), QStringLiteral("0"));
    }

    void aWrongQuantityIsMarkedAndReportedOnceWhenLeft()
    {
        typeQuantity("fél", "1");
        QCOMPARE(weight("fél")->text(), QStringLiteral("30"));
        // typeQuantity() leaves the focus in the field with the cursor behind the "1", so this key
        // makes it "1a".
        QTest::keyClick(quantity("fél"), 'a');
        QCOMPARE(quantity("fél")->text(), QStringLiteral("1a"));
        // While typing: marked, the weight unchanged, no box stealing the focus.
        QVERIFY(env->dialogs.errors.isEmpty());
        // The mark is a dynamic property of the field. A property that was never set reads as
        // false, so the later check for the missing mark holds either way.
        QVERIFY(quantity("fél")->property("invalidInput").toBool());
        QCOMPARE(weight("fél")->text(), QStringLiteral("30"));
        QVERIFY(quantity("fél")->hasFocus());
        // Leaving the field shows the message once.
        weight("bőrös")->setFocus();
        QCOMPARE(env->dialogs.errors, QStringList{"„1a” nem érvényes egész szám."});
        // Coming back and leaving again without changing the text must not report it a second
        // time, so the list stays at one error.
        quantity("fél")->setFocus();
        weight("bőrös")->setFocus();
        QCOMPARE(env->dialogs.errors.size(), 1);
        // Storing is refused with the same message while it stands.
        chooseShop("Tölgyháti Hentesbolt");
        env->dialogs.clear();
        // A shop has been chosen, so a missing shop cannot be the reason for the refusal. Clearing
        // the dialogs after that choice leaves just the message of this press in the list.
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.errors, QStringList{"„1a” nem érvényes egész szám."});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 0);
        // Mended: the mark goes.
        typeQuantity("fél", "2");
        QVERIFY(!quantity("fél")->property("invalidInput").toBool());
        QCOMPARE(weight("fél")->text(), QStringLiteral("60"));
        // A product beyond 64 bits is refused the same way.
        env->dialogs.clear();
        // The quantity itself, eighteen nines, fits into 64 bits; its product with 40 is about
        // 4.0e19 and passes the limit of about 9.22e18. After seventeen nines the product was
        // 3999999999999999960, which still fits, and that is the weight left standing.
        typeQuantity("bőrös", "999999999999999999");
        weight("fél")->setFocus();
        QCOMPARE(env->dialogs.errors, QStringList{"„999999999999999999” túl nagy mennyiség."});
        // The weight keeps the last product that fitted (typed one digit less).
        QCOMPARE(weight("bőrös")->text(), QStringLiteral("3999999999999999960"));
    }

    // The rows without a weight estimate take only whole numbers as well: marked while typing,
    // reported once when the field is left, and the order is not stored while it stands.
    void aQuantityWithoutEstimateIsCheckedToo_data()
    {
        // Each data row pairs another kind of product with another kind of wrong text: a digit
        // followed by a letter, a decimal comma, and a word without a digit.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::newRow("offal") << "szív"
                               << "6a";
        QTest::newRow("other product") << "kabát"
                                       << "1,5";
        QTest::newRow("half-carcass with extras") << "francia"
                                                  << "két";
    }
    void aQuantityWithoutEstimateIsCheckedToo()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        chooseShop("Tölgyháti Hentesbolt");
        // One valid quantity keeps the order from being empty, so the refusal below can come only
        // from the wrong text in the other row.
        typeQuantity("fél", "1");
        typeQuantity(label, typed);
        QVERIFY(quantity(label)->property("invalidInput").toBool());
        QVERIFY(env->dialogs.errors.isEmpty());
        weight(label)->setFocus();
        const QString message = "„" + typed + "” nem érvényes egész szám.";
        QCOMPARE(env->dialogs.errors, QStringList{message});
        env->dialogs.clear();
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.errors, QStringList{message});
        // Errors and plain messages are separate lists; an empty one here means that neither
        // "stored" nor "nothing ordered" was shown beside the error.
        QVERIFY(env->dialogs.messages.isEmpty());
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 0);
        // The refusal also puts the cursor back into the field that has to be mended, although
        // pressing the button came after leaving it.
        QVERIFY(quantity(label)->hasFocus());
        // Mended, it is stored.
        typeQuantity(label, "6");
        QVERIFY(!quantity(label)->property("invalidInput").toBool());
        env->dialogs.clear();
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::stored});
        // "fél" was stored as an item of the same order, so the query picks the row under test by
        // its label.
        QCOMPARE(env->db.scalar("SELECT mennyiseg FROM rendeles_tetel WHERE tetel = :p", {{"p", label}}).toString(),
                 QStringLiteral("6"));
    }

    // An order that orders nothing is refused, however often the button is pressed; a remark or a
    // ticked box alone orders nothing.
    void anEmptyOrderIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("nothing filled in") << "";
        QTest::newRow("a quantity typed back to 0") << "zero";
        QTest::newRow("only a remark") << "remark";
        QTest::newRow("only ticked boxes") << "boxes";
    }
    void anEmptyOrderIsRefused()
    {
        QFETCH(QString, what);
        chooseShop("Tölgyháti Hentesbolt");
        if (what == "zero") {
            typeQuantity("fél", "3");
            typeQuantity("fél", "0");
        } else if (what == "remark") {
            showPageOf(edit("remark_fel"));
            replaceText(edit("remark_fel"), "holnap reggel");
        } else if (what == "boxes") {
            // The two ticks work differently: on "comb-császár" the tick also writes "+fej" into
            // the extras field, on "karajos" it stays a mere tick. Neither makes an order,
            // although beside a real quantity such a row is stored as an item with quantity 0.
            clickBox("+fej", "comb-császár");
            clickBox("+nyesi", "karajos");
        }
        // Three presses must give three equal messages, which the list built with QStringList(3,
        // ...) stands for. The counter has an underscore because a plain "press" would hide the
        // helper called in the loop.
        for (int press_ = 0; press_ < 3; ++press_)
            press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.messages, QStringList(3, ordertexts::nothingOrdered));
        QVERIFY(env->dialogs.errors.isEmpty());
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 0);
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles_tetel").toInt(), 0);
        QCOMPARE(grid()->model()->rowCount(), 0);
        // Nothing typed is lost.
        if (what == "remark")
            QCOMPARE(edit("remark_fel")->text(), QStringLiteral("holnap reggel"));
        if (what == "boxes")
            QVERIFY(box("+nyesi", "karajos")->isChecked());
    }

    // The same order (date, shop, items) stored once already, here or at another workstation: the
    // user is asked before it is stored again; No keeps the form as it is.
    void theSameOrderTwiceIsAskedFirst()
    {
        // The day is set once and stays on the form after storing; the repeated order counts as
        // the same only because of that. It also has to agree with the date text "2031-03-14" that
        // the second connection stores below.
        const QDate day(2031, 3, 14);
        child<QDateEdit>(screen.get(), "orderDate")->setDate(day);
        // Storing clears the form, so the same order has to be filled in again. The helper relies
        // on a cleared form: clickBox() toggles, and on a box still ticked it would take the tick
        // away and make a different order.
        auto fill = [&] {
            chooseShop("Tölgyháti Hentesbolt");
            typeQuantity("fél", "3");
            clickBox("+nyesi", "karajos");
        };
        fill();
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::stored});
        QVERIFY(env->dialogs.questions.isEmpty());

        // The same once more: asked, No stores nothing and keeps the form.
        fill();
        env->dialogs.clear();
        // The answer is queued before the press, because the question is put and answered while
        // the click is being handled; false stands for No.
        env->dialogs.answers.enqueue(false);
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.questions, QStringList{ordertexts::sameOrderStored});
        QVERIFY(env->dialogs.messages.isEmpty());
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 1);
        QCOMPARE(quantity("fél")->text(), QStringLiteral("3"));
        // Another shop, day or item is another order: not asked.
        typeQuantity("bőrös", "1");
        env->dialogs.clear();
        // The form kept after No still holds "fél" and the tick on "karajos". With "bőrös" added,
        // the items differ from the stored ones while day and shop are the same, so one item is
        // enough to make another order.
        press("Rendelés rögzítése");
        QVERIFY(env->dialogs.questions.isEmpty());
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::stored});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 2);

        // Stored meanwhile at another workstation, on its own connection: asked here; Yes stores it.
        Database other(QStringLiteral("other_workstation"));
        other.open(TestServer::settings(env->dbName));
        // The id 0 marks a new order. The item has to equal what the form will produce below, down
        // to the estimated weight of 4 × 15 = 60 for the unit "r."; otherwise the two would not
        // count as the same.
        OrderStore(other).storeOrder(
            {0, "2031-03-14", "Kovarét Húsbolt - Piac tér", {{"máj", "4", "r.", "60", "", "", ""}}});
        chooseShop("Kovarét Húsbolt - Piac tér");
        typeQuantity("máj", "4");
        chooseUnit("máj", "r.");
        env->dialogs.clear();
        env->dialogs.answers.enqueue(true);
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.questions, QStringList{ordertexts::sameOrderStored});
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::stored});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles WHERE boltnev = 'Kovarét Húsbolt - Piac tér'").toInt(),
                 2);
        // The grid lists all orders of the day: two of the first shop, the one written through the
        // other connection and the one just stored here.
        QCOMPARE(grid()->model()->rowCount(), 4);
    }

    void extrasOfCombCsaszar()
    {
        const QString row = QStringLiteral("comb-császár");
        QLineEdit *extras = edit("extras_" + orderRowKey(row));
        clickBox("+fej", row);
        clickBox("+kabát", row);
        QCOMPARE(extras->text(), QStringLiteral("+fej+kabát"));
        // Unticking removes the caption in any letter case.
        extras->setText("+FEJ+kabát+Fej");
        // "+fej" is still ticked, since setText() changed only the text, so this click unticks it.
        // Both "+FEJ" and "+Fej" have to go, and "+kabát" between them stays whole.
        clickBox("+fej", row);
        QCOMPARE(extras->text(), QStringLiteral("+kabát"));
        // Ticking appends at the end, giving "+kabát+nyesi"; unticking "+kabát" then removes the
        // front part and leaves "+nyesi".
        clickBox("+nyesi", row);
        clickBox("+kabát", row);
        QCOMPARE(extras->text(), QStringLiteral("+nyesi"));
        // The boxes of the other rows write nothing.
        clickBox("+fej", "francia");
        QCOMPARE(edit("extras_francia")->text(), QString());
    }

    void anOrderIsStoredListedChangedAndReadBack()
    {
        QDate day(2031, 3, 14);
        child<QDateEdit>(screen.get(), "orderDate")->setDate(day);
        // Nothing stored without a shop.
        typeQuantity("fél", "3");
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::noShop});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 0);

        // The refusal kept the form, so the 3 typed for "fél" is still there and becomes the first
        // item of the order stored below.
        env->dialogs.clear();
        chooseShop("Tölgyháti Hentesbolt");
        typeQuantity("máj", "4");
        chooseUnit("máj", "r.");
        clickBox("+fej", "comb-császár");
        typeQuantity("comb-császár", "2");
        edit("remark_comb_csaszar")->setText("vékonyra");
        clickBox("+nyesi", "karajos");
        press("Rendelés rögzítése");
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::stored});
        QVERIFY(env->dialogs.errors.isEmpty());
        // The form is ready for the next order; the grid lists the stored one.
        QCOMPARE(quantity("fél")->text(), QStringLiteral("0"));
        QCOMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID:"));
        QCOMPARE(cell(grid(), 0, "Megrendelő:"), QStringLiteral("Tölgyháti Hentesbolt"));
        // The id is taken from the grid as a user would see it, and then has to find the same
        // order through the store.
        const qint64 id = cell(grid(), 0, "ID:").toLongLong();

        OrderStore store(env->db);
        // The fields are label, quantity, unit, weight, ticked boxes, text of the extras field and
        // remark. "karajos" is an item because of its tick, with quantity 0. The items come in the
        // order of the form's rows, not of typing: "máj" was filled in before "comb-császár" and
        // still stands last.
        const std::vector<OrderItem> first{
            {"fél", "3", "", "90", "", "", ""},
            {"comb-császár", "2", "", "0", "+fej", "+fej", "vékonyra"},
            {"karajos", "0", "", "0", "+nyesi", "", ""},
            {"máj", "4", "r.", "60", "", "", ""},
        };
        auto order = store.order(id);
        QVERIFY(order);
        QCOMPARE(order->datum, QStringLiteral("2031-03-14"));
        QCOMPARE(order->boltnev, QStringLiteral("Tölgyháti Hentesbolt"));
        QVERIFY(order->items == first);

        // Another day lists nothing; back to the day, a click loads the order for changing.
        child<QDateEdit>(screen.get(), "orderDate")->setDate(day.addDays(1));
        QCOMPARE(grid()->model()->rowCount(), 0);
        child<QDateEdit>(screen.get(), "orderDate")->setDate(day);
        clickRow(grid(), 0);
        QVERIFY(buttonByCaption(screen.get(), "Rendelés módosítása")->isVisible());
        QVERIFY(!buttonByCaption(screen.get(), "Rendelés rögzítése")->isEnabled());
        QCOMPARE(screen->editedOrderId(), id);
        QCOMPARE(quantity("fél")->text(), QStringLiteral("3"));
        QCOMPARE(unit("máj")->currentText(), QStringLiteral("r."));
        QCOMPARE(weight("máj")->text(), QStringLiteral("60"));
        QVERIFY(box("+fej", "comb-császár")->isChecked());
        QVERIFY(box("+nyesi", "karajos")->isChecked());
        QCOMPARE(edit("extras_comb_csaszar")->text(), QStringLiteral("+fej")); // loading adds nothing
        // Collecting the items from the loaded form gives back exactly what was stored, so an
        // order opened and saved without a change would keep its items.
        QVERIFY(screen->itemsOnForm() == first);

        // The change covers each case at once: "fél" at 0 drops out of the items, "bőrös" comes in
        // with 1 × 40 = 40, "máj" gets 4 × 20 = 80 through its new unit, and the shop is another
        // one.
        typeQuantity("fél", "0");
        typeQuantity("bőrös", "1");
        chooseUnit("máj", "l.");
        chooseShop("Kovarét Húsbolt - Piac tér");
        env->dialogs.clear();
        press("Rendelés módosítása");
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::updated});
        QVERIFY(!buttonByCaption(screen.get(), "Rendelés módosítása")->isVisible());
        QVERIFY(buttonByCaption(screen.get(), "Rendelés rögzítése")->isEnabled());
        // Still one order: the change is written to the same id and does not store a second one.
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles").toInt(), 1);
        const std::vector<OrderItem> changed{
            {"bőrös", "1", "", "40", "", "", ""},
            {"comb-császár", "2", "", "0", "+fej", "+fej", "vékonyra"},
            {"karajos", "0", "", "0", "+nyesi", "", ""},
            {"máj", "4", "l.", "80", "", "", ""},
        };
        order = store.order(id);
        QCOMPARE(order->boltnev, QStringLiteral("Kovarét Húsbolt - Piac tér"));
        QVERIFY(order->items == changed);
        QCOMPARE(cell(grid(), 0, "Megrendelő:"), QStringLiteral("Kovarét Húsbolt - Piac tér"));
        QVERIFY(!env->db.scalar("SELECT modositva FROM rendeles").isNull());

        // The main window's summary reads the newest order.
        QCOMPARE(store.newestOrder()->id, id);
        // A line shows the weight only when it is not 0, and the unit only when there is one.
        // "comb-császár" has "+fej" both as a tick and in its extras text, yet the line shows it
        // once; the remark follows after a dash.
        QCOMPARE(orderItemLines(*order),
                 (QStringList{"bőrös: 1 (40 kg.)", "comb-császár: 2 +fej – vékonyra", "karajos: 0 +nyesi",
                              "máj: 4 l. (80 kg.)"}));
    }

    void changingAnOrderDeletedMeanwhileIsRefused()
    {
        OrderStore store(env->db);
        // The order is written past the form and dated tomorrow, the day the form opens with, so
        // that the newly opened screen lists it at once.
        const qint64 id = store.storeOrder({0,
                                            dateText(QDate::currentDate().addDays(1)),
                                            "Tölgyháti Hentesbolt",
                                            {{"fél", "1", "", "30", "", "", ""}}});
        screen.reset();
        open();
        clickRow(grid(), 0);
        // Deletes just the head of the order while it is open for changing. Its item row stays in
        // the table, and the refused change must leave that row there.
        env->db.exec("DELETE FROM rendeles WHERE id = :p", {{"p", id}});
        typeQuantity("fél", "2");
        press("Rendelés módosítása");
        QCOMPARE(env->dialogs.errors, QStringList{ordertexts::orderGone});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM rendeles_tetel").toInt(), 1); // rolled back
        QVERIFY(buttonByCaption(screen.get(), "Rendelés módosítása")->isVisible()); // nothing lost
        QCOMPARE(quantity("fél")->text(), QStringLiteral("2"));
    }

    void theShopListAddsShopsAndHidesTheKey()
    {
        press("Új");
        // The shop list is a child of the order screen and is found by its type. The pointer is
        // checked before it is used, as findChild() gives null when nothing was opened.
        auto *shops = screen->findChild<ShopListScreen *>();
        QVERIFY(shops && shops->isVisible());
        QCOMPARE(shops->windowTitle(), QStringLiteral("Bolt rögzítés:"));
        auto *table = child<QTableView>(shops, "shopGrid");
        QCOMPARE(table->model()->rowCount(), 2);
        int shown = 0;
        // Counts the visible columns and requires each one to be "boltnev"; together with the
        // count of 1 this means that every other column, the key among them, is hidden.
        for (int c = 0; c < table->model()->columnCount(); ++c)
            if (!table->isColumnHidden(c)) {
                ++shown;
                QCOMPARE(table->model()->headerData(c, Qt::Horizontal).toString(), QStringLiteral("boltnev"));
            }
        QCOMPARE(shown, 1);
        QVERIFY(shops->findChild<QWidget *>("shopNavigator"));

        auto *name = child<QLineEdit>(shops, "shopName");
        replaceText(name, " Alföldi Hús ");
        QTest::mouseClick(buttonByCaption(shops, "Mentés"), Qt::LeftButton);
        // The message repeats the name as typed, with its outer blanks, while the table gets the
        // trimmed name.
        QCOMPARE(env->dialogs.messages, QStringList{"\" Alföldi Hús \" Bolt felvételre került."});
        QCOMPARE(env->db.scalar("SELECT boltnev FROM bolt ORDER BY id DESC LIMIT 1").toString(),
                 QStringLiteral("Alföldi Hús"));
        QCOMPARE(name->text(), QString());
        // focusWidget() tells which child of the shop window has its focus, whether or not that
        // window is the active one.
        QCOMPARE(shops->focusWidget(), name); // the focus goes back into the field
        QCOMPARE(table->model()->rowCount(), 3);
        // The new shop has the highest id but stands first, so the list is sorted by name and not
        // by entry. The shop box of the order form, open all the while, has to take over the new
        // name as well.
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Alföldi Hús")); // by name
        auto *shop = child<QComboBox>(screen.get(), "shopName");
        QCOMPARE(shop->count(), 3);
        QCOMPARE(shop->itemText(0), QStringLiteral("Alföldi Hús"));

        // A name of blanks only is refused.
        env->dialogs.clear();
        replaceText(name, "   ");
        QTest::mouseClick(buttonByCaption(shops, "Mentés"), Qt::LeftButton);
        QCOMPARE(env->dialogs.messages, QStringList{ordertexts::shopNameEmpty});
        QCOMPARE(env->db.scalar("SELECT COUNT(*) FROM bolt").toInt(), 3);
        shops->close();
    }

    void theOrderSheetPrints()
    {
        QTemporaryDir pdfs;
        // With a folder set, print() writes PDF files there and returns their paths. The context
        // is shared by all tests, so the setting is cleared at the end; the folder is deleted when
        // this function returns.
        env->ctx.print.pdfDir = pdfs.path();
        // The total on the sheet, 150 kg, is 90 for three "fél" and 60 for four "máj" in the unit
        // "r."; the other three rows have no estimate and add 0.
        chooseShop("Tölgyháti Hentesbolt");
        typeQuantity("fél", "3");
        typeQuantity("máj", "4");
        chooseUnit("máj", "r.");
        // Ticked boxes print on every row: "comb-császár" has them in its extras field already,
        // the other rows only as ticks.
        typeQuantity("comb-császár", "1");
        clickBox("+fej", "comb-császár");
        typeQuantity("karajos", "2");
        clickBox("+nyesi", "karajos");
        clickBox("+kabát", "francia");
        typeQuantity("francia", "1");
        showPageOf(edit("extras_francia"));
        // Typed after the tick on "+kabát", which had left this field empty. The sheet prints the
        // tick first and then the typed text.
        replaceText(edit("extras_francia"), "csont nélkül");
        press("Nyomtatás");
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        auto *preview = screen->findChild<ReportPreview *>();
        QVERIFY(preview);
        QCOMPARE(preview->view()->pageCount(), 1);
        const QStringList files = preview->view()->print();
        QCOMPARE(files.size(), 1);
        const QString text = pdfText(files.first());
        for (const QString &expected :
             {QStringLiteral("Rendelés"), QStringLiteral("Tölgyháti Hentesbolt"),
              QStringLiteral("Szállítás napja: ") + QDate::currentDate().addDays(1).toString("yyyy. MM. dd."),
              QStringLiteral("fél"), QStringLiteral("máj"), QStringLiteral("r."),
              QStringLiteral("Becsült súly összesen: 150 kg.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // The rows are compared as whole lines, with label, quantity, weight and extras in turn. A
        // mere search in the text would also accept "+fej" printed twice on "comb-császár", once
        // from the tick and once from the field.
        QStringList rows;
        for (const QString &line : squeezed(text).split('\n'))
            rows << line.trimmed();
        for (const QString &expected : {QStringLiteral("comb-császár 1 0 +fej"), QStringLiteral("karajos 2 0 +nyesi"),
                                        QStringLiteral("francia 1 0 +kabát csont nélkül")})
            QVERIFY2(rows.contains(expected), qPrintable(expected + "\n" + text));
        preview->close();
        env->ctx.print.pdfDir.clear();
    }
};

QTEST_MAIN(OrdersTest)
#include "test_orders.moc"
