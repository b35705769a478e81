#pragma once

#include <QString>

// The folder of the settings files and default output folders, ending with '/'.
extern QString ProgramFolder;
// The same folder without the trailing '/' (the root "/" keeps it).
extern QString ProgramPath;

namespace qel {

// Sets ProgramFolder and ProgramPath from a folder given with or without its trailing '/'.
void SetProgramFolder(const QString& folder);

// The program folder (settings files, "VFParams"): the per-user folder "qelmarin" under
// $XDG_DATA_HOME, never the executable's folder; $QEL_PROGRAM_FOLDER overrides it (tests,
// portable use). Created when missing; ends with '/'.
QString DefaultProgramFolder();

// The base of the default folders of the user's own files (data, graphs, exports, the
// automation's input and output): the documents folder, or the home folder when there is none.
// UserFilesPath has no trailing '/', UserFilesFolder ends with it.
QString UserFilesPath();
QString UserFilesFolder();

// The folder of the read-only resources of a kind that ship with the program ("help",
// "examples"): the install's data folder, or the source tree's in a build. Ends with '/'; empty
// when neither exists.
QString ResourceFolder(const QString& kind);

// A folder path with exactly one trailing '/' / without it (the root keeps its '/').
QString WithTrailingSlash(const QString& folder);
QString WithoutTrailingSlash(const QString& folder);

} // namespace qel

// Gives this unit's program-wide variables back their start-up values (tests' fixtures).
void ResetProgramFolder();
