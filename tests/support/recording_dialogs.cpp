/*
 * Takes the user's place at dialogs: texts are appended to lists for later checks, and questions
 * and file choices take the next queued answer at once, so no test blocks.
 */
#include "support/recording_dialogs.h"

namespace vz::test {

void RecordingDialogs::message(QWidget *, const QString &text)
{
    messages << text;
}
void RecordingDialogs::error(QWidget *, const QString &text)
{
    errors << text;
}

bool RecordingDialogs::ask(QWidget *, const QString &text, const QString &caption)
{
    questions << text;
    questionCaptions << caption;
    // Answers are used up in the order queued; the empty check comes first because dequeue()
    // requires an entry.
    return answers.isEmpty() ? false : answers.dequeue();
}

QString RecordingDialogs::saveFileName(QWidget *, const QString &, const QString &, const QString &,
                                       const QString &defaultSuffix)
{
    saveSuffixes << defaultSuffix;
    return saveNames.isEmpty() ? QString() : saveNames.dequeue();
}

QString RecordingDialogs::openFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return openNames.isEmpty() ? QString() : openNames.dequeue();
}

QString RecordingDialogs::shown() const
{
    return QStringLiteral("messages: [%1] errors: [%2]")
        .arg(messages.join(QStringLiteral(" | ")), errors.join(QStringLiteral(" | ")));
}

// Unused answers go too, so none is left to answer a later question.
void RecordingDialogs::clear()
{
    messages.clear();
    errors.clear();
    questions.clear();
    questionCaptions.clear();
    answers.clear();
    saveNames.clear();
    openNames.clear();
    saveSuffixes.clear();
}

} // namespace vz::test
