#pragma once
// List files: plain UTF-8 text, one entry per line, that feed drop-down lists.
#include <QString>
#include <QStringList>

class QComboBox;

namespace vz {

// Reads the entries in file order (a UTF-8 BOM and CR LF line ends are accepted; a final empty
// line is not an entry). A file that cannot be opened throws FileError naming it.
QStringList readListFile(const QString &path);
// Writes the entries as UTF-8, one per line, replacing the file in one step; throws FileError naming
// the file (also for a file marked read-only).
void writeListFile(const QString &path, const QStringList &entries);
// Fills the drop-down with the file's entries; with showFirst the first entry becomes its text.
void loadComboFromListFile(QComboBox *combo, const QString &path, bool showFirst = false);

} // namespace vz
