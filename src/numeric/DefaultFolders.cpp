/*
 * Picks a starting folder by looking at the disk: the wanted folder if it is a directory, else a
 * named sub-folder of the program folder, else that folder itself.
 */
#include "numeric/DefaultFolders.h"

#include <QFileInfo>

namespace {

bool FolderExists(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.exists() && info.isDir();
}

QString SubFolderOrFolder(const QString& folder, const QString& name)
{
    const QString sub = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
    // The fallback is returned without a check, so the result may name a folder that does not
    // exist.
    return FolderExists(sub) ? sub : folder;
}

} // namespace

QString DefaultDataFolder(const QString& folder)
{
    return SubFolderOrFolder(folder, QStringLiteral("Data"));
}

QString DefaultGraphsFolder(const QString& folder)
{
    return SubFolderOrFolder(folder, QStringLiteral("Graphs"));
}

QString ChooseDataFolder(const QString& programPath, const QString& wantedFolder, QChar kind)
{
    // Other kinds leave before any disk lookup.
    if (kind != QLatin1Char('D') && kind != QLatin1Char('G'))
        return wantedFolder;
    if (FolderExists(wantedFolder))
        return wantedFolder;
    return kind == QLatin1Char('D') ? DefaultDataFolder(programPath) : DefaultGraphsFolder(programPath);
}
