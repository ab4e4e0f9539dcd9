/*
 * Keeps the chat history in a vector sorted by ascending id and presents it upside down, so new
 * messages go to the end of the vector and the top of the view. A refresh reads rows from the
 * store, merges in the missing ones and compares totals to decide whether a full reset is needed.
 * Every change to the vector sits between the begin and end calls that attached views depend on.
 */
#include "messaging/chat_message_model.h"

#include <algorithm>

namespace vz::messaging {

namespace {
const char *const kColumns[] = {"time", "sender", "delim", "receiver", "message"};
}

ChatMessageModel::ChatMessageModel(QObject *parent) : QAbstractTableModel(parent)
{}

int ChatMessageModel::refresh(MessengerStore &store)
{
    // With 60 rows held, the floor is the id at index 9, so the rows at indexes 10 to 59 are read
    // again together with newer ones. With 50 or fewer the floor is 0.
    const qint64 floor = m_rows.size() > size_t(kReread) ? m_rows[m_rows.size() - kReread - 1].id : 0;
    MessengerStore::Snapshot read = store.messagesAfterWithTotal(floor);
    const int added = merge(std::move(read.rows));
    if (qint64(m_rows.size()) == read.total)
        return added;
    // A late row below the reread ones, or rows deleted: the whole list again.
    read = store.messagesAfterWithTotal(0);
    beginResetModel();
    m_rows = std::move(read.rows);
    endResetModel();
    return int(m_rows.size());
}

int ChatMessageModel::merge(std::vector<ChatRow> &&fresh)
{
    auto byId = [](const ChatRow &r, qint64 id) { return r.id < id; };
    // Rows above every held one (nearly always all of them) go on top in one step.
    auto above = fresh.begin();
    // An empty list has no back() to compare with; above then stays at the start and all fresh
    // rows go in as one block.
    if (!m_rows.empty())
        above = std::partition_point(fresh.begin(), fresh.end(),
                                     [&](const ChatRow &r) { return r.id <= m_rows.back().id; });
    int added = 0;
    // The others are added one by one at their place, unless held already.
    for (auto it = fresh.begin(); it != above; ++it) {
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), it->id, byId);
        if (at != m_rows.end() && at->id == it->id)
            continue;
        // The row goes below all newer ones. With ids 5, 7 and 9 held and a late 8, at points to
        // 9, one row is newer, and 8 appears at view row 1. This is worked out before the insert,
        // which invalidates at.
        const int viewRow = int(m_rows.end() - at); // the list shows the newest first
        beginInsertRows(QModelIndex(), viewRow, viewRow);
        m_rows.insert(at, std::move(*it));
        endInsertRows();
        ++added;
    }
    const int n = int(fresh.end() - above);
    if (n > 0) {
        beginInsertRows(QModelIndex(), 0, n - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(above), std::make_move_iterator(fresh.end()));
        endInsertRows();
        added += n;
    }
    return added;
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

// The row must lie between 0 and rowCount() - 1. With three rows held, row 0 is index 2 of the
// vector.
const ChatRow &ChatMessageModel::rowAt(int row) const
{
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

} // namespace vz::messaging
