#pragma once
// The statements of the control panel itself: the login list and row, the newest chat message.
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

class Database;

struct LoginRow {
    QString user, password, level;
};

struct ChatMessage {
    qint64 id = 0;
    QString time, sender, receiver, message;
};

class ControlPanelStore {
public:
    explicit ControlPanelStore(Database &db) : m_db(db) {}

    // The program's tables (schemaTables()) the database does not have.
    QStringList missingTables();
    // Every login name, in ascending order.
    QStringList loginNames();
    // The first row of the chosen name; an empty row when there is none.
    LoginRow loginRow(const QString &user);
    // The newest row of `chatdb`, if the table has any.
    std::optional<ChatMessage> newestMessage();

private:
    Database &m_db;
};

} // namespace vz
