#pragma once
// The settings lists ("Beállítások"): the list files of the plant's own tractor and trailer
// plates, the delivery addresses and the e-mail addresses, which feed the drop-downs of the
// customer data sheet and the mail sender. A list grows by one typed entry ("Rögzít") or is edited
// as a whole and saved. The files lie in the working directory, where those screens read them, and
// are replaced in one step when saved. One window for the run.
#include "ui/screen.h"

class QLineEdit;
class QPlainTextEdit;

namespace vz {

class SettingsListsScreen : public Screen {
    Q_OBJECT
public:
    explicit SettingsListsScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    // Loads the boxes from their files; a box the user has edited and not saved keeps its text.
    void onActivated() override;

private:
    void addPlates();
    void savePlates();
    void addAddress();
    void saveAddresses();
    void addEmail();
    void saveEmails();

    // Saves the box (with `entry` appended when it is not empty) to its file; on success the box
    // shows what was saved and the screens fed by the file reload it. A failure leaves the box and
    // the typed entry as they were.
    void save(QPlainTextEdit *box, const QString &entry = QString());

    QPlainTextEdit *m_tractorPlates;
    QPlainTextEdit *m_trailerPlates;
    QPlainTextEdit *m_addresses;
    QPlainTextEdit *m_emails;
    QLineEdit *m_newTractorPlate;
    QLineEdit *m_newTrailerPlate;
    QLineEdit *m_newAddress;
    QLineEdit *m_newEmail;
};

} // namespace vz
