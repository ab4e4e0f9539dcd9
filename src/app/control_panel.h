#pragma once
// The program's start and its windows for the whole run: the main window with its start-up
// steps, the screens that live for the run, and the login window on top.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace vz {

struct AppContext;
class LoginWindow;
class MainWindow;
class UpdateService;

class ControlPanel : public QObject {
    Q_OBJECT
public:
    // ctx.screens must hold the registry of the run. quit ends the program (QCoreApplication::quit
    // when empty).
    ControlPanel(AppContext &ctx, UpdateService &updates, std::function<void()> quit = {});
    ~ControlPanel() override;

    // Creates the main window and runs its start-up steps, creates the start-up screens in their
    // order (the login window among them) and shows the login window on top of the maximised,
    // disabled main window. A failed step is reported and start-up goes on.
    void start();

    MainWindow *mainWindow() const { return m_main.get(); }
    LoginWindow *loginWindow() const { return m_login.get(); }
    // The start-up screens created (registered keys only), in order.
    const QStringList &startupScreensCreated() const { return m_created; }

private:
    void runStartupSteps();

    AppContext &ctx;
    UpdateService &m_updates;
    std::function<void()> m_quit;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<LoginWindow> m_login;
    QStringList m_created;
};

} // namespace vz
