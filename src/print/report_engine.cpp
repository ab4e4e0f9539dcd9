#include "print/report_engine.h"

#include "data/convert.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <array>

namespace vz {

namespace {

// Pages the document keeps after building them: the page on screen and its neighbours.
constexpr size_t kCachedPages = 4;

// Texts from the data and the variables are printed without control character 1 (older versions
// of the layout used it to mark page numbers; keeping the rule keeps the printed text the same).
QString clean(QString value)
{
    if (value.contains(QChar(0x01)))
        value.remove(QChar(0x01));
    return value;
}

double numberOf(const QVariant &v, bool *ok)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        *ok = true;
        return v.toDouble();
    default:
        break;
    }
    // Stored numbers are text; a decimal comma typed on a workstation counts as well.
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s.isEmpty() ? (*ok = false, 0.0) : s.toDouble(ok);
}

// One column of a data set as the report prints it: per row the number of its text in the list of
// the column's distinct texts. Dates, names and codes repeat down a column, so this is a small
// fraction of the rows' size (and the texts share their characters with the model's own values).
struct ColumnCopy {
    std::vector<quint32> codes;
    std::vector<QString> texts;

    const QString &at(int row) const { return texts[codes[size_t(row)]]; }
};

ColumnCopy copyColumn(const QAbstractItemModel &model, int column, int rows)
{
    ColumnCopy copy;
    copy.codes.reserve(size_t(rows));
    QHash<QString, quint32> numbers;
    for (int r = 0; r < rows; ++r) {
        QString text = reportCellText(model, r, column);
        auto found = numbers.constFind(text);
        if (found == numbers.constEnd()) {
            found = numbers.insert(text, quint32(copy.texts.size()));
            copy.texts.push_back(std::move(text));
        }
        copy.codes.push_back(*found);
    }
    for (QString &text : copy.texts)
        text = clean(std::move(text));
    return copy;
}

struct DataCopy {
    int rows = 0;
    std::vector<ColumnCopy> columns; // the columns the template prints in its data bands
};

// A text element with its [expressions] resolved as far as the construction can: what remains
// open is a cell of the row and the page numbers.
struct TextPart {
    enum class Kind {
        Literal,
        Cell,
        PageNumber,
        PageCount
    };
    Kind kind = Kind::Literal;
    QString text; // Literal
    int column = -1; // Cell: index into DataCopy::columns of the band's data set
};

struct CompiledText {
    std::vector<TextPart> parts; // empty: the text is `constant` on every page and row
    QString constant;
};

struct CompiledBand {
    ReportBand band;
    std::vector<CompiledText> texts; // one per element (used by the text elements)
};

// Where a page starts in the body: the band placed first on it, the row of a data band, and the
// column header in force (repeated at the top when the page starts inside its data band).
struct Cursor {
    int band = 0;
    int row = 0;
    int header = -1;
};

} // namespace

struct ReportLayout {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize pageSize;
    double left = 0;
    double pageTop = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
    std::vector<CompiledBand> pageHeaders;
    std::vector<CompiledBand> pageFooters;
    std::vector<CompiledBand> body;
    std::array<DataCopy, 2> data;
    std::vector<Cursor> starts; // one per page
    QString pageCountText;
    // Per body band, per row of a data band: how much taller than the band the row is (a wrapped
    // text that needs more lines than the band holds); empty for a band whose rows never grow.
    std::vector<std::vector<double>> growth;

    double growthOf(int b, int row) const
    {
        if (size_t(b) >= growth.size() || row < 0)
            return 0;
        const std::vector<double> &g = growth[size_t(b)];
        return size_t(row) < g.size() ? g[size_t(row)] : 0;
    }

    const DataCopy &dataOf(DataSource s) const { return data[s == DataSource::Main ? 0 : 1]; }

    // Runs the body's placements from the first placement of a page: each band once, a data band
    // once per row. A band that does not fit goes to a new page, unless the page body is still empty
    // (a band taller than the page is printed as far as it goes rather than looping for ever).
    // `place(band, row, top)` is called for every band placed on a page (the repeated column
    // header included); `pageBreak(cursor)` at every page break with the placement that starts the
    // next page, and returns whether to go on. `from` is a copy: pageBreak may add to the list it
    // was taken from.
    template <typename Place, typename Break> void walk(const Cursor from, Place &&place, Break &&pageBreak) const
    {
        double y = bodyTop;
        int header = from.header;
        const auto repeatHeader = [&](int b) {
            if (header >= 0 && body[size_t(b)].band.type == BandType::Data) {
                place(header, -1, y);
                y += body[size_t(header)].band.height;
            }
        };
        if (from.band < int(body.size()))
            repeatHeader(from.band);
        for (int b = from.band; b < int(body.size()); ++b) {
            const ReportBand &band = body[size_t(b)].band;
            const bool isData = band.type == BandType::Data;
            if (band.type == BandType::ColumnHeader)
                header = b;
            else if (!isData)
                header = -1;
            const int first = isData && b == from.band ? from.row : 0;
            const int count = isData ? dataOf(band.source).rows : 1;
            for (int r = first; r < count; ++r) {
                const int row = isData ? r : -1;
                const double height = band.height + growthOf(b, row);
                if (y + height > bodyBottom + 1e-6 && y > bodyTop + 1e-6) {
                    if (!pageBreak(Cursor{b, row, header}))
                        return;
                    y = bodyTop;
                    repeatHeader(b);
                }
                place(b, row, y);
                y += height;
            }
            if (isData)
                header = -1;
        }
    }

    // Rows of a data band grow when one of its wrapped texts needs more room than its box: the
    // box, everything else that reaches the band's bottom edge, and the rules on that edge go down
    // with it. Worked out once, for the pagination and for every page.
    void measureRows()
    {
        growth.assign(body.size(), {});
        for (size_t b = 0; b < body.size(); ++b) {
            const CompiledBand &compiled = body[b];
            if (compiled.band.type != BandType::Data)
                continue;
            std::vector<size_t> wrapped;
            for (size_t i = 0; i < compiled.band.elements.size(); ++i) {
                const ReportElement &e = compiled.band.elements[i];
                if (e.kind == ReportElement::Kind::Text && e.style.wrap)
                    wrapped.push_back(i);
            }
            if (wrapped.empty())
                continue;
            const int rows = dataOf(compiled.band.source).rows;
            std::vector<double> g(size_t(std::max(rows, 0)), 0.0);
            for (int r = 0; r < rows; ++r) {
                for (const size_t i : wrapped) {
                    const ReportElement &e = compiled.band.elements[i];
                    const QString text = expand(compiled.texts[i], compiled.band.source, r, QString());
                    if (text.isEmpty())
                        continue;
                    // A grown row keeps a little room under its last line, above the band's edge.
                    const double needed = wrappedTextHeight(text, e.rect.width(), e.style) + 2;
                    g[size_t(r)] = std::max(g[size_t(r)], needed - e.rect.height());
                }
            }
            growth[b] = std::move(g);
        }
    }

    void paginate()
    {
        starts.assign(1, Cursor{});
        walk(
            starts.front(), [](int, int, double) {},
            [this](const Cursor &next) {
                starts.push_back(next);
                return true;
            });
        pageCountText = QString::number(starts.size());
    }

    QString expand(const CompiledText &text, DataSource source, int row, const QString &pageNumber) const
    {
        if (text.parts.empty())
            return text.constant;
        QString out;
        for (const TextPart &part : text.parts) {
            switch (part.kind) {
            case TextPart::Kind::Literal:
                out += part.text;
                break;
            case TextPart::Kind::Cell:
                out += dataOf(source).columns[size_t(part.column)].at(row);
                break;
            case TextPart::Kind::PageNumber:
                out += pageNumber;
                break;
            case TextPart::Kind::PageCount:
                out += pageCountText;
                break;
            }
        }
        return out;
    }

    void paintBand(Page &page, const CompiledBand &compiled, int row, double top, const QString &pageNumber,
                   double grown = 0) const
    {
        const ReportBand &band = compiled.band;
        const QPointF origin(left, top);
        const double bottom = band.height - 1e-6;
        // A box that reaches the band's bottom edge grows with the row; a point on that edge moves.
        const auto rectOf = [&](QRectF r) {
            if (grown > 0 && r.bottom() >= bottom)
                r.setHeight(r.height() + grown);
            return r.translated(origin);
        };
        const auto pointOf = [&](QPointF p) {
            if (grown > 0 && p.y() >= bottom)
                p.setY(p.y() + grown);
            return p + origin;
        };
        for (size_t i = 0; i < band.elements.size(); ++i) {
            const ReportElement &e = band.elements[i];
            switch (e.kind) {
            case ReportElement::Kind::Text:
                page.addText(rectOf(e.rect), expand(compiled.texts[i], band.source, row, pageNumber), e.style);
                break;
            case ReportElement::Kind::Frame: {
                PageItem &item = page.addFrame(rectOf(e.rect), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Fill:
                page.addBand(rectOf(e.rect), e.color);
                break;
            case ReportElement::Kind::Rule: {
                PageItem &item = page.addRule(QLineF(pointOf(e.line.p1()), pointOf(e.line.p2())), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Image:
                page.addPicture(e.rect.translated(origin), e.image);
                break;
            }
        }
    }

    Page build(int index) const
    {
        Page page(orientation, pageSize);
        const QString number = QString::number(index + 1);
        double y = pageTop;
        for (const CompiledBand &b : pageHeaders) {
            paintBand(page, b, -1, y, number);
            y += b.band.height;
        }
        walk(
            starts[size_t(index)],
            [&](int band, int row, double top) {
                paintBand(page, body[size_t(band)], row, top, number, growthOf(band, row));
            },
            [](const Cursor &) { return false; });
        y = bodyBottom;
        for (const CompiledBand &b : pageFooters) {
            paintBand(page, b, -1, y, number);
            y += b.band.height;
        }
        return page;
    }
};

namespace {

// Reads what the template needs from the input, once: the printed columns, the variables, the
// totals, the date and the time.
class Compiler {
public:
    Compiler(const ReportInput &input, ReportLayout &layout) :
        m_input(input), m_layout(layout), m_time(QTime::currentTime().toString(QStringLiteral("HH:mm")))
    {
        m_layout.data[0].rows = input.main ? input.main->rowCount() : 0;
        m_layout.data[1].rows = input.second ? input.second->rowCount() : 0;
    }

    std::vector<CompiledBand> compile(const std::vector<ReportBand> &bands)
    {
        std::vector<CompiledBand> out;
        out.reserve(bands.size());
        for (const ReportBand &band : bands) {
            CompiledBand c{band, {}};
            c.texts.resize(band.elements.size());
            for (size_t i = 0; i < band.elements.size(); ++i)
                if (band.elements[i].kind == ReportElement::Kind::Text)
                    c.texts[i] = compile(band.elements[i].text, band);
            out.push_back(std::move(c));
        }
        return out;
    }

private:
    const QAbstractItemModel *modelOf(DataSource s) const
    {
        return s == DataSource::Main ? m_input.main : m_input.second;
    }

    static void addLiteral(std::vector<TextPart> &parts, const QString &text)
    {
        if (text.isEmpty())
            return;
        if (!parts.empty() && parts.back().kind == TextPart::Kind::Literal)
            parts.back().text += text;
        else
            parts.push_back(TextPart{TextPart::Kind::Literal, text, -1});
    }

    CompiledText compile(const QString &text, const ReportBand &band)
    {
        std::vector<TextPart> parts;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            if (c == QLatin1Char('[')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
                    addLiteral(parts, QStringLiteral("["));
                    i += 2;
                    continue;
                }
                const int end = text.indexOf(QLatin1Char(']'), i + 1);
                if (end < 0) {
                    addLiteral(parts, text.mid(i));
                    break;
                }
                const TextPart part = evaluate(text.mid(i + 1, end - i - 1).trimmed(), band);
                if (part.kind == TextPart::Kind::Literal)
                    addLiteral(parts, part.text);
                else
                    parts.push_back(part);
                i = end + 1;
                continue;
            }
            if (c == QLatin1Char(']') && i + 1 < text.size() && text[i + 1] == QLatin1Char(']')) {
                addLiteral(parts, QStringLiteral("]"));
                i += 2;
                continue;
            }
            // A run of plain characters up to the next bracket.
            int next = i + 1;
            while (next < text.size() && text[next] != QLatin1Char('[') && text[next] != QLatin1Char(']'))
                ++next;
            addLiteral(parts, text.mid(i, next - i));
            i = next;
        }
        CompiledText compiled;
        if (parts.empty())
            return compiled;
        if (parts.size() == 1 && parts.front().kind == TextPart::Kind::Literal) {
            compiled.constant = parts.front().text;
            return compiled;
        }
        compiled.parts = std::move(parts);
        return compiled;
    }

    TextPart evaluate(const QString &expr, const ReportBand &band)
    {
        if (expr == QLatin1String("PAGE"))
            return TextPart{TextPart::Kind::PageNumber, {}, -1};
        if (expr == QLatin1String("PAGES"))
            return TextPart{TextPart::Kind::PageCount, {}, -1};
        if (expr == QLatin1String("DATE"))
            return literal(printedDate(m_input.printDate));
        if (expr == QLatin1String("TIME"))
            return literal(m_time);

        // In a data band a column of exactly that name wins, so a summed column titled "SUM(db)"
        // prints its own value there; elsewhere SUM(...) and COUNT(...) total the band's data set.
        const QAbstractItemModel *model = modelOf(band.source);
        if (band.type == BandType::Data && model) {
            const int column = reportColumn(*model, expr);
            if (column >= 0)
                return TextPart{TextPart::Kind::Cell, {}, copied(band.source, column)};
        }

        static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT)\\s*\\((.*)\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = aggregate.match(expr);
        if (m.hasMatch())
            return literal(total(m.captured(1).toUpper(), m.captured(2).trimmed(), band.source));
        return literal(variable(expr));
    }

    static TextPart literal(const QString &text) { return TextPart{TextPart::Kind::Literal, text, -1}; }

    // The index of the copy of a model column, copied when first needed.
    int copied(DataSource source, int column)
    {
        const int set = source == DataSource::Main ? 0 : 1;
        const auto found = m_copied[set].constFind(column);
        if (found != m_copied[set].constEnd())
            return *found;
        DataCopy &data = m_layout.data[size_t(set)];
        data.columns.push_back(copyColumn(*modelOf(source), column, data.rows));
        const int index = int(data.columns.size()) - 1;
        m_copied[set].insert(column, index);
        return index;
    }

    QString variable(const QString &name)
    {
        const auto found = m_variables.constFind(name);
        if (found != m_variables.constEnd())
            return *found;
        QString value;
        if (m_input.variables) {
            if (const std::optional<QString> answer = m_input.variables(name))
                value = clean(*answer);
        }
        m_variables.insert(name, value);
        return value;
    }

    QString total(const QString &function, const QString &columnName, DataSource source)
    {
        const QString key = QStringLiteral("%1|%2|%3").arg(function, columnName.toLower()).arg(int(source));
        const auto found = m_totals.constFind(key);
        if (found != m_totals.constEnd())
            return *found;

        const QAbstractItemModel *model = modelOf(source);
        const int rows = m_layout.dataOf(source).rows;
        const int column = model && !columnName.isEmpty() ? reportColumn(*model, columnName) : -1;
        QString result;
        if (function == QLatin1String("COUNT")) {
            // COUNT() counts rows; COUNT(column) the rows where that column is not empty.
            int n = 0;
            if (columnName.isEmpty()) {
                n = rows;
            } else if (column >= 0) {
                for (int r = 0; r < rows; ++r)
                    n += reportCellText(*model, r, column).trimmed().isEmpty() ? 0 : 1;
            }
            result = QString::number(n);
        } else {
            // SUM adds the values that are numbers; empty and other texts add nothing.
            double sum = 0;
            if (column >= 0) {
                for (int r = 0; r < rows; ++r) {
                    QVariant v = model->index(r, column).data(Qt::EditRole);
                    if (!v.isValid())
                        v = model->index(r, column).data(Qt::DisplayRole);
                    bool ok = false;
                    const double d = numberOf(v, &ok);
                    if (ok)
                        sum += d;
                }
            }
            result = displayText(QVariant(sum));
        }
        m_totals.insert(key, result);
        return result;
    }

    const ReportInput &m_input;
    ReportLayout &m_layout;
    const QString m_time; // [TIME]: the time the document was made, the same on every page
    std::array<QHash<int, int>, 2> m_copied; // model column -> index of its copy, per data set
    QHash<QString, QString> m_variables;
    QHash<QString, QString> m_totals;
};

} // namespace

struct ReportDocument::Cache {
    // The pages built last, the most recently asked for at the end.
    std::vector<std::pair<int, std::shared_ptr<const Page>>> pages;
};

ReportDocument::ReportDocument(const ReportTemplate &tpl, const ReportInput &input) : m_cache(std::make_unique<Cache>())
{
    auto layout = std::make_unique<ReportLayout>();
    layout->orientation = tpl.orientation;
    layout->pageSize = tpl.pageSize;
    const QSizeF paper = Page(tpl.orientation, tpl.pageSize).sizeUnits();
    layout->left = tpl.margins.left();
    layout->pageTop = tpl.margins.top();
    double y = layout->pageTop;
    for (const ReportBand &b : tpl.pageHeaders)
        y += b.height;
    layout->bodyTop = y;
    double footer = 0;
    for (const ReportBand &b : tpl.pageFooters)
        footer += b.height;
    layout->bodyBottom = paper.height() - tpl.margins.bottom() - footer;

    // Page headers first, then the body, then the footers: the order the bands print on page one.
    Compiler compiler(input, *layout);
    layout->pageHeaders = compiler.compile(tpl.pageHeaders);
    layout->body = compiler.compile(tpl.body);
    layout->pageFooters = compiler.compile(tpl.pageFooters);
    layout->measureRows();
    layout->paginate();
    m_layout = std::move(layout);
}

ReportDocument::~ReportDocument() = default;

int ReportDocument::pageCount() const
{
    return int(m_layout->starts.size());
}

int ReportDocument::rowCount(DataSource source) const
{
    return m_layout->dataOf(source).rows;
}

Page ReportDocument::layOutPage(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    return m_layout->build(index);
}

std::shared_ptr<const Page> ReportDocument::page(int index) const
{
    auto &pages = m_cache->pages;
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it->first == index) {
            std::rotate(it, it + 1, pages.end());
            return pages.back().second;
        }
    }
    auto built = std::make_shared<const Page>(layOutPage(index));
    if (pages.size() >= kCachedPages)
        pages.erase(pages.begin());
    pages.emplace_back(index, built);
    return built;
}

PageList buildReport(const ReportTemplate &tpl, const ReportInput &input)
{
    const ReportDocument document(tpl, input);
    PageList pages;
    pages.reserve(size_t(document.pageCount()));
    for (int i = 0; i < document.pageCount(); ++i)
        pages.push_back(document.layOutPage(i));
    return pages;
}

QString printedDate(const QDate &date)
{
    return QLocale(QLocale::Hungarian, QLocale::Hungary).toString(date, QLocale::ShortFormat);
}

int reportColumn(const QAbstractItemModel &model, const QString &name)
{
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c) {
        if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QString reportCellText(const QAbstractItemModel &model, int row, int column)
{
    const QModelIndex index = model.index(row, column);
    const QVariant edit = index.data(Qt::EditRole);
    if (edit.isValid())
        return displayText(edit);
    return index.data(Qt::DisplayRole).toString();
}

} // namespace vz
