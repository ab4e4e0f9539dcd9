#pragma once
// The message list of the messenger: every message, newest first (by id), with the columns time,
// sender, delim, receiver and message.
//
// A message's id is given when its insert runs, but other workstations see the row only once it
// is committed, so a message with a lower id can appear after one with a higher id (two
// workstations sending at once; a cluster node applying another node's insert later). Reading only
// the ids above the last one read would skip it for good. A refresh therefore reads again the
// rows above the id of the kReread-th newest row it holds, adds those it does not hold at their
// place, and checks the table's message count, read in the same snapshot: when the list holds
// another number of rows (a late row older than that, or rows deleted), it reads the whole list
// again. No message is skipped or shown twice, and a refresh of a long history costs the newest
// rows and one count.
#include "messaging/messenger_store.h"

#include <QAbstractTableModel>
#include <vector>

namespace vz::messaging {

class ChatMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChatMessageModel(QObject *parent = nullptr);

    // The newest rows read again by every refresh.
    static constexpr int kReread = 50;

    // Reads the messages committed since the last refresh (every message the first time, or when
    // the list no longer matches the table). Returns the number of rows added.
    int refresh(MessengerStore &store);
    void clear();
    // The id of the newest message read; 0 when none.
    qint64 lastId() const { return m_rows.empty() ? 0 : m_rows.back().id; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ChatRow &rowAt(int row) const; // 0 = newest

private:
    // Adds the rows not held yet (fresh is oldest first); returns how many.
    int merge(std::vector<ChatRow> &&fresh);

    std::vector<ChatRow> m_rows; // oldest first, by id
};

} // namespace vz::messaging
