#pragma once
// The pieces of the floor-plan status board: the plan picture, the round status LEDs, the room
// panels that are clicked as a whole, and the six status icons.
#include "maintenance/maintenance_rules.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <array>

class QSvgRenderer;

namespace vz::maintenance {

// The floor-plan picture, stretched over the widget with a 2-pixel margin.
class FloorPlanView : public QWidget {
    Q_OBJECT
public:
    explicit FloorPlanView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_plan;
};

// A lit, round LED: green while the device works, red while it has an open ticket. A screen
// reader reads its state ("rendben", "hibás").
class StatusLed : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool faulty READ isFaulty)
public:
    explicit StatusLed(QWidget *parent = nullptr);
    void setFaulty(bool faulty);
    static QString stateText(bool faulty);
    bool isFaulty() const { return m_faulty; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_faulty = false;
};

// A room of the plan: a framed area with its caption; a click anywhere on it counts. The caption
// stands whole and clear of the lamps and icons that lie on the panel: in the first band they
// leave free (above them, below, right, left) that holds it in the largest font, the panel's bold
// font unless the caption fits only smaller.
class DevicePanel : public QAbstractButton {
    Q_OBJECT
public:
    explicit DevicePanel(const QString &caption, QWidget *parent = nullptr);
    // The lamps and icons lying on the panel, in the panel's coordinates.
    void setSymbols(const QList<QRect> &symbols);
    // Where the caption is drawn and in which font, and the flags it is drawn with.
    QRect captionArea() const { return m_captionArea; }
    QFont captionFont() const { return m_captionFont; }
    static constexpr int captionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCaption();

    QList<QRect> m_symbols;
    QRect m_captionArea;
    QFont m_captionFont;
};

// The six icons: each read from its file beside the program when there is one ("Apply.ico", ...),
// otherwise the built-in picture. A file that is there but cannot be read is replaced by the
// built-in picture too, and named in problems().
class StatusIconSet {
public:
    explicit StatusIconSet(const QString &programDir);
    const QPixmap &pixmap(StatusIcon icon) const { return m_pixmaps[size_t(icon)]; }
    // Files that were there but could not be read as pictures; empty when all is well.
    const QStringList &problems() const { return m_problems; }
    static QPixmap builtIn(StatusIcon icon);

private:
    std::array<QPixmap, 6> m_pixmaps;
    QStringList m_problems;
};

} // namespace vz::maintenance
