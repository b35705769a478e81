#pragma once

#include <QChar>
#include <QString>

// The folder's sub-folder "Data" when that directory exists, else the folder itself. A folder that
// ends with '/' gets no second one.
QString DefaultDataFolder(const QString& folder);

// As DefaultDataFolder with the sub-folder "Graphs".
QString DefaultGraphsFolder(const QString& folder);

// The wanted folder when it exists; else DefaultDataFolder (kind 'D') or DefaultGraphsFolder
// (kind 'G') of the program folder; for any other kind the wanted folder unchanged.
QString ChooseDataFolder(const QString& programPath, const QString& wantedFolder, QChar kind);
