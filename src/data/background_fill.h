#pragma once
// Filling a grid's model without blocking the user interface.
//
// The statement runs on a thread of its own with a connection of its own (made with the main
// connection's settings and kept for the next fill); rows are converted there and handed to the
// model in batches as they arrive: the column titles first, then a small first batch (the first
// screenful shows at once), then larger ones. The model holds the partial result meanwhile.
// A statement the server sorts whole before its first row may come with leading rows
// (Database::LeadingRows): a quick statement read first, whose rows show until the result's own
// first batch takes their place in the model (rows changed, added or removed; no reset).
//
// - A new fill of the same model cancels the running one: the cancelled fill's thread stops
//   reading at its next row, and nothing it read reaches the model any more (every batch carries
//   the number of the fill it belongs to; only the current one's are taken).
// - The last complete result is kept aside when the new titles arrive, and put back when the fill
//   fails (a statement error, a lost connection) or is cancelled: the grid then shows the rows of
//   the last complete search again, and failed() carries the error's text, once.
// - Sorting, totals, exports and prints need the complete result: they wait for it
//   (ui/data_grid.h waitUntilComplete shows a progress window meanwhile) or act on finished().
//
// Wiring a screen's grid (one line, after setModel): `m_grid->loadInBackground(ctx);` (see
// ui/data_grid.h). From then on every Database::fill of that grid's model returns at once and
// the rows follow; errors are shown through ctx.dialogs and columns are fitted as rows arrive.
// Code that reads the model right after filling it must act on finished() instead.
#include "data/convert.h"
#include "data/database.h"
#include "data/result_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractItemModel;
class QThread;

namespace vz {

// The display width of a text; made on the fill's thread once per fill. The data layer has no
// fonts: the grid supplies one that measures in its own font. digitsAlike: that font draws every
// digit alike (see ui/cell_text_width.h), so texts that differ only in their digits are equally
// wide.
struct TextWidth {
    std::function<int(const QString &)> of;
    bool digitsAlike = false;
};
// What a fill's thread keeps from one fill to the next, by name (a grid keeps its font's measurer
// there, so a reload measures only the texts it has not met before). Made, used and destroyed on
// that thread only: it ends with the thread, before the thread's own font objects do.
using FillThreadKept = std::map<QString, std::shared_ptr<void>>;
using TextWidthFactory = std::function<TextWidth(FillThreadKept &kept)>;

// Tells which values' display texts (vz::displayText) were measured already by the form of their
// text, where the digits do not matter: integers by sign and number of digits, dates and times of
// years 1000 to 9999 by type (one form each). Other values are not told apart.
class DigitFreeForms {
public:
    // True when a value of the same form was met before (the value need not be measured).
    bool seen(const QVariant &value);

private:
    quint64 m_integers = 0; // bit: digits - 1, plus 20 when negative
    bool m_date = false;
    bool m_dateTime = false;
};

// The widest display text among `values`, each measured with `width`; where digits are drawn
// alike, one value per digit-free form.
template <typename It> int widestDisplayText(It begin, It end, const TextWidth &width)
{
    int widest = 0;
    DigitFreeForms forms;
    for (; begin != end; ++begin) {
        const QVariant &v = *begin;
        if (width.digitsAlike && forms.seen(v))
            continue;
        // Texts are read in place; other values are written as the grid shows them.
        const bool isText = v.typeId() == QMetaType::QString && !v.isNull();
        widest = std::max(widest, width.of(isText ? *static_cast<const QString *>(v.constData()) : displayText(v)));
    }
    return widest;
}
template <typename Values> int widestDisplayText(const Values &values, const TextWidth &width)
{
    return widestDisplayText(values.begin(), values.end(), width);
}

// The widest display text of each column over rows given in batches. Only the values a column
// meets for the first time are measured (CellEncoder hands them over), so each distinct value of
// a column is measured once.
class WidestTexts {
public:
    explicit WidestTexts(TextWidth width) : m_width(std::move(width)) {}
    // Measures the values of each column from measured[c] on (a batch is measured while it is
    // read); measured[c] then stands past them.
    void add(const std::vector<std::deque<QVariant>> &newValues, std::vector<size_t> &measured);
    const QList<int> &widest() const { return m_widest; }

private:
    TextWidth m_width;
    QList<int> m_widest;
};

struct FillJob;
class FillSink;
class FillWorkers;

class BackgroundFill : public QObject {
    Q_OBJECT
public:
    // Makes every later fill of `model` (Database::fill included) a fill in the background and
    // returns the model's BackgroundFill (a child of the model, made once).
    static BackgroundFill &enable(ResultModel &model);
    // The model's BackgroundFill when enable() was called for it, otherwise nullptr.
    static BackgroundFill *enabledFor(const QAbstractItemModel &model);

    ResultModel &model() const;

    // Starts filling the model from the statement; a fill already running is cancelled first
    // (the model shows the last complete result until the new titles arrive).
    void start(Database &db, const QString &sql, const Params &params = {});
    // The same, with the parameters worked out on the fill's thread and connection first (see
    // Database::fill); an error there is the fill's error.
    void start(Database &db, const QString &sql, Database::ParamsOn params);
    // The same, with leading rows shown until the result's own arrive (Database::LeadingRows).
    void start(Database &db, const QString &sql, Database::ParamsOn params, Database::LeadingRows lead);
    // Stops the running fill and puts the last complete result back; ended() follows.
    void cancel();
    // The model's content, given up as the model is destroyed, and the last complete result kept
    // aside: freed where the rows given up by a fill are (on the fill thread that read them).
    void giveUp(ResultModel::Content &&content);
    bool isRunning() const { return m_running; }
    // Counts the fills started (and cancels); a batch is taken only from the current one.
    quint64 generation() const { return m_generation; }

    enum class Outcome {
        None, // no fill has ended yet
        Complete,
        Failed,
        Cancelled
    };
    Outcome lastOutcome() const { return m_outcome; }

    // Measures the texts of every batch on the fill's thread; widest() then holds, per column,
    // the widest text of the running (or last) fill. Without it nothing is measured.
    void setTextWidth(TextWidthFactory factory) { m_textWidth = std::move(factory); }
    const QList<int> &widest() const { return m_widest; }

    // The first batch goes out when it has firstBatchRows rows and the fill has run
    // firstBatchWaitMs (a result read by then arrives whole; a statement that takes the server
    // longer shows its first rows as soon as they come); later batches are larger. A batch also
    // goes out when rows have waited batchWaitMs, so a slow statement shows its rows as they come.
    static constexpr size_t firstBatchRows = 100;
    static constexpr int firstBatchWaitMs = 20;
    static constexpr int batchWaitMs = 50;
    // A result's first rows are waited for awake until this long after its titles (awaitRows()).
    static constexpr int awakeForRowsUs = 2000;

signals:
    void started();
    // The model holds the new result's titles and no rows yet.
    void columnsArrived();
    // Rows were appended; widest() has grown with them.
    void rowsArrived();
    void finished(); // the model holds the complete result
    void failed(const QString &text); // the model holds the last complete result again
    // After finished(), failed() or cancel(): no fill is running any more.
    void ended();

private:
    explicit BackgroundFill(ResultModel &model);
    friend class FillWorkers;
    friend class FillSink;
    // `worker`: the fill thread that reads the rows that follow (FillWorkers::dispose); `posted`:
    // the number of this call among those the fill has sent to this thread.
    void takeColumns(const QStringList &columns, const std::vector<bool> &autoIncrement, int worker,
                     quint64 posted);
    // Until `job` has sent its next call after call number `posted` (or awakeForRowsUs after
    // now), this thread waits for it awake whenever its event loop would otherwise sleep.
    void awaitRows(std::shared_ptr<FillJob> job, quint64 posted);
    void stayAwakeForRows(); // the event loop is about to sleep
    void stopAwaitingRows();
    void takeRows(ResultModel::EncodedRows &rows, const QList<int> &widest);
    // The result's first rows, in place of the leading rows the model shows.
    void takeReplacingRows(ResultModel::EncodedRows &rows, const QList<int> &widest);
    void takeEnd(bool complete, const QString &error);
    void restoreLastComplete();
    // Frees a content given up: on the fill thread that read its rows where there is one.
    struct Origin {
        QPointer<FillWorkers> workers;
        int worker = -1; // -1: none (rows not read by a fill thread)
    };
    void discard(ResultModel::Content &&content, const Origin &origin);
    // Frees the last complete result set aside, if there is one.
    void discardSaved();
    // The buffer a batch leaves once the model has taken its rows, freed as discard() frees.
    void giveBack(ResultModel::EncodedRows &spent);

    quint64 m_generation = 0;
    std::shared_ptr<FillJob> m_job;
    bool m_running = false;
    Outcome m_outcome = Outcome::None;
    bool m_haveSaved = false; // the last complete result is set aside in m_saved
    ResultModel::Content m_saved;
    QPointer<FillWorkers> m_workers; // of the fill running
    Origin m_modelOrigin; // the fill thread that read the rows the model holds
    Origin m_savedOrigin; // the same for m_saved
    QList<int> m_widest;
    TextWidthFactory m_textWidth;
    struct AwaitedRows {
        std::shared_ptr<FillJob> job;
        quint64 posted = 0;
        std::chrono::steady_clock::time_point until;
    };
    std::optional<AwaitedRows> m_awaited;
    QMetaObject::Connection m_idleWatch;
};

// The threads of the background fills of one Database (Database::fillWorkers()). A fill takes an
// idle thread, or starts one (at most maxThreads; then it waits for one); a thread keeps its
// connection for the next fill. A cancelled fill's thread is busy until its statement has
// stopped, so a new search does not wait for the old one.
class FillWorkers : public QObject {
    Q_OBJECT
public:
    explicit FillWorkers(const Database &db);
    ~FillWorkers() override; // cancels every fill and waits for the threads to end
    static constexpr int maxThreads = 4;

    void post(std::shared_ptr<FillJob> job);
    // Frees a result given up on fill thread `worker`, the one that read its rows, once that
    // thread has no fill to run: memory is given back on the thread that took it, and a fill
    // running meanwhile on that thread's memory is not slowed by frees from another thread (nor
    // is the user interface thread by the freeing). A fill posted meanwhile runs first; the rest
    // is freed after it. For a thread that was never started, or once the threads are stopping,
    // the content is freed on a pool thread.
    void dispose(int worker, ResultModel::Content &&content);
    // A batch's buffer of numbers, once the model has copied them, back to fill thread `worker`:
    // that thread frees it before it sends its next batch (whose buffer then takes the memory
    // again), or once it has no fill to run: at once for a buffer of spentWakeBytes or more, at
    // its next fill or result to free for a smaller one.
    void giveBack(int worker, std::vector<quint32> &&buffer);
    static constexpr size_t spentWakeBytes = size_t{1} << 20;
    // On fill thread `worker`: frees the buffers given back to it.
    void freeSpent(int worker);

private:
    void work(int index);
    // Whether fill thread `worker` is there to free what it read (m_mutex held).
    bool takesBack(int worker) const;
    // Frees `garbage` (taken from m_garbage[index]) until a fill is queued; what is left goes back.
    void freeUntilAFillIsQueued(int index, std::unique_ptr<ResultModel::Content> garbage);
    void runJob(int index, Database &db, const std::shared_ptr<FillJob> &job, FillThreadKept &kept);

    ConnectionSettings m_settings;
    std::shared_ptr<ConnectionState> m_state; // the main connection's, reported into by every thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<FillJob>> m_queue;
    std::vector<std::shared_ptr<FillJob>> m_running;
    std::vector<QThread *> m_threads;
    std::array<std::deque<std::unique_ptr<ResultModel::Content>>, maxThreads> m_garbage; // per thread
    std::array<std::vector<std::vector<quint32>>, maxThreads> m_spent; // per thread
    int m_idle = 0;
    bool m_quit = false;
};

} // namespace vz
