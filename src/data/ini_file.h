#pragma once
// A small INI reader/writer: "[section]" lines and "key=value" lines, UTF-8. Keys and sections are
// case-sensitive; a missing file, section or key reads as the given default. Writing keeps the
// order and the other lines of the file as they stand, and the file's CRLF or LF line ends.
#include <QString>
#include <QStringList>

namespace vz {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const { return m_exists; }

    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file back; throws FileError naming the file when it cannot be written.
    void save() const;

private:
    QString m_path;
    bool m_exists = false;
    QStringList m_lines;
    QString m_lineEnd; // "\r" when the file's lines end in CRLF: the lines written end so too
};

} // namespace vz
