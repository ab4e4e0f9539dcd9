/*
 * Holds the INI file in memory as its raw lines rather than as a parsed table. The constructor
 * loads and splits the text, lookups and changes scan those lines from the top through the same
 * small helpers, and saving joins them again. A change is therefore visible to the next lookup at
 * once, but reaches the disk only when save is called.
 */
#include "data/ini_file.h"
#include "data/errors.h"

#include <QFile>
#include <QSaveFile>

namespace vz {

namespace {
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}
// Separate from sectionOf because "[]" is a header with an empty name, which sectionOf's result
// alone cannot tell from an ordinary line.
bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}
// Splits at the first "=", so "a = b=c" gives the key "a" and the value " b=c": the key is
// trimmed, the value keeps its spaces. The outputs are set only when it returns true.
bool keyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1);
    // The carriage return of a CRLF line end, and one more (as a value has always been read).
    for (int i = 0; i < 2 && value->endsWith(QLatin1Char('\r')); ++i)
        value->chop(1);
    return true;
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile f(m_path);
    // A file that cannot be opened raises no error here: the lines stay empty and lookups return
    // their defaults.
    if (f.open(QIODevice::ReadOnly)) {
        m_exists = true;
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // Lines are kept as they stand, a CRLF line's carriage return included, so the lines a
        // save does not change are written back unchanged.
        m_lines = text.split(QLatin1Char('\n'));
        // Text ending in a line feed splits into one extra empty piece. Since save appends a line
        // feed, keeping it would add a blank line on every load and save.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        m_lineEnd =
            !m_lines.isEmpty() && m_lines.first().endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString();
    }
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    QString current;
    bool inSection = false;
    for (const QString &line : m_lines) {
        if (isSection(line)) {
            current = sectionOf(line);
            inSection = (current == section);
            continue;
        }
        QString k, v;
        if (inSection && keyLine(line, &k, &v) && k == key)
            return v;
    }
    return def;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    int sectionStart = -1;
    int insertAt = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSection(m_lines[i])) {
            // The next header ends the search, so a new key goes into the first section of that
            // name, where value also looks first.
            if (sectionStart >= 0)
                break;
            if (sectionOf(m_lines[i]) == section) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QString k, v;
        if (keyLine(m_lines[i], &k, &v)) {
            if (k == key) {
                m_lines[i] = key + QLatin1Char('=') + value + m_lineEnd;
                return;
            }
        }
        // Trails the last non-blank line: with "[a]", "x=1", "", "[b]" it ends at 2, so a new key
        // lands before the blank separator.
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    if (sectionStart < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << m_lineEnd;
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') + m_lineEnd
                << key + QLatin1Char('=') + value + m_lineEnd;
        return;
    }
    m_lines.insert(insertAt, key + QLatin1Char('=') + value + m_lineEnd);
}

void IniFile::save() const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(m_path, f.errorString()));
    f.write((m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // QSaveFile replaces the target only here, and an earlier write error makes commit fail,
    // leaving the old file intact.
    if (!f.commit())
        throw FileError(QStringLiteral("A(z) „%1” fájl nem írható: %2").arg(m_path, f.errorString()));
}

} // namespace vz
