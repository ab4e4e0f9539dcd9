#include "app/control_panel.h"
#include "app/app_context.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/message_poll.h"
#include "app/ribbon_commands.h"
#include "app/update_service.h"
#include "data/database.h"
#include "ui/guard.h"
#include "ui/screen_registry.h"

#include <QCoreApplication>
#include <QPointer>

namespace vz {

ControlPanel::ControlPanel(AppContext &context, UpdateService &updates, std::function<void()> quit) :
    ctx(context), m_updates(updates), m_quit(std::move(quit))
{
    if (!m_quit)
        m_quit = [] { QCoreApplication::quit(); };
}

ControlPanel::~ControlPanel()
{
    if (ctx.screens)
        ctx.screens->setAccessCheck({});
    m_login.reset();
    m_main.reset();
}

void ControlPanel::start()
{
    m_main = std::make_unique<MainWindow>(ctx, m_updates);
    connect(m_main.get(), &MainWindow::quitRequested, this, [this] { m_quit(); });
    runStartupSteps();

    for (const QString &key : startupScreenKeys()) {
        if (key == loginWindowSlot()) {
            m_login = std::make_unique<LoginWindow>(ctx);
            connect(m_login.get(), &LoginWindow::loggedIn, m_main.get(), &MainWindow::applyLogin);
            connect(m_login.get(), &LoginWindow::photoArrived, m_main.get(), &MainWindow::setUserPhoto);
            connect(m_login.get(), &LoginWindow::closedByUser, this, [this] { m_quit(); });
        } else if (ctx.screens && ctx.screens->has(key)) {
            if (guard(ctx, nullptr, [&] { ctx.screens->instance(key, ctx); }))
                m_created << key;
        }
    }

    // From here on every screen, however it is opened (the ribbon, the main window's buttons and
    // menus, the notification, one screen opening another), answers to the rights of the login:
    // nothing before it.
    if (ctx.screens)
        ctx.screens->setAccessCheck([main = QPointer<MainWindow>(m_main.get())](const QString &key) {
            return main && main->mayOpenScreen(key);
        });

    m_main->showMaximized();
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

// The start-up steps in their order. No step depends on the outcome of an earlier one: a failure
// is shown with its own text and the next step runs, so the login window always comes up.
void ControlPanel::runStartupSteps()
{
    MainWindow &main = *m_main;
    // 1. The last notified message id.
    main.messagePoll().setLastNotifiedId(1);
    // 2. A random background picture from the dashboard server, shown when it arrives.
    main.changeBackground();
    // 3.-4. The installed version into the version panel (the update paths belong to step 9).
    main.copyInstalledVersion();
    // 5. The calendar shows today.
    main.setCalendarToday();
    // 6. config.ini has been read before the windows (the dashboard host is one of its settings).
    // 7. The one database connection.
    guard(ctx, nullptr, [&] { ctx.db.open(connectionSettings(ctx.config)); });
    // 8.-9. The update check: update paths, version file, installer and release notes.
    guard(ctx, nullptr, [&] {
        m_updates.checkAtStartup([window = QPointer<MainWindow>(&main)](const QString &offered) {
            if (window)
                window->setOfferedVersion(offered);
        });
    });
    // 10. Disabled until a login.
    main.setEnabled(false);
    // 11. The message poll: 1000 ms, every sixth tick.
    main.messagePoll().start();
}

} // namespace vz
