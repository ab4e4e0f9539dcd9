#include "ui/data_grid.h"
#include "data/background_fill.h"
#include "data/convert.h"
#include "data/result_model.h"
#include "ui/cell_text_width.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QTimer>
#include <memory>
#include <utility>

namespace vz {

QString PlainNumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return vz::displayText(value);
}

namespace {

// Rows as high as the grid's type needs.
void fitRowsToFont(QTableView &grid)
{
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
}

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setItemDelegate(new PlainNumberDelegate(this));
    fitRowsToFont(*this);
    verticalHeader()->setVisible(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (isValidRow(i.row()))
            emit rowClicked(i.row());
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (isValidRow(i.row()))
            emit rowDoubleClicked(i.row());
    });
}

int fittedColumnWidth(const QFontMetrics &fm, const QString &title, const QStringList &values)
{
    int w = fm.horizontalAdvance(title);
    for (const QString &v : values)
        w = std::max(w, fm.horizontalAdvance(v));
    return w + 10;
}

void DataGrid::fitColumns()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    if (m_fill && m_fill->isRunning()) {
        applyFillWidths(); // the rows still to come are measured as they arrive
        return;
    }
    setUpdatesEnabled(false);
    const CellTextWidth width(font());
    const int rows = m->rowCount();
    auto *result = qobject_cast<ResultModel *>(m);
    std::vector<int> distinctWidest; // a ResultModel keeps each distinct value of a column once
    if (result) {
        std::vector<std::deque<QVariant>> distinct;
        for (int c = 0; c < m->columnCount(); ++c)
            distinct.push_back(result->distinctValues(c));
        distinctWidest = widestValues(font(), distinct);
    }
    for (int c = 0; c < m->columnCount(); ++c) {
        int w = 0;
        if (result) {
            w = distinctWidest[static_cast<size_t>(c)];
        } else {
            QSet<QString> seen; // each distinct text of a column is measured once
            for (int r = 0; r < rows; ++r) {
                const QString text = m->data(m->index(r, c), Qt::DisplayRole).toString();
                if (!seen.contains(text)) {
                    seen.insert(text);
                    w = std::max(w, width(text));
                }
            }
        }
        setColumnWidth(c, std::max(titleWidth(c), w + 10));
    }
    if (rows > 0)
        setCurrentIndex(m->index(0, 0));
    setUpdatesEnabled(true);
}

std::vector<int> DataGrid::widths() const
{
    std::vector<int> w;
    if (model())
        for (int c = 0; c < model()->columnCount(); ++c)
            w.push_back(columnWidth(c));
    return w;
}

void DataGrid::setWidths(const std::vector<int> &widths)
{
    if (!model())
        return;
    const int n = std::min(model()->columnCount(), static_cast<int>(widths.size()));
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

void DataGrid::applyFillWidths()
{
    // Each column as wide as its title and the widest value arrived so far; a column only grows.
    QAbstractItemModel *m = model();
    if (!m || !m_fill)
        return;
    const QList<int> &widest = m_fill->widest();
    const int n = m->columnCount();
    if (m_fillTitleWidths.size() != n) { // the titles, measured once per result
        m_fillTitleWidths.resize(n);
        for (int c = 0; c < n; ++c)
            m_fillTitleWidths[c] = titleWidth(c);
    }
    for (int c = 0; c < n; ++c) {
        const int w = std::max(m_fillTitleWidths[c], c < widest.size() ? widest[c] + 10 : 0);
        if (w > columnWidth(c))
            setColumnWidth(c, w);
    }
}

int DataGrid::titleWidth(int column) const
{
    // As the header needs it: its font, margins and sort arrow, and room for the title drawn in
    // bold (the header highlights the sections of the selected row that way).
    return std::max(0, horizontalHeader()->sectionSizeHint(column));
}

void DataGrid::loadInBackground(ScreenContext &ctx)
{
    auto *results = qobject_cast<ResultModel *>(model());
    if (!results)
        return; // only a ResultModel can be filled in the background
    BackgroundFill &fill = BackgroundFill::of(*results);
    if (m_fill == &fill)
        return;
    followFill(fill);
    Dialogs *dialogs = &ctx.dialogs;
    connect(&fill, &BackgroundFill::failed, this, [this, dialogs](const QString &text) { dialogs->error(this, text); });
}

FillTarget DataGrid::background()
{
    if (m_fill)
        return *m_fill;
    auto *results = qobject_cast<ResultModel *>(model());
    Q_ASSERT(results); // the stores fill ResultModels only
    return *results;
}

void DataGrid::followFill(BackgroundFill &fill)
{
    m_fill = &fill;
    connect(&fill, &QObject::destroyed, this, [this] { m_fill = nullptr; });
    fill.setWidestValues([font = font()](const auto &values) { return widestValues(font, values); });
    // A fill started before this grid followed it (a screen starts its statements before building
    // its window) measures no widths on its thread: the columns are fitted once it is complete.
    auto fitAtEnd = std::make_shared<bool>(fill.isRunning());
    connect(&fill, &BackgroundFill::started, this, [this, fitAtEnd] {
        *fitAtEnd = false;
        if (m_fillShowing)
            setWidths(m_widthsBeforeFill); // the cancelled fill's rows are gone again
        else
            m_widthsBeforeFill = widths();
        m_fillShowing = false;
    });
    connect(&fill, &BackgroundFill::columnsArrived, this, [this] {
        m_fillShowing = true;
        m_firstRowsSelected = false;
        m_fillTitleWidths.clear();
        for (int c = 0; model() && c < model()->columnCount(); ++c)
            setColumnWidth(c, 0);
        applyFillWidths();
    });
    connect(&fill, &BackgroundFill::rowsArrived, this, [this] {
        applyFillWidths();
        if (!m_firstRowsSelected && model() && model()->rowCount() > 0) {
            m_firstRowsSelected = true;
            setCurrentIndex(model()->index(0, 0));
        }
    });
    connect(&fill, &BackgroundFill::ended, this, [this, fitAtEnd] {
        if (!m_fill)
            return;
        const bool fit = std::exchange(*fitAtEnd, false);
        if (m_fill->lastOutcome() == BackgroundFill::Outcome::Complete) {
            m_widthsBeforeFill.clear();
            if (fit)
                fitColumns();
            emit fillFinished();
        } else if (m_fillShowing) {
            setWidths(m_widthsBeforeFill); // the last complete result is back
        }
        m_fillShowing = false;
    });
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    fitRowsToFont(*this); // a screen that enlarges its grid's type gets rows that hold it
    m_fillTitleWidths.clear(); // measured again in the new type
    if (m_fill)
        m_fill->setWidestValues([font = font()](const auto &values) { return widestValues(font, values); });
}

bool DataGrid::waitUntilComplete()
{
    return !model() || vz::waitUntilComplete(this, *model());
}

bool waitUntilComplete(QWidget *parent, const QAbstractItemModel &model)
{
    const auto *results = qobject_cast<const ResultModel *>(&model);
    QPointer<BackgroundFill> fill = results ? results->backgroundFill() : nullptr;
    if (!fill || !fill->isRunning())
        return true;
    QEventLoop loop;
    bool stopped = false;
    QObject::connect(fill, &BackgroundFill::ended, &loop, [&] {
        if (!fill || !fill->isRunning())
            loop.quit();
    });
    QObject::connect(fill, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The progress window is made only when the wait has lasted progressDelayMs: most fills end
    // sooner, and making the window costs more than a short fill's last rows.
    std::unique_ptr<QProgressDialog> progress;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        progress = std::make_unique<QProgressDialog>(filltexts::loading, filltexts::cancel, 0, 0, parent);
        progress->setObjectName(QStringLiteral("loadProgress"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        QObject::connect(progress.get(), &QProgressDialog::canceled, &loop, [&] {
            stopped = true;
            loop.quit();
        });
        progress->setValue(0);
        progress->show();
    });
    later.start(progressDelayMs);
    loop.exec();
    const bool complete =
        !stopped && fill && !fill->isRunning() && fill->lastOutcome() == BackgroundFill::Outcome::Complete;
    if (progress) {
        progress->disconnect(); // closing it signals canceled()
        progress->close();
    }
    return complete;
}

bool DataGrid::isValidRow(int row) const
{
    return model() && row >= 0 && row < model()->rowCount();
}

int DataGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::selectRow(int row)
{
    if (model() && row >= 0 && row < model()->rowCount())
        setCurrentIndex(model()->index(row, 0));
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() != previous.row() && current.isValid() && isValidRow(current.row()))
        emit currentRowChanged(current.row());
}

} // namespace vz
