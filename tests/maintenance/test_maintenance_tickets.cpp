// The fault report (storing a ticket, the mail to the maintenance staff through the TLS SMTP peer,
// the device history) and the fault ticket actions (the work log, closing with the elapsed days).
#include "maintenance/fault_actions_screen.h"
#include "maintenance/fault_report_screen.h"
#include "maintenance/maintenance_store.h"
#include "maintenance_fixture.h"
#include "peers/smtp_peer.h"
#include "print/pdf_reader.h"
#include "support/recording_dialogs.h"
#include "ui/report_preview.h"
#include "ui/screen_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::maintenance;
using namespace vz::test;

// Drives the fault report and the ticket actions screen like a user and then checks three places:
// the table row, the mails received by the SMTP peer, and the boxes caught by the recording
// dialogs. The environment and the peer are started once, while init() resets the data and
// settings before each test. The screens come from the registry and are kept between uses, so a
// test has to set the controls it depends on. Cases with a second workstation use another
// connection to the same database.
class MaintenanceTicketsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<MaintenanceEnv> m;
    // Started once, and its list of received mails grows over the whole run. Tests therefore
    // compare with a count taken at their own start, or look at the last mail only.
    SmtpPeer smtp;

    TestEnv &env() { return m->env; }
    // Takes the screen from the registry together with the context, so it is available without
    // having been opened from the board first. Since the registry keeps it, its controls may still
    // hold what an earlier test left in them.
    template <typename T> T *kept(const char *key)
    {
        return qobject_cast<T *>(m->registry->instance(QString::fromUtf8(key), env().ctx));
    }
    // Shows the report for a device as a click on the board would, with its code and name filled
    // in.
    FaultReportScreen *report(const QString &code, const QString &name)
    {
        auto *r = kept<FaultReportScreen>(screen_keys::FaultReport);
        r->showDevice(code, name);
        return r;
    }
    // Finds the ticket by way of its device: the code is read from the ticket's row, the history
    // of that code is loaded, and the row with the wanted ID is shown. If no row has that ID,
    // showTicket() is not called and the screen keeps its former content.
    FaultActionsScreen *actions(const QString &id, bool withActions = true)
    {
        auto *a = kept<FaultActionsScreen>(screen_keys::FaultActions);
        ResultModel model;
        MaintenanceStore(env().db).deviceHistory(model, ticketRow(env().db, id).value("kod").toString());
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.text(row, "ID") == id)
                a->showTicket(MaintenanceStore::ticketAt(model, row), withActions);
        return a;
    }
    // Points the mail settings at the test peer and applies the whole configuration, so changes
    // made to it just before the call take effect too. A test that alters the settings afterwards
    // has to call applyConfig() again.
    void useMail(bool on, const QString &recipient = "karbantartas@vagohid.test")
    {
        smtp.applyTo(env().config);
        env().config.mailSender = "vezerlopult@vagohid.test";
        env().config.mailFaultRecipient = recipient;
        env().ctx.applyConfig();
        Q_UNUSED(on);
    }
    // Ticks "Email küldés" (the kept window keeps its state between uses).
    void tickMail(QWidget *r)
    {
        // A click toggles the box, so it is clicked only when it is off. A box left ticked by an
        // earlier test would otherwise be switched off here.
        auto *box = child<QCheckBox>(r, "sendMail");
        if (!box->isChecked())
            click(box);
        QVERIFY(box->isChecked());
    }
    // Counts the whole table without a filter, which works because each test begins with the data
    // reset.
    int tickets() { return env().db.scalar("SELECT COUNT(*) FROM karbantartas").toInt(); }
    // The two date forms differ: the table stores 2021-03-05, while the screens, the mail and the
    // work log write "2021. 03. 05.".
    QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    QString shownToday() { return QDate::currentDate().toString("yyyy. MM. dd."); }

private slots:
    void initTestCase()
    {
        // When a check fails in initTestCase(), QtTest runs none of the tests, so a peer that does
        // not start is reported once with its reason.
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        m = std::make_unique<MaintenanceEnv>(QStringLiteral("t_maintenance_tickets"));
    }
    void cleanupTestCase() { m.reset(); }
    void init()
    {
        m->reset();
        // Set again for each test, because one of them empties the list. useMail() comes after it
        // and applies both changes.
        env().config.closingStaff = QStringList{"Gábor", "Zoltán", "István"};
        useMail(true);
    }

    // Two tickets are recorded with one visit to the screen, the first with a typed description
    // and the second with one from the list.
    void ticketWithoutMail()
    {
        FaultReportScreen *r = report("9", "Csizsmamosó");
        QVERIFY(r->isVisible());
        QCOMPARE(r->windowTitle(), QString("Hibabejelentő"));
        QCOMPARE(child<QLineEdit>(r, "reportDate")->text(), shownToday());
        auto *description = child<QComboBox>(r, "faultDescription");
        QCOMPARE(description->currentText(), QString("Nem melegít"));
        QCOMPARE(description->count(), 23);
        auto *mail = child<QCheckBox>(r, "sendMail");
        // The kept window may still have the box ticked from another test.
        if (mail->isChecked())
            click(mail);
        // The recipient can be chosen only while the mail box is ticked.
        QVERIFY(!child<QComboBox>(r, "recipient")->isEnabled());
        // Typed by hand, stored as typed; the same device twice gives two tickets.
        replaceText(description->lineEdit(), "Csöpög a csap, ég a lámpa");
        click(buttonByCaption(r, "Rögzít"));
        description->setCurrentIndex(4);
        click(buttonByCaption(r, "Rögzít"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        QCOMPARE(tickets(), 2);
        auto *history = child<DataGrid>(r, "historyGrid");
        QCOMPARE(history->model()->rowCount(), 2);
        QCOMPARE(cell(history, 0, "hiba"), QString("Lefolyórács hiányzik"));
        // The newest ticket is in row 0, so the first one recorded is in row 1.
        const QVariantMap first = ticketRow(env().db, cell(history, 1, "ID"));
        QCOMPARE(first.value("kod").toString(), QString("9"));
        QCOMPARE(first.value("megnev").toString(), QString("Csizsmamosó"));
        QCOMPARE(first.value("hiba").toString(), QString("Csöpög a csap, ég a lámpa"));
        QCOMPARE(first.value("bdatum").toString(), today());
        // A new ticket has no closing data and no work log. toString() gives an empty text for
        // NULL as well, so the check accepts either form.
        for (const char *empty : {"ldatum", "lezarva", "eltelt", "muvelet"})
            QCOMPARE(first.value(empty).toString(), QString());
        QVERIFY(smtp.received().isEmpty() || env().dialogs.messages.isEmpty());
    }

    // "TC" stands for places outside the device table. The chosen place is appended to "Egyéb->",
    // and the same joined name must reach both the mail and the table.
    void otherPlaceIsStoredAndMailedWithItsName()
    {
        const int before = smtp.received().size();
        FaultReportScreen *r = report("TC", "Egyéb->");
        auto *place = child<QComboBox>(r, "place");
        QVERIFY(place->isVisible());
        QCOMPARE(place->currentText(), QString("Hűtőautók"));
        QCOMPARE(place->count(), 17);
        tickMail(r);
        QVERIFY(child<QComboBox>(r, "recipient")->isEnabled());
        QCOMPARE(child<QComboBox>(r, "recipient")->currentText(), QString("karbantartas@vagohid.test"));
        click(buttonByCaption(r, "Rögzít"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        QCOMPARE(env().dialogs.messages, QStringList{"Az email elküldve:  \"karbantartas@vagohid.test\"  részére"});
        // One more than before, so a single click sends a single mail.
        QCOMPARE(smtp.received().size(), before + 1);
        const QJsonObject mail = SmtpPeer::inspect(smtp.received().last());
        QCOMPARE(mail["subject"].toString(), "Új eszköz hibajegy kiállítva - " + shownToday());
        QCOMPARE(mail["from_name"].toString(), QString("Kovarét-ZB Kft. Vezérlőpult"));
        QCOMPARE(mail["from_address"].toString(), QString("vezerlopult@vagohid.test"));
        QCOMPARE(mail["to"].toArray().first().toString(), QString("karbantartas@vagohid.test"));
        const QString body = mail["body"].toString();
        QVERIFY2(body.contains("Eszköz megnevezése: Egyéb->Hűtőautók"), qPrintable(body));
        QVERIFY2(body.contains("Hiba leírása: Nem melegít"), qPrintable(body));
        QVERIFY2(body.contains("Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás"), qPrintable(body));
        QCOMPARE(tickets(), 1);
        QCOMPARE(env().db.scalar("SELECT megnev FROM karbantartas").toString(), QString("Egyéb->Hűtőautók"));

        // A place picked from the list, and closing the window hides the list.
        r->showDevice("TC", "Egyéb->");
        // The mail box is still ticked from above, so this ticket also goes the way of sending
        // first and storing after.
        place->setCurrentIndex(place->findText("Kazán"));
        click(buttonByCaption(r, "Rögzít"));
        // The first ticket is still in the table, so the highest ID picks out the one just stored.
        QCOMPARE(env().db.scalar("SELECT megnev FROM karbantartas ORDER BY ID DESC LIMIT 1").toString(),
                 QString("Egyéb->Kazán"));
        r->close();
        // isHidden() looks at the widget's own state. isVisible() would be false anyway inside a
        // closed window and would prove nothing.
        QVERIFY(place->isHidden());
        r->showDevice("9", "Csizsmamosó");
        QVERIFY(place->isHidden());
    }

    // The ticket is stored only when the mail went out; a failed mail says why.
    void mailThatFailsStoresNoTicket_data()
    {
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("server"); // "up", "down", "untrusted" or "unknown"
        QTest::addColumn<QString>("why"); // in the OK box after the notice, or empty for an error box
        QTest::newRow("recipient refused") << "szerelo@elutasit.invalid"
                                           << "up" << QString();
        QTest::newRow("no server") << "karbantartas@vagohid.test"
                                   << "down"
                                   << "elutasította a kapcsolatot";
        QTest::newRow("untrusted certificate") << "karbantartas@vagohid.test"
                                               << "untrusted"
                                               << "tanúsítványa nem megbízható";
        QTest::newRow("name not found") << "karbantartas@vagohid.test"
                                        << "unknown"
                                        << "neve nem található";
    }
    void mailThatFailsStoresNoTicket()
    {
        QFETCH(QString, recipient);
        QFETCH(QString, server);
        QFETCH(QString, why);
        // Overrides the recipient set by init(). The branches below then change one setting each
        // and leave the others valid, so only the intended cause can stop the mail.
        useMail(true, recipient);
        if (server == "down") {
            QTcpServer probe; // a port where nothing listens once it is closed
            // Listening without a port number lets the system pick a free one. Once the probe is
            // closed, a connection to that port is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            env().config.mailPort = QString::number(probe.serverPort());
            probe.close();
        } else if (server == "untrusted") {
            env().config.mailCaFile.clear(); // the system's trust store does not know the test certificate
        } else if (server == "unknown") {
            // The ending .invalid is reserved and does not resolve, so the lookup fails on any
            // network.
            env().config.mailHost = "nincs-ilyen-levelezo.invalid";
        }
        env().ctx.applyConfig();
        const int before = smtp.received().size();
        FaultReportScreen *r = report("1", "Lepucolás eszközfertőtlenítő");
        tickMail(r);
        click(buttonByCaption(r, "Rögzít"));
        // The ticket and the mail belong together: neither may exist after a failure.
        QCOMPARE(tickets(), 0);
        QCOMPARE(smtp.received().size(), before);
        // A refusal by the server shows as an error box, while the other failures show the notice
        // with the cause below it. Either way the other kind of box must stay away.
        if (why.isEmpty()) {
            QCOMPARE(env().dialogs.errors.size(), 1);
            QVERIFY(env().dialogs.messages.isEmpty());
        } else {
            QCOMPARE(env().dialogs.messages.size(), 1);
            const QString told = env().dialogs.messages.first();
            // Only the first line of the notice is compared in full. The cause is searched for in
            // the whole text, since its wording around the key phrase may vary.
            QCOMPARE(told.section('\n', 0, 0), QString("FIGYELEM!!!!   Hiba történt az email küldése során!!!"));
            QVERIFY2(told.contains(why), qPrintable(told));
            QVERIFY(env().dialogs.errors.isEmpty());
        }
        QCOMPARE(child<DataGrid>(r, "historyGrid")->model()->rowCount(), 0);
    }

    // A ticket the table refuses is refused before the mail goes out: no mail announces a ticket
    // that is not stored.
    void ticketThatCannotBeStoredSendsNoMail_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("description too long for its column") << "long";
        QTest::newRow("table missing") << "table";
    }
    void ticketThatCannotBeStoredSendsNoMail()
    {
        QFETCH(QString, fault);
        const int before = smtp.received().size();
        FaultReportScreen *r = report("XF", "Ládamosó");
        tickMail(r);
        auto *description = child<QComboBox>(r, "faultDescription");
        if (fault == "long") {
            // The text goes in by single keys, as a user types it, so any limit on the input field
            // would take effect.
            description->lineEdit()->selectAll();
            QTest::keyClick(description->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(description->lineEdit(), QString(30, 'x').repeated(9)); // 270 characters
            // 9 times 30 characters, all accepted by the field. The refusal that follows therefore
            // comes from storing the ticket and not from the input.
            QCOMPARE(description->currentText().size(), 270);
        } else {
            // Under another name the table cannot be found, but its content and structure are
            // kept.
            env().db.exec("RENAME TABLE karbantartas TO karbantartas_felre");
        }
        click(buttonByCaption(r, "Rögzít"));
        // Renamed back before the first check, because a failing check leaves the function at once
        // and the following tests would have no table.
        if (fault == "table")
            env().db.exec("RENAME TABLE karbantartas_felre TO karbantartas");
        QCOMPARE(smtp.received().size(), before);
        QVERIFY2(env().dialogs.messages.isEmpty(), qPrintable(env().dialogs.shown()));
        QCOMPARE(env().dialogs.errors.size(), 1);
        // The message has to name the column and the reason, so that the user knows which field to
        // shorten.
        if (fault == "long")
            QVERIFY2(env().dialogs.errors.first().contains("„hiba”") &&
                         env().dialogs.errors.first().contains("túl hosszú"),
                     qPrintable(env().dialogs.errors.first()));
        QCOMPARE(tickets(), 0);
        // The screen stays usable: the text is still there, and a shorter one is stored and mailed.
        if (fault == "long") {
            QCOMPARE(description->currentText().size(), 270);
            // The cursor goes to the end first, so that Backspace removes from there. 270 less 200
            // leaves 70 characters, which fit.
            QTest::keyClick(description->lineEdit(), Qt::Key_End);
            for (int i = 0; i < 200; ++i)
                QTest::keyClick(description->lineEdit(), Qt::Key_Backspace);
            click(buttonByCaption(r, "Rögzít"));
            QCOMPARE(tickets(), 1);
            // The mail box was left ticked by the refused attempt, so the second try sends its
            // mail without further setting.
            QCOMPARE(smtp.received().size(), before + 1);
        }
    }

    // The near misses differ in case ("xa") and in length ("XAB"), so neither a comparison that
    // ignores case nor a search by prefix would pass, on the screen or on paper.
    void historyMatchesTheCodeExactlyAndPrints()
    {
        insertTicket(env().db, {.kod = "XA", .hiba = "Nagybetűs"});
        insertTicket(env().db, {.kod = "xa", .hiba = "Kisbetűs"});
        insertTicket(env().db, {.kod = "XAB", .hiba = "Hosszabb"});
        FaultReportScreen *r = report("XA", "Testhűtő \"2\"");
        auto *history = child<DataGrid>(r, "historyGrid");
        QCOMPARE(history->model()->rowCount(), 1);
        QCOMPARE(cell(history, 0, "hiba"), QString("Nagybetűs"));

        click(buttonByCaption(r, "Lista nyomtatása"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        // value(0) gives null for an empty list, where first() must not be called.
        auto *preview = r->findChildren<ReportPreview *>().value(0);
        QVERIFY(preview);
        QTemporaryDir pdfDir;
        env().config.printPdfDir = pdfDir.path();
        env().ctx.applyConfig();
        const QStringList files = preview->view()->print();
        QCOMPARE(files.size(), 1);
        const QString text = squeezed(pdfText(files.first()));
        QVERIFY2(text.contains("Nagybetűs") && !text.contains("Kisbetűs") && !text.contains("Hosszabb"),
                 qPrintable(text));
        // The preview belongs to the report window, which is kept, so it is closed here and not
        // left open for the next test.
        preview->close();
    }

    // Opened from the history, the ticket is for reading only: the tabs with the work-log entry
    // and the closing are hidden.
    void historyTicketOpensReadOnly()
    {
        const QString id = insertTicket(env().db, {.kod = "6", .hiba = "Törött kijelző"});
        FaultReportScreen *r = report("6", "Belsőség darabolás eszközfertőtlenítő");
        clickRow(child<DataGrid>(r, "historyGrid"), 0);
        auto *a = kept<FaultActionsScreen>(screen_keys::FaultActions);
        QVERIFY(a->isVisible());
        QCOMPARE(a->ticketId(), id);
        QCOMPARE(child<QPlainTextEdit>(a, "faultDescription")->toPlainText(), QString("Törött kijelző"));
        QVERIFY(child<QTabWidget>(a, "actionTabs")->isHidden());
    }

    // Elapsed days count to the close date picked.
    void closingStoresTheDaysToThePickedDate_data()
    {
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QDate>("closed");
        QTest::addColumn<QString>("elapsed");
        QTest::newRow("four days") << "2021-03-01" << QDate(2021, 3, 5) << "4";
        QTest::newRow("reported today") << today() << QDate::currentDate() << "0";
    }
    void closingStoresTheDaysToThePickedDate()
    {
        QFETCH(QString, reported);
        QFETCH(QDate, closed);
        QFETCH(QString, elapsed);
        const QString id = insertTicket(env().db, {.kod = "4", .bdatum = reported});
        FaultActionsScreen *a = actions(id);
        QVERIFY(a->isVisible());
        QCOMPARE(child<QComboBox>(a, "closedBy")->currentText(), QString("Gábor"));
        // Index 2 is "István" in the list set by init(), chosen so that the preselected first name
        // cannot pass by chance.
        child<QComboBox>(a, "closedBy")->setCurrentIndex(2);
        child<QDateEdit>(a, "closeDate")->setDate(closed);
        // The label follows the picked date before anything is stored, and the same number must
        // then be found in the table.
        QCOMPARE(child<QLabel>(a, "elapsedDays")->text(), elapsed);
        click(buttonByCaption(a, "Lezár"));
        QVERIFY2(env().dialogs.errors.isEmpty() && env().dialogs.messages.isEmpty(), qPrintable(env().dialogs.shown()));
        QVERIFY(!a->isVisible());
        const QVariantMap row = ticketRow(env().db, id);
        QCOMPARE(row.value("ldatum").toString(), closed.toString("yyyy-MM-dd"));
        QCOMPARE(row.value("lezarva").toString(), QString("István"));
        QCOMPARE(row.value("eltelt").toString(), elapsed);
    }

    // Both refusals leave the screen open and the ticket without a close date. The first is for a
    // close date four days before the report, the second for an empty list of closers.
    void closingIsRefusedWithoutSenseOrCloser()
    {
        const QString id = insertTicket(env().db, {.kod = "4", .bdatum = "2021-03-05"});
        FaultActionsScreen *a = actions(id);
        child<QDateEdit>(a, "closeDate")->setDate(QDate(2021, 3, 1));
        click(buttonByCaption(a, "Lezár"));
        QCOMPARE(env().dialogs.messages, QStringList{"A lezárás ideje nem lehet korábbi a bejelentés dátumánál!"});
        env().config.closingStaff.clear();
        env().ctx.applyConfig();
        // Shown again so that the screen takes over the emptied list.
        a = actions(id);
        QCOMPARE(child<QComboBox>(a, "closedBy")->count(), 0);
        click(buttonByCaption(a, "Lezár"));
        // Messages add up within a test, so two means one for each refused attempt.
        QCOMPARE(env().dialogs.messages.size(), 2);
        QVERIFY(a->isVisible());
        QCOMPARE(ticketRow(env().db, id).value("ldatum").toString(), QString());
    }

    // Lines added with "Hozzáad" and not saved with "Mentés" are stored with the closing.
    void closingStoresTheAddedLines()
    {
        const QString id = insertTicket(env().db, {.kod = "8", .muvelet = "2021. 03. 01. -> egyéb (első)\r\n"});
        FaultActionsScreen *a = actions(id);
        // The work-log controls are on the second tab and the closing on the first, so the test
        // changes tabs as a user would.
        child<QTabWidget>(a, "actionTabs")->setCurrentIndex(1);
        replaceText(child<QLineEdit>(a, "otherText"), "szíjcsere");
        click(buttonByCaption(a, "Hozzáad"));
        child<QTabWidget>(a, "actionTabs")->setCurrentIndex(0);
        click(buttonByCaption(a, "Lezár"));
        QVERIFY2(env().dialogs.errors.isEmpty() && env().dialogs.messages.isEmpty(), qPrintable(env().dialogs.shown()));
        QVERIFY(!a->isVisible());
        const QVariantMap row = ticketRow(env().db, id);
        QCOMPARE(row.value("ldatum").toString(), today());
        // The new line stands after the stored one and ends with a line break too. The operation
        // is whatever the list offers first, so its text is read from the box.
        QCOMPARE(row.value("muvelet").toString(),
                 "2021. 03. 01. -> egyéb (első)\r\n" + shownToday() + " -> " +
                     child<QComboBox>(a, "operation")->itemText(0) + " (szíjcsere)\r\n");
    }

    // Two workstations close the same ticket: the first closing stays, the second is told who
    // closed it and when, and stores nothing (its new lines wait for "Mentés").
    void secondClosingIsRefusedAndNamesTheFirst()
    {
        const QString id = insertTicket(env().db, {.kod = "4", .bdatum = "2021-03-01"});
        auto otherDb = otherWorkstation(env());
        RecordingDialogs otherDialogs;
        // Stands for the second machine: the configuration is shared, but the connection and the
        // dialogs are its own, so its messages can be told from those of the first.
        AppContext otherCtx{env().config, *otherDb, otherDialogs};
        otherCtx.applyConfig();
        // Built directly, because the registry keeps one such screen for the first workstation and
        // two are needed side by side.
        FaultActionsScreen second(otherCtx);
        ResultModel open;
        MaintenanceStore(*otherDb).openTickets(open);
        QCOMPARE(open.rowCount(), 1);
        // Must come before the first closing, so that this screen holds a ticket it still believes
        // to be open.
        second.showTicket(MaintenanceStore::ticketAt(open, 0), true);

        FaultActionsScreen *first = actions(id);
        child<QComboBox>(first, "closedBy")->setCurrentIndex(2);
        child<QDateEdit>(first, "closeDate")->setDate(QDate(2021, 3, 5));
        click(buttonByCaption(first, "Lezár"));
        QVERIFY2(env().dialogs.messages.isEmpty(), qPrintable(env().dialogs.shown()));

        child<QTabWidget>(&second, "actionTabs")->setCurrentIndex(1);
        replaceText(child<QLineEdit>(&second, "otherText"), "késve");
        click(buttonByCaption(&second, "Hozzáad"));
        child<QTabWidget>(&second, "actionTabs")->setCurrentIndex(0);
        child<QDateEdit>(&second, "closeDate")->setDate(QDate(2021, 3, 9));
        click(buttonByCaption(&second, "Lezár"));
        QCOMPARE(otherDialogs.messages.size(), 1);
        const QString told = otherDialogs.messages.first();
        // The message names the first closer and his date, and since a new line is waiting it also
        // points to the save button.
        QVERIFY2(told.contains("István") && told.contains("2021. 03. 05.") && told.contains("„Mentés”"),
                 qPrintable(told));
        QVERIFY(second.isVisible());
        const QVariantMap row = ticketRow(env().db, id);
        QCOMPARE(row.value("ldatum").toString(), QString("2021-03-05"));
        QCOMPARE(row.value("lezarva").toString(), QString("István"));
        // Four days from 1 to 5 March. The refused attempt with 9 March would have given 8.
        QCOMPARE(row.value("eltelt").toString(), QString("4"));
        // The refused closing must not store the waiting line either, so the log is still empty
        // here.
        QCOMPARE(row.value("muvelet").toString(), QString());
        // The line typed there is still on the screen, and "Mentés" stores it.
        QVERIFY(child<QPlainTextEdit>(&second, "editedWorkLog")->toPlainText().contains("(késve)"));
        // Saving work-log lines remains possible on a ticket that is already closed.
        click(buttonByCaption(&second, "Mentés"));
        QVERIFY(ticketRow(env().db, id).value("muvelet").toString().contains("(késve)\r\n"));
        QVERIFY2(otherDialogs.errors.isEmpty(), qPrintable(otherDialogs.shown()));
    }

    // Two workstations add to the same work log: both entries stay.
    void workLogEntriesOfTwoWorkstationsAreBothKept()
    {
        const QString id = insertTicket(env().db, {.kod = "8", .muvelet = "2021. 03. 01. -> egyéb (első)\r\n"});
        FaultActionsScreen *a = actions(id);
        QCOMPARE(child<QPlainTextEdit>(a, "editedWorkLog")->toPlainText(), QString("2021. 03. 01. -> egyéb (első)"));
        auto *operation = child<QComboBox>(a, "operation");
        operation->setCurrentIndex(operation->findText("külsős szakember bevonása"));
        replaceText(child<QLineEdit>(a, "otherText"), "villanyszerelő");
        click(buttonByCaption(a, "Hozzáad"));
        QCOMPARE(child<QLineEdit>(a, "otherText")->text(), QString());
        operation->setCurrentIndex(0);
        // An empty text is allowed and leaves empty brackets in the entry.
        click(buttonByCaption(a, "Hozzáad")); // empty "Egyéb:"
        const QString mine1 = shownToday() + " -> külsős szakember bevonása (villanyszerelő)";
        const QString mine2 = shownToday() + " -> alkatrész rendelés ()";
        // The editor separates lines with a single LF and shows no break at the end, while the
        // table keeps CR LF after each line.
        QCOMPARE(child<QPlainTextEdit>(a, "editedWorkLog")->toPlainText(),
                 "2021. 03. 01. -> egyéb (első)\n" + mine1 + "\n" + mine2);
        // Not stored before "Mentés".
        QCOMPARE(ticketRow(env().db, id).value("muvelet").toString(), QString("2021. 03. 01. -> egyéb (első)\r\n"));

        // Meanwhile another workstation saves an entry of its own.
        auto other = otherWorkstation(env());
        // Saved after the screen has loaded its copy of the log, so that copy is now out of date.
        MaintenanceStore(*other).appendWorkLog(id, {"2021. 03. 02. -> egyéb (másik gép)"});

        click(buttonByCaption(a, "Mentés"));
        QVERIFY2(env().dialogs.errors.isEmpty(), qPrintable(env().dialogs.shown()));
        const QString stored = ticketRow(env().db, id).value("muvelet").toString();
        // Saving appends to what the table holds at that moment and does not write back the text
        // on the screen. That is why the other machine's entry stands between the old line and the
        // two new ones.
        QCOMPARE(stored,
                 "2021. 03. 01. -> egyéb (első)\r\n2021. 03. 02. -> egyéb (másik gép)\r\n" + mine1 + "\r\n" + mine2 +
                     "\r\n");
        // After saving, the screen shows the log as stored, including the entry it had not known
        // about.
        QCOMPARE(child<QPlainTextEdit>(a, "storedWorkLog")->toPlainText(),
                 "2021. 03. 01. -> egyéb (első)\n2021. 03. 02. -> egyéb (másik gép)\n" + mine1 + "\n" + mine2);
        // Saving again adds nothing twice.
        click(buttonByCaption(a, "Mentés"));
        // Lines already saved no longer count as waiting, so a second click changes nothing.
        QCOMPARE(ticketRow(env().db, id).value("muvelet").toString(), stored);
    }

    // The stored log may come from elsewhere and need not end with a line break. A missing one is
    // put in before the new entry, so "régi" and "új" do not run together on one line.
    void workLogAppendsToAnyStoredLog_data()
    {
        // A QVariant can hold NULL as well as an empty text, which are separate cases in SQL:
        // joining text to NULL with CONCAT gives NULL.
        QTest::addColumn<QVariant>("before"); // NULL, or the stored text
        QTest::addColumn<QString>("after");
        QTest::newRow("null") << QVariant() << "új\r\n";
        QTest::newRow("empty") << QVariant(QString()) << "új\r\n";
        QTest::newRow("ends with a line break") << QVariant("régi\r\n") << "régi\r\núj\r\n";
        QTest::newRow("without a line break") << QVariant("régi") << "régi\r\núj\r\n";
        // The blank at the end belongs to the old text and must survive, with the missing line
        // break placed after it.
        QTest::newRow("ends with a blank") << QVariant("régi ") << "régi \r\núj\r\n";
    }
    void workLogAppendsToAnyStoredLog()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, after);
        const QString id = insertTicket(env().db, {.kod = "8"});
        env().db.exec("UPDATE karbantartas SET muvelet = :pm WHERE ID = :pID", {{"pm", before}, {"pID", id}});
        MaintenanceStore store(env().db);
        store.appendWorkLog(id, {"új"});
        QCOMPARE(store.workLog(id), after);
        // With no lines to add the log must stay exactly as it is, without even an extra line
        // break.
        store.appendWorkLog(id, {});
        QCOMPARE(store.workLog(id), after);
    }
};

// Supplies main() with a QApplication for the screens, and runs the private slots between
// initTestCase() and cleanupTestCase().
QTEST_MAIN(MaintenanceTicketsTest)
#include "test_maintenance_tickets.moc"
