#pragma once
// Printed pages as lists of placed items. Positions and sizes are in 1/96-inch units measured
// from the top-left corner of the paper (an A4 portrait page is about 794 by 1123 units); font
// sizes are in points. One renderer paints a page onto any paint device: a printer, a PDF writer,
// an image or a preview widget, so every output shows the same page.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace vz {

// Units per inch of every page coordinate.
inline constexpr double kUnitsPerInch = 96.0;

enum class HAlign {
    Left,
    Centre,
    Right
};
enum class VAlign {
    Top,
    Middle,
    Bottom
};

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false; // break the text at word boundaries inside its rectangle
    QColor color = Qt::black;

    // A style whose letters are the given height in page units (a form layout that measures its
    // type in units rather than points): points = units * 72 / 96.
    static TextStyle ofHeight(double units, bool bold = false);
    TextStyle &withBold(bool on = true)
    {
        bold = on;
        return *this;
    }
    TextStyle &withItalic(bool on = true)
    {
        italic = on;
        return *this;
    }
    TextStyle &withUnderline(bool on = true)
    {
        underline = on;
        return *this;
    }
    TextStyle &aligned(HAlign h, VAlign v = VAlign::Top)
    {
        align = h;
        valign = v;
        return *this;
    }
    TextStyle &wrapped(bool on = true)
    {
        wrap = on;
        return *this;
    }
};

struct PageItem {
    enum class Kind {
        Text,
        Frame,
        Rule,
        Band,
        Picture
    };
    Kind kind = Kind::Text;
    QRectF rect; // Text, Frame, Band, Picture
    QLineF line; // Rule
    QString text; // Text
    TextStyle style; // Text
    double lineWidth = 1.0; // Frame, Rule (units)
    QColor fill; // Band (filled rectangle); Frame: optional fill behind the outline
    QColor lineColor = Qt::black;
    QImage image; // Picture
    bool keepAspect = true; // Picture: fit inside rect without distortion, centred
};

// One sheet of paper and the items on it, painted in the order they were added.
class Page {
public:
    explicit Page(QPageLayout::Orientation orientation = QPageLayout::Portrait,
                  const QPageSize &size = QPageSize(QPageSize::A4));

    QPageLayout::Orientation orientation() const { return m_orientation; }
    const QPageSize &pageSize() const { return m_size; }
    // The paper in page units, oriented (A4 portrait: about 794 by 1123).
    QSizeF sizeUnits() const;

    PageItem &addText(const QRectF &rect, const QString &text, const TextStyle &style = TextStyle());
    PageItem &addFrame(const QRectF &rect, double lineWidth = 1.0, const QColor &fill = QColor());
    PageItem &addRule(const QLineF &line, double lineWidth = 1.0);
    PageItem &addHorizontalRule(double x1, double x2, double y, double lineWidth = 1.0);
    PageItem &addVerticalRule(double x, double y1, double y2, double lineWidth = 1.0);
    PageItem &addBand(const QRectF &rect, const QColor &fill = QColor(0xd9, 0xd9, 0xd9));
    PageItem &addPicture(const QRectF &rect, const QImage &image, bool keepAspect = true);

    std::vector<PageItem> &items() { return m_items; }
    const std::vector<PageItem> &items() const { return m_items; }
    // Every text of the page, in order (for tests and for searching a preview).
    QStringList texts() const;

private:
    QPageLayout::Orientation m_orientation;
    QPageSize m_size;
    std::vector<PageItem> m_items;
};

using PageList = std::vector<Page>;

// A document's pages, handed out one at a time: a page list held in memory, or a report that lays
// each page out when it is asked for (print/report_engine.h). Preview, printing and PDF take their
// pages from here, so a long report never needs all its pages at once.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Page `index` (0 <= index < pageCount()); it stays valid while the pointer is held.
    virtual std::shared_ptr<const Page> page(int index) const = 0;
};

// The pages of a page list.
class PageListSource final : public PageSource {
public:
    explicit PageListSource(PageList pages);
    // Over pages kept by the caller, which must outlive the source and the pages it hands out
    // (nothing is copied).
    static PageListSource over(const PageList &pages);

    int pageCount() const override;
    std::shared_ptr<const Page> page(int index) const override;

private:
    explicit PageListSource(std::shared_ptr<const PageList> pages);
    std::shared_ptr<const PageList> m_pages;
};

// Maps "Arial" (and the other families forms name) to the metric-compatible Liberation fonts.
// Called by the renderer; safe to call more than once.
void installFontSubstitutions();

// The font of a text style as it must be set on a painter whose device has the given vertical
// resolution, when one page unit covers `deviceUnitsPerPageUnit` device pixels.
QFont fontFor(const TextStyle &style, double deviceUnitsPerPageUnit, int deviceDpiY);

// A line of text wider than its box is set smaller rather than cut at the box's edge (a serial or
// an INTRA key cut short on paper reads as another one): `font` made small enough for `text` to
// fit `width` device pixels, down to minFittedSize of its size (a longer text is cut there).
inline constexpr double minFittedSize = 0.6;
QFont fittedToWidth(QFont font, const QString &text, double width, QPaintDevice *device);

// The height, in page units, that `text` needs in a box `width` page units wide when it is broken at
// word boundaries in `style` (as the renderer breaks it on every device).
double wrappedTextHeight(const QString &text, double width, const TextStyle &style);

// One line of a text broken as wrappedTextHeight breaks it: the characters of the line (without the
// blank or line break it ends with) and where it lies below the text's top edge, in page units.
struct WrappedLine {
    QString text;
    double top = 0;
    double bottom = 0;
};
// The lines `text` breaks into in a box `width` page units wide (a report row that goes on over a
// page break is cut between two lines). The last line's bottom is the wrappedTextHeight.
std::vector<WrappedLine> wrappedTextLines(const QString &text, double width, const TextStyle &style);

class PageRenderer {
public:
    // Paints one page with its top-left paper corner at the painter's origin, one page unit being
    // `scale` device pixels (a printer at 1200 dpi: 1200 / 96).
    static void paint(QPainter &painter, const Page &page, double scale);
    // Paints every page onto a printer or PDF writer that is set up for full-page painting
    // (see preparePrinter/preparePdf in print_output.h); starts a new sheet between pages. Each
    // page is taken from the source, painted and let go before the next one.
    static void paintAll(QPainter &painter, QPagedPaintDevice &device, const PageSource &pages);
    static void paintAll(QPainter &painter, QPagedPaintDevice &device, const PageList &pages);
    // The page as a picture at `dpi` (preview thumbnails, tests).
    static QImage toImage(const Page &page, double dpi = 96.0);
};

} // namespace vz
