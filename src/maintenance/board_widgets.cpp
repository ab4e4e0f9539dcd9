/*
 * Paints the parts of a status board and loads its icons. Setters store the new state and request
 * a repaint, while the paint events only read that state. The caption of a panel is placed ahead
 * of painting, whenever the symbols or the size change, so drawing and the public getters use the
 * same area and font. Icons are read once, at construction, and a picture from the resources
 * stands in where no file can be used.
 */
#include "maintenance/board_widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

namespace vz::maintenance {

namespace {
// Shared by the lamps and the icons, so both take up the same square on the board.
constexpr int iconSize = 24;

// Derives the resource path from the file name, so "Apply.ico" becomes ":/maintenance/Apply.svg".
// The icon names must therefore end in a three-letter extension and match the resource names.
QString builtInPath(StatusIcon icon)
{
    QString name = iconFileName(icon);
    name.chop(4); // ".ico"
    return QStringLiteral(":/maintenance/") + name + QStringLiteral(".svg");
}
} // namespace

FloorPlanView::FloorPlanView(QWidget *parent) :
    QWidget(parent), m_plan(new QSvgRenderer(QStringLiteral(":/maintenance/floor_plan.svg"), this))
{
    setObjectName(QStringLiteral("floorPlan"));
    // Without this the palette colour set below would not be painted, and transparent parts of the
    // plan would show the parent instead of white.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void FloorPlanView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_plan->render(&painter, QRectF(rect().adjusted(2, 2, -2, -2)));
}

StatusLed::StatusLed(QWidget *parent) : QWidget(parent)
{
    setFixedSize(iconSize, iconSize);
    // Clicks pass through the lamp to the widget beneath it, so a panel also reacts where a lamp
    // covers it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Set here because setFaulty(false) on a new lamp returns early and would leave it without a
    // name.
    setAccessibleName(stateText(m_faulty));
}

QString StatusLed::stateText(bool faulty)
{
    return faulty ? QStringLiteral("hibás") : QStringLiteral("rendben");
}

void StatusLed::setFaulty(bool faulty)
{
    if (m_faulty == faulty)
        return;
    m_faulty = faulty;
    setAccessibleName(stateText(m_faulty));
    update();
}

QColor StatusLed::color() const
{
    return m_faulty ? QColor(220, 20, 20) : QColor(20, 200, 40);
}

void StatusLed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the outline: half of the 1.2 pen lies outside the ellipse, and
    // antialiasing needs a little more.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor c = color();
    QRadialGradient glow(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    glow.setColorAt(0, c.lighter(190));
    glow.setColorAt(0.45, c);
    glow.setColorAt(1, c.darker(160));
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.setBrush(glow);
    painter.drawEllipse(r);
}

DevicePanel::DevicePanel(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    placeCaption();
}

void DevicePanel::setSymbols(const QList<QRect> &symbols)
{
    m_symbols = symbols;
    placeCaption();
    update();
}

void DevicePanel::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeCaption();
}

// Finds the caption area and font. With a 200 by 100 panel, inner spans x 3 to 196 and y 2 to 97;
// a 24-pixel symbol at (10, 60) leaves y 2 to 59 above, 84 to 97 below, x 34 to 196 on the right
// and 3 to 9 on the left. Size is the outer loop, so a later band at a larger size wins over an
// earlier band at a smaller one.
void DevicePanel::placeCaption()
{
    const QRect inner = rect().adjusted(3, 2, -3, -2);
    QRect covered; // what the symbols cover of the panel
    // Parts of a symbol outside the panel do not count, and several symbols merge into one
    // bounding rectangle, gaps included.
    for (const QRect &r : m_symbols)
        covered |= r.intersected(inner);
    QList<QRect> bands{inner};
    if (!covered.isEmpty()) {
        // QRect edges are inclusive, hence the steps of one pixel. A symbol touching an edge gives
        // an empty band there, which the loop skips.
        bands = {QRect(QPoint(inner.left(), inner.top()), QPoint(inner.right(), covered.top() - 1)),
                 QRect(QPoint(inner.left(), covered.bottom() + 1), QPoint(inner.right(), inner.bottom())),
                 QRect(QPoint(covered.right() + 1, inner.top()), QPoint(inner.right(), inner.bottom())),
                 QRect(QPoint(inner.left(), inner.top()), QPoint(covered.left() - 1, inner.bottom()))};
    }
    QFont base = font();
    base.setBold(true);
    // The first band, in this order, that holds the caption whole in the largest font.
    for (int size = base.pointSize(); size >= 5; --size) {
        QFont f = base;
        f.setPointSize(size);
        const QFontMetrics metrics(f);
        for (const QRect &band : bands) {
            if (band.isEmpty())
                continue;
            // The text wraps at the band's width but may still run past its height, or past its
            // width with one long word, so the whole rectangle is tested.
            if (band.contains(metrics.boundingRect(band, captionFlags, text()))) {
                m_captionArea = band;
                m_captionFont = f;
                return;
            }
        }
    }
    // Reached when nothing fits down to 5 points, or when the font is set in pixels and its point
    // size is -1. The caption then uses the whole inner area and may run under the symbols.
    m_captionArea = inner;
    m_captionFont = base;
}

void DevicePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The alpha rises from 170 at rest to 215 under the mouse and 235 when pressed, so what lies
    // behind shows through less and less.
    QColor fill(255, 255, 235, isDown() ? 235 : (underMouse() ? 215 : 170));
    painter.setPen(QPen(hasFocus() ? QColor(30, 90, 200) : QColor(90, 90, 90), hasFocus() ? 2 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 4, 4);
    painter.setFont(m_captionFont);
    painter.setPen(Qt::black);
    painter.drawText(m_captionArea, captionFlags, text());
}

QPixmap StatusIconSet::builtIn(StatusIcon icon)
{
    return QIcon(builtInPath(icon)).pixmap(iconSize, iconSize);
}

StatusIconSet::StatusIconSet(const QString &programDir)
{
    for (int i = 0; i < 6; ++i) {
        const auto icon = StatusIcon(i);
        const QString path = QDir(programDir).filePath(iconFileName(icon));
        QPixmap pm;
        // An empty directory must be excluded here, because QDir takes it as the current directory
        // and icons would be picked up from there.
        if (!programDir.isEmpty() && QFileInfo(path).isFile()) {
            QImageReader reader(path);
            const QImage image = reader.read();
            if (image.isNull())
                m_problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reader.errorString());
            else
                pm =
                    QPixmap::fromImage(image.scaled(iconSize, iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        // A null pixmap means either no file or an unreadable one; both end with the built-in
        // picture, so each of the six slots is filled.
        m_pixmaps[size_t(i)] = pm.isNull() ? builtIn(icon) : pm;
    }
}

} // namespace vz::maintenance
