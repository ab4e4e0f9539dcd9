#pragma once
// The message list of the messenger: every message, newest first, with the columns time, sender,
// delim, receiver and message. Refreshing reads only the messages stored since the last read and
// puts them on top, so a refresh of a long history costs what the new rows cost.
#include "messaging/messenger_store.h"

#include <QAbstractTableModel>
#include <vector>

namespace vz {

class ChatMessageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChatMessageModel(QObject *parent = nullptr);

    // Reads the messages stored since the last refresh (every message the first time, or when the
    // table was emptied meanwhile). Returns the number of rows added.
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
    std::vector<ChatRow> m_rows; // oldest first
};

} // namespace vz
