/*
 * Works out the folders for settings, user files and shipped resources, and holds the settings
 * folder in two globals that differ only in the trailing slash. DefaultProgramFolder only returns
 * a path; the globals change through SetProgramFolder or the reset.
 */
#include "platform/ProgramFolder.h"

#include "platform/ProgramState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramFolder;
QString ProgramPath;

namespace qel {

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString WithoutTrailingSlash(const QString& folder)
{
    QString path = folder;
    // Stops at one character, so the root "/" is not reduced to an empty path.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

void SetProgramFolder(const QString& folder)
{
    // Stripping first collapses repeated slashes: "/data//" gives the path "/data" and the folder
    // "/data/".
    ProgramPath = WithoutTrailingSlash(folder);
    ProgramFolder = WithTrailingSlash(ProgramPath);
}

QString DefaultProgramFolder()
{
    QString folder = qEnvironmentVariable("QEL_PROGRAM_FOLDER");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/qelmarin");
    // A relative override is resolved against the current directory here, so a later change of
    // directory does not move the folder.
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QDir().mkpath(folder);
    return WithTrailingSlash(folder);
}

QString UserFilesPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return WithoutTrailingSlash(QDir::cleanPath(documents));
    return WithoutTrailingSlash(QDir::cleanPath(QDir::homePath()));
}

QString UserFilesFolder()
{
    return WithTrailingSlash(UserFilesPath());
}

QString ResourceFolder(const QString& kind)
{
    // Installed: <prefix>/bin/qelmarin reads <prefix>/share/qelmarin/<kind>/.
    const QString installed = QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/qelmarin/") + kind);
    // An installed folder wins over the source tree's, even in a build that defines
    // QEL_SOURCE_DIR.
    if (QFileInfo(installed).isDir())
        return WithTrailingSlash(installed);
#ifdef QEL_SOURCE_DIR
    // A build tree reads the source tree's copies.
    const QString source = kind == QLatin1String("help")
        ? QStringLiteral(QEL_SOURCE_DIR "/src/platform/gui/help")
        : QStringLiteral(QEL_SOURCE_DIR "/") + kind;
    if (QFileInfo(source).isDir())
        return WithTrailingSlash(source);
#endif
    return QString();
}

} // namespace qel

// Has to stay below both definitions: the start-up values are copied during static initialisation,
// which follows the order within this unit.
QEL_STATE_RESET(ResetProgramFolder, ProgramFolder, ProgramPath)
