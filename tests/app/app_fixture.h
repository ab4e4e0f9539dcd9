#pragma once
// A running control panel for tests: the private database, a local dashboard server with
// background pictures and user photos, a registry of small test screens and a login helper.
#include "app/app_context.h"
#include "app/control_panel.h"
#include "app/ribbon_commands.h"
#include "app/update_service.h"
#include "support/peer_process.h"
#include "support/test_db.h"
#include "ui/screen.h"
#include "ui/screen_registry.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace vz::test {

// A stand-in screen: its design caption is "design:<key>", it has a title band and records the
// arguments it was given.
class TestScreen : public Screen {
    Q_OBJECT
public:
    TestScreen(ScreenContext &ctx, const QString &key, const QVariantMap &args);
    QString key;
    QVariantMap args;
    int appliedArguments = 0;
    Q_INVOKABLE void applyArguments(const QVariantMap &a)
    {
        args = a;
        ++appliedArguments;
    }
};

class AppFixture {
public:
    explicit AppFixture(const QString &dbName);
    ~AppFixture();

    // Serves background pictures 1.png ... 9.png and photos under /Dashboard/.
    bool startDashboard();
    QString dashboardDir() const;
    // A photo "<name>.jpg" of one colour on the dashboard server.
    void addPhoto(const QString &name, const QColor &colour);

    // A fresh registry holding test screens for every key the ribbon and start-up name, except
    // those given.
    void registerTestScreens(const QStringList &except = {});
    // A new control panel, started (the previous one, if any, is gone first).
    ControlPanel &start();
    void stop();

    // A row of `login`; the password is stored as an Argon2id hash unless plain is true. The user
    // gets a photo on the dashboard server unless withPhoto is false.
    void addUser(const QString &name, const QString &password, const QString &level, bool plain = false,
                 bool withPhoto = true);
    // No message or error box has been shown.
    bool quiet() const { return env.dialogs.messages.isEmpty() && env.dialogs.errors.isEmpty(); }
    // Chooses the name, types the password and presses "Belépés".
    void login(const QString &name, const QString &password);
    void chooseName(const QString &name);

    MainWindow &main() const;
    LoginWindow &loginWindow() const;

    TestEnv env;
    PeerProcess dashboard;
    QTemporaryDir dir;
    std::unique_ptr<ScreenRegistry> registry;
    NoUpdateService updates;
    UpdateService *updateService = nullptr; // when set, start() uses it in place of updates
    std::unique_ptr<ControlPanel> panel;
    int quitRequests = 0;
};

} // namespace vz::test
