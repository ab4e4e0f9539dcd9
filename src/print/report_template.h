#pragma once
// A list report template: the XML band format of templates/*.lrf (described in
// templates/README.md), read into memory. Loading checks the whole file, so a broken template is
// reported once, naming the file, before anything is built or printed.
#include "print/page_layout.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <vector>

namespace vz {

struct ReportElement {
    enum class Kind {
        Text,
        Frame,
        Rule,
        Fill,
        Image
    };
    Kind kind = Kind::Text;
    QRectF rect; // relative to the band's top-left corner (Text, Frame, Fill, Image)
    QLineF line; // Rule, relative to the band
    QString text; // Text: literal text with [expressions]
    TextStyle style; // Text
    double lineWidth = 1.0;
    QColor color; // Fill colour; Frame/Rule line colour
    QImage image; // Image
};

enum class BandType {
    PageHeader,
    Title,
    ColumnHeader,
    Data,
    Summary,
    PageFooter
};

// Which bound data set a band runs over or totals: the screen's query or the second data set.
enum class DataSource {
    Main,
    Second
};

struct ReportBand {
    BandType type = BandType::Data;
    double height = 0;
    DataSource source = DataSource::Main;
    std::vector<ReportElement> elements;
};

struct ReportTemplate {
    QString path; // the file it was read from (named in messages)
    QString title; // the report's own title (document name of the print job)
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(38, 38, 38, 38); // page units
    std::vector<ReportBand> pageHeaders;
    std::vector<ReportBand> pageFooters;
    std::vector<ReportBand> body; // title, column headers, data bands and summaries in file order

    // Reads and checks a template file; throws vz::FileError naming the file when it is missing,
    // unreadable or not a valid template.
    static ReportTemplate load(const QString &path);
    // The same check on template text already in memory; `path` is used in messages and to find
    // pictures named relative to the template.
    static ReportTemplate parse(const QByteArray &xml, const QString &path);
};

} // namespace vz
