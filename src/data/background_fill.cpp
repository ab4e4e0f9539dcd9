#include "data/background_fill.h"
#include "data/convert.h"
#include "data/errors.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <time.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <glib.h>

namespace vz {

// One fill: what to run, and the flag that stops it. `target` and `generation` are read on the
// thread of the model only; the fill's thread reads the rest.
struct FillJob {
    QString sql;
    Params params;
    Database::ParamsOn paramsOn; // when set, worked out on the fill's connection into params
    Database::LeadingRows lead; // run first when its statement is set
    quint64 generation = 0;
    QPointer<BackgroundFill> target;
    TextWidthFactory textWidth;
    std::atomic<bool> cancelled{false};
    std::atomic<quint64> posted{0}; // calls sent to the model's thread so far (by the fill's thread)
};

namespace {

// Whether `job` is still its model's current fill (on the model's thread).
bool isCurrent(const FillJob &job)
{
    const BackgroundFill *target = job.target.data();
    return target && !job.cancelled && target->generation() == job.generation;
}

void freeOnAPoolThread(ResultModel::Content &&content)
{
    auto doomed = std::make_shared<ResultModel::Content>(std::move(content));
    QThreadPool::globalInstance()->start([doomed]() mutable { doomed.reset(); });
}

// A clock for the batches' waits, read once or twice per row: the coarse one costs a tenth of the
// precise one (20 ns a read here, a twentieth of a row of a small grid), and its steps of a few
// milliseconds do not matter against waits of 20 and 50 ms.
class BatchClock {
public:
    void restart() { m_start = nowMs(); }
    qint64 elapsed() const { return nowMs() - m_start; }

private:
    static qint64 nowMs()
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#else
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
#endif
    }
    qint64 m_start = 0;
};

size_t valueCount(const ResultModel::Content &content)
{
    size_t values = 0;
    for (const auto &column : content.cells.values)
        values += column.size();
    return values;
}

} // namespace

bool DigitFreeForms::seen(const QVariant &value)
{
    const auto once = [](bool &flag) {
        const bool was = flag;
        flag = true;
        return was;
    };
    const auto fourDigitYear = [](int year) { return year >= 1000 && year <= 9999; };
    quint64 magnitude = 0;
    bool negative = false;
    // The value is read in place: the numbers of a column are many, and a conversion per value
    // would cost more than the look-up it saves.
    const auto signedValue = [&](qint64 v) {
        negative = v < 0;
        magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
    };
    const int type = value.typeId();
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (value.isNull())
            return false;
        break;
    default:
        return false; // texts and the rest are measured as they stand
    }
    switch (type) {
    case QMetaType::Int:
        signedValue(*static_cast<const int *>(value.constData()));
        break;
    case QMetaType::LongLong:
        signedValue(*static_cast<const qlonglong *>(value.constData()));
        break;
    case QMetaType::UInt:
        magnitude = *static_cast<const uint *>(value.constData());
        break;
    case QMetaType::ULongLong:
        magnitude = *static_cast<const qulonglong *>(value.constData());
        break;
    case QMetaType::QDate: {
        const QDate d = *static_cast<const QDate *>(value.constData());
        return d.isValid() && fourDigitYear(d.year()) && once(m_date);
    }
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.isValid() && fourDigitYear(t.date().year()) && once(m_dateTime);
    }
    default:
        return false;
    }
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    const quint64 bit = quint64{1} << (digits - 1 + (negative ? 20 : 0));
    const bool was = (m_integers & bit) != 0;
    m_integers |= bit;
    return was;
}

void WidestTexts::add(const std::vector<std::deque<QVariant>> &newValues, std::vector<size_t> &measured)
{
    const auto n = static_cast<qsizetype>(newValues.size());
    if (m_widest.size() < n)
        m_widest.resize(n, 0);
    if (measured.size() < newValues.size())
        measured.resize(newValues.size(), 0);
    for (size_t c = 0; c < newValues.size(); ++c) {
        const auto &values = newValues[c];
        if (measured[c] >= values.size())
            continue;
        const auto from = values.begin() + static_cast<std::ptrdiff_t>(measured[c]);
        auto &widest = m_widest[static_cast<qsizetype>(c)];
        widest = std::max(widest, widestDisplayText(from, values.end(), m_width));
        measured[c] = values.size();
    }
}

// --- BackgroundFill --------------------------------------------------------------------------

BackgroundFill::BackgroundFill(ResultModel &model) : QObject(&model)
{
    setObjectName(QStringLiteral("backgroundFill"));
    // The model's destructor runs while this child still lives (unless it was deleted before).
    model.setDisposer([fill = QPointer<BackgroundFill>(this)](ResultModel::Content &&content) {
        if (fill)
            fill->giveUp(std::move(content));
    });
}

BackgroundFill &BackgroundFill::enable(ResultModel &model)
{
    if (BackgroundFill *existing = enabledFor(model))
        return *existing;
    return *new BackgroundFill(model);
}

BackgroundFill *BackgroundFill::enabledFor(const QAbstractItemModel &model)
{
    return model.findChild<BackgroundFill *>(QStringLiteral("backgroundFill"), Qt::FindDirectChildrenOnly);
}

ResultModel &BackgroundFill::model() const
{
    return *static_cast<ResultModel *>(parent());
}

void BackgroundFill::start(Database &db, const QString &sql, const Params &params)
{
    start(db, sql, [params](Database &) { return params; });
}

void BackgroundFill::start(Database &db, const QString &sql, Database::ParamsOn params)
{
    start(db, sql, std::move(params), {});
}

void BackgroundFill::start(Database &db, const QString &sql, Database::ParamsOn params, Database::LeadingRows lead)
{
    if (m_job) {
        m_job->cancelled = true;
        m_job.reset();
    }
    restoreLastComplete(); // nothing of the cancelled fill stays in the model
    auto job = std::make_shared<FillJob>();
    job->sql = sql;
    job->paramsOn = std::move(params);
    job->lead = std::move(lead);
    job->generation = ++m_generation;
    job->target = this;
    job->textWidth = m_textWidth;
    m_job = job;
    m_running = true;
    m_widest.clear();
    m_workers = &db.fillWorkers();
    // The fill's thread starts first: the handlers of started() run while it reads, and nothing it
    // sends is taken before they have run (it reaches this thread as queued events).
    m_workers->post(std::move(job));
    emit started();
}

void BackgroundFill::cancel()
{
    if (!m_running)
        return;
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
    stopAwaitingRows();
    ++m_generation;
    restoreLastComplete();
    m_running = false;
    m_outcome = Outcome::Cancelled;
    emit ended();
}

void BackgroundFill::giveUp(ResultModel::Content &&content)
{
    discard(std::move(content), std::exchange(m_modelOrigin, Origin{}));
    discardSaved();
}

void BackgroundFill::discardSaved()
{
    if (!m_haveSaved)
        return;
    m_haveSaved = false;
    discard(std::exchange(m_saved, {}), std::exchange(m_savedOrigin, Origin{}));
}

void BackgroundFill::restoreLastComplete()
{
    if (!m_haveSaved)
        return;
    m_haveSaved = false;
    discard(model().swapContent(std::move(m_saved)), m_modelOrigin);
    m_saved = {};
    m_modelOrigin = std::exchange(m_savedOrigin, Origin{});
}

// A result given up (the last complete one once the new one is complete, or a cancelled one's
// rows) is not freed on this thread: freeing hundreds of thousands of texts takes tens of
// milliseconds the user interface should not wait for, and even the few thousand distinct values
// of a small grid's reload take a third of a millisecond. It goes back to the fill thread that
// read it (FillWorkers::dispose), or to a pool thread when that thread is gone. Only a handful of
// values is freed here, at once (handing them over would cost more).
void BackgroundFill::discard(ResultModel::Content &&content, const Origin &origin)
{
    if (valueCount(content) < 512)
        return; // freed here, at once
    if (origin.workers && origin.worker >= 0) {
        origin.workers->dispose(origin.worker, std::move(content));
        return;
    }
    freeOnAPoolThread(std::move(content));
}

void BackgroundFill::takeColumns(const QStringList &columns, const std::vector<bool> &autoIncrement, int worker,
                                 quint64 posted)
{
    // The last complete result is set aside (not copied) until this fill is complete.
    ResultModel &m = model();
    const int n = static_cast<int>(columns.size());
    ResultModel::Content fresh;
    fresh.columns = columns;
    fresh.hidesAddedKey = n > 0 && autoIncrement.size() == static_cast<size_t>(n) &&
        isAddedKeyColumn(columns.last(), n - 1, n, autoIncrement.back());
    ResultModel::Content previous = m.swapContent(std::move(fresh));
    if (!m_haveSaved) {
        m_saved = std::move(previous);
        m_savedOrigin = m_modelOrigin;
        m_haveSaved = true;
    } else {
        discard(std::move(previous), m_modelOrigin);
    }
    m_modelOrigin = Origin{m_workers, worker};
    m_widest = QList<int>(n, 0);
    const std::shared_ptr<FillJob> job = m_job;
    emit columnsArrived();
    if (job && m_job == job)
        awaitRows(job, posted);
}

void BackgroundFill::awaitRows(std::shared_ptr<FillJob> job, quint64 posted)
{
    // A small result's rows follow its titles within a millisecond. A thread asleep takes 20-30 µs
    // to wake for them (here, on a virtual machine), and the fill's thread as long again to wake
    // it: a third of what a small grid's fill costs beyond its statement. So, once this thread
    // has done all it has to do (the views lay out and paint the titles first) and would go to
    // sleep, it waits awake instead, for awakeForRowsUs after the titles at most; it then takes
    // the rows as they are sent. Rows that come later are taken when they come, as before.
    // Only with Qt's GLib event loop, which can tell whether anything is left to do.
    static const bool spareCpu = std::thread::hardware_concurrency() > 1;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!spareCpu || !dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        return; // waiting awake would keep the fill's thread from the processor / cannot tell
    m_awaited = AwaitedRows{std::move(job), posted,
                            std::chrono::steady_clock::now() + std::chrono::microseconds(awakeForRowsUs)};
    if (!m_idleWatch)
        m_idleWatch = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                              &BackgroundFill::stayAwakeForRows);
}

void BackgroundFill::stayAwakeForRows()
{
    if (m_awaited && m_awaited->job == m_job) {
        if (g_main_context_pending(g_main_context_get_thread_default()))
            return; // something else is due first; asked again before the loop next sleeps
        const AwaitedRows &a = *m_awaited;
        while (a.job->posted.load(std::memory_order_acquire) <= a.posted && std::chrono::steady_clock::now() < a.until)
            std::this_thread::yield();
    }
    stopAwaitingRows();
}

void BackgroundFill::stopAwaitingRows()
{
    m_awaited.reset();
    if (m_idleWatch)
        disconnect(std::exchange(m_idleWatch, {}));
}

// The batch's numbers were copied into the model; their buffer goes back to the fill thread,
// whose next batch takes its memory again (freed here, the thread's memory would be freed from
// another thread). A small one is freed here.
void BackgroundFill::giveBack(ResultModel::EncodedRows &spent)
{
    if (m_modelOrigin.workers && m_modelOrigin.worker >= 0 && spent.indexes.capacity() >= 4096)
        m_modelOrigin.workers->giveBack(m_modelOrigin.worker, std::exchange(spent.indexes, {}));
}

void BackgroundFill::takeRows(ResultModel::EncodedRows &rows, const QList<int> &widest)
{
    model().appendRows(rows);
    giveBack(rows);
    if (!widest.isEmpty())
        m_widest = widest;
    emit rowsArrived();
}

void BackgroundFill::takeReplacingRows(ResultModel::EncodedRows &rows, const QList<int> &widest)
{
    model().replaceRows(rows);
    giveBack(rows);
    if (!widest.isEmpty())
        m_widest = widest;
    emit rowsArrived();
}

void BackgroundFill::takeEnd(bool complete, const QString &error)
{
    stopAwaitingRows();
    m_job.reset();
    m_running = false;
    if (complete) {
        discardSaved();
        m_outcome = Outcome::Complete;
        emit finished();
    } else {
        restoreLastComplete();
        m_outcome = Outcome::Failed;
        emit failed(error);
    }
    emit ended();
}

// --- FillWorkers -----------------------------------------------------------------------------

FillWorkers::FillWorkers(const Database &db) : m_settings(db.settings()), m_state(db.sharedConnectionState())
{}

FillWorkers::~FillWorkers()
{
    std::vector<std::shared_ptr<FillJob>> unfinished;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        unfinished.assign(m_queue.begin(), m_queue.end());
        for (const auto &job : m_running)
            if (job)
                unfinished.push_back(job);
        for (const auto &job : unfinished)
            job->cancelled = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (QThread *t : m_threads) {
        t->wait();
        delete t;
    }
    // The connection is closed (or opened anew): their models get their last complete result back.
    for (const auto &job : unfinished)
        if (BackgroundFill *target = job->target.data(); target && target->generation() == job->generation)
            target->cancel();
}

void FillWorkers::post(std::shared_ptr<FillJob> job)
{
    {
        std::lock_guard lock(m_mutex);
        // Cancelled fills still waiting for a thread are dropped.
        std::erase_if(m_queue, [](const std::shared_ptr<FillJob> &j) { return j->cancelled.load(); });
        m_queue.push_back(std::move(job));
        if (m_idle == 0 && static_cast<int>(m_threads.size()) < maxThreads) {
            const int index = static_cast<int>(m_threads.size());
            m_running.emplace_back();
            QThread *t = QThread::create([this, index] { work(index); });
            t->setObjectName(QStringLiteral("fill-%1").arg(index));
            m_threads.push_back(t);
            t->start();
        }
    }
    m_wake.notify_one();
}

bool FillWorkers::takesBack(int worker) const
{
    return !m_quit && worker >= 0 && worker < static_cast<int>(m_threads.size());
}

void FillWorkers::dispose(int worker, ResultModel::Content &&content)
{
    auto garbage = std::make_unique<ResultModel::Content>(std::move(content));
    {
        std::lock_guard lock(m_mutex);
        if (takesBack(worker))
            m_garbage[static_cast<size_t>(worker)].push_back(std::move(garbage));
    }
    if (garbage)
        freeOnAPoolThread(std::move(*garbage));
    else
        m_wake.notify_all(); // the thread waits with the others: each looks whether it is meant
}

void FillWorkers::giveBack(int worker, std::vector<quint32> &&buffer)
{
    std::vector<quint32> kept = std::move(buffer);
    const size_t bytes = kept.capacity() * sizeof(quint32);
    {
        std::lock_guard lock(m_mutex);
        if (!takesBack(worker))
            return; // freed here
        m_spent[static_cast<size_t>(worker)].push_back(std::move(kept));
    }
    // An idle thread is woken for a large buffer only: waking it costs this thread a system call
    // (10 µs of a small grid's fill), and a smaller one waits for the thread's next fill or
    // result to free.
    if (bytes >= spentWakeBytes)
        m_wake.notify_all();
}

void FillWorkers::freeSpent(int worker)
{
    std::vector<std::vector<quint32>> spent;
    std::lock_guard lock(m_mutex);
    spent.swap(m_spent[static_cast<size_t>(worker)]);
    // freed as `spent` goes, after the lock
}

void FillWorkers::freeUntilAFillIsQueued(int index, std::unique_ptr<ResultModel::Content> garbage)
{
    if (!garbage)
        return;
    // In slices of values, so a fill posted meanwhile waits for one slice at most.
    constexpr size_t slice = 2048;
    auto &columns = garbage->cells.values;
    for (;;) {
        size_t freed = 0;
        while (!columns.empty() && freed < slice) {
            auto &column = columns.back();
            while (!column.empty() && freed < slice) {
                column.pop_back();
                ++freed;
            }
            if (column.empty())
                columns.pop_back();
        }
        if (columns.empty())
            return; // the rest (the cells' numbers: a few blocks) goes with `garbage`
        std::lock_guard lock(m_mutex);
        if (m_quit)
            return;
        if (!m_queue.empty()) {
            m_garbage[static_cast<size_t>(index)].push_front(std::move(garbage)); // after the fill
            return;
        }
    }
}

void FillWorkers::work(int index)
{
    // The connection belongs to this thread: made, used and closed here only.
    Database db(QStringLiteral("vezerlopult-fill-%1-%2").arg(quintptr(this), 0, 16).arg(index));
    db.shareConnectionState(m_state);
    FillThreadKept kept; // destroyed before the connection and the thread end
    const auto i = static_cast<size_t>(index);
    for (;;) {
        std::shared_ptr<FillJob> job;
        std::unique_ptr<ResultModel::Content> doomed;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [&] {
                return m_quit || !m_queue.empty() || !m_garbage[i].empty() || !m_spent[i].empty();
            });
            if (m_quit)
                return;
            if (!m_queue.empty()) {
                --m_idle;
                job = std::move(m_queue.front());
                m_queue.pop_front();
                m_running[i] = job;
            } else if (!m_garbage[i].empty()) {
                // Freeing, the thread still counts as idle: it takes a fill posted meanwhile.
                doomed = std::move(m_garbage[i].front());
                m_garbage[i].pop_front();
            }
        }
        if (!job) {
            freeSpent(index);
            freeUntilAFillIsQueued(index, std::move(doomed));
            std::lock_guard lock(m_mutex);
            --m_idle;
            continue;
        }
        if (!job->cancelled)
            runJob(index, db, job, kept);
        std::lock_guard lock(m_mutex);
        m_running[static_cast<size_t>(index)].reset();
    }
}

// Hands what the fill's thread reads to the model's thread, batch by batch.
class FillSink : public RowSink {
public:
    FillSink(FillWorkers *relay, int worker, std::shared_ptr<FillJob> job, FillThreadKept &kept) :
        m_relay(relay), m_worker(worker), m_job(std::move(job))
    {
        if (m_job->textWidth) {
            m_textWidth = m_job->textWidth(kept);
            m_widths.emplace(m_textWidth);
        }
        m_sinceBatch.restart();
    }

    // Leading rows (Database::LeadingRows): their statement runs first, and its rows go out as a
    // fill's would; then the result's own statement runs, and its first batch, once it holds at
    // least as many rows, takes their place. Its titles do not go out again when they are the
    // same (the leading rows stay shown until then).
    void beginLead() { m_leading = true; }
    void beginResult()
    {
        sendHeld(); // the leading rows are shown until the result's own arrive
        m_leading = false;
        m_leadRows = m_sent;
        m_replacing = m_leadRows > 0;
        m_sent = 0;
    }
    // After the result's statement: a result without rows still takes the leading rows' place.
    void endResult()
    {
        if (!m_replacing)
            return; // (a batch held back goes with the end)
        auto none = std::make_shared<ResultModel::EncodedRows>();
        none->newValues.resize(static_cast<size_t>(std::max(m_columns, 0)));
        send(std::move(none));
    }

    // The statement's last rows (held back, see send()) and the end of the fill, in one call.
    void finish(bool complete, const QString &error)
    {
        std::optional<Batch> last = std::exchange(m_held, std::nullopt);
        toModel([last = std::move(last), complete, error, job = m_job](BackgroundFill &t) mutable {
            if (last) {
                take(t, *last);
                if (!isCurrent(*job))
                    return; // a handler of the rows cancelled the fill or started another one
            }
            t.takeEnd(complete, error);
        });
    }

    void columns(const QStringList &names, const std::vector<bool> &autoIncrement) override
    {
        sendHeld();
        m_columns = static_cast<int>(names.size());
        m_encoder.emplace(m_columns);
        if (m_replacing && names == m_leadColumns && autoIncrement == m_leadAutoIncrement)
            return; // the leading rows stay until the first batch replaces them
        if (m_replacing) {
            // Not the columns the leading rows had: the result starts afresh.
            m_replacing = false;
            if (m_widths)
                m_widths.emplace(m_textWidth);
        }
        if (m_leading) {
            m_leadColumns = names;
            m_leadAutoIncrement = autoIncrement;
        }
        const quint64 posted = m_job->posted.load(std::memory_order_relaxed) + 1; // this call's number
        toModel([names, autoIncrement, worker = m_worker, posted](BackgroundFill &t) {
            t.takeColumns(names, autoIncrement, worker, posted);
        });
    }

    bool batchDue(size_t pendingRows) override
    {
        m_due = due(pendingRows);
        return m_due;
    }

    bool rows(std::vector<QVariant> &cells) override
    {
        if (m_job->cancelled)
            return false;
        if (!m_encoder || m_columns <= 0) {
            cells.clear();
            return !m_job->cancelled;
        }
        send(std::make_shared<ResultModel::EncodedRows>(m_encoder->encode(cells)), !m_due);
        return !m_job->cancelled;
    }

    bool takesEncodedRows() const override { return true; }

    // The values met for the first time are measured while the rows are read (the thread would
    // otherwise wait for the server's next rows), so a batch goes out with little left to measure.
    void valuesSoFar(const ResultModel::EncodedRows &pending) override
    {
        if (m_widths)
            m_widths->add(pending.newValues, m_measured);
    }

    bool encodedRows(ResultModel::EncodedRows &rows) override
    {
        if (m_job->cancelled)
            return false;
        if (m_columns <= 0) {
            rows = {};
            return true;
        }
        send(std::make_shared<ResultModel::EncodedRows>(std::move(rows)), !m_due);
        rows = {};
        return !m_job->cancelled;
    }

    size_t rowsSent() const { return m_sent; }

private:
    // Whether the rows read since the last batch go out now (batchDue()).
    bool due(size_t pendingRows)
    {
        if (m_job->cancelled)
            return true; // rows() stops the reading
        if (m_replacing) // no fewer rows than are shown, so none of them goes and comes back
            return pendingRows >= std::max(BackgroundFill::firstBatchRows, m_leadRows);
        const qint64 waited = m_sinceBatch.elapsed();
        if (waited >= BackgroundFill::batchWaitMs)
            return true; // a slow statement shows what it has
        if (m_sent == 0) {
            // The first screenful goes out once the fill has run firstBatchWaitMs: a result read
            // whole by then arrives in one batch (and is painted once), and the first rows of a
            // statement the server sorts for longer go out as soon as they come.
            return pendingRows >= BackgroundFill::firstBatchRows && waited >= BackgroundFill::firstBatchWaitMs;
        }
        return pendingRows >= (m_sent < 2000 ? 1000u : 5000u);
    }

    struct Batch {
        std::shared_ptr<ResultModel::EncodedRows> rows;
        QList<int> widest;
        bool replacing = false; // takes the place of the leading rows
    };

    static void take(BackgroundFill &t, Batch &batch)
    {
        if (batch.replacing)
            t.takeReplacingRows(*batch.rows, batch.widest);
        else
            t.takeRows(*batch.rows, batch.widest);
    }

    // Runs on the model's thread, and only while this fill is still the model's current one.
    template <typename Fn> void toModel(Fn &&fn)
    {
        QMetaObject::invokeMethod(
            m_relay,
            [job = m_job, fn = std::forward<Fn>(fn)]() mutable {
                if (BackgroundFill *target = job->target.data(); target && isCurrent(*job))
                    fn(*target);
            },
            Qt::QueuedConnection);
        m_job->posted.fetch_add(1, std::memory_order_release);
    }

    void sendHeld()
    {
        if (std::optional<Batch> held = std::exchange(m_held, std::nullopt))
            toModel([batch = std::move(*held)](BackgroundFill &t) mutable { take(t, batch); });
    }

    // A statement's last rows (`last`: taken without batchDue() having asked for them) are held
    // back and go with what follows them, the fill's end most often: one call, one wake of the
    // model's thread, and its handlers of the rows and of the end run back to back as they did.
    void send(std::shared_ptr<ResultModel::EncodedRows> rows, bool last = false)
    {
        m_relay->freeSpent(m_worker); // the buffers of batches taken: the next ones reuse their memory
        QList<int> widest;
        if (m_widths) {
            m_widths->add(rows->newValues, m_measured); // what was not measured while reading
            widest = m_widths->widest();
        }
        m_measured.assign(m_measured.size(), 0); // the next batch's values start afresh
        m_sent += rows->rows;
        Batch batch{std::move(rows), std::move(widest), std::exchange(m_replacing, false)};
        sendHeld();
        if (last)
            m_held = std::move(batch);
        else
            toModel([batch = std::move(batch)](BackgroundFill &t) mutable { take(t, batch); });
        m_sinceBatch.restart();
    }

    FillWorkers *m_relay;
    int m_worker; // the thread's index
    std::shared_ptr<FillJob> m_job;
    TextWidth m_textWidth;
    std::optional<WidestTexts> m_widths;
    std::vector<size_t> m_measured; // per column: the values of the pending batch measured
    std::optional<CellEncoder> m_encoder;
    int m_columns = 0;
    size_t m_sent = 0;
    bool m_leading = false; // the leading rows' statement is running
    bool m_replacing = false; // the next batch takes the place of the leading rows
    size_t m_leadRows = 0;
    QStringList m_leadColumns;
    std::vector<bool> m_leadAutoIncrement;
    BatchClock m_sinceBatch; // since the last batch, or since the fill started
    bool m_due = false; // what batchDue() said last
    std::optional<Batch> m_held; // a statement's last rows, not sent yet
};

void FillWorkers::runJob(int index, Database &db, const std::shared_ptr<FillJob> &job, FillThreadKept &kept)
{
    size_t rows = 0;
    {
        FillSink sink(this, index, job, kept);
        QString error;
        bool complete = false;
        try {
            if (!db.isOpen())
                db.open(m_settings);
            if (!job->lead.sql.isEmpty()) {
                const Params leadParams = job->lead.params ? job->lead.params(db) : Params();
                if (!job->cancelled) {
                    sink.beginLead();
                    db.stream(job->lead.sql, leadParams, sink);
                }
                sink.beginResult();
            }
            if (job->paramsOn)
                job->params = job->paramsOn(db);
            if (!job->cancelled) {
                db.stream(job->sql, job->params, sink);
                if (!job->cancelled)
                    sink.endResult();
            }
            complete = !job->cancelled;
        } catch (const Error &e) {
            error = e.text();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        rows = sink.rowsSent();
        if (!job->cancelled)
            sink.finish(complete, error);
    }
#ifdef __GLIBC__
    // A large result leaves the reader's buffers and the table of distinct values freed but kept
    // by the allocator: give them back, so the program does not keep the peak of its largest fill
    // (tens of MiB). A smaller result's memory is taken again by the next fill: given back (it
    // was from 20,000 rows on), a year's list of 30,000 rows paid for it on its next fill, 10-15 %
    // of its time in faulting the pages in again (and trimming took 1 ms, at times 8).
    if (rows >= 100000)
        malloc_trim(0);
#endif
}

} // namespace vz
