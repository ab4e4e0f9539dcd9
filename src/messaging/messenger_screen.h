#pragma once
// The in-house messenger: a chat name registered once per workstation (kept as `username` of
// section CHAT in config.ini), connecting, choosing a recipient and sending one-line messages with
// Enter; the list of every message, newest first, refreshes on every sixth tick of a one-second
// timer while connected. Messages always go out under the name registered at this workstation.
#include "messaging/chat_message_model.h"
#include "messaging/messenger_store.h"
#include "ui/screen.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::messaging {

class MessengerScreen : public Screen {
    Q_OBJECT
public:
    explicit MessengerScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // The chat name registered at this workstation (empty when none).
    const QString &registeredName() const { return m_registeredName; }
    // One tick of the refresh timer (the timer calls it; tests call it directly).
    void tick();
    int countdown() const { return m_countdown; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    void applyRegisteredName(const QString &name);
    void registerName();
    void deleteRegistration();
    void connectUser();
    void logOut();
    void chooseRecipient(int index);
    void sendMessage();
    void refresh();
    void refreshMessages();
    void restartTimer();
    QString chatNameFile() const; // where the messenger name is kept
    void writeChatName(const QString &name);

    MessengerStore m_store;
    ChatMessageModel m_messages;
    QString m_registeredName;
    int m_countdown = 5;
    bool m_refreshFailureShown = false;

    QTimer *m_timer = nullptr; // objectName "refreshTimer"
    DataGrid *m_grid = nullptr;
    QLineEdit *m_registrationName = nullptr;
    QPushButton *m_register = nullptr;
    QPushButton *m_delete = nullptr;
    QLineEdit *m_userName = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_logOut = nullptr;
    QComboBox *m_recipients = nullptr;
    QLineEdit *m_recipient = nullptr;
    QLineEdit *m_message = nullptr;
};

} // namespace vz::messaging
