#include "intake/traces_mail_screen.h"
#include "net/mailer.h"
#include "ui/form.h"
#include "ui/mail_report.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace vz::intake {

TracesMailScreen::TracesMailScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Traces email küldés..."), parent)
{
    setObjectName(QStringLiteral("tracesMailScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(536, 273);

    auto *root = new QHBoxLayout(this);
    // The body has no caption of its own on this window; screen readers name it.
    m_body = form::textEdit(this, QStringLiteral("messageBody"));
    form::uncaptioned(m_body, QStringLiteral("Üzenet"));
    root->addWidget(m_body, 1);

    auto *grid = new QGridLayout;
    root->addLayout(grid);
    // Each field takes two rows, caption then input, so the four fields fill rows 0 to 7. The
    // counter ends at 8, where the buttons go, and row 9 takes the spare height.
    int row = 0;
    // Each caption above its field.
    auto field = [&](const QString &caption, const QString &name, const QString &value) {
        QLineEdit *e = form::lineEdit(this, name);
        e->setText(value);
        grid->addWidget(form::caption(caption, e), row++, 0);
        grid->addWidget(e, row++, 0);
        return e;
    };
    // The sender and recipient are copied from the settings once, when the window is built; send()
    // uses whatever the fields hold by then.
    m_sender = field(QStringLiteral("Feladó:"), QStringLiteral("senderAddress"), ctx.mail.sender);
    m_senderName =
        field(QStringLiteral("Feladó neve:"), QStringLiteral("senderName"), QStringLiteral("Kovarét-ZB Kft. Traces"));
    m_recipient = field(QStringLiteral("Címzett:"), QStringLiteral("recipientAddress"), ctx.mail.recipient);
    m_subject =
        field(QStringLiteral("Üzenet tárgya:"), QStringLiteral("subject"), QStringLiteral("Beérkezett külföldi"));
    auto *buttons = new QHBoxLayout;
    m_send = form::button(this, QStringLiteral("Elküld"), QStringLiteral("sendButton"));
    m_close = form::button(this, QStringLiteral("Bezár"), QStringLiteral("closeButton"));
    buttons->addWidget(m_send);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, row, 0);
    grid->setRowStretch(row + 1, 1);

    onEvent(m_send, &QPushButton::clicked, [this] { send(); });
    onEvent(m_close, &QPushButton::clicked, [this] { closeScreen(); });
}

void TracesMailScreen::prepare(const QStringList &bodyLines)
{
    m_body->clear();
    m_body->setPlainText(bodyLines.join(QLatin1Char('\n')));
    m_send->setEnabled(true); // a new notification may be sent
}

QString TracesMailScreen::body() const
{
    return m_body->toPlainText();
}

void TracesMailScreen::showEvent(QShowEvent *e)
{
    Screen::showEvent(e);
    // Restoring a minimized window is a spontaneous event and does not by itself count as a new
    // showing.
    if (!e->spontaneous())
        m_send->setEnabled(true);
}

void TracesMailScreen::onActivated()
{
    // Coming back to the window allows another send (the box confirming a send is no return).
    m_send->setEnabled(true);
}

// Only the body is dropped. The addresses, sender name and subject stay as the user left them.
void TracesMailScreen::closeEvent(QCloseEvent *e)
{
    m_body->clear();
    m_send->setEnabled(true);
    Screen::closeEvent(e);
}

void TracesMailScreen::closeScreen()
{
    // Goes through close() so that the button and the window frame both end in closeEvent() and
    // its reset.
    close();
}

void TracesMailScreen::send()
{
    // The account that logs in comes from the settings; the sender field only sets the From address.
    const net::MailSettings &settings = ctx.mail;
    net::MailMessage message;
    message.fromAddress = m_sender->text();
    message.fromName = m_senderName->text();
    message.to = m_recipient->text();
    message.subject = m_subject->text();
    message.body = m_body->toPlainText();
    const net::MailResult result = net::sendMail(settings, message);
    if (reportMailResult(ctx.dialogs, this, result, m_recipient->text()))
        m_send->setEnabled(false); // the same notification is not sent twice
}

} // namespace vz::intake
