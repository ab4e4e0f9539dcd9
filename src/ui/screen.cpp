/*
 * Styles a caption label as the title band and turns window activation into a refresh hook for
 * derived screens. On deactivation event() notes whether a modal dialog below this widget took the
 * focus. The next activation is then either swallowed or passed to activated(), which runs
 * onActivated() and shows a failure once until a run succeeds.
 */
#include "ui/screen.h"

#include <QApplication>
#include <QEvent>

namespace vz {

Screen::Screen(ScreenContext &context, const QString &caption, QWidget *parent) : QWidget(parent), ctx(context)
{
    setWindowTitle(caption);
}

QString Screen::bandText(const QString &caption)
{
    return QStringLiteral(" -= %1 =- ").arg(caption);
}

void Screen::setTitleBand(const QString &text)
{
    if (m_titleBand)
        m_titleBand->setText(text);
}

QString Screen::titleBandText() const
{
    return m_titleBand ? m_titleBand->text() : QString();
}

QLabel *Screen::makeTitleBand(const QString &initialText)
{
    m_titleBand = new QLabel(initialText.isEmpty() ? bandText(windowTitle()) : initialText, this);
    m_titleBand->setObjectName(QStringLiteral("titleBand"));
    m_titleBand->setAlignment(Qt::AlignCenter);
    QFont f = m_titleBand->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    m_titleBand->setFont(f);
    // A plain label does not paint its palette's Window colour by itself; without this the white
    // text would stand on the parent's background.
    m_titleBand->setAutoFillBackground(true);
    QPalette p = m_titleBand->palette();
    p.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x97));
    p.setColor(QPalette::WindowText, Qt::white);
    m_titleBand->setPalette(p);
    m_titleBand->setMargin(6);
    return m_titleBand;
}

bool Screen::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowDeactivate: {
        // A modal dialog of this screen (a message box, a file dialog) takes the focus: coming back
        // from it is not the user returning to the window.
        // (isAncestorOf() stops at window boundaries, and a dialog is a window of its own.)
        const QWidget *modal = QApplication::activeModalWidget();
        m_leftForOwnDialog = false;
        // The walk starts at the dialog's parent and climbs to the top, so a dialog opened from a
        // child widget or from another dialog counts too.
        for (const QWidget *w = modal ? modal->parentWidget() : nullptr; w; w = w->parentWidget())
            if (w == this)
                m_leftForOwnDialog = true;
        break;
    }
    case QEvent::WindowActivate:
        // Reading the flag also clears it, so one dialog suppresses one activation.
        if (std::exchange(m_leftForOwnDialog, false))
            break;
        activated();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void Screen::activated()
{
    try {
        onActivated();
        m_activationErrorShown = false;
        return;
    } catch (const Error &e) {
        if (!std::exchange(m_activationErrorShown, true))
            ctx.dialogs.error(this, e.text());
    } catch (const std::exception &e) {
        if (!std::exchange(m_activationErrorShown, true))
            ctx.dialogs.error(this, QString::fromUtf8(e.what()));
    }
}

} // namespace vz
