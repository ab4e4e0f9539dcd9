#include "print/report_engine.h"

#include "data/convert.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace vz {

namespace {

// Page numbers are known only after the whole report is laid out: the texts carry these markers
// until then. Data never contains them (the control character is removed from values).
const QString kPageMarker = QStringLiteral("\x01P\x01");
const QString kPagesMarker = QStringLiteral("\x01N\x01");

QString clean(QString value)
{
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

class ReportBuilder {
public:
    ReportBuilder(const ReportTemplate &tpl, const ReportInput &input) : m_tpl(tpl), m_input(input) {}

    PageList build()
    {
        startPage();
        for (size_t i = 0; i < m_tpl.body.size(); ++i) {
            const ReportBand &band = m_tpl.body[i];
            switch (band.type) {
            case BandType::ColumnHeader:
                m_columnHeader = &band;
                place(band, -1);
                break;
            case BandType::Data: {
                const QAbstractItemModel *model = modelOf(band.source);
                const int rows = model ? model->rowCount() : 0;
                m_inData = &band;
                for (int r = 0; r < rows; ++r)
                    place(band, r);
                m_inData = nullptr;
                m_columnHeader = nullptr;
                break;
            }
            default:
                m_columnHeader = nullptr;
                place(band, -1);
                break;
            }
        }
        finishPage();

        const QString total = QString::number(m_pages.size());
        for (size_t p = 0; p < m_pages.size(); ++p) {
            const QString number = QString::number(p + 1);
            for (PageItem &item : m_pages[p].items()) {
                if (item.kind == PageItem::Kind::Text) {
                    item.text.replace(kPageMarker, number);
                    item.text.replace(kPagesMarker, total);
                }
            }
        }
        return std::move(m_pages);
    }

private:
    const QAbstractItemModel *modelOf(DataSource s) const
    {
        return s == DataSource::Main ? m_input.main : m_input.second;
    }

    QSizeF paper() const { return Page(m_tpl.orientation, m_tpl.pageSize).sizeUnits(); }
    double left() const { return m_tpl.margins.left(); }
    double width() const { return paper().width() - m_tpl.margins.left() - m_tpl.margins.right(); }

    void startPage()
    {
        m_page = Page(m_tpl.orientation, m_tpl.pageSize);
        m_y = m_tpl.margins.top();
        for (const ReportBand &b : m_tpl.pageHeaders) {
            paintBand(b, -1, m_y);
            m_y += b.height;
        }
        m_bodyTop = m_y;
        double footer = 0;
        for (const ReportBand &b : m_tpl.pageFooters)
            footer += b.height;
        m_bodyBottom = paper().height() - m_tpl.margins.bottom() - footer;
    }

    void finishPage()
    {
        double y = m_bodyBottom;
        for (const ReportBand &b : m_tpl.pageFooters) {
            paintBand(b, -1, y);
            y += b.height;
        }
        m_pages.push_back(std::move(m_page));
    }

    void place(const ReportBand &band, int row)
    {
        // A band that does not fit goes to a new page, unless the page body is still empty (a band
        // taller than the page is printed as far as it goes rather than looping for ever).
        if (m_y + band.height > m_bodyBottom + 1e-6 && m_y > m_bodyTop + 1e-6) {
            finishPage();
            startPage();
            if (m_inData && &band == m_inData && m_columnHeader) {
                paintBand(*m_columnHeader, -1, m_y);
                m_y += m_columnHeader->height;
            }
        }
        paintBand(band, row, m_y);
        m_y += band.height;
    }

    void paintBand(const ReportBand &band, int row, double top)
    {
        const QPointF origin(left(), top);
        for (const ReportElement &e : band.elements) {
            switch (e.kind) {
            case ReportElement::Kind::Text:
                m_page.addText(e.rect.translated(origin), expand(e.text, band, row), e.style);
                break;
            case ReportElement::Kind::Frame: {
                PageItem &item = m_page.addFrame(e.rect.translated(origin), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Fill:
                m_page.addBand(e.rect.translated(origin), e.color);
                break;
            case ReportElement::Kind::Rule: {
                PageItem &item = m_page.addRule(e.line.translated(origin), e.lineWidth);
                item.lineColor = e.color;
                break;
            }
            case ReportElement::Kind::Image:
                m_page.addPicture(e.rect.translated(origin), e.image);
                break;
            }
        }
    }

    QString expand(const QString &text, const ReportBand &band, int row)
    {
        QString out;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text[i];
            if (c == QLatin1Char('[')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
                    out += QLatin1Char('[');
                    i += 2;
                    continue;
                }
                const int end = text.indexOf(QLatin1Char(']'), i + 1);
                if (end < 0) {
                    out += text.mid(i);
                    break;
                }
                out += evaluate(text.mid(i + 1, end - i - 1).trimmed(), band, row);
                i = end + 1;
                continue;
            }
            if (c == QLatin1Char(']') && i + 1 < text.size() && text[i + 1] == QLatin1Char(']')) {
                out += QLatin1Char(']');
                i += 2;
                continue;
            }
            out += c;
            ++i;
        }
        return out;
    }

    QString evaluate(const QString &expr, const ReportBand &band, int row)
    {
        if (expr == QLatin1String("PAGE"))
            return kPageMarker;
        if (expr == QLatin1String("PAGES"))
            return kPagesMarker;
        if (expr == QLatin1String("DATE"))
            return printedDate(m_input.printDate);
        if (expr == QLatin1String("TIME"))
            return QTime::currentTime().toString(QStringLiteral("HH:mm"));

        // In a data band a column of exactly that name wins, so a summed column titled "SUM(db)"
        // prints its own value there; elsewhere SUM(...) and COUNT(...) total the band's data set.
        const QAbstractItemModel *model = modelOf(band.source);
        if (row >= 0 && model) {
            const int column = reportColumn(*model, expr);
            if (column >= 0)
                return clean(reportCellText(*model, row, column));
        }

        static const QRegularExpression aggregate(QStringLiteral("^(SUM|COUNT)\\s*\\((.*)\\)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = aggregate.match(expr);
        if (m.hasMatch())
            return total(m.captured(1).toUpper(), m.captured(2).trimmed(), band.source);
        return variable(expr);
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
        const int rows = model ? model->rowCount() : 0;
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

    const ReportTemplate &m_tpl;
    const ReportInput &m_input;
    PageList m_pages;
    Page m_page;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    const ReportBand *m_columnHeader = nullptr; // repeated on each new page while its data band runs
    const ReportBand *m_inData = nullptr;
    QHash<QString, QString> m_variables;
    QHash<QString, QString> m_totals;
};

} // namespace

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

PageList buildReport(const ReportTemplate &tpl, const ReportInput &input)
{
    return ReportBuilder(tpl, input).build();
}

} // namespace vz
