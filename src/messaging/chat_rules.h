#pragma once
// The small rules of the messenger: how a typed message and a chat name are stored, and which
// names a workstation may register.
#include <QDateTime>
#include <QString>
#include <optional>

namespace vz::messaging {

// The stored `message` of a typed text: "@  " followed by the text, the whole trimmed of blanks and
// control characters at both ends ("Szia  " gives "@  Szia", blanks only give "@").
QString chatMessageText(const QString &typed);

// The stored `time` of a message sent at `at`: the short date form, a blank and the long time
// form ("2024. 05. 06. 8:03:09").
QString chatTimeText(const QDateTime &at);

// Why a chat name cannot be registered, or nothing when it can: a name that is empty after
// trimming, or one holding a control character (a line break would add lines to config.ini).
std::optional<QString> chatNameProblem(const QString &name);

namespace chattexts {
inline const QString registered = QStringLiteral(" felhasználó regisztrálva...");
inline const QString deleted = QStringLiteral(" felhasználó törölve...");
inline const QString nameEmpty = QStringLiteral("Adjon meg egy chatnevet!");
inline const QString nameHasControl = QStringLiteral("A chatnév nem tartalmazhat sortörést vagy vezérlőkaraktert.");
inline const QString notRegistered = QStringLiteral("Előbb regisztráljon egy chatnevet!");
inline const QString nameTaken = QStringLiteral("Ez a chatnév már foglalt, válasszon másikat!");
} // namespace chattexts

} // namespace vz::messaging
