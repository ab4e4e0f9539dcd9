/*
 * Takes a fault report for one device and shows the tickets that device already has. showDevice()
 * puts the device into the widgets, prepare() resets the rest of the form and loadHistory() fills
 * the grid, so the widgets themselves hold the state of the report. record() turns them into a
 * ticket through newTicket(), stores it with or without a mail, then emits ticketStored() and
 * reloads the history. A click on a history row hands that row to the ticket actions screen
 * without its action tabs.
 */
#include "maintenance/fault_report_screen.h"
#include "data/convert.h"
#include "data/database.h"
#include "maintenance/fault_actions_screen.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/maintenance_ui.h"
#include "net/mailer.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/mail_report.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::maintenance {

FaultReportScreen::FaultReportScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Hibabejelentő"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("faultReportScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The widgets must exist before prepare() runs, since it writes to them and reads the device
    // code and name back from them.
    buildUi();
    guard([this] { prepare(); });
}

void FaultReportScreen::buildUi()
{
    setFixedSize(666, 451);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);

    m_code = form::lineEdit(this, QStringLiteral("deviceCode"), {.readOnly = true, .bold = true});
    m_code->setMaximumWidth(90);
    form::addRow(grid, 0, 0, QStringLiteral("Eszközkód:"), m_code);

    m_name = form::lineEdit(this, QStringLiteral("deviceName"), {.readOnly = true, .bold = true});
    form::addRow(grid, 1, 0, QStringLiteral("Eszköz megnevezése:"), m_name);
    m_place = form::comboBox(this, QStringLiteral("place"));
    m_place->addItems(otherPlaces());
    m_place->setEditText(otherPlacesDefault());
    form::uncaptioned(m_place, QStringLiteral("Hely"));
    m_place->setMinimumWidth(200);
    m_place->setVisible(false);
    grid->addWidget(m_place, 1, 2);

    // The picker is the source of the date: the visible text field is derived from it for display,
    // and newTicket() takes the stored date from the picker, not from that text.
    m_reportDate = form::dateEdit(this, QStringLiteral("reportDatePicker"));
    form::uncaptioned(m_reportDate, QStringLiteral("Bejelentés dátuma"));
    m_reportDate->setVisible(false);
    m_reportDateText = form::lineEdit(this, QStringLiteral("reportDate"), {.readOnly = true});
    m_reportDateText->setMaximumWidth(120);
    form::addRow(grid, 2, 0, QStringLiteral("Bejelentés dátuma:"), m_reportDateText);

    m_description = form::comboBox(this, QStringLiteral("faultDescription"));
    m_description->addItems(faultDescriptions());
    m_description->setFixedWidth(504);
    form::addRow(grid, 3, 0, QStringLiteral("Hiba leírása:"), m_description, 2);
    grid->setColumnStretch(1, 1);

    auto *mailRow = new QHBoxLayout;
    m_sendMail = form::checkBox(this, QStringLiteral("Email küldés"), QStringLiteral("sendMail"));
    m_recipient = form::comboBox(this, QStringLiteral("recipient"));
    form::uncaptioned(m_recipient, QStringLiteral("Címzett"));
    m_recipient->setMinimumWidth(260);
    m_recipient->setEnabled(false);
    mailRow->addWidget(m_sendMail);
    mailRow->addWidget(m_recipient);
    mailRow->addStretch(1);
    auto *recordButton = form::button(this, QStringLiteral("Rögzít"), QStringLiteral("recordButton"));
    auto *printButton = form::button(this, QStringLiteral("Lista nyomtatása"), QStringLiteral("printHistoryButton"));
    mailRow->addWidget(recordButton);
    mailRow->addWidget(printButton);
    root->addLayout(mailRow);

    auto *historyCaption = new QLabel(QStringLiteral("Eszköz előzmények"), this);
    root->addWidget(historyCaption);
    m_grid = form::grid(this, QStringLiteral("historyGrid"), &m_history, QStringLiteral("Eszköz előzmények"));
    QFont italic = m_grid->font();
    italic.setItalic(true);
    m_grid->setFont(italic);
    root->addWidget(m_grid, 1);

    onEvent(m_sendMail, &QCheckBox::toggled, [this](bool on) { m_recipient->setEnabled(on); });
    onEvent(recordButton, &QPushButton::clicked, [this] { record(); });
    onEvent(printButton, &QPushButton::clicked, [this] { printHistory(); });
    onEvent(m_grid, &DataGrid::rowClicked, [this](int row) { openHistoryTicket(row); });
}

// The code and name have to be set before prepare(), which compares the name to decide on the
// place list and loads the history by the code. The mail checkbox is not touched, so it stays as
// the previous report left it.
void FaultReportScreen::showDevice(const QString &code, const QString &name)
{
    m_code->setText(code);
    m_name->setText(name);
    m_place->setEditText(otherPlacesDefault());
    m_recipient->clear();
    if (!ctx.mail.faultRecipient.isEmpty())
        m_recipient->addItem(ctx.mail.faultRecipient);
    // With no configured recipient this leaves both the list and the field empty.
    m_recipient->setEditText(ctx.mail.faultRecipient);
    prepare();
    showFilled(this);
}

void FaultReportScreen::prepare()
{
    // Only the device named "Egyéb->" needs a place from the user; for other names the list is
    // hidden.
    m_place->setVisible(m_name->text() == otherDeviceName());
    m_reportDate->setDate(QDate::currentDate());
    m_reportDateText->setText(shortDateText(m_reportDate->date()));
    m_description->setCurrentIndex(0);
    m_description->setEditText(m_description->itemText(0));
    loadHistory();
}

// A window left open past midnight gets the new day here. The place and the recipient are left
// alone too, unlike in showDevice().
void FaultReportScreen::onActivated()
{
    // Coming back to the window keeps the typed description; the date and the history are renewed.
    m_reportDate->setDate(QDate::currentDate());
    m_reportDateText->setText(shortDateText(m_reportDate->date()));
    loadHistory();
}

void FaultReportScreen::loadHistory()
{
    m_store.deviceHistory(m_history, m_code->text());
    m_grid->fitColumns();
}

NewFaultTicket FaultReportScreen::newTicket() const
{
    NewFaultTicket t;
    t.kod = m_code->text();
    // isHidden() tells whether the list itself was hidden, while isVisible() would also be false
    // whenever the whole window is not on screen. With the list hidden, its text is ignored and
    // the plain device name is stored.
    t.megnev = storedDeviceName(m_name->text(), !m_place->isHidden(), m_place->currentText());
    t.hiba = m_description->currentText();
    t.bdatum = dateText(m_reportDate->date());
    return t;
}

void FaultReportScreen::record()
{
    // Taken once, so the mail text and the stored row are built from the same values.
    const NewFaultTicket ticket = newTicket();
    if (!m_sendMail->isChecked()) {
        m_store.addTicket(ticket);
        emit ticketStored();
        loadHistory();
        return;
    }
    const QString shownDate = m_reportDateText->text();
    const QString recipients = m_recipient->currentText();
    net::MailMessage message;
    message.fromAddress = ctx.mail.sender;
    message.fromName = faultMailSenderName();
    message.to = recipients;
    message.subject = faultMailSubject(shownDate);
    // The crew is told the place too: the name as stored ("Egyéb->Kazán").
    message.body = faultMailBody(ticket.megnev, shownDate, ticket.hiba);
    // The ticket is written first, in a transaction kept only when the mail went out: a value the
    // table refuses (a description too long for its column) stops before any mail is sent, and a
    // mail that fails leaves no ticket. The outcome is shown once the transaction is over.
    struct MailNotSent {};
    // Declared outside the try block because both handlers need to know how far the mail got.
    net::MailResult result;
    try {
        ctx.db.transaction([&] {
            m_store.addTicket(ticket);
            result = net::sendMail(ctx.mail, message);
            // Leaving the transaction by an exception is what drops the ticket again. The local
            // type lets the first handler tell an unsent mail from an error of the database.
            if (result.outcome != net::MailOutcome::Sent)
                throw MailNotSent{};
        });
    } catch (const MailNotSent &) {
        reportMailResult(ctx.dialogs, this, result, recipients);
        return;
    } catch (...) {
        // The mail has announced the ticket but storing it failed at the end: the user must know.
        if (result.outcome == net::MailOutcome::Sent) {
            reportMailResult(ctx.dialogs, this, result, recipients);
            ctx.dialogs.message(this, mailSentTicketNotStoredMessage());
        }
        // Passed on after the warnings, so the caller still gets the original error;
        // ticketStored() is not emitted on this path.
        throw;
    }
    reportMailResult(ctx.dialogs, this, result, recipients);
    // Emitted only once the transaction is over, because the board answers by reading the open
    // tickets again.
    emit ticketStored();
    loadHistory();
}

void FaultReportScreen::openHistoryTicket(int row)
{
    auto *actions = startupScreen<FaultActionsScreen>(ctx, screen_keys::FaultActions);
    actions->showTicket(MaintenanceStore::ticketAt(m_history, row), false);
}

void FaultReportScreen::printHistory()
{
    // The lookup function supplies no value for any name, so the report is given nothing beyond
    // the history rows.
    showReport(ctx, this, QStringLiteral("\\templates\\eszkozhibalista.lrf"), m_history,
               [](const QString &) -> std::optional<QString> { return std::nullopt; });
}

void FaultReportScreen::closeEvent(QCloseEvent *event)
{
    // The next showDevice() decides again, through prepare(), whether the place list is needed.
    m_place->setVisible(false);
    Screen::closeEvent(event);
}

} // namespace vz::maintenance
