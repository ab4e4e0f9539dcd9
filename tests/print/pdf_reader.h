#pragma once
// Reads back what the program wrote into PDF files with poppler's command-line tools.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace vz::test {

inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return QStringLiteral("<%1 failed>").arg(program);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF (or of one page of it) as `pdftotext -layout` lays it out.
inline QString pdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

inline int pdfPageCount(const QString &path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Collapses runs of blanks, so a check does not depend on the exact column spacing.
inline QString squeezed(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

} // namespace vz::test
