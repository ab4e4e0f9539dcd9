// The TRACES notification screen sending through a real SMTP server with implicit TLS on loopback.
#include "intake/delivery_rules.h"
#include "intake/traces_mail_screen.h"
#include "peers/smtp_peer.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

// Sends the notification from the screen to a local SMTP peer and inspects what arrived there.
// openScreen() builds the screen, hands it the text through prepare() and shows it; the tests then
// press the buttons and read the recorded dialogs, the button state and the peer's received
// messages. The peer runs for the whole class and its messages add up, so tests compare against a
// count taken beforehand. Much of the checking concerns the send button, which is locked after a
// successful send and stays usable after a failed one.
class TracesMailTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    SmtpPeer smtp;
    std::unique_ptr<TracesMailScreen> screen;

    template <typename T> T *w(const char *name) { return child<T>(screen.get(), QString::fromLatin1(name)); }

    // The expected lines come from the same function whose result is given to the screen. The
    // tests thus prove that the text travels unchanged, not that its wording is right.
    QStringList notification()
    {
        intake::IntakeInputs in;
        in.arrivalDate = QDate(2024, 3, 5);
        in.county = "SK";
        in.headCount = "80";
        in.serialLabel = intake::serialLabelForeign;
        in.serial = "123";
        return intake::tracesNotificationLines(in);
    }

    void openScreen()
    {
        screen.reset(new TracesMailScreen(env->ctx));
        // The text is set before the window is shown, and showing must not wipe it: the tests send
        // it right afterwards.
        screen->prepare(notification());
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_traces_mail"));
        // If the peer does not start, Qt Test runs none of the test functions, and the reason is
        // printed.
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
    }
    void cleanupTestCase()
    {
        // The screen refers to env->ctx, so it goes first.
        screen.reset();
        delete env;
    }
    void init()
    {
        env->dialogs.clear();
        // Done again before each test because unreachableServer() leaves a different port in the
        // config. applyConfig() has to come last, so that the context gets the finished settings.
        smtp.applyTo(env->config);
        env->config.mailSender = "traces@kovaret.test";
        env->config.mailRecipient = "ugyintezo@hatosag.test";
        env->ctx.applyConfig();
    }
    void cleanup() { screen.reset(); }

    void defaults()
    {
        openScreen();
        QCOMPARE(screen->windowTitle(), QString("Traces email küldés..."));
        // Both addresses are the ones init() put in the config.
        QCOMPARE(w<QLineEdit>("senderAddress")->text(), QString("traces@kovaret.test"));
        QCOMPARE(w<QLineEdit>("senderName")->text(), QString("Kovarét-ZB Kft. Traces"));
        QCOMPARE(w<QLineEdit>("recipientAddress")->text(), QString("ugyintezo@hatosag.test"));
        QCOMPARE(w<QLineEdit>("subject")->text(), QString("Beérkezett külföldi"));
        QVERIFY(w<QPushButton>("sendButton")->isEnabled());
    }

    void sentNotificationArrivesWordForWord()
    {
        openScreen();
        // Differs from the configured sender, so the checks below can tell the typed address from
        // the configured one.
        replaceText(w<QLineEdit>("senderAddress"), "masik@kovaret.test");
        const int before = smtp.received().size();
        click(w<QPushButton>("sendButton"));
        QVERIFY2(env->dialogs.errors.isEmpty(), qPrintable(env->dialogs.shown()));
        // Checked straight after the click with no waiting, so the sending has to be finished by
        // the time the click returns.
        QCOMPARE(env->dialogs.messages, QStringList({"Az email elküldve:  \"ugyintezo@hatosag.test\"  részére"}));
        QVERIFY(!w<QPushButton>("sendButton")->isEnabled());
        QCOMPARE(smtp.received().size(), before + 1);
        const QString eml = smtp.received().last();
        // Decodes the message as it arrived, so subject, names and body are compared after
        // transport and not as the screen built them.
        const QJsonObject m = SmtpPeer::inspect(eml);
        QCOMPARE(m["subject"].toString(), QString("Beérkezett külföldi"));
        QCOMPARE(m["from_name"].toString(), QString("Kovarét-ZB Kft. Traces"));
        QCOMPARE(m["from_address"].toString(), QString("masik@kovaret.test"));
        QCOMPARE(m["to"].toArray().first().toString(), QString("ugyintezo@hatosag.test"));
        QCOMPARE(m["content_type"].toString(), QString("text/plain"));
        QCOMPARE(m["body_charset"].toString().toLower(), QString("utf-8"));
        QCOMPARE(m["body_transfer_encoding"].toString().toLower(), QString("base64"));
        QString body = m["body"].toString();
        // Mail uses CRLF line ends. A final line end must go as well, because split() would turn
        // it into an extra empty line: "a\nb\n" gives three parts, not two.
        body.replace("\r\n", "\n");
        if (body.endsWith('\n'))
            body.chop(1);
        QCOMPARE(body.split('\n'), notification());
        // The sender field changes the From address, not the account that logs in.
        QCOMPARE(SmtpPeer::envelope(eml)["login"].toString(), SmtpPeer::account());

        // Closing empties the body and enables "Elküld" again.
        click(w<QPushButton>("closeButton"));
        QVERIFY(!screen->isVisible());
        QVERIFY(screen->body().isEmpty());
        QVERIFY(w<QPushButton>("sendButton")->isEnabled());
    }

    void sendIsAllowedAgainOnlyWhenTheUserComesBack_data()
    {
        QTest::addColumn<bool>("fromOwnDialog"); // else from another window
        QTest::addColumn<bool>("enabled");
        // The screen's own boxes also take the focus and give it back. If that unlocked the
        // button, the box reporting the success would already allow a second send.
        QTest::newRow("back from its own message box") << true << false;
        QTest::newRow("back from another window") << false << true;
    }
    void sendIsAllowedAgainOnlyWhenTheUserComesBack()
    {
        QFETCH(bool, fromOwnDialog);
        QFETCH(bool, enabled);
        openScreen();
        const int before = smtp.received().size();
        click(w<QPushButton>("sendButton"));
        QCOMPARE(smtp.received().size(), before + 1);
        QVERIFY(!w<QPushButton>("sendButton")->isEnabled());

        QWidget other;
        if (fromOwnDialog) {
            // A box of the screen itself takes the focus while it is up, and is closed again.
            QDialog box(screen.get());
            box.setModal(true);
            box.show();
            QCOMPARE(QApplication::activeModalWidget(), &box);
            // The events are sent by hand to fix their order: the screen loses activation while
            // the box is up and regains it after the box has closed. At the second event no modal
            // window is left, so the cause has to be noted at the first.
            QEvent leave(QEvent::WindowDeactivate);
            QApplication::sendEvent(screen.get(), &leave);
            box.close();
            QEvent back(QEvent::WindowActivate);
            QApplication::sendEvent(screen.get(), &back);
        } else {
            other.show();
            // Here no box of the screen is involved, so coming back counts as the user returning
            // and the button is enabled again.
            QApplication::setActiveWindow(&other);
            QCOMPARE(QApplication::activeWindow(), &other);
            QApplication::setActiveWindow(screen.get());
            QCOMPARE(QApplication::activeWindow(), screen.get());
        }
        QCOMPARE(w<QPushButton>("sendButton")->isEnabled(), enabled);
        QCOMPARE(screen->body().split('\n'), notification()); // the text is kept either way
    }

    void unreachableServer()
    {
        // A port on which nothing listens, so the connection is refused at once instead of running
        // into a timeout.
        env->config.mailPort = QString::number(PeerProcess::freePort());
        // Changing the config alone is not enough; the context has to take it over before the
        // screen sends.
        env->ctx.applyConfig();
        openScreen();
        click(w<QPushButton>("sendButton"));
        // The notice, and why: the server did not take the connection.
        QCOMPARE(env->dialogs.messages.size(), 1);
        // Only the first line is fixed text. The reason follows on later lines, so it is looked
        // for in the whole message.
        QCOMPARE(env->dialogs.messages.first().section('\n', 0, 0),
                 QString("FIGYELEM!!!!   Hiba történt az email küldése során!!!"));
        QVERIFY2(env->dialogs.messages.first().contains("elutasította a kapcsolatot"),
                 qPrintable(env->dialogs.messages.first()));
        // A failed connection is reported as a message, while a refused recipient goes to the
        // errors.
        QVERIFY(env->dialogs.errors.isEmpty());
        // Nothing was sent, so the user can try again without leaving the window.
        QVERIFY(w<QPushButton>("sendButton")->isEnabled());
    }

    void refusedRecipient_data()
    {
        QTest::addColumn<QString>("recipient");
        // This address is turned down by the peer during the SMTP dialogue; the empty one below
        // has to end the same way for the user.
        QTest::newRow("refused by the server") << "valaki@elutasit.invalid";
        QTest::newRow("empty recipient") << "";
    }
    void refusedRecipient()
    {
        QFETCH(QString, recipient);
        openScreen();
        replaceText(w<QLineEdit>("recipientAddress"), recipient);
        const int before = smtp.received().size();
        click(w<QPushButton>("sendButton"));
        QVERIFY(env->dialogs.messages.isEmpty());
        QCOMPARE(env->dialogs.errors.size(), 1);
        // The wording is left open, since the two rows fail for different reasons; there only has
        // to be some text.
        QVERIFY(!env->dialogs.errors.first().isEmpty());
        QVERIFY(w<QPushButton>("sendButton")->isEnabled());
        // The peer accepted no message in either case.
        QCOMPARE(smtp.received().size(), before);
    }
};

QTEST_MAIN(TracesMailTest)
#include "test_traces_mail.moc"
