/*
 * Runs the chat window: registering a name at this workstation, connecting, sending messages and
 * polling for new ones. Button and Enter handlers call the store first and change the widgets
 * afterwards, so an Error from the store leaves the window as it was. m_registeredName is the
 * shared state: it is the sender of each message and the name left out of the recipient list.
 * connectUser() starts the timer, tick() counts down to a refresh() and starts the count again,
 * and logOut() or closing the window stops it.
 */
#include "messaging/messenger_screen.h"
#include "data/ini_file.h"
#include "data/result_model.h"
#include "messaging/chat_rules.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/screen_keys.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vz::messaging {

namespace {
constexpr int kIntervalMs = 1000;
// The read comes on the tick that takes the count below zero, so 5 means six ticks between reads,
// not five.
constexpr int kCountdown = 5;
// Columns are fitted to the newest rows only: nobody scrolls through a long history.
constexpr int kRowsMeasured = 500;

// The chat name read by the last messenger window of this run: the default when config.ini has
// none.
QString &lastChatName()
{
    // Shared by the messenger windows of the process; callers get a reference and assign through
    // it.
    static QString name;
    return name;
}

const QString kSection = QStringLiteral("CHAT");
const QString kKey = QStringLiteral("username");
} // namespace

MessengerScreen::MessengerScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Egy rém egyszerű Üzenetküldő"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("messengerScreen"));
    // The main window looks for an open messenger by this key before it opens another one.
    setProperty("screenKey", QString::fromUtf8(screen_keys::Messenger));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The widgets must exist before applyRegisteredName() writes into them at the end of the
    // constructor.
    buildUi();
    // Created but not started: nothing is polled until connectUser() calls restartTimer().
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("refreshTimer"));
    onEvent(m_timer, &QTimer::timeout, [this] { tick(); });

    const IniFile ini(chatNameFile());
    const QString name = ini.value(kSection, kKey, lastChatName());
    lastChatName() = name;
    applyRegisteredName(name);
}

void MessengerScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);

    auto *all = new QGroupBox(QStringLiteral("Összes üzenet: "), this);
    auto *allLayout = new QVBoxLayout(all);
    m_grid = form::grid(all, QStringLiteral("messageGrid"), &m_messages, QStringLiteral("Összes üzenet"));
    allLayout->addWidget(m_grid);
    root->addWidget(all, 1);

    auto *bottom = new QHBoxLayout;
    auto *registration = new QGroupBox(QStringLiteral("Regisztráció: "), this);
    auto *regLayout = new QGridLayout(registration);
    m_registrationName = form::lineEdit(registration, QStringLiteral("registrationName"));
    form::addRow(regLayout, 0, 0, QStringLiteral("Chatnév: "), m_registrationName, 2);
    m_register = form::button(registration, QStringLiteral("Regisztrál"), QStringLiteral("registerButton"));
    m_delete = form::button(registration, QStringLiteral("Töröl"), QStringLiteral("deleteButton"));
    regLayout->addWidget(m_register, 1, 1);
    regLayout->addWidget(m_delete, 1, 2);
    bottom->addWidget(registration);

    auto *users = new QGroupBox(QStringLiteral("Felhasználók: "), this);
    auto *userLayout = new QGridLayout(users);
    // The name messages go out under: the registered one, never typed here.
    m_userName = form::lineEdit(users, QStringLiteral("userName"), {.readOnly = true});
    form::addRow(userLayout, 0, 0, QStringLiteral("Chatnév:"), m_userName, 2);
    m_connect = form::button(users, QStringLiteral("Kapcsolódás"), QStringLiteral("connectButton"));
    m_logOut = form::button(users, QStringLiteral("Kijelentkezés"), QStringLiteral("logOutButton"));
    userLayout->addWidget(m_connect, 1, 1);
    userLayout->addWidget(m_logOut, 1, 2);
    bottom->addWidget(users);

    auto *message = new QGroupBox(QStringLiteral("Üzenet:"), this);
    auto *msgLayout = new QGridLayout(message);
    m_recipients = form::comboBox(message, QStringLiteral("recipientList"), false);
    form::addRow(msgLayout, 0, 0, QStringLiteral("Regisztrált felhasználók:"), m_recipients);
    m_recipient = form::lineEdit(message, QStringLiteral("recipient"), {.readOnly = true});
    form::addRow(msgLayout, 1, 0, QStringLiteral("Címzett:"), m_recipient);
    m_message = form::lineEdit(message, QStringLiteral("messageText"));
    form::uncaptioned(m_message, QStringLiteral("Üzenet"));
    msgLayout->addWidget(m_message, 2, 0, 1, 2);
    bottom->addWidget(message, 1);
    root->addLayout(bottom);

    resize(900, 560);

    onEvent(m_register, &QPushButton::clicked, [this] { registerName(); });
    onEvent(m_delete, &QPushButton::clicked, [this] { deleteRegistration(); });
    onEvent(m_connect, &QPushButton::clicked, [this] { connectUser(); });
    onEvent(m_logOut, &QPushButton::clicked, [this] { logOut(); });
    // activated comes only from a choice made by the user, so refilling the list in refresh()
    // cannot overwrite the chosen recipient.
    onEvent(m_recipients, &QComboBox::activated, [this](int index) { chooseRecipient(index); });
    onEvent(m_message, &QLineEdit::returnPressed, [this] { sendMessage(); });
}

// Keeps m_registeredName, both name fields and the button states in step. An empty name means
// unregistered: the name field and its button open and deletion is blocked. Any other name turns
// this round, so a second name cannot be registered before the first is deleted.
void MessengerScreen::applyRegisteredName(const QString &name)
{
    m_registeredName = name;
    m_registrationName->setText(name);
    m_userName->setText(name);
    const bool registered = !name.isEmpty();
    m_registrationName->setReadOnly(registered);
    m_registrationName->setEnabled(!registered);
    m_register->setEnabled(!registered);
    m_delete->setEnabled(registered);
    if (registered)
        m_recipient->clear();
}

// Reading in the constructor and writing in writeChatName() both take the path from here; if they
// differed, a registered name would be lost at the next start.
QString MessengerScreen::chatNameFile() const
{
    return ctx.userSettingsFile.isEmpty() ? ctx.programFile(QStringLiteral("config.ini")) : ctx.userSettingsFile;
}

void MessengerScreen::writeChatName(const QString &name)
{
    // A packaged install writes the user's own settings file, never the site's.
    const QString file = chatNameFile();
    // The folder of the settings file may not exist yet when the first name is registered, and
    // saving does not get the chance to fail on that.
    QDir().mkpath(QFileInfo(file).absolutePath());
    IniFile ini(file);
    ini.setValue(kSection, kKey, name);
    ini.save();
    // Set after save(), so an Error while saving leaves the remembered name unchanged.
    lastChatName() = name;
}

// Goes from the check of the text to the database, then to the settings file and last to the
// widgets. A refused name puts the focus back in the field with the typed text untouched.
void MessengerScreen::registerName()
{
    const QString typed = m_registrationName->text();
    if (const auto problem = chatNameProblem(typed)) {
        ctx.dialogs.message(this, *problem);
        m_registrationName->setFocus();
        return;
    }
    const QString name = typed.trimmed();
    // False also for a name that differs only in case: with "anna" registered, "ANNA" is refused.
    if (!m_store.registerName(name)) {
        ctx.dialogs.message(this, chattexts::nameTaken);
        m_registrationName->setFocus();
        return;
    }
    try {
        writeChatName(name);
    } catch (const Error &) {
        // Without the name in config.ini the registration would belong to no workstation.
        m_store.deleteRegistration(name);
        // Passed on so that the failure is still reported; applyRegisteredName() is not reached
        // and the window stays unregistered.
        throw;
    }
    applyRegisteredName(name);
    ctx.dialogs.message(this, name + chattexts::registered);
}

void MessengerScreen::deleteRegistration()
{
    // A copy, because applyRegisteredName() empties m_registeredName before the closing message
    // needs the name.
    const QString name = m_registeredName;
    if (name.isEmpty())
        return;
    // The database row goes first: if that fails, the settings file and the window still hold the
    // name and the deletion can be tried again.
    m_store.deleteRegistration(name);
    writeChatName(QString());
    applyRegisteredName(QString());
    ctx.dialogs.message(this, name + chattexts::deleted);
    m_registrationName->setFocus();
}

void MessengerScreen::connectUser()
{
    // Reading first means that a failing database stops the connection here, before the name is
    // marked active, the buttons change or the timer starts.
    refresh();
    m_store.setActive(m_registeredName, true);
    m_message->setFocus();
    m_connect->setEnabled(false);
    m_logOut->setEnabled(true);
    restartTimer();
}

void MessengerScreen::logOut()
{
    // If this fails, the window stays connected with its timer running. The lines below then undo
    // what connecting and polling filled in.
    m_store.setActive(m_registeredName, false);
    m_recipients->clear();
    m_connect->setEnabled(true);
    m_logOut->setEnabled(false);
    m_messages.clear();
    m_timer->stop();
    m_recipient->clear();
}

// Copies the chosen name into the read-only field that sendMessage() reads. The list is refilled
// at every refresh and may lose its selection; the field keeps the recipient regardless.
void MessengerScreen::chooseRecipient(int index)
{
    if (index < 0)
        return;
    m_recipient->setText(m_recipients->itemText(index));
    m_message->setFocus();
}

// The time is the clock of this workstation, not of the database. The message field is cleared
// after the store call, so a text that could not be stored is still there to send again.
void MessengerScreen::sendMessage()
{
    if (m_registeredName.isEmpty()) {
        ctx.dialogs.message(this, chattexts::notRegistered);
        return;
    }
    m_store.send(chatTimeText(QDateTime::currentDateTime()), m_registeredName.trimmed(), m_recipient->text().trimmed(),
                 chatMessageText(m_message->text()));
    // Shows the sent message at once instead of at the end of the countdown.
    refreshMessages();
    m_message->clear();
    m_message->setFocus();
}

// Both reads come before the list is touched, so a failing one leaves the old recipients on
// screen.
void MessengerScreen::refresh()
{
    ResultModel names;
    m_store.recipients(names, m_registeredName);
    // The selection is kept by name, because its index shifts when others register or leave.
    const QString shown = m_recipients->currentText();
    QStringList list;
    for (int r = 0; r < names.rowCount(); ++r)
        list << names.text(r, 0);
    refreshMessages();
    // Clearing and refilling would otherwise signal index changes nobody made.
    const QSignalBlocker block(m_recipients);
    m_recipients->clear();
    m_recipients->addItems(list);
    // With "Anna", "Béla" in the list and "Béla" shown before, index 1 is selected; a name no
    // longer there gives -1, which selects nothing.
    m_recipients->setCurrentIndex(list.indexOf(shown));
}

void MessengerScreen::refreshMessages()
{
    const int added = m_messages.refresh(m_store);
    if (added <= 0)
        return;
    // Widen the columns for the new rows (never narrower than before).
    const QFontMetrics fm(m_grid->font());
    // The newest rows stand at the top, so the added ones are rows 0 to added - 1: 12 new messages
    // measure rows 0 to 11, a first load of 3000 measures 0 to 499.
    const int measured = std::min(added, kRowsMeasured);
    for (int c = 0; c < m_messages.columnCount(); ++c) {
        QStringList values;
        for (int r = 0; r < measured; ++r)
            values << m_messages.data(m_messages.index(r, c)).toString();
        const int w = fittedColumnWidth(fm, m_messages.headerData(c, Qt::Horizontal).toString(), values);
        // When the row count equals the added count, every row is new and the width is set even if
        // it is smaller than the grid's default. After that a column only grows.
        if (w > m_grid->columnWidth(c) || m_messages.rowCount() == added)
            m_grid->setColumnWidth(c, w);
    }
}

// Resets the count together with the timer, so each wait has its full length whatever was left of
// the last one.
void MessengerScreen::restartTimer()
{
    m_timer->setInterval(kIntervalMs);
    m_countdown = kCountdown;
    m_timer->start();
}

// From 5 the count goes 4, 3, 2, 1, 0 and returns early each time; the sixth tick makes it -1 and
// reads the lists.
void MessengerScreen::tick()
{
    --m_countdown;
    if (m_countdown >= 0)
        return;
    // The timer rests while the lists are read, and starts again whatever the outcome.
    m_timer->stop();
    try {
        refresh();
        // A successful read ends the outage, so the next failure gets a box of its own.
        m_refreshFailureShown = false;
    } catch (const Error &e) {
        // One box per outage, not one every six seconds.
        if (!m_refreshFailureShown) {
            m_refreshFailureShown = true;
            ctx.dialogs.error(this, e.text());
        }
    }
    // Reached after success and failure alike, and after the error call has returned, so polling
    // goes on through an outage.
    restartTimer();
}

void MessengerScreen::closeEvent(QCloseEvent *event)
{
    // Stopped first so that a closed window does not go on reading the database.
    m_timer->stop();
    m_connect->setEnabled(true);
    m_logOut->setEnabled(true);
    m_recipient->clear();
    Screen::closeEvent(event);
}

} // namespace vz::messaging
