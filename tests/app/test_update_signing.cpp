// Installer signatures: the publisher's key pair and signature made by the built admin tool
// (update-keygen, update-sign), checked the way workstations check a downloaded installer.
#include "app/update_signature.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vz;
using namespace vz::test;

namespace {

// Runs the built admin tool as a child process to make a key pair and sign files, then checks the
// written .sig files with the update functions called directly. Each tool test has its own
// temporary folder, which is also the tool's HOME, so a default key lands there. A run is judged
// by its exit code, its printed text and the files it leaves. Keys must be generated before
// signing, and the public key for the check is read from the keygen output.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// A tool that doesn't start or takes longer than 60 seconds gives exitCode -1 and empty texts, so
// it can't pass for an expected refusal, which ends with 1 or 2.
Run admin(const QStringList &args, const QString &home)
{
    QProcess p;
    p.setProgram(TestServer::buildDir() + QStringLiteral("/vezerlopult-admin"));
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    // If this were inherited, it would take precedence over HOME/.config, and the key would not be
    // where the test looks for it.
    env.remove("XDG_CONFIG_HOME");
    p.setProcessEnvironment(env);
    p.start();
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    // After a crash exitCode() means nothing, so a crash is also reported as -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void because QVERIFY leaves with a bare return. The file is closed on return, so the
// tool started next reads the complete content.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The line end must follow the 64th digit, so a longer key is no match. Without a match the result
// is empty and fails the size check in keygenSignAndVerify.
QByteArray publicKeyPrinted(const QString &out)
{
    const auto m = QRegularExpression("signing_key=([0-9a-f]{64})\n").match(out);
    return m.hasMatch() ? QByteArray::fromHex(m.captured(1).toLatin1()) : QByteArray();
}

} // namespace

class SigningTest : public QObject {
    Q_OBJECT

private slots:
    void keygenSignAndVerify()
    {
        QTemporaryDir home;
        // The default place: the publisher's own configuration folder, readable by its owner only.
        const Run keygen = admin({"update-keygen"}, home.path());
        QVERIFY2(keygen.exitCode == 0, qPrintable(keygen.err));
        const QString keyFile = home.filePath(".config/vezerlopult/update_signing.key");
        QVERIFY2(QFile::exists(keyFile), qPrintable(keygen.out));
        // Qt reports the current user's rights in the User flags besides the owner's, so those are
        // masked out. What remains must be exactly mode 0600; any group or other bit fails.
        QCOMPARE(QFile::permissions(keyFile) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray publicKey = publicKeyPrinted(keygen.out);
        QCOMPARE(publicKey.size(), update::publicKeyBytes);
        const QByteArray secret = readFile(keyFile);
        QVERIFY(!keygen.out.contains(QString::fromLatin1(secret.trimmed()))); // the secret is never printed

        // A second keygen never overwrites the key.
        const Run again = admin({"update-keygen"}, home.path());
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(readFile(keyFile), secret);

        // An installer larger than one read buffer, every byte value.
        QByteArray installer;
        for (int i = 0; i < 200000; ++i)
            installer.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
        const QString file = home.filePath("setup_linux.exe");
        writeFile(file, installer);
        const Run sign = admin({"update-sign", file, "--uver", "12"}, home.path());
        QVERIFY2(sign.exitCode == 0, qPrintable(sign.err));
        // Signing without --key must find the key that keygen stored under the same HOME, so both
        // runs print the same public key.
        QCOMPARE(publicKeyPrinted(sign.out), publicKey);
        const auto signature = update::fromHex(QString::fromLatin1(readFile(file + ".sig")), update::signatureBytes);
        // Must come before the checks below, which dereference the optional.
        QVERIFY(signature);
        QVERIFY(update::verifyFile(file, "12", *signature, publicKey));
        QVERIFY(update::verifyFile(file, "12.0", *signature, publicKey)); // the same number

        // Another version, one changed byte, one byte more, another key, a missing file: all refused.
        for (const char *other : {"11.9", "13", "", "12x"})
            QVERIFY2(!update::verifyFile(file, other, *signature, publicKey), other);
        QByteArray changed = installer;
        // XOR with 1 changes the byte whatever random value it holds. The position is deep in the
        // 200000 bytes, so a check of the beginning alone would miss it.
        changed[123456] = static_cast<char>(changed[123456] ^ 0x01);
        writeFile(home.filePath("changed.exe"), changed);
        QVERIFY(!update::verifyFile(home.filePath("changed.exe"), "12", *signature, publicKey));
        // The signed bytes are all still there as a prefix, so the extra byte at the end must
        // count too.
        writeFile(home.filePath("longer.exe"), installer + "x");
        QVERIFY(!update::verifyFile(home.filePath("longer.exe"), "12", *signature, publicKey));
        // A well-formed key from another pair, so the refusal comes from the mismatch and not from
        // the key's form.
        QVERIFY(!update::verifyFile(file, "12", *signature, update::generateSigningKeys().publicKey));
        QVERIFY(!update::verifyFile(home.filePath("nincs.exe"), "12", *signature, publicKey));
    }

    void keyOptionAndRefusedPlaces()
    {
        QTemporaryDir home;
        // The folder kulcsok doesn't exist yet, so the tool has to create it.
        const QString keyFile = home.filePath("kulcsok/kiado.key");
        const Run keygen = admin({"update-keygen", "--key", keyFile}, home.path());
        QVERIFY2(keygen.exitCode == 0, qPrintable(keygen.err));
        QVERIFY(QFile::exists(keyFile));
        QVERIFY(!QFile::exists(home.filePath(".config/vezerlopult/update_signing.key")));

        // Never beside a program: a folder with a config.ini, or the admin tool's own folder.
        QVERIFY(QDir(home.path()).mkpath("program"));
        writeFile(home.filePath("program/config.ini"), "[db]\n");
        const Run besideProgram = admin({"update-keygen", "--key", home.filePath("program/u.key")}, home.path());
        QCOMPARE(besideProgram.exitCode, 1);
        QVERIFY(!QFile::exists(home.filePath("program/u.key")));
        const Run besideTool = admin({"update-keygen", "--key", TestServer::buildDir() + "/u.key"}, home.path());
        QCOMPARE(besideTool.exitCode, 1);
        QVERIFY(!QFile::exists(TestServer::buildDir() + "/u.key"));

        // Signing with a file that is not a secret key, or without the default key.
        writeFile(home.filePath("a.exe"), "abc");
        const Run noVersion = admin({"update-sign", home.filePath("a.exe"), "--key", keyFile}, home.path());
        QCOMPARE(noVersion.exitCode, 2); // the version it is published as is part of the signature
        QVERIFY2(noVersion.err.contains("--uver"), qPrintable(noVersion.err));
        QVERIFY(!QFile::exists(home.filePath("a.exe.sig")));
        // Fails because the keygen above used --key and left no default key in this home.
        const Run noKey = admin({"update-sign", home.filePath("a.exe"), "--uver", "12"}, home.path());
        QCOMPARE(noKey.exitCode, 1);
        // Valid hex digits, but only three bytes.
        writeFile(home.filePath("bad.key"), "abcdef\n");
        const Run badKey = admin(
            {"update-sign", home.filePath("a.exe"), "--uver", "12", "--key", home.filePath("bad.key")}, home.path());
        QCOMPARE(badKey.exitCode, 1);
        // None of the refused runs left a signature, so the one read below comes from the good
        // run.
        QVERIFY(!QFile::exists(home.filePath("a.exe.sig")));
        const Run good = admin({"update-sign", home.filePath("a.exe"), "--key", keyFile, "--uver", "12"}, home.path());
        QCOMPARE(good.exitCode, 0);
        const auto signature =
            update::fromHex(QString::fromLatin1(readFile(home.filePath("a.exe.sig"))), update::signatureBytes);
        QVERIFY(signature);
        QVERIFY(update::verifyFile(home.filePath("a.exe"), "12", *signature, publicKeyPrinted(keygen.out)));
    }

    void hexTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QString key(64, 'a');
        QTest::newRow("32 bytes") << key << true;
        QTest::newRow("with line end and blanks") << " " + key + "\r\n" << true;
        QTest::newRow("upper case") << key.toUpper() << true;
        QTest::newRow("one digit short") << key.left(63) << false;
        QTest::newRow("one byte more") << key + "aa" << false;
        // 62 digits and "zz" make the right length of 64, so only the characters can cause the
        // refusal.
        QTest::newRow("not hex") << QString(62, 'a') + "zz" << false;
        QTest::newRow("empty") << "" << false;
    }
    void hexTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(update::fromHex(text, 32).has_value(), accepted);
    }
};

QTEST_MAIN(SigningTest)
#include "test_update_signing.moc"
