// List files beside the program (one drop-down entry per line), which sites edit by hand in any
// editor: any bytes read as entries without fault, fill a drop-down in file order, and entries
// written back by the settings screen read back the same.
#include "data/errors.h"
#include "fuzz_support.h"
#include "ui/list_file.h"

#include <QApplication>
#include <QComboBox>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication<QApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::writeScratchFile(QStringLiteral("lista.txt"), bytes);
    const QStringList entries = vz::readListFile(path);

    // The entries are the file's lines: joined again they give the text (BOM and CR LF aside).
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString joined = entries.join(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        joined += QLatin1Char('\n');
    fuzz::check(joined == text, "the entries are not the lines of the file", text);
    for (const QString &e : entries)
        fuzz::check(!e.contains(QLatin1Char('\n')), "an entry holds a line break", e);

    // Both kinds of drop-down take the entries in file order.
    for (bool editable : {false, true}) {
        QComboBox combo;
        combo.setEditable(editable);
        vz::loadComboFromListFile(&combo, path, editable);
        fuzz::check(combo.count() == entries.size(), "the drop-down lost entries");
        for (int i = 0; i < combo.count(); ++i)
            fuzz::check(combo.itemText(i) == entries[i], "the drop-down changed an entry", entries[i]);
    }

    // Saved as the settings screen saves them, the entries read back the same. An entry ending in
    // a lone carriage return is one exception: written before the line end it becomes CR LF; a
    // first entry starting with U+FEFF the other: written first in the file it reads as a BOM.
    QStringList saved;
    for (const QString &e : entries)
        if (!e.endsWith(QLatin1Char('\r')) && !(saved.isEmpty() && e.startsWith(QChar(0xFEFF))))
            saved << e;
    const QString copy = QDir(fuzz::scratchDir()).filePath(QStringLiteral("mentett.txt"));
    vz::writeListFile(copy, saved);
    fuzz::check(vz::readListFile(copy) == saved, "saved entries read back otherwise", saved.join(QLatin1Char('|')));
    return 0;
}
