// The messenger window against the private database and a real config.ini in a temporary folder:
// registration (taken names, control characters, config.ini kept line by line), deleting only this
// workstation's own registration, connecting, sending with Enter under the registered name, the
// refresh on every sixth tick and logging out.
#include "messaging/chat_rules.h"
#include "messaging/messenger_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::messaging;
using namespace vz::test;

namespace {
// Every kind of line a site's config.ini has: comments, other sections, blank lines, CRLF-free.
const QByteArray kConfig = "; Vezérlőpult beállításai\n"
                           "[db]\n"
                           "sql_host=10.0.0.5\n"
                           "sql_port=3306\n"
                           "# a jelszó a rendszergazdánál\n"
                           "sql_password=titok\n"
                           "\n"
                           "[CHAT]\n"
                           "username=%1\n"
                           "\n"
                           "[OS]\n"
                           "platform=win\n";
} // namespace

// Drives the real window through its widgets, found by object name or caption, and then checks
// three places: the database tables, the bytes of config.ini and the dialogs recorded by the test
// environment. One TestEnv and one temporary folder serve the whole run, while init() and
// cleanup() give each test, and each data row, fresh tables, a config without a name and no
// window. A test therefore first prepares users, messages and config, and only then calls open().
// Time is not waited for: tests that depend on the refresh stop the timer and call tick()
// themselves.
class MessengerTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    // Stands in for the program folder. It is removed together with the test object, after the
    // last test.
    QTemporaryDir dir;
    // The window under test, null between tests. The helpers that look up widgets need open() to
    // have run before.
    std::unique_ptr<MessengerScreen> screen;

    QString iniPath() const { return dir.filePath("config.ini"); }
    // Works on a copy, because replace() changes the array in place and kConfig is the template
    // for every test.
    QByteArray configWith(const QByteArray &name) const { return QByteArray(kConfig).replace("%1", name); }
    // A file that cannot be opened gives a marker text, so a failed comparison shows the
    // difference between a missing file and an empty one.
    QByteArray readConfig() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // May be called again within a test to act as a restart of the window. The new window is built
    // before the assignment destroys the old one. Waiting until it is exposed lets the clicks, key
    // presses and focus checks that follow reach a visible window.
    void open()
    {
        screen = std::make_unique<MessengerScreen>(env->ctx);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(screen.get(), name); }
    // A real mouse click, so a disabled button does not react, just as for a user.
    void press(const QString &caption) { QTest::mouseClick(buttonByCaption(screen.get(), caption), Qt::LeftButton); }
    // Returns one text for each user in the order of registration, such as "[Porta]N". The
    // brackets make blanks at the end of a name visible, which the tests on similar names rely on.
    QStringList registrations()
    {
        QStringList names;
        QSqlQuery q = env->db.select("SELECT CONCAT('[', user, ']', active) FROM chatuser ORDER BY id");
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Writes straight into the table, past the checks of the window, so that names can be stored
    // which the window would refuse.
    void addUser(const QString &name)
    {
        env->db.exec("INSERT INTO chatuser (user, active) VALUES (:pu, 'N')", {{"pu", name}});
    }
    // The time is the same for all these messages, so only the id tells their order.
    void addMessage(const QString &from, const QString &to, const QString &text)
    {
        env->db.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES ('2024. 05. 06. 8:00:00', "
                     ":ps, '=>', :pr, :pm)",
                     {{"ps", from}, {"pr", to}, {"pm", text}});
    }
    // Leaves the time out of the returned rows, since it differs from run to run; the test that
    // sends messages checks its form separately.
    QList<QStringList> stored()
    {
        QList<QStringList> rows;
        QSqlQuery q = env->db.select("SELECT sender, delim, receiver, message, time FROM chatdb ORDER BY id");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()};
        return rows;
    }
    // Setting the index from code does not emit activated(), so the signal is sent by hand. A
    // missing name fails the test, but QVERIFY2 returns only from this helper.
    void chooseRecipient(const QString &name)
    {
        auto *list = child<QComboBox>(screen.get(), "recipientList");
        const int i = list->findText(name);
        QVERIFY2(i >= 0, qPrintable(name));
        list->setCurrentIndex(i);
        emit list->activated(i); // what choosing with the mouse or keyboard signals
    }
    // Sends as a user does, by typing and pressing Enter. The recipient has to be chosen
    // beforehand if the message is to be stored under one.
    void send(const QString &text)
    {
        QLineEdit *m = edit("messageText");
        m->setFocus();
        typeText(m, text);
        QTest::keyClick(m, Qt::Key_Return);
    }

private slots:
    // The program folder is set before applyConfig(), so that the configuration is applied with
    // the temporary folder already in place.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        env = new TestEnv(QStringLiteral("t_messenger"));
        env->config.programDir = dir.path();
        env->ctx.applyConfig();
    }
    // By now cleanup() has destroyed the last window, which was built on env->ctx; env has to
    // outlive every window.
    void cleanupTestCase() { delete env; }
    // Runs before every test and every data row, and leaves a config.ini with an empty chat name,
    // the state of a workstation that is not registered.
    void init()
    {
        env->reset();
        writeFile(iniPath(), configWith(""));
    }
    // Runs after a failed test too, so no window with a running timer is left over when init()
    // resets the tables.
    void cleanup() { screen.reset(); }

    // Follows one name through its whole life: registered, found again by a new window, deleted.
    // After each step the table, the file and the enabled state of the widgets have to agree.
    void registeringWritesOnlyTheChatNameIntoConfig()
    {
        open();
        QVERIFY(edit("registrationName")->isEnabled());
        QVERIFY(edit("userName")->isReadOnly());
        // The blanks around the name are typed on purpose: the dialog, the table and the file must
        // all hold the trimmed "Porta".
        replaceText(edit("registrationName"), "  Porta ");
        press("Regisztrál");
        QCOMPARE(env->dialogs.messages, QStringList{"Porta felhasználó regisztrálva..."});
        QCOMPARE(registrations(), QStringList{"[Porta]N"});
        // Compares the whole file byte by byte, so comments, blank lines and the other sections
        // are covered as well as the name.
        QCOMPARE(readConfig(), configWith("Porta"));
        QVERIFY(!edit("registrationName")->isEnabled());
        QVERIFY(edit("registrationName")->isReadOnly());
        QVERIFY(!buttonByCaption(screen.get(), "Regisztrál")->isEnabled());
        QCOMPARE(edit("userName")->text(), QStringLiteral("Porta"));

        // A new window starts registered.
        open();
        QCOMPARE(edit("registrationName")->text(), QStringLiteral("Porta"));
        QVERIFY(!edit("registrationName")->isEnabled());
        QCOMPARE(screen->registeredName(), QStringLiteral("Porta"));

        // Deleting empties the name in config.ini and nothing else.
        env->dialogs.clear();
        press("Töröl");
        QCOMPARE(env->dialogs.messages, QStringList{"Porta felhasználó törölve..."});
        QVERIFY(registrations().isEmpty());
        QCOMPARE(readConfig(), configWith(""));
        QVERIFY(edit("registrationName")->isEnabled());
        QVERIFY(!edit("registrationName")->isReadOnly());
        QCOMPARE(edit("registrationName")->text(), QString());
        QCOMPARE(edit("userName")->text(), QString());
        QVERIFY(buttonByCaption(screen.get(), "Regisztrál")->isEnabled());
    }

    void aConfigWithoutChatSectionGetsOneAppended()
    {
        const QByteArray original = "[db]\nsql_host=10.0.0.5\n; utolsó sor\n";
        writeFile(iniPath(), original);
        open();
        replaceText(edit("registrationName"), "Iroda");
        press("Regisztrál");
        // The old text stays in front unchanged; a blank line, the section and the name follow it.
        QCOMPARE(readConfig(), original + "\n[CHAT]\nusername=Iroda\n");
    }

    // The new name is "Anna" in every row. The existing names differ from it at most in case or in
    // a blank at the end, which the database's comparison ignores.
    void aTakenNameIsRefusedAsTheDatabaseComparesNames_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("same") << "Anna";
        QTest::newRow("other case") << "ANNA";
        QTest::newRow("trailing blank") << "anna ";
    }
    void aTakenNameIsRefusedAsTheDatabaseComparesNames()
    {
        QFETCH(QString, existing);
        addUser(existing);
        open();
        replaceText(edit("registrationName"), "Anna");
        press("Regisztrál");
        QCOMPARE(env->dialogs.messages, QStringList{chattexts::nameTaken});
        // The table still holds just the earlier name as it was written, so the refused attempt
        // added and changed nothing.
        QCOMPARE(registrations(), QStringList{"[" + existing + "]N"});
        QCOMPARE(readConfig(), configWith(""));
        QVERIFY(edit("registrationName")->isEnabled()); // the user may choose another one
        QVERIFY(buttonByCaption(screen.get(), "Regisztrál")->isEnabled());
    }

    void aNameWithControlCharactersIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("line break and a section") << "Anna\n[db]\nsql_host=evil" << chattexts::nameHasControl;
        QTest::newRow("tab") << "An\tna" << chattexts::nameHasControl;
        QTest::newRow("blanks only") << "   " << chattexts::nameEmpty;
    }
    void aNameWithControlCharactersIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        open();
        edit("registrationName")->setText(name); // pasted
        // Makes sure the field still holds the raw text with its line breaks. Otherwise the
        // refusal below could be owed to the widget and would prove nothing about the rule.
        QCOMPARE(edit("registrationName")->text(), name);
        press("Regisztrál");
        QCOMPARE(env->dialogs.messages, QStringList{message});
        QVERIFY(registrations().isEmpty());
        QCOMPARE(readConfig(), configWith(""));
    }

    // Four users are stored, three of which the database takes as equal to "Anna". A delete by
    // plain comparison would remove all three, so the name has to be matched exactly.
    void deleteRemovesOnlyThisWorkstationsRegistration()
    {
        // Registered here before the check existed: others hold names the collation takes as equal.
        addUser("ANNA");
        addUser("Anna");
        addUser("anna ");
        addUser("Béla");
        writeFile(iniPath(), configWith("Anna"));
        open();
        press("Töröl");
        QCOMPARE(env->dialogs.messages, QStringList{"Anna felhasználó törölve..."});
        // The other spellings stay, as does the unrelated name, all in their old order.
        QCOMPARE(registrations(), (QStringList{"[ANNA]N", "[anna ]N", "[Béla]N"}));
        QCOMPARE(readConfig(), configWith(""));
    }

    // Covers the way from connecting to the stored message. The sender must come from the
    // registration, not from the text of a widget.
    void messagesGoOutUnderTheRegisteredName()
    {
        addUser("Béla");
        addUser("Cecil");
        addUser("Porta");
        writeFile(iniPath(), configWith("Porta"));
        open();
        press("Kapcsolódás");
        // Connecting marks the own user as active; logging out sets the flag back to N.
        QCOMPARE(env->db.scalar("SELECT active FROM chatuser WHERE user = 'Porta'").toString(), QStringLiteral("Y"));
        QVERIFY(!buttonByCaption(screen.get(), "Kapcsolódás")->isEnabled());
        auto *list = child<QComboBox>(screen.get(), "recipientList");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, (QStringList{"Béla", "Cecil"})); // not the own name
        chooseRecipient("Béla");
        QCOMPARE(edit("recipient")->text(), QStringLiteral("Béla"));
        // Choosing a recipient moves the focus to the message field, so typing can start at once.
        QVERIFY(edit("messageText")->hasFocus());

        send("Jön a kamion   ");
        // A message of blanks alone is not dropped: it is stored as the bare marker "@".
        send("    ");
        // Someone edits the shown name (it is read-only, but the text can still be set): no effect.
        edit("userName")->setText("Cecil");
        send("Ki vagyok?");
        const QList<QStringList> expected{{"Porta", "=>", "Béla", "@  Jön a kamion"},
                                          {"Porta", "=>", "Béla", "@"},
                                          {"Porta", "=>", "Béla", "@  Ki vagyok?"}};
        QCOMPARE(stored(), expected);
        // After sending, the field is empty and keeps the focus, ready for the next message.
        QCOMPARE(edit("messageText")->text(), QString());
        QVERIFY(edit("messageText")->hasFocus());
        // The list shows every message, newest first.
        auto *grid = child<DataGrid>(screen.get(), "messageGrid");
        // The grid already holds the three messages without a single tick() from the test, so
        // sending brings the list up to date.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(cell(grid, 0, "message"), QStringLiteral("@  Ki vagyok?"));
        QCOMPARE(cell(grid, 2, "message"), QStringLiteral("@  Jön a kamion"));
        QCOMPARE(cell(grid, 0, "sender"), QStringLiteral("Porta"));
        QCOMPARE(cell(grid, 0, "delim"), QStringLiteral("=>"));
        // The time is the short date and the long time of now.
        const QString time = env->db.scalar("SELECT time FROM chatdb ORDER BY id DESC LIMIT 1").toString();
        // The hour may have one or two digits, as chatTimeText() does not pad it; all other parts
        // after the year have exactly two.
        QVERIFY2(QRegularExpression("^\\d{4}\\. \\d{2}\\. \\d{2}\\. \\d{1,2}:\\d{2}:\\d{2}$").match(time).hasMatch(),
                 qPrintable(time));
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    // Connecting is possible without a name, but sending is refused with a message and nothing
    // reaches the table.
    void nothingIsSentWithoutARegisteredName()
    {
        addUser("Béla");
        open();
        press("Kapcsolódás");
        send("Szia");
        QCOMPARE(env->dialogs.messages, QStringList{chattexts::notRegistered});
        QVERIFY(stored().isEmpty());
    }

    void listsRefreshOnEverySixthTickUntilLoggedOut()
    {
        addUser("Porta");
        addMessage("Iroda", "Porta", "@  első");
        writeFile(iniPath(), configWith("Porta"));
        open();
        auto *grid = child<DataGrid>(screen.get(), "messageGrid");
        // The message is already in the table, so an empty grid shows that the window reads
        // nothing until it is connected.
        QCOMPARE(grid->model()->rowCount(), 0); // nothing before connecting
        press("Kapcsolódás");
        auto *timer = child<QTimer>(screen.get(), "refreshTimer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Without this, real seconds would add ticks of their own and the count of six would no
        // longer be exact.
        timer->stop(); // the test ticks by itself
        QCOMPARE(grid->model()->rowCount(), 1);

        addMessage("Iroda", "Porta", "@  második");
        addMessage("Karbantartás", "Iroda", "@  harmadik");
        // Added after connecting, so this user can get into the recipient list only through a
        // refresh.
        addUser("Bélüzem");
        // Five ticks must leave the grid at one row although two more messages are stored; the
        // sixth reads them.
        for (int i = 0; i < 5; ++i) {
            screen->tick();
            QCOMPARE(grid->model()->rowCount(), 1);
        }
        screen->tick();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(cell(grid, 0, "message"), QStringLiteral("@  harmadik"));
        QCOMPARE(cell(grid, 1, "message"), QStringLiteral("@  második"));
        QCOMPARE(cell(grid, 2, "message"), QStringLiteral("@  első"));
        // The one entry is the user added above. The own name is left out, and "Iroda" occurs only
        // in messages, not among the users.
        QCOMPARE(child<QComboBox>(screen.get(), "recipientList")->count(), 1);
        QVERIFY(timer->isActive()); // started again with a fresh countdown
        QCOMPARE(screen->countdown(), 5);

        // Emptied meanwhile (by an administrator): read again from scratch.
        env->db.exec("TRUNCATE TABLE chatdb");
        addMessage("Iroda", "Porta", "@  új kezdet");
        timer->stop();
        for (int i = 0; i < 6; ++i)
            screen->tick();
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(cell(grid, 0, "message"), QStringLiteral("@  új kezdet"));

        chooseRecipient("Bélüzem");
        // Logging out has to undo all that connecting did: the flag in the table, the timer, both
        // lists, the chosen recipient and the state of the two buttons.
        press("Kijelentkezés");
        QCOMPARE(env->db.scalar("SELECT active FROM chatuser WHERE user = 'Porta'").toString(), QStringLiteral("N"));
        QVERIFY(!timer->isActive());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(child<QComboBox>(screen.get(), "recipientList")->count(), 0);
        QCOMPARE(edit("recipient")->text(), QString());
        QVERIFY(buttonByCaption(screen.get(), "Kapcsolódás")->isEnabled());
        QVERIFY(!buttonByCaption(screen.get(), "Kijelentkezés")->isEnabled());
        QVERIFY(env->dialogs.errors.isEmpty());
    }

    // Two workstations send at once: the message with the lower id is committed after the one with
    // the higher id has been read. It appears with the next refresh, in its place, and no message
    // is shown twice; also when more than the reread rows came between.
    void aMessageCommittedLateIsNotSkipped_data()
    {
        QTest::addColumn<int>("between"); // messages committed while the late one is open
        QTest::newRow("one") << 1;
        // Tied to the model's own constant, so the row still exceeds the reread range if that
        // number is changed.
        QTest::newRow("more than the reread rows") << ChatMessageModel::kReread + 5;
    }
    // Builds the overlap with two connections: one holds an open transaction with the late message
    // while the other commits newer ones. A refresh is made during the transaction and another
    // after its commit.
    void aMessageCommittedLateIsNotSkipped()
    {
        QFETCH(int, between);
        addUser("Porta");
        addMessage("Iroda", "Porta", "@  első");
        writeFile(iniPath(), configWith("Porta"));
        open();
        press("Kapcsolódás");
        child<QTimer>(screen.get(), "refreshTimer")->stop();
        auto *grid = child<DataGrid>(screen.get(), "messageGrid");
        QCOMPARE(grid->model()->rowCount(), 1);
        // Six ticks make exactly one refresh, provided the timer is stopped and the countdown is
        // at its start.
        auto refresh = [this] {
            for (int i = 0; i < 6; ++i)
                screen->tick();
        };

        // A second connection is necessary: on env->db the late insert would be visible to the
        // window at once, even before the commit.
        Database other(QStringLiteral("other_workstation"));
        other.open(TestServer::settings(env->dbName));
        qint64 lateId = 0;
        // The transaction stays open while the lambda runs and is committed when it returns, so
        // the first refresh must be called inside and the second one outside.
        other.transaction([&] {
            // The other workstation's insert has its id, but is not committed yet.
            other.exec("INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES ('2024. 05. 06. 8:00:01', "
                       "'Bélüzem', '=>', 'Porta', '@  késő')");
            // The id is given out at the insert, not at the commit, which is why a row can turn up
            // later than rows with higher ids.
            lateId = other.lastInsertId();
            // These go through env->db and are committed straight away, with ids above lateId.
            for (int i = 1; i <= between; ++i)
                addMessage("Iroda", "Porta", QStringLiteral("@  közben %1").arg(i));
            refresh();
            QCOMPARE(grid->model()->rowCount(), 1 + between);
            // The row of the open transaction must not be visible yet; -1 means that no row holds
            // this text.
            QCOMPARE(rowOf(grid, "message", "@  késő"), -1);
        });
        // Checks that the scenario was really built: if the ids were the other way round, the late
        // message would simply be the newest and the test would prove nothing.
        QVERIFY(env->db.scalar("SELECT MIN(id) FROM chatdb WHERE message LIKE '@  közben%'").toLongLong() > lateId);

        refresh();
        QCOMPARE(grid->model()->rowCount(), 2 + between);
        // In the order of the ids: below every message that came between, above the first one.
        QCOMPARE(cell(grid, 0, "message"), QStringLiteral("@  közben %1").arg(between));
        // With one message between, row 0 is "közben 1", row 1 the late one and row 2 the first
        // one, so the late message stands at the index equal to between.
        QCOMPARE(cell(grid, between, "message"), QStringLiteral("@  késő"));
        QCOMPARE(cell(grid, between + 1, "message"), QStringLiteral("@  első"));
        QCOMPARE(cell(grid, between, "sender"), QStringLiteral("Bélüzem"));
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << cell(grid, r, "message");
        // All texts in this test differ, so a set smaller than the list would mean that a message
        // is shown twice.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());

        // Later refreshes add nothing more.
        refresh();
        addMessage("Iroda", "Porta", "@  utolsó");
        refresh();
        QCOMPARE(grid->model()->rowCount(), 3 + between);
        QCOMPARE(cell(grid, 0, "message"), QStringLiteral("@  utolsó"));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
    }

    void aFailedRefreshIsReportedOnceAndTheTimerGoesOn()
    {
        addUser("Porta");
        writeFile(iniPath(), configWith("Porta"));
        open();
        press("Kapcsolódás");
        auto *timer = child<QTimer>(screen.get(), "refreshTimer");
        timer->stop();
        // With the table gone under this name, reading the messages fails at every refresh, while
        // the connection itself stays usable.
        env->db.exec("RENAME TABLE chatdb TO chatdb_away");
        for (int i = 0; i < 18; ++i) // three refreshes
            screen->tick();
        // The table gets its name back before the first check, so a failing check cannot leave it
        // renamed for the tests that follow.
        env->db.exec("RENAME TABLE chatdb_away TO chatdb");
        QCOMPARE(env->dialogs.errors.size(), 1);
        // The test had stopped the timer, so it can be active only because a tick started it again
        // in spite of the error.
        QVERIFY(timer->isActive());
        addMessage("Iroda", "Porta", "@  megint megy");
        timer->stop();
        for (int i = 0; i < 6; ++i)
            screen->tick();
        // The next refresh works again and shows the message, and the error count stays at one.
        QCOMPARE(child<DataGrid>(screen.get(), "messageGrid")->model()->rowCount(), 1);
        QCOMPARE(env->dialogs.errors.size(), 1);
    }

    // Installed from the .deb the site's config.ini is read-only: the name goes into the user's own
    // settings file (its folder made when missing), and the site's file stays as it was.
    void packagedInstallWritesTheNameIntoTheUsersOwnSettings()
    {
        // Neither the file nor its folders exist at this point, so registering has to create the
        // whole path.
        const QString own = dir.filePath("home/.config/vezerlopult/config.ini");
        open(); // the name held so far in this run: none
        // Set between two open() calls, so the window that registers is built with the user's file
        // already in place.
        env->ctx.userSettingsFile = own;
        open();
        replaceText(edit("registrationName"), "Porta");
        press("Regisztrál");
        QCOMPARE(env->dialogs.messages, QStringList{"Porta felhasználó regisztrálva..."});
        QCOMPARE(registrations(), QStringList{"[Porta]N"});
        QCOMPARE(readConfig(), configWith(""));
        QFile f(own);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The new file holds the chat section alone; nothing is copied from the site's file.
        QCOMPARE(f.readAll(), QByteArray("[CHAT]\nusername=Porta\n"));
        f.close();

        open(); // a new window starts registered, from the user's file
        QCOMPARE(screen->registeredName(), QStringLiteral("Porta"));
        env->dialogs.clear();
        press("Töröl");
        QCOMPARE(readConfig(), configWith(""));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Deleting empties the value but keeps the section and the key, as it does in the site's
        // file.
        QCOMPARE(f.readAll(), QByteArray("[CHAT]\nusername=\n"));
        // The context is shared by all tests, so the path is cleared to make config.ini the place
        // for the name again.
        env->ctx.userSettingsFile.clear();
    }
};

QTEST_MAIN(MessengerTest)
#include "test_messenger.moc"
