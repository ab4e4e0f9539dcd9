/*
 * Writes a grid model as a BIFF8 workbook inside an OLE2 compound document. workbookStream() first
 * lets writeSheet() produce the sheets, which collect their texts in one SharedStrings. Only then
 * does writeGlobals() write the part that opens the stream, as it needs the finished string table
 * and the sheet names; the sheet positions are filled in after that. writeCompoundDocument() wraps
 * the pieces with libgsf, into memory for xlsFileBytes() or into an ExportTempFile for writeXls(),
 * which commits it last.
 */
#include "spreadsheet/xls_writer.h"
#include "data/errors.h"
#include "spreadsheet/cell_typing.h"
#include "spreadsheet/export_file.h"
#include "spreadsheet/string_table.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace vz {

namespace {

// Record types (BIFF8).
enum : quint16 {
    rtBof = 0x0809,
    rtEof = 0x000A,
    rtInterfaceHdr = 0x00E1,
    rtInterfaceEnd = 0x00E2,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtBackup = 0x0040,
    rtHideObj = 0x008D,
    rtDateMode = 0x0022,
    rtPrecision = 0x000E,
    rtBookBool = 0x00DA,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtXf = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtSst = 0x00FC,
    rtContinue = 0x003C,
    rtExtSst = 0x00FF,
    rtDefColWidth = 0x0055,
    rtColInfo = 0x007D,
    rtDimensions = 0x0200,
    rtNumber = 0x0203,
    rtRk = 0x027E,
    rtLabelSst = 0x00FD,
    rtWindow2 = 0x023E,
};

// Counts the data of one record without its 4-byte header. Longer data has to go on in CONTINUE
// records.
constexpr int maxRecordData = 8224;
constexpr int minWorkbookStream = 4096; // smaller streams would go to the OLE mini-stream

// Cell formats (indexes into the XF records written below).
constexpr quint16 xfGeneral = 15, xfDate = 16, xfTime = 17, xfDateTime = 18;
// Numbers for custom formats start at 164. writeGlobals() defines these three and ties them to the
// XF records.
constexpr quint16 fmtDate = 164, fmtTime = 165, fmtDateTime = 166;

// A growing little-endian byte buffer of BIFF records.
class BiffBuffer {
public:
    // Public because writeCell() appends whole records to it and workbookStream() patches sheet
    // positions into it.
    std::string bytes;

    qsizetype size() const { return static_cast<qsizetype>(bytes.size()); }
    void u8(quint8 v) { bytes.push_back(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        bytes.append(b, 8);
    }
    void zeros(int n) { bytes.append(static_cast<size_t>(n), '\0'); }

    // Opens a record; its length is filled in by end().
    void begin(quint16 type)
    {
        // One start is remembered, so records cannot nest: end() has to come before the next
        // begin().
        m_recordStart = size();
        u16(type);
        u16(0);
    }
    void end()
    {
        const qsizetype len = size() - m_recordStart - 4;
        // The assertion is gone in release builds and the length field has 16 bits, so code
        // writing long data must watch roomInRecord() itself.
        Q_ASSERT(len <= maxRecordData);
        qToLittleEndian(static_cast<quint16>(len), bytes.data() + m_recordStart + 2);
    }
    qsizetype recordStart() const { return m_recordStart; }
    // The 4 header bytes do not count: right after begin() the room is the full 8224.
    qsizetype roomInRecord() const { return maxRecordData - (size() - m_recordStart - 4); }

    // Written whole, as in record16(), so neither needs end() nor moves m_recordStart.
    void emptyRecord(quint16 type)
    {
        u16(type);
        u16(0);
    }
    void record16(quint16 type, quint16 v)
    {
        u16(type);
        u16(2);
        u16(v);
    }

    // One UTF-16 unit above 0xFF makes the whole text two bytes per character: "é" (U+00E9) still
    // fits in one byte, "ő" (U+0151) does not.
    static bool needsWide(const QString &s)
    {
        for (QChar ch : s)
            if (ch.unicode() > 0xFF)
                return true;
        return false;
    }
    void chars(const QString &s, bool wide) { chars(s, 0, s.size(), wide); }
    void chars(const QString &s, qsizetype from, qsizetype count, bool wide)
    {
        const QChar *p = s.constData() + from;
        if (wide) {
            for (qsizetype i = 0; i < count; ++i)
                u16(p[i].unicode());
        } else {
            // Grows the buffer once and fills it in place. Keeping the low byte loses nothing as
            // long as needsWide() was false for the text.
            const size_t at = bytes.size();
            bytes.resize(at + static_cast<size_t>(count));
            char *out = bytes.data() + at;
            for (qsizetype i = 0; i < count; ++i)
                out[i] = static_cast<char>(p[i].unicode());
        }
    }
    // XLUnicodeString (16-bit length) or ShortXLUnicodeString (8-bit length).
    void string16(const QString &s)
    {
        const bool wide = needsWide(s);
        // The length counts characters (UTF-16 units), not bytes, whichever encoding the flag byte
        // names.
        u16(static_cast<quint16>(s.size()));
        u8(wide ? 1 : 0);
        chars(s, wide);
    }
    void string8(const QString &s)
    {
        const bool wide = needsWide(s);
        // The length field has 8 bits, so s may have at most 255 characters; validSheetName()
        // keeps sheet names to 31.
        u8(static_cast<quint8>(s.size()));
        u8(wide ? 1 : 0);
        chars(s, wide);
    }

    void bof(quint16 substreamType)
    {
        begin(rtBof);
        u16(0x0600); // BIFF8
        u16(substreamType);
        u16(0x0DBB); // build
        u16(0x07CC); // year
        u32(0);
        u32(0x06);
        end();
    }

private:
    qsizetype m_recordStart = 0;
};

// The shared string table (SST): every distinct text once, cells refer to it by index; the SST
// record also counts every text cell.
class SharedStrings {
public:
    // To be called once for each text cell, also when the text is already known, because m_total
    // counts cells and not texts.
    quint32 indexOf(const QString &s)
    {
        ++m_total;
        return m_table.indexOf(s);
    }
    // Another cell of a text already looked up.
    quint32 again(quint32 index)
    {
        // Spares hashing and comparing the text but still counts the cell.
        ++m_total;
        return index;
    }

    // SST with CONTINUE records where it exceeds one record, then EXTSST. Strings never split
    // inside their header; characters that spill over start the CONTINUE record with their
    // encoding flag.
    void write(BiffBuffer &b) const
    {
        const std::vector<QString> &strings = m_table.strings();
        const quint32 unique = m_table.size();
        // Strings per EXTSST entry: at least 8, otherwise the count divided by 128 and rounded up,
        // so there are at most 128 entries. 2000 strings give 16 per entry and 125 entries.
        const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
        struct Bucket {
            quint32 streamPos;
            quint16 recordOffset;
        };
        std::vector<Bucket> buckets;

        b.begin(rtSst);
        b.u32(m_total);
        b.u32(unique);
        for (quint32 i = 0; i < unique; ++i) {
            const QString &s = strings[i];
            const bool wide = BiffBuffer::needsWide(s);
            const int unit = wide ? 2 : 1;
            // The 3 header bytes and the first character must fit together, otherwise the string
            // starts in a new record.
            if (b.roomInRecord() < 3 + unit) {
                b.end();
                b.begin(rtContinue);
            }
            // b.size() serves as a stream position only because b holds the globals, which open
            // the Workbook stream. The second number counts from the start of the current record,
            // header included.
            if (i % perBucket == 0)
                buckets.push_back({static_cast<quint32>(b.size()), static_cast<quint16>(b.size() - b.recordStart())});
            b.u16(static_cast<quint16>(s.size()));
            b.u8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                // Whole characters only: with one byte left a wide text gets 1 / 2 = 0 and moves
                // on to a new record.
                const qsizetype fit = b.roomInRecord() / unit;
                if (fit == 0) {
                    b.end();
                    b.begin(rtContinue);
                    // The flag byte uses up room too. If the first string has 10000 one-byte
                    // characters, 8213 fit after the 8 count bytes and its 3 header bytes, and the
                    // other 1787 follow this flag.
                    b.u8(wide ? 1 : 0);
                    continue;
                }
                const qsizetype n = std::min(s.size() - done, fit);
                b.chars(s, done, n, wide);
                done += n;
            }
        }
        b.end();

        b.begin(rtExtSst);
        b.u16(static_cast<quint16>(perBucket));
        for (const Bucket &k : buckets) {
            b.u32(k.streamPos);
            b.u16(k.recordOffset);
            b.u16(0);
        }
        b.end();
    }

private:
    SheetStringTable m_table;
    quint32 m_total = 0;
};

// One cell record, assembled whole and appended at once (this runs for every cell). A text cell
// refers to the shared string sstIndex.
void writeCell(BiffBuffer &b, quint16 row, quint16 col, const SheetCell &cell, quint32 sstIndex)
{
    // Sized for the longest form, NUMBER: 4 header bytes, 6 for row, column and format, 8 for the
    // double.
    char rec[18];
    auto put16 = [&rec](int at, quint16 v) { qToLittleEndian(v, rec + at); };
    put16(4, row);
    put16(6, col);
    switch (cell.type) {
    // An empty cell leaves no record at all.
    case SheetCell::Empty:
        return;
    case SheetCell::Text:
        put16(0, rtLabelSst);
        // The length leaves out the header: 6 bytes of row, column and format plus the 4-byte
        // string index.
        put16(2, 10);
        put16(8, xfGeneral);
        qToLittleEndian(sstIndex, rec + 10);
        b.bytes.append(rec, 14);
        return;
    case SheetCell::Number:
    case SheetCell::Date:
    case SheetCell::Time:
    case SheetCell::DateTime:
        break;
    }
    put16(8,
          cell.type == SheetCell::Date           ? xfDate
              : cell.type == SheetCell::Time     ? xfTime
              : cell.type == SheetCell::DateTime ? xfDateTime
                                                 : xfGeneral);
    // The range test below has to come before the cast, since converting a double that does not
    // fit qint32 is undefined.
    const double v = cell.number;
    // Whole numbers of 30 bits go into the short RK form.
    if (v >= -536870912.0 && v <= 536870911.0 && v == static_cast<double>(static_cast<qint32>(v))) {
        put16(0, rtRk);
        put16(2, 10);
        // The number sits above two flag bits, of which 0x02 marks an integer: 5 becomes 5 * 4 + 2
        // = 22. Shifting as unsigned keeps negative numbers well defined; -1 becomes 0xFFFFFFFE.
        qToLittleEndian(static_cast<quint32>(static_cast<qint32>(v)) << 2 | 0x02, rec + 10);
        b.bytes.append(rec, 14);
        return;
    }
    // Fractions such as 1250.5, times, and whole numbers beyond 30 bits take the full 8-byte
    // double.
    put16(0, rtNumber);
    put16(2, 14);
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, rec + 10);
    b.bytes.append(rec, 18);
}

// A record's index is simply its place in the order of calls, so calls must not be added or
// reordered without adjusting the xf constants.
void writeXfRecord(BiffBuffer &b, quint16 format, bool style, quint16 usedAttributes)
{
    b.begin(rtXf);
    b.u16(0); // font
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent, a cell XF has style 0
    b.u16(0x0020); // general alignment, bottom
    b.u16(usedAttributes);
    b.u32(0); // borders
    b.u32(0);
    b.u16(0x20C0); // no fill, default colours
    b.end();
}

// Must run after the sheets are written, when sst is complete. It appends one entry per sheet name
// to sheetOffsetPatches, in sheet order, for workbookStream() to fill in.
void writeGlobals(BiffBuffer &b, const QStringList &sheetNames, const ExportOptions &options, const SharedStrings &sst,
                  std::vector<qsizetype> &sheetOffsetPatches)
{
    b.bof(0x0005);
    b.record16(rtInterfaceHdr, 1200);
    b.emptyRecord(rtInterfaceEnd);
    b.record16(rtCodePage, 1200); // UTF-16
    b.begin(rtWindow1);
    b.u16(0);
    b.u16(0);
    b.u16(0x3000);
    b.u16(0x1E00);
    b.u16(0x0038);
    b.u16(0); // active sheet
    b.u16(0); // first visible tab
    b.u16(1); // selected tabs
    b.u16(0x0258);
    b.end();
    b.record16(rtBackup, 0);
    b.record16(rtHideObj, 0);
    b.record16(rtDateMode, 0); // 1900 date system
    b.record16(rtPrecision, 1);
    b.record16(rtBookBool, 0);

    for (int i = 0; i < 4; ++i) {
        b.begin(rtFont);
        b.u16(200); // 10 points
        b.u16(0); // flags
        b.u16(0x7FFF); // automatic colour
        b.u16(400); // normal weight
        b.u16(0); // no super/subscript
        b.u8(0); // no underline
        b.u8(2); // swiss family
        b.u8(0); // default character set
        b.u8(0);
        b.string8(QStringLiteral("Arial"));
        b.end();
    }

    // The date-time format joins the other two: "yyyy.mm.dd." and "h:mm" give "yyyy.mm.dd. h:mm".
    const std::pair<quint16, QString> formats[] = {
        {fmtDate, options.dateFormat},
        {fmtTime, options.timeFormat},
        {fmtDateTime, options.dateFormat + QLatin1Char(' ') + options.timeFormat},
    };
    for (const auto &f : formats) {
        b.begin(rtFormat);
        b.u16(f.first);
        b.string16(f.second);
        b.end();
    }

    // This record and the 14 of the loop take indexes 0 to 14, which puts the first cell format at
    // xfGeneral = 15.
    writeXfRecord(b, 0, true, 0x0000);
    for (int i = 1; i < 15; ++i)
        writeXfRecord(b, 0, true, 0xF400);
    writeXfRecord(b, 0, false, 0x0000); // 15: general cells
    writeXfRecord(b, fmtDate, false, 0x0400); // 16
    writeXfRecord(b, fmtTime, false, 0x0400); // 17
    writeXfRecord(b, fmtDateTime, false, 0x0400); // 18

    b.begin(rtStyle);
    b.u16(0x8000); // built-in style of XF 0
    b.u8(0); // "Normal"
    b.u8(0xFF);
    b.end();

    for (const QString &name : sheetNames) {
        b.begin(rtBoundSheet);
        // Remembers where the 4 placeholder bytes lie, so it has to stay directly before them.
        sheetOffsetPatches.push_back(b.size());
        b.u32(0); // stream position of the sheet's BOF, filled in later
        b.u8(0); // visible
        b.u8(0); // worksheet
        b.string8(name);
        b.end();
    }

    sst.write(b);
    b.emptyRecord(rtEof);
}

// One worksheet: header row, then rows [first, last) of the model. The records before the cells
// (they hold the column widths) go to head, the cells to cells, the rest to tail.
void writeSheet(BiffBuffer &head, BiffBuffer &cells, BiffBuffer &tail, SharedStrings &sst,
                const SheetValueReader &value, const QStringList &header, const std::vector<CellKind> &kinds, int first,
                int last, bool selected, const ExportOptions &options, int &rowsDone)
{
    const int columns = static_cast<int>(header.size());
    const int rows = last - first;

    // Only an estimate to avoid regrowing: a cell record takes 14 or 18 bytes, and empty cells
    // take none.
    cells.bytes.reserve(static_cast<size_t>(rows + 1) * static_cast<size_t>(columns) * 15);
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        if (!header[c].isEmpty()) {
            // Titles bypass makeSheetCell(), so a title like "2024" stays text. They fill row 0,
            // which is why model rows are written at r + 1.
            SheetCell h;
            h.type = SheetCell::Text;
            h.text = header[c].left(maxCellTextLength);
            writeCell(cells, 0, static_cast<quint16>(c), h, sst.indexOf(h.text));
            widths[static_cast<size_t>(c)] = static_cast<int>(header[c].size());
        }
    }
    std::vector<ColumnCellTyper> typers;
    typers.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        typers.emplace_back(kinds[static_cast<size_t>(c)], options.autoDates);
    // Starts afresh with the typers on each sheet. A new typer never reports its first value as
    // repeated, so the initial 0 is not used as an index.
    std::vector<quint32> lastString(static_cast<size_t>(columns), 0); // SST index of each column's last text
    for (int r = 0; r < rows; ++r) {
        const int modelRow = first + r;
        for (int c = 0; c < columns; ++c) {
            const size_t col = static_cast<size_t>(c);
            ColumnCellTyper &typer = typers[col];
            // A reference into the typer, good until its next call; the row's other columns have
            // typers of their own.
            const SheetCell &cell = typer.cell(value(modelRow, c));
            if (cell.type == SheetCell::Empty)
                continue;
            quint32 sstIndex = 0;
            // A repeated text follows directly on an equal one in this column, so lastString still
            // holds its index.
            if (cell.type == SheetCell::Text)
                sstIndex = typer.repeated() ? sst.again(lastString[col]) : (lastString[col] = sst.indexOf(cell.text));
            writeCell(cells, static_cast<quint16>(r + 1), static_cast<quint16>(c), cell, sstIndex);
            // An equal cell has already been measured, so its width cannot change the maximum.
            if (!typer.repeated()) {
                int &w = widths[col];
                w = std::max(w, cellDisplayWidth(cell));
            }
        }
        ++rowsDone;
        // True at each multiple of 1024. rowsDone runs on across the sheets, so the progress does
        // not start over.
        if (options.progress && (rowsDone & 1023) == 0)
            options.progress(rowsDone);
    }

    // Written only now, because the column records need widths that are known once the cells are
    // done; workbookStream() still puts head before cells.
    BiffBuffer &b = head;
    b.bof(0x0010);
    b.record16(rtDefColWidth, 8);
    for (int c = 0; c < columns; ++c) {
        // Two characters of padding, kept between 6 and 80. The field counts 1/256 of a character:
        // a date column gives (13 + 2) * 256 = 3840, and the maximum of 20480 still fits 16 bits.
        const int chars = std::clamp(widths[static_cast<size_t>(c)] + 2, 6, 80);
        b.begin(rtColInfo);
        b.u16(static_cast<quint16>(c));
        b.u16(static_cast<quint16>(c));
        b.u16(static_cast<quint16>(chars * 256));
        b.u16(xfGeneral);
        b.u16(0x0002); // user-set width
        b.u16(0);
        b.end();
    }
    b.begin(rtDimensions);
    b.u32(0);
    // One past the last row used: 100 data rows and the title row give 101.
    b.u32(columns > 0 ? static_cast<quint32>(rows + 1) : 0);
    b.u16(0);
    b.u16(static_cast<quint16>(columns));
    b.u16(0);
    b.end();
    BiffBuffer &t = tail;
    t.begin(rtWindow2);
    // workbookStream() selects the first sheet alone, matching the active sheet and the count of
    // selected tabs in the globals.
    t.u16(selected ? 0x06B6 : 0x00B6);
    t.u16(0);
    t.u16(0);
    t.u32(0x40);
    t.u16(0);
    t.u16(0);
    t.u32(0);
    t.end();
    t.emptyRecord(rtEof);
}

// The Workbook stream in pieces (globals, then each sheet in three), written one after the other.
std::vector<std::string> workbookStream(const QAbstractItemModel &model, const ExportOptions &options)
{
    const QStringList header = sheetHeader(model);
    // Checked before any cell is written, since columns cannot continue on another sheet as rows
    // do.
    if (header.size() > xlsMaxColumns)
        throw Error(
            QStringLiteral("Az Excel 97-2003 munkalap legfeljebb %1 oszlopot tárolhat, a táblázatnak %2 oszlopa van.")
                .arg(xlsMaxColumns)
                .arg(header.size()));
    const std::vector<CellKind> kinds = sheetColumnKinds(header, options);
    const int rows = model.rowCount();
    // Rounds up, so one row over the limit opens a second sheet. A model without rows still gets
    // one sheet, with the titles.
    const int sheetCount = std::max(1, (rows + xlsMaxDataRowsPerSheet - 1) / xlsMaxDataRowsPerSheet);

    SharedStrings sst;
    const SheetValueReader value(model);
    std::vector<std::string> pieces(1); // pieces[0]: the globals, written last
    std::vector<size_t> sheetSizes;
    QStringList names;
    int rowsDone = 0;
    for (int i = 0; i < sheetCount; ++i) {
        const int first = i * xlsMaxDataRowsPerSheet;
        const int last = std::min(rows, first + xlsMaxDataRowsPerSheet);
        BiffBuffer head, cells, tail;
        writeSheet(head, cells, tail, sst, value, header, kinds, first, last, i == 0, options, rowsDone);
        // Added up before the strings are moved out of the buffers below.
        sheetSizes.push_back(head.bytes.size() + cells.bytes.size() + tail.bytes.size());
        pieces.push_back(std::move(head.bytes));
        pieces.push_back(std::move(cells.bytes));
        pieces.push_back(std::move(tail.bytes));
        names << continuationSheetName(options.sheetName, i);
    }
    // Reports the final count, which the calls every 1024 rows mostly miss; with no rows it
    // reports 0.
    if (options.progress)
        options.progress(rowsDone);

    BiffBuffer globals;
    std::vector<qsizetype> patches;
    writeGlobals(globals, names, options, sst, patches);
    // The first sheet starts right behind the globals, and each further one behind the sheet
    // before it. With 2000 bytes of globals and a first sheet of 700, the entries become 2000 and
    // 2700.
    quint32 position = static_cast<quint32>(globals.size());
    for (size_t i = 0; i < patches.size(); ++i) {
        qToLittleEndian(position, globals.bytes.data() + patches[i]);
        position += static_cast<quint32>(sheetSizes[i]);
    }
    pieces[0] = std::move(globals.bytes);
    // Zeros go after the last sheet's EOF, so no sheet position shifts. A stream of 2700 bytes
    // gets 1396 of them.
    if (position < static_cast<quint32>(minWorkbookStream))
        pieces.push_back(std::string(static_cast<size_t>(minWorkbookStream - position), '\0'));
    return pieces;
}

// Writes the OLE2 compound document holding the Workbook stream into sink; false when a write failed.
bool writeCompoundDocument(const std::vector<std::string> &workbook, GsfOutput *sink)
{
    static std::once_flag initialised;
    // Initialises libgsf once per process, even when two exports start on different threads.
    std::call_once(initialised, [] { gsf_init(); });

    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    if (!ole)
        return false;
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool written = stream != nullptr;
    // After a failed write the && skips the remaining pieces, and also every write when the stream
    // could not be created.
    for (const std::string &piece : workbook)
        written = written && gsf_output_write(stream, piece.size(), reinterpret_cast<const guint8 *>(piece.data()));
    if (stream) {
        // The close stands first in the expression so that it runs after a failed write too. The
        // child stream has to be closed before the document around it.
        written = gsf_output_close(stream) && written;
        g_object_unref(stream);
    }
    const bool closed = gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    // Closing the document writes its directory and allocation tables, so a failure there counts
    // as much as one in the data.
    return written && closed;
}

// Closes (when still open) and releases a GsfOutput.
struct OutputGuard {
    GsfOutput *output;
    ~OutputGuard()
    {
        // Accepts null, as a sink may not have been created. An output that is already closed is
        // only released.
        if (!output)
            return;
        if (!gsf_output_is_closed(output))
            gsf_output_close(output);
        g_object_unref(output);
    }
};

} // namespace

QByteArray xlsFileBytes(const QAbstractItemModel &model, const ExportOptions &options)
{
    const std::vector<std::string> workbook = workbookStream(model, options);
    OutputGuard sink{gsf_output_memory_new()};
    if (!writeCompoundDocument(workbook, sink.output))
        throw Error(QStringLiteral("Az Excel fájl összeállítása nem sikerült."));
    // Copies the bytes into the result before the guard releases the sink that owns them.
    return QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.output))),
                      static_cast<qsizetype>(gsf_output_size(sink.output)));
}

void writeXls(const QString &path, const QAbstractItemModel &model, const ExportOptions &options)
{
    // The file is made beside the target first, so a place that cannot be written fails at once;
    // the compound document goes straight into it.
    ExportTempFile temp(path);
    // If this or a later step throws, the destructor of temp removes the unfinished file and the
    // target keeps its old content.
    const std::vector<std::string> workbook = workbookStream(model, options);
    const QByteArray name = QFile::encodeName(temp.name());
    std::FILE *file = std::fopen(name.constData(), "wb");
    if (!file)
        throw FileError(exportWriteErrorText(path, QString::fromLocal8Bit(std::strerror(errno))));
    // A 1 MiB buffer for the many pieces; setvbuf() must come before any other operation on the
    // file.
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    bool written = false;
    {
        // TRUE leaves the FILE open when the sink is closed, so it can be checked and closed
        // below. The block ends the guard's life before the flush.
        OutputGuard sink{gsf_output_stdio_new_FILE(name.constData(), file, TRUE)};
        written = sink.output && writeCompoundDocument(workbook, sink.output);
    }
    // The flush stands first so that it runs whatever happened before. It brings out errors, such
    // as a full disk, that buffering has held back.
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    const int error = errno;
    // fclose() comes before the && operand, so the file is closed on failure as well.
    written = std::fclose(file) == 0 && written;
    if (!written)
        throw FileError(exportWriteErrorText(path, QString::fromLocal8Bit(std::strerror(error))));
    // Reached only after a successful close, so the rename puts a fully written file over the
    // target.
    temp.commit();
}

} // namespace vz
