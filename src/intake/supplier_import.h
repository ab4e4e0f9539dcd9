#pragma once
// Supplier import files: semicolon-separated text, one supplier per line (code; name; locality;
// county), no quoting, every line imported (a header line too).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vz::intake {
class IntakeStore;
enum class SupplierTable;
} // namespace vz::intake

namespace vz::intake {

// The file's text: UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise
// Windows-1250, the code page Excel writes on a Hungarian Windows.
QString decodeImportFile(const QByteArray &bytes);
// Windows-1250 by our own table (used when Qt has no codec for it).
QString decodeWindows1250(const QByteArray &bytes);

// The lines of the file's text (CR LF or LF; a final empty line is not a supplier).
QStringList importLines(const QString &text);

// One line split at every ";": blanks kept, extra fields kept.
QStringList importFields(const QString &line);

// The cells the import list shows for a line: a line without any ";" shows an empty code and the
// whole line as the name; otherwise every field.
QStringList importListCells(const QString &line);

// Reads and decodes an import file; throws FileError naming it when it cannot be read.
QStringList readImportFile(const QString &path);

// Inserts every line into the table, in order, values untrimmed. A line with fewer than four
// fields stops the upload with an Error naming its line number (1-based); lines before it stay.
// progress(done) is called after each line; returning false stops the upload early (cancel).
// Returns the number of suppliers inserted.
int uploadSuppliers(IntakeStore &store, SupplierTable table, const QStringList &lines,
                    const std::function<bool(int done)> &progress = {});

} // namespace vz::intake
