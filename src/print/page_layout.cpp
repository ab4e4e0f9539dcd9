/*
 * Describes printed pages as lists of items in page units and paints them on any paint device. The
 * add functions of Page append items, and PageRenderer::paint() draws them in that order, so a
 * later item covers an earlier one. A single scale factor turns page units into device units,
 * which lets the same page serve for paper and for an image. The measuring functions use the fonts
 * of fontFor() at scale 1, so a caller can plan a layout in page units before anything is painted.
 * Several pages reach the renderer through a PageSource, one at a time.
 */
#include "print/page_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace vz {

TextStyle TextStyle::ofHeight(double units, bool bold)
{
    TextStyle s;
    // An inch has 72 points, so a height of kUnitsPerInch units gives 72 points and half of it 36.
    s.pointSize = units * 72.0 / kUnitsPerInch;
    s.bold = bold;
    return s;
}

// An invalid size becomes A4. The size is stored as given; the orientation is applied in
// sizeUnits().
Page::Page(QPageLayout::Orientation orientation, const QPageSize &size) :
    m_orientation(orientation), m_size(size.isValid() ? size : QPageSize(QPageSize::A4))
{}

QSizeF Page::sizeUnits() const
{
    // Millimetres are exact for the ISO sizes (the point size is rounded to whole points).
    const QSizeF mm = m_size.size(QPageSize::Millimeter);
    QSizeF units(mm.width() * kUnitsPerInch / 25.4, mm.height() * kUnitsPerInch / 25.4);
    // A4 is 210 by 297 mm, so in landscape the width comes from the 297 and the height from the
    // 210.
    if (m_orientation == QPageLayout::Landscape)
        units.transpose();
    return units;
}

PageItem &Page::addText(const QRectF &rect, const QString &text, const TextStyle &style)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = rect;
    item.text = text;
    item.style = style;
    m_items.push_back(std::move(item));
    return m_items.back();
}

// A width of 0 gives no outline and an invalid fill no background. The line colour is not a
// parameter: a caller who wants another one sets lineColor through the returned reference.
PageItem &Page::addFrame(const QRectF &rect, double lineWidth, const QColor &fill)
{
    PageItem item;
    item.kind = PageItem::Kind::Frame;
    item.rect = rect;
    item.lineWidth = lineWidth;
    item.fill = fill;
    m_items.push_back(std::move(item));
    return m_items.back();
}

PageItem &Page::addRule(const QLineF &line, double lineWidth)
{
    PageItem item;
    item.kind = PageItem::Kind::Rule;
    item.line = line;
    item.lineWidth = lineWidth;
    m_items.push_back(std::move(item));
    return m_items.back();
}

PageItem &Page::addHorizontalRule(double x1, double x2, double y, double lineWidth)
{
    return addRule(QLineF(x1, y, x2, y), lineWidth);
}

PageItem &Page::addVerticalRule(double x, double y1, double y2, double lineWidth)
{
    return addRule(QLineF(x, y1, x, y2), lineWidth);
}

// An invalid fill does not make the band invisible, as it does the background of a frame: paint()
// then uses a light grey.
PageItem &Page::addBand(const QRectF &rect, const QColor &fill)
{
    PageItem item;
    item.kind = PageItem::Kind::Band;
    item.rect = rect;
    item.fill = fill;
    m_items.push_back(std::move(item));
    return m_items.back();
}

PageItem &Page::addPicture(const QRectF &rect, const QImage &image, bool keepAspect)
{
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = rect;
    item.image = image;
    item.keepAspect = keepAspect;
    m_items.push_back(std::move(item));
    return m_items.back();
}

// The texts come in the order they were added, not by their place on the page. Empty ones are
// included, although paint() skips them.
QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &item : m_items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

PageListSource::PageListSource(PageList pages) : m_pages(std::make_shared<const PageList>(std::move(pages)))
{}

PageListSource::PageListSource(std::shared_ptr<const PageList> pages) : m_pages(std::move(pages))
{}

// The list must outlive the source and also every page pointer taken from it, since none of them
// keeps it alive.
PageListSource PageListSource::over(const PageList &pages)
{
    // An owner-less pointer: the caller keeps the pages.
    return PageListSource(std::shared_ptr<const PageList>(std::shared_ptr<const PageList>(), &pages));
}

int PageListSource::pageCount() const
{
    return int(m_pages->size());
}

// When the source owns its list, a returned page stays valid even after the source is gone. The
// index is checked in debug builds only.
std::shared_ptr<const Page> PageListSource::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    // Shares the ownership of the whole list (if any), pointing at the one page.
    return std::shared_ptr<const Page>(m_pages, &(*m_pages)[size_t(index)]);
}

void installFontSubstitutions()
{
    // A static initialiser runs once, so fontFor() can call this function each time without
    // registering the names again.
    static const bool done = [] {
        // Metric-compatible replacements, so a layout measured for the Windows fonts keeps its lines.
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)done;
}

QFont fontFor(const TextStyle &style, double deviceUnitsPerPageUnit, int deviceDpiY)
{
    installFontSubstitutions();
    QFont font(style.family);
    // The wanted letter height in device pixels is points * 96/72 * scale; the device turns a point
    // size into pixels with its own resolution, so the point size is corrected by that ratio.
    const double dpi = deviceDpiY > 0 ? deviceDpiY : kUnitsPerInch;
    // When the scale is the device's dpi divided by kUnitsPerInch, as for paper, the factors
    // cancel and 12 points stay 12. At half that scale on the same device they become 6.
    const double points = style.pointSize * deviceUnitsPerPageUnit * kUnitsPerInch / dpi;
    // Qt accepts only point sizes above zero, so a tiny scale or a zero size is raised to 0.1.
    font.setPointSizeF(points > 0.1 ? points : 0.1);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStyleStrategy(QFont::PreferOutline);
    // Glyph positions follow the font's design metrics, not the screen's hinted ones, so the
    // preview and the paper break lines at the same places.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Shrinks the font so that the text fits on one line, and never enlarges it. A text 200 wide in a
// width of 100 gets the factor 0.49, so 12 points become 5.88, unless minFittedSize sets a higher
// floor. At that floor the text may still be too wide.
QFont fittedToWidth(QFont font, const QString &text, double width, QPaintDevice *device)
{
    const double wide = QFontMetricsF(font, device).horizontalAdvance(text);
    if (wide <= width || wide <= 0 || width <= 0)
        return font;
    // Glyph advances do not shrink exactly with the size: a little is kept in hand.
    const double factor = std::max(minFittedSize, width / wide * 0.98);
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

namespace {

QRectF scaled(const QRectF &r, double s)
{
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

// Returns a plain int because Qt's text functions take alignment and text flags such as
// TextWordWrap in one value.
int alignmentFlags(const TextStyle &style)
{
    int flags = 0;
    switch (style.align) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Centre:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (style.valign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (style.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QPen penOf(double widthUnits, const QColor &color, double scale)
{
    QPen pen(color);
    pen.setWidthF(widthUnits * scale);
    // A flat cap ends a rule exactly at its end points instead of half a line width beyond them.
    // The miter join keeps the corners of frames square.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Texts are measured on a device of one pixel per page unit, as the font of the style is made for it.
const QImage &unitDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // An inch is 0.0254 m. Setting the resolution makes a font's point size turn into pixels
        // at one pixel per page unit, whatever the screen's resolution is.
        const int dotsPerMeter = qRound(kUnitsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

double wrappedTextHeight(const QString &text, double width, const TextStyle &style)
{
    const QFont font = fontFor(style, 1.0, unitDevice().logicalDpiY());
    const QFontMetricsF metrics(font, &unitDevice());
    // The height of 1e6 stands for no limit. Wrapping is switched on even if the style has it off,
    // so the result is the height the text needs at this width.
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), alignmentFlags(style) | Qt::TextWordWrap, text).height();
}

std::vector<WrappedLine> wrappedTextLines(const QString &text, double width, const TextStyle &style)
{
    const QFont font = fontFor(style, 1.0, unitDevice().logicalDpiY());
    const QFontMetricsF metrics(font, &unitDevice());
    // Broken the way QPainter breaks a word-wrapped text: a line break in the text ends a line, the
    // lines are the font's leading apart and each starts on a whole pixel.
    QString laid = text;
    // QTextLayout breaks a line at the separator character, not at a newline. One character
    // replaces one, so the positions in the text stay the same.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, &unitDevice());
    // Only the horizontal part of the alignment applies here: the lines are stacked from 0
    // downwards, whatever the style's vertical alignment is.
    QTextOption option(Qt::Alignment(alignmentFlags(style) & Qt::AlignHorizontal_Mask));
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<WrappedLine> lines;
    const double leading = metrics.leading();
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        QString part = laid.mid(line.textStart(), line.textLength());
        // Drops the blanks and the separator at which the line was broken: they belong to the
        // line's text range but are not seen.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        // The line's own height, not QTextLine::height() (rounded up to a whole pixel).
        const double lineHeight = line.ascent() + line.descent();
        lines.push_back(WrappedLine{part, height, height + lineHeight});
        height += lineHeight;
    }
    layout.endLayout();
    return lines;
}

// Draws the items in the order they were added. The outer save and restore give the painter back
// with the caller's pen, font and render hints, so pages can be painted one after another.
void PageRenderer::paint(QPainter &painter, const Page &page, double scale)
{
    const int dpiY = painter.device() ? painter.device()->logicalDpiY() : int(kUnitsPerInch);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem &item : page.items()) {
        switch (item.kind) {
        case PageItem::Kind::Band:
            painter.fillRect(scaled(item.rect, scale), item.fill.isValid() ? item.fill : QColor(0xd9, 0xd9, 0xd9));
            break;
        case PageItem::Kind::Frame: {
            const QRectF r = scaled(item.rect, scale);
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            // The test matters: Qt draws a pen of width 0 as a line one pixel wide, not as
            // nothing.
            if (item.lineWidth > 0) {
                painter.setPen(penOf(item.lineWidth, item.lineColor, scale));
                // Without this, a brush the caller had set would fill the rectangle and cover the
                // background just painted.
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case PageItem::Kind::Rule:
            if (item.lineWidth > 0) {
                painter.setPen(penOf(item.lineWidth, item.lineColor, scale));
                painter.drawLine(QLineF(item.line.p1() * scale, item.line.p2() * scale));
            }
            break;
        case PageItem::Kind::Text: {
            if (item.text.isEmpty())
                break;
            const QRectF r = scaled(item.rect, scale);
            QFont font = fontFor(item.style, scale, dpiY);
            // Only a one-line text is shrunk to its rectangle. Wrapped texts and those with line
            // breaks keep their size, and what does not fit is clipped.
            if (!item.style.wrap && !item.text.contains(QLatin1Char('\n')))
                font = fittedToWidth(font, item.text, r.width(), painter.device());
            painter.setFont(font);
            painter.setPen(item.style.color.isValid() ? item.style.color : QColor(Qt::black));
            // Confines the clipping to this item; without the restore below, the following items
            // would be cut to this rectangle too. Intersecting respects a clip the caller has
            // already set.
            painter.save();
            painter.setClipRect(r, Qt::IntersectClip);
            painter.drawText(r, alignmentFlags(item.style), item.text);
            painter.restore();
            break;
        }
        case PageItem::Kind::Picture: {
            if (item.image.isNull())
                break;
            QRectF r = scaled(item.rect, scale);
            if (item.keepAspect) {
                // The largest size of the same proportions that fits, then centred: a 200 by 100
                // image in a 100 by 100 rectangle becomes 100 by 50 and starts 25 lower.
                QSizeF fit = QSizeF(item.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.x() + (r.width() - fit.width()) / 2, r.y() + (r.height() - fit.height()) / 2, fit.width(),
                           fit.height());
            }
            painter.drawImage(r, item.image);
            break;
        }
        }
    }
    painter.restore();
}

void PageRenderer::paintAll(QPainter &painter, QPagedPaintDevice &device, const PageSource &pages)
{
    // The horizontal resolution sets the scale for both directions.
    const double scale = device.logicalDpiX() / kUnitsPerInch;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize size;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const std::shared_ptr<const Page> page = pages.page(i);
        // The first page goes onto the sheet the device is already on, so its size and orientation
        // must have been set before this call.
        if (i > 0) {
            // The new layout has to be set before newPage(), as it applies to the page begun next.
            // It is set only where it differs from the page before.
            if (page->orientation() != orientation || !(page->pageSize() == size)) {
                QPageLayout layout(page->pageSize(), page->orientation(), QMarginsF(0, 0, 0, 0));
                device.setPageLayout(layout);
            }
            device.newPage();
        }
        orientation = page->orientation();
        size = page->pageSize();
        PageRenderer::paint(painter, *page, scale);
    }
}

void PageRenderer::paintAll(QPainter &painter, QPagedPaintDevice &device, const PageList &pages)
{
    // Borrowing the list without a copy is enough here, because the source lives only for the
    // duration of this call.
    paintAll(painter, device, PageListSource::over(pages));
}

QImage PageRenderer::toImage(const Page &page, double dpi)
{
    const double scale = dpi / kUnitsPerInch;
    const QSizeF size = page.sizeUnits() * scale;
    // At least one pixel each way: an image of zero width or height is null and cannot be painted
    // on.
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_RGB32);
    // paint() reads this resolution back from the image to size its fonts; without it the letters
    // would not match the scale of the rectangles.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage has undefined contents, and a page paints only its items, not the paper behind
    // them.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page, scale);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

} // namespace vz
