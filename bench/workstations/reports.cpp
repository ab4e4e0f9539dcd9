/*
 * Turns operation reports into tab-separated text lines and back, one report per line. reportLine
 * writes seven fixed columns and then a variable tail of fields; parseReportLine reads the same
 * positions, and readReports applies it to a whole file. Kind and outcome are stored as words
 * looked up by enum value, so both directions depend on the order of the name tables.
 */
#include "reports.h"
#include "data/errors.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace vz::bench {

namespace {

// Index equals the enum's numeric value: "posting" stands for OpKind(2) both ways. A value past
// the end makes at() throw std::out_of_range.
constexpr std::array kKinds{"delivery",    "slaughter", "posting", "batch-issue", "batch-day",
                            "batch-close", "work-log",  "ticket",  "message"};
constexpr std::array kOutcomes{"stored", "refused", "not-stored", "unknown"};

// Tabs and line breaks would break the line apart.
QString flat(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return out;
}

} // namespace

QString kindName(OpKind kind)
{
    return QString::fromLatin1(kKinds.at(size_t(kind)));
}

QString outcomeName(Outcome outcome)
{
    return QString::fromLatin1(kOutcomes.at(size_t(outcome)));
}

QByteArray reportLine(const OpReport &r)
{
    // An empty error still takes its column, so the extra fields start at index 7. Durations keep
    // three decimals: 2.5 becomes "2.500".
    QStringList parts{
        QString::number(r.workstation), QString::number(r.sequence),           kindName(r.kind), outcomeName(r.outcome),
        QString::number(r.startMs),     QString::number(r.durationMs, 'f', 3), flat(r.error)};
    for (const QString &f : r.fields)
        parts << flat(f);
    return parts.join(QLatin1Char('\t')).toUtf8() + '\n';
}

OpReport parseReportLine(const QByteArray &line)
{
    const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
    auto bad = [&] { return Error(QStringLiteral("not a report line: %1").arg(QString::fromUtf8(line))); };
    // Exactly seven parts is valid and leaves fields empty.
    if (parts.size() < 7)
        throw bad();
    OpReport r;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    r.workstation = parts[0].toInt(&ok1);
    r.sequence = parts[1].toInt(&ok2);
    r.startMs = parts[4].toLongLong(&ok3);
    r.durationMs = parts[5].toDouble(&ok4);
    if (!ok1 || !ok2 || !ok3 || !ok4)
        throw bad();
    auto kindIt =
        std::find_if(kKinds.begin(), kKinds.end(), [&](const char *k) { return parts[2] == QLatin1String(k); });
    auto outIt =
        std::find_if(kOutcomes.begin(), kOutcomes.end(), [&](const char *k) { return parts[3] == QLatin1String(k); });
    if (kindIt == kKinds.end() || outIt == kOutcomes.end())
        throw bad();
    r.kind = OpKind(kindIt - kKinds.begin());
    r.outcome = Outcome(outIt - kOutcomes.begin());
    r.error = parts[6];
    r.fields = parts.mid(7);
    return r;
}

std::vector<OpReport> readReports(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("cannot read %1").arg(path));
    const QByteArray all = f.readAll();
    std::vector<OpReport> out;
    if (all.isEmpty())
        return out;
    // Without its final newline the last line may be cut short yet still parse, so the whole file
    // is refused.
    if (!all.endsWith('\n'))
        throw Error(QStringLiteral("%1 ends in a broken line").arg(path));
    // Dropping the final newline stops split from yielding an empty last element, which
    // parseReportLine would reject.
    for (const QByteArray &line : all.left(all.size() - 1).split('\n'))
        out.push_back(parseReportLine(line));
    return out;
}

} // namespace vz::bench
