#include "print/report_engine.h"

#include "data/convert.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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

// Where a page starts in the body: the band placed first on it, the row of a data band, how much of
// that row earlier pages already hold (a row taller than a page goes on over the break), and the
// column header in force (repeated at the top when the page starts inside its data band).
struct Cursor {
    int band = 0;
    int row = 0;
    int header = -1;
    double offset = 0;
};

// The part of a band (one row of a data band) that goes on one page, from its top edge: all of it,
// or the lines between two page breaks of a band taller than a page.
struct Slice {
    double from = 0;
    double to = std::numeric_limits<double>::infinity();
};

// How the bands of the body grow when a wrapped text needs more lines than its box holds. The band
// is taller by the growth; it opens at the grow line (the highest bottom edge of a wrapped box): a
// box that reaches over that line grows, an item below it moves down, so what stood under the text
// stays under it. In a list row the wrapped cells reach the band's bottom edge: every item that
// reaches that edge grows with the row, and the rules on it go down with it.
struct BandGrowth {
    std::vector<size_t> wrapped; // the band's wrapped text elements
    double line = 0; // the grow line
    std::vector<double> rows; // per row of a data band (one entry for other bands)

    QRectF grown(QRectF r, double by) const
    {
        if (by <= 0)
            return r;
        if (r.top() >= line - 1e-6)
            r.translate(0, by);
        else if (r.bottom() >= line - 1e-6)
            r.setHeight(r.height() + by);
        return r;
    }
    // A picture keeps its size; one below the grow line moves down.
    QRectF moved(QRectF r, double by) const
    {
        if (by > 0 && r.top() >= line - 1e-6)
            r.translate(0, by);
        return r;
    }
    QPointF grown(QPointF p, double by) const
    {
        if (by > 0 && p.y() >= line - 1e-6)
            p.setY(p.y() + by);
        return p;
    }
};

// What a page break must not cut through, in a row's own coordinates: a line of a wrapped text, a
// one-line text, a picture.
struct RowLine {
    double top;
    double bottom;
};

// How far below its box's top edge a wrapped text starts (its vertical alignment in the box).
double alignedOffset(const TextStyle &style, double boxHeight, const std::vector<WrappedLine> &lines)
{
    const double spare = lines.empty() ? 0 : std::max(0.0, boxHeight - lines.back().bottom);
    switch (style.valign) {
    case VAlign::Top:
        break;
    case VAlign::Middle:
        return spare / 2;
    case VAlign::Bottom:
        return spare;
    }
    return 0;
}

// Where a text that is not broken into lines stands in its grown box in a row that goes on over a
// page break: at its own height, placed as the box aligns it.
double ownTop(const ReportElement &e, const QRectF &box)
{
    const double spare = box.height() - e.rect.height();
    switch (e.style.valign) {
    case VAlign::Top:
        break;
    case VAlign::Middle:
        return box.top() + spare / 2;
    case VAlign::Bottom:
        return box.top() + spare;
    }
    return box.top();
}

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
    std::vector<BandGrowth> growth; // per body band

    double growthOf(int b, int row) const
    {
        if (size_t(b) >= growth.size())
            return 0;
        const std::vector<double> &g = growth[size_t(b)].rows;
        const size_t i = row < 0 ? 0 : size_t(row);
        return i < g.size() ? g[i] : 0;
    }

    // The height of a body band as it prints (one row of a data band).
    double heightOf(int b, int row) const { return body[size_t(b)].band.height + growthOf(b, row); }

    const DataCopy &dataOf(DataSource s) const { return data[s == DataSource::Main ? 0 : 1]; }

    // The lines of every wrapped text of a band's row where they print in the grown row, and the
    // texts and pictures that are not broken into lines (each at its own height where its box puts
    // it).
    std::vector<RowLine> rowLines(int b, int row) const
    {
        std::vector<RowLine> out;
        const CompiledBand &compiled = body[size_t(b)];
        const BandGrowth &g = growth[size_t(b)];
        const double by = growthOf(b, row);
        for (size_t i = 0; i < compiled.band.elements.size(); ++i) {
            const ReportElement &e = compiled.band.elements[i];
            const QRectF box = g.grown(e.rect, by);
            if (e.kind == ReportElement::Kind::Image) {
                const QRectF picture = g.moved(e.rect, by);
                out.push_back(RowLine{picture.top(), picture.bottom()});
                continue;
            }
            if (e.kind != ReportElement::Kind::Text)
                continue;
            if (!e.style.wrap) {
                const double top = ownTop(e, box);
                out.push_back(RowLine{top, top + e.rect.height()});
                continue;
            }
            const QString text = expand(compiled.texts[i], compiled.band.source, row, QString());
            const std::vector<WrappedLine> lines = wrappedTextLines(text, box.width(), e.style);
            const double top = box.top() + alignedOffset(e.style, box.height(), lines);
            for (const WrappedLine &l : lines)
                out.push_back(RowLine{top + l.top, top + l.bottom});
        }
        return out;
    }

    // Where to break a row that runs past the page: the lowest point at or above `limit` that cuts
    // none of its lines and texts. The rest keeps at least one of them (the row's bottom rule does
    // not go over alone). `from` or less when not one more line fits; infinity when nothing after
    // this page's part would start on another page (the rest is printed here as far as it goes).
    double cutOf(int b, int row, double from, double limit) const
    {
        const std::vector<RowLine> lines = rowLines(b, row);
        const auto settle = [&](double cut) {
            for (bool moved = true; moved;) {
                moved = false;
                for (const RowLine &l : lines) {
                    if (l.top < cut - 1e-6 && l.bottom > cut + 1e-6) {
                        cut = l.top;
                        moved = true;
                    }
                }
            }
            return cut;
        };
        const double cut = settle(limit);
        if (std::any_of(lines.begin(), lines.end(), [&](const RowLine &l) { return l.top >= cut - 1e-6; }))
            return cut;
        double last = -std::numeric_limits<double>::infinity();
        for (const RowLine &l : lines)
            last = std::max(last, l.top);
        const double earlier = lines.empty() ? from : settle(last);
        return earlier > from + 1e-6 ? earlier : std::numeric_limits<double>::infinity();
    }

    // Where the first line or text of a row that starts at or below `from` ends.
    double firstEnd(int b, int row, double from) const
    {
        double end = std::numeric_limits<double>::infinity();
        for (const RowLine &l : rowLines(b, row))
            if (l.top >= from - 1e-6)
                end = std::min(end, l.bottom);
        return end;
    }

    // Runs the body's placements from the first placement of a page: each band once, a data band
    // once per row. A band that does not fit on the rest of the page goes to a new page. One that
    // is taller than a whole page with wrapped text in it (a long work log in a list row) starts
    // where it stands and goes on over as many pages as it needs, broken between its lines; any
    // other is moved to a new page unless the page body is still empty, and printed as far as it
    // goes. `place(band, row, top, slice)` is called for every band placed on a page (the repeated
    // column header included); `pageBreak(cursor)` at every page break with the placement that
    // starts the next page, and returns whether to go on. `from` is a copy: pageBreak may add to
    // the list it was taken from.
    template <typename Place, typename Break> void walk(const Cursor from, Place &&place, Break &&pageBreak) const
    {
        double y = bodyTop;
        int header = from.header;
        bool fresh = true; // nothing on the page yet but a repeated column header
        const auto repeatHeader = [&](int b) {
            if (header >= 0 && body[size_t(b)].band.type == BandType::Data) {
                place(header, -1, y, Slice{});
                y += heightOf(header, -1);
            }
        };
        const auto newPage = [&](const Cursor &next) {
            if (!pageBreak(next))
                return false;
            y = bodyTop;
            repeatHeader(next.band);
            fresh = true;
            return true;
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
            const bool wraps = !growth[size_t(b)].wrapped.empty();
            for (int r = first; r < count; ++r) {
                const int row = isData ? r : -1;
                const double height = heightOf(b, row);
                double done = b == from.band && r == first ? from.offset : 0; // on earlier pages
                while (y + height - done > bodyBottom + 1e-6) {
                    const double pageRoom = bodyBottom - bodyTop - (header >= 0 && isData ? heightOf(header, -1) : 0);
                    const double room = bodyBottom - y;
                    const bool breaks = wraps && (done > 0 || height > pageRoom + 1e-6);
                    double cut = breaks ? cutOf(b, row, done, done + room) : std::numeric_limits<double>::infinity();
                    if (cut >= height) {
                        // Fits on a page of its own, or cannot be broken: moves to a new page whole
                        // (unless the page body is still empty, or it goes on from the page before)
                        // and is printed as far as it goes.
                        if (done <= 0 && y > bodyTop + 1e-6 && !newPage(Cursor{b, row, header, 0}))
                            return;
                        break;
                    }
                    if (cut <= done + 1e-6) {
                        if (!fresh) {
                            // Not one more line fits under what the page holds: the row goes on
                            // overleaf.
                            if (!newPage(Cursor{b, row, header, done}))
                                return;
                            continue;
                        }
                        // A line taller than the room under the header gets that room and is
                        // printed as far as it goes.
                        cut = std::max(done + room, firstEnd(b, row, done));
                        if (cut >= height)
                            break;
                    }
                    place(b, row, y, Slice{done, cut});
                    done = cut;
                    if (!newPage(Cursor{b, row, header, done}))
                        return;
                }
                place(b, row, y, Slice{done, height});
                y += height - done;
                fresh = false;
            }
            if (isData)
                header = -1;
        }
    }

    // Wrapped texts that need more room than their box make their band taller (each row of a data
    // band by its own texts). Worked out once, for the pagination and for every page.
    void measureRows()
    {
        growth.assign(body.size(), {});
        for (size_t b = 0; b < body.size(); ++b) {
            const CompiledBand &compiled = body[b];
            BandGrowth &g = growth[b];
            for (size_t i = 0; i < compiled.band.elements.size(); ++i) {
                const ReportElement &e = compiled.band.elements[i];
                if (e.kind == ReportElement::Kind::Text && e.style.wrap) {
                    g.line = g.wrapped.empty() ? e.rect.bottom() : std::min(g.line, e.rect.bottom());
                    g.wrapped.push_back(i);
                }
            }
            if (g.wrapped.empty())
                continue;
            const bool isData = compiled.band.type == BandType::Data;
            const int rows = isData ? dataOf(compiled.band.source).rows : 1;
            g.rows.assign(size_t(std::max(rows, 0)), 0.0);
            for (int r = 0; r < rows; ++r) {
                for (const size_t i : g.wrapped) {
                    const ReportElement &e = compiled.band.elements[i];
                    const QString text = expand(compiled.texts[i], compiled.band.source, isData ? r : -1, QString());
                    if (text.isEmpty())
                        continue;
                    // A grown box keeps a little room under its last line.
                    const double needed = wrappedTextHeight(text, e.rect.width(), e.style) + 2;
                    g.rows[size_t(r)] = std::max(g.rows[size_t(r)], needed - e.rect.height());
                }
            }
        }
    }

    void paginate()
    {
        starts.assign(1, Cursor{});
        walk(
            starts.front(), [](int, int, double, Slice) {},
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

    // Paints a band (one row of a data band) with its top edge at `top`; or, for a band that goes
    // on over page breaks, the slice of it that this page holds, the slice's top at `top`. Page
    // headers and footers never grow (`growth` is null).
    void paintBand(Page &page, const CompiledBand &compiled, int row, double top, const QString &pageNumber,
                   const BandGrowth *growth = nullptr, double by = 0, Slice slice = {}) const
    {
        const ReportBand &band = compiled.band;
        const QPointF origin(left, top - slice.from);
        const double height = band.height + by;
        const bool whole = slice.from <= 0 && slice.to >= height - 1e-6;
        const bool lastSlice = slice.to >= height - 1e-6;
        const auto rectOf = [&](const QRectF &r) { return growth ? growth->grown(r, by) : r; };
        const auto pointOf = [&](const QPointF &p) { return growth ? growth->grown(p, by) : p; };
        // In a slice an item that starts on another page is left out, and a box keeps the part
        // that lies on this page.
        const auto inSlice = [&](double y) { return y >= slice.from - 1e-6 && y < slice.to - 1e-6; };
        const auto clipped = [&](QRectF r) {
            r.setTop(std::max(r.top(), slice.from));
            r.setBottom(std::min(r.bottom(), slice.to));
            return r;
        };
        const auto crosses = [&](const QRectF &r) {
            return r.bottom() > slice.from + 1e-6 && r.top() < slice.to - 1e-6;
        };
        // A rule keeps the part that lies on this page; one across the band stays on the page
        // where its height is (the rule on the bottom edge on the last page).
        const auto clipLine = [&](QLineF &l) {
            const double y1 = l.y1(), y2 = l.y2();
            if (std::abs(y1 - y2) < 1e-6)
                return inSlice(y1) || (lastSlice && std::abs(y1 - slice.to) < 1e-6);
            const double low = std::max(std::min(y1, y2), slice.from);
            const double high = std::min(std::max(y1, y2), slice.to);
            if (high <= low + 1e-6)
                return false;
            const QLineF full = l;
            const auto at = [&](double y) { return full.pointAt((y - y1) / (y2 - y1)); };
            l = y1 < y2 ? QLineF(at(low), at(high)) : QLineF(at(high), at(low));
            return true;
        };
        for (size_t i = 0; i < band.elements.size(); ++i) {
            const ReportElement &e = band.elements[i];
            switch (e.kind) {
            case ReportElement::Kind::Text: {
                const QRectF r = rectOf(e.rect);
                const QString text = expand(compiled.texts[i], band.source, row, pageNumber);
                if (whole) {
                    page.addText(r.translated(origin), text, e.style);
                } else if (!e.style.wrap) {
                    const double at = ownTop(e, r);
                    if (inSlice(at))
                        page.addText(QRectF(r.left(), at, r.width(), e.rect.height()).translated(origin), text,
                                     e.style);
                } else {
                    // A wrapped text gives this page the lines that start on it.
                    const std::vector<WrappedLine> lines = wrappedTextLines(text, r.width(), e.style);
                    const double at = r.top() + alignedOffset(e.style, r.height(), lines);
                    QStringList here;
                    double first = 0, last = 0;
                    for (const WrappedLine &l : lines) {
                        if (!inSlice(at + l.top))
                            continue;
                        if (here.isEmpty())
                            first = at + l.top;
                        here << l.text;
                        last = at + l.bottom;
                    }
                    if (here.isEmpty())
                        break;
                    TextStyle style = e.style;
                    style.valign = VAlign::Top;
                    page.addText(QRectF(r.left(), first, r.width(), last - first + 2).translated(origin),
                                 here.join(QLatin1Char('\n')), style);
                }
                break;
            }
            case ReportElement::Kind::Frame: {
                const QRectF r = rectOf(e.rect);
                if (!whole && !crosses(r))
                    break;
                PageItem &item = page.addFrame((whole ? r : clipped(r)).translated(origin), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Fill: {
                const QRectF r = rectOf(e.rect);
                if (whole || crosses(r))
                    page.addBand((whole ? r : clipped(r)).translated(origin), e.color);
                break;
            }
            case ReportElement::Kind::Rule: {
                QLineF l(pointOf(e.line.p1()), pointOf(e.line.p2()));
                if (!whole && !clipLine(l))
                    break;
                PageItem &item = page.addRule(l.translated(origin), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Image: {
                const QRectF r = growth ? growth->moved(e.rect, by) : e.rect;
                if (whole || inSlice(r.top()))
                    page.addPicture(r.translated(origin), e.image);
                break;
            }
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
            [&](int band, int row, double top, Slice slice) {
                paintBand(page, body[size_t(band)], row, top, number, &growth[size_t(band)], growthOf(band, row),
                          slice);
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
