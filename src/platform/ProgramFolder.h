#pragma once

#include <QString>

// The folder of the settings files and default output folders, ending with '/'.
extern QString ProgramFolder;
// The same folder without the trailing '/' (the root "/" keeps it).
extern QString ProgramPath;

namespace qel {

// Sets ProgramFolder and ProgramPath from a folder given with or without its trailing '/'.
void SetProgramFolder(const QString& folder);

// The default program folder: the executable's folder when it is writable, otherwise the
// per-user folder "qelmarin" under $XDG_DATA_HOME (created when missing). Ends with '/'.
QString DefaultProgramFolder(const QString& executableFolder);

// A folder path with exactly one trailing '/' / without it (the root keeps its '/').
QString WithTrailingSlash(const QString& folder);
QString WithoutTrailingSlash(const QString& folder);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetProgramFolder();
