/*
 * Composes one e-mail in a window and hands it to net::sendMail(). The constructor builds the
 * widgets, then fills the server fields and the recipient list; prepare() and addAttachment() let
 * another screen fill in the message. No copy of the message is kept beside the widgets: send()
 * gathers their contents at the moment of the click, so what the window shows is what goes out.
 * The server fields are display only, as the sending takes its settings from ctx.mail.
 */
#include "paperwork/mail_sender_screen.h"
#include "net/mailer.h"
#include "paperwork/paperwork_ui.h"
#include "ui/form.h"
#include "ui/list_file.h"
#include "ui/mail_report.h"
#include "ui/screen_keys.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vz::paperwork {

MailSenderScreen::MailSenderScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Email"), parent)
{
    setObjectName(QStringLiteral("mailSenderScreen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Must come first: the calls below write through m_server, m_recipient and the other widget
    // pointers, which have no value until buildUi() sets them.
    buildUi();
    showServerSettings();
    // Created with the program: a missing email.txt leaves the list empty here and is reported
    // when the window is used.
    if (QFileInfo::exists(ctx.workFile(kEmailsFile))) {
        guard([this] { loadComboFromListFile(m_recipient, ctx.workFile(kEmailsFile), true); });
    }
}

void MailSenderScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand(bandText(QStringLiteral("Email küldés"))));

    auto *top = new QHBoxLayout;
    root->addLayout(top);
    auto *senderBox = new QGroupBox(QStringLiteral(" Feladó"), this);
    auto *senderGrid = new QGridLayout(senderBox);
    m_sender = form::lineEdit(senderBox, QStringLiteral("senderAddress"));
    // Filled from the settings here and nowhere else. showServerSettings() refreshes the server
    // fields but not this one, so an address the user typed survives hiding and showing the
    // window.
    m_sender->setText(ctx.mail.sender);
    form::addRow(senderGrid, 0, 0, QStringLiteral("Feladó email címe: "), m_sender);
    m_senderName = form::lineEdit(senderBox, QStringLiteral("senderName"));
    m_senderName->setText(QStringLiteral("Kovarét-ZB Kft."));
    form::addRow(senderGrid, 1, 0, QStringLiteral("Feladó neve:"), m_senderName);
    top->addWidget(senderBox, 3);

    auto *serverBox = new QGroupBox(QStringLiteral(" Email Szerver "), this);
    auto *serverGrid = new QGridLayout(serverBox);
    // The three server fields are read-only and send() does not read them; their texts come from
    // showServerSettings().
    m_server = form::lineEdit(serverBox, QStringLiteral("serverHost"), {.readOnly = true});
    form::addRow(serverGrid, 0, 0, QStringLiteral("Szerver: "), m_server);
    m_port = form::lineEdit(serverBox, QStringLiteral("serverPort"), {.readOnly = true});
    form::addRow(serverGrid, 1, 0, QStringLiteral("Port: "), m_port);
    m_password = form::lineEdit(serverBox, QStringLiteral("serverPassword"), {.readOnly = true});
    m_password->setEchoMode(QLineEdit::Password);
    form::addRow(serverGrid, 2, 0, QStringLiteral("Jelszó: "), m_password);
    top->addWidget(serverBox, 2);

    auto *recipientBox = new QGroupBox(QStringLiteral(" Címzett "), this);
    auto *recipientGrid = new QGridLayout(recipientBox);
    m_recipient = form::comboBox(recipientBox, QStringLiteral("recipient"));
    m_recipient->setMinimumWidth(320);
    form::addRow(recipientGrid, 0, 0, QStringLiteral("Címzett email címe:"), m_recipient);
    auto *editLists = form::button(recipientBox, QStringLiteral("Rögzít"), QStringLiteral("editListsButton"));
    recipientGrid->addWidget(editLists, 0, 2);
    m_subject = form::lineEdit(recipientBox, QStringLiteral("subject"));
    form::addRow(recipientGrid, 1, 0, QStringLiteral("Üzenet tárgya: "), m_subject, 2);
    // The top-level items of this tree are the attachment list itself, with the path as the text
    // of column 0. addAttachment(), attachments() and clearAttachments() all work on it directly.
    m_attachments = new QTreeWidget(recipientBox);
    m_attachments->setObjectName(QStringLiteral("attachments"));
    m_attachments->setAccessibleName(QStringLiteral("Melléklet"));
    m_attachments->setColumnCount(1);
    m_attachments->setHeaderLabels({QStringLiteral("Melléklet:")});
    m_attachments->setRootIsDecorated(false);
    m_attachments->setMinimumHeight(110);
    auto *attachmentsCaption = new QLabel(QStringLiteral(" Melléklet: "), recipientBox);
    attachmentsCaption->setBuddy(m_attachments);
    recipientGrid->addWidget(attachmentsCaption, 2, 0, Qt::AlignTop);
    recipientGrid->addWidget(m_attachments, 2, 1, 1, 2);
    auto *attachmentButtons = new QHBoxLayout;
    auto *add = form::button(recipientBox, QStringLiteral("Felvesz"), QStringLiteral("addAttachmentButton"));
    auto *clear = form::button(recipientBox, QStringLiteral("Töröl"), QStringLiteral("clearAttachmentsButton"));
    attachmentButtons->addStretch(1);
    attachmentButtons->addWidget(add);
    attachmentButtons->addWidget(clear);
    recipientGrid->addLayout(attachmentButtons, 3, 1, 1, 2);
    root->addWidget(recipientBox);

    auto *textBox = new QGroupBox(QStringLiteral(" Szöveg: "), this);
    auto *textLayout = new QVBoxLayout(textBox);
    m_text = form::textEdit(textBox, QStringLiteral("messageText"));
    form::uncaptioned(m_text, QStringLiteral("Szöveg"));
    m_text->setMinimumHeight(180);
    textLayout->addWidget(m_text);
    root->addWidget(textBox, 1);

    auto *sendRow = new QHBoxLayout;
    auto *sendButton = form::button(this, QStringLiteral("Elküld"), QStringLiteral("sendButton"));
    sendRow->addStretch(1);
    sendRow->addWidget(sendButton);
    root->addLayout(sendRow);
    resize(720, 640);

    // The this-> is needed: inside buildUi() the plain name editLists means the local button,
    // which hides the method.
    onEvent(editLists, &QPushButton::clicked, [this] { this->editLists(); });
    onEvent(add, &QPushButton::clicked, [this] { chooseAttachment(); });
    onEvent(clear, &QPushButton::clicked, [this] { clearAttachments(); });
    onEvent(sendButton, &QPushButton::clicked, [this] { send(); });
}

// Runs in the constructor and again whenever the program shows the window, so settings changed in
// between become visible. A set password is shown as eight asterisks whatever its length, and a
// missing one as an empty field.
void MailSenderScreen::showServerSettings()
{
    m_server->setText(ctx.mail.host);
    m_port->setText(QString::number(ctx.mail.port));
    // Only a mask: the password itself stays in the settings.
    m_password->setText(ctx.mail.password.isEmpty() ? QString() : QString(8, QLatin1Char('*')));
}

void MailSenderScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Only a show made by the program refreshes the fields.
    if (!event->spontaneous())
        showServerSettings();
}

void MailSenderScreen::prepare(const QString &subject, const QStringList &lines)
{
    m_text->clear();
    m_subject->setText(subject);
    // Each entry becomes a line of its own, and an empty entry an empty line. The recipient and
    // the sender stay as they were, like the attachments.
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
}

void MailSenderScreen::addAttachment(const QString &path)
{
    // Compares the exact text, so the same file written with other separators or another letter
    // case counts as a second attachment. Callers should pass native separators, as
    // chooseAttachment() does.
    if (attachments().contains(path))
        return;
    // The tree given as parent appends the item and owns it; clearing the tree deletes it.
    auto *item = new QTreeWidgetItem(m_attachments, {path});
    item->setToolTip(0, path);
}

void MailSenderScreen::clearAttachments()
{
    m_attachments->clear();
}

QStringList MailSenderScreen::attachments() const
{
    // Built anew from the tree at each call, in the order shown. The result is a copy, so later
    // changes of the tree do not reach it.
    QStringList out;
    for (int i = 0; i < m_attachments->topLevelItemCount(); ++i)
        out << m_attachments->topLevelItem(i)->text(0);
    return out;
}

void MailSenderScreen::reloadListFile(const QString &fileName)
{
    // Saves of the other list files are ignored, since this window offers addresses from email.txt
    // alone.
    if (fileName == kEmailsFile)
        guard([this] { reloadRecipients(); });
}

void MailSenderScreen::onActivated()
{
    reloadRecipients();
}

void MailSenderScreen::reloadRecipients()
{
    // What the user typed or chose stays; only the offered addresses follow the file.
    reloadKeepingText(m_recipient, ctx.workFile(kEmailsFile));
}

void MailSenderScreen::editLists()
{
    showStartupScreen(ctx, screen_keys::SettingsLists);
}

void MailSenderScreen::chooseAttachment()
{
    // Opens in the folder of the declarations' PDF files. An empty result means that nothing was
    // chosen, and the attachments stay unchanged.
    const QString file =
        ctx.dialogs.openFileName(this, QStringLiteral("Melléklet"), pdfFolder(ctx), QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        addAttachment(QDir::toNativeSeparators(file));
}

// Trims only the sender address; the name, recipient, subject and text go out exactly as they
// stand in the window. Nothing is cleared afterwards, so the same message can be corrected and
// sent again.
void MailSenderScreen::send()
{
    net::MailMessage message;
    message.fromAddress = m_sender->text().trimmed();
    message.fromName = m_senderName->text();
    message.to = m_recipient->currentText();
    message.subject = m_subject->text();
    message.body = m_text->toPlainText();
    message.attachments = attachments();
    // Throws before contacting the server when an attachment cannot be read or the port is not a
    // number: nothing is sent.
    const net::MailResult result = net::sendMail(ctx.mail, message);
    // Reached only when sendMail() returns. An exception leaves send() before this report.
    reportMailResult(ctx.dialogs, this, result, message.to);
}

} // namespace vz::paperwork
