#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace qel {

namespace {

// One line of the file as read; sections and entries are found by scanning the lines.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QString text; // the line as it stands in the file
    QByteArray bytes; // and its bytes, written back unchanged so that nothing of a foreign line is lost
    QString name; // section name or key, trimmed
    QString value; // entry value, trimmed
};

struct Document {
    QList<Line> lines;
};

Line parseLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (trimmed.startsWith(u';'))
        return line;
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq > 0) {
        line.kind = Line::Entry;
        line.name = trimmed.left(eq).trimmed();
        line.value = trimmed.mid(eq + 1).trimmed();
    }
    return line;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's lines; empty when the file is missing or cannot be read, nullopt when it exists but
// cannot be read (a write must then not replace it).
std::optional<Document> load(const QString& fileName)
{
    Document doc;
    QFileInfo info(fileName);
    if (!info.exists())
        return doc;
    if (info.isDir())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.isEmpty())
        return doc;
    QList<QByteArray> parts = bytes.split('\n');
    if (bytes.endsWith('\n'))
        parts.removeLast();
    for (QByteArray& part : parts) {
        if (part.endsWith('\r'))
            part.chop(1);
        QString text = QString::fromUtf8(part);
        if (doc.lines.isEmpty() && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1); // byte order mark
        Line line = parseLine(text);
        line.bytes = part;
        doc.lines.append(line);
    }
    return doc;
}

Document loadForReading(const QString& fileName)
{
    return load(fileName).value_or(Document {});
}

bool save(const QString& fileName, const Document& doc)
{
    QByteArray bytes;
    for (const Line& line : doc.lines) {
        bytes += line.bytes;
        bytes += "\r\n";
    }
    return WriteFileAtomically(fileName, bytes);
}

// Index of the first line of the first section of that name, or -1.
qsizetype findSection(const Document& doc, const QString& section)
{
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Section && sameName(doc.lines[i].name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section starting at index start.
qsizetype sectionEnd(const Document& doc, qsizetype start)
{
    qsizetype i = start + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section)
        ++i;
    return i;
}

qsizetype findKey(const Document& doc, qsizetype sectionStart, const QString& key)
{
    const qsizetype end = sectionEnd(doc, sectionStart);
    for (qsizetype i = sectionStart + 1; i < end; ++i) {
        if (doc.lines[i].kind == Line::Entry && sameName(doc.lines[i].name, key))
            return i;
    }
    return -1;
}

bool hasLineEnd(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

bool validSection(const QString& section)
{
    const QString name = section.trimmed();
    return !name.isEmpty() && !hasLineEnd(name) && !name.contains(u']');
}

bool validKey(const QString& key)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !hasLineEnd(name) && !name.contains(u'=') && !name.startsWith(u'[')
        && !name.startsWith(u';');
}

Line entryLine(const QString& key, const QString& value)
{
    Line line;
    line.kind = Line::Entry;
    line.name = key.trimmed();
    line.value = value.trimmed();
    line.text = line.name + u'=' + line.value;
    line.bytes = line.text.toUtf8();
    return line;
}

void setEntry(Document& doc, qsizetype sectionStart, const QString& key, const QString& value)
{
    const qsizetype at = findKey(doc, sectionStart, key);
    if (at >= 0) {
        doc.lines[at] = entryLine(doc.lines[at].name, value);
        return;
    }
    // After the section's last entry, so blank lines before the next section stay there.
    qsizetype insertAt = sectionStart + 1;
    const qsizetype end = sectionEnd(doc, sectionStart);
    for (qsizetype i = sectionStart + 1; i < end; ++i) {
        if (doc.lines[i].kind == Line::Entry)
            insertAt = i + 1;
    }
    doc.lines.insert(insertAt, entryLine(key, value));
}

qsizetype ensureSection(Document& doc, const QString& section)
{
    const qsizetype at = findSection(doc, section);
    if (at >= 0)
        return at;
    Line line;
    line.kind = Line::Section;
    line.name = section.trimmed();
    line.text = u'[' + line.name + u']';
    line.bytes = line.text.toUtf8();
    doc.lines.append(line);
    return doc.lines.size() - 1;
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString IniFile::readString(const QString& section, const QString& key) const
{
    const Document doc = loadForReading(m_fileName);
    const qsizetype start = findSection(doc, section.trimmed());
    if (start < 0)
        return {};
    const qsizetype at = findKey(doc, start, key.trimmed());
    return at < 0 ? QString() : doc.lines[at].value;
}

bool IniFile::keyExists(const QString& section, const QString& key) const
{
    const Document doc = loadForReading(m_fileName);
    const qsizetype start = findSection(doc, section.trimmed());
    return start >= 0 && findKey(doc, start, key.trimmed()) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(loadForReading(m_fileName), section.trimmed()) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    const Document doc = loadForReading(m_fileName);
    for (const Line& line : doc.lines) {
        if (line.kind != Line::Section)
            continue;
        const bool seen = std::any_of(
            names.cbegin(), names.cend(), [&](const QString& name) { return sameName(name, line.name); });
        if (!seen)
            names.append(line.name);
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const
{
    QStringList names;
    for (const Entry& entry : entries(section))
        names.append(entry.first);
    return names;
}

QList<IniFile::Entry> IniFile::entries(const QString& section) const
{
    QList<Entry> result;
    const Document doc = loadForReading(m_fileName);
    const qsizetype start = findSection(doc, section.trimmed());
    if (start < 0)
        return result;
    const qsizetype end = sectionEnd(doc, start);
    for (qsizetype i = start + 1; i < end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != Line::Entry)
            continue;
        const bool seen = std::any_of(result.cbegin(), result.cend(),
            [&](const Entry& entry) { return sameName(entry.first, line.name); });
        if (!seen)
            result.append({ line.name, line.value });
    }
    return result;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeStrings(section, { { key, value } });
}

bool IniFile::writeStrings(const QString& section, const QList<Entry>& entries)
{
    if (!validSection(section))
        return false;
    for (const Entry& entry : entries) {
        if (!validKey(entry.first) || hasLineEnd(entry.second))
            return false;
    }
    std::optional<Document> doc = load(m_fileName);
    if (!doc)
        return false;
    const qsizetype start = ensureSection(*doc, section);
    for (const Entry& entry : entries)
        setEntry(*doc, start, entry.first.trimmed(), entry.second);
    return save(m_fileName, *doc);
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    return deleteKeys(section, { key });
}

bool IniFile::deleteKeys(const QString& section, const QStringList& keys)
{
    if (!QFileInfo::exists(m_fileName))
        return true;
    std::optional<Document> doc = load(m_fileName);
    if (!doc)
        return false;
    const qsizetype start = findSection(*doc, section.trimmed());
    if (start < 0)
        return true;
    bool changed = false;
    for (const QString& key : keys) {
        // Every entry of the key, so a duplicate does not surface in its place.
        qsizetype at;
        while ((at = findKey(*doc, start, key.trimmed())) >= 0) {
            doc->lines.removeAt(at);
            changed = true;
        }
    }
    return !changed || save(m_fileName, *doc);
}

bool IniFile::deleteSection(const QString& section)
{
    if (!QFileInfo::exists(m_fileName))
        return true;
    std::optional<Document> doc = load(m_fileName);
    if (!doc)
        return false;
    bool changed = false;
    qsizetype start;
    while ((start = findSection(*doc, section.trimmed())) >= 0) {
        doc->lines.remove(start, sectionEnd(*doc, start) - start);
        changed = true;
    }
    return !changed || save(m_fileName, *doc);
}

} // namespace qel
