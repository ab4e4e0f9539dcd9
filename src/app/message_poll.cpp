#include "app/message_poll.h"
#include "app/app_context.h"
#include "app/control_panel_store.h"
#include "data/errors.h"
#include "ui/dialogs.h"

namespace vz {

namespace {
constexpr int kIntervalMs = 1000;
constexpr int kCountdown = 5;
} // namespace

MessagePoll::MessagePoll(AppContext &ctx, QWidget *dialogParent, QObject *parent) :
    QObject(parent), m_ctx(ctx), m_dialogParent(dialogParent)
{
    connect(&m_timer, &QTimer::timeout, this, &MessagePoll::tick);
}

MessagePoll::~MessagePoll() = default;

void MessagePoll::start()
{
    m_timer.setInterval(kIntervalMs);
    m_countdown = kCountdown;
    m_timer.start();
}

void MessagePoll::stop()
{
    m_timer.stop();
}

void MessagePoll::tick()
{
    --m_countdown;
    if (m_countdown >= 0)
        return;
    // The timer rests while the statement runs (and while an error box is open).
    m_timer.stop();
    poll();
    start();
}

void MessagePoll::poll()
{
    try {
        ControlPanelStore store(m_ctx.db);
        const auto newest = store.newestMessage();
        m_failureReported = false;
        if (newest && newest->receiver == m_ctx.config.chatUsername && newest->id > m_lastNotifiedId) {
            const QString crlf = QStringLiteral("\r\n");
            const QString text = QStringLiteral("Idő: ") + newest->time + crlf + QStringLiteral("Feladó: ") +
                newest->sender + crlf + QStringLiteral("Címzett: ") + newest->receiver + crlf +
                QStringLiteral("Üzenet: ") + newest->message;
            m_lastNotifiedId = newest->id;
            emit messageArrived(QStringLiteral("Új üzenet!"), text);
        }
    } catch (const Error &e) {
        // One box per outage: a lost network must not stop the notifications for the day, and
        // must not open a box every six seconds either.
        if (!m_failureReported) {
            m_failureReported = true;
            m_ctx.dialogs.error(m_dialogParent, e.text());
        }
        return;
    }
    emit polled();
}

} // namespace vz
