#pragma once
// The date picker of every screen: a QDateEdit that takes what the user types.
//
// - A click (or the focus) selects the section under the caret, so typing "2024" into the year
//   replaces the year.
// - A whole date typed in one go is taken as that date: "2024.05.01", "2024. 05. 01.",
//   "2024-05-01" (see readTypedDate). While it is being typed the field shows exactly the typed
//   text; it is read when the user leaves the field or presses Enter.
// - A typed text that is no date is refused: the date stays what it was and the user is told
//   (typedDateTexts::unreadable), through the dialogs of the screen the field sits on.
#include <QDate>
#include <QDateEdit>
#include <QString>

namespace vz {

namespace typedDateTexts {
// %1: the text as typed.
inline const QString unreadable =
    QStringLiteral("A beírt dátum nem olvasható: „%1”. Írja be így: ÉÉÉÉ.HH.NN (például 2024.05.01), "
                   "a dátum nem változott.");
} // namespace typedDateTexts

// A whole date as a user types it: a four-digit year, the month and the day (one or two digits
// each), separated by "." or "-" (the same one both times, blanks allowed around it), with an
// optional closing "." and blanks at either end. Anything else, or a day that does not exist
// ("2024.02.30"), gives an invalid QDate.
QDate readTypedDate(const QString &text);

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);

    // True while the field shows a typed text that has not been read yet.
    bool isTyping() const { return m_typing; }

signals:
    // A typed text was refused; the message has been shown.
    void typedDateRefused(const QString &typed);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows `text` as typed and keeps taking keys as plain text until the field is left.
    void startTyping(const QString &text);
    // Reads the typed text: the date it names, or a refusal with the message. True when taken.
    bool finishTyping();
    // finishTyping, and the message when the text is refused.
    void readTyped();
    void refuse();
    // Replaces the selection, or `before` characters before the caret and `after` after it, with
    // text (while a whole date is being typed).
    void editTyped(const QString &text, int before, int after);
    void selectSectionAtCaret();

    QString m_typed; // the characters typed since the field was entered or clicked
    QDate m_before; // the date before those characters
    QString m_refusedText; // the last typed text refused
    QPoint m_pressedAt; // where the mouse went down in the text
    bool m_typing = false;
};

} // namespace vz
