/*
 * Draws the clock face, marks and hands from scratch on each repaint, which a one-second timer
 * requests. Painting takes its time from time(), so a fixed time replaces the system clock while
 * the timer keeps running. The drawing uses a 200-unit square centred on the origin, whatever the
 * widget's size.
 */
#include "app/analog_clock.h"

#include <QPainter>
#include <QPainterPath>

namespace vz {

AnalogClock::AnalogClock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("analogClock"));
    setMinimumSize(110, 110);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_timer.start(1000);
}

QTime AnalogClock::time() const
{
    return m_fixed.isValid() ? m_fixed : QTime::currentTime();
}

void AnalogClock::paintEvent(QPaintEvent *)
{
    const QTime t = time();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // Scaling by the shorter side keeps the clock round: at 150 pixels the factor is 0.75 and the
    // face radius of 96 becomes 72 pixels.
    p.scale(side / 200.0, side / 200.0);

    // Face.
    QRadialGradient face(QPointF(-30, -30), 120);
    face.setColorAt(0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(1, QColor(0xd9, 0xde, 0xe4));
    p.setPen(QPen(QColor(0x5a, 0x67, 0x78), 4));
    p.setBrush(face);
    p.drawEllipse(QPointF(0, 0), 96, 96);

    // Marks: thick for hours, thin for minutes.
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(0x2d, 0x36, 0x42), i % 5 == 0 ? 4 : 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, i % 5 == 0 ? -78 : -84), QPointF(0, -89));
        // Sixty turns of 6 degrees make a full circle, so the hands start from an upright painter
        // again.
        p.rotate(6.0);
    }

    auto hand = [&p](double angle, double length, double width, const QColor &color) {
        p.save();
        p.rotate(angle);
        QPainterPath path;
        path.moveTo(-width / 2, 12);
        path.lineTo(-width / 4, -length);
        path.lineTo(width / 4, -length);
        path.lineTo(width / 2, 12);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
        p.restore();
    };
    // The minutes move the hour hand between marks: 15:30 gives 30 * (3 + 0.5) = 105 degrees.
    hand(30.0 * (t.hour() % 12 + t.minute() / 60.0), 50, 9, QColor(0x1f, 0x2d, 0x3d));
    hand(6.0 * (t.minute() + t.second() / 60.0), 74, 6, QColor(0x1f, 0x2d, 0x3d));
    hand(6.0 * t.second(), 82, 2, QColor(0xc0, 0x39, 0x2b));
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.drawEllipse(QPointF(0, 0), 5, 5);
}

} // namespace vz
