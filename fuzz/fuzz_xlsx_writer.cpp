// The .xlsx writer with arbitrary texts as column title, cell and sheet name: the workbook is
// written, every XML part of the package is well-formed, and the texts read back as written, less
// only the characters XML cannot carry.
#include "data/errors.h"
#include "fuzz_support.h"
#include "spreadsheet/cell_typing.h"
#include "spreadsheet/xlsx_writer.h"

#include <QStandardItemModel>
#include <QXmlStreamReader>
#include <QtEndian>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <zlib.h>

namespace {

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The parts of a ZIP package by name, inflated (read through its central directory).
std::map<QString, QByteArray> unzip(const QByteArray &zip)
{
    std::map<QString, QByteArray> parts;
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(zip, end) != 0x06054b50)
        --end;
    fuzz::check(end >= 0, "no end of central directory");
    qsizetype at = u32(zip, end + 16);
    for (int n = u16(zip, end + 10); n > 0; --n) {
        fuzz::check(at + 46 <= zip.size() && u32(zip, at) == 0x02014b50, "broken central directory");
        const quint16 method = u16(zip, at + 10);
        const quint32 packed = u32(zip, at + 20), size = u32(zip, at + 24);
        const quint16 nameLength = u16(zip, at + 28);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype local = u32(zip, at + 42);
        fuzz::check(u32(zip, local) == 0x04034b50, "broken local header", name);
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        fuzz::check(data + packed <= zip.size(), "part beyond the file", name);
        QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (method == 0) {
            out = zip.mid(data, packed);
        } else {
            fuzz::check(method == 8, "unknown compression", name);
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = size;
            const int status = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            fuzz::check(status == Z_STREAM_END && z.avail_out == 0, "a part that does not inflate", name);
        }
        fuzz::check(crc32(0, reinterpret_cast<const Bytef *>(out.constData()), static_cast<uInt>(out.size())) ==
                        u32(zip, at + 16),
                    "a part with a wrong checksum", name);
        parts[name] = out;
        at += 46 + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
    }
    return parts;
}

// What a reader gets back of a text: the characters XML cannot carry are left out, an unpaired
// surrogate is U+FFFD.
QString carried(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
            out += s[i];
            out += s[++i];
        } else if (QChar::isSurrogate(c)) {
            out += QChar(0xFFFD);
        } else {
            out += s[i];
        }
    }
    return out;
}

// Spreadsheet texts spell characters as "_xHHHH_".
QString unescaped(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && (s[i + 1] == QLatin1Char('x')) &&
            s[i + 6] == QLatin1Char('_')) {
            // Exactly four hex digits (toUInt alone would also take blanks and signs).
            bool ok = true;
            for (qsizetype j = i + 2; j < i + 6; ++j)
                ok = ok && s[j].unicode() < 0x80 && std::isxdigit(s[j].unicode());
            const uint code = ok ? s.mid(i + 2, 4).toUInt(&ok, 16) : 0;
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Reads a part to its end; every element text of `element` (and every value of `attribute` on it)
// in order.
QStringList readPart(const QString &name, const QByteArray &xml, const QString &element, const QString &attribute = {})
{
    QStringList found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == element) {
            if (attribute.isEmpty())
                found << r.readElementText();
            else
                found << r.attributes().value(attribute).toString();
        }
    }
    fuzz::check(!r.hasError(), "a part that is not well-formed XML", name + QStringLiteral(": ") + r.errorString());
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4000)
        return -1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({text});
    model.setData(model.index(0, 0), text, Qt::EditRole);
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("lap.xlsx"));
    vz::writeXlsx(path, model, text);

    QFile f(path);
    fuzz::check(f.open(QIODevice::ReadOnly), "the workbook was not written", path);
    const std::map<QString, QByteArray> parts = unzip(f.readAll());
    QStringList strings, names;
    for (const auto &[name, xml] : parts) {
        if (name.endsWith(QLatin1String("sharedStrings.xml")))
            strings = readPart(name, xml, QStringLiteral("t"));
        else if (name.endsWith(QLatin1String("workbook.xml")))
            names = readPart(name, xml, QStringLiteral("sheet"), QStringLiteral("name"));
        else
            readPart(name, xml, QStringLiteral("-"));
    }
    fuzz::check(names.size() == 1 && unescaped(names.first()) == carried(vz::validSheetName(text)),
                "the sheet name read back otherwise", names.join(QLatin1Char('|')));
    // The title is a text cell; the cell below it, when typed as text, is the same text and shares
    // its string.
    QStringList expected;
    if (!text.isEmpty())
        expected << carried(text.left(vz::maxCellTextLength));
    for (QString &s : strings)
        s = unescaped(s);
    fuzz::check(strings == expected, "the texts read back otherwise",
                strings.join(QLatin1Char('|')) + QStringLiteral(" / ") + expected.join(QLatin1Char('|')));
    return 0;
}
