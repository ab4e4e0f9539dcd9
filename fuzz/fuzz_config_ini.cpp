// config.ini beside the program, edited by hand at every site: any bytes load as settings without
// fault, a mail port that is no number is refused with the Hungarian message, and writing the chat
// name (the one key the program itself writes) changes that key only.
#include "app/config.h"
#include "data/errors.h"
#include "data/ini_file.h"
#include "fuzz_support.h"

#include <cstdint>

namespace {

// Every setting as text, in a fixed order, for comparing two loads.
QStringList settingsOf(const vz::Config &c)
{
    return {c.sqlHost,
            c.sqlPort,
            c.sqlDb,
            c.sqlLib,
            c.sqlUser,
            c.sqlPassword,
            c.sqlSocket,
            c.updateHost,
            c.appVer,
            c.appSetup,
            c.updateSigningKey,
            c.platform,
            c.dashboardHost,
            QString::number(c.dashboardTimeoutMs),
            c.mailHost,
            c.mailPort,
            c.mailUser,
            c.mailPassword,
            c.mailCaFile,
            c.mailSender,
            c.mailRecipient,
            c.mailFaultRecipient,
            c.mailGreetingName,
            c.mailSignatureName,
            c.closingStaff.join(QLatin1Char('|')),
            c.printPdfDir};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::writeScratchFile(QStringLiteral("config.ini"), bytes);
    const vz::Config config = vz::Config::loadFile(path, fuzz::scratchDir());

    fuzz::check(config.dashboardTimeoutMs > 0, "a dashboard time-out that is not positive");
    for (const QString &name : config.closingStaff)
        fuzz::check(!name.isEmpty() && name == name.trimmed(), "a closing staff name with blanks", name);
    try {
        const int port = config.mailPortNumber();
        if (config.mailPort.trimmed().isEmpty())
            fuzz::check(port == 465, "the default mail port");
    } catch (const vz::ConversionError &e) {
        fuzz::check(e.text() == QStringLiteral("„%1” nem érvényes egész szám.").arg(config.mailPort),
                    "mail port refusal message", e.text());
    }
    const vz::ConnectionSettings connection = vz::connectionSettings(config);
    fuzz::check(connection.host == config.sqlHost && connection.user == config.sqlUser, "connection settings");

    // The messenger writes the chat name back into the same file.
    const QString chatName = QStringLiteral("Kovács Ödön = [CHAT] ; #1");
    vz::IniFile ini(path);
    ini.setValue(QStringLiteral("CHAT"), QStringLiteral("username"), chatName);
    ini.save();
    const vz::Config after = vz::Config::loadFile(path, fuzz::scratchDir());
    fuzz::check(after.chatUsername == chatName, "the chat name did not read back", after.chatUsername);
    fuzz::check(settingsOf(after) == settingsOf(config), "writing the chat name changed another setting",
                settingsOf(config).join(QLatin1Char('\n')) + QStringLiteral("\n----\n") +
                    settingsOf(after).join(QLatin1Char('\n')));
    return 0;
}
