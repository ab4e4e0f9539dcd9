#pragma once
// Reads a written spreadsheet back with the real readers (/usr/bin/python3 with xlrd or openpyxl,
// see read_sheet.py) for the tests to check.
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace vz::test {

struct ReadCell {
    QString type; // "e" empty, "s" text, "n" number, "d" date/time
    QVariant value; // text, double, or "YYYY-MM-DD" / "hh:mm:ss" / "YYYY-MM-DDThh:mm:ss"
    QString format; // number format of number and date cells
};

struct ReadSheet {
    QString name;
    int rowCount = 0;
    int columnCount = 0;
    QMap<int, QList<ReadCell>> rows; // by 0-based row index (row 0 = header)
    ReadCell cell(int row, int column) const { return rows.value(row).value(column); }
    QStringList texts(int row) const; // the row's values as text (numbers without ".0")
};

struct ReadBook {
    QString error; // empty when the file was read
    QList<ReadSheet> sheets;
    qint64 workbookStreamSize = -1; // .xls: size of the Workbook stream
    qint64 miniStreamLimit = -1; // .xls: streams smaller than this live in the mini-stream
    QStringList zipEntries; // .xlsx: the archive's entries in order (their CRCs were checked)
};

// limit > 0: only the first and last `limit` rows of each sheet are listed.
ReadBook readSpreadsheet(const QString &path, int limit = 0);

} // namespace vz::test
