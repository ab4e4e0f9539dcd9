// Windows the modal intake screen opens stay usable while it is open: the TRACES mail window of a
// foreign own-slaughter delivery and the delivery sheet. The intake screen is opened from the ribbon
// as a user opens it, and every click goes through the window system as a user's does: that is where
// Qt's modality rules drop clicks on blocked windows (a click sent straight to a widget skips them).
#include "app/main_window.h"
#include "app/ribbon_bar.h"
#include "app_fixture.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/intake_screen.h"
#include "intake/intake_screens.h"
#include "intake/traces_mail_screen.h"
#include "peers/smtp_peer.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {
// A click (or double-click) at pos of widget, delivered to its window as the window system does.
void userClick(QWidget *widget, QPoint pos = QPoint(), bool doubleClick = false)
{
    QWindow *window = widget->window()->windowHandle();
    QVERIFY2(window, qPrintable(widget->objectName()));
    if (pos.isNull())
        pos = widget->rect().center();
    const QPoint at = window->mapFromGlobal(widget->mapToGlobal(pos));
    if (doubleClick)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

void userClickRow(DataGrid *grid, int row, bool doubleClick = false)
{
    QVERIFY2(grid->waitUntilComplete(), "the grid's rows did not arrive"); // a grid may fill in the background
    QVERIFY2(row < grid->model()->rowCount(), "no such row");
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    userClick(grid->viewport(), grid->visualRect(index).center(), doubleClick);
}
} // namespace

class WindowOwnershipTest : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> fx;
    SmtpPeer smtp;
    QTemporaryDir pdfDir;

    void clickRibbon(const QString &tab, const QString &pane, const QString &button)
    {
        RibbonBar *ribbon = fx->main().ribbon();
        ribbon->selectTab(tab);
        QToolButton *b = ribbon->button(tab, pane, button);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(tab + "/" + pane + "/" + button));
        userClick(b);
    }

    IntakeScreen *openIntake()
    {
        clickRibbon("Szállítólevél - Bárca", "Bárca", "Rögzít");
        IntakeScreen *intake = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<IntakeScreen *>(w); s && s->isVisible())
                intake = s;
        return intake && QTest::qWaitForWindowExposed(intake) ? intake : nullptr;
    }

    template <typename T> T *instance(const char *key)
    {
        return qobject_cast<T *>(fx->registry->existingInstance(QString::fromLatin1(key)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_window_ownership"));
        QVERIFY(fx->startDashboard());
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->env.reset();
        fx->registerTestScreens();
        registerIntakeScreens(*fx->registry); // the real intake screens in place of the stand-ins
        smtp.applyTo(fx->env.config);
        fx->env.config.mailSender = "traces@kovaret.test";
        fx->env.config.mailRecipient = "ugyintezo@hatosag.test";
        fx->env.config.printPdfDir = pdfDir.path();
        fx->env.ctx.applyConfig();
        fx->addUser(QStringLiteral("Teszt Elek"), QStringLiteral("pw"), QStringLiteral("0"));
        fx->start();
        fx->login(QStringLiteral("Teszt Elek"), QStringLiteral("pw"));
        QVERIFY(fx->main().isEnabled());
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<IntakeScreen *>(w))
                w->close(); // deletes itself, as a screen the ribbon opened
        fx->stop();
    }

    void mailWindowWorksWhileTheIntakeScreenIsOpen()
    {
        fx->env.db.exec("INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) "
                        "VALUES ('7', 'Novák Ján', 'Nitra', 'SK')");
        IntakeScreen *intake = openIntake();
        QVERIFY(intake);
        QVERIFY(intake->isVisible());
        QVERIFY(intake->isModal());
        QCOMPARE(QApplication::activeModalWidget(), intake);

        // The intake screen is modal indeed: the ribbon behind it takes no click.
        clickRibbon("Statisztika", "Beszállítás", "Fertőzött területek");
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY2(w->objectName() != "testScreen:intake.infected" || !w->isVisible(), "the ribbon opened a screen");

        // A foreign own-slaughter delivery opens the mail window.
        userClickRow(child<DataGrid>(intake, "ownSuppliersGrid"), 0);
        typeText(child<QLineEdit>(intake, "serial"), "123");
        userClick(child<QPushButton>(intake, "saveButton"));
        QVERIFY2(fx->env.dialogs.errors.isEmpty(), qPrintable(fx->env.dialogs.shown()));
        QCOMPARE(fx->env.db.scalar("SELECT COUNT(*) FROM beszallitasok").toInt(), 1);
        auto *mail = instance<TracesMailScreen>("intake.traces");
        QVERIFY(mail);
        QVERIFY(QTest::qWaitForWindowExposed(mail));
        QVERIFY(mail->body().contains("INTRAKÓD: INTRA.EU.123"));

        // "Elküld" sends and "Bezár" closes, with the intake screen still open behind.
        const int before = smtp.received().size();
        userClick(child<QPushButton>(mail, "sendButton"));
        QCOMPARE(smtp.received().size(), before + 1);
        QCOMPARE(fx->env.dialogs.messages.last(), QString("Az email elküldve:  \"ugyintezo@hatosag.test\"  részére"));
        QVERIFY(!child<QPushButton>(mail, "sendButton")->isEnabled());
        userClick(child<QPushButton>(mail, "closeButton"));
        QVERIFY(!mail->isVisible());
        QVERIFY(intake->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), intake);
    }

    void deliverySheetWorksWhileTheIntakeScreenIsOpen()
    {
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        fx->env.db.exec("INSERT INTO beszallitasok (datum, ora, tenyeszet, sorsz_intra, levagott, orszag, ht, "
                        "bervagas, fert) VALUES (:pd, '8', 'Kiss', 'K-1', 'N', 'B', 'N', '', 'N')",
                        {{"pd", today}});
        fx->env.db.exec("INSERT INTO vagas (datum, sorsz_intra, db, sorszam, szallas) VALUES "
                        "(:pd, 'K-1', '5', '1 - 5', '4'), (:pd, 'K-1', '7', '6 - 12', '4')",
                        {{"pd", today}});
        IntakeScreen *intake = openIntake();
        QVERIFY(intake);
        userClickRow(child<DataGrid>(intake, "deliveriesGrid"), 0, true);
        auto *sheet = instance<DeliverySheetScreen>("intake.deliverySheet");
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(child<QLabel>(sheet, "keyValue")->text(), QString("K-1"));
        auto *records = child<DataGrid>(sheet, "slaughterGrid");
        QCOMPARE(records->model()->rowCount(), 2);
        QCOMPARE(records->currentRowIndex(), 0);
        userClickRow(records, 1);
        QCOMPARE(records->currentRowIndex(), 1);
        sheet->close();
        QVERIFY(intake->isVisible());
    }
};

QTEST_MAIN(WindowOwnershipTest)
#include "test_app_window_ownership.moc"
