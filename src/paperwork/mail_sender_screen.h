#pragma once
// The e-mail sender: one message with PDF attachments through the SMTP server of the settings,
// over TLS from the first byte. The customer data sheet fills its subject, text and attachments;
// the user picks or types the recipients and sends. One window for the run.
//
// The account that logs in to the server is the one of the settings; the sender field only sets
// the From address, and the password is never put into a field.
#include "ui/screen.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vz::paperwork {

class MailSenderScreen : public Screen {
    Q_OBJECT
public:
    explicit MailSenderScreen(ScreenContext &ctx, QWidget *parent = nullptr);

    // A new message: this subject and these text lines (the attachments stay).
    void prepare(const QString &subject, const QStringList &lines);
    // Adds a file to the attachments unless it is there already.
    void addAttachment(const QString &path);
    void clearAttachments();
    QStringList attachments() const;

    // The settings lists screen saved a list file: the recipient list follows email.txt.
    Q_INVOKABLE void reloadListFile(const QString &fileName);

protected:
    void onActivated() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void showServerSettings();
    void reloadRecipients();
    void editLists();
    void chooseAttachment();
    void send();

    QLineEdit *m_sender;
    QLineEdit *m_senderName;
    QLineEdit *m_server;
    QLineEdit *m_port;
    QLineEdit *m_password;
    QComboBox *m_recipient;
    QLineEdit *m_subject;
    QTreeWidget *m_attachments;
    QPlainTextEdit *m_text;
};

} // namespace vz::paperwork
