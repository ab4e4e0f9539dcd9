#include "messaging/messenger_store.h"
#include "data/database.h"
#include "data/result_model.h"

namespace vz::messaging {

namespace {
constexpr const char *kNameTaken = "SELECT COUNT(*) FROM chatuser WHERE user= :puser";
// Locks the index range of the name, so two workstations cannot register it at the same time.
constexpr const char *kLockName = "SELECT id FROM chatuser WHERE user= :puser FOR UPDATE";
constexpr const char *kRegister = "INSERT INTO chatuser (user, active) VALUES (:puser, :pactive)";
// The collation ignores case and trailing blanks; the binary comparison keeps only the exact name.
constexpr const char *kDelete =
    "DELETE FROM chatuser WHERE user=:userdelete AND CAST(user AS BINARY) = CAST(:puserexact AS BINARY)";
constexpr const char *kSetActive = "UPDATE chatuser SET active = :pactive WHERE user= :puser";
constexpr const char *kRecipients = "SELECT user FROM chatuser WHERE user<>:nchatuser ORDER BY user ASC";
constexpr const char *kSend = "INSERT INTO chatdb (time, sender, delim, receiver, message) VALUES (:ptime, :psender, "
                              ":pdelim, :preceiver, :pmessage)";
// The message list reads the rows above an id it holds; the grid shows the newest first.
constexpr const char *kMessagesAfter =
    "SELECT id,time,sender,delim,receiver,message FROM chatdb WHERE id > :pid ORDER BY id ASC";
constexpr const char *kMessageCount = "SELECT COUNT(*) FROM chatdb";
} // namespace

bool MessengerStore::registerName(const QString &name)
{
    const QString user = name.trimmed();
    bool stored = false;
    m_db.transaction([&] {
        stored = false; // a transaction run again starts afresh
        if (m_db.scalar(QString::fromLatin1(kLockName), {{"puser", user}}).isValid())
            return;
        m_db.claim(QStringLiteral("chatuser:") + user);
        m_db.exec(QString::fromLatin1(kRegister), {{"puser", user}, {"pactive", QStringLiteral("N")}});
        stored = true;
    });
    return stored;
}

bool MessengerStore::nameTaken(const QString &name)
{
    return m_db.scalar(QString::fromLatin1(kNameTaken), {{"puser", name.trimmed()}}).toLongLong() > 0;
}

// Binds the name untrimmed and twice, once for the collation match and once for the binary one, so
// callers must pass the spelling that was stored.
int MessengerStore::deleteRegistration(const QString &name)
{
    return m_db.exec(QString::fromLatin1(kDelete), {{"userdelete", name}, {"puserexact", name}});
}

void MessengerStore::setActive(const QString &name, bool active)
{
    m_db.exec(QString::fromLatin1(kSetActive),
              {{"pactive", active ? QStringLiteral("Y") : QStringLiteral("N")}, {"puser", name}});
}

void MessengerStore::recipients(ResultModel &model, const QString &self)
{
    m_db.fill(model, QString::fromLatin1(kRecipients), {{"nchatuser", self}});
}

void MessengerStore::send(const QString &time, const QString &sender, const QString &receiver, const QString &message)
{
    m_db.exec(QString::fromLatin1(kSend),
              {{"ptime", time},
               {"psender", sender},
               {"pdelim", QStringLiteral("=>")},
               {"preceiver", receiver},
               {"pmessage", message}});
}

// Columns are read by position, so the SELECT list and the fields of ChatRow must keep the same
// order.
std::vector<ChatRow> MessengerStore::messagesAfter(qint64 afterId)
{
    std::vector<ChatRow> rows;
    QSqlQuery q = m_db.select(QString::fromLatin1(kMessagesAfter), {{"pid", afterId}});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
    return rows;
}

MessengerStore::Snapshot MessengerStore::messagesAfterWithTotal(qint64 afterId)
{
    Snapshot snapshot;
    // Inside one transaction both statements see the same committed rows.
    m_db.transaction([&] {
        snapshot.rows = messagesAfter(afterId);
        snapshot.total = m_db.scalar(QString::fromLatin1(kMessageCount)).toLongLong();
    });
    return snapshot;
}

} // namespace vz::messaging
