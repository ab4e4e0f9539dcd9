/*
 * Runs the update check on one worker thread and hands its result to the thread the SelfUpdate
 * object lives in. checkAtStartup() deletes old copies and starts the worker; runCheck() fetches
 * and checks the files and fills an Outcome; a queued call passes that to finishCheck(), which
 * joins the thread and sets m_ready. The window is offered once both m_ready and m_loggedIn are
 * set, in whichever order they come. startInstaller() then verifies the file again, starts it and
 * quits. The worker itself only reads m_settings and m_cancel; the other members are changed on
 * the object's thread, so they need no lock.
 */
#include "app/update_check.h"

#include "app/config.h"
#include "app/update_download.h"
#include "app/update_signature.h"
#include "app/update_window.h"
#include "app/version.h"
#include "data/errors.h"
#include "data/ini_file.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace vz {

namespace {

// Reads at most 4096 bytes. A file that cannot be opened gives an empty text, which fromHex()
// refuses for its length, so callers need no separate test for a missing signature.
QString readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(4096));
}

} // namespace

QString UpdateSettings::updateDir() const
{
    return packaged ? cacheDir : QDir(programDir).filePath(QStringLiteral("Update"));
}

// An empty appVer would make this the folder itself; checkAtStartup() returns on an empty name
// before it uses the path.
QString UpdateSettings::versionFile() const
{
    return QDir(updateDir()).filePath(appVer);
}

// With appSetup "setup" and platform "x64" this is "setup_x64.exe". The same name is used in the
// download address and in the update folder.
QString UpdateSettings::installerName() const
{
    return appSetup + QLatin1Char('_') + platform + QStringLiteral(".exe");
}

QString UpdateSettings::installerFile() const
{
    return QDir(updateDir()).filePath(installerName());
}

// runCheck() adds the same ".sig" to the download address, so the two suffixes must be changed
// together.
QString UpdateSettings::signatureFile() const
{
    return installerFile() + QStringLiteral(".sig");
}

QString UpdateSettings::notesFile() const
{
    return QDir(updateDir()).filePath(QStringLiteral("whatsnew.txt"));
}

UpdateSettings updateSettings(const Config &config)
{
    UpdateSettings s;
    s.host = config.updateHost;
    s.appVer = config.appVer;
    s.appSetup = config.appSetup;
    s.platform = config.platform;
    s.signingKey = config.updateSigningKey;
    // Without a config file caFile stays empty, and download() then sets no CA file of its own.
    if (!config.iniPath.isEmpty())
        s.caFile = IniFile(config.iniPath).value(QStringLiteral("update"), QStringLiteral("ca_file"));
    // A relative path is made independent of the working directory: "ca.pem" becomes a file in
    // programDir, or in the folder of config.ini for a packaged install. An absolute path is kept.
    if (!s.caFile.isEmpty() && QDir::isRelativePath(s.caFile))
        s.caFile = QDir(config.install.packaged ? QFileInfo(config.iniPath).absolutePath() : config.programDir)
                       .filePath(s.caFile); // packaged: beside the site's config.ini
    s.programDir = config.programDir;
    s.packaged = config.install.packaged;
    s.cacheDir = config.install.cacheDir;
    s.installed = QString::fromUtf8(version::installed);
    s.buildLabel = QString::fromUtf8(version::buildLabel);
    return s;
}

// Creates the update window at once, so the object must be built on the user-interface thread. The
// Dialogs object is held by reference and must outlive this one.
SelfUpdate::SelfUpdate(UpdateSettings settings, Dialogs &dialogs, std::function<void()> quit) :
    m_settings(std::move(settings)),
    m_dialogs(dialogs),
    m_quit(std::move(quit)),
    m_window(std::make_unique<UpdateWindow>())
{
    connect(m_window.get(), &UpdateWindow::installRequested, this, &SelfUpdate::startInstaller);
}

SelfUpdate::~SelfUpdate()
{
    // The flag is set before the join: a running transfer sees it in its progress callback and
    // ends, where the join would otherwise wait for the whole download. The join itself is needed
    // because destroying a joinable std::thread terminates the program.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void SelfUpdate::removeOldCopies() const
{
    // Only after a start that fetched a version file; a failed deletion is ignored.
    if (!QFile::exists(m_settings.versionFile()))
        return;
    for (const QString &f :
         {m_settings.versionFile(), m_settings.installerFile(), m_settings.signatureFile(), m_settings.notesFile()})
        QFile::remove(f);
}

void SelfUpdate::checkAtStartup(std::function<void(const QString &)> offeredVersion)
{
    // The joinable() test also protects the assignment to m_worker below, since assigning to a
    // joinable std::thread terminates the program.
    if (m_running || m_worker.joinable())
        return; // once per run
    m_offeredVersionSink = std::move(offeredVersion);
    // Without an update location there is nothing to check.
    if (m_settings.host.trimmed().isEmpty() || m_settings.appVer.isEmpty())
        return;
    // The cache folder may not exist yet. For other installs the folder is not created here; if it
    // is missing, the version file cannot be written and that error is reported.
    if (m_settings.packaged)
        QDir().mkpath(m_settings.updateDir());
    // Must come before the worker starts, or it could delete files the new check has just written.
    removeOldCopies();
    m_running = true;
    m_worker = std::thread([this] {
        Outcome outcome;
        // An exception that left the thread function would terminate the program, so it is turned
        // into the text that finishCheck() shows.
        try {
            runCheck(outcome);
        } catch (const Error &e) {
            outcome.problem = e.text();
        } catch (const std::exception &e) {
            outcome.problem = QString::fromUtf8(e.what());
        }
        // Posted after a caught exception too, so the thread is still joined and checkFinished()
        // still emitted. The outcome is copied, because the local one is gone when the call runs.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finishCheck(outcome); }, Qt::QueuedConnection);
    });
}

// Each early return leaves out.ready false; it is set on the last line only. out.offered keeps its
// value when a later step throws, so the version stays known after a failed download.
void SelfUpdate::runCheck(Outcome &out)
{
    const UpdateSettings &s = m_settings;
    update::DownloadOptions small;
    small.caFile = s.caFile;
    // Lets the destructor end a transfer of this check; the copy made for the installer carries
    // the same pointer.
    small.cancel = &m_cancel;

    // The version file; a status outside 100 to 299 or no answer saves nothing and says nothing.
    const auto version = update::download(s.host + s.appVer, s.versionFile(), small);
    if (!version.fileError.isEmpty())
        throw FileError(version.fileError); // a missing update folder, for one
    // A transfer ended by the destructor is not a fault to tell the user, hence the test of
    // m_cancel.
    if (!version.saved) {
        // No version file, no offer: said once, with the reason, and the next start tries again.
        if (!m_cancel)
            out.problem =
                QStringLiteral("A frissítési hely nem érhető el: %1 (%2)")
                    .arg(s.host + s.appVer, version.reason.isEmpty() ? QStringLiteral("megszakadt") : version.reason);
        return;
    }
    // Renamed first, because the version is read from the final name and not from the part file.
    update::keepDownload(s.versionFile());
    out.offered = offeredVersionIn(s.versionFile());
    // Posted now and not left to finishCheck(), so the version is shown while a long installer
    // download is still running. It is also posted when the version turns out not to be newer.
    QMetaObject::invokeMethod(
        this,
        [this, offered = out.offered] {
            m_offered = offered;
            if (m_offeredVersionSink)
                m_offeredVersionSink(offered);
        },
        Qt::QueuedConnection);

    bool newer = false;
    try {
        newer = isNewerVersion(out.offered, s.installed);
    } catch (const ConversionError &e) {
        // Said with the file it came from: on its own "„” nem érvényes szám." tells nobody what to mend.
        throw ConversionError(
            QStringLiteral("A frissítési hely „%1” verziófájljában az [update] uver nem érvényes verziószám: %2")
                .arg(s.appVer, e.text()));
    }
    // Nothing is set but the offered version, so finishCheck() shows no dialog and no window.
    if (!newer)
        return;
    // Returns before the key is looked at, so a packaged install needs no signing_key.
    if (s.packaged) {
        out.notice = QStringLiteral("Új verzió érhető el: %1 (telepített verzió: %2). A program új verziója a "
                                    "rendszer frissítéseivel érkezik: a rendszer frissítéskezelője telepíti.")
                         .arg(out.offered, s.installed);
        return;
    }

    // Downloaded code is run only with a valid signature: without a usable key nothing is fetched.
    const auto key = update::fromHex(s.signingKey, update::publicKeyBytes);
    // A blank key and a malformed one both give no value from fromHex(), so the blank case is
    // tested first to get its own message. A key one digit short falls through to the next test.
    if (s.signingKey.trimmed().isEmpty()) {
        out.problem = QStringLiteral("Új verzió érhető el (%1), de nem telepíthető: a config.ini [update] "
                                     "szakaszában nincs megadva a frissítések aláíró kulcsa (signing_key).")
                          .arg(out.offered);
        return;
    }
    if (!key) {
        out.problem = QStringLiteral("Új verzió érhető el (%1), de nem telepíthető: a config.ini [update] "
                                     "szakaszában megadott aláíró kulcs (signing_key) hibás.")
                          .arg(out.offered);
        return;
    }

    // The installer: no total time-out (it may be large), only a stalled transfer is ended.
    update::DownloadOptions large = small;
    // Only the total limit is lifted; by default a transfer below 256 bytes per second for 30
    // seconds is still ended.
    large.totalTimeoutMs = 0;
    const auto installer = update::download(s.host + s.installerName(), s.installerFile(), large);
    if (!installer.saved) {
        // A refused or broken transfer says nothing (the next start tries again); a file that
        // cannot be written is reported.
        out.problem = installer.fileError;
        return;
    }
    // The installer keeps its part name until its signature has been verified, so an unverified
    // download never gets the name that startInstaller() runs.
    const QString installerPart = update::partFileOf(s.installerFile());
    const auto signature =
        update::download(s.host + s.installerName() + QStringLiteral(".sig"), s.signatureFile(), small);
    if (!signature.saved) {
        QFile::remove(installerPart);
        if (!m_cancel)
            out.problem = QStringLiteral("Az új verzió (%1) telepítője nem telepíthető: a frissítési helyen nincs "
                                         "mellette aláírás (%2).")
                              .arg(out.offered, s.installerName() + QStringLiteral(".sig"));
        return;
    }
    update::keepDownload(s.signatureFile());
    const auto sig = update::fromHex(readSmallFile(s.signatureFile()), update::signatureBytes);
    // The offered version is part of what was signed: a genuine installer signed for 1.2 fails
    // here when the version file offers 1.3. Testing sig first keeps the dereference valid.
    if (!sig || !update::verifyFile(installerPart, out.offered, *sig, *key)) {
        QFile::remove(installerPart);
        QFile::remove(s.signatureFile());
        out.problem = QStringLiteral("Az új verzió (%1) telepítőjének aláírása érvénytelen (vagy nem ehhez a "
                                     "verzióhoz készült), ezért a letöltött telepítő törölve lett, és nem indítható.")
                          .arg(out.offered);
        return;
    }
    if (!update::keepDownload(s.installerFile()))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható.").arg(s.installerFile()));
    // On Unix-like systems a newly written file is not executable and could not be started. The
    // permissions it already has are kept.
    QFile::setPermissions(s.installerFile(),
                          QFile::permissions(s.installerFile()) | QFile::ExeOwner | QFile::ReadOwner | QFile::ExeUser);

    // The notes are optional: if they cannot be fetched, the installer is still offered.
    const auto notes = update::download(s.host + QStringLiteral("whatsnew.txt"), s.notesFile(), small);
    if (notes.saved)
        update::keepDownload(s.notesFile());
    out.ready = true;
}

void SelfUpdate::finishCheck(const Outcome &outcome)
{
    // The worker posts this call as its last act, so the join hardly waits.
    if (m_worker.joinable())
        m_worker.join();
    m_running = false;
    m_offered = outcome.offered;
    m_ready = outcome.ready;
    if (!outcome.problem.isEmpty())
        m_dialogs.error(nullptr, outcome.problem);
    if (!outcome.notice.isEmpty())
        m_dialogs.message(nullptr, outcome.notice);
    // A ready outcome has neither problem nor notice, since runCheck() stops as soon as it sets
    // one. The window is filled before it can be offered.
    if (m_ready)
        m_window->fill(m_settings.installed, m_offered, m_settings.buildLabel, m_settings.notesFile());
    if (m_ready && m_loggedIn)
        offerNow();
    emit checkFinished();
}

// A login before the check has ended is only recorded here, and finishCheck() opens the window
// later. If the installer is ready already, the window opens now.
void SelfUpdate::offerAfterLogin(QWidget *)
{
    m_loggedIn = true;
    if (m_ready)
        offerNow();
}

void SelfUpdate::offerNow()
{
    m_window->offer();
}

void SelfUpdate::startInstaller()
{
    const QString installer = m_settings.installerFile();
    // This can be called without a finished download, so nothing is taken from m_ready.
    if (!QFile::exists(installer)) {
        // A hidden update window is not used as the dialog's parent.
        m_dialogs.error(m_window->isVisible() ? m_window.get() : nullptr,
                        QStringLiteral("A telepítő nem indítható: a(z) „%1” fájl nem létezik.").arg(installer));
        return;
    }
    // Checked again right before it runs: the file may have been changed since the download.
    const auto key = update::fromHex(m_settings.signingKey, update::publicKeyBytes);
    // The signature is read from disk again and checked against m_offered, the version it was
    // verified with after the download.
    const auto sig = update::fromHex(readSmallFile(m_settings.signatureFile()), update::signatureBytes);
    if (!key || !sig || !update::verifyFile(installer, m_offered, *sig, *key)) {
        m_dialogs.error(m_window->isVisible() ? m_window.get() : nullptr,
                        QStringLiteral("A telepítő nem indítható: a(z) „%1” fájl aláírása hiányzik vagy érvénytelen.")
                            .arg(installer));
        return;
    }
    // Started directly, never through a shell; it installs over the program's own folder.
    const QStringList arguments{QStringLiteral("--prefix=") + QDir(m_settings.programDir).absolutePath(),
                                QStringLiteral("--skip-license"), QStringLiteral("--exclude-subdir")};
    QProcess process;
    process.setProgram(installer);
    // Each entry arrives as one argument, so a folder name with spaces needs no quoting. The
    // prefix is absolute because the installer runs in the update folder, where a relative path
    // would point elsewhere.
    process.setArguments(arguments);
    process.setWorkingDirectory(m_settings.updateDir());
    qint64 pid = 0;
    // A detached process goes on running after this program has ended. On failure the window and
    // the program stay open.
    if (!process.startDetached(&pid)) {
        m_dialogs.error(m_window->isVisible() ? m_window.get() : nullptr,
                        QStringLiteral("A telepítő nem indítható: %1 (%2)").arg(installer, process.errorString()));
        return;
    }
    m_window->hide();
    // An empty std::function would throw when called.
    if (m_quit)
        m_quit();
}

} // namespace vz
