/*
 * Runs the login dialog from choosing a name to reporting who logged in. Choosing a name reads its
 * row into m_held and starts a photo fetch; a login attempt then checks the password field against
 * that held row without reading the database again. m_done marks a finished login and decides
 * whether a late photo is passed on and whether closing counts as giving up. m_photoRequest ties
 * each photo answer to the selection that asked for it.
 */
#include "app/login_window.h"
#include "app/access_levels.h"
#include "app/app_context.h"
#include "app/dashboard_client.h"
#include "data/passwords.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

LoginWindow::LoginWindow(AppContext &context, QWidget *parent) :
    QDialog(parent,
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
    ctx(context)
{
    setObjectName(QStringLiteral("loginWindow"));
    setWindowTitle(QStringLiteral("Bejelentkezés"));
    buildUi();
    // Comes after buildUi, because loadNames fills the combo box created there.
    guard(ctx, this, [this] { loadNames(); });
}

void LoginWindow::buildUi()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    QLinearGradient g(0, 0, 0, 340);
    g.setColorAt(0, QColor(0xe8, 0xee, 0xf5));
    g.setColorAt(1, QColor(0xc9, 0xd5, 0xe3));
    pal.setBrush(QPalette::Window, g);
    setPalette(pal);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(18, 14, 18, 18);
    layout->setHorizontalSpacing(14);
    auto *heading = new QLabel(QStringLiteral("BEJELENTKEZÉS"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 8);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: #2b5797;"));
    layout->addWidget(heading, 0, 0, 1, 2);

    auto *fields = new QVBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Felhasználónév:"), this);
    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("userName"));
    m_names->setEditable(false);
    m_names->setMinimumWidth(200);
    nameLabel->setBuddy(m_names);
    auto *passwordLabel = new QLabel(QStringLiteral("Jelszó:"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*" for each character
    passwordLabel->setBuddy(m_password);
    m_login = new QPushButton(QStringLiteral("Belépés"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    // Buttons in a QDialog are auto-default unless told otherwise. Enter reaches the login through
    // returnPressed instead, which passes viaButton as false.
    m_login->setAutoDefault(false);
    fields->addWidget(nameLabel);
    fields->addWidget(m_names);
    fields->addSpacing(6);
    fields->addWidget(passwordLabel);
    fields->addWidget(m_password);
    fields->addSpacing(10);
    fields->addWidget(m_login);
    fields->addStretch(1);
    layout->addLayout(fields, 1, 0);

    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setFixedSize(120, 150);
    m_photo->setScaledContents(true);
    m_photo->setFrameShape(QFrame::Box);
    layout->addWidget(m_photo, 1, 1);
    // Taken once all widgets are in the layout, since sizeHint is computed from them.
    setFixedSize(sizeHint());

    onEvent(ctx, this, m_names, &QComboBox::currentIndexChanged, [this] { chooseName(); });
    onEvent(ctx, this, m_login, &QPushButton::clicked, [this] { tryLogin(true); });
    onEvent(ctx, this, m_password, &QLineEdit::returnPressed, [this] { tryLogin(false); });
}

void LoginWindow::loadNames()
{
    ControlPanelStore store(ctx.db);
    const QStringList names = store.loginNames();
    const QSignalBlocker block(m_names); // nothing is chosen by filling the list
    m_names->clear();
    m_names->addItems(names);
    // Adding items to an empty combo box selects the first one, so the selection is taken back
    // here. Picking even the first name is then a real index change and reaches chooseName.
    m_names->setCurrentIndex(-1);
}

void LoginWindow::chooseName()
{
    // The old row goes before the new one is read. If the read throws, the previous user's
    // password and level are not left behind.
    m_held = LoginRow{};
    m_photo->clear();
    const QString name = m_names->currentText();
    ControlPanelStore store(ctx.db);
    m_held = store.loginRow(name);
    m_password->setFocus();
    // The photo comes when the dashboard server sends it; only the name still chosen gets it.
    const int request = ++m_photoRequest;
    DashboardClient(ctx.config)
        .fetchPictureLater(
            name + QStringLiteral(".jpg"), this,
            [this, request](const QImage &picture, const QString &error) { photoFetched(request, picture, error); });
}

void LoginWindow::photoFetched(int request, const QImage &picture, const QString &error)
{
    // Choosing one name gives request 1 and choosing another gives request 2; when the answer to 1
    // comes, 1 differs from 2 and it is dropped, error or not.
    if (request != m_photoRequest)
        return;
    if (!error.isEmpty()) {
        // After a login this window is hidden, so a failed photo fetch is passed over silently.
        if (!m_done)
            ctx.dialogs.error(this, error);
        return;
    }
    m_photo->setPixmap(QPixmap::fromImage(picture));
    // loggedIn has already gone out with whatever photo was there then, so a later one needs its
    // own signal.
    if (m_done)
        emit photoArrived(m_photo->pixmap());
}

void LoginWindow::tryLogin(bool viaButton)
{
    // The held row must belong to the name shown in the list. After a failed read m_held is a
    // fresh row, not the previous user's.
    if (m_names->currentText() != m_held.user || !passwordMatches(m_held.password, m_password->text())) {
        ctx.dialogs.message(this, QStringLiteral("Hibás  jelszó!"));
        m_password->clear();
        if (viaButton)
            m_password->setFocus();
        return;
    }
    if (!AccessRights::isLevel(m_held.level))
        return; // not a known level: nothing at all happens
    // Set before the signal, so whatever the receivers do, such as closing this window, already
    // counts as happening after the login.
    m_done = true;
    hide();
    emit loggedIn(m_held.user, m_held.level, photo());
}

// Gives a null pixmap while no photo has arrived for the chosen name.
QPixmap LoginWindow::photo() const
{
    return m_photo->pixmap();
}

void LoginWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the password field and Escape must not close the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key keeps it from QDialog, which would reject the dialog on Escape. The
        // line edit emits returnPressed before Enter comes up to here, so tryLogin still runs.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoginWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!m_done)
        emit closedByUser();
}

} // namespace vz
