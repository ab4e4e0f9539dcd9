#pragma once
// The main window's message poll: a 1000 ms timer whose every sixth tick reads the newest chat
// message and announces it when it is addressed to this workstation's chat name and newer than
// the last one announced.
#include <QObject>
#include <QString>
#include <QTimer>

namespace vz {

struct AppContext;
class ControlPanelStore;

class MessagePoll : public QObject {
    Q_OBJECT
public:
    MessagePoll(AppContext &ctx, QWidget *dialogParent, QObject *parent = nullptr);
    ~MessagePoll() override;

    // Interval 1000 ms, countdown 5, timer on.
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // One timer tick (the timer calls it; tests call it directly).
    void tick();
    // Reads the newest message now (what every sixth tick does).
    void poll();

    qint64 lastNotifiedId() const { return m_lastNotifiedId; }
    void setLastNotifiedId(qint64 id) { m_lastNotifiedId = id; }
    int countdown() const { return m_countdown; }
    QTimer &timer() { return m_timer; }

signals:
    void messageArrived(const QString &title, const QString &text);
    // A poll reached the database (every sixth tick): what follows other workstations' work
    // refreshes with it.
    void polled();

private:
    AppContext &m_ctx;
    QWidget *m_dialogParent;
    QTimer m_timer;
    int m_countdown = 5;
    qint64 m_lastNotifiedId = 1;
    bool m_failureReported = false;
};

} // namespace vz
