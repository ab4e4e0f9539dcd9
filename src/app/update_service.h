#pragma once
// The self-update's place in start-up and login. Start-up calls checkAtStartup() as its update
// step; the check runs in the background and reports the offered version through the callback
// (for the main window's version panel) as soon as the version file is read. A successful login
// calls offerAfterLogin(): the update window comes up then, or as soon as a verified download is
// complete. The installer button of the main window's version panel calls startInstaller().
// NoUpdateService does nothing (tests of other parts of start-up).
#include <QString>
#include <functional>

class QWidget;

namespace vz {

class UpdateService {
public:
    virtual ~UpdateService() = default;
    // Starts the check; offeredVersion is called on the user-interface thread with the offered
    // version text (empty: none known), at most once.
    virtual void checkAtStartup(std::function<void(const QString &)> offeredVersion) = 0;
    // After a login: shows the update window, without waiting, when a newer version is downloaded
    // and verified (now, or when its download completes).
    virtual void offerAfterLogin(QWidget *mainWindow) = 0;
    virtual void startInstaller() = 0;
};

class NoUpdateService : public UpdateService {
public:
    void checkAtStartup(std::function<void(const QString &)>) override {}
    void offerAfterLogin(QWidget *) override {}
    void startInstaller() override {}
};

} // namespace vz
