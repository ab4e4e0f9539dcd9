/*
 * A frameless pop-up that stays on top, with a bold title, wrapped text and a close button, placed
 * at the bottom right of the primary screen. Title and text are set before popUp(), which works
 * out size and position from the content held at that moment. The close button calls
 * QWidget::close(), so the signal for the owner comes from closeEvent().
 */
#include "app/message_notifier.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vz {

MessageNotifier::MessageNotifier(QWidget *parent) :
    QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("messageNotifier"));
    setFrameShape(QFrame::Box);
    // A style sheet writes the "::" of a namespaced class name as "--".
    setStyleSheet(QStringLiteral("vz--MessageNotifier { background: #fffbe6; border: 1px solid #c9a43a; }"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("notifierTitle"));
    QFont f = m_titleLabel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    m_titleLabel->setFont(f);
    m_closeButton = new QPushButton(QStringLiteral("×"), this);
    m_closeButton->setObjectName(QStringLiteral("notifierClose"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(24, 24);
    m_closeButton->setToolTip(QStringLiteral("Bezárás"));
    top->addWidget(m_titleLabel, 1);
    top->addWidget(m_closeButton);
    layout->addLayout(top);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("notifierText"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    layout->addWidget(m_textLabel);
    setMinimumWidth(320);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void MessageNotifier::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void MessageNotifier::setText(const QString &text)
{
    m_text = text;
    QString shown = text;
    // Only the label's copy is converted; m_text keeps the "\r\n" form, so text() returns exactly
    // what was set.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_textLabel->setText(shown);
}

void MessageNotifier::popUp()
{
    adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Needs the size set by adjustSize(). With an available area 1920 wide, right() is 1919,
        // so a 320 wide pop-up starts at x = 1587.
        move(area.right() - width() - 12, area.bottom() - height() - 12);
    }
    show();
    raise();
}

// An accepted close() called from code emits closedByUser() too; hide() does not.
void MessageNotifier::closeEvent(QCloseEvent *event)
{
    QFrame::closeEvent(event);
    if (event->isAccepted())
        emit closedByUser();
}

} // namespace vz
