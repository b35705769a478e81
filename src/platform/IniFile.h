#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qel {

// A settings file in INI layout, accessed entry by entry with private-profile semantics:
// - a read parses the file once and keeps it (shared by every IniFile of that name) until the
//   file's inode, size or modification time changes or an IniFile of this program writes it;
//   a write reads the file afresh, rewrites it and releases it;
// - a missing file, section or key reads as the empty text; values are returned whole;
// - section and key names match ignoring letter case, the first of duplicates wins;
// - writing creates the file and the section when missing and replaces an existing value;
// - the order of sections, entries and any other lines of the file is kept;
// - a write goes to a temporary file that is renamed over the old one, so a failed write leaves
//   the old file as it was. It fails (false) when the file is a folder, exists but cannot be read
//   or written, or the folder does not exist.
// Surrounding spaces of names and values are not kept. Names may not contain line ends, a key
// no '=' and a section no ']'; values no line ends: such writes fail.
class IniFile {
public:
    using Entry = QPair<QString, QString>; // key, value

    explicit IniFile(QString fileName);

    const QString& fileName() const { return m_fileName; }

    // The value of the key, or the empty text when the file, section or key is missing.
    QString readString(const QString& section, const QString& key) const;
    bool keyExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;

    // Section names and a section's key names, in file order (duplicates listed once).
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;
    // A section's entries in file order, the first of duplicate keys only.
    QList<Entry> entries(const QString& section) const;

    bool writeString(const QString& section, const QString& key, const QString& value);
    // Writes several entries of one section in one replacement of the file: all or none.
    bool writeStrings(const QString& section, const QList<Entry>& entries);

    // Deleting what does not exist succeeds without touching the file.
    bool deleteKey(const QString& section, const QString& key);
    bool deleteKeys(const QString& section, const QStringList& keys);
    bool deleteSection(const QString& section);

private:
    QString m_fileName;
};

} // namespace qel
