// Pictures of the login window and of the main window after a login, for the README. Runs only
// when VZ_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots does that).
#include "app/analog_clock.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/ribbon_bar.h"
#include "app_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace vz;
using namespace vz::test;

// Drives the program from the login window to the main window and saves a picture at three points
// on the way. The set-up needs its order: the dashboard server must be running before the photo is
// drawn, because the photo goes into the folder the fixture serves. The single test then logs in
// before it takes the main window's pictures.
class ScreenshotTest : public QObject {
    Q_OBJECT
    QString outDir;
    std::unique_ptr<AppFixture> fx;

    // The picture shows the widget as it is at this moment, so callers first wait for loads and
    // layouts. Reading the file back and comparing sizes catches a file that was written but
    // cannot be decoded.
    void savePicture(QWidget *w, const QString &name)
    {
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        const QString path = QDir(outDir).filePath(name);
        QVERIFY2(shot.save(path), qPrintable(path));
        QImage back(path);
        QCOMPARE(back.size(), shot.size());
    }
    void drawPhoto(const QString &name)
    {
        QImage photo(240, 300, QImage::Format_RGB32);
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 300);
        g.setColorAt(0, QColor(0xcf, 0xdc, 0xea));
        g.setColorAt(1, QColor(0x8d, 0xa4, 0xbf));
        p.fillRect(photo.rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3b, 0x4d, 0x63));
        p.drawEllipse(QPointF(120, 115), 55, 62);
        // The body reaches down to 195 + 140 = 335, past the photo's height of 300, so its lower
        // rounded corners are cut off and it looks like shoulders.
        p.drawRoundedRect(QRectF(30, 195, 180, 140), 80, 60);
        p.end();
        QVERIFY(photo.save(QDir(fx->dashboardDir()).filePath(name + ".jpg"), "JPG"));
    }

private slots:
    void initTestCase()
    {
        // An unset and an empty variable both give an empty string; the skip then keeps the test
        // function from running.
        outDir = qEnvironmentVariable("VZ_SCREENSHOT_DIR");
        if (outDir.isEmpty())
            QSKIP("VZ_SCREENSHOT_DIR is not set");
        QVERIFY(QDir().mkpath(outDir));
        QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary)); // as the program does
        fx = std::make_unique<AppFixture>(QStringLiteral("vz_app_screenshots"));
        QVERIFY(fx->startDashboard());
        fx->registerTestScreens();
        fx->addUser(QStringLiteral("Kovács Éva"), QStringLiteral("pw"), "0", false, false);
        fx->addUser(QStringLiteral("Nagy Péter"), QStringLiteral("pw"), "2", false, false);
        drawPhoto(QStringLiteral("Kovács Éva"));
    }
    // After a skipped set-up the pointer is still null, and reset does nothing.
    void cleanupTestCase() { fx.reset(); }

    void loginAndMainWindow()
    {
        fx->start();
        // The background arrives after start() has returned, so the picture has to wait for it.
        QTRY_VERIFY(!fx->main().background().isNull());
        fx->chooseName(QStringLiteral("Kovács Éva"));
        QTRY_VERIFY(!fx->loginWindow().photo().isNull());
        QTest::keyClicks(fx->loginWindow().passwordField(), "pw");
        savePicture(&fx->loginWindow(), QStringLiteral("login.png"));

        QTest::mouseClick(fx->loginWindow().loginButton(), Qt::LeftButton);
        QVERIFY2(fx->quiet(), qPrintable(fx->env.dialogs.shown()));
        MainWindow &main = fx->main();
        // A fixed time keeps the clock the same in each run's pictures.
        main.clock()->setFixedTime(QTime(10, 9, 35));
        // The main window starts maximized, so it goes back to normal before it is given its size.
        main.showNormal();
        main.resize(1280, 800);
        QApplication::processEvents();
        savePicture(&main, QStringLiteral("main-window.png"));
        main.ribbon()->selectTab(QStringLiteral("Vágási adatok"));
        QApplication::processEvents();
        savePicture(&main, QStringLiteral("main-window-slaughter.png"));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "test_app_screenshots.moc"
