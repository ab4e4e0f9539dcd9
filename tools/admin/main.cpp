// vezerlopult-admin: creates the schema, manages login users and writes demo data, on the
// database that a config.ini names.
#include "app/config.h"
#include "app/install_layout.h"
#include "app/update_signature.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "demo_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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
           "  demo-data [--years N] [--seed S] bemutató adatok üres táblákba\n"
           "  update-keygen [--key FÁJL]       kulcspár a frissítések aláírásához; a titkos kulcs a FÁJL-ba\n"
           "                                   (alapértelmezés: ~/.config/vezerlopult/update_signing.key)\n"
           "  update-sign FÁJL [--key FÁJL]    a telepítő aláírása; az aláírás a FÁJL.sig-be kerül\n";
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

// The publisher's secret key lives in the publisher's own configuration folder, never beside a
// program: a workstation holds only the public half.
QString defaultSecretKeyFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vezerlopult/update_signing.key"));
}

// Takes "--key FILE" out of args; the default key file when absent.
QString takeKeyOption(QStringList &args)
{
    const int i = args.indexOf(QStringLiteral("--key"));
    if (i < 0 || i + 1 >= args.size())
        return defaultSecretKeyFile();
    const QString file = args[i + 1];
    args.remove(i, 2);
    return file;
}

int updateKeygen(QStringList args)
{
    const QString keyFile = QFileInfo(takeKeyOption(args)).absoluteFilePath();
    if (!args.isEmpty())
        return usage();
    const QString keyDir = QFileInfo(keyFile).absolutePath();
    if (QDir(keyDir) == QDir(QCoreApplication::applicationDirPath()) ||
        QFile::exists(QDir(keyDir).filePath("config.ini")))
        throw Error(QStringLiteral("A titkos kulcs nem kerülhet a program mellé: %1").arg(keyFile));
    if (QFile::exists(keyFile))
        throw Error(QStringLiteral("A kulcsfájl már létezik, nem írom felül: %1").arg(keyFile));
    if (!QDir().mkpath(keyDir))
        throw FileError(QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(keyDir));
    const update::SigningKeys keys = update::generateSigningKeys();
    QFile f(keyFile);
    // Readable by its owner only, before a byte of the key is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        f.write(keys.secretKey.toHex() + "\n") < 0 || !f.flush())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(keyFile, f.errorString()));
    out << "Titkos kulcs: " << keyFile << "\n"
        << "A munkaállomások config.ini fájljába ([update] szakasz):\n"
        << "signing_key=" << QString::fromLatin1(keys.publicKey.toHex()) << "\n";
    return 0;
}

int updateSign(QStringList args)
{
    const QString keyFile = takeKeyOption(args);
    if (args.size() != 1)
        return usage();
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("A(z) „%1” kulcsfájl nem olvasható: %2").arg(keyFile, f.errorString()));
    const auto secret = update::fromHex(QString::fromLatin1(f.readAll()), update::secretKeyBytes);
    if (!secret)
        throw Error(QStringLiteral("A(z) „%1” nem titkos aláíró kulcs.").arg(keyFile));
    const QString file = args[0];
    const QByteArray signature = update::signFile(file, *secret);
    const QString sigFile = file + QStringLiteral(".sig");
    QFile sig(sigFile);
    if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate) || sig.write(signature.toHex() + "\n") < 0 ||
        !sig.flush())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(sigFile, sig.errorString()));
    out << "Aláírás: " << sigFile << "\n"
        << "signing_key=" << QString::fromLatin1(update::publicKeyOf(*secret).toHex()) << "\n";
    return 0;
}

int run(QStringList args)
{
    // The site's config.ini: beside the tool, or /etc/vezerlopult/config.ini when packaged.
    QString configPath = installLayout(currentInstallEnvironment(QCoreApplication::applicationDirPath())).siteConfig;
    if (args.size() >= 2 && args[0] == QLatin1String("--config")) {
        configPath = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    // Signing needs neither config.ini nor the database.
    if (cmd == QLatin1String("update-keygen"))
        return updateKeygen(args);
    if (cmd == QLatin1String("update-sign"))
        return updateSign(args);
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
