/*
 * Draws the plant's devices on a fixed plan and keeps their lamps and icons in step with the open
 * tickets. The device table gives the controls, m_devices finds them by code, and m_open holds the
 * tickets that both the grid and the fault marks are taken from. A refresh resets the devices,
 * loads the tickets and marks the faulty ones, in that order. It is started by the countdown, by
 * the button, or by signals from the two ticket screens, which this screen also opens.
 */
#include "maintenance/floor_plan_screen.h"
#include "data/convert.h"
#include "maintenance/fault_actions_screen.h"
#include "maintenance/fault_report_screen.h"
#include "maintenance/maintenance_ui.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vz::maintenance {

FloorPlanScreen::FloorPlanScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Karbantartási napló"), parent), m_store(context.db), m_icons(context.programDir)
{
    setObjectName(QStringLiteral("floorPlanScreen"));
    // m_icons is already loaded at this point, and has to be, because building the plan and the
    // legend fetches pixmaps from it.
    buildUi();
    if (!m_icons.problems().isEmpty())
        ctx.dialogs.error(this,
                          QStringLiteral("Az állapotjelző ikon nem olvasható, helyette a beépített látható:\n") +
                              m_icons.problems().join(QLatin1Char('\n')));
    guard([this] {
        loadOpenTickets();
        markFaultyDevices();
    });
    // The ticket screens exist once for the run, so connecting to them once here covers every
    // later use of them.
    guard([this] { connectTicketScreens(); });

    // Started last, when the widgets and the first load are done. The timer only gives one-second
    // ticks; m_countdown decides when a tick becomes a refresh.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("refreshTimer"));
    m_timer->setInterval(1000);
    onEvent(m_timer, &QTimer::timeout, [this] { tickRefreshCountdown(); });
    m_timer->start();
}

void FloorPlanScreen::buildUi()
{
    // The areas below are placed by hand and must add up to this size: 1040 for the plan plus 681
    // for the ticket panel is 1721 wide, and 712 plus 98 for the legend band is 810 high.
    setFixedSize(1721, 810);

    auto *plan = new FloorPlanView(this);
    plan->setGeometry(0, 0, 1040, 712);
    buildPlan(plan);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("ticketPanel"));
    right->setGeometry(1040, 0, 681, 712);

    auto *interval = new QGroupBox(QStringLiteral(" Elkészült javítások a következő intervallumban "), right);
    interval->setObjectName(QStringLiteral("intervalGroup"));
    // The group is 470 wide and starts at 8, so it ends at 478, just short of the fault list
    // button placed at 488.
    interval->setGeometry(8, 2, 320 + 150, 84);
    auto *intervalRow = new QHBoxLayout(interval);
    m_from = form::dateEdit(interval, QStringLiteral("fromDate"));
    m_to = form::dateEdit(interval, QStringLiteral("toDate"));
    intervalRow->addWidget(form::caption(QStringLiteral("Kezdő:"), m_from));
    intervalRow->addWidget(m_from);
    intervalRow->addWidget(form::caption(QStringLiteral("Vég:"), m_to));
    intervalRow->addWidget(m_to);
    auto *printCompleted = form::button(interval, QStringLiteral("Nyomtat"), QStringLiteral("printCompletedButton"));
    intervalRow->addWidget(printCompleted);

    auto *printFaults =
        form::button(right, QStringLiteral("Hibalista nyomtatása"), QStringLiteral("printFaultListButton"));
    printFaults->setGeometry(488, 24, 179, 62);

    auto *openGroup = new QGroupBox(QStringLiteral(" Nyitott eszközhibák "), right);
    openGroup->setObjectName(QStringLiteral("openTicketsGroup"));
    openGroup->setGeometry(2, 88, 673, 618);
    auto *openLayout = new QVBoxLayout(openGroup);
    m_grid = form::grid(openGroup, QStringLiteral("openTicketsGrid"), &m_open, QStringLiteral("Nyitott eszközhibák"));
    openLayout->addWidget(m_grid);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("legendBand"));
    bottom->setGeometry(0, 712, 1721, 98);
    auto *bottomRow = new QHBoxLayout(bottom);
    auto *legend = new QGroupBox(QStringLiteral("Jelmagyarázat"), bottom);
    legend->setObjectName(QStringLiteral("legendGroup"));
    auto *legendRow = new QHBoxLayout(legend);
    // Builds a legend entry from the same lamp widget and icon set as the plan, so a changed icon
    // shows up in both places. It captures by reference and must not be kept beyond buildUi().
    auto legendItem = [&](bool faulty, StatusIcon icon, const QString &text) {
        auto *led = new StatusLed(legend);
        led->setFaulty(faulty);
        auto *pic = new QLabel(legend);
        pic->setFixedSize(24, 24);
        pic->setPixmap(m_icons.pixmap(icon));
        pic->setAccessibleName(statusIconText(icon));
        legendRow->addWidget(led);
        legendRow->addWidget(pic);
        legendRow->addWidget(new QLabel(text, legend));
        legendRow->addSpacing(40);
    };
    legendItem(false, StatusIcon::Ok, QStringLiteral("Minden rendben működik"));
    legendItem(true, StatusIcon::Fault, QStringLiteral("Javítás szükséges, hibabejelentés készült"));
    legendRow->addStretch(1);
    bottomRow->addWidget(legend, 1);

    auto *refreshGroup = new QGroupBox(QStringLiteral(" Frissítés "), bottom);
    refreshGroup->setObjectName(QStringLiteral("refreshGroup"));
    auto *refreshRow = new QHBoxLayout(refreshGroup);
    m_countdownLabel = new QLabel(QStringLiteral("0"), refreshGroup);
    m_countdownLabel->setObjectName(QStringLiteral("countdownLabel"));
    m_countdownLabel->setMinimumWidth(80);
    auto *refreshButton = form::button(refreshGroup, QStringLiteral("Frissít"), QStringLiteral("refreshButton"));
    refreshRow->addWidget(m_countdownLabel);
    refreshRow->addWidget(refreshButton);
    bottomRow->addWidget(refreshGroup);

    onEvent(m_grid, &DataGrid::rowClicked, [this](int row) { openTicket(row); });
    onEvent(printFaults, &QPushButton::clicked, [this] { printFaultList(); });
    onEvent(printCompleted, &QPushButton::clicked, [this] { printCompletedRepairs(); });
    onEvent(refreshButton, &QPushButton::clicked, [this] { refresh(); });
}

// Creates a control, a lamp and an icon for each device, all of them children of the plan, so that
// lamps and icons can be raised above controls they do not belong to.
void FloorPlanScreen::buildPlan(QWidget *plan)
{
    for (const Device &d : plantDevices()) {
        DeviceView view;
        // Keeping a pointer is fine because the device table is built once and never changes
        // afterwards.
        view.device = &d;
        if (d.control == DeviceControl::Panel) {
            view.control = new DevicePanel(d.caption, plan);
        } else {
            auto *b = new QPushButton(d.caption, plan);
            b->setAutoDefault(false);
            // Some station buttons are only 24 by 24 pixels, which leaves no room for style
            // padding around the caption.
            b->setStyleSheet(QStringLiteral("padding: 0px;"));
            view.control = b;
        }
        view.control->setObjectName(QStringLiteral("device_") + d.code);
        view.control->setToolTip(d.name);
        view.control->setAccessibleName(d.name);
        view.control->setGeometry(d.geometry);
        view.led = new StatusLed(plan);
        view.led->setObjectName(QStringLiteral("led_") + d.code);
        view.led->move(d.led);
        view.icon = new QLabel(plan);
        view.icon->setObjectName(QStringLiteral("icon_") + d.code);
        // An icon may cover part of a control; clicks on it go through to the control and still
        // open the fault report.
        view.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        view.icon->setGeometry(QRect(d.icon, QSize(24, 24)));
        const QString code = d.code;
        onEvent(view.control, &QAbstractButton::clicked, [this, code] { reportFault(code); });
        m_devices.insert(d.code, view);
        // The map holds a copy of the view, but the copy points to the same widgets, so setting
        // the icon through it changes what is on the plan.
        setDeviceIcon(m_devices[d.code], StatusIcon::Ok);
    }
    // LEDs and icons lie above every control (a panel may reach under a neighbour's lamp); a
    // panel's caption keeps clear of every one lying on it.
    QList<QRect> symbols;
    // The rectangles of all devices are gathered before any panel is handled, since a panel can be
    // overlapped by symbols of a device that comes later in the loop.
    for (DeviceView &v : m_devices) {
        v.led->raise();
        v.icon->raise();
        symbols << v.led->geometry() << v.icon->geometry();
    }
    for (DeviceView &v : m_devices) {
        auto *panel = qobject_cast<DevicePanel *>(v.control);
        if (!panel)
            continue;
        QList<QRect> onPanel;
        // Symbols are moved from plan to panel coordinates. For the panel at (48, 310), its icon
        // at (104, 374) becomes (56, 64).
        for (const QRect &r : symbols)
            if (r.intersects(panel->geometry()))
                onPanel << r.translated(-panel->geometry().topLeft());
        panel->setSymbols(onPanel);
    }
}

// The control's description is copied from the lamp, so callers that change the state must set the
// lamp first. The "statusIcon" property keeps the file name because deviceIcon() cannot get it
// back from a pixmap.
void FloorPlanScreen::setDeviceIcon(DeviceView &view, StatusIcon icon)
{
    view.icon->setPixmap(m_icons.pixmap(icon));
    view.icon->setProperty("statusIcon", iconFileName(icon));
    // Read by a screen reader: the state the icon shows, and the device's state on its control.
    view.icon->setAccessibleName(statusIconText(icon));
    view.control->setAccessibleDescription(view.led->accessibleName());
}

// An unknown code gives an empty string.
QString FloorPlanScreen::deviceIcon(const QString &code) const
{
    const auto it = m_devices.constFind(code);
    return it == m_devices.constEnd() ? QString() : it->icon->property("statusIcon").toString();
}

// Codes that are not on the plan are ignored, here and in setDeviceFaulty().
void FloorPlanScreen::setDeviceOk(const QString &code)
{
    const auto it = m_devices.find(code);
    if (it == m_devices.end())
        return;
    it->led->setFaulty(false);
    setDeviceIcon(*it, StatusIcon::Ok);
}

void FloorPlanScreen::setDeviceFaulty(const QString &code)
{
    const auto it = m_devices.find(code);
    if (it == m_devices.end())
        return;
    it->led->setFaulty(true);
    setDeviceIcon(*it, StatusIcon::Fault);
}

// Changes the icon but not the lamp, so the device stays red while its ticket is shown. The code
// is remembered even when the device has no arrow, as with "2", whose icon then stays as it was;
// onActivated() uses it to undo the arrow.
void FloorPlanScreen::showArrow(const QString &code)
{
    m_arrowCode = code;
    const auto it = m_devices.find(code);
    if (it == m_devices.end())
        return;
    if (const auto arrow = arrowIcon(it->device->arrow))
        setDeviceIcon(*it, *arrow);
}

void FloorPlanScreen::loadOpenTickets()
{
    m_store.openTickets(m_open);
    m_grid->fitColumns();
}

// Only adds fault marks and never removes one, so devices whose ticket is gone must be set to OK
// beforehand.
void FloorPlanScreen::markFaultyDevices()
{
    for (const QString &code : faultyDeviceCodes(MaintenanceStore::codesOf(m_open)))
        setDeviceFaulty(code);
}

// Also replaces arrows, because the devices are first set to OK and then marked from the freshly
// loaded tickets.
void FloorPlanScreen::refreshStatus()
{
    for (const QString &code : m_devices.keys())
        setDeviceOk(code);
    loadOpenTickets();
    markFaultyDevices();
}

void FloorPlanScreen::onActivated()
{
    // Only the device last shown on the ticket actions screen is reset here; the full reset is
    // the refresh's.
    if (!m_arrowCode.isEmpty())
        setDeviceOk(m_arrowCode);
    loadOpenTickets();
    markFaultyDevices();
    // Both ends of the print interval return to today on each activation, replacing dates chosen
    // earlier.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
}

void FloorPlanScreen::refresh()
{
    // No tick may arrive while the tickets are being loaded; the guard object below starts the
    // timer again.
    m_timer->stop();
    // The countdown goes on even when the reload fails, so the board keeps refreshing.
    struct Restart {
        FloorPlanScreen *s;
        ~Restart()
        {
            s->m_countdownLabel->setText(QString::number(BoardCountdown::startSeconds));
            s->m_countdown.restart();
            s->m_timer->start(1000);
        }
    } restart{this};
    // The destructor of restart runs after this call, whether it returns or throws, so the new
    // countdown starts when loading has ended and not when it began.
    refreshStatus();
}

// The text of the step is shown even on the tick that asks for a refresh; refresh() then puts the
// starting value in the label.
void FloorPlanScreen::tickRefreshCountdown()
{
    const BoardCountdown::Step step = m_countdown.tick();
    m_countdownLabel->setText(step.shown);
    if (!step.refresh)
        return;
    m_timer->stop();
    m_countdownLabel->setText(QStringLiteral("Frissítés"));
    refresh();
}

// With this screen as the receiver, the connections end when it is destroyed. A stored or closed
// ticket leads to a full status reload but leaves the countdown running.
void FloorPlanScreen::connectTicketScreens()
{
    auto *actions = startupScreen<FaultActionsScreen>(ctx, screen_keys::FaultActions);
    connect(actions, &FaultActionsScreen::ticketShown, this, [this](const QString &code) { showArrow(code); });
    connect(actions, &FaultActionsScreen::ticketClosed, this, [this] { guard([this] { refreshStatus(); }); });
    auto *report = startupScreen<FaultReportScreen>(ctx, screen_keys::FaultReport);
    connect(report, &FaultReportScreen::ticketStored, this, [this] { guard([this] { refreshStatus(); }); });
}

void FloorPlanScreen::reportFault(const QString &code)
{
    const auto it = m_devices.constFind(code);
    if (it == m_devices.constEnd())
        return;
    auto *report = startupScreen<FaultReportScreen>(ctx, screen_keys::FaultReport);
    // The name goes along with the code because the report screen decides by it whether a place
    // has to be chosen.
    report->showDevice(code, it->device->name);
}

// Passing true shows the action tabs; the report screen opens history rows with false.
void FloorPlanScreen::openTicket(int row)
{
    auto *actions = startupScreen<FaultActionsScreen>(ctx, screen_keys::FaultActions);
    actions->showTicket(MaintenanceStore::ticketAt(m_open, row), true);
}

// Prints the tickets as last loaded into the grid, without a new query.
void FloorPlanScreen::printFaultList()
{
    showReport(ctx, this, QStringLiteral("\\templates\\karbantartohibalista.lrf"), m_open,
               [](const QString &) -> std::optional<QString> { return std::nullopt; });
}

void FloorPlanScreen::printCompletedRepairs()
{
    const QString from = dateText(m_from->date());
    const QString to = dateText(m_to->date());
    // The same two strings limit the query and fill the "kezdo" and "veg" fields, so the printed
    // interval matches the rows. The lambda holds its own copies of them.
    m_store.completedRepairs(m_completed, from, to);
    showReport(ctx, this, QStringLiteral("\\templates\\karbantartoelvegzett.lrf"), m_completed,
               [from, to](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("kezdo"))
                       return from;
                   if (name == QLatin1String("veg"))
                       return to;
                   return std::nullopt;
               });
}

} // namespace vz::maintenance
