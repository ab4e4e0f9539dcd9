#pragma once
// The customer data sheet: fills the acceptance declaration ("ÁTVÉTELI NYILATKOZAT") of one of the
// export customers, prints it, saves it as a PDF in the PDF folder of the working directory, and
// prepares the mail that sends the PDFs. One window for the run; each ribbon command names the
// customer (arguments customerName, vatNumber, country).
//
// Each customer command starts a new declaration with every field empty. The PDFs made for a
// customer are collected as the attachments of the mail sender; choosing another customer starts
// the collection anew, so a mail never carries another customer's papers.
#include "paperwork/paperwork_rules.h"
#include "ui/screen.h"

#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace vz::paperwork {

class MailSenderScreen;

class DataSheetScreen : public Screen {
    Q_OBJECT
public:
    DataSheetScreen(ScreenContext &ctx, const QVariantMap &args, QWidget *parent = nullptr);

    // The customer of a ribbon command; every field of the declaration is emptied.
    Q_INVOKABLE void applyArguments(const QVariantMap &args);
    // The settings lists screen saved a list file: the lists fed by it follow.
    Q_INVOKABLE void reloadListFile(const QString &fileName);

    paperwork::Declaration declaration() const;

protected:
    void onActivated() override;

private:
    void buildUi();
    void reloadLists();
    QString writePdf(const paperwork::Declaration &d);
    MailSenderScreen *mailSender();
    void printAndSave();
    void saveOnly();
    void prepareMail();
    void editLists();
    void clearAfterOutput();
    void clearDeclaration();

    paperwork::Customer m_customer;
    QLabel *m_customerName;
    QLabel *m_vatNumber;
    QLabel *m_country;
    QLineEdit *m_invoiceNumber;
    QDateEdit *m_invoiceDate;
    QLineEdit *m_amount;
    QComboBox *m_tractorPlate;
    QComboBox *m_trailerPlate;
    QComboBox *m_address;
    QLineEdit *m_cmrNumber;
    QCheckBox *m_preview;
};

} // namespace vz::paperwork
