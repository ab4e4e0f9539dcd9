#pragma once
// The self-update's place in start-up and login. Start-up calls checkAtStartup() as its update
// step (clearing and building the update paths, fetching the version file and, when newer, the
// installer and release notes); a successful login calls offerAfterLogin(). The installer button
// of the main window's version panel calls startInstaller(). Until the self-update exists,
// NoUpdateService does nothing.
#include <QString>

class QWidget;

namespace vz {

class UpdateService {
public:
    virtual ~UpdateService() = default;
    // Returns the offered version text for the main window's version panel (empty: none known).
    virtual QString checkAtStartup() = 0;
    // After a login: shows the update window, without waiting, when a newer version is downloaded.
    virtual void offerAfterLogin(QWidget *mainWindow) = 0;
    virtual void startInstaller() = 0;
};

class NoUpdateService : public UpdateService {
public:
    QString checkAtStartup() override { return QString(); }
    void offerAfterLogin(QWidget *) override {}
    void startInstaller() override {}
};

} // namespace vz
