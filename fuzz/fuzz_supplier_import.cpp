// Supplier import files (semicolon-separated, written by Excel as UTF-8 or as Windows-1250): any
// bytes decode without fault, in the encoding they are valid in, and split into lines and fields
// that together give back the text.
#include "fuzz_support.h"
#include "intake/supplier_import.h"

#include <QStringDecoder>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = vz::intake::decodeImportFile(bytes);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (asUtf8.startsWith(QChar(0xFEFF)))
            asUtf8.remove(0, 1);
        fuzz::check(text == asUtf8, "valid UTF-8 not read as UTF-8", text);
    } else {
        // One character per byte, the ASCII half unchanged, and the same as our own table of the
        // code page wherever the code page defines the byte.
        fuzz::check(text.size() == bytes.size(), "a Windows-1250 text of another length", text);
        const QString ours = vz::intake::decodeWindows1250(bytes);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80)
                fuzz::check(text[i] == QChar(b), "an ASCII byte changed", text);
            if (ours[i] != QChar(0xFFFD))
                fuzz::check(text[i] == ours[i], "the code page and our table disagree",
                            QString::number(b, 16) + QStringLiteral(": ") + text[i] + QStringLiteral(" / ") + ours[i]);
        }
    }

    const QStringList lines = vz::intake::importLines(text);
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString joined = lines.join(QLatin1Char('\n'));
    if (normalised.endsWith(QLatin1Char('\n')))
        joined += QLatin1Char('\n');
    fuzz::check(joined == normalised, "the lines are not the text", text);
    for (const QString &line : lines) {
        fuzz::check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line holds a line end",
                    line);
        const QStringList fields = vz::intake::importFields(line);
        fuzz::check(fields.join(QLatin1Char(';')) == line, "the fields are not the line", line);
        const QStringList cells = vz::intake::importListCells(line);
        fuzz::check(cells.size() >= 2, "the import list shows fewer than two cells", line);
        if (!line.contains(QLatin1Char(';')))
            fuzz::check(cells.at(0).isEmpty() && cells.at(1) == line, "a line without fields is not its name", line);
    }

    const QString path = fuzz::writeScratchFile(QStringLiteral("beszallitok.csv"), bytes);
    fuzz::check(vz::intake::readImportFile(path) == lines, "reading the file gives other lines");
    return 0;
}
