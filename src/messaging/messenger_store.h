#pragma once
// The statements of the messenger: registrations in `chatuser`, messages in `chatdb`.
#include <QString>
#include <QVariant>
#include <vector>

namespace vz {

class Database;
class ResultModel;

} // namespace vz

namespace vz::messaging {

// One row of `chatdb` as the message list shows it.
struct ChatRow {
    qint64 id = 0;
    QString time, sender, delim, receiver, message;
};

class MessengerStore {
public:
    explicit MessengerStore(Database &db) : m_db(db) {}

    // Registers the name (trimmed) with `active` "N" unless a registration of that name exists,
    // compared as the database compares names (letter case and trailing blanks ignored). The
    // check and the insert run in one transaction. False when the name is taken.
    bool registerName(const QString &name);
    // Whether a registration of the name exists, compared as the database compares names.
    bool nameTaken(const QString &name);
    // Deletes the registration of exactly this name (same letters, same case, same blanks);
    // "ANNA" and "anna " of other workstations stay. Returns the rows deleted.
    int deleteRegistration(const QString &name);
    // Sets `active` "Y" or "N" of the name.
    void setActive(const QString &name, bool active);

    // Every registered name except the given one, in ascending order (one column `user`).
    void recipients(ResultModel &model, const QString &self);

    // Stores one message; `message` is stored as given (see chatMessageText).
    void send(const QString &time, const QString &sender, const QString &receiver, const QString &message);

    // The messages with an id above afterId, oldest first (every message for afterId 0).
    std::vector<ChatRow> messagesAfter(qint64 afterId);

    // The messages with an id above afterId, oldest first, and the number of messages in the
    // table, both read in one snapshot of the table (one read-only transaction).
    struct Snapshot {
        std::vector<ChatRow> rows;
        qint64 total = 0;
    };
    Snapshot messagesAfterWithTotal(qint64 afterId);

private:
    Database &m_db;
};

} // namespace vz::messaging
