/*
 * Turns typed text, send times and chat names into their stored or accepted form.
 */
#include "messaging/chat_rules.h"

namespace vz {

namespace {
// Blanks and control characters (everything up to U+0020) removed at both ends.
QString trimmedOfControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

QString chatMessageText(const QString &typed)
{
    // The prefix is added before trimming, so blanks in front of the typed text survive behind it.
    return trimmedOfControls(QStringLiteral("@  ") + typed);
}

QString chatTimeText(const QDateTime &at)
{
    return at.date().toString(QStringLiteral("yyyy. MM. dd.")) + QLatin1Char(' ') +
        at.time().toString(QStringLiteral("H:mm:ss"));
}

std::optional<QString> chatNameProblem(const QString &name)
{
    // Checked before the empty test, so a lone line break is reported as a control character. The
    // two Unicode separators have categories of their own and need separate tests.
    for (const QChar ch : name)
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            return chattexts::nameHasControl;
    if (name.trimmed().isEmpty())
        return chattexts::nameEmpty;
    return std::nullopt;
}

} // namespace vz
