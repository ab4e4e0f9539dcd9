#pragma once
// The login window: a name from the `login` table, its password, "Belépés" or Enter. It stays on
// top of the disabled main window until a login succeeds; closing it ends the program.
#include "app/control_panel_store.h"

#include <QDialog>
#include <QPixmap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vz {

struct AppContext;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    explicit LoginWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Fills the name list (done at creation).
    void loadNames();
    // Reads the chosen name's row and starts fetching its photo (every change of the selection);
    // the photo is shown when it arrives.
    void chooseName();
    // The login check, as "Belépés" (viaButton) or Enter does it.
    void tryLogin(bool viaButton);

    QComboBox *nameList() const { return m_names; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }
    QPixmap photo() const;
    const LoginRow &held() const { return m_held; }

signals:
    void loggedIn(const QString &user, const QString &level, const QPixmap &photo);
    // The chosen user's photo came only after the login.
    void photoArrived(const QPixmap &photo);
    // The user closed the window: the program ends.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    // A photo fetch has ended; only the latest one counts.
    void photoFetched(int request, const QImage &picture, const QString &error);

    AppContext &ctx;
    LoginRow m_held;
    bool m_done = false;
    int m_photoRequest = 0; // the latest photo fetch; older answers are dropped
    QComboBox *m_names = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_login = nullptr;
    QLabel *m_photo = nullptr;
};

} // namespace vz
