/*
 * Reads and writes text files holding one entry per line and fills a combo box from them. Failures
 * to open or replace a file are thrown as FileError, with no partial result returned.
 */
#include "ui/list_file.h"
#include "data/errors.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vz {

QStringList readListFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem nyitható meg: %2").arg(path, f.errorString()));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped here. Only one is
    // dropped, so a blank line before the end stays an entry; an empty file gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeListFile(const QString &path, const QStringList &entries)
{
    // The new content replaces the file in one step (a half-written list is never left behind);
    // that step would also replace a file marked read-only, so such a file is refused first.
    const QFileInfo info(path);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: a fájl csak olvasható.").arg(path));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(path, f.errorString()));
    QByteArray data;
    for (const QString &e : entries)
        data += e.toUtf8() + '\n';
    f.write(data);
    // commit() also fails after an earlier write error, so this one check covers write() too, and
    // the old file then stays in place.
    if (!f.commit())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(path, f.errorString()));
}

void loadComboFromListFile(QComboBox *combo, const QString &path, bool showFirst)
{
    // Reading comes before clearing, so a file that cannot be read leaves the combo box as it was.
    const QStringList entries = readListFile(path);
    combo->clear();
    combo->addItems(entries);
    // Adding items to an empty combo box can select the first one by itself, so without showFirst
    // the text or the selection has to be reset explicitly.
    if (showFirst && !entries.isEmpty())
        combo->setCurrentIndex(0);
    else if (combo->isEditable())
        combo->setEditText(QString());
    else
        combo->setCurrentIndex(-1);
}

} // namespace vz
