#include "ui/data_grid.h"
#include "data/background_fill.h"
#include "data/convert.h"
#include "data/result_model.h"
#include "ui/cell_text_width.h"
#include "ui/dialogs.h"
#include "ui/screen_context.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>
#include <QtMath>
#include <array>
#include <memory>
#include <utility>

namespace vz {

namespace {

// The user interface thread's measurer of a font, kept across fits and shared by the grids that
// use the font: a text is measured again only when it is new.
CellTextWidth &keptMeasurer(const QFont &font)
{
    static QHash<QString, std::shared_ptr<CellTextWidth>> kept; // grids fit on that thread only
    std::shared_ptr<CellTextWidth> &measurer = kept[font.key()];
    if (!measurer)
        measurer = std::make_shared<CellTextWidth>(font);
    return *measurer;
}

} // namespace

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

// Whether a text is one line of characters laid out alike by the style and by QStaticText: no
// control characters (tabs, breaks) and no line or paragraph separators; aligned other than left,
// no blank at either end (where such a blank is placed differs).
bool plainOneLine(const QString &text, bool leftAligned)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f) || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return leftAligned || text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace());
}

} // namespace

void PlainNumberDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A text that fits its cell on one line is laid out alike with word wrap or without (a table
    // view asks for word wrap by default).
    constexpr auto otherFeatures = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    const Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
    if (!m_keepLaidOutTexts || (opt.features & otherFeatures) || (opt.state & QStyle::State_Editing) ||
        opt.direction != Qt::LeftToRight || (opt.displayAlignment & Qt::AlignVertical_Mask) != Qt::AlignVCenter ||
        (horizontal != Qt::AlignLeft && horizontal != Qt::AlignRight && horizontal != Qt::AlignHCenter) ||
        !plainOneLine(opt.text, horizontal == Qt::AlignLeft)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();

    // The text laid out once per text and font (a bounded number of texts kept).
    if (opt.font != m_laidOutFont || m_laidOut.size() >= 4096) {
        m_laidOut.clear();
        m_laidOutFont = opt.font;
    }
    auto it = m_laidOut.find(opt.text);
    if (it == m_laidOut.end()) {
        QStaticText text(opt.text);
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), opt.font);
        it = m_laidOut.insert(opt.text, text);
    }
    // As the style places it: within the cell less the focus frame's margin, one line high,
    // centred vertically; a text wider than that is elided by Qt's delegate.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QSizeF size = it->size();
    if (size.width() > textRect.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        const QFontMetricsF metrics(opt.font);
        const qreal lineHeight = metrics.height();
        qreal x = textRect.left();
        if (horizontal == Qt::AlignRight)
            x = textRect.right() + 1 - size.width();
        else if (horizontal == Qt::AlignHCenter)
            x = textRect.left() + (textRect.width() - size.width()) / 2;
        const QRect line =
            QStyle::alignedRect(opt.direction, Qt::AlignVCenter, QSize(textRect.width(), qCeil(lineHeight)), textRect);
        painter->drawStaticText(QPointF(x, line.top()), *it);
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

namespace {

// The grid's column titles. The size a plain title needs (text only: no size, font or icon of
// its own from the model) is kept by its text: the layout that follows every new result and
// every change of a column's width asks for the size of every title, and laying a dozen titles
// out again each time took 20-40 µs of a small grid's reload. A change of the header's font,
// style, direction or enabled state forgets the sizes kept.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As QTableView sets up its own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel *m = model();
        const Qt::Orientation o = orientation();
        if (!m || m->headerData(logicalIndex, o, Qt::SizeHintRole).isValid() ||
            m->headerData(logicalIndex, o, Qt::FontRole).isValid() ||
            m->headerData(logicalIndex, o, Qt::DecorationRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QString text = m->headerData(logicalIndex, o, Qt::DisplayRole).toString();
        if (text.isNull()) // a style may lay no text out unlike an empty one (the keys are equal)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        // Room for the sort arrow: by whether it is shown, and on which section.
        QHash<QString, QSize> &kept =
            m_kept[(isSortIndicatorShown() ? 1 : 0) | (sortIndicatorSection() == logicalIndex ? 2 : 0)];
        if (const auto it = kept.constFind(text); it != kept.constEnd())
            return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (kept.size() >= 4096)
            kept.clear(); // titles made up per result: the sizes start afresh
        kept.insert(text, size);
        return size;
    }

    void changeEvent(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::EnabledChange:
            for (auto &kept : m_kept)
                kept.clear();
            break;
        default:
            break;
        }
        QHeaderView::changeEvent(event);
    }

private:
    mutable std::array<QHash<QString, QSize>, 4> m_kept; // by title, per state of the sort arrow
};

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new TitleHeader(this));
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
    CellTextWidth &cellWidth = keptMeasurer(font());
    const TextWidth width{[&](const QString &text) { return cellWidth(text); }, cellWidth.digitsAlike()};
    const int rows = m->rowCount();
    QHash<QString, int> known; // each distinct text of a column is measured once
    auto *result = qobject_cast<ResultModel *>(m);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (result) { // keeps each distinct value of a column once: only those are measured
            setColumnWidth(c, std::max(titleWidth(c), widestDisplayText(result->distinctValues(c), width) + 10));
            continue;
        }
        int w = 0;
        known.clear();
        QString above;
        bool haveAbove = false;
        for (int r = 0; r < rows; ++r) {
            const QString text = m->data(m->index(r, c), Qt::DisplayRole).toString();
            if (haveAbove && text.constData() == above.constData() && text.size() == above.size())
                continue; // the same shared text as the row above
            above = text;
            haveAbove = true;
            auto it = known.constFind(text);
            if (it == known.constEnd())
                it = known.insert(text, cellWidth(text));
            w = std::max(w, *it);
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
    if (m_fillTitleWidths.size() != n) {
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
    BackgroundFill &fill = BackgroundFill::enable(*results);
    if (m_fill == &fill)
        return;
    followFill(fill);
    Dialogs *dialogs = &ctx.dialogs;
    connect(&fill, &BackgroundFill::failed, this, [this, dialogs](const QString &text) { dialogs->error(this, text); });
}

void DataGrid::followFill(BackgroundFill &fill)
{
    m_fill = &fill;
    connect(&fill, &QObject::destroyed, this, [this] { m_fill = nullptr; });
    updateTextWidth();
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

void DataGrid::updateTextWidth()
{
    const QFont cellFont = font();
    m_fill->setTextWidth([cellFont](FillThreadKept &kept) {
        // One measurer per font and fill thread, made and kept on that thread: a reload measures
        // only the texts that thread has not measured before.
        std::shared_ptr<void> &slot = kept[QStringLiteral("CellTextWidth ") + cellFont.key()];
        if (!slot)
            slot = std::make_shared<CellTextWidth>(cellFont);
        auto width = std::static_pointer_cast<CellTextWidth>(slot);
        return TextWidth{[width](const QString &text) { return (*width)(text); }, width->digitsAlike()};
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
        updateTextWidth();
}

bool DataGrid::waitUntilComplete()
{
    return !model() || vz::waitUntilComplete(this, *model());
}

bool waitUntilComplete(QWidget *parent, const QAbstractItemModel &model)
{
    QPointer<BackgroundFill> fill = BackgroundFill::enabledFor(model);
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
