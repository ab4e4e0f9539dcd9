#pragma once
// Filling a grid's model without blocking the user interface.
//
// The statement runs on a thread of its own with a connection of its own (FillWorkers: one set of
// threads per Database, each keeping its connection for the next fill). The rows are encoded
// there (CellEncoder) and handed to the model in batches: the column titles first, then the
// first screenful (firstBatchRows), then batches of batchRows (small enough that the last batch,
// measured and taken after the last row came, adds little to the fill). A batch also goes out when
// its rows have waited batchWaitMs, so a slow statement shows its rows as they come.
//
// - A new fill of the same model cancels the running one: every batch carries the number of the
//   fill it belongs to (generation()); the model's thread takes only the current fill's, and the
//   cancelled fill's thread stops reading at its next row.
// - The last complete result is kept aside when the new titles arrive and put back when the fill
//   fails (a statement error, a lost connection) or is cancelled; failed() carries the error.
// - Leading rows (Database::LeadingRows): a quick statement read first, whose rows show until the
//   result's own first batch takes their place (rows changed, added or removed; no reset).
// - Column widths: with setWidestValues() the values new in their column are measured on the
//   fill's thread, batch by batch (ui/cell_text_width.h measures in the grid's font); widest()
//   holds the widest per column.
//
// A screen asks for it explicitly: `m_grid->loadInBackground(ctx)` once, then its store fills
// `m_grid->background()` (a FillTarget, see data/database.h) instead of the model. Code that reads
// the model right after filling it must act on finished() (DataGrid::fillFinished) instead.
#include "data/database.h"
#include "data/result_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace vz {

// Per column, the widest display width among `values` (per column: the values of a batch new in
// their column). Called on the fill's thread.
using WidestValues = std::function<std::vector<int>(const std::vector<std::deque<QVariant>> &values)>;

struct FillJob;

class BackgroundFill : public QObject {
    Q_OBJECT
public:
    // The fill of `model`: made on the first call, a child of the model.
    static BackgroundFill &of(ResultModel &model);
    ResultModel &model() const;

    // Starts filling the model; a fill already running is cancelled first (the model shows the
    // last complete result until the new titles arrive). `params` is worked out on the fill's
    // connection (see Database::fill); an error there is the fill's error.
    void start(Database &db, const QString &sql, Database::ParamsOn params, Database::LeadingRows lead = {});
    // Stops the running fill and puts the last complete result back; ended() follows.
    void cancel();
    bool isRunning() const { return m_running; }
    quint64 generation() const { return m_generation; }

    enum class Outcome {
        None, // no fill has ended yet
        Complete,
        Failed,
        Cancelled
    };
    Outcome lastOutcome() const { return m_outcome; }

    void setWidestValues(WidestValues widest) { m_widestValues = std::move(widest); }
    // Per column, the widest value of the running (or last) fill; empty without setWidestValues().
    const QList<int> &widest() const { return m_widest; }

    static constexpr size_t firstBatchRows = 100;
    static constexpr size_t batchRows = 5000;
    static constexpr int batchWaitMs = 50;

signals:
    void started();
    void columnsArrived(); // the model holds the new result's titles and no rows yet
    void rowsArrived(); // rows were added; widest() has grown with them
    void finished(); // the model holds the complete result
    void failed(const QString &text); // the model holds the last complete result again
    void ended(); // after finished(), failed() or cancel(): no fill is running any more

private:
    explicit BackgroundFill(ResultModel &model);
    friend class FillSink;
    friend class FillWorkers;
    void takeColumns(const QStringList &columns, const std::vector<bool> &autoIncrement);
    void takeRows(ResultModel::EncodedRows &rows, const QList<int> &widest, bool replacing);
    void takeEnd(bool complete, const QString &error);
    void restoreLastComplete();

    quint64 m_generation = 0;
    std::shared_ptr<FillJob> m_job;
    bool m_running = false;
    Outcome m_outcome = Outcome::None;
    bool m_haveSaved = false; // the last complete result is set aside in m_saved
    ResultModel::Content m_saved;
    QList<int> m_widest;
    WidestValues m_widestValues;
};

// The fill threads of one Database (Database::fillWorkers()). A fill takes an idle thread or
// starts one (at most maxThreads; then it waits for one). A cancelled fill's thread is busy until
// its statement has stopped, so a new search does not wait for the old one.
class FillWorkers : public QObject {
    Q_OBJECT
public:
    explicit FillWorkers(const Database &db);
    ~FillWorkers() override; // cancels every fill and waits for the threads to end
    static constexpr int maxThreads = 4;
    void post(std::shared_ptr<FillJob> job);

private:
    void work(int index);
    void run(Database &db, const std::shared_ptr<FillJob> &job);

    ConnectionSettings m_settings;
    std::shared_ptr<ConnectionState> m_state; // the main connection's, reported into by every thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<FillJob>> m_queue;
    std::vector<std::shared_ptr<FillJob>> m_running; // per thread
    std::vector<QThread *> m_threads;
    int m_idle = 0;
    bool m_quit = false;
};

} // namespace vz
