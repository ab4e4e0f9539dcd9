/*
 * Words the result of sending a mail and shows it in a message or error box, depending on whether
 * it was sent, the server was not reached or it refused.
 */
#include "ui/mail_report.h"
#include "ui/dialogs.h"

namespace vz {

QString mailSentText(const QString &recipients)
{
    return QStringLiteral("Az email elküldve:  \"%1\"  részére").arg(recipients);
}

QString mailFailedText()
{
    return QStringLiteral("FIGYELEM!!!!   Hiba történt az email küldése során!!!");
}

bool reportMailResult(Dialogs &dialogs, QWidget *parent, const net::MailResult &result, const QString &recipients)
{
    switch (result.outcome) {
    case net::MailOutcome::Sent:
        dialogs.message(parent, mailSentText(recipients));
        return true;
    case net::MailOutcome::CouldNotConnect:
        dialogs.message(parent,
                        result.serverText.isEmpty() ? mailFailedText()
                                                    : mailFailedText() + QLatin1Char('\n') + result.serverText);
        return false;
    case net::MailOutcome::Refused:
        dialogs.error(parent, result.serverText);
        return false;
    }
    // Every listed outcome has returned by now; any other value counts as not sent and shows
    // nothing.
    return false;
}

} // namespace vz
