#pragma once
// LIKE patterns from typed or stored texts.
#include <QString>

namespace vz {

// The text as a LIKE pattern whose "%" and "_" stay wildcards while every backslash matches a
// backslash: LIKE takes "\" as its escape character, so "C:\temp" would not find itself, and a
// text ending in "\" would turn an appended "%" into a literal percent sign.
inline QString likePatternKeepingBackslashes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return out;
}

} // namespace vz
