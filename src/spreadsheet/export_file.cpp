/*
 * Puts an export in place only once it is complete. saveExportFile() does so through QSaveFile for
 * bytes already in memory. ExportTempFile lends a file name in the target's folder to code that
 * writes by name, and commit() then renames that file over the target. Until commit() succeeds the
 * destructor deletes the temporary file, so an exception in between leaves an existing target as
 * it was.
 */
#include "spreadsheet/export_file.h"
#include "data/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace vz {

QString exportWriteErrorText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("A fájl nem menthető: %1").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral("\n") + reason;
    return text;
}

void saveExportFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(exportWriteErrorText(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // Read first, because cancelWriting() sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(exportWriteErrorText(path, reason));
    }
    if (!file.commit())
        throw FileError(exportWriteErrorText(path, file.errorString()));
}

ExportTempFile::ExportTempFile(const QString &path) : m_target(path)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw FileError(exportWriteErrorText(path, QStringLiteral("Ezen a néven mappa van.")));
    // Staying in the target's folder keeps the later rename within one file system.
    QTemporaryFile tmp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw FileError(exportWriteErrorText(path, tmp.errorString()));
    m_temp = tmp.fileName();
    // QTemporaryFile opens the file to its owner alone, and these permissions stay with it through
    // the rename.
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                       QFileDevice::ReadOther);
    tmp.close();
}

ExportTempFile::~ExportTempFile()
{
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

void ExportTempFile::commit()
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_temp.toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), ec);
    if (ec)
        throw FileError(exportWriteErrorText(m_target, QString::fromLocal8Bit(ec.message())));
    m_committed = true;
}

} // namespace vz
