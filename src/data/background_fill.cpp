#include "data/background_fill.h"
#include "data/errors.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>

namespace vz {

// One fill: what to run, and the flag that stops it. `target` and `generation` are read on the
// model's thread only; the fill's thread reads the rest.
struct FillJob {
    QString sql;
    Database::ParamsOn params;
    Database::LeadingRows lead; // run first when its statement is set
    quint64 generation = 0;
    QPointer<BackgroundFill> target;
    WidestValues widestValues;
    std::atomic<bool> cancelled{false};
};

namespace {

// Whether `job` is still its model's current fill (on the model's thread).
bool isCurrent(const FillJob &job)
{
    const BackgroundFill *target = job.target.data();
    return target && !job.cancelled && target->generation() == job.generation;
}

// A result given up: freeing a large one takes tens of milliseconds the user should not wait for.
void freeElsewhere(ResultModel::Content &&content)
{
    auto doomed = std::make_shared<ResultModel::Content>(std::move(content));
    QThreadPool::globalInstance()->start([doomed]() mutable { doomed.reset(); });
}

} // namespace

// --- BackgroundFill --------------------------------------------------------------------------

BackgroundFill::BackgroundFill(ResultModel &model) : QObject(&model)
{
    model.m_backgroundFill = this;
}

BackgroundFill &BackgroundFill::of(ResultModel &model)
{
    return model.m_backgroundFill ? *model.m_backgroundFill : *new BackgroundFill(model);
}

ResultModel &BackgroundFill::model() const
{
    return *static_cast<ResultModel *>(parent());
}

void BackgroundFill::start(Database &db, const QString &sql, Database::ParamsOn params, Database::LeadingRows lead)
{
    if (m_job)
        m_job->cancelled = true;
    restoreLastComplete(); // nothing of the cancelled fill stays in the model
    auto job = std::make_shared<FillJob>();
    job->sql = sql;
    job->params = std::move(params);
    job->lead = std::move(lead);
    job->generation = ++m_generation;
    job->target = this;
    job->widestValues = m_widestValues;
    m_job = job;
    m_running = true;
    m_widest.clear();
    // What the fill's thread sends reaches this thread as queued calls: none is taken before the
    // handlers of started() have run.
    db.fillWorkers().post(std::move(job));
    emit started();
}

void BackgroundFill::cancel()
{
    if (!m_running)
        return;
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
    ++m_generation;
    restoreLastComplete();
    m_running = false;
    m_outcome = Outcome::Cancelled;
    emit ended();
}

void BackgroundFill::restoreLastComplete()
{
    if (!m_haveSaved)
        return;
    m_haveSaved = false;
    freeElsewhere(model().swapContent(std::exchange(m_saved, {})));
}

void BackgroundFill::takeColumns(const QStringList &columns, const std::vector<bool> &autoIncrement)
{
    const int n = static_cast<int>(columns.size());
    ResultModel::Content fresh;
    fresh.columns = columns;
    fresh.hidesAddedKey = n > 0 && autoIncrement.size() == static_cast<size_t>(n) &&
        isAddedKeyColumn(columns.last(), n - 1, n, autoIncrement.back());
    ResultModel::Content previous = model().swapContent(std::move(fresh));
    if (!m_haveSaved) { // the last complete result, set aside until this fill is complete
        m_saved = std::move(previous);
        m_haveSaved = true;
    } else {
        freeElsewhere(std::move(previous));
    }
    m_widest = QList<int>(n, 0);
    emit columnsArrived();
}

void BackgroundFill::takeRows(ResultModel::EncodedRows &rows, const QList<int> &widest, bool replacing)
{
    if (replacing)
        model().replaceRows(rows);
    else
        model().appendRows(rows);
    if (!widest.isEmpty())
        m_widest = widest;
    emit rowsArrived();
}

void BackgroundFill::takeEnd(bool complete, const QString &error)
{
    m_job.reset();
    m_running = false;
    if (complete) {
        if (std::exchange(m_haveSaved, false))
            freeElsewhere(std::exchange(m_saved, {}));
        m_outcome = Outcome::Complete;
        emit finished();
    } else {
        restoreLastComplete();
        m_outcome = Outcome::Failed;
        emit failed(error);
    }
    emit ended();
}

// --- FillSink: what the fill's thread reads, to the model's thread in batches -----------------

class FillSink : public RowSink {
public:
    FillSink(FillWorkers *relay, std::shared_ptr<FillJob> job) : m_relay(relay), m_job(std::move(job)) {}

    // Leading rows: their statement runs first and its rows go out as a fill's would. The
    // result's first batch, once it holds at least as many rows, takes their place; its titles do
    // not go out again when they are the same.
    void beginLead() { m_leading = true; }
    void beginResult()
    {
        m_leading = false;
        m_leadRows = m_sent;
        m_replacing = m_leadRows > 0;
        m_sent = 0;
    }
    // A result without rows still takes the leading rows' place.
    void endResult()
    {
        if (!m_replacing)
            return;
        ResultModel::EncodedRows none;
        none.newValues.resize(static_cast<size_t>(m_columns));
        send(std::move(none));
    }
    void end(bool complete, const QString &error)
    {
        toModel([complete, error](BackgroundFill &t) { t.takeEnd(complete, error); });
    }

    void columns(const QStringList &names, const std::vector<bool> &autoIncrement) override
    {
        m_columns = static_cast<int>(names.size());
        m_widest = QList<int>(m_columns, 0);
        m_batchStart = std::chrono::steady_clock::now();
        if (m_replacing && names == m_leadColumns && autoIncrement == m_leadAutoIncrement)
            return; // the leading rows stay until the first batch replaces them
        m_replacing = false;
        if (m_leading) {
            m_leadColumns = names;
            m_leadAutoIncrement = autoIncrement;
        }
        toModel([names, autoIncrement](BackgroundFill &t) { t.takeColumns(names, autoIncrement); });
    }

    bool batchDue(size_t pending) override
    {
        if (m_job->cancelled)
            return true; // rows() stops the reading
        if (m_leading)
            return false; // the leading rows (a hundred or so) go out whole
        if (m_replacing) // no fewer rows than are shown, so none of them goes and comes back
            return pending >= std::max(BackgroundFill::firstBatchRows, m_leadRows);
        if (pending >= (m_sent == 0 ? BackgroundFill::firstBatchRows : BackgroundFill::batchRows))
            return true;
        return std::chrono::steady_clock::now() - m_batchStart >=
            std::chrono::milliseconds(BackgroundFill::batchWaitMs);
    }

    bool rows(ResultModel::EncodedRows &rows) override
    {
        if (m_job->cancelled)
            return false;
        if (m_columns > 0)
            send(std::move(rows));
        return !m_job->cancelled;
    }

private:
    void send(ResultModel::EncodedRows rows)
    {
        if (m_job->widestValues) { // only the values new in their column
            const std::vector<int> widest = m_job->widestValues(rows.newValues);
            for (size_t c = 0; c < widest.size() && c < size_t(m_widest.size()); ++c)
                m_widest[qsizetype(c)] = std::max(m_widest[qsizetype(c)], widest[c]);
        }
        m_sent += rows.rows;
        const bool replacing = std::exchange(m_replacing, false);
        auto batch = std::make_shared<ResultModel::EncodedRows>(std::move(rows));
        toModel([batch, widest = m_widest, replacing](BackgroundFill &t) { t.takeRows(*batch, widest, replacing); });
        m_batchStart = std::chrono::steady_clock::now();
    }

    // Runs on the model's thread, and only while this fill is still the model's current one.
    template <typename Fn> void toModel(Fn fn)
    {
        QMetaObject::invokeMethod(
            m_relay,
            [job = m_job, fn = std::move(fn)]() {
                if (isCurrent(*job))
                    fn(*job->target);
            },
            Qt::QueuedConnection);
    }

    FillWorkers *m_relay; // lives on the model's thread until every fill thread has ended
    std::shared_ptr<FillJob> m_job;
    QList<int> m_widest;
    int m_columns = 0;
    size_t m_sent = 0;
    std::chrono::steady_clock::time_point m_batchStart = std::chrono::steady_clock::now();
    bool m_leading = false; // the leading rows' statement is running
    bool m_replacing = false; // the next batch takes the place of the leading rows
    size_t m_leadRows = 0;
    QStringList m_leadColumns;
    std::vector<bool> m_leadAutoIncrement;
};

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

void FillWorkers::work(int index)
{
    // The connection belongs to this thread: made, used and closed here only.
    Database db(QStringLiteral("vezerlopult-fill-%1-%2").arg(quintptr(this), 0, 16).arg(index));
    db.shareConnectionState(m_state);
    const auto i = static_cast<size_t>(index);
    for (;;) {
        std::shared_ptr<FillJob> job;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            --m_idle;
            if (m_quit)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_running[i] = job;
        }
        if (!job->cancelled)
            run(db, job);
        std::lock_guard lock(m_mutex);
        m_running[i].reset();
    }
}

void FillWorkers::run(Database &db, const std::shared_ptr<FillJob> &job)
{
    FillSink sink(this, job);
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
        const Params params = job->params ? job->params(db) : Params();
        if (!job->cancelled) {
            db.stream(job->sql, params, sink);
            sink.endResult();
        }
        complete = !job->cancelled;
    } catch (const Error &e) {
        error = e.text();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!job->cancelled)
        sink.end(complete, error);
}

} // namespace vz
