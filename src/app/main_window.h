#pragma once
// The control panel window: background picture, command ribbon, status bar, clock, calendar and
// user panels, the notification-area icon and the message poll. Disabled until a login succeeds;
// every command checks the access rights of the login, whatever path it comes from.
#include "app/access_levels.h"
#include "app/ribbon_commands.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>

class QCalendarWidget;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QGroupBox;

namespace vz {

struct AppContext;
class AnalogClock;
class BackgroundView;
class MessageNotifier;
class MessagePoll;
class RibbonBar;
class UpdateService;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext &ctx, UpdateService &updates, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Starts fetching a random background picture "1.png" ... "9.png" from the dashboard server;
    // it is shown when it arrives, a failure is told then.
    void changeBackground();
    void setBackground(const QImage &picture);
    QImage background() const;

    // The installed version (status-bar panel 2) copied into the version panel.
    void copyInstalledVersion();
    void setOfferedVersion(const QString &version);
    void setCalendarToday();

    // A successful login: rights, enabled window, ribbon and panels, user name and photo.
    void applyLogin(const QString &user, const QString &level, const QPixmap &photo);
    void setUserPhoto(const QPixmap &photo); // a photo that came after the login
    const AccessRights &rights() const { return m_rights; }
    // The access check of the screen registry (set by the control panel): the login's rights.
    bool mayOpenScreen(const QString &key) const { return m_rights.screenAllowed(key); }

    // Runs a ribbon command (as its button does); refused without the rights for its pane.
    // Returns the opened window or nullptr.
    QWidget *runCommand(const RibbonCommand &command);
    // The notification-area menu's "Mosási igazolás".
    QWidget *showWashingCertificate();
    // Opens the messenger as closing a new-message notification does.
    QWidget *openMessenger();
    // From the notification area: maximised, shown, focused; the icon disappears.
    void restoreFromTray();

    RibbonBar *ribbon() const { return m_ribbon; }
    QLabel *statusPanel(int index) const;
    // The red "no database connection" sign at the right of the status bar, shown while the
    // server does not answer the program's statements.
    QLabel *connectionSign() const { return m_connectionSign; }
    QLabel *serverName() const { return m_serverName; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QMenu *backgroundMenu() const;
    MessagePoll &messagePoll() const { return *m_poll; }
    MessageNotifier *notifier() const { return m_notifier; }
    AnalogClock *clock() const { return m_clock; }
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    // The user closed the window or chose "Program bezárása": the program ends.
    void quitRequested();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void buildRibbon();
    void buildStatusBar();
    void buildTray();
    void buildHiddenParts(QWidget *area);
    void applyRights();
    bool allowed(const QString &tab, const QString &pane);
    QWidget *openAllowed(const ScreenOpening &how);
    void showNotification(const QString &title, const QString &text);
    // Shows or hides the connection sign by the connection's latest state.
    void showConnectionState();
    // The latest stored shop order into the "Legutóbbi rendelés " group.
    void refreshLastOrder();
    // With every message poll, while the group is shown: orders stored at other workstations
    // appear; a failure is reported once until a refresh succeeds again.
    void followLastOrder();

    AppContext &ctx;
    UpdateService &m_updates;
    AccessRights m_rights;
    RibbonBar *m_ribbon = nullptr;
    BackgroundView *m_background = nullptr;
    QWidget *m_clockPanel = nullptr;
    QWidget *m_calendarPanel = nullptr;
    QWidget *m_userPanel = nullptr;
    QWidget *m_versionPanel = nullptr;
    QGroupBox *m_lastOrder = nullptr;
    QList<QLabel *> m_lastOrderValues; // date, shop, items
    AnalogClock *m_clock = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_userPhoto = nullptr;
    QLabel *m_installedVersion = nullptr;
    QLabel *m_offeredVersion = nullptr;
    QPushButton *m_ordersButton = nullptr;
    QPushButton *m_byproductWeightsButton = nullptr;
    QList<QLabel *> m_statusPanels;
    QLabel *m_connectionSign = nullptr;
    QLabel *m_serverName = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    MessageNotifier *m_notifier = nullptr;
    MessagePoll *m_poll = nullptr;
    bool m_lastOrderFailureShown = false;
};

} // namespace vz
