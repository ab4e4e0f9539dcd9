#pragma once
// The self-update: at start-up the old copies in the update folder are deleted and the version
// file is fetched from the update location; when it offers a newer version, the installer, its
// signature and the release notes follow. All transfers run on a worker thread, so the login
// window comes up at once. The installer is kept only with a valid Ed25519 signature made with
// the key whose public half is [update] signing_key; after a login the update window offers it,
// and "Telepítés indítása" starts it as a process of its own and ends the program.
#include "app/update_service.h"
#include "app/update_version.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vz {

struct Config;
class Dialogs;
class UpdateWindow;

struct UpdateSettings {
    QString host; // the update location; every file name is appended directly
    QString appVer; // the version file's name
    QString appSetup, platform; // the installer is appSetup + "_" + platform + ".exe"
    QString signingKey; // hex Ed25519 public key of the publisher
    QString caFile; // PEM file of a site's own CA for an https location
    QString programDir; // the update folder is "Update" in it; the installer installs here
    // A packaged install is updated by the package manager: the version file is fetched into the
    // user's cache, and a newer version is only told, never downloaded or installed.
    bool packaged = false;
    QString cacheDir;
    QString installed; // the installed version
    QString buildLabel;

    QString updateDir() const;
    QString versionFile() const;
    QString installerName() const;
    QString installerFile() const;
    QString signatureFile() const;
    QString notesFile() const;
};

// From config.ini ([update] host, appver, appsetup, signing_key, ca_file; [OS] platform) and the
// program's own version.
UpdateSettings updateSettings(const Config &config);

class SelfUpdate : public QObject, public UpdateService {
    Q_OBJECT
public:
    // quit ends the program once the installer has started.
    SelfUpdate(UpdateSettings settings, Dialogs &dialogs, std::function<void()> quit);
    ~SelfUpdate() override;

    void checkAtStartup(std::function<void(const QString &)> offeredVersion) override;
    void offerAfterLogin(QWidget *mainWindow) override;
    void startInstaller() override;

    // A verified installer of a newer version is in the update folder.
    bool ready() const { return m_ready; }
    bool checkRunning() const { return m_running; }
    QString offeredVersion() const { return m_offered; }
    UpdateWindow *window() const { return m_window.get(); }
    const UpdateSettings &settings() const { return m_settings; }

signals:
    // The background part of the check has ended (whatever its outcome).
    void checkFinished();

private:
    struct Outcome {
        QString offered;
        bool ready = false;
        QString problem; // told to the user once
        QString notice; // a newer version that comes through the system's updates
    };
    void runCheck(Outcome &out); // on the worker thread
    void finishCheck(const Outcome &outcome);
    void offerNow();
    void removeOldCopies() const;

    UpdateSettings m_settings;
    Dialogs &m_dialogs;
    std::function<void()> m_quit;
    std::function<void(const QString &)> m_offeredVersionSink;
    std::unique_ptr<UpdateWindow> m_window;
    std::thread m_worker;
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    bool m_ready = false;
    bool m_loggedIn = false;
    QString m_offered;
};

} // namespace vz
