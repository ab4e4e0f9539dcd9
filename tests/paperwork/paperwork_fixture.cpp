/*
 * Sets up a temporary working folder, configuration and screen registry for the paperwork screen
 * tests, and drives widgets much as a user would. initCase comes first and cleanupCase last, with
 * initTest and cleanupTest around each test. The screens come from registry and are handed
 * env->ctx, so open and mailSender work only between initTest and cleanupTest. The free functions
 * act on the widget they are given and need no fixture.
 */
#include "paperwork_fixture.h"
#include "app/all_screens.h"
#include "paperwork/data_sheet_screen.h"
#include "paperwork/mail_sender_screen.h"
#include "ui/screen_keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace vz::test {

using namespace vz::paperwork;

void PaperworkFixture::initCase(const QString &databaseName)
{
    env = new TestEnv(databaseName);
    QVERIFY(work.isValid());
    QDir::setCurrent(work.path());
}

void PaperworkFixture::cleanupCase()
{
    // The screens were handed env->ctx, so the registry goes before the environment that holds it.
    registry.reset();
    delete env;
    env = nullptr;
}

void PaperworkFixture::initTest()
{
    env->dialogs.clear();
    registry = std::make_unique<ScreenRegistry>();
    registerAllScreens(*registry);
    env->ctx.screens = registry.get();
    QDir::setCurrent(work.path());
    for (const char *name : {"rendszam_a.txt", "rendszam_b.txt", "cimek.txt", "email.txt"}) {
        QFile f(workFile(QString::fromLatin1(name)));
        // Makes a list file writable again in case a test took its permissions away; for a file
        // that does not exist yet the call just fails and the result is ignored.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    writeFile(workFile(QStringLiteral("rendszam_a.txt")), "ABC-123\nDEF-456\n");
    writeFile(workFile(QStringLiteral("rendszam_b.txt")), "XYZ-987\n");
    writeFile(workFile(QStringLiteral("cimek.txt")), "Nové Zámky, Hlavná 12/3\nGyőr, Fő tér 1.\n");
    writeFile(workFile(QStringLiteral("email.txt")), "ucto@drv-oks.test\nnakup@mirel.test\n");
    QDir(pdfDir()).removeRecursively();
    QVERIFY(QDir().mkpath(pdfDir()));
    // The counter gives prints-1, prints-2 and so on, so printed() never sees an earlier test's
    // files.
    printDir = work.filePath(QStringLiteral("prints-%1").arg(++round));
    env->config.printPdfDir = printDir;
    // Also applies what a caller put into env->config before initTest, as the mail test does with
    // its server settings.
    env->ctx.applyConfig();
}

void PaperworkFixture::cleanupTest()
{
    registry.reset();
    env->ctx.screens = nullptr;
}

QWidget *PaperworkFixture::open(const char *key, const QVariantMap &args)
{
    QWidget *w = registry->instance(QString::fromUtf8(key), env->ctx, args);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    QApplication::setActiveWindow(w);
    return w;
}

paperwork::DataSheetScreen *PaperworkFixture::openDataSheet(const QVariantMap &customer)
{
    return qobject_cast<DataSheetScreen *>(open(screen_keys::DataSheet, customer));
}

paperwork::MailSenderScreen *PaperworkFixture::mailSender()
{
    // Does not show the window, so a test can check whether the program itself did.
    return qobject_cast<MailSenderScreen *>(registry->instance(QString::fromUtf8(screen_keys::Mailer), env->ctx));
}

QVariantMap drvCustomer()
{
    return {{QStringLiteral("customerName"), QStringLiteral("DRV-OKS s.r.o.")},
            {QStringLiteral("vatNumber"), QStringLiteral("SK4081926357")},
            {QStringLiteral("country"), QStringLiteral("SZLOVÁKIA")}};
}

QVariantMap mirelCustomer()
{
    return {{QStringLiteral("customerName"), QStringLiteral("Mirel s.r.o")},
            {QStringLiteral("vatNumber"), QStringLiteral("SK4096385521")},
            {QStringLiteral("country"), QStringLiteral("SZLOVÁKIA")}};
}

void activate(QWidget *w)
{
    // sendEvent delivers at once, so the handler has run on return, whichever window is really
    // active.
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &e);
}

void deactivate(QWidget *w)
{
    QEvent e(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &e);
}

void chooseEntry(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("no entry %1 in %2").arg(text, combo->objectName())));
    combo->setCurrentIndex(i);
}

void typeLines(QPlainTextEdit *box, const QStringList &lines)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // Return is pressed between lines only: two lines give one break and no empty last line.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        typeText(box, lines.at(i));
    }
}

void typeInto(QComboBox *combo, const QString &text)
{
    QVERIFY(combo->lineEdit());
    replaceText(combo->lineEdit(), text);
}

} // namespace vz::test
