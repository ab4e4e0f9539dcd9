/*
 * Keeps the messages oldest first while presenting them newest first. A refresh can therefore
 * append to the vector, and rowAt() turns the order round for the views.
 */
#include "messaging/chat_message_model.h"

namespace vz {

namespace {
const char *const kColumns[] = {"time", "sender", "delim", "receiver", "message"};
}

ChatMessageModel::ChatMessageModel(QObject *parent) : QAbstractTableModel(parent)
{}

int ChatMessageModel::refresh(MessengerStore &store)
{
    // lastId() is 0 after this, so the read below fetches the whole table. The rows must arrive in
    // rising id order, as the last one counts as the newest.
    if (!m_rows.empty() && store.newestId() < m_rows.back().id)
        clear(); // emptied or cut back meanwhile: read it again
    std::vector<ChatRow> fresh = store.messagesAfter(lastId());
    if (fresh.empty())
        return 0;
    const int n = int(fresh.size());
    // Announced as rows 0 to n - 1 although the data goes to the end of the vector, because the
    // reversed order puts it on top.
    beginInsertRows(QModelIndex(), 0, n - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
    return n;
}

void ChatMessageModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ChatMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ChatMessageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

const ChatRow &ChatMessageModel::rowAt(int row) const
{
    // With three messages, row 0 reads element 2 and row 2 reads element 0. The row must exist.
    return m_rows[m_rows.size() - 1 - size_t(row)];
}

QVariant ChatMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const ChatRow &r = rowAt(index.row());
    switch (index.column()) {
    case 0:
        return r.time;
    case 1:
        return r.sender;
    case 2:
        return r.delim;
    case 3:
        return r.receiver;
    case 4:
        return r.message;
    }
    return {};
}

QVariant ChatMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < 5)
        return QString::fromLatin1(kColumns[section]);
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

} // namespace vz
