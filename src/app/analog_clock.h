#pragma once
// A round analog clock showing the current time, repainted every second.
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace vz {

class AnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClock(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {150, 150}; }
    // The time shown (the current time unless a fixed one is set, e.g. for pictures).
    QTime time() const;
    void setFixedTime(const QTime &time)
    {
        m_fixed = time;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QTime m_fixed;
};

} // namespace vz
