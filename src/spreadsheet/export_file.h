#pragma once
// Writing an export file so that the target is replaced only by a complete file.
#include <QByteArray>
#include <QString>

namespace vz {

// The Hungarian message of a file that cannot be written, naming the file.
QString exportWriteErrorText(const QString &path, const QString &reason);

// Writes bytes to path through a temporary file beside it; throws FileError naming path.
void saveExportFile(const QString &path, const QByteArray &bytes);

// A temporary file name beside path (the file exists, empty) for a library that writes by name;
// commit() moves it over path, the destructor removes it when not committed.
class ExportTempFile {
public:
    explicit ExportTempFile(const QString &path); // throws FileError naming path
    ~ExportTempFile();
    ExportTempFile(const ExportTempFile &) = delete;
    ExportTempFile &operator=(const ExportTempFile &) = delete;

    const QString &name() const { return m_temp; }
    void commit(); // throws FileError naming the target

private:
    QString m_target;
    QString m_temp;
    bool m_committed = false;
};

} // namespace vz
