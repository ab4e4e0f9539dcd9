#pragma once
// The TRACES notification e-mail ("Traces email küldés..."): the registration of a foreign
// own-slaughter delivery fills the message; the user sends it from here. One window for the run.
// After a send "Elküld" stays disabled until the window is closed, shown with a new notification or
// activated again.
#include "ui/screen.h"

#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vz::intake {

class TracesMailScreen : public Screen {
    Q_OBJECT
public:
    explicit TracesMailScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // Replaces the message body with these lines.
    void prepare(const QStringList &bodyLines);
    QString body() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void onActivated() override;

private:
    void send();
    void closeScreen();

    QPlainTextEdit *m_body;
    QLineEdit *m_sender;
    QLineEdit *m_senderName;
    QLineEdit *m_recipient;
    QLineEdit *m_subject;
    QPushButton *m_send;
    QPushButton *m_close;
};

} // namespace vz::intake
