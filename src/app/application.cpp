#include "app/application.h"
#include "app/app_context.h"
#include "app/config.h"
#include "data/database.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vz {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovarét-ZB Kft. - Vezérlőpult"));
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    Config config = Config::load(QApplication::applicationDirPath());
    Database db;
    WidgetDialogs dialogs;
    AppContext ctx{config, db, dialogs};

    QLabel status;
    status.setWindowTitle(QApplication::applicationName());
    status.setMinimumSize(480, 120);
    status.setAlignment(Qt::AlignCenter);
    if (guard(ctx, &status, [&] { db.open(ConnectionSettings::fromConfig(config)); }))
        status.setText(QStringLiteral("Adatbázis-kapcsolat rendben: %1").arg(config.sqlDb));
    else
        status.setText(QStringLiteral("Nincs adatbázis-kapcsolat."));
    status.show();
    return QApplication::exec();
}

} // namespace vz
