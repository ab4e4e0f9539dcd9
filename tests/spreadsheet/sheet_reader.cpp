/*
 * Runs a Python script on a spreadsheet file, parses the JSON it prints and copies it into a
 * ReadBook, whose cells tests then inspect directly or through texts(). Failures do not throw:
 * they come back in book.error with no sheets filled in, so callers have to check that field
 * first.
 */
#include "sheet_reader.h"
#include "support/test_db.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace vz::test {

// A row that was not listed, for example one left out by the limit, gives an empty list.
QStringList ReadSheet::texts(int row) const
{
    QStringList out;
    for (const ReadCell &c : rows.value(row)) {
        if (c.type == QLatin1String("n")) {
            const double d = c.value.toDouble();
            // Whole numbers are printed without decimals and others with up to 15 significant
            // digits: 120.0 becomes "120" and 13250.5 stays "13250.5".
            out << (d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                     : QString::number(d, 'g', 15));
        } else {
            out << c.value.toString();
        }
    }
    return out;
}

ReadBook readSpreadsheet(const QString &path, int limit)
{
    ReadBook book;
    QStringList args{TestServer::sourceDir() + QStringLiteral("/tests/spreadsheet/read_sheet.py"), path};
    if (limit > 0)
        args << QStringLiteral("--limit") << QString::number(limit);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    // A script that cannot start, runs longer than five minutes, crashes or exits with a nonzero
    // code ends up here, with its error output in the message.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        book.error = QStringLiteral("reader failed: ") + QString::fromUtf8(p.readAllStandardError());
        return book;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError) {
        book.error = QStringLiteral("bad reader output: ") + err.errorString();
        return book;
    }
    const QJsonObject root = doc.object();
    // The -1 default marks a value the script did not report, which keeps it apart from a real
    // size of 0.
    book.workbookStreamSize = root.value(QStringLiteral("workbook_stream_size")).toInteger(-1);
    book.miniStreamLimit = root.value(QStringLiteral("mini_stream_limit")).toInteger(-1);
    for (const QJsonValue &e : root.value(QStringLiteral("zip_entries")).toArray())
        book.zipEntries << e.toString();
    for (const QJsonValue &sv : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject so = sv.toObject();
        ReadSheet sheet;
        sheet.name = so.value(QStringLiteral("name")).toString();
        sheet.rowCount = so.value(QStringLiteral("nrows")).toInt();
        sheet.columnCount = so.value(QStringLiteral("ncols")).toInt();
        const QJsonObject rows = so.value(QStringLiteral("rows")).toObject();
        // JSON object keys are strings, so "10" sorts before "2". Converting them to int for the
        // QMap restores the numeric row order.
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            QList<ReadCell> cells;
            for (const QJsonValue &cv : it.value().toArray()) {
                const QJsonObject co = cv.toObject();
                cells.push_back({co.value(QStringLiteral("t")).toString(), co.value(QStringLiteral("v")).toVariant(),
                                 co.value(QStringLiteral("f")).toString()});
            }
            sheet.rows.insert(it.key().toInt(), cells);
        }
        book.sheets.push_back(sheet);
    }
    return book;
}

} // namespace vz::test
