#include "ui/date_edit.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>

namespace vz {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QLatin1Char('/');
}

// The screen the field sits on tells the user; a field outside any screen uses a message box.
void tell(QWidget *field, const QString &text)
{
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *screen = qobject_cast<Screen *>(w)) {
            screen->context().dialogs.message(field, text);
            return;
        }
    }
    WidgetDialogs().message(field, text);
}

} // namespace

QDate readTypedDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})\\s*([.-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,2})\\s*\\.?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    lineEdit()->installEventFilter(this);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString t = event->text();
    const bool printable = !t.isEmpty() && t.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    QLineEdit *edit = lineEdit();

    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Escape: {
            // Let go of the typed text: the date as it was.
            m_typing = false;
            m_typed.clear();
            const QSignalBlocker quiet(edit);
            edit->setText(textFromDateTime(dateTime()));
            selectSectionAtCaret();
            event->accept();
            return;
        }
        case Qt::Key_Backspace:
            editTyped(QString(), 1, 0);
            event->accept();
            return;
        case Qt::Key_Delete:
            editTyped(QString(), 0, 1);
            event->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: {
            // Moves the caret within the typed text (the line edit does not check that).
            const QSignalBlocker quiet(edit);
            static_cast<QObject *>(edit)->event(event);
            return;
        }
        default:
            break;
        }
        if (printable) {
            editTyped(t, 0, 0);
            event->accept();
            return;
        }
        // Enter, Tab, the arrows up and down: the typed text is read first.
        readTyped();
        QDateEdit::keyPressEvent(event);
        return;
    }

    if (!printable) {
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control && event->key() != Qt::Key_Alt)
            m_typed.clear();
        QDateEdit::keyPressEvent(event);
        return;
    }

    if (m_typed.isEmpty())
        m_before = date();
    m_typed += t;
    const QChar c = t.at(0);
    // A year followed by a separator is a whole date being typed; a character that belongs to no
    // date is taken as typed too, so that leaving the field tells the user.
    static const QRegularExpression yearThenSeparator(QStringLiteral("^\\d{4}\\D"));
    if (!c.isDigit() && (!isSeparator(c) || yearThenSeparator.match(m_typed).hasMatch())) {
        startTyping(m_typed);
        event->accept();
        return;
    }
    // The section under the caret takes the key; one it refuses (nothing changed) starts the typed
    // text, as the replacement of the whole field.
    const QString before = edit->text();
    const int caret = edit->cursorPosition();
    const QString selected = edit->selectedText();
    QDateEdit::keyPressEvent(event);
    if (c.isDigit() && edit->text() == before && edit->cursorPosition() == caret && edit->selectedText() == selected)
        startTyping(m_typed);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab moves from section to section; after a typed text it reads it and leaves the field.
    if (!m_typing)
        return QDateEdit::focusNextPrevChild(next);
    readTyped();
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    m_typed.clear();
    QDateEdit::focusInEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // Read first: the spin box puts back its last date on leaving when the text is none.
    const bool refused = m_typing && !finishTyping();
    m_typed.clear();
    QDateEdit::focusOutEvent(event);
    if (refused)
        refuse();
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    readTyped();
    m_typed.clear();
    QDateEdit::mousePressEvent(event);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress && m_typing) {
            // A click ends the typed text, as leaving the field does.
            readTyped();
        } else if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease && !m_typing) {
            // The line edit handles the click first; then the section under it is selected (a drag
            // keeps what it selected).
            static_cast<QObject *>(lineEdit())->event(event);
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if ((at - m_pressedAt).manhattanLength() < QApplication::startDragDistance()) {
                lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(at));
                selectSectionAtCaret();
            }
            m_typed.clear();
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::startTyping(const QString &text)
{
    m_typing = true;
    // Kept away from the spin box's own reading of the text, which would put the date back.
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    edit->setCursorPosition(text.size());
}

void DateEdit::editTyped(const QString &text, int before, int after)
{
    QLineEdit *edit = lineEdit();
    const QSignalBlocker quiet(edit);
    QString s = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        s.remove(at, edit->selectedText().size());
    } else {
        before = std::min(before, at);
        at -= before;
        s.remove(at, before + after);
    }
    s.insert(at, text);
    edit->setText(s);
    edit->setCursorPosition(at + text.size());
}

bool DateEdit::finishTyping()
{
    if (!m_typing)
        return true;
    m_typing = false;
    m_typed.clear();
    QLineEdit *edit = lineEdit();
    const QString typed = edit->text();
    const QDate read = readTypedDate(typed);
    const bool taken = read.isValid() && read >= minimumDate() && read <= maximumDate();
    setDate(taken ? read : m_before);
    // setDate leaves the text alone when the date does not change.
    const QString shown = textFromDateTime(dateTime());
    if (edit->text() != shown) {
        const QSignalBlocker quiet(edit);
        edit->setText(shown);
    }
    if (!taken)
        m_refusedText = typed;
    return taken;
}

void DateEdit::readTyped()
{
    if (m_typing && !finishTyping())
        refuse();
}

void DateEdit::refuse()
{
    tell(this, typedDateTexts::unreadable.arg(m_refusedText));
    emit typedDateRefused(m_refusedText);
}

void DateEdit::selectSectionAtCaret()
{
    // The spin box follows the caret with its current section (on a separator: the nearest one).
    setSelectedSection(sectionAt(currentSectionIndex()));
}

} // namespace vz
