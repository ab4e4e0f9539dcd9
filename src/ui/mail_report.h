#pragma once
// How every mail screen tells the user what became of a mail: the sent notice naming the
// recipients; a server that was not reached, with the notice and the reason (connection refused,
// certificate not trusted, name not found); a server's refusal in an error box with its own text.
#include "net/mailer.h"

#include <QString>

class QWidget;

namespace vz {

class Dialogs;

QString mailSentText(const QString &recipients); // "Az email elküldve:  "<recipients>"  részére"
QString mailFailedText(); // "FIGYELEM!!!!   Hiba történt az email küldése során!!!"

// Shows the outcome; returns whether the mail was sent.
bool reportMailResult(Dialogs &dialogs, QWidget *parent, const net::MailResult &result, const QString &recipients);

} // namespace vz
