// Where the program reads and writes, portable and packaged: the path rules decided from the
// program's folder, whether a config.ini sits beside it, and the user's XDG folders.
#include "app/config.h"
#include "app/install_layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;

// Checks which files and folders the program uses when it runs from its own folder and when it is
// installed as a package. Two table-driven tests describe an imaginary machine in an
// InstallEnvironment, pass it to installLayout() and compare the result with the current row, so
// their paths need not exist on disk. One covers the layout's fields, the other how the layout
// turns a configured PDF folder into a path. The last test goes through Config::load() with a real
// config.ini in a temporary folder, which ties the path rules to the settings read from it. The
// tests share no state, so they can run in any order.
class InstallLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with rules() by the _data suffix and runs rules() once per row. If
    // one of the two is renamed alone, the rows no longer reach the test.
    void rules_data();
    void rules();
    void pdfDir_data();
    void pdfDir();
    void userNameReadOverSiteFile();
};

void InstallLayoutTest::rules_data()
{
    // The first four columns are inputs, the other eight the expected layout. Each row streams its
    // twelve values in this order, and their types must match the columns, so a new column needs a
    // value at the same position in every row.
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<bool>("configBeside");
    QTest::addColumn<QString>("xdgConfig");
    QTest::addColumn<QString>("xdgCache");
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<QString>("siteConfig");
    QTest::addColumn<QString>("userSettings");
    // In the portable rows this is the working directory, not the program's folder: a program in
    // /opt/vp started from /srv/munka is expected to use /srv/munka here, while its cacheDir stays
    // at /opt/vp/Update.
    QTest::addColumn<QString>("listDir");
    QTest::addColumn<QString>("cacheDir");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("libDir");
    QTest::addColumn<QString>("documentsDir");

    // Environment of every row: working directory /srv/munka, home /home/kata, documents
    // /home/kata/Dokumentumok.
    QTest::newRow("portable folder of the user's own") << "/home/kata/vezerlopult" << true << ""
                                                       << "" << false << "/home/kata/vezerlopult/config.ini"
                                                       << "/home/kata/vezerlopult/config.ini"
                                                       << "/srv/munka"
                                                       << "/home/kata/vezerlopult/Update"
                                                       << "/home/kata/vezerlopult"
                                                       << "/home/kata/vezerlopult"
                                                       << "/srv/munka/PDF";
    // A missing config.ini does not make a folder packaged. The layout still names
    // /opt/vp/config.ini for both site and user settings.
    QTest::newRow("portable folder without config.ini yet") << "/opt/vp" << false << ""
                                                            << "" << false << "/opt/vp/config.ini"
                                                            << "/opt/vp/config.ini"
                                                            << "/srv/munka"
                                                            << "/opt/vp/Update"
                                                            << "/opt/vp"
                                                            << "/opt/vp"
                                                            << "/srv/munka/PDF";
    // Empty XDG values stand for unset variables, so the user's paths fall back to .config and
    // .cache under home. Site and user settings are two different files here, unlike in the
    // portable rows.
    QTest::newRow("packaged, XDG defaults") << "/usr/bin" << false << ""
                                            << "" << true << "/etc/vezerlopult/config.ini"
                                            << "/home/kata/.config/vezerlopult/config.ini"
                                            << "/var/lib/vezerlopult"
                                            << "/home/kata/.cache/vezerlopult"
                                            << "/usr/share/vezerlopult"
                                            << "/usr/lib/vezerlopult"
                                            << "/home/kata/Dokumentumok";
    // The trailing slashes are deliberate input: /usr/bin/ must still be recognised as the
    // packaged folder, and /tmp/cache/ must give /tmp/cache/vezerlopult without a double slash.
    QTest::newRow("packaged, XDG folders set") << "/usr/bin/" << false << "/tmp/cfg"
                                               << "/tmp/cache/" << true << "/etc/vezerlopult/config.ini"
                                               << "/tmp/cfg/vezerlopult/config.ini"
                                               << "/var/lib/vezerlopult"
                                               << "/tmp/cache/vezerlopult"
                                               << "/usr/share/vezerlopult"
                                               << "/usr/lib/vezerlopult"
                                               << "/home/kata/Dokumentumok";
    // Both a bare name and a ./ path count as relative. The expected paths equal those of the row
    // with unset variables, so neither value is resolved against the working directory.
    QTest::newRow("packaged, relative XDG values are ignored") << "/usr/bin" << false << "cfg"
                                                               << "./c" << true << "/etc/vezerlopult/config.ini"
                                                               << "/home/kata/.config/vezerlopult/config.ini"
                                                               << "/var/lib/vezerlopult"
                                                               << "/home/kata/.cache/vezerlopult"
                                                               << "/usr/share/vezerlopult"
                                                               << "/usr/lib/vezerlopult"
                                                               << "/home/kata/Dokumentumok";
    // A second program folder that counts as packaged. It gives the same paths as /usr/bin, so
    // programs in both places share settings, cache and data.
    QTest::newRow("packaged admin tool") << "/usr/lib/vezerlopult" << false << ""
                                         << "" << true << "/etc/vezerlopult/config.ini"
                                         << "/home/kata/.config/vezerlopult/config.ini"
                                         << "/var/lib/vezerlopult"
                                         << "/home/kata/.cache/vezerlopult"
                                         << "/usr/share/vezerlopult"
                                         << "/usr/lib/vezerlopult"
                                         << "/home/kata/Dokumentumok";
    // Same folder as the XDG defaults row, with only configBeside changed: the file beside the
    // program outweighs the folder, and every expected path changes with it.
    QTest::newRow("a config.ini beside /usr/bin makes it portable") << "/usr/bin" << true << ""
                                                                    << "" << false << "/usr/bin/config.ini"
                                                                    << "/usr/bin/config.ini"
                                                                    << "/srv/munka"
                                                                    << "/usr/bin/Update"
                                                                    << "/usr/bin"
                                                                    << "/usr/bin"
                                                                    << "/srv/munka/PDF";
    // Guards against a plain prefix test on /usr, which would wrongly take /usr/local/bin for a
    // packaged folder.
    QTest::newRow("a folder merely under /usr is portable") << "/usr/local/bin" << false << ""
                                                            << "" << false << "/usr/local/bin/config.ini"
                                                            << "/usr/local/bin/config.ini"
                                                            << "/srv/munka"
                                                            << "/usr/local/bin/Update"
                                                            << "/usr/local/bin"
                                                            << "/usr/local/bin"
                                                            << "/srv/munka/PDF";
}

void InstallLayoutTest::rules()
{
    QFETCH(QString, programDir);
    QFETCH(bool, configBeside);
    QFETCH(QString, xdgConfig);
    QFETCH(QString, xdgCache);
    // The environment is filled by hand instead of being read from the process, so the outcome
    // does not depend on the machine or account running the test.
    InstallEnvironment env;
    env.programDir = programDir;
    env.configBesideProgram = configBeside;
    env.workingDir = QStringLiteral("/srv/munka");
    env.home = QStringLiteral("/home/kata");
    env.xdgConfigHome = xdgConfig;
    env.xdgCacheHome = xdgCache;
    env.documentsDir = QStringLiteral("/home/kata/Dokumentumok");
    const InstallLayout l = installLayout(env);
    // QTEST compares with the named column of the current row and leaves the function on a
    // mismatch, so a failing row reports its first wrong field.
    QTEST(l.packaged, "packaged");
    QTEST(l.siteConfig, "siteConfig");
    QTEST(l.userSettings, "userSettings");
    QTEST(l.listDir, "listDir");
    QTEST(l.cacheDir, "cacheDir");
    QTEST(l.dataDir, "dataDir");
    QTEST(l.libDir, "libDir");
    QTEST(l.documentsDir, "documentsDir");
}

void InstallLayoutTest::pdfDir_data()
{
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");
    QTest::newRow("portable, empty: printed on paper") << "/home/kata/vp"
                                                       << ""
                                                       << "";
    // Relative values resolve against the program's folder, not against the layout's documentsDir,
    // which is the working directory's PDF folder in the portable rows of rules_data().
    QTest::newRow("portable, relative: in the program folder") << "/home/kata/vp"
                                                               << "PDF"
                                                               << "/home/kata/vp/PDF";
    QTest::newRow("portable, absolute") << "/home/kata/vp"
                                        << "/srv/pdf/"
                                        << "/srv/pdf";
    // Two spaces instead of an empty string: a value of blanks alone must count as empty and not
    // become a folder name.
    QTest::newRow("packaged, empty: printed on paper") << "/usr/bin"
                                                       << "  "
                                                       << "";
    QTest::newRow("packaged, relative: in the documents folder") << "/usr/bin"
                                                                 << "Nyomtatás"
                                                                 << "/home/kata/Dokumentumok/Nyomtatás";
    QTest::newRow("packaged, absolute") << "/usr/bin"
                                        << "/srv/pdf"
                                        << "/srv/pdf";
    // The .. is resolved in the text of the path: /home/kata/Dokumentumok/../pdf becomes
    // /home/kata/pdf.
    QTest::newRow("packaged, climbing out stays a clean path") << "/usr/bin"
                                                               << "../pdf"
                                                               << "/home/kata/pdf";
}

void InstallLayoutTest::pdfDir()
{
    QFETCH(QString, programDir);
    QFETCH(QString, configured);
    // configBesideProgram and workingDir keep their defaults here, so portable or packaged follows
    // from programDir in these rows.
    InstallEnvironment env;
    env.programDir = programDir;
    env.home = QStringLiteral("/home/kata");
    env.documentsDir = QStringLiteral("/home/kata/Dokumentumok");
    QTEST(installLayout(env).pdfDir(configured), "expected");
}

// Portable: the one config.ini beside the program holds the messenger name, as before.
void InstallLayoutTest::userNameReadOverSiteFile()
{
    // Removes the folder and the config.ini in it when the test ends, so it has to stay in scope
    // while the configuration is loaded and compared.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("config.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[CHAT]\nusername=Iroda\n");
    // Writes are buffered, so the file must be closed before Config::load() opens it by path;
    // otherwise it could read an empty file.
    f.close();
    const Config c = Config::load(dir.path());
    QVERIFY(!c.install.packaged);
    QCOMPARE(c.iniPath, dir.filePath(QStringLiteral("config.ini")));
    // In a portable folder the user's settings and the loaded file are the same path, so the name
    // checked below comes from the file written above.
    QCOMPARE(c.install.userSettings, c.iniPath);
    QCOMPARE(c.chatUsername, QStringLiteral("Iroda"));
}

// Runs with a QCoreApplication, so no display is needed. A test that creates widgets would need
// QTEST_MAIN instead.
QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "test_install_layout.moc"
