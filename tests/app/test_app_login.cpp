// Login and access levels: the ribbon each level shows, refused passwords, hashed and legacy rows.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/ribbon_bar.h"
#include "app_fixture.h"
#include "intake/intake_screens.h"
#include "intake/supplier_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

// Checks what a login opens and what it refuses, by driving the login and main windows through one
// AppFixture shared by the whole run. The usual path is to store a user, start the program, choose
// a name, type a password, then read the window state, the login context and the recorded dialogs.
// init() resets the environment and registers the screens before each test and each data row, so
// users are added after it and before start(). A function ending in _data only fills the table
// that its namesake runs on, row by row.
class LoginTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;

private slots:
    // Runs once. A QVERIFY that fails here ends the run before the first test, so the tests may
    // take the fixture and its dashboard as present.
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_login"));
        QVERIFY(fx->startDashboard());
    }
    void init()
    {
        // Data rows store the same user name again and again, so each row needs a reset
        // environment, not just each test.
        fx->env.reset();
        fx->registerTestScreens();
    }
    void cleanupTestCase() { fx.reset(); }

    void levelShowsItsTabsAndPanes_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("tabs"); // tabs shown
        QTest::addColumn<QStringList>("hiddenPanes"); // "tab/pane" hidden although their tab is shown

        // Level 1's ten tabs: the twelve of level 0 without "Szállítólevél - Bárca" and "Napi
        // Vágás kiírás".
        const QStringList office{"ATEV kitöltő",    "Kapuk-Bejárat", "Egyéb adatlapok",     "Beszállítások",
                                 "Statisztika",     "Vágási adatok", "Karbantartási napló", "Bélfeldolgozás",
                                 "Mosási igazolás", "Üzenetküldő"};
        // Twelve of the ribbon's fourteen tabs. The other two are in no row, so they are expected
        // hidden at every level tested.
        QTest::newRow("0") << "0" << QStringList{"ATEV kitöltő",   "Kapuk-Bejárat",         "Egyéb adatlapok",
                                                 "Beszállítások",  "Szállítólevél - Bárca", "Statisztika",
                                                 "Vágási adatok",  "Napi Vágás kiírás",     "Karbantartási napló",
                                                 "Bélfeldolgozás", "Mosási igazolás",       "Üzenetküldő"}
                           << QStringList{"Mosási igazolás/Magyar"};
        QTest::newRow("1") << "1" << office
                           << QStringList{"Egyéb adatlapok/Változásnapló", "Vágási adatok/Hétvégére",
                                          "Mosási igazolás/Magyar"};
        QTest::newRow("2") << "2" << QStringList{"Beszállítások",  "Szállítólevél - Bárca", "Statisztika",
                                                 "Vágási adatok",  "Napi Vágás kiírás",     "Karbantartási napló",
                                                 "Bélfeldolgozás", "Mosási igazolás",       "Üzenetküldő"}
                           << QStringList{"Vágási adatok/Hétvégére", "Mosási igazolás/Magyar"};
        // The "Szállítólevél - Bárca" tab stays here but loses its "Karbantartás" pane, which is a
        // different thing from the "Karbantartási napló" tab of other levels.
        QTest::newRow("3") << "3" << QStringList{"Beszállítások", "Szállítólevél - Bárca", "Statisztika",
                                                 "Vágási adatok", "Mosási igazolás",       "Üzenetküldő"}
                           << QStringList{"Szállítólevél - Bárca/Karbantartás", "Vágási adatok/Rögzít",
                                          "Vágási adatok/Hétvégére", "Mosási igazolás/Magyar"};
        // An empty pane list means that each pane of the one shown tab must be there.
        QTest::newRow("4") << "4" << QStringList{"Karbantartási napló"} << QStringList{};
        QTest::newRow("5") << "5" << QStringList{"Bélfeldolgozás"} << QStringList{};
    }
    void levelShowsItsTabsAndPanes()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, hiddenPanes);
        fx->addUser(QStringLiteral("Tóth Béla"), QStringLiteral("titok"), level);
        fx->start();
        fx->login(QStringLiteral("Tóth Béla"), QStringLiteral("titok"));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));

        MainWindow &main = fx->main();
        QVERIFY(main.isEnabled());
        QVERIFY(fx->loginWindow().isHidden());
        RibbonBar *ribbon = main.ribbon();
        // isHidden() reads the widget's own hidden flag, so the result doesn't depend on whether
        // its parents are on screen.
        QVERIFY(!ribbon->isHidden());
        QVERIFY(!main.findChild<QWidget *>("clockPanel")->isHidden());
        QVERIFY(!main.findChild<QWidget *>("calendarPanel")->isHidden());
        QVERIFY(!main.findChild<QWidget *>("userPanel")->isHidden());
        QCOMPARE(main.statusPanel(5)->text(), QStringLiteral("Tóth Béla"));
        QCOMPARE(fx->env.ctx.loginLevel, level);

        // Pins the total: a tab added to the ribbon but not to the table would otherwise just
        // count as one expected to be hidden.
        QCOMPARE(ribbon->tabs().size(), 14);
        // Compares both ways, so a tab shown without being listed fails just as a listed one that
        // is missing.
        for (const QString &tab : ribbon->tabs())
            QVERIFY2(ribbon->tabShown(tab) == tabs.contains(tab), qPrintable(tab));
        // A pane needs its tab shown and no entry of its own in hiddenPanes. "Vágási
        // adatok/Rögzít" is expected hidden at level 3 through its entry, and at level 4 because
        // the tab itself is absent, which is why that row's list can be empty.
        for (const RibbonCommand &c : ribbonCommands()) {
            const bool expected = tabs.contains(c.tab) && !hiddenPanes.contains(c.tab + "/" + c.pane);
            QVERIFY2(ribbon->paneShown(c.tab, c.pane) == expected, qPrintable(c.tab + "/" + c.pane));
        }
        // The tab first selected is "ATEV kitöltő" where the level shows it.
        if (tabs.contains("ATEV kitöltő"))
            QCOMPARE(ribbon->currentTab(), QStringLiteral("ATEV kitöltő"));
        else
            QVERIFY(tabs.contains(ribbon->currentTab()));
    }

    void supplierImportOnlyForLevelZero_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("shown");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2") << "2" << false;
    }
    void supplierImportOnlyForLevelZero()
    {
        QFETCH(QString, level);
        QFETCH(bool, shown);
        registerIntakeScreens(*fx->registry); // the real supplier screen in place of the stand-in
        fx->addUser(QStringLiteral("Tóth Béla"), QStringLiteral("titok"), level);
        fx->start();
        // Fetched before the login: the screen must already exist after start(), so the login has
        // to set the import panel on a living screen. The cast gives null if the instance is of
        // another type.
        auto *suppliers = qobject_cast<SupplierScreen *>(fx->registry->existingInstance("intake.suppliers"));
        QVERIFY(suppliers);
        fx->login(QStringLiteral("Tóth Béla"), QStringLiteral("titok"));
        QVERIFY(fx->main().isEnabled());
        QCOMPARE(suppliers->isImportPanelVisible(), shown);
    }

    // Near misses of a valid level: a trimming or number-parsing comparison would take both "1 "
    // and " 1" for level 1.
    void textThatIsNotALevelDoesNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("1 with a trailing blank") << "1 ";
        QTest::newRow("blank then 1") << " 1";
        QTest::newRow("empty") << "";
        QTest::newRow("6") << "6";
    }
    // The password is right in each row, so only the level can stop the login, and it does so
    // without a dialog.
    void textThatIsNotALevelDoesNothing()
    {
        QFETCH(QString, level);
        fx->addUser(QStringLiteral("Kiss Anna"), QStringLiteral("jelszo"), level);
        fx->start();
        fx->login(QStringLiteral("Kiss Anna"), QStringLiteral("jelszo"));
        QCOMPARE(fx->loginWindow().held().level, level); // the blank is kept as stored
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(fx->loginWindow().isVisible());
        QVERIFY(!fx->main().isEnabled());
        QVERIFY(fx->main().ribbon()->isHidden());
        QCOMPARE(fx->main().statusPanel(5)->text(), QStringLiteral("..."));
        // The level held by the login window and the one in the context are separate: the first
        // has the stored text, the second stays empty until a login succeeds.
        QVERIFY(fx->env.ctx.loginLevel.isEmpty());
    }

    void nameListAndChoosingAName()
    {
        fx->addUser(QStringLiteral("Zárai Ödön"), QStringLiteral("a"), "1");
        fx->addUser(QStringLiteral("Ábel Kata"), QStringLiteral("b"), "2");
        fx->addUser(QStringLiteral("Kovács Éva"), QStringLiteral("c"), "0");
        fx->addPhoto(QStringLiteral("Kovács Éva"), QColor(200, 30, 30)); // replaces the default one
        fx->start();
        QComboBox *names = fx->loginWindow().nameList();
        QStringList listed;
        for (int i = 0; i < names->count(); ++i)
            listed << names->itemText(i);
        // Stored as Zárai, Ábel, Kovács, so the order is not that of insertion. Sorting by
        // character code would put "Á" after "Z" and list Ábel last.
        QCOMPARE(listed, (QStringList{"Ábel Kata", "Kovács Éva", "Zárai Ödön"}));
        // No name is preselected; the user has to choose one.
        QCOMPARE(names->currentIndex(), -1);
        QVERIFY(!names->isEditable());
        QCOMPARE(fx->loginWindow().passwordField()->echoMode(), QLineEdit::Password);

        // The photo's address carries the name encoded; the photo is copied to the user panel.
        fx->login(QStringLiteral("Kovács Éva"), QStringLiteral("c"));
        QTRY_VERIFY(!fx->main().findChild<QLabel *>("userPhoto")->pixmap().isNull()); // now or when it arrives
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        const QImage photo = fx->main().findChild<QLabel *>("userPhoto")->pixmap().toImage();
        // The limits leave room for colour shifts from encoding or scaling: the stored 200, 30, 30
        // passes with a margin of 50 on both red and green.
        const QColor centre = photo.pixelColor(photo.width() / 2, photo.height() / 2);
        QVERIFY2(centre.red() > 150 && centre.green() < 80, qPrintable(centre.name()));
    }

    void missingPhotoIsReportedAndLoginStillWorks()
    {
        // The fourth argument is the plain-text flag, as in refusedPasswords(); the fifth leaves
        // out the default photo.
        fx->addUser(QStringLiteral("Fotó Nélkül"), QStringLiteral("x1"), "4", false, false);
        fx->start();
        fx->chooseName(QStringLiteral("Fotó Nélkül"));
        // The failed photo request is reported from the event loop, so the test waits for the
        // error instead of reading it at once.
        QTRY_COMPARE(fx->env.dialogs.errors.size(), 1);
        // The name is percent-encoded as UTF-8 bytes: "ó" gives %C3%B3, the blank %20, "é" %C3%A9
        // and "ü" %C3%BC.
        QVERIFY2(fx->env.dialogs.errors.first().contains("Fot%C3%B3%20N%C3%A9lk%C3%BCl.jpg"),
                 qPrintable(fx->env.dialogs.errors.first()));
        // Choosing the name is enough to fetch the level; no password has been typed yet.
        QCOMPARE(fx->loginWindow().held().level, QStringLiteral("4"));
        QTest::keyClicks(fx->loginWindow().passwordField(), "x1");
        QTest::mouseClick(fx->loginWindow().loginButton(), Qt::LeftButton);
        QVERIFY(fx->main().isEnabled());
        QVERIFY(fx->main().ribbon()->tabShown("Karbantartási napló"));
    }

    void refusedPasswords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("typed");
        QTest::newRow("wrong, hashed row") << "Kolbasz7" << false << "kolbasz8";
        QTest::newRow("case differs, hashed row") << "Kolbasz7" << false << "kolbasz7";
        // This row and the next guard against leaving the comparison to the database, where a
        // collation that ignores case and trailing blanks would call both pairs equal.
        QTest::newRow("case differs, legacy row") << "Kolbasz7" << true << "KOLBASZ7";
        QTest::newRow("trailing blank, legacy row") << "Kolbasz7" << true << "Kolbasz7 ";
        // With a name chosen, an empty password is a wrong one and gets the message; with no name
        // chosen either, nothing happens, as nothingChosenAndNothingTypedDoesNothing() shows.
        QTest::newRow("empty") << "Kolbasz7" << true << "";
    }
    void refusedPasswords()
    {
        QFETCH(QString, stored);
        QFETCH(bool, plain);
        QFETCH(QString, typed);
        fx->addUser(QStringLiteral("Nagy Péter"), stored, "0", plain);
        fx->start();
        fx->login(QStringLiteral("Nagy Péter"), typed);
        // Comparing the whole list also proves that there was exactly one message. The two blanks
        // in it belong to the text.
        QCOMPARE(fx->env.dialogs.messages, QStringList{QStringLiteral("Hibás  jelszó!")});
        // The retry below relies on this: keys are appended to the field, so leftover text would
        // spoil the right password.
        QVERIFY(fx->loginWindow().passwordField()->text().isEmpty());
        QVERIFY(fx->loginWindow().isVisible());
        QVERIFY(!fx->main().isEnabled());
        // The right one still works afterwards.
        QTest::keyClicks(fx->loginWindow().passwordField(), stored);
        QTest::mouseClick(fx->loginWindow().loginButton(), Qt::LeftButton);
        // Still the one message from the refusal: the accepted password added none.
        QCOMPARE(fx->env.dialogs.messages.size(), 1);
        QVERIFY(fx->main().isEnabled());
    }

    void enterWithWrongPasswordEmptiesTheFieldAndKeepsFocus()
    {
        fx->addUser(QStringLiteral("Nagy Péter"), QStringLiteral("Kolbasz7"), "0");
        fx->start();
        // Keyboard focus exists only in an active window, so the hasFocus() checks below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&fx->loginWindow()));
        fx->chooseName(QStringLiteral("Nagy Péter"));
        QLineEdit *field = fx->loginWindow().passwordField();
        QTRY_VERIFY(field->hasFocus()); // choosing a name moves the focus to the password
        QTest::keyClicks(field, "rossz");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(fx->env.dialogs.messages, QStringList{QStringLiteral("Hibás  jelszó!")});
        QVERIFY(field->text().isEmpty());
        QVERIFY(field->hasFocus());
        QVERIFY(fx->loginWindow().isVisible());
        QTest::keyClicks(field, "Kolbasz7");
        // The first try used Return, this one the keypad's Enter; both must submit.
        QTest::keyClick(field, Qt::Key_Enter);
        QVERIFY(fx->main().isEnabled());
        QVERIFY(fx->loginWindow().isHidden());
    }

    void hashedAndLegacyPasswordsBothWork_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::newRow("Argon2id hash") << false;
        QTest::newRow("legacy plain text") << true;
    }
    void hashedAndLegacyPasswordsBothWork()
    {
        QFETCH(bool, plain);
        fx->addUser(QStringLiteral("Szabó Jenő"), QStringLiteral("Őszi.Szél 42"), "2", plain);
        // Needs no WHERE: after the reset in init() the user just added is the only row.
        const QString stored = fx->env.db.scalar("SELECT password FROM login").toString();
        // Makes sure the row is really stored in the form being tested; otherwise both data rows
        // could pass through the same check.
        QCOMPARE(stored.startsWith("$argon2id$"), !plain);
        fx->start();
        fx->chooseName(QStringLiteral("Szabó Jenő"));
        QLineEdit *field = fx->loginWindow().passwordField();
        // keyClicks() reduces each character to Latin-1, which has no "Ő" or "ő", so the
        // characters are sent one by one as the text of key events.
        for (const QChar ch : QStringLiteral("Őszi.Szél 42"))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::mouseClick(fx->loginWindow().loginButton(), Qt::LeftButton);
        QVERIFY2(fx->env.dialogs.messages.isEmpty(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(fx->main().isEnabled());
        QCOMPARE(fx->env.ctx.loginUser, QStringLiteral("Szabó Jenő"));
    }

    void nothingChosenAndNothingTypedDoesNothing()
    {
        fx->addUser(QStringLiteral("Nagy Péter"), QStringLiteral("Kolbasz7"), "0");
        fx->start();
        QTest::mouseClick(fx->loginWindow().loginButton(), Qt::LeftButton);
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(!fx->main().isEnabled());
        QVERIFY(fx->loginWindow().isVisible());
    }

    // The fixture counts quit requests, so the test process itself lives on and the count can be
    // read after the close.
    void closingTheLoginWindowEndsTheProgram()
    {
        fx->start();
        QCOMPARE(fx->quitRequests, 0);
        fx->loginWindow().close();
        QCOMPARE(fx->quitRequests, 1);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(LoginTest)
#include "test_app_login.moc"
