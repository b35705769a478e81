#include "platform/ProgramFolder.h"

#include "platform/ProgramState.h"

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
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

void SetProgramFolder(const QString& folder)
{
    ProgramPath = WithoutTrailingSlash(folder);
    ProgramFolder = WithTrailingSlash(ProgramPath);
}

QString DefaultProgramFolder(const QString& executableFolder)
{
    const QFileInfo info(executableFolder);
    if (info.isDir() && info.isWritable())
        return WithTrailingSlash(QDir::cleanPath(info.absoluteFilePath()));
    const QString perUser
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qelmarin");
    QDir().mkpath(perUser);
    return WithTrailingSlash(perUser);
}

} // namespace qel

QEL_STATE_RESET(ResetProgramFolder, ProgramFolder, ProgramPath)
