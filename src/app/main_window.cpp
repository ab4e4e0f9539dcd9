/*
 * Builds the control panel window and keeps it in step with the login, the database connection and
 * the message poll. The constructor creates the widgets first, then connects the poll and the
 * connection state to the methods that write into them. applyLogin turns a level into m_rights,
 * shows the parts that level may see and enables the window. runCommand, openAllowed and
 * showWashingCertificate check m_rights before they open a screen. Minimising swaps the window for
 * the tray icon, and both ways out stop the poll and emit quitRequested.
 */
#include "app/main_window.h"
#include "app/analog_clock.h"
#include "app/app_context.h"
#include "app/dashboard_client.h"
#include "app/message_notifier.h"
#include "app/message_poll.h"
#include "app/ribbon_bar.h"
#include "app/screen_opener.h"
#include "app/update_service.h"
#include "app/version.h"
#include "data/connection_state.h"
#include "data/database.h"
#include "data/errors.h"
#include "intake/supplier_screen.h"
#include "messaging/order_store.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/screen_registry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

// The client area: the background picture stretched over it, with its right-click menu.
class BackgroundView : public QWidget {
public:
    // The menu is a child of the view and goes with it. The view only offers the action; the main
    // window connects it to the work of fetching a picture.
    explicit BackgroundView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("background"));
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("backgroundMenu"));
        m_change = m_menu->addAction(QStringLiteral("Háttér módosítás"));
        m_change->setObjectName(QStringLiteral("changeBackground"));
        m_menu->addSeparator();
    }
    // update() only schedules a repaint, so paintEvent picks the new picture up when control
    // returns to the event loop. A null picture brings the plain gradient back.
    void setPicture(const QImage &picture)
    {
        m_picture = picture;
        update();
    }
    const QImage &picture() const { return m_picture; }
    QMenu *menu() const { return m_menu; }
    QAction *changeAction() const { return m_change; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Until a first picture has arrived there is nothing to stretch, so a vertical gradient
        // fills the area.
        if (m_picture.isNull()) {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(0x3d, 0x5a, 0x80));
            g.setColorAt(1, QColor(0x1d, 0x2b, 0x3d));
            p.fillRect(rect(), g);
            return;
        }
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawing into the whole rectangle stretches the picture to the view's size without
        // keeping its proportions. Smooth scaling has to be set before this call.
        p.drawImage(rect(), m_picture);
    }
    // popup() returns at once, unlike exec(); the choice comes later through the action's
    // triggered signal.
    void contextMenuEvent(QContextMenuEvent *event) override { m_menu->popup(event->globalPos()); }

private:
    QImage m_picture;
    QMenu *m_menu = nullptr;
    QAction *m_change = nullptr;
};

namespace {

const QString kCaption = QStringLiteral("Kovarét-ZB Kft. - Vezérlőpult");
const QString kTrayText = QStringLiteral("Kovarét-ZB Kft. Vezérlőpult");

// Makes a panel that lies over the background picture. A child widget does not fill its own
// background by default, so without auto-fill the picture would show through; the palette colour
// is what the fill uses.
QFrame *panelFrame(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
    f->setPalette(pal);
    return f;
}

} // namespace

// buildUi has to come first: the slots connected after it write to the notifier, the last-order
// group and the status bar labels, which it creates.
MainWindow::MainWindow(AppContext &context, UpdateService &updates, QWidget *parent) :
    QMainWindow(parent), ctx(context), m_updates(updates)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/app.svg")));
    buildUi();
    m_poll = new MessagePoll(ctx, nullptr, this);
    connect(m_poll, &MessagePoll::messageArrived, this, &MainWindow::showNotification);
    connect(m_poll, &MessagePoll::polled, this, &MainWindow::followLastOrder);
    // Every statement reports whether the server answered, the background fills from their own
    // threads (queued to this one). While nobody works, the message poll's statement every six
    // seconds keeps the sign up to date.
    connect(&ctx.db.connectionState(), &ConnectionState::changed, this, &MainWindow::showConnectionState);
    // Both signals lead to the same slot, which reads the state afresh from ctx.db and so needs no
    // arguments from them.
    connect(&ctx.db.connectionState(), &ConnectionState::serverChanged, this, &MainWindow::showConnectionState);
    // A change before the connections were made is not reported again, so the starting state is
    // fetched by hand.
    showConnectionState();
}

// The notifier is created without a parent, so Qt does not delete it with the window's children.
MainWindow::~MainWindow()
{
    delete m_notifier;
}

void MainWindow::buildUi()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Must run before the next line, as it creates m_ribbon.
    buildRibbon();
    layout->addWidget(m_ribbon);
    m_background = new BackgroundView(central);
    // The stretch factor gives the picture all the height the ribbon does not need, and the whole
    // area while the ribbon is hidden.
    layout->addWidget(m_background, 1);
    setCentralWidget(central);
    connect(m_background->changeAction(), &QAction::triggered, this,
            [this] { guard(ctx, this, [this] { changeBackground(); }); });

    // Clock, calendar and user panels down the right side of the picture.
    auto *area = new QGridLayout(m_background);
    // The stretches below make column 0 and row 3 take the spare space. That pushes the panels, in
    // column 1 and rows 0 to 2, to the right edge and to the top.
    area->setContentsMargins(12, 12, 12, 12);
    area->setColumnStretch(0, 1);
    area->setRowStretch(3, 1);

    m_clockPanel = panelFrame(m_background, QStringLiteral("clockPanel"));
    auto *clockLayout = new QVBoxLayout(m_clockPanel);
    m_clock = new AnalogClock(m_clockPanel);
    m_clock->setFixedSize(160, 160);
    clockLayout->addWidget(m_clock, 0, Qt::AlignCenter);
    area->addWidget(m_clockPanel, 0, 1);

    m_calendarPanel = panelFrame(m_background, QStringLiteral("calendarPanel"));
    auto *calLayout = new QVBoxLayout(m_calendarPanel);
    m_calendar = new QCalendarWidget(m_calendarPanel);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    calLayout->addWidget(m_calendar);
    area->addWidget(m_calendarPanel, 1, 1);

    m_userPanel = panelFrame(m_background, QStringLiteral("userPanel"));
    auto *userLayout = new QVBoxLayout(m_userPanel);
    auto *signedIn = new QLabel(QStringLiteral("Belépve"), m_userPanel);
    signedIn->setObjectName(QStringLiteral("userPanelCaption"));
    QFont bold = signedIn->font();
    bold.setBold(true);
    signedIn->setFont(bold);
    signedIn->setAlignment(Qt::AlignCenter);
    m_userPhoto = new QLabel(m_userPanel);
    m_userPhoto->setObjectName(QStringLiteral("userPhoto"));
    m_userPhoto->setFixedSize(120, 150);
    m_userPhoto->setScaledContents(true);
    m_userPhoto->setFrameShape(QFrame::Box);
    userLayout->addWidget(signedIn);
    userLayout->addWidget(m_userPhoto, 0, Qt::AlignCenter);
    area->addWidget(m_userPanel, 2, 1, Qt::AlignHCenter);

    // Needs the grid layout already set on m_background, because it looks that layout up to place
    // the last-order group and the orders button.
    buildHiddenParts(m_background);
    buildStatusBar();
    buildTray();

    m_notifier = new MessageNotifier(nullptr); // its own window: it works while this one is disabled
    connect(m_notifier, &MessageNotifier::closedByUser, this,
            [this] { guard(ctx, isEnabled() ? this : nullptr, [this] { openMessenger(); }); });

    // Until a login: no ribbon, no clock, calendar or user panel.
    m_ribbon->hide();
    m_clockPanel->hide();
    m_calendarPanel->hide();
    m_userPanel->hide();
}

// Creates a button for each entry of the command table and then hides the tabs and panes that are
// hidden by design. This is only the starting state: applyRights sets tabs and panes again from
// the login's rights.
void MainWindow::buildRibbon()
{
    m_ribbon = new RibbonBar(this);
    for (const RibbonCommand &command : ribbonCommands()) {
        RibbonPane *pane = m_ribbon->addPane(command.tab, command.pane);
        QToolButton *button =
            pane->addButton(command.button, QIcon(QStringLiteral(":/ribbon/%1.svg").arg(command.icon)));
        const QString &key = command.opening.key;
        // A button is enabled only if its command has a key and the screen registry exists and
        // knows that key. This is decided once, here, so screens must be registered before the
        // window is built.
        button->setEnabled(!key.isEmpty() && ctx.screens && ctx.screens->has(key));
        const RibbonCommand *c = &command; // the table lives for the run
        connect(button, &QToolButton::clicked, this, [this, c] { guard(ctx, this, [this, c] { runCommand(*c); }); });
    }
    for (const QString &tab : m_ribbon->tabs())
        m_ribbon->setTabShown(tab, !tabHiddenByDesign(tab));
    for (const RibbonCommand &command : ribbonCommands())
        if (paneHiddenByDesign(command.tab, command.pane))
            m_ribbon->setPaneShown(command.tab, command.pane, false);
    // Comes after the hiding, so the choice of tab is made on the final set of tabs.
    m_ribbon->selectTab(initialRibbonTab());
}

// Creates the parts that start hidden. Of these, applyLogin later shows the last-order group and
// the orders button, depending on the level.
void MainWindow::buildHiddenParts(QWidget *area)
{
    // Version panel: filled by the update check; no command shows it.
    m_versionPanel = panelFrame(area, QStringLiteral("versionPanel"));
    auto *v = new QGridLayout(m_versionPanel);
    v->addWidget(new QLabel(QStringLiteral("Programverzió: "), m_versionPanel), 0, 0);
    m_installedVersion = new QLabel(m_versionPanel);
    m_installedVersion->setObjectName(QStringLiteral("installedVersion"));
    v->addWidget(m_installedVersion, 0, 1);
    v->addWidget(new QLabel(QStringLiteral("verzió..."), m_versionPanel), 0, 2);
    v->addWidget(new QLabel(QStringLiteral("Frissítés verziószáma:"), m_versionPanel), 1, 0);
    m_offeredVersion = new QLabel(m_versionPanel);
    m_offeredVersion->setObjectName(QStringLiteral("offeredVersion"));
    v->addWidget(m_offeredVersion, 1, 1);
    auto *install = new QPushButton(QStringLiteral("Telepítő indítása"), m_versionPanel);
    install->setObjectName(QStringLiteral("startInstaller"));
    v->addWidget(install, 2, 0, 1, 3);
    connect(install, &QPushButton::clicked, this, [this] { guard(ctx, this, [this] { m_updates.startInstaller(); }); });
    m_versionPanel->hide();

    // The last shop order and the orders button: shown to the office levels after a login.
    m_lastOrder = new QGroupBox(QStringLiteral("Legutóbbi rendelés "), area);
    m_lastOrder->setObjectName(QStringLiteral("lastOrder"));
    auto *o = new QGridLayout(m_lastOrder);
    const QStringList captions{QStringLiteral("Dátum:"), QStringLiteral("Bolt megnevezése:"),
                               QStringLiteral("Rendelés tételei:")};
    const QStringList names{QStringLiteral("lastOrderDate"), QStringLiteral("lastOrderShop"),
                            QStringLiteral("lastOrderItems")};
    // The two lists run in step: row i takes captions[i] and names[i]. The order also fixes the
    // positions in m_lastOrderValues, where refreshLastOrder writes the date to 0, the shop to 1
    // and the items to 2.
    for (int i = 0; i < captions.size(); ++i) {
        auto *value = new QLabel(m_lastOrder);
        value->setObjectName(names[i]);
        // QLabel guesses the format by default, so a stored name that looks like markup would be
        // rendered as rich text. Plain text shows it as it is and still keeps the line breaks
        // between items.
        value->setTextFormat(Qt::PlainText);
        auto *caption = new QLabel(captions[i], m_lastOrder);
        caption->setBuddy(value);
        // Aligned to the top because the items value can be several lines high, and its caption
        // belongs beside the first one.
        o->addWidget(caption, i, 0, Qt::AlignTop);
        o->addWidget(value, i, 1);
        m_lastOrderValues << value;
    }
    m_lastOrder->hide();

    m_ordersButton = new QPushButton(QStringLiteral("Rendelések"), area);
    m_ordersButton->setObjectName(QStringLiteral("ordersButton"));
    m_ordersButton->hide();
    // openAllowed gives nullptr when the command is refused, and then nothing is connected.
    // Otherwise the last order is read again once the orders screen is destroyed, so changes made
    // there show without waiting for the next poll.
    connect(m_ordersButton, &QPushButton::clicked, this, [this] {
        guard(ctx, this, [this] {
            if (QWidget *orders = openAllowed(ordersOpening()))
                connect(orders, &QObject::destroyed, this,
                        [this] { guard(ctx, this, [this] { refreshLastOrder(); }); });
        });
    });
    // The cast gives null if the area has no grid layout, and the widgets then stay unplaced.
    // Otherwise they share column 0 over rows 0 and 1, beside the clock and the calendar; the
    // top-left alignment keeps them at their own size although that column stretches.
    if (auto *grid = qobject_cast<QGridLayout *>(area->layout())) {
        auto *orders = new QVBoxLayout;
        orders->addWidget(m_lastOrder);
        orders->addWidget(m_ordersButton, 0, Qt::AlignLeft);
        grid->addLayout(orders, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
    }
    m_byproductWeightsButton = new QPushButton(QStringLiteral("Atev"), area);
    m_byproductWeightsButton->setObjectName(QStringLiteral("byproductWeightsButton"));
    m_byproductWeightsButton->hide();
    connect(m_byproductWeightsButton, &QPushButton::clicked, this,
            [this] { guard(ctx, this, [this] { openAllowed(byproductWeightsOpening()); }); });
}

void MainWindow::buildStatusBar()
{
    struct PanelSpec {
        const char *text;
        int width;
        bool raised;
    };
    // The position in this table is the panel's index in m_statusPanels and the number in its
    // object name. Panel 2 holds the installed version, and panel 5, "..." at first, gets the user
    // name from applyLogin. A panel inserted before them would shift both, so the index used in
    // applyLogin would have to move too.
    static constexpr PanelSpec panels[] = {
        {"Kovarét-ZB Kft. Vezérlőpult", 230, false},
        {"Verzió: ", 80, false},
        {version::installed, 50, true},
        {version::buildLabel, 130, true},
        {"Felhasználó:", 100, false},
        {"...", 100, false},
    };
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(false);
    QFont f = bar->font();
    f.setBold(true);
    f.setItalic(true);
    int index = 0;
    for (const PanelSpec &panel : panels) {
        auto *label = new QLabel(QString::fromUtf8(panel.text), bar);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(index++));
        label->setFont(f);
        label->setFixedWidth(panel.width);
        label->setFrameStyle(panel.raised ? (QFrame::Panel | QFrame::Raised) : (QFrame::Panel | QFrame::Sunken));
        bar->addWidget(label);
        m_statusPanels << label;
    }
    m_connectionSign = new QLabel(QStringLiteral("Nincs kapcsolat az adatbázissal"), bar);
    m_connectionSign->setObjectName(QStringLiteral("connectionSign"));
    m_connectionSign->setToolTip(QStringLiteral("Az adatbázis-kiszolgáló nem válaszol. A kapcsolat magától helyreáll, "
                                                "amint a kiszolgáló újra elérhető."));
    m_connectionSign->setFont(f);
    // Without auto-fill the red window colour set in the palette below would not be painted.
    m_connectionSign->setAutoFillBackground(true);
    m_connectionSign->setContentsMargins(6, 0, 6, 0);
    QPalette alarm = m_connectionSign->palette();
    alarm.setColor(QPalette::Window, QColor(0xc6, 0x28, 0x28));
    alarm.setColor(QPalette::WindowText, Qt::white);
    m_connectionSign->setPalette(alarm);
    // Permanent widgets sit at the right end of the status bar and are not covered by temporary
    // messages. The server name, added later, comes to the right of this sign.
    bar->addPermanentWidget(m_connectionSign);
    // Stays hidden until showConnectionState, called at the end of the constructor, sets it by the
    // real state.
    m_connectionSign->hide();
    // The server (the cluster node) this workstation works on.
    m_serverName = new QLabel(bar);
    m_serverName->setObjectName(QStringLiteral("serverName"));
    m_serverName->setFont(f);
    m_serverName->setContentsMargins(6, 0, 6, 0);
    m_serverName->setToolTip(QStringLiteral("Az adatbázis-kiszolgáló, amelyen ez a munkaállomás dolgozik."));
    bar->addPermanentWidget(m_serverName);
}

// Creates the icon and its menu but does not show the icon. changeEvent shows it when the window
// is minimised, and restoreFromTray hides it again.
void MainWindow::buildTray()
{
    m_tray = new QSystemTrayIcon(QIcon(QStringLiteral(":/app.svg")), this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_tray->setToolTip(kTrayText);
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_trayMenu->addSeparator();
    QAction *washing = m_trayMenu->addAction(QStringLiteral("Mosási igazolás"));
    washing->setObjectName(QStringLiteral("trayWashing"));
    m_trayMenu->addSeparator();
    QAction *full = m_trayMenu->addAction(QStringLiteral("Teljes képernyő"));
    full->setObjectName(QStringLiteral("trayFullScreen"));
    m_trayMenu->addSeparator();
    QAction *quit = m_trayMenu->addAction(QStringLiteral("Program bezárása"));
    quit->setObjectName(QStringLiteral("trayQuit"));
    // The tray icon does not take ownership of the menu; the menu is a child of the window.
    m_tray->setContextMenu(m_trayMenu);

    connect(washing, &QAction::triggered, this,
            [this] { guard(ctx, isEnabled() ? this : nullptr, [this] { showWashingCertificate(); }); });
    connect(full, &QAction::triggered, this, &MainWindow::restoreFromTray);
    // Ends the program without a close event, so it has to stop the poll itself, as closeEvent
    // does.
    connect(quit, &QAction::triggered, this, [this] {
        m_poll->stop();
        emit quitRequested();
    });
    // The right click is left to the context menu. A double click may be reported as both reasons,
    // which does no harm because restoring twice ends in the same state.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
}

// value() gives nullptr for an index outside the list, where at() would assert.
QLabel *MainWindow::statusPanel(int index) const
{
    return m_statusPanels.value(index);
}

QMenu *MainWindow::backgroundMenu() const
{
    return m_background->menu();
}

void MainWindow::changeBackground()
{
    // Fetched in the background: the window never waits for the dashboard server.
    const QString name = QString::number(DashboardClient::randomBackgroundNumber()) + QStringLiteral(".png");
    // The picture is replaced only on success; after an error the one shown before stays.
    DashboardClient(ctx.config).fetchPictureLater(name, this, [this](const QImage &picture, const QString &error) {
        if (error.isEmpty())
            setBackground(picture);
        else
            ctx.dialogs.error(this, error);
    });
}

void MainWindow::setUserPhoto(const QPixmap &photo)
{
    m_userPhoto->setPixmap(photo);
}

void MainWindow::setBackground(const QImage &picture)
{
    m_background->setPicture(picture);
}

QImage MainWindow::background() const
{
    return m_background->picture();
}

void MainWindow::copyInstalledVersion()
{
    m_installedVersion->setText(QString::fromUtf8(version::installed));
}

void MainWindow::setOfferedVersion(const QString &version)
{
    m_offeredVersion->setText(version);
}

// Selecting the date alone is not enough if the user has browsed to another month while today was
// already selected, so the page is set as well.
void MainWindow::setCalendarToday()
{
    m_calendar->setSelectedDate(QDate::currentDate());
    m_calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}

// Takes a login over into the window. The level is turned into rights before anything is changed,
// so an unknown level leaves the rights, the context and the widgets as they were.
void MainWindow::applyLogin(const QString &user, const QString &level, const QPixmap &photo)
{
    const auto rights = AccessRights::forLevel(level);
    if (!rights)
        return; // not a level: nothing happens
    // Must be set before applyRights and the visibility decisions below, which all read m_rights.
    m_rights = *rights;
    ctx.loginUser = user;
    ctx.loginLevel = level;
    applyRights();
    setEnabled(true);
    m_ribbon->show();
    m_clockPanel->show();
    m_calendarPanel->show();
    m_userPanel->show();
    m_userPhoto->setPixmap(photo);
    // Index 5 is the last entry of the table in buildStatusBar.
    m_statusPanels.at(5)->setText(user);
    // The office levels see the orders button and the latest order.
    const bool office = m_rights.ordersShown();
    // Set both ways, so a later login with another level also hides what an earlier one showed.
    // The group's hidden state is also the switch that followLastOrder looks at.
    m_ordersButton->setVisible(office);
    m_lastOrder->setVisible(office);
    if (office)
        guard(ctx, this, [this] { refreshLastOrder(); });
    // The supplier screen (kept for the run) offers its CSV import to level "0" only.
    if (ctx.screens)
        if (auto *suppliers =
                qobject_cast<intake::SupplierScreen *>(ctx.screens->existingInstance(screen_keys::Suppliers)))
            suppliers->setImportPanelVisible(m_rights.supplierImportShown());
    // Comes last, when the window is enabled and shows what the level allows.
    m_updates.offerAfterLogin(this);
}

// Shows or hides tabs and panes by the current rights, replacing the state left by buildRibbon or
// an earlier login. A tab with several commands is set several times, each time to the same value.
void MainWindow::applyRights()
{
    for (const RibbonCommand &command : ribbonCommands()) {
        m_ribbon->setTabShown(command.tab, m_rights.tabShown(command.tab));
        m_ribbon->setPaneShown(command.tab, command.pane, m_rights.paneShown(command.tab, command.pane));
    }
    // The tab selected until now may just have been hidden, so the selection goes back to the
    // initial one.
    m_ribbon->selectTab(initialRibbonTab());
}

// The common check before a screen is opened; it tells the user the reason for a refusal itself,
// so callers just return. An empty tab means that only the login is checked.
bool MainWindow::allowed(const QString &tab, const QString &pane)
{
    if (!m_rights.loggedIn()) {
        ctx.dialogs.message(nullptr, QStringLiteral("Előbb jelentkezzen be!"));
        return false;
    }
    if (!tab.isEmpty() && !m_rights.paneShown(tab, pane)) {
        ctx.dialogs.message(this, QStringLiteral("Ehhez a parancshoz nincs jogosultsága."));
        return false;
    }
    return true;
}

// For openings that start from a button outside the ribbon and so have no tab and pane to check.
// The empty strings make allowed() test the login alone, and the right is then checked by the
// screen's key.
QWidget *MainWindow::openAllowed(const ScreenOpening &how)
{
    if (!allowed(QString(), QString()))
        return nullptr;
    if (!m_rights.screenAllowed(how.key)) {
        // A button this level does not show (hidden buttons can still be pressed by tools).
        ctx.dialogs.message(this, QStringLiteral("Ehhez a parancshoz nincs jogosultsága."));
        return nullptr;
    }
    return openScreen(ctx, how, this);
}

// Checks by tab and pane instead of by key, so a command is refused exactly when its pane is not
// shown to this level.
QWidget *MainWindow::runCommand(const RibbonCommand &command)
{
    if (!allowed(command.tab, command.pane))
        return nullptr;
    return openScreen(ctx, command.opening, this);
}

QWidget *MainWindow::showWashingCertificate()
{
    // The ribbon table must contain a command for this key, because its tab, pane and opening are
    // used directly below.
    const RibbonCommand *command = findRibbonCommandByKey(QString::fromUtf8(screen_keys::Washing));
    if (!allowed(command->tab, command->pane))
        return nullptr;
    // The tray menu works while the window is hidden. The window is brought up first, since the
    // screen is opened with it as parent.
    if (!isVisible()) {
        setWindowState(Qt::WindowMaximized);
        show();
    }
    QWidget *w = openScreen(ctx, command->opening, this);
    w->setFocus();
    return w;
}

void MainWindow::refreshLastOrder()
{
    // The read comes before the first label is written, so if it throws, the labels keep the
    // previous order.
    const auto order = messaging::OrderStore(ctx.db).newestOrder();
    m_lastOrderValues.at(0)->setText(order ? messaging::orderDateText(order->datum) : QString());
    m_lastOrderValues.at(1)->setText(order ? order->boltnev : QString());
    // Puts each item line on its own line of the label. With no stored order all three labels are
    // emptied, so nothing old stays visible.
    m_lastOrderValues.at(2)->setText(order ? messaging::orderItemLines(*order).join(QLatin1Char('\n')) : QString());
}

// Runs after each poll, so errors are handled here: reporting every one would bring a new message
// with each poll while the server is away.
void MainWindow::followLastOrder()
{
    // isHidden() asks whether the group itself was hidden, not whether it can be seen now. With
    // the window in the notification area the group is not visible but not hidden either, so it
    // keeps being refreshed and is current when the window returns.
    if (m_lastOrder->isHidden())
        return;
    try {
        refreshLastOrder();
        // Arms the report again. Three failing polls in a row give one message; after one success,
        // the next failure is told again.
        m_lastOrderFailureShown = false;
    } catch (const Error &e) {
        if (!m_lastOrderFailureShown) {
            // Set before the message opens, so a poll that fails while it is still on screen does
            // not open a second one.
            m_lastOrderFailureShown = true;
            ctx.dialogs.error(this, e.text());
        }
    }
}

QWidget *MainWindow::openMessenger()
{
    const RibbonCommand *command = findRibbonCommandByKey(QString::fromUtf8(screen_keys::Messenger));
    if (!ctx.screens || !ctx.screens->has(command->opening.key))
        return nullptr; // no messenger in this build yet
    // A messenger already open comes forward instead of a second one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property("screenKey").toString() == command->opening.key) {
            // A minimised window still counts as visible, so the search finds it too. showNormal
            // brings it out of that state, then raise and activateWindow put it in front with the
            // focus.
            w->showNormal();
            w->raise();
            w->activateWindow();
            return w;
        }
    // Only this path opens a new window, and it goes through the rights check of the messenger's
    // pane.
    return runCommand(*command);
}

// The window comes back maximised whatever size it had before. Setting the state first also clears
// the minimised flag, so a hide still waiting from changeEvent finds it gone and does nothing.
void MainWindow::restoreFromTray()
{
    setWindowState(Qt::WindowMaximized);
    show();
    activateWindow();
    raise();
    m_tray->hide();
}

void MainWindow::showNotification(const QString &title, const QString &text)
{
    // Title and text are set before popUp, so the notification does not appear with the previous
    // message.
    m_notifier->setTitle(title);
    m_notifier->setText(text);
    m_notifier->popUp();
}

void MainWindow::showConnectionState()
{
    m_connectionSign->setVisible(!ctx.db.connectionState().reachable());
    const QString server = ctx.db.connectionState().server();
    // With a server named "db1" the label reads "Adatbázis: db1". An empty name clears the text
    // and hides the label, so no bare caption is left in the bar.
    m_serverName->setText(server.isEmpty() ? QString() : QStringLiteral("Adatbázis: %1").arg(server));
    m_serverName->setAccessibleName(m_serverName->text());
    m_serverName->setVisible(!server.isEmpty());
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event also comes when the window is maximised or restored, so the minimised flag has to
    // be tested as well.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Into the notification area (after the state change has settled).
        QTimer::singleShot(0, this, [this] {
            // Tested again because this runs only after control has returned to the event loop,
            // and the window may have been restored by then. Hiding it anyway would make a window
            // the user has just reopened disappear.
            if (!(windowState() & Qt::WindowMinimized))
                return;
            hide();
            m_tray->show();
        });
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Stopped before the signal, so no notification or last-order refresh starts from the poll
    // while the program is ending.
    m_poll->stop();
    event->accept();
    emit quitRequested();
}

} // namespace vz
