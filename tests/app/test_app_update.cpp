// The self-update against a real local HTTP(S) server: the version file, the signed installer and
// the release notes fetched in the background, the offer after login, and the installer (a stub
// script that writes down its arguments) started as a process of its own.
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/update_check.h"
#include "app/update_signature.h"
#include "app/update_window.h"
#include "app_fixture.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Replaces the whole file and checks that every byte was taken. The file is closed on return, so a
// server or a signature made from it afterwards sees the complete content.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(data), data.size());
}

// A file that cannot be opened gives a marker text instead of empty data, so a missing file is
// told apart from an empty one when a comparison fails.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The accented letters show whether the text survives as UTF-8, and the line in <b> tags whether
// the notes are shown as plain text: read as HTML, the tags would disappear.
const QString notes = QStringLiteral("Újdonságok a 12-es verzióban:\n- árvíztűrő tükörfúrógép\n<b>nem HTML</b>\n");

} // namespace

// Each case fills a served folder, starts a server on it and runs the program with an update
// service whose program folder is a second temporary one. The usual order is publish(), changes to
// spoil something, startServer(), settings(), startAndWait() and then a login. Results are read
// from the recorded dialogs, the files in the "Update" folder, the server's request log, the count
// of quit calls and the marker file that the stub installer writes.
class UpdateTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> fx;
    std::unique_ptr<QTemporaryDir> served; // the update location
    std::unique_ptr<QTemporaryDir> program; // the program folder with its "Update" folder
    // New for each case, so that its output holds the requests of that case alone.
    std::unique_ptr<PeerProcess> server;
    std::unique_ptr<SelfUpdate> service;
    // One pair for the whole run: publish() signs with the secret half and settings() hands the
    // public half to the program.
    update::SigningKeys keys;
    // Set by startServer(true); the certificate file that a case can give to the program as the
    // one to trust.
    QString certFile;
    // Counts the calls of the function the service gets for ending the program, so the test can go
    // on after an installer has been started.
    int quits = 0;

    QString updateDir() const { return QDir(program->path()).filePath("Update"); }
    // The same file names occur on both sides: servedFile() is the server's copy, localFile() the
    // one the program has downloaded.
    QString servedFile(const QString &name) const { return QDir(served->path()).filePath(name); }
    QString localFile(const QString &name) const { return QDir(updateDir()).filePath(name); }
    // Lies beside the "Update" folder and not in it, so it does not show up in updateFolder().
    QString marker() const { return QDir(program->path()).filePath("installer-ran.txt"); }

    // A stub installer that writes its arguments into the marker file.
    QByteArray stubInstaller() const { return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker().toUtf8() + "'\n"; }

    // The update location offering `uver` with a signed installer and release notes.
    void publish(const QString &uver)
    {
        writeFile(servedFile("version.ini"), "[update]\nuver=" + uver.toUtf8() + "\n");
        writeFile(servedFile("setup_linux.exe"), stubInstaller());
        // The signature is made from the installer's bytes and the version together, so the
        // installer must be written first, and a signature for "11.5" does not fit the same file
        // offered as "12". It is stored as hex text with a line end.
        writeFile(servedFile("setup_linux.exe.sig"),
                  update::signFile(servedFile("setup_linux.exe"), uver, keys.secretKey).toHex() + "\n");
        writeFile(servedFile("whatsnew.txt"), notes.toUtf8());
    }

    // Starts the server on the served folder, with a certificate made on the spot when tls is set.
    // The result is false when the certificate could not be made or the server did not start.
    bool startServer(bool tls = false)
    {
        QStringList args{TestServer::sourceDir() + "/tests/peers/update_http_server.py", "--port", "{port}", "--dir",
                         served->path()};
        if (tls) {
            const QString key = QDir(served->path()).filePath("key.pem.x");
            certFile = QDir(program->path()).filePath("site-ca.pem");
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start("openssl",
                          {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                           "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out", certFile});
            // waitForFinished also returns false when openssl could not be started or needed more
            // than a minute.
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
                return false;
            args << "--cert" << certFile << "--key" << key;
        }
        return server->start("/usr/bin/python3", args);
    }

    // The settings of a working update from version 11. The port is read from the server, so
    // startServer() has to come first.
    UpdateSettings settings(bool tls = false) const
    {
        UpdateSettings s;
        // The final slash is needed: file names are appended directly, as in host + "version.ini".
        s.host = QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(server->port());
        s.appVer = "version.ini";
        // Together with the platform this makes the installer's name, "setup_linux.exe", which
        // must be the one publish() writes.
        s.appSetup = "setup";
        s.platform = "linux";
        s.signingKey = QString::fromLatin1(keys.publicKey.toHex());
        s.programDir = program->path();
        s.installed = "11";
        s.buildLabel = "build 20251009";
        return s;
    }

    // Starts the program with the self-update and waits until its background check has ended.
    void startAndWait(const UpdateSettings &s)
    {
        // The service must exist and be known to the fixture before start(), since the check
        // begins during the start-up.
        service = std::make_unique<SelfUpdate>(s, fx->env.dialogs, [this] { ++quits; });
        fx->updateService = service.get();
        // The spy listens before the start, so a check that ends quickly is not missed.
        QSignalSpy finished(service.get(), &SelfUpdate::checkFinished);
        fx->start();
        QVERIFY(fx->loginWindow().isVisible());
        // If the check has already ended, no further signal will come and waiting for it would run
        // into the timeout.
        if (service->checkRunning())
            QVERIFY(finished.wait(60000));
        QVERIFY(!service->checkRunning());
    }

    // Keeps the request lines of the server's output, such as "GET /version.ini", in the order
    // they came.
    QStringList requests() { return server->output().split('\n', Qt::SkipEmptyParts).filter("GET "); }
    QPushButton *panelInstallButton() const
    {
        // The button is found by its text, "Telepítő indítása", which differs from "Telepítés
        // indítása" on the update window's own button.
        for (auto *b : fx->main().findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Telepítő indítása"))
                return b;
        return nullptr;
    }
    // Sorted by name, so cases can compare the complete folder with a fixed list and notice
    // leftovers such as a part file.
    QStringList updateFolder() const { return QDir(updateDir()).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_update"));
        QVERIFY(fx->startDashboard());
        // Made once, since the cases need a matching pair and not a new one each time.
        keys = update::generateSigningKeys();
    }
    void init()
    {
        fx->env.reset();
        fx->registerTestScreens();
        fx->addUser(QStringLiteral("Admin Anna"), QStringLiteral("anna0"), "0");
        served = std::make_unique<QTemporaryDir>();
        program = std::make_unique<QTemporaryDir>();
        // The program expects this folder and does not make it; missingUpdateFolderIsReported
        // removes it again to show that.
        QVERIFY(QDir(program->path()).mkpath("Update"));
        server = std::make_unique<PeerProcess>();
        quits = 0;
    }
    void cleanup()
    {
        // The program goes first because its windows still use the service. Then the fixture's
        // plain pointer is cleared, before the service it points to is deleted; the server goes
        // last.
        fx->stop();
        fx->updateService = nullptr;
        service.reset();
        server.reset();
    }
    void cleanupTestCase() { fx.reset(); }

    // Versions are compared as decimal numbers, not part by part. So 11.10 equals 11.1, and 11.9
    // is newer than 11.10, unlike in schemes where 10 follows 9.
    void versionComparison_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("newer");
        QTest::newRow("11.0 is 11") << "11.0"
                                    << "11" << false;
        QTest::newRow("11.1 is newer than 11") << "11.1"
                                               << "11" << true;
        QTest::newRow("11.10 is the same number as 11.1") << "11.10"
                                                          << "11.1" << false;
        QTest::newRow("11.9 is newer than 11.10") << "11.9"
                                                  << "11.10" << true;
        QTest::newRow("12 is newer") << "12"
                                     << "11" << true;
        QTest::newRow("an older one") << "10.5"
                                      << "11" << false;
        QTest::newRow("blanks around") << " 12 "
                                       << "11" << true;
    }
    void versionComparison()
    {
        QFETCH(QString, offered);
        QFETCH(QString, installed);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(offered, installed), newer);
    }

    // Text that is not a number as a whole is refused with an exception. "11,5" must not pass as
    // 11, which would hide the mistake in the version file.
    void versionThatIsNotANumber_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::newRow("empty") << "";
        QTest::newRow("abc") << "abc";
        QTest::newRow("decimal comma") << "11,5";
    }
    void versionThatIsNotANumber()
    {
        QFETCH(QString, offered);
        QVERIFY_THROWS_EXCEPTION(ConversionError, isNewerVersion(offered, "11"));
    }

    // Shows how the keys of config.ini become names and paths: the installer's name is put
    // together from appsetup and platform, and local paths start from the folder that holds the
    // file.
    void settingsFromConfig()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("config.ini"),
                  "[update]\nhost=http://frissites.example/vp/\nappver=ver.ini\n"
                  "appsetup=setup\nsigning_key=ab\nca_file=site-ca.pem\n"
                  "[OS]\nplatform=win32\n");
        const UpdateSettings s = updateSettings(Config::load(dir.path()));
        QCOMPARE(s.installerName(), QStringLiteral("setup_win32.exe"));
        QCOMPARE(s.installerFile(), QDir(dir.path()).filePath("Update/setup_win32.exe"));
        QCOMPARE(s.versionFile(), QDir(dir.path()).filePath("Update/ver.ini"));
        QCOMPARE(s.notesFile(), QDir(dir.path()).filePath("Update/whatsnew.txt"));
        // A relative ca_file is looked up beside config.ini, not in the current directory.
        QCOMPARE(s.caFile, QDir(dir.path()).filePath("site-ca.pem"));
        QCOMPARE(s.signingKey, QStringLiteral("ab"));
        QCOMPARE(s.host + s.appVer, QStringLiteral("http://frissites.example/vp/ver.ini"));
    }

    // Follows the normal way from start to finish: check and download in the background, offer
    // after the login, installer started by the button, program asked to quit.
    void newerVersionIsOfferedAfterLoginAndInstalled()
    {
        publish("12");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(service->ready());
        // The complete list also shows that no part file is left over.
        QCOMPARE(updateFolder(),
                 (QStringList{"setup_linux.exe", "setup_linux.exe.sig", "version.ini", "whatsnew.txt"}));
        QCOMPARE(readFile(localFile("setup_linux.exe")), readFile(servedFile("setup_linux.exe")));
        // The main window shows the offered version before the login, although the update window
        // does not open yet.
        QCOMPARE(fx->main().findChild<QLabel *>("offeredVersion")->text(), QStringLiteral("12"));

        // Not offered before the login.
        UpdateWindow *window = service->window();
        QVERIFY(!window->isVisible());
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Frissítés..."));
        QCOMPARE(window->installedVersion()->text(), QStringLiteral("11"));
        QCOMPARE(window->offeredVersion()->text(), QStringLiteral("12"));
        QCOMPARE(window->buildLabel()->text(), QStringLiteral("build 20251009"));
        QCOMPARE(window->releaseNotes()->toPlainText(), notes);
        QVERIFY(window->releaseNotes()->isReadOnly());
        QCOMPARE(window->installButton()->text(), QStringLiteral("Telepítés indítása"));

        QTest::mouseClick(window->installButton(), Qt::LeftButton);
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        // The quit function is called once, after the installer has been started.
        QCOMPARE(quits, 1);
        // The installer runs as a process of its own and may write after the click has returned.
        // The shell also creates the file before it fills it, so the content gets a wait of its
        // own.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker()), 30000);
        // The stub writes one argument per line: the absolute program folder as prefix, then the
        // two switches.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(marker()),
                                  "--prefix=" + QDir(program->path()).absolutePath().toUtf8() +
                                      "\n--skip-license\n--exclude-subdir\n",
                                  30000);
    }

    // The button on the version panel leads to the same start as the one in the update window.
    void versionPanelButtonStartsTheInstallerToo()
    {
        // A fraction is enough to be newer: 11.5 is above 11.
        publish("11.5");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QVERIFY(service->ready());
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(service->window()->isVisible());
        QPushButton *button = panelInstallButton();
        QVERIFY(button);
        // The panel is hidden and cannot take a mouse click, so the button's click slot is called
        // directly.
        QMetaObject::invokeMethod(button, "click"); // the panel itself is never shown
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(quits, 1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker()), 30000);
    }

    // The signature is checked again when the installer is about to start, not just after the
    // download.
    void installerChangedAfterTheDownloadIsNotStarted()
    {
        publish("12");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QVERIFY(service->ready());
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(service->window()->isVisible());
        QFile f(localFile("setup_linux.exe"));
        QVERIFY(f.open(QIODevice::Append));
        // The added line leaves a script that would still run, so the missing marker is due to the
        // check and not to a broken file.
        f.write("echo changed\n");
        // Closing writes the change to the disk before the click makes the program read the file.
        f.close();
        QTest::mouseClick(service->window()->installButton(), Qt::LeftButton);
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains("aláírása"), qPrintable(fx->env.dialogs.errors.first()));
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(marker()));
    }

    // Holds the installer halfway, logs in meanwhile and lets the rest go, to show that neither
    // the login nor the later offer depends on which of them ends first.
    void loginComesUpWhileTheInstallerIsStillDownloading()
    {
        publish("12");
        // The server sends half of the installer and holds the rest until the hold file goes.
        writeFile(servedFile("setup_linux.exe.hold"), "");
        QVERIFY2(startServer(), qPrintable(server->error()));
        // startAndWait() cannot be used here: it waits for the end of the check, which the hold
        // file prevents.
        service = std::make_unique<SelfUpdate>(settings(), fx->env.dialogs, [this] { ++quits; });
        fx->updateService = service.get();
        QSignalSpy finished(service.get(), &SelfUpdate::checkFinished);
        fx->start();
        QVERIFY(fx->loginWindow().isVisible());
        QVERIFY(service->checkRunning());
        // The download goes to a part file; the installer's own name appears only when verified.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(localFile("setup_linux.exe.part")), 30000);
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY(fx->loginWindow().isHidden());
        QVERIFY(service->checkRunning());
        QVERIFY(!QFile::exists(localFile("setup_linux.exe")));
        // There is no offer yet, although somebody is logged in, because there is no verified
        // installer.
        QVERIFY(!service->window()->isVisible());

        // From here the server sends the remaining half.
        QVERIFY(QFile::remove(servedFile("setup_linux.exe.hold")));
        QVERIFY(finished.wait(60000));
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        // The offer follows the login as soon as the verified download is there.
        QVERIFY(service->window()->isVisible());
        QCOMPARE(readFile(localFile("setup_linux.exe")), readFile(servedFile("setup_linux.exe")));
        // The part file is gone once the installer has its own name.
        QVERIFY(!QFile::exists(localFile("setup_linux.exe.part")));
    }

    // The last column tells when the fault is found: a missing or unusable key before the
    // installer is requested, a bad or missing signature after it.
    void unsignedOrWronglySignedInstallerIsNeverOffered_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("told"); // a part of the one message the user gets
        QTest::addColumn<bool>("installerFetched");
        QTest::newRow("signature of other bytes") << "other bytes"
                                                  << "aláírása érvénytelen" << true;
        QTest::newRow("signature by another key") << "other key"
                                                  << "aláírása érvénytelen" << true;
        QTest::newRow("installer signed for an older version") << "older version"
                                                               << "nem ehhez a verzióhoz készült" << true;
        QTest::newRow("signature file not hex") << "garbled"
                                                << "aláírása érvénytelen" << true;
        QTest::newRow("no signature on the server") << "missing signature"
                                                    << "nincs mellette aláírás" << true;
        QTest::newRow("no key in config.ini") << "no key"
                                              << "nincs megadva" << false;
        QTest::newRow("key is not a key") << "bad key"
                                          << "hibás" << false;
    }
    void unsignedOrWronglySignedInstallerIsNeverOffered()
    {
        QFETCH(QString, fault);
        QFETCH(QString, told);
        QFETCH(bool, installerFetched);
        // Starts from a correct offer, and each fault then changes one thing, so the expected
        // message can have no other cause.
        publish("12");
        UpdateSettings s;
        // A real signature by the right key and for version 12, but made from the notes file, so
        // just the installer's bytes do not fit.
        if (fault == "other bytes")
            writeFile(servedFile("setup_linux.exe.sig"),
                      update::signFile(servedFile("whatsnew.txt"), "12", keys.secretKey).toHex() + "\n");
        // File and version are right and only the key is foreign: a new pair is generated for this
        // one signature.
        if (fault == "other key")
            writeFile(
                servedFile("setup_linux.exe.sig"),
                update::signFile(servedFile("setup_linux.exe"), "12", update::generateSigningKeys().secretKey).toHex());
        // An older installer, rightly signed as 11.5, served as version 12: a downgrade.
        if (fault == "older version")
            writeFile(servedFile("setup_linux.exe.sig"),
                      update::signFile(servedFile("setup_linux.exe"), "11.5", keys.secretKey).toHex() + "\n");
        if (fault == "garbled")
            writeFile(servedFile("setup_linux.exe.sig"), "nem aláírás\n");
        if (fault == "missing signature")
            QVERIFY(QFile::remove(servedFile("setup_linux.exe.sig")));
        QVERIFY2(startServer(), qPrintable(server->error()));
        // Taken here and not at the declaration, since the port is known once the server runs.
        s = settings();
        if (fault == "no key")
            s.signingKey.clear();
        // This is proper hex but decodes to two bytes, so the complaint is about the key itself
        // and not about its notation.
        if (fault == "bad key")
            s.signingKey = "abcd";
        startAndWait(s);

        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains(told), qPrintable(fx->env.dialogs.errors.first()));
        // The message also names the version that was offered.
        QVERIFY(fx->env.dialogs.errors.first().contains("12"));
        QCOMPARE(requests().contains("GET /setup_linux.exe"), installerFetched);
        QVERIFY(!service->ready());
        // Neither the finished file nor the part file may remain, so nothing unverified is left to
        // be started later.
        QVERIFY2(!updateFolder().contains("setup_linux.exe"), qPrintable(updateFolder().join(',')));
        QVERIFY(!updateFolder().contains("setup_linux.exe.part"));

        // Told once: nothing more at the login, nothing offered, nothing started.
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY(!service->window()->isVisible());
        // Without an installer this button reports an error of its own, and the count goes from 1
        // to 2.
        QMetaObject::invokeMethod(panelInstallButton(), "click");
        QCOMPARE(fx->env.dialogs.errors.size(), 2); // the installer to start is not there
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(marker()));
    }

    // A download that fails is treated differently from a wrong signature: no message appears, and
    // the half-done files are removed.
    void brokenInstallerDownloadLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("404") << "404";
        QTest::newRow("body cut in the middle") << "cut";
    }
    void brokenInstallerDownloadLeavesNothing()
    {
        QFETCH(QString, fault);
        publish("12");
        if (fault == "404")
            QVERIFY(QFile::remove(servedFile("setup_linux.exe")));
        else
            writeFile(servedFile("setup_linux.exe.cut"), "");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        // The version file came, so the location is reachable; the failed installer is passed over
        // in silence.
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QVERIFY(requests().contains("GET /setup_linux.exe"));
        QVERIFY(!service->ready());
        // The version file stays as the trace of the check, but no installer, signature or notes.
        QCOMPARE(updateFolder(), QStringList{"version.ini"});
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(!service->window()->isVisible());
    }

    // In the three rows the key is absent, empty or not a number. Each has to end in the same
    // message and not be taken for an old version.
    void offeredVersionThatIsNotANumber_data()
    {
        QTest::addColumn<QByteArray>("versionFile");
        QTest::newRow("uver missing") << QByteArray("[update]\nmas=12\n");
        QTest::newRow("uver empty") << QByteArray("[update]\nuver=\n");
        QTest::newRow("uver abc") << QByteArray("[update]\nuver=abc\n");
    }
    void offeredVersionThatIsNotANumber()
    {
        QFETCH(QByteArray, versionFile);
        publish("12");
        // Replaces just the version file; a rightly signed installer is still there and must not
        // be requested.
        writeFile(servedFile("version.ini"), versionFile);
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains("nem érvényes szám"),
                 qPrintable(fx->env.dialogs.errors.first()));
        // The message names the file and the key to mend.
        QVERIFY2(fx->env.dialogs.errors.first().startsWith(
                     QStringLiteral("A frissítési hely „version.ini” verziófájljában az [update] uver nem érvényes "
                                    "verziószám: „")),
                 qPrintable(fx->env.dialogs.errors.first()));
        // The filter covers both the installer and its signature.
        QCOMPARE(requests().filter("setup_linux").size(), 0);
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        // The login does not repeat the message.
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY(!service->window()->isVisible());
    }

    // No version file came: the user is told the location cannot be reached, and why, once.
    void unreachableLocationIsToldOnceWithTheReason_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason"); // a part of the reason in brackets
        QTest::newRow("no version file (404)") << "404"
                                               << "(HTTP 404)";
        QTest::newRow("nobody listens") << "closed"
                                        << "127.0.0.1";
    }
    void unreachableLocationIsToldOnceWithTheReason()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        publish("12");
        // Removed for both rows. In the "closed" row it makes no difference, because the program
        // is sent to another port.
        QVERIFY(QFile::remove(servedFile("version.ini")));
        QVERIFY2(startServer(), qPrintable(server->error()));
        UpdateSettings s = settings();
        if (fault == "closed")
            s.host = QStringLiteral("http://127.0.0.1:%1/").arg(PeerProcess::freePort());
        startAndWait(s);
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        const QString told = fx->env.dialogs.errors.first();
        // The full address comes first and the reason follows in brackets, so the reader can try
        // the same address by hand.
        QVERIFY2(told.startsWith(QStringLiteral("A frissítési hely nem érhető el: ") + s.host + "version.ini ("),
                 qPrintable(told));
        QVERIFY2(told.contains(reason), qPrintable(told));
        // A file that did not come must not be treated as an empty one, which would lead to the
        // message about a wrong version number.
        QVERIFY2(!told.contains("verziószám") && !told.contains("nem érvényes"), qPrintable(told));
        QCOMPARE(requests().filter("setup_linux").size(), 0);
        // Nothing is known about the offered version, so its label stays empty.
        QCOMPARE(fx->main().findChild<QLabel *>("offeredVersion")->text(), QString());
        // Nothing more after the login.
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY(!service->window()->isVisible());
    }

    // A signed installer of a version lower than the running one is never fetched nor offered.
    void lowerVersionIsNeverOffered()
    {
        // A complete and rightly signed offer, so the lower number is the one reason to refuse it.
        publish("10.5");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        // The exact list shows that the check ends after the version file: no installer, signature
        // or notes were requested.
        QCOMPARE(requests(), QStringList{"GET /version.ini"});
        QVERIFY(!service->ready());
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(!service->window()->isVisible());
    }

    // An equal version ends the check too, and what an earlier start had downloaded is cleared
    // away.
    void versionNotNewerClearsTheOldCopiesAndFetchesNothingElse()
    {
        // Written differently from the installed "11" but equal as a number.
        publish("11.0");
        // Copies of an earlier start.
        for (const char *f : {"version.ini", "setup_linux.exe", "setup_linux.exe.sig", "whatsnew.txt"})
            writeFile(localFile(f), "earlier");
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(requests(), QStringList{"GET /version.ini"});
        // The old installer, signature and notes are gone. The version file remains, and the next
        // check shows that it is the new one.
        QCOMPARE(updateFolder(), QStringList{"version.ini"});
        QCOMPARE(readFile(localFile("version.ini")), readFile(servedFile("version.ini")));
        // The label shows the text as the server wrote it, not the number made from it.
        QCOMPARE(fx->main().findChild<QLabel *>("offeredVersion")->text(), QStringLiteral("11.0"));
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(!service->window()->isVisible());
    }

    // A packaged install (the .deb) is updated by the package manager: the version file goes into
    // the user's cache folder (made when missing), a newer version is only told, and nothing is
    // downloaded into the program's folder or started.
    void packagedInstallOnlyTellsOfANewerVersion()
    {
        publish("12");
        // With the folder gone, a download into the program's folder would have to create it
        // again, and the check below would see that.
        QVERIFY(QDir(updateDir()).removeRecursively());
        QVERIFY2(startServer(), qPrintable(server->error()));
        UpdateSettings s = settings();
        s.packaged = true;
        // Neither of the two levels exists yet, so the program has to make the whole path.
        s.cacheDir = QDir(program->path()).filePath("cache/vezerlopult");
        startAndWait(s);
        // quiet() would not fit here, because one message is expected; it must be a notice and not
        // an error.
        QVERIFY2(fx->env.dialogs.errors.isEmpty(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(
            fx->env.dialogs.messages,
            QStringList{QStringLiteral("Új verzió érhető el: 12 (telepített verzió: 11). A program új verziója a "
                                       "rendszer frissítéseivel érkezik: a rendszer frissítéskezelője telepíti.")});
        QCOMPARE(requests(), QStringList{"GET /version.ini"});
        QCOMPARE(QDir(s.cacheDir).entryList(QDir::Files), QStringList{"version.ini"});
        QVERIFY(!QFileInfo::exists(updateDir()));
        QVERIFY(!service->ready());
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY(!service->window()->isVisible());
        // Called directly, as the button would do; with no installer to start, the program must
        // keep running.
        service->startInstaller(); // the version panel's button: there is no installer to start
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(marker()));
    }

    // Without a newer version there is no notice. The "Update" folder exists in this case and has
    // to stay empty, because the version file goes to the cache folder.
    void packagedInstallSaysNothingWithoutANewerVersion()
    {
        publish("11");
        QVERIFY2(startServer(), qPrintable(server->error()));
        UpdateSettings s = settings();
        s.packaged = true;
        s.cacheDir = QDir(program->path()).filePath("cache");
        startAndWait(s);
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(QDir(s.cacheDir).entryList(QDir::Files), QStringList{"version.ini"});
        QCOMPARE(updateFolder(), QStringList{});
    }

    // The folder is not created silently. The first file that cannot be written is reported with
    // its full path, and the login works all the same.
    void missingUpdateFolderIsReported()
    {
        publish("12");
        QVERIFY(QDir(updateDir()).removeRecursively());
        QVERIFY2(startServer(), qPrintable(server->error()));
        startAndWait(settings());
        QCOMPARE(fx->env.dialogs.errors.size(), 1);
        QVERIFY2(fx->env.dialogs.errors.first().contains(localFile("version.ini")),
                 qPrintable(fx->env.dialogs.errors.first()));
        fx->login(QStringLiteral("Admin Anna"), QStringLiteral("anna0"));
        QVERIFY(fx->main().isEnabled());
        QVERIFY(!service->window()->isVisible());
    }

    // Runs the same https location twice. The only difference is whether the program is told to
    // trust the certificate made by startServer(true).
    void httpsLocationChecksTheCertificate_data()
    {
        QTest::addColumn<bool>("siteCa");
        QTest::newRow("site CA given") << true;
        QTest::newRow("certificate not trusted") << false;
    }
    void httpsLocationChecksTheCertificate()
    {
        QFETCH(bool, siteCa);
        publish("12");
        QVERIFY2(startServer(true), qPrintable(server->error()));
        UpdateSettings s = settings(true);
        // Without this file the certificate has no authority the system knows, so the connection
        // is refused.
        if (siteCa)
            s.caFile = certFile;
        startAndWait(s);
        // The installer is ready in just the row where the certificate is trusted.
        QCOMPARE(service->ready(), siteCa);
        if (siteCa) {
            QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
            QCOMPARE(readFile(localFile("setup_linux.exe")), readFile(servedFile("setup_linux.exe")));
        } else {
            // Nothing was fetched: the location is not reachable, the certificate is the reason.
            QCOMPARE(updateFolder(), QStringList{});
            QCOMPARE(fx->env.dialogs.errors.size(), 1);
            QVERIFY2(fx->env.dialogs.errors.first().startsWith("A frissítési hely nem érhető el: https://127.0.0.1:"),
                     qPrintable(fx->env.dialogs.errors.first()));
        }
    }
};

QTEST_MAIN(UpdateTest)
#include "test_app_update.moc"
