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
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace vz;

namespace {

// Both streams buffer their text; what has not been flushed by then is written when they are
// destroyed at program exit.
QTextStream out(stdout);
QTextStream err(stderr);

// The usage text: on standard output when asked for (--help), else on standard error with exit 2.
int usage(bool asked = false)
{
    (asked ? out : err)
        << "Használat: vezerlopult-admin [--config FÁJL] PARANCS\n"
           "  init-db                          a táblák létrehozása (a meglévők maradnak)\n"
           "  add-user NÉV SZINT               új felhasználó; a jelszót a szabványos bemenetről olvassa\n"
           "  passwd NÉV                       jelszócsere; az új jelszót a szabványos bemenetről olvassa\n"
           "  convert-passwords                a nyílt szöveges jelszavak titkosítása (Argon2id)\n"
           "  demo-data [--years N] [--seed S] [--until ÉÉÉÉ-HH-NN]\n"
           "                                   bemutató adatok üres táblákba, N év az utolsó napig\n"
           "                                   (alapértelmezés: a mai nap)\n"
           "  update-keygen [--key FÁJL]       kulcspár a frissítések aláírásához; a titkos kulcs a FÁJL-ba\n"
           "                                   (alapértelmezés: ~/.config/vezerlopult/update_signing.key)\n"
           "  update-sign FÁJL --uver V [--key FÁJL]\n"
           "                                   a V verziójú telepítő aláírása; az aláírás a FÁJL.sig-be kerül\n"
           "A config.ini alapértelmezés szerint a program mellett van.\n";
    (asked ? out : err).flush();
    return asked ? 0 : 2;
}

// Takes one line from standard input, so the password never stands among the command's arguments.
// The line end is dropped but blanks are kept as part of the password. An empty line and the end
// of the input both give an empty text and are refused.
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
    // The generic location does not contain the program's name, so the folder is spelled out in
    // the path.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vezerlopult/update_signing.key"));
}

// Takes "--key FILE" out of args; the default key file when absent.
QString takeKeyOption(QStringList &args)
{
    // A "--key" with no word after it stays in args. The callers accept only an exact number of
    // remaining words, so they answer it with the usage text instead of quietly working with the
    // default key.
    const int i = args.indexOf(QStringLiteral("--key"));
    if (i < 0 || i + 1 >= args.size())
        return defaultSecretKeyFile();
    const QString file = args[i + 1];
    // Name and value go together, wherever they stand: "setup.bin --key k --uver 2" becomes
    // "setup.bin --uver 2".
    args.remove(i, 2);
    return file;
}

// Makes a key pair, stores the secret half in a file and prints the public half. All checks on the
// place come before the keys are generated, so a refused call leaves no file.
int updateKeygen(QStringList args)
{
    // Made absolute first, so that a bare file name is judged by the folder it would really land
    // in.
    const QString keyFile = QFileInfo(takeKeyOption(args)).absoluteFilePath();
    if (!args.isEmpty())
        return usage();
    const QString keyDir = QFileInfo(keyFile).absolutePath();
    // Refuses the tool's own folder and any folder that holds a config.ini.
    if (QDir(keyDir) == QDir(QCoreApplication::applicationDirPath()) ||
        QFile::exists(QDir(keyDir).filePath("config.ini")))
        throw Error(QStringLiteral("A titkos kulcs nem kerülhet a program mellé: %1").arg(keyFile));
    // Overwriting would lose the secret key that belongs to the signing_key already handed out,
    // and new signatures would no longer match it.
    if (QFile::exists(keyFile))
        throw Error(QStringLiteral("A kulcsfájl már létezik, nem írom felül: %1").arg(keyFile));
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(keyDir))
        throw FileError(QStringLiteral("A(z) „%1” mappa nem hozható létre.").arg(keyDir));
    const update::SigningKeys keys = update::generateSigningKeys();
    // NewOnly makes the open fail if the file has appeared since the check above. The conditions
    // run from left to right and stop at the first failure, so the key is written only after the
    // permissions are set. The flush brings out write errors that buffering would hide.
    QFile f(keyFile);
    // Readable by its owner only, before a byte of the key is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        f.write(keys.secretKey.toHex() + "\n") < 0 || !f.flush())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(keyFile, f.errorString()));
    // Of the secret half only the file's path is printed; the public half is printed as a line
    // ready to be copied into config.ini.
    out << "Titkos kulcs: " << keyFile << "\n"
        << "A munkaállomások config.ini fájljába ([update] szakasz):\n"
        << "signing_key=" << QString::fromLatin1(keys.publicKey.toHex()) << "\n";
    return 0;
}

// Signs one file. The options are taken out of args one after the other, so they may stand before
// or after the file name, and exactly one word has to remain.
int updateSign(QStringList args)
{
    const QString keyFile = takeKeyOption(args);
    const int v = args.indexOf(QStringLiteral("--uver"));
    if (v < 0 || v + 1 >= args.size())
        return usage();
    const QString version = args[v + 1];
    args.remove(v, 2);
    if (args.size() != 1)
        return usage();
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("A(z) „%1” kulcsfájl nem olvasható: %2").arg(keyFile, f.errorString()));
    // updateKeygen stores the key as hex text with a line end, and the whole content is passed on
    // here. The result is empty when it does not give a key of the expected length.
    const auto secret = update::fromHex(QString::fromLatin1(f.readAll()), update::secretKeyBytes);
    if (!secret)
        throw Error(QStringLiteral("A(z) „%1” nem titkos aláíró kulcs.").arg(keyFile));
    const QString file = args[0];
    const QByteArray signature = update::signFile(file, version, *secret);
    const QString sigFile = file + QStringLiteral(".sig");
    QFile sig(sigFile);
    // Unlike the key file, an older signature is simply replaced, so a file can be signed again.
    if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate) || sig.write(signature.toHex() + "\n") < 0 ||
        !sig.flush())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(sigFile, sig.errorString()));
    // The public key is worked out from the secret one, so the publisher can compare it with the
    // signing_key the workstations hold.
    out << "Aláírás: " << sigFile << " (verzió: " << QString::fromLatin1(update::signedVersionText(version)) << ")\n"
        << "signing_key=" << QString::fromLatin1(update::publicKeyOf(*secret).toHex()) << "\n";
    return 0;
}

bool isHelp(const QString &word)
{
    return word == QLatin1String("--help") || word == QLatin1String("-h") || word == QLatin1String("help");
}

// The words a database command takes, checked before config.ini is read.
bool databaseCommandWellFormed(const QString &cmd, const QStringList &args)
{
    if (cmd == QLatin1String("init-db") || cmd == QLatin1String("convert-passwords"))
        return args.isEmpty();
    if (cmd == QLatin1String("add-user"))
        return args.size() == 2;
    if (cmd == QLatin1String("passwd"))
        return args.size() == 1;
    if (cmd == QLatin1String("demo-data")) {
        // Options come as name and value pairs, so an odd count means that a value is missing.
        if (args.size() % 2 != 0)
            return false;
        // Looks only at the names, at every second word; the values are judged in run when they
        // are converted.
        for (int i = 0; i < args.size(); i += 2)
            if (args[i] != QLatin1String("--years") && args[i] != QLatin1String("--seed") &&
                args[i] != QLatin1String("--until"))
                return false;
        return true;
    }
    // An unknown command ends here too and gets the usage text.
    return false;
}

// Works through the command line from left to right and returns the exit code. Help comes first,
// then "--config", then the signing commands; only after the remaining command is found well
// formed are config.ini read and the database opened.
int run(QStringList args)
{
    if (std::any_of(args.cbegin(), args.cend(), isHelp))
        return usage(true);
    // The site's config.ini: beside the tool, or /etc/vezerlopult/config.ini when packaged.
    QString configPath = installLayout(currentInstallEnvironment(QCoreApplication::applicationDirPath())).siteConfig;
    // Recognised only as the first word, before the command; further back it counts as an argument
    // of the command.
    if (!args.isEmpty() && args[0] == QLatin1String("--config")) {
        if (args.size() < 2)
            return usage();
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
    if (!databaseCommandWellFormed(cmd, args))
        return usage();
    const Config config = Config::loadFile(configPath, QFileInfo(configPath).absolutePath());
    // An empty text means that the settings are usable; otherwise the problem is reported before
    // any connection is tried.
    if (const QString problem = configProblem(config); !problem.isEmpty())
        throw Error(problem);
    Database db(QStringLiteral("admin"));
    db.open(connectionSettings(config));

    if (cmd == QLatin1String("init-db")) {
        createSchema(db);
        out << "A séma kész: " << config.sqlDb << "\n";
        return 0;
    }
    if (cmd == QLatin1String("add-user") && args.size() == 2) {
        // The password is read and hashed before the name is looked up, so standard input is
        // consumed even when the user already exists.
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
        // The UPDATE is its own check: no row touched is taken to mean that there is no such user.
        if (n == 0)
            throw Error(QStringLiteral("Nincs ilyen felhasználó: %1").arg(args[0]));
        out << "Jelszó módosítva: " << args[0] << "\n";
        return 0;
    }
    if (cmd == QLatin1String("convert-passwords") && args.isEmpty()) {
        QSqlQuery q = db.select(QStringLiteral("SELECT id, password FROM login"));
        // The rows to change are gathered first and updated after the reading is done, so no
        // UPDATE runs in the middle of the SELECT. Entries that are already hashes are left out,
        // which keeps a second run from hashing them again.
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
        // Each step takes a name and the value after it. An option given twice keeps the later
        // value, and one left out keeps its default from DemoDataOptions.
        for (int i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == QLatin1String("--years"))
                o.years = args[i + 1].toInt();
            else if (args[i] == QLatin1String("--seed"))
                o.seed = args[i + 1].toUInt();
            else if (args[i] == QLatin1String("--until"))
                o.until = QDate::fromString(args[i + 1], Qt::ISODate);
            else
                return usage();
        }
        // Text that is no ISO date, such as 2024-02-30, gives an invalid date. The default is the
        // current day, so only a given --until can end here.
        if (!o.until.isValid())
            throw Error(QStringLiteral("A --until után a bemutató adatok utolsó napja kell, ÉÉÉÉ-HH-NN alakban."));
        // toInt gives 0 for text that is no number, so "--years abc" is turned away just like
        // "--years 0".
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
    // Has to exist before run asks for the program's folder and before the arguments are read from
    // it.
    QCoreApplication app(argc, argv);
    try {
        // Leaves out the first argument, the program's own name.
        return run(app.arguments().mid(1));
    } catch (const Error &e) {
        // An Error thrown by a command ends here as one line on standard error and exit code 1,
        // apart from the 2 of a wrong call.
        err << "Hiba: " << e.text() << "\n";
        return 1;
    }
}
