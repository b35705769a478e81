/*
 * Registers the program's document types for the current user through three text files below the
 * given data folder. UpdateAssociations drives the work: each text is built in memory, compared
 * with the file on disk and written only when it differs. The running count of written files also
 * decides whether the MIME database is built again. One table of types feeds the three texts, so
 * they name the same MIME types. A failed write clears Ok, but the later files are still tried.
 */
#include "shell/FileAssociations.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

struct DocumentType {
    const char* ext;
    const char* mime;
    const char* comment;
};

const DocumentType kTypes[] = {
    {"kxd", "application/x-qelmarin-data", "Qelmarin data file"},
    {"kxs", "application/x-qelmarin-sd", "Qelmarin SD file"},
    {"kxr", "application/x-qelmarin-regression", "Qelmarin regression file"},
    {"kxg", "application/x-qelmarin-graph", "Qelmarin graph file"},
};

const char* kDesktopName = "qelmarin-dispersion-suite.desktop";

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that must tell the two apart test for existence themselves. Text mode turns CR LF into a plain
// line feed, so line endings alone do not count as a difference.
QString ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Writes the text through a temporary file when it differs from what is there.
bool WriteIfChanged(const QString& path, const QString& text, TAssociationResult& result)
{
    if (QFile::exists(path) && ReadAll(path) == text)
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!qel::WriteFileAtomically(path, text.toUtf8()))
        return false;
    // Counted only after a successful write. The return value is true for an unchanged file too,
    // so this counter is the only sign that something was really written.
    ++result.FilesWritten;
    return true;
}

QString MimePackage()
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    for (const DocumentType& t : kTypes) {
        const QString ext = QString::fromLatin1(t.ext);
        // Both spellings of the extension get a pattern, for instance *.kxd and *.KXD. The four
        // values go into one arg call, which fills the places in a single pass.
        xml += QStringLiteral("  <mime-type type=\"%1\">\n    <comment>%2</comment>\n"
                              "    <glob pattern=\"*.%3\"/>\n    <glob pattern=\"*.%4\"/>\n  </mime-type>\n")
                   .arg(QLatin1String(t.mime), QLatin1String(t.comment), ext, ext.toUpper());
    }
    return xml + QStringLiteral("</mime-info>\n");
}

QString DesktopEntry(const QString& programFile)
{
    QStringList mimes;
    for (const DocumentType& t : kTypes)
        mimes << QString::fromLatin1(t.mime);
    // The path and the type list are filled in by one arg call, so a "%2" that happens to be part
    // of the program path stays as it is and is not taken for the second place.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Qelmarin Dispersion Suite\n"
                          "Comment=Variance functions and precision profiles of measurement methods\n"
                          "Exec=%1\nTerminal=false\nCategories=Science;Education;\nMimeType=%2;\n")
        .arg(ExpectedOpenCommand(programFile), mimes.join(QLatin1Char(';')));
}

// Sets the default application of our own MIME types, keeping every other line as it is.
QString UpdatedMimeApps(const QString& existing)
{
    QStringList lines = existing.isEmpty() ? QStringList() : existing.split(QLatin1Char('\n'));
    // The final line feed leaves an empty last element after the split. Without removing it, the
    // line feed added on return would lengthen the file on each run, and the text would never
    // compare equal to what is on disk.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int section = lines.indexOf(QStringLiteral("[Default Applications]"));
    if (section < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("[Default Applications]");
        section = lines.size() - 1;
    }
    // The section runs up to the next header or the end of the file. With its header at index 0,
    // one entry at 1 and another header at 2, end is 2; four new lines take 2 to 5 and push that
    // header to 6.
    int end = section + 1;
    while (end < lines.size() && !lines.at(end).startsWith(QLatin1Char('[')))
        ++end;
    for (const DocumentType& t : kTypes) {
        // The equals sign belongs to the key, so a type whose name merely begins with ours does
        // not match.
        const QString key = QString::fromLatin1(t.mime) + QLatin1Char('=');
        const QString line = key + QLatin1String(kDesktopName);
        bool found = false;
        // The search goes on after a match, so repeated entries for one type are all set to the
        // same value.
        for (int i = section + 1; i < end; ++i) {
            if (lines.at(i).startsWith(key)) {
                lines[i] = line;
                found = true;
            }
        }
        if (!found) {
            lines.insert(end, line);
            ++end;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The desktop reads the types from the MIME database that the system's tool builds from the
// packages: it is built again when the package changed or the database is missing.
void UpdateMimeDatabase(const QString& mimeFolder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, { mimeFolder });
    // The wait is limited to ten seconds, after which the tool is stopped. Neither this nor a
    // missing tool changes the result given to the caller.
    if (!process.waitForFinished(10000))
        process.kill();
}

} // namespace

QString UserDataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString ExpectedOpenCommand(const QString& programFile)
{
    return QLatin1Char('"') + programFile + QStringLiteral("\" %f");
}

TAssociationResult UpdateAssociations(const QString& programFile, const QString& dataHome)
{
    TAssociationResult result;
    const QDir home(dataHome);
    const int before = result.FilesWritten;
    const bool packaged = WriteIfChanged(
        home.filePath(QStringLiteral("mime/packages/qelmarin-dispersion-suite.xml")), MimePackage(), result);
    result.Ok &= packaged;
    const QString mimeFolder = home.filePath(QStringLiteral("mime"));
    if (packaged
        && (result.FilesWritten > before || !QFile::exists(mimeFolder + QStringLiteral("/mime.cache"))))
        UpdateMimeDatabase(mimeFolder);
    const QString desktop = home.filePath(QStringLiteral("applications/") + QLatin1String(kDesktopName));
    // The open command compares case-insensitively and without surrounding blanks.
    const QString current = ReadAll(desktop);
    const QString wanted = DesktopEntry(programFile);
    // A missing desktop entry reads as empty and so differs from the wanted text, which leads to
    // the write. A path that differs only in letter case leaves the existing entry in place.
    if (current.trimmed().toUpper() != wanted.trimmed().toUpper())
        result.Ok &= WriteIfChanged(desktop, wanted, result);
    const QString mimeApps = home.filePath(QStringLiteral("applications/mimeapps.list"));
    result.Ok &= WriteIfChanged(mimeApps, UpdatedMimeApps(ReadAll(mimeApps)), result);
    return result;
}
