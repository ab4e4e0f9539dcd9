/*
 * Turns typed text into numbers, and values and dates into text. The number parsers first match a
 * pattern, then let Qt convert the trimmed text, and throw ConversionError when either step
 * refuses. The date and display functions do not throw: they answer with an empty text or an
 * invalid date.
 */
#include "data/convert.h"
#include "data/errors.h"

#include <QRegularExpression>
#include <cmath>

namespace vz {

namespace {
QString notAnInteger(const QString &text)
{
    return QStringLiteral("„%1” nem érvényes egész szám.").arg(text);
}

bool isWholeNumberText(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    return re.match(t).hasMatch();
}
} // namespace

int toInt(const QString &text)
{
    if (!isWholeNumberText(text))
        throw ConversionError(notAnInteger(text));
    // The pattern sets no limit on length: "2147483648" passes it and is refused only by this
    // conversion.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(notAnInteger(text));
    return v;
}

qint64 toInt64(const QString &text)
{
    if (!isWholeNumberText(text))
        throw ConversionError(notAnInteger(text));
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(notAnInteger(text));
    return v;
}

double toDouble(const QString &text)
{
    // Accepts "5." and ".5" but neither "." nor "1e3".
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
    bool ok = false;
    double v = 0;
    if (re.match(text).hasMatch())
        v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("„%1” nem érvényes szám.").arg(text));
    return v;
}

QString displayText(const QVariant &value)
{
    // Checked first, as a null number would otherwise convert to 0 and show as "0".
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound stays below 2^53 (about 9.007e15), so the cast fits qint64 and whole values
        // are exact.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        // At most six decimals: 11.5 becomes "11.500000", then "11.5". The point stops the loop,
        // so zeros of the whole part stay.
        QString s = QString::number(d, 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate dateFromText(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString periodParam(const QString &periodText)
{
    return periodText + QLatin1Char('%');
}

QString shortDateToStored(const QString &s)
{
    // Only the length chooses the layout: in "2024. 03. 05." the month starts at 6 and the day at
    // 10, in "2024.03.05." at 5 and 8.
    if (s.size() == 13)
        return s.mid(0, 4) + QLatin1Char('-') + s.mid(6, 2) + QLatin1Char('-') + s.mid(10, 2);
    if (s.size() == 11)
        return s.mid(0, 4) + QLatin1Char('-') + s.mid(5, 2) + QLatin1Char('-') + s.mid(8, 2);
    return QString();
}

QString trimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString oneLineText(const QString &text)
{
    auto isControl = [](QChar c) {
        return c.unicode() < 0x20 || c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator;
    };
    const QString trimmed = trimBlanksAndControls(text);
    QString out;
    out.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (!isControl(trimmed.at(i))) {
            out += trimmed.at(i);
            continue;
        }
        // Blanks before the run were already copied, so they are taken back here; "a \n b" ends as
        // "a b".
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        while (i + 1 < trimmed.size() && (isControl(trimmed.at(i + 1)) || trimmed.at(i + 1) == QLatin1Char(' ')))
            ++i;
        out += QLatin1Char(' ');
    }
    return out;
}

} // namespace vz
