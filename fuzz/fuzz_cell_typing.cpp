// How the spreadsheet writers type a grid text: the first byte picks the column kind and whether
// dates are recognised, the rest is the text (UTF-8, so unpaired surrogates and control characters
// come along). A text cell keeps the text exactly (cut at the cell limit), a number cell holds the
// number the text spells, a date cell the day it names; sheet names always fit both formats.
#include "data/convert.h"
#include "fuzz_support.h"
#include "spreadsheet/cell_typing.h"

#include <QDate>
#include <cmath>
#include <cstdint>

namespace {

using vz::CellKind;
using vz::SheetCell;

const CellKind kinds[] = {CellKind::Auto, CellKind::Text, CellKind::Number, CellKind::Date, CellKind::Time};

void checkCell(const QString &text, CellKind kind, bool autoDates, const SheetCell &cell)
{
    switch (cell.type) {
    case SheetCell::Empty:
        fuzz::check(text.isEmpty(), "a text became an empty cell", text);
        break;
    case SheetCell::Text:
        fuzz::check(cell.text == text.left(vz::maxCellTextLength), "a text cell changed the text", text);
        break;
    case SheetCell::Number: {
        fuzz::check(kind == CellKind::Auto || kind == CellKind::Number, "a number cell in a column of another kind",
                    text);
        bool ok = false;
        const double expected = text.trimmed().toDouble(&ok);
        fuzz::check(ok && std::isfinite(cell.number) && cell.number == expected,
                    "a number cell that is not the number of its text", text);
        if (kind == CellKind::Auto)
            fuzz::check(vz::isPlainNumberText(text), "an Auto number cell from a text that is no plain number", text);
        break;
    }
    case SheetCell::Date: {
        fuzz::check(kind == CellKind::Date || (kind == CellKind::Auto && autoDates), "a date cell not asked for", text);
        const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(cell.number));
        fuzz::check(day >= QDate(1900, 3, 1) && day.isValid(), "a date cell before the first serial date", text);
        if (kind == CellKind::Auto)
            fuzz::check(vz::dateText(day) == text, "an Auto date cell of another day", text);
        break;
    }
    case SheetCell::Time:
        fuzz::check(kind == CellKind::Time && cell.number >= 0 && cell.number < 1, "a time cell out of the day", text);
        break;
    case SheetCell::DateTime:
        fuzz::fail("a text became a date-time cell", text);
    }
    fuzz::check(vz::cellDisplayWidth(cell) >= 0, "negative display width", text);
}

void checkSheetNames(const QString &text)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (int index : {0, 1, 99, 100000}) {
        const QString name = vz::continuationSheetName(text, index);
        fuzz::check(!name.trimmed().isEmpty() && name.size() <= 31, "sheet name length", name);
        fuzz::check(!name.startsWith(QLatin1Char('\'')) && !name.endsWith(QLatin1Char('\'')),
                    "sheet name starts or ends with an apostrophe", name);
        for (const QChar ch : name)
            fuzz::check(!forbidden.contains(ch) && ch.unicode() >= 0x20, "sheet name holds a forbidden character",
                        name);
        if (index > 0)
            fuzz::check(name.endsWith(QStringLiteral(" (%1)").arg(index + 1)), "continuation number lost", name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 40000)
        return -1;
    const CellKind kind = kinds[data[0] % 5];
    const bool autoDates = (data[0] & 0x80) == 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    const SheetCell cell = vz::makeSheetCell(QVariant(text), kind, autoDates);
    checkCell(text, kind, autoDates, cell);

    // Down a column the same text gives the same cell, typed once.
    vz::ColumnCellTyper typer(kind, autoDates);
    const SheetCell first = typer.cell(QVariant(text));
    fuzz::check(!typer.repeated() && first.type == cell.type && first.text == cell.text &&
                    (first.number == cell.number || (std::isnan(first.number) && std::isnan(cell.number))),
                "the column typer differs from makeSheetCell", text);
    const SheetCell second = typer.cell(QVariant(text));
    fuzz::check(typer.repeated() && second.type == cell.type && second.text == cell.text,
                "a repeated text gave another cell", text);

    checkSheetNames(text);
    return 0;
}
