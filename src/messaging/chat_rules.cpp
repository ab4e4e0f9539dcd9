/*
 * Builds the text and time of a chat message and checks a chat name, without keeping any state.
 */
#include "messaging/chat_rules.h"
#include "data/convert.h"

namespace vz::messaging {

QString chatMessageText(const QString &typed)
{
    return trimBlanksAndControls(QStringLiteral("@  ") + typed);
}

QString chatTimeText(const QDateTime &at)
{
    return at.date().toString(QStringLiteral("yyyy. MM. dd.")) + QLatin1Char(' ') +
        at.time().toString(QStringLiteral("H:mm:ss"));
}

// Control characters are looked for first because trimmed() also strips tabs and line breaks: a
// name of one tab is reported as having a control character, not as empty.
std::optional<QString> chatNameProblem(const QString &name)
{
    for (const QChar ch : name)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return chattexts::nameHasControl;
    if (name.trimmed().isEmpty())
        return chattexts::nameEmpty;
    return std::nullopt;
}

} // namespace vz::messaging
