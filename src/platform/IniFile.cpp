#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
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
    // Only a regular file is read: a pipe in its place would block the program.
    const FileKind kind = CheckFileForReading(fileName);
    if (kind == FileKind::Missing)
        return doc;
    QFile file(fileName);
    if (kind != FileKind::Regular || !OpenRegularFileForReading(file))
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

// --- Read cache: the parsed file, kept until the file on disk changes or this program writes it.

// What identifies one version of a file on disk (a rename over it gives another inode).
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    bool operator==(const FileStamp& o) const;
};

// Inode numbers and times differ from run to run; under libFuzzer they are kept out of the
// comparisons the fuzzer learns its inputs from, so that a seeded run repeats.
#if defined(__clang__)
__attribute__((noinline, no_sanitize("coverage")))
#endif
bool FileStamp::operator==(const FileStamp& o) const
{
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size
        && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

FileStamp stampOf(const QString& fileName)
{
    FileStamp stamp;
    struct stat st { };
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

// A parsed file with the first line of each section and of each key within that section, by
// case-folded name.
struct ParsedFile {
    Document doc;
    QHash<QString, qsizetype> sections;
    QHash<QPair<qsizetype, QString>, qsizetype> keys;
};

std::shared_ptr<const ParsedFile> parse(Document doc)
{
    auto parsed = std::make_shared<ParsedFile>();
    qsizetype current = -1;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == Line::Section) {
            current = i;
            const QString name = line.name.toCaseFolded();
            if (!parsed->sections.contains(name))
                parsed->sections.insert(name, i);
        } else if (line.kind == Line::Entry && current >= 0) {
            const auto key = qMakePair(current, line.name.toCaseFolded());
            if (!parsed->keys.contains(key))
                parsed->keys.insert(key, i);
        }
    }
    parsed->doc = std::move(doc);
    return parsed;
}

struct CachedFile {
    FileStamp stamp;
    std::shared_ptr<const ParsedFile> parsed;
};

std::mutex cacheMutex;
QHash<QString, CachedFile>& cache()
{
    static QHash<QString, CachedFile> files;
    return files;
}

std::shared_ptr<const ParsedFile> loadForReading(const QString& fileName)
{
    const FileStamp stamp = stampOf(fileName);
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto it = cache().constFind(fileName);
        if (it != cache().cend() && it->stamp == stamp)
            return it->parsed;
    }
    std::shared_ptr<const ParsedFile> parsed = parse(load(fileName).value_or(Document {}));
    // Kept only when the file did not change while it was read.
    if (stamp.exists && stampOf(fileName) == stamp) {
        std::lock_guard<std::mutex> lock(cacheMutex);
        cache().insert(fileName, { stamp, parsed });
    }
    return parsed;
}

// Drops the cached file when the writing call returns, whatever it did to the file.
class ForgetOnReturn {
public:
    explicit ForgetOnReturn(const QString& fileName)
        : m_fileName(fileName)
    {
    }
    ~ForgetOnReturn()
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        cache().remove(m_fileName);
    }

private:
    const QString& m_fileName;
};

qsizetype findSection(const ParsedFile& file, const QString& section)
{
    return file.sections.value(section.toCaseFolded(), -1);
}

qsizetype findKey(const ParsedFile& file, qsizetype sectionStart, const QString& key)
{
    return file.keys.value(qMakePair(sectionStart, key.toCaseFolded()), -1);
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
    const auto file = loadForReading(m_fileName);
    const qsizetype start = findSection(*file, section.trimmed());
    if (start < 0)
        return {};
    const qsizetype at = findKey(*file, start, key.trimmed());
    return at < 0 ? QString() : file->doc.lines[at].value;
}

bool IniFile::keyExists(const QString& section, const QString& key) const
{
    const auto file = loadForReading(m_fileName);
    const qsizetype start = findSection(*file, section.trimmed());
    return start >= 0 && findKey(*file, start, key.trimmed()) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(*loadForReading(m_fileName), section.trimmed()) >= 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    const auto file = loadForReading(m_fileName);
    const Document& doc = file->doc;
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
    const auto file = loadForReading(m_fileName);
    const Document& doc = file->doc;
    const qsizetype start = findSection(*file, section.trimmed());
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
    const ForgetOnReturn forget(m_fileName);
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
    const ForgetOnReturn forget(m_fileName);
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
    const ForgetOnReturn forget(m_fileName);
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
