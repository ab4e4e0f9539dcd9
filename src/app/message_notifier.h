#pragma once
// A small pop-up in the corner of the screen announcing a new message. Closing it (its close
// button) is the user's request to open the messenger.
#include <QFrame>

class QLabel;
class QPushButton;

namespace vz {

class MessageNotifier : public QFrame {
    Q_OBJECT
public:
    explicit MessageNotifier(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setText(const QString &text); // lines separated by "\r\n"
    QString title() const { return m_title; }
    QString text() const { return m_text; }

    // Shows it at the bottom right of the screen.
    void popUp();

signals:
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_title, m_text;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace vz
