/*
 * Checks how config.ini is loaded, judged and written back. The tests work in temporary folders of
 * their own, so no settings pass from one to the next. Most write raw bytes to the file, load them
 * with Config::load and look at the fields, at the message from configProblem, or at what happens
 * when connectionSettings is handed to Database::open. The writing tests go through IniFile
 * instead and read the saved file with a fresh object, so they see what reached the disk.
 */
#include "app/config.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/ini_file.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows, and its namesake
// without the suffix runs once per row.
class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    // Loading from a folder without the file does not throw; the fields just stay empty. The error
    // comes later, when the empty port is converted to a number, which is why the message quotes
    // nothing between its quotation marks.
    void missingFileReadsEmptyAndFailsOnPort()
    {
        QTemporaryDir dir;
        const Config c = Config::load(dir.path());
        QVERIFY(c.sqlHost.isEmpty() && c.sqlPort.isEmpty() && c.sqlDb.isEmpty() && c.chatUsername.isEmpty());
        Database db(QStringLiteral("cfg_missing"));
        try {
            db.open(connectionSettings(c));
            QFAIL("opened without a port");
        } catch (const ConversionError &e) {
            QCOMPARE(e.text(), QStringLiteral("„” nem érvényes egész szám."));
        }
        QVERIFY(!db.isOpen());
    }
    // One message that names the whole path, the section and key, and what to do.
    void problemsAreToldWithFileSectionAndKey_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file; "<dir>": a folder in its place
        // Pieces the message must contain, in no particular order. An empty list means the
        // configuration must be accepted.
        QTest::addColumn<QStringList>("told");
        const QByteArray good = "[db]\nsql_host=10.0.0.5\nsql_port=3306\nsql_db=vezerlopult\nsql_user=iroda\n";
        QTest::newRow("no file") << QByteArray("<none>")
                                 << QStringList{"A beállítófájl nem található: ", "[db]", "sql_port", "indítsa újra"};
        QTest::newRow("not a readable file")
            << QByteArray("<dir>") << QStringList{"A beállítófájl nem olvasható: ", "olvasási jogot"};
        // A file that exists but holds nothing is reported as lacking keys, not as missing.
        QTest::newRow("empty file") << QByteArray() << QStringList{"[db] szakaszából hiányzik", "sql_host kulcs"};
        // replace() changes the array in place, so each row edits a copy and `good` stays whole
        // for the next one.
        QTest::newRow("no port") << QByteArray(good).replace("sql_port=3306\n", "")
                                 << QStringList{"[db] szakaszából hiányzik", "sql_port kulcs", "sql_port=3306"};
        QTest::newRow("port not a number")
            << QByteArray(good).replace("3306", "33x6")
            << QStringList{"[db] szakaszában az sql_port értéke („33x6”) nem egész szám"};
        QTest::newRow("no database") << QByteArray(good).replace("sql_db=vezerlopult\n", "")
                                     << QStringList{"sql_db kulcs", "sql_db=vezerlopult"};
        QTest::newRow("no account") << QByteArray(good).replace("sql_user=iroda\n", "")
                                    << QStringList{"sql_user kulcs"};
        // The keys are all still in the file, but under [database]. Lookup goes by section, so
        // they count as missing from [db].
        QTest::newRow("keys in another section") << QByteArray(good).replace("[db]", "[database]")
                                                 << QStringList{"[db] szakaszából hiányzik", "sql_host kulcs"};
        // `good` has no sql_password and no sql_lib, so this row also shows that both may be left
        // out.
        QTest::newRow("complete") << good << QStringList{};
        // With sql_socket given, a missing sql_host is no problem.
        QTest::newRow("socket instead of host")
            << QByteArray(good).replace("sql_host=10.0.0.5", "sql_socket=/run/x.sock") << QStringList{};
    }
    void problemsAreToldWithFileSectionAndKey()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        // A folder of that name exists but cannot be read as a file, which gives the unreadable
        // case without touching permissions.
        if (content == "<dir>") {
            QVERIFY(QDir(dir.path()).mkdir("config.ini"));
        } else if (content != "<none>") {
            // The file object ends with this block, which flushes and closes it before
            // Config::load reads the same path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString problem = configProblem(Config::load(dir.path()));
        // Must return here: an accepted configuration has an empty message, and the path check
        // below would fail on it.
        if (told.isEmpty()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        // The message shows the path in the platform's own form, with backslashes on Windows, so
        // the expected path is converted too.
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
        for (const QString &part : told)
            QVERIFY2(problem.contains(part), qPrintable(problem + "\n--- misses: " + part));
        QVERIFY2(!problem.contains("Unable") && !problem.contains("table"), qPrintable(problem));
    }

    void readsEveryKey()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("config.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Covers the awkward spots in one file: CRLF line ends, an equals sign inside a value,
        // accented text, and blanks on either side of a comma.
        f.write("[db]\r\nsql_host=db.telep\r\nsql_port=3307\r\nsql_db=vagohid\r\nsql_lib=libmariadb.so.3\r\n"
                "sql_user=iroda\r\nsql_password=titok=1\r\n[update]\r\nhost=http://frissites/\r\nappver=ver.ini\r\n"
                "appsetup=setup\r\n[OS]\r\nplatform=win32\r\n[CHAT]\r\nusername=Portás Pál\r\n"
                "[mail]\r\nhost=smtp.telep\r\nport=2465\r\n[maintenance]\r\nclosing_staff=Gábor, Zoltán ,István\r\n");
        f.close();
        const Config c = Config::load(dir.path());
        QCOMPARE(c.sqlHost, QStringLiteral("db.telep"));
        QCOMPARE(c.sqlPort, QStringLiteral("3307"));
        QCOMPARE(c.sqlLib, QStringLiteral("libmariadb.so.3"));
        // The line is split at its first equals sign only: sql_password=titok=1 gives titok=1.
        QCOMPARE(c.sqlPassword, QStringLiteral("titok=1"));
        QCOMPARE(c.updateHost, QStringLiteral("http://frissites/"));
        QCOMPARE(c.platform, QStringLiteral("win32"));
        QCOMPARE(c.chatUsername, QStringLiteral("Portás Pál"));
        QCOMPARE(c.mailPortNumber(), 2465);
        // Split at the commas with the blanks around each name removed, so "Zoltán " comes back as
        // "Zoltán".
        QCOMPARE(c.closingStaff, (QStringList{"Gábor", "Zoltán", "István"}));
        // The field keeps the bare file name; connectionSettings turns it into a path inside the
        // folder the configuration was loaded from.
        QCOMPARE(connectionSettings(c).clientLibrary, QDir(dir.path()).filePath("libmariadb.so.3"));
    }
    void writingKeepsOtherLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[db]\nsql_host=a\n\n[OS]\nplatform=x\n");
        f.close();
        IniFile ini(path);
        // The file has no [CHAT] section yet, so setting the value has to create it. The next call
        // adds a new key to a section that exists.
        ini.setValue("CHAT", "username", "Árvíztűrő");
        ini.setValue("db", "sql_port", "3306");
        ini.save();
        const IniFile again(path);
        QCOMPARE(again.value("CHAT", "username"), QStringLiteral("Árvíztűrő"));
        QCOMPARE(again.value("db", "sql_port"), QStringLiteral("3306"));
        QCOMPARE(again.value("db", "sql_host"), QStringLiteral("a"));
        QCOMPARE(again.value("OS", "platform"), QStringLiteral("x"));
        // The section exists but the key does not, so the caller's default is returned.
        QCOMPARE(again.value("OS", "missing", "def"), QStringLiteral("def"));
    }
    void writingKeepsCrlfLinesAndStrayCarriageReturns()
    {
        // A file saved on Windows, one value with stray carriage returns before its line end: the
        // lines not written stay as they were, so every value reads the same after the chat name
        // is written (before, each save took one carriage return off such a value), and the lines
        // written end in CRLF like the others.
        QTemporaryDir dir;
        const QString path = dir.filePath("config.ini");
        const QByteArray before = "[db]\r\nsql_host=a\r\nsql_lib=x\r\r\r\n[CHAT]\r\nusername=Régi\r\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        const QString lib = IniFile(path).value("db", "sql_lib");
        // Three carriage returns stand before the line feed, and one of them is left in the value
        // as read.
        QCOMPARE(lib, QStringLiteral("x\r"));
        // Two rounds, because a loss on each save would add up. The first has to add the [OS]
        // section; the second finds it there and must not add another.
        for (const QString &name : {QStringLiteral("Új Név"), QStringLiteral("Harmadik")}) {
            IniFile ini(path);
            ini.setValue("CHAT", "username", name);
            ini.setValue("OS", "platform", "linux");
            ini.save();
            const IniFile again(path);
            QCOMPARE(again.value("db", "sql_lib"), lib);
            QCOMPARE(again.value("db", "sql_host"), QStringLiteral("a"));
            QCOMPARE(again.value("CHAT", "username"), name);
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compares bytes, since equal values could hide changed line ends. The sql_lib line keeps
        // its three carriage returns, and the new section follows an empty CRLF line.
        QCOMPARE(f.readAll(),
                 QByteArray("[db]\r\nsql_host=a\r\nsql_lib=x\r\r\r\n[CHAT]\r\nusername=Harmadik\r\n\r\n"
                            "[OS]\r\nplatform=linux\r\n"));
    }
    void wrongClientLibraryFailsClearly()
    {
        QTemporaryDir dir;
        // Filled by hand instead of loaded, so programDir must be set: the library name is looked
        // up in that folder.
        Config c;
        c.programDir = dir.path();
        // A usable port lets the open get past the number conversion, so the library is what it
        // fails on.
        c.sqlPort = test::TestServer::port();
        c.sqlHost = QStringLiteral("127.0.0.1");
        c.sqlLib = QStringLiteral("libnincsilyen.so");
        Database db(QStringLiteral("cfg_lib"));
        try {
            db.open(connectionSettings(c));
            QFAIL("opened with a missing client library");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(dir.filePath("libnincsilyen.so")), qPrintable(e.text()));
        }
        // A file that exists but is no library is refused too.
        QFile junk(dir.filePath("junk.so"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        junk.close();
        c.sqlLib = QStringLiteral("junk.so");
        // The same Database object is used again, so a failed open must not prevent another
        // attempt.
        QVERIFY_THROWS_EXCEPTION(DbError, db.open(connectionSettings(c)));
    }
};

// Starts a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ConfigTest)
#include "test_config.moc"
