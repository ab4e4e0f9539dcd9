// vezerlopult-admin: creates the schema, manages login users and writes demo data, on the
// database that a config.ini names.
#include "app/config.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "demo_data.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

using namespace vz;

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage()
{
    err << "Használat: vezerlopult-admin [--config FÁJL] PARANCS\n"
           "  init-db                          a táblák létrehozása (a meglévők maradnak)\n"
           "  add-user NÉV SZINT               új felhasználó; a jelszót a szabványos bemenetről olvassa\n"
           "  passwd NÉV                       jelszócsere; az új jelszót a szabványos bemenetről olvassa\n"
           "  convert-passwords                a nyílt szöveges jelszavak titkosítása (Argon2id)\n"
           "  demo-data [--years N] [--seed S] bemutató adatok üres táblákba\n";
    return 2;
}

QString readPassword()
{
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (line.isEmpty())
        throw Error(QStringLiteral("Üres jelszó nem adható meg."));
    return line;
}

int run(QStringList args)
{
    QString configPath = QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini");
    if (args.size() >= 2 && args[0] == QLatin1String("--config")) {
        configPath = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    const Config config = Config::loadFile(configPath, QFileInfo(configPath).absolutePath());
    Database db(QStringLiteral("admin"));
    db.open(connectionSettings(config));

    if (cmd == QLatin1String("init-db")) {
        createSchema(db);
        out << "A séma kész: " << config.sqlDb << "\n";
        return 0;
    }
    if (cmd == QLatin1String("add-user") && args.size() == 2) {
        const QString hash = hashPassword(readPassword());
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM login WHERE user = :puser"),
                      {{QStringLiteral("puser"), args[0]}})
                .toInt() > 0)
            throw Error(QStringLiteral("Már van ilyen felhasználó: %1").arg(args[0]));
        db.exec(QStringLiteral("INSERT INTO login (user, password, level) VALUES (:puser, :ppassword, :plevel)"),
                {{QStringLiteral("puser"), args[0]},
                 {QStringLiteral("ppassword"), hash},
                 {QStringLiteral("plevel"), args[1]}});
        out << "Felhasználó felvéve: " << args[0] << "\n";
        return 0;
    }
    if (cmd == QLatin1String("passwd") && args.size() == 1) {
        const int n =
            db.exec(QStringLiteral("UPDATE login SET password = :ppassword WHERE user = :puser"),
                    {{QStringLiteral("ppassword"), hashPassword(readPassword())}, {QStringLiteral("puser"), args[0]}});
        if (n == 0)
            throw Error(QStringLiteral("Nincs ilyen felhasználó: %1").arg(args[0]));
        out << "Jelszó módosítva: " << args[0] << "\n";
        return 0;
    }
    if (cmd == QLatin1String("convert-passwords") && args.isEmpty()) {
        QSqlQuery q = db.select(QStringLiteral("SELECT id, password FROM login"));
        QList<QPair<QString, QString>> plain;
        while (q.next())
            if (!isPasswordHash(q.value(1).toString()))
                plain << qMakePair(q.value(0).toString(), q.value(1).toString());
        for (const auto &p : plain)
            db.exec(QStringLiteral("UPDATE login SET password = :ppassword WHERE id = :pid"),
                    {{QStringLiteral("ppassword"), hashPassword(p.second)}, {QStringLiteral("pid"), p.first}});
        out << "Titkosított jelszavak: " << plain.size() << "\n";
        return 0;
    }
    if (cmd == QLatin1String("demo-data")) {
        DemoDataOptions o;
        for (int i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--years"))
                o.years = args[i + 1].toInt();
            else if (args[i] == QLatin1String("--seed"))
                o.seed = args[i + 1].toUInt();
            else
                return usage();
        }
        if (o.years < 1)
            return usage();
        out << generateDemoData(db, o) << "\n";
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const Error &e) {
        err << "Hiba: " << e.text() << "\n";
        return 1;
    }
}
