/*
 * Writes one or more item models as an .xlsx workbook, which is a zip archive of XML parts. Each
 * table is cut into sheets whose cells are typed, turned into XML and deflated while the model is
 * read; texts go into one string table and the cells hold only their index. The shared strings,
 * workbook and relationship parts follow after the last sheet, because they need the final counts
 * and sheet names. Only then is the archive put together in a temporary file, which is committed
 * as the last step. The compressed sheets stay in memory until that point.
 */
#include "spreadsheet/xlsx_writer.h"
#include "data/errors.h"
#include "spreadsheet/cell_typing.h"
#include "spreadsheet/export_file.h"
#include "spreadsheet/string_table.h"
#include "spreadsheet/zip_writer.h"

#include <QAbstractItemModel>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace vz {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"sv;
constexpr std::string_view mainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"sv;
constexpr std::string_view relationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships"sv;

// Cell formats of styles.xml (index into cellXfs).
constexpr std::string_view dateStyle = " s=\"1\""sv, timeStyle = " s=\"2\""sv, dateTimeStyle = " s=\"3\""sv;

// Compressed XML is handed on in pieces of about this size.
constexpr size_t chunkSize = 128 * 1024;
constexpr size_t chunkCapacity = chunkSize + 16 * 1024; // a row or a text more fits without growing

// The characters XML cannot carry (control characters other than tab, line feed and carriage
// return, U+FFFE, U+FFFF): XmlText::text() leaves them out.
bool leftOut(char16_t c)
{
    // Has to name the same characters that XmlText::text() drops, since hasOuterSpace() and
    // startsCharacterCode() use it to predict what the reader will see.
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

// XML text in a growing buffer; with a segment, full chunks go on to be compressed (by a
// BackgroundDeflate when one is given).
class XmlText {
public:
    // Both pointers are borrowed and must outlive the writer. A background compressor needs its
    // segment passed as well, because flushIfFull() tests only the segment. With neither,
    // everything stays in the buffer for str().
    explicit XmlText(DeflateSegment *segment = nullptr, BackgroundDeflate *background = nullptr) :
        m_segment(segment), m_background(background)
    {}
    XmlText(const XmlText &) = delete;
    XmlText &operator=(const XmlText &) = delete;

    XmlText &operator<<(std::string_view s)
    {
        std::memcpy(room(s.size()), s.data(), s.size());
        m_size += s.size();
        return *this;
    }

    void unsignedNumber(quint64 v)
    {
        // The largest quint64, 18446744073709551615, has 20 digits, so the conversion cannot run
        // out of room.
        char *out = room(20);
        // to_chars returns the end of the digits; its distance from the start of the buffer is the
        // new total size, not just the length of the number.
        m_size = static_cast<size_t>(std::to_chars(out, out + 20, v).ptr - m_chunk.data.get());
    }

    // A number as XML Schema reads a double: whole numbers plainly, others in the shortest form
    // that reads back as the same double.
    void number(double v)
    {
        char *out = room(32);
        // The shortest form of 100000.0 would be "1e+05", so whole numbers go through qint64 and
        // come out as "100000". Below 1e15 a whole double fits qint64 exactly.
        if (std::fabs(v) < 1e15 && v == std::floor(v))
            m_size = static_cast<size_t>(std::to_chars(out, out + 32, static_cast<qint64>(v)).ptr - m_chunk.data.get());
        else
            m_size = static_cast<size_t>(std::to_chars(out, out + 32, v).ptr - m_chunk.data.get());
    }

    // A text as element content (attribute: as an attribute value in double quotes), in UTF-8 with
    // the XML specials escaped. Characters XML cannot carry (control characters other than tab,
    // line feed and carriage return, U+FFFE, U+FFFF) are left out; an unpaired surrogate becomes
    // U+FFFD. A carriage return is written as a reference so that readers keep it. "_xHHHH_" is how
    // spreadsheet texts spell characters, so an underscore that starts such a sequence is written
    // as "_x005F_".
    void text(QStringView s, bool attribute = false)
    {
        const char16_t *p = s.utf16();
        const size_t n = static_cast<size_t>(s.size());
        // Seven bytes per UTF-16 unit is the worst case ("_" becoming "_x005F_"); "&quot;" needs
        // six and a unit outside ASCII at most three. The loop writes through out without further
        // checks, so a longer replacement would need a larger factor here.
        char *out = room(n * 7);
        char *const start = out;
        for (size_t i = 0; i < n; ++i) {
            const char16_t ch = p[i];
            if (ch < 0x80) {
                // Short way for plain ASCII. A character that gets special treatment below must
                // also be excluded here, or it never reaches the switch.
                if (ch >= 0x20 && ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '_') {
                    *out++ = static_cast<char>(ch);
                    continue;
                }
                switch (ch) {
                case '&':
                    out = put(out, "&amp;"sv);
                    break;
                case '<':
                    out = put(out, "&lt;"sv);
                    break;
                case '>':
                    out = put(out, "&gt;"sv);
                    break;
                case '"':
                    out = attribute ? put(out, "&quot;"sv) : put(out, "\""sv);
                    break;
                case '_':
                    out = put(out, startsCharacterCode(p + i, n - i) ? "_x005F_"sv : "_"sv);
                    break;
                case '\r':
                    out = put(out, "&#13;"sv);
                    break;
                case '\t':
                case '\n':
                    // XML parsers turn a raw tab or line feed in an attribute value into a space;
                    // a character reference survives. In element content both can stand as they
                    // are.
                    if (attribute)
                        out = put(out, ch == '\t' ? "&#9;"sv : "&#10;"sv);
                    else
                        *out++ = static_cast<char>(ch);
                    break;
                default: // other control characters: XML has no place for them
                    break;
                }
            } else if (ch < 0x800) {
                *out++ = static_cast<char>(0xC0 | (ch >> 6));
                *out++ = static_cast<char>(0x80 | (ch & 0x3F));
            } else if (ch >= 0xD800 && ch <= 0xDFFF) {
                // Doubles as the mark for "no valid pair": a real pair gives at least 0x10000 and
                // so can never equal it.
                char32_t code = 0xFFFD;
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0
                // 9F 98 80. The extra ++i skips the low half, which would otherwise be taken for
                // an unpaired surrogate. A high surrogate at the end of the text fails the i + 1 <
                // n test and is replaced.
                if (ch < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
                    code = 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (p[i + 1] - 0xDC00);
                    ++i;
                }
                if (code == 0xFFFD) {
                    out = put(out, "\xEF\xBF\xBD"sv);
                } else {
                    *out++ = static_cast<char>(0xF0 | (code >> 18));
                    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    *out++ = static_cast<char>(0x80 | (code & 0x3F));
                }
            } else if (ch < 0xFFFE) {
                *out++ = static_cast<char>(0xE0 | (ch >> 12));
                *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
        m_size += static_cast<size_t>(out - start);
    }

    // Hands full chunks on to the segment.
    void flushIfFull()
    {
        // Called between rows or between texts, so a chunk can run past chunkSize by whatever the
        // last one added; the spare part of chunkCapacity is there for that. Without a segment
        // nothing is ever flushed.
        if (m_segment && m_size >= chunkSize)
            flush();
    }
    // Hands the rest on and closes the segment.
    void close(bool last)
    {
        // The rest must go out before the stream is closed. Needs a segment or a background
        // compressor. last is true only for the segment that ends a part's deflate data, so a
        // sheet's head and cells pass false and its tail passes true.
        flush();
        if (m_background)
            m_background->close(last);
        else
            m_segment->close(last);
    }

    // Complete only for a writer without a segment, since flush() empties the buffer.
    std::string str() const { return std::string(m_chunk.data.get(), m_size); }

private:
    static char *put(char *out, std::string_view s)
    {
        std::memcpy(out, s.data(), s.size());
        return out + s.size();
    }

    static bool isHex(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    // Whether the underscore at p[0] starts "_xHHHH_" in what is written: the characters text()
    // leaves out do not count, or "_x00<U+0006>41_" would reach the reader as "_x0041_".
    static bool startsCharacterCode(const char16_t *p, size_t n)
    {
        // Collects the six kept characters after the underscore. "_x0041_" yields x, 0, 0, 4, 1, _
        // and is escaped to "_x005F_x0041_", which reads back as the original text; "_x41_" yields
        // only four characters and stays as it is. Each underscore is tested on its own, so one
        // that closes a sequence can also start the next.
        char16_t next[6];
        size_t k = 0;
        for (size_t i = 1; i < n && k < 6; ++i)
            if (!leftOut(p[i]))
                next[k++] = p[i];
        return k == 6 && (next[0] == 'x' || next[0] == 'X') && isHex(next[1]) && isHex(next[2]) && isHex(next[3]) &&
            isHex(next[4]) && next[5] == '_';
    }

    // Makes room for n more bytes; returns where they go.
    char *room(size_t n)
    {
        // The pointer returned here is valid only until the next call, which may move the buffer.
        // m_size is left alone: the caller adds what it really wrote, which may be less than n.
        if (m_size + n > m_chunk.capacity) {
            // At least doubling keeps the copying low when a part grows in small steps; the first
            // allocation is chunkCapacity or more.
            const size_t capacity = std::max(m_size + n, std::max<size_t>(2 * m_chunk.capacity, chunkCapacity));
            std::unique_ptr<char[]> data(new char[capacity]);
            if (m_size)
                std::memcpy(data.get(), m_chunk.data.get(), m_size);
            m_chunk.data = std::move(data);
            m_chunk.capacity = capacity;
        }
        return m_chunk.data.get() + m_size;
    }

    void flush()
    {
        if (m_size == 0)
            return;
        if (m_background) {
            // The chunk carries its own size to the compressor, so m_size has to be stored in it
            // before the chunk is moved away. exchange() gives back another chunk to fill.
            m_chunk.size = m_size;
            m_chunk = m_background->exchange(std::move(m_chunk), chunkCapacity);
        } else {
            m_segment->add(m_chunk.data.get(), m_size);
        }
        m_size = 0;
    }

    DeflateSegment *m_segment;
    BackgroundDeflate *m_background;
    DeflateChunk m_chunk; // m_chunk.size is kept in m_size while filling
    // Bytes in the buffer that have not been handed on yet.
    size_t m_size = 0;
};

// Whether a text's first or last character that XmlText::text() keeps is white space, which
// readers drop unless the element asks to keep it.
bool hasOuterSpace(QStringView s)
{
    // The two loops step over characters that will not be written: for U+0006, space, "a" the
    // first kept character is the space, so the result is true. A text that is empty or loses all
    // its characters ends with i > j and gives false.
    auto space = [](char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const char16_t *p = s.utf16();
    qsizetype i = 0, j = s.size() - 1;
    while (i <= j && leftOut(p[i]))
        ++i;
    while (j >= i && leftOut(p[j]))
        --j;
    return i <= j && (space(p[i]) || space(p[j]));
}

// "A", "B", ..., "Z", "AA", ... for 0, 1, ...
std::string columnLetters(int column)
{
    // There is no digit for zero in this numbering, hence the c - 1 in both places. Column 27
    // starts with c = 28: 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A" in front, so "AB".
    std::string s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// One worksheet's XML in three deflate segments: the cells (written as the rows are typed), then
// the part before them (it holds the column widths, known only after the cells) and the end.
struct CompressedSheet {
    // The declaration order is the order in the finished XML, not the order of writing. The three
    // pieces join into one deflate stream only as head, cells, tail.
    DeflateSegment head;
    DeflateSegment cells;
    DeflateSegment tail;
};

// Shared state of one workbook being written.
struct Workbook {
    // A new Workbook is made for each table: header, letters, kinds and value belong to that
    // table, while strings, textCells and rowsDone refer to objects that run on through all
    // tables. The references do not keep anything alive, so the caller's objects must outlive it.
    const QStringList &header;
    std::vector<std::string> letters; // column letters
    const std::vector<CellKind> &kinds;
    const ExportOptions &options;
    const SheetValueReader value;
    // Shared by every sheet of the workbook.
    SheetStringTable &strings;
    // Counts each cell that refers to a shared string, repeats included; it becomes the count
    // attribute of the shared strings part.
    quint64 &textCells;
    int &rowsDone;
};

// Covers the model rows from first up to, but not including, last; equal values give a sheet with
// only the header row. book.strings and the two counters move on with each call, so sheets have to
// be written one after the other.
std::unique_ptr<CompressedSheet> writeSheet(Workbook &book, int first, int last, bool selected)
{
    const int columns = static_cast<int>(book.header.size());
    auto sheet = std::make_unique<CompressedSheet>();
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    {
        // Declared before the writer that points to it, so it is destroyed after it. The block
        // ends both before the head is written.
        BackgroundDeflate compressor(sheet->cells);
        XmlText x(&sheet->cells, &compressor);
        // Rows name their number; a cell names its column (r="B7") only after a gap, else it
        // stands in the column after the previous cell. The format allows this and Excel and
        // LibreOffice read it; a reference on every cell would make the sheet half as long again.
        x << "<row r=\"1\">"sv;
        // With the titles "A", "", "C" the first cell needs no reference; the third has c = 2 but
        // next = 1, so it is written with r="C1".
        int next = 0; // the column a cell without reference stands in
        for (int c = 0; c < columns; ++c) {
            const QString &title = book.header[c];
            widths[static_cast<size_t>(c)] = static_cast<int>(title.size());
            if (title.isEmpty())
                continue;
            x << (c == next ? "<c t=\"s\"><v>"sv : "<c r=\""sv);
            if (c != next)
                x << book.letters[static_cast<size_t>(c)] << "1\" t=\"s\"><v>"sv;
            ++book.textCells;
            // The title is cut to the length a cell can hold before it is looked up, so longer
            // titles with the same beginning share one entry.
            x.unsignedNumber(book.strings.indexOf(title.left(maxCellTextLength)));
            x << "</v></c>"sv;
            next = c + 1;
        }
        x << "</row>"sv;

        // Typers and lastString are both new for each sheet, so an index is reused only after this
        // sheet has stored it for that column.
        std::vector<ColumnCellTyper> typers;
        typers.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            typers.emplace_back(book.kinds[static_cast<size_t>(c)], book.options.autoDates);
        std::vector<quint32> lastString(static_cast<size_t>(columns), 0); // each column's last shared string
        for (int r = first; r < last; ++r) {
            // Sheet rows count from 1 and row 1 holds the titles, so the first model row of each
            // sheet lands in row 2, on continuation sheets too.
            const int sheetRow = r - first + 2;
            // The row element is opened at the first cell that has content. A row of empty cells
            // writes nothing, and the number on the next row shows the gap.
            bool rowOpen = false;
            int next = 0;
            for (int c = 0; c < columns; ++c) {
                const size_t col = static_cast<size_t>(c);
                ColumnCellTyper &typer = typers[col];
                const SheetCell &cell = typer.cell(book.value(r, c));
                // next is not moved on here, which makes the following filled cell name its
                // column.
                if (cell.type == SheetCell::Empty)
                    continue;
                if (!rowOpen) {
                    x << "<row r=\""sv;
                    x.unsignedNumber(static_cast<quint64>(sheetRow));
                    x << "\">"sv;
                    rowOpen = true;
                }
                if (c == next) {
                    x << "<c"sv;
                } else {
                    x << "<c r=\""sv << book.letters[col];
                    x.unsignedNumber(static_cast<quint64>(sheetRow));
                    x << "\""sv;
                }
                next = c + 1;
                switch (cell.type) {
                case SheetCell::Empty:
                    break;
                case SheetCell::Text:
                    // Counted for repeats as well, because they also write a cell that refers to
                    // the table.
                    ++book.textCells;
                    // For a repeated value the column's index is still in lastString, which saves
                    // a lookup in the string table.
                    if (!typer.repeated())
                        lastString[col] = book.strings.indexOf(cell.text);
                    x << " t=\"s\"><v>"sv;
                    x.unsignedNumber(lastString[col]);
                    break;
                case SheetCell::Number:
                    x << "><v>"sv;
                    x.number(cell.number);
                    break;
                case SheetCell::Date:
                case SheetCell::Time:
                case SheetCell::DateTime:
                    // Dates and times are stored as plain numbers; only the style index tells the
                    // reader to show them as a date, a time or both.
                    x << (cell.type == SheetCell::Date       ? dateStyle
                              : cell.type == SheetCell::Time ? timeStyle
                                                             : dateTimeStyle)
                      << "><v>"sv;
                    x.number(cell.number);
                    break;
                }
                x << "</v></c>"sv;
                // A repeated value is as wide as the one before it, which has already been
                // measured.
                if (!typer.repeated()) {
                    int &w = widths[col];
                    w = std::max(w, cellDisplayWidth(cell));
                }
            }
            if (rowOpen)
                x << "</row>"sv;
            x.flushIfFull();
            ++book.rowsDone;
            // True for every 1024th row, counted over all tables and sheets and including empty
            // rows. writeXlsx() reports the exact total at the end.
            if (book.options.progress && (book.rowsDone & 1023) == 0)
                book.options.progress(book.rowsDone);
        }
        x.close(false);
    }
    {
        XmlText x(&sheet->head);
        x << xmlDeclaration << "<worksheet xmlns=\""sv << mainNamespace << "\" xmlns:r=\""sv << relationshipNamespace
          << "\"><dimension ref=\"A1"sv;
        // The range includes the header row: 3 columns and 10 model rows give "A1:C11". With no
        // columns, or one column and no rows, the single cell "A1" is the whole range.
        if (columns > 0 && (columns > 1 || last > first)) {
            x << ":"sv << book.letters[static_cast<size_t>(columns - 1)];
            x.unsignedNumber(static_cast<quint64>(last - first + 1));
        }
        x << "\"/><sheetViews><sheetView"sv << (selected ? " tabSelected=\"1\""sv : ""sv)
          << " workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"sv;
        // The format does not allow an empty cols element, so it is left out for a table without
        // columns.
        if (columns > 0) {
            x << "<cols>"sv;
            for (int c = 0; c < columns; ++c) {
                // The width in characters of the default font's digits, with the cell padding.
                const int chars = std::clamp(widths[static_cast<size_t>(c)] + 2, 6, 80);
                x << "<col min=\""sv;
                x.unsignedNumber(static_cast<quint64>(c + 1));
                x << "\" max=\""sv;
                x.unsignedNumber(static_cast<quint64>(c + 1));
                x << "\" width=\""sv;
                // A longest text of 10 characters gives chars = 12 and a width of (12 * 7 + 5) / 7
                // = 12.71. The clamp gives an empty column 6 characters and stops a long text at
                // 80. Dividing by 7.0 keeps the fraction.
                x.number((chars * 7 + 5) / 7.0);
                x << "\" customWidth=\"1\"/>"sv;
            }
            x << "</cols>"sv;
        }
        x << "<sheetData>"sv;
        x.close(false);
    }
    {
        XmlText x(&sheet->tail);
        x << "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
             "footer=\"0.3\"/></worksheet>"sv;
        x.close(true);
    }
    return sheet;
}

// One instance serves all tables of the workbook. Cells already compressed hold indexes into
// strings, so its entries must keep their positions.
struct StringsInUse {
    SheetStringTable strings;
    quint64 textCells = 0;
};

// Must run after the last sheet, because both counts stand in the opening tag, ahead of the texts.
// The entries are written in table order, since a cell finds its text by position.
std::unique_ptr<DeflateSegment> sharedStringsPart(const StringsInUse &book)
{
    // On the heap, so the address held by the compressor stays valid while the pointer is
    // returned.
    auto segment = std::make_unique<DeflateSegment>();
    BackgroundDeflate compressor(*segment);
    XmlText x(segment.get(), &compressor);
    x << xmlDeclaration << "<sst xmlns=\""sv << mainNamespace << "\" count=\""sv;
    x.unsignedNumber(book.textCells);
    x << "\" uniqueCount=\""sv;
    x.unsignedNumber(book.strings.size());
    x << "\">"sv;
    for (const QString &s : book.strings.strings()) {
        x << (hasOuterSpace(s) ? "<si><t xml:space=\"preserve\">"sv : "<si><t>"sv);
        x.text(s);
        x << "</t></si>"sv;
        x.flushIfFull();
    }
    x << "</sst>"sv;
    x.close(true);
    return segment;
}

// The format texts come from the options and are escaped as attribute values, so quotes in a
// format are allowed.
std::string stylesPart(const ExportOptions &options)
{
    XmlText x;
    x << xmlDeclaration << "<styleSheet xmlns=\""sv << mainNamespace << "\"><numFmts count=\"3\">"sv;
    const QString formats[] = {options.dateFormat, options.timeFormat,
                               options.dateFormat + QLatin1Char(' ') + options.timeFormat};
    for (int i = 0; i < 3; ++i) {
        x << "<numFmt numFmtId=\""sv;
        // Ids from 164 up are free for custom formats. The order date, time, both gives 164, 165
        // and 166, which the cellXfs entries 1 to 3 below use and which dateStyle, timeStyle and
        // dateTimeStyle select; all three places must change together.
        x.unsignedNumber(static_cast<quint64>(164 + i));
        x << "\" formatCode=\""sv;
        x.text(formats[i], true);
        x << "\"/>"sv;
    }
    // A cell's s attribute counts the cellXfs entries from 0, and entry 0 is the general format of
    // cells without one. Spreadsheet programs reserve the first two fills for "none" and
    // "gray125", so both are listed though no cell format uses the second.
    x << "</numFmts>"
         "<fonts count=\"1\"><font><sz val=\"11\"/><color rgb=\"FF000000\"/><name val=\"Calibri\"/>"
         "<family val=\"2\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>"sv;
    return x.str();
}

// Every sheet needs an override, because the default for "xml" says only that a part is XML.
// sharedStrings must match whether that part is added to the archive.
std::string contentTypesPart(int sheets, bool sharedStrings)
{
    XmlText x;
    x << xmlDeclaration
      << "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"sv;
    if (sharedStrings)
        x << "<Override PartName=\"/xl/sharedStrings.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"sv;
    for (int i = 1; i <= sheets; ++i) {
        x << "<Override PartName=\"/xl/worksheets/sheet"sv;
        x.unsignedNumber(static_cast<quint64>(i));
        x << ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"sv;
    }
    x << "</Types>"sv;
    return x.str();
}

// The reader's way in: it leads from the package to xl/workbook.xml, so the target must equal the
// name given to zip.add().
std::string packageRelationshipsPart()
{
    XmlText x;
    x << xmlDeclaration
      << "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"sv;
    return x.str();
}

// Sheets are relationships rId1..rIdN, then styles and the shared strings.
std::string workbookPart(const QStringList &sheetNames)
{
    XmlText x;
    x << xmlDeclaration << "<workbook xmlns=\""sv << mainNamespace << "\" xmlns:r=\""sv << relationshipNamespace
      << "\"><bookViews><workbookView/></bookViews><sheets>"sv;
    for (int i = 0; i < sheetNames.size(); ++i) {
        x << "<sheet name=\""sv;
        // Names go through the same escaping as texts, so "A & B" becomes "A &amp; B".
        x.text(sheetNames[i], true);
        x << "\" sheetId=\""sv;
        x.unsignedNumber(static_cast<quint64>(i + 1));
        x << "\" r:id=\"rId"sv;
        // This id is looked up in workbookRelationshipsPart(), where rId1 leads to sheet1.xml and
        // so on; the numbering must stay the same in both.
        x.unsignedNumber(static_cast<quint64>(i + 1));
        x << "\"/>"sv;
    }
    x << "</sheets></workbook>"sv;
    return x.str();
}

// For 3 sheets the ids are rId1 to rId3, then rId4 for the styles and rId5 for the shared strings.
// The optional part comes last, so leaving it out shifts no other id. Targets are relative to the
// xl folder.
std::string workbookRelationshipsPart(int sheets, bool sharedStrings)
{
    constexpr std::string_view type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"sv;
    XmlText x;
    x << xmlDeclaration << "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"sv;
    for (int i = 1; i <= sheets; ++i) {
        x << "<Relationship Id=\"rId"sv;
        x.unsignedNumber(static_cast<quint64>(i));
        x << "\" Type=\""sv << type << "worksheet\" Target=\"worksheets/sheet"sv;
        x.unsignedNumber(static_cast<quint64>(i));
        x << ".xml\"/>"sv;
    }
    x << "<Relationship Id=\"rId"sv;
    x.unsignedNumber(static_cast<quint64>(sheets + 1));
    x << "\" Type=\""sv << type << "styles\" Target=\"styles.xml\"/>"sv;
    if (sharedStrings) {
        x << "<Relationship Id=\"rId"sv;
        x.unsignedNumber(static_cast<quint64>(sheets + 2));
        x << "\" Type=\""sv << type << "sharedStrings\" Target=\"sharedStrings.xml\"/>"sv;
    }
    x << "</Relationships>"sv;
    return x.str();
}

} // namespace

void writeXlsx(const QString &path, const QAbstractItemModel &model, const QString &sheetName,
               const ExportOptions &options)
{
    writeXlsx(path, {XlsxSheet{&model, sheetName}}, options);
}

// All tables are read and compressed before the first byte of the archive is written, so a table
// with too many columns stops the export before that. Each model pointer must be valid, as it is
// dereferenced without a test.
void writeXlsx(const QString &path, const std::vector<XlsxSheet> &tables, const ExportOptions &options)
{
    // The file is made beside the target first, so a place that cannot be written fails at once.
    ExportTempFile temp(path);

    StringsInUse used;
    int rowsDone = 0;
    std::vector<std::unique_ptr<CompressedSheet>> sheets;
    QStringList names;
    for (const XlsxSheet &table : tables) {
        const QAbstractItemModel &model = *table.model;
        const QStringList header = sheetHeader(model);
        if (header.size() > xlsxMaxColumns)
            throw Error(
                QStringLiteral("Az Excel munkalap legfeljebb %1 oszlopot tárolhat, a táblázatnak %2 oszlopa van.")
                    .arg(xlsxMaxColumns)
                    .arg(header.size()));
        const std::vector<CellKind> kinds = sheetColumnKinds(header, options);
        const int columns = static_cast<int>(header.size());
        const int rows = model.rowCount();
        // Division rounded up: a table that exactly fills a sheet gives 1 and one more row gives
        // 2. An empty table would give 0, and max() still gives it a sheet with its titles.
        const int sheetCount = std::max(1, (rows + xlsxMaxDataRowsPerSheet - 1) / xlsxMaxDataRowsPerSheet);

        Workbook book{header, {}, kinds, options, SheetValueReader(model), used.strings, used.textCells, rowsDone};
        for (int c = 0; c < columns; ++c)
            book.letters.push_back(columnLetters(c));
        for (int s = 0; s < sheetCount; ++s) {
            const int first = s * xlsxMaxDataRowsPerSheet;
            const int last = std::min(rows, first + xlsxMaxDataRowsPerSheet);
            // sheets.empty() is evaluated before the push, so it is true only for the first sheet
            // of the first table and exactly one sheet is marked as selected.
            sheets.push_back(writeSheet(book, first, last, sheets.empty()));
            // names and sheets grow together, so the same index means the same sheet in both. s
            // starts again at 0 for each table, which gives each its own continuation names.
            names << continuationSheetName(table.name, s);
        }
    }
    const int sheetCount = static_cast<int>(sheets.size());
    if (options.progress)
        options.progress(rowsDone);
    // Without any text the part is left out altogether. The content types, the relationships and
    // the archive all follow this one flag, as an entry for an absent part would make the workbook
    // inconsistent.
    const bool hasStrings = used.strings.size() > 0;
    std::unique_ptr<DeflateSegment> sharedStrings = hasStrings ? sharedStringsPart(used) : nullptr;

    QFile file(temp.name());
    // Unbuffered, so a failing write shows up in its own call. The messages name the target path,
    // not the temporary file, which the user does not know.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw FileError(exportWriteErrorText(path, file.errorString()));
    ZipArchive zip([&](const char *data, size_t size) {
        // A short write counts as a failure too, for example on a full disk. The exception leaves
        // through the zip.add() or zip.finish() call that was writing.
        if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            throw FileError(exportWriteErrorText(path, file.errorString()));
    });
    zip.add("[Content_Types].xml", contentTypesPart(sheetCount, hasStrings));
    zip.add("_rels/.rels", packageRelationshipsPart());
    zip.add("xl/workbook.xml", workbookPart(names));
    zip.add("xl/_rels/workbook.xml.rels", workbookRelationshipsPart(sheetCount, hasStrings));
    zip.add("xl/styles.xml", stylesPart(options));
    if (sharedStrings)
        zip.add("xl/sharedStrings.xml", {sharedStrings.get()});
    for (int s = 0; s < sheetCount; ++s) {
        const CompressedSheet &sheet = *sheets[static_cast<size_t>(s)];
        // The file number s + 1 is the one used in the content types and relationships. The three
        // segments form one archive entry and must be passed in this order, although the cells
        // were compressed first.
        zip.add("xl/worksheets/sheet" + QByteArray::number(s + 1) + ".xml", {&sheet.head, &sheet.cells, &sheet.tail});
    }
    // A zip file ends with its directory of entries, so this has to follow the last add().
    zip.finish();
    if (!file.flush())
        throw FileError(exportWriteErrorText(path, file.errorString()));
    file.close();
    // Closing can fail as well, so the error state is checked once more before the file takes the
    // target's place.
    if (file.error() != QFileDevice::NoError)
        throw FileError(exportWriteErrorText(path, file.errorString()));
    // Reached only when every write, the flush and the close have succeeded.
    temp.commit();
}

} // namespace vz
