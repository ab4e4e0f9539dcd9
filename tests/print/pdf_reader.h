#pragma once
// Reads back what the program wrote into PDF files with poppler's command-line tools.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <vector>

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

// One word of a PDF as pdftotext -bbox finds it: its page (1-based) and its box in points from the
// page's top-left corner.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

// Every word of a PDF, page by page in the order pdftotext reads them.
inline std::vector<PdfWord> pdfWords(const QString &path)
{
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back(PdfWord{page, QRectF(topLeft, bottomRight), text});
    }
    return words;
}

// Collapses runs of blanks, so a check does not depend on the exact column spacing.
inline QString squeezed(const QString &text)
{
    QString s = text;
    s.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return s;
}

} // namespace vz::test
