#include "app_fixture.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "data/passwords.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace vz::test {

TestScreen::TestScreen(ScreenContext &ctx, const QString &k, const QVariantMap &a) :
    Screen(ctx, QStringLiteral("design:") + k), key(k), args(a)
{
    setObjectName(QStringLiteral("testScreen:") + k);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeTitleBand());
    setTitleBand(QString()); // only what the ribbon sets
    resize(300, 120);
}

AppFixture::AppFixture(const QString &dbName) : env(dbName)
{
    // QImage::save() creates no folders, so this one must exist before the first picture or photo
    // is written.
    QDir(dir.path()).mkpath(QStringLiteral("Dashboard"));
}

AppFixture::~AppFixture()
{
    stop();
}

QString AppFixture::dashboardDir() const
{
    return QDir(dir.path()).filePath(QStringLiteral("Dashboard"));
}

bool AppFixture::startDashboard()
{
    for (int n = 1; n <= 9; ++n) {
        QImage picture(320, 200, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient g(0, 0, 320, 200);
        // Steps of 36 give nine distinct hues, from 36 for n = 1 to 324 for n = 9, within the 0 to
        // 359 that fromHsv() accepts.
        g.setColorAt(0, QColor::fromHsv(n * 36, 120, 200));
        g.setColorAt(1, QColor::fromHsv(n * 36, 200, 90));
        p.fillRect(picture.rect(), g);
        // Painting must end before the image is saved.
        p.end();
        if (!picture.save(QDir(dashboardDir()).filePath(QStringLiteral("%1.png").arg(n))))
            return false;
    }
    if (!dashboard.startHttpServer(dir.path()))
        return false;
    // The port is read only once the server has started.
    env.config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(dashboard.port());
    return true;
}

void AppFixture::addPhoto(const QString &name, const QColor &colour)
{
    QImage photo(60, 75, QImage::Format_RGB32);
    photo.fill(colour);
    QVERIFY(photo.save(QDir(dashboardDir()).filePath(name + QStringLiteral(".jpg")), "JPG"));
}

void AppFixture::registerTestScreens(const QStringList &except)
{
    stop(); // windows of the old registry go with it
    registry = std::make_unique<ScreenRegistry>();
    QStringList keys = startupScreenKeys();
    for (const RibbonCommand &c : ribbonCommands())
        keys << c.opening.key;
    keys << ordersOpening().key << byproductWeightsOpening().key;
    for (const QString &key : keys) {
        // Several commands may name the same key, so has() lets only the first one register it.
        if (key.isEmpty() || key == loginWindowSlot() || except.contains(key) || registry->has(key))
            continue;
        // The key is captured by value because the factory outlives this loop.
        registry->add(key, [key](ScreenContext &ctx, const QVariantMap &args) -> QWidget * {
            return new TestScreen(ctx, key, args);
        });
    }
    env.ctx.screens = registry.get();
}

ControlPanel &AppFixture::start()
{
    panel.reset();
    // A registry prepared by the test is kept; after stop() there is none, so the full default set
    // is registered.
    if (!registry)
        registerTestScreens();
    quitRequests = 0;
    // The context outlives each panel, so the previous login is cleared here.
    env.ctx.loginUser.clear();
    env.ctx.loginLevel.clear();
    panel =
        std::make_unique<ControlPanel>(env.ctx, updateService ? *updateService : updates, [this] { ++quitRequests; });
    panel->start();
    return *panel;
}

void AppFixture::stop()
{
    panel.reset();
    if (registry) {
        // The context holds a plain pointer, which must not outlast the registry.
        env.ctx.screens = nullptr;
        registry.reset();
    }
}

void AppFixture::addUser(const QString &name, const QString &password, const QString &level, bool plain, bool withPhoto)
{
    if (withPhoto)
        addPhoto(name, QColor(90, 120, 160));
    env.db.exec(QStringLiteral("INSERT INTO login (user, password, level) VALUES (:puser, :ppassword, :plevel)"),
                {{QStringLiteral("puser"), name},
                 {QStringLiteral("ppassword"), plain ? password : hashPassword(password)},
                 {QStringLiteral("plevel"), level}});
}

void AppFixture::chooseName(const QString &name)
{
    QComboBox *names = loginWindow().nameList();
    const int index = names->findText(name);
    // On failure this returns from chooseName() only, with the selection unchanged.
    QVERIFY2(index >= 0, qPrintable(name));
    names->setCurrentIndex(index);
}

void AppFixture::login(const QString &name, const QString &password)
{
    chooseName(name);
    QLineEdit *field = loginWindow().passwordField();
    field->clear();
    QTest::keyClicks(field, password);
    QTest::mouseClick(loginWindow().loginButton(), Qt::LeftButton);
}

MainWindow &AppFixture::main() const
{
    // Valid only between start() and stop(), as panel is null otherwise.
    return *panel->mainWindow();
}

LoginWindow &AppFixture::loginWindow() const
{
    return *panel->loginWindow();
}

} // namespace vz::test
