// Times the start of the control panel up to its login window, with every start-up screen of the
// program, on the demo data's users, while the dashboard server accepts every connection and never
// answers (the pictures are then still on their way). See README.md.
#include "../bench_demo.h"
#include "app/all_screens.h"
#include "app/app_context.h"
#include "app/config.h"
#include "app/control_panel.h"
#include "app/login_window.h"
#include "app/update_service.h"
#include "ui/dialogs.h"
#include "ui/screen_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

using namespace vz;

namespace {

QTextStream out(stdout);

// Shows nothing: the benchmark must not wait for a user. Whatever start-up tells is kept.
class SilentDialogs : public Dialogs {
public:
    void message(QWidget *, const QString &text) override { told << text; }
    void error(QWidget *, const QString &text) override { told << text; }
    bool ask(QWidget *, const QString &text, const QString &) override
    {
        told << text;
        return false;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return QString(); }
    QStringList told;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::DemoBenchOptions o{.database = QStringLiteral("vz_bench_startup"), .years = 1, .runs = 5};
    if (!bench::readDemoBenchOptions(app.arguments(), QStringLiteral("bench_startup"), o, out))
        return 2;
    const QString &database = o.database;
    const bool reuse = o.reuse;
    const int runs = o.runs;
    try {
        bench::prepareDemoDatabase(database, o.years, reuse, out);

        QTcpServer silent; // accepts (in the kernel) and never answers
        QList<QTcpSocket *> held;
        QObject::connect(&silent, &QTcpServer::newConnection, [&] {
            while (QTcpSocket *s = silent.nextPendingConnection())
                held << s;
        });
        if (!silent.listen(QHostAddress::LocalHost))
            throw Error(QStringLiteral("no local port for the dashboard stand-in"));

        const ConnectionSettings server = bench::benchServerSettings(database);
        Config config;
        config.programDir = QCoreApplication::applicationDirPath();
        config.sqlHost = server.host;
        config.sqlPort = server.port;
        config.sqlSocket = server.unixSocket;
        config.sqlDb = database;
        config.sqlUser = server.user;
        config.dashboardHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
        config.dashboardTimeoutMs = 60000;

        std::vector<double> shown;
        for (int run = 0; run < runs; ++run) {
            Database db(QStringLiteral("bench_startup_%1").arg(run));
            SilentDialogs dialogs;
            ScreenRegistry screens;
            registerAllScreens(screens);
            AppContext ctx{config, db, dialogs, &screens};
            NoUpdateService updates;
            QElapsedTimer t;
            t.start();
            ControlPanel panel(ctx, updates, [] {});
            panel.start();
            QCoreApplication::processEvents();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (!panel.loginWindow()->isVisible() || panel.loginWindow()->nameList()->count() == 0)
                throw Error(QStringLiteral("the login window is not up with its names"));
            if (!dialogs.told.isEmpty())
                throw Error(QStringLiteral("start-up told: ") + dialogs.told.join(QStringLiteral(" | ")));
            shown.push_back(ms);
            out << "run " << run + 1 << ": login window in " << ms << " ms (" << held.size()
                << " picture requests still unanswered)\n";
            out.flush();
        }
        // The fetches still waiting end now, not at their time-out when the program ends.
        for (QTcpSocket *s : std::as_const(held))
            s->abort();
        silent.close();
        const double m = bench::median(shown);
        out << "median: " << m << " ms (target: under 500 ms, whatever the dashboard server does)\n";
        return m < 500 ? 0 : 1;
    } catch (const Error &e) {
        out << "error: " << e.text() << "\n";
        return 1;
    }
}
