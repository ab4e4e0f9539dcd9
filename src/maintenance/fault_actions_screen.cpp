/*
 * Shows one fault ticket and lets the user extend its work log or close it. showTicket() fills the
 * window and sets m_id, which saving and closing depend on. Lines added by the user wait in
 * m_newEntries and appear in the edited log, but reach the database only through saveWorkLog() or
 * closeTicket(). After a closing, or when the ticket proves to be closed already, ticketClosed()
 * tells listeners to catch up.
 */
#include "maintenance/fault_actions_screen.h"
#include "data/convert.h"
#include "maintenance/maintenance_rules.h"
#include "maintenance/maintenance_ui.h"
#include "ui/form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vz::maintenance {

FaultActionsScreen::FaultActionsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Hibajegyzék műveletek"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("faultActionsScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildUi();
}

void FaultActionsScreen::buildUi()
{
    setFixedSize(519, 540);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);

    m_code = form::lineEdit(this, QStringLiteral("deviceCode"), {.readOnly = true, .bold = true});
    form::addRow(grid, 0, 0, QStringLiteral("Eszközkód:"), m_code);
    m_name = form::lineEdit(this, QStringLiteral("deviceName"), {.readOnly = true, .bold = true});
    form::addRow(grid, 1, 0, QStringLiteral("Eszköz megnevezése:"), m_name);
    m_description = form::textEdit(this, QStringLiteral("faultDescription"), {.readOnly = true, .bold = true});
    // Changing a copy of the current font keeps the bold style set by the form helper; a fresh
    // font would lose it.
    QFont big = m_description->font();
    big.setPixelSize(16);
    m_description->setFont(big);
    m_description->setFixedHeight(48);
    form::addRow(grid, 2, 0, QStringLiteral("Hiba leírása:"), m_description);
    m_storedLog = form::textEdit(this, QStringLiteral("storedWorkLog"), {.readOnly = true});
    m_storedLog->setFixedHeight(90);
    form::addRow(grid, 3, 0, QStringLiteral("Eddigi műveletek:"), m_storedLog);

    auto *elapsedRow = new QHBoxLayout;
    m_elapsed = form::totalLabel(this, QStringLiteral("elapsedDays"), {.red = true, .bold = true});
    m_elapsed->setText(QStringLiteral("0"));
    elapsedRow->addWidget(form::caption(QStringLiteral("Eltelt napok száma a bejelentéstől: "), m_elapsed));
    elapsedRow->addWidget(m_elapsed);
    elapsedRow->addStretch(1);
    root->addLayout(elapsedRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("actionTabs"));
    root->addWidget(m_tabs, 1);

    auto *closing = new QWidget(m_tabs);
    closing->setObjectName(QStringLiteral("closingTab"));
    auto *closingGrid = new QGridLayout(closing);
    m_reportDate = form::lineEdit(closing, QStringLiteral("reportDate"), {.readOnly = true, .bold = true});
    form::addRow(closingGrid, 0, 0, QStringLiteral("Bejelentés dátuma:"), m_reportDate);
    m_closeDate = form::dateEdit(closing, QStringLiteral("closeDate"));
    form::addRow(closingGrid, 1, 0, QStringLiteral("Hibajegy lezárásának ideje:"), m_closeDate);
    m_closedBy = form::comboBox(closing, QStringLiteral("closedBy"), false);
    form::addRow(closingGrid, 2, 0, QStringLiteral("Lezárást készítette:"), m_closedBy);
    auto *closeButton = form::button(closing, QStringLiteral("Lezár"), QStringLiteral("closeTicketButton"));
    closingGrid->addWidget(closeButton, 3, 1, Qt::AlignLeft);
    closingGrid->setRowStretch(4, 1);
    closingGrid->setColumnStretch(2, 1);
    m_tabs->addTab(closing, QStringLiteral("Lezárás..."));

    auto *more = new QWidget(m_tabs);
    more->setObjectName(QStringLiteral("workLogTab"));
    auto *moreGrid = new QGridLayout(more);
    m_operation = form::comboBox(more, QStringLiteral("operation"));
    m_operation->addItems(workLogOperations());
    form::addRow(moreGrid, 0, 0, QStringLiteral("Művelet:"), m_operation);
    m_other = form::lineEdit(more, QStringLiteral("otherText"));
    form::addRow(moreGrid, 1, 0, QStringLiteral("Egyéb:"), m_other);
    auto *addButton = form::button(more, QStringLiteral("Hozzáad"), QStringLiteral("addEntryButton"));
    moreGrid->addWidget(addButton, 1, 2);
    m_editedLog = form::textEdit(more, QStringLiteral("editedWorkLog"), {.readOnly = true});
    form::uncaptioned(m_editedLog, QStringLiteral("Műveletek"));
    moreGrid->addWidget(m_editedLog, 2, 0, 1, 3);
    auto *saveButton = form::button(more, QStringLiteral("Mentés"), QStringLiteral("saveWorkLogButton"));
    moreGrid->addWidget(saveButton, 3, 2);
    m_tabs->addTab(more, QStringLiteral("További..."));

    onEvent(m_closeDate, &QDateEdit::dateChanged, [this] { showElapsedDays(); });
    onEvent(addButton, &QPushButton::clicked, [this] { addEntry(); });
    onEvent(m_other, &QLineEdit::returnPressed, [this] { addEntry(); });
    onEvent(saveButton, &QPushButton::clicked, [this] { saveWorkLog(); });
    onEvent(closeButton, &QPushButton::clicked, [this] { closeTicket(); });
}

// Resets the window for another ticket. Lines added to the previous ticket but not saved are
// dropped here, so they cannot end up in the log of this one. Without actions the tabs are hidden
// and only the ticket data, the stored log and the elapsed days remain.
void FaultActionsScreen::showTicket(const FaultTicket &ticket, bool withActions)
{
    m_id = ticket.id;
    m_newEntries.clear();
    m_code->setText(ticket.kod);
    m_name->setText(ticket.megnev);
    m_description->setPlainText(ticket.hiba);
    m_reportDate->setText(ticket.bdatum);
    showStoredLog(ticket.muvelet);
    m_other->clear();
    m_operation->setCurrentIndex(0);
    // Refilled for each ticket, so a name picked for the previous one does not carry over. With no
    // staff in the settings the box stays empty and closeTicket() refuses to go on.
    m_closedBy->clear();
    m_closedBy->addItems(ctx.closingStaff); // the first name preselected
    m_closeDate->setDate(QDate::currentDate());
    // Called directly because dateChanged is not emitted when the close date was already today,
    // while the report date may have changed. The report date must be set before this.
    showElapsedDays();
    m_tabs->setVisible(withActions);
    emit ticketShown(ticket.kod);
    showFilled(this);
}

// Gives both logs the same starting text. It replaces the edited log completely, so unsaved lines
// vanish from view unless the caller appends them again.
void FaultActionsScreen::showStoredLog(const QString &stored)
{
    const QString shown = workLogLines(stored).join(QLatin1Char('\n'));
    m_storedLog->setPlainText(shown);
    m_editedLog->setPlainText(shown);
}

void FaultActionsScreen::showElapsedDays()
{
    // Days up to the close date picked (today until another is picked).
    const auto days = elapsedDays(m_reportDate->text(), m_closeDate->date());
    // A missing result is shown as 0, so 0 can mean the same day or a report date that gave no
    // count. A negative count is shown as it is.
    m_elapsed->setText(days ? QString::number(*days) : QStringLiteral("0"));
}

// Stamps the entry with today's date and puts the same text in the pending list and in the edited
// log, so the user sees exactly what will be stored. The chosen operation stays selected for the
// next entry.
void FaultActionsScreen::addEntry()
{
    const QString entry = workLogEntry(QDate::currentDate(), m_operation->currentText(), m_other->text());
    m_newEntries << entry;
    m_editedLog->appendPlainText(entry);
    m_other->clear();
}

void FaultActionsScreen::saveWorkLog()
{
    // No ticket has been loaded yet, so there is no record to write to.
    if (m_id.isEmpty())
        return;
    // Only the new lines go to the database, so what another workstation saved meanwhile stays.
    m_store.appendWorkLog(m_id, m_newEntries);
    // Cleared right after the append, so pressing the button again does not store the same lines
    // twice.
    m_newEntries.clear();
    // Read back from the store rather than taken from the screen, so lines saved by others appear
    // as well.
    showStoredLog(m_store.workLog(m_id));
}

// Checks the input first, then lets the store decide whether the ticket can still be closed. The
// window closes only on success; after a refusal it stays open with the pending lines kept.
void FaultActionsScreen::closeTicket()
{
    if (m_id.isEmpty())
        return;
    if (m_closedBy->currentText().isEmpty()) {
        ctx.dialogs.message(this,
                            QStringLiteral("Nincs kiválasztva, ki készítette a lezárást! "
                                           "(A karbantartók nevei a beállításokban adhatók meg.)"));
        return;
    }
    // Counted again from the dates, since the label shows 0 for a missing result too. A close date
    // one day before the report gives -1 and is refused, the same day gives 0 and passes, and with
    // no result the check is skipped.
    const auto days = elapsedDays(m_reportDate->text(), m_closeDate->date());
    if (days && *days < 0) {
        ctx.dialogs.message(this, QStringLiteral("A lezárás ideje nem lehet korábbi a bejelentés dátumánál!"));
        return;
    }
    // The work-log lines added here are stored with the closing, in one transaction.
    if (!m_store.closeTicket(m_id, dateText(m_closeDate->date()), m_closedBy->currentText(), m_elapsed->text(),
                             m_newEntries)) {
        // The refusal alone does not tell why, so the closing data is read: either the ticket no
        // longer exists, or someone else has closed it and the message can name who and when.
        const TicketClosing closing = m_store.closingOf(m_id);
        if (!closing.found) {
            ctx.dialogs.message(this, ticketGoneMessage());
            return;
        }
        // The last argument tells the message whether there are lines that have not been stored.
        ctx.dialogs.message(this, alreadyClosedMessage(closing.closedBy, closing.closeDate, !m_newEntries.isEmpty()));
        // Refreshing the log overwrites the edited text, so the pending lines are appended again
        // after it. They also stay in m_newEntries, where saveWorkLog() can still pick them up.
        showStoredLog(m_store.workLog(m_id));
        for (const QString &entry : m_newEntries)
            m_editedLog->appendPlainText(entry);
        emit ticketClosed(); // the board shows the ticket closed
        return;
    }
    // These lines were stored together with the closing, so keeping them would let a later save
    // add them a second time.
    m_newEntries.clear();
    emit ticketClosed();
    close();
}

} // namespace vz::maintenance
