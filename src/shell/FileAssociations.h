#pragma once

#include <QString>

// Registers, for the current user only, the program's four document extensions (".KXD",
// ".KXS", ".KXR", ".KXG"): a shared-mime-info package naming their MIME types, a desktop entry
// whose open command is the program file, and the default-application lines for those MIME
// types. Entries are written only when missing or pointing elsewhere; no other program's
// association is touched. Failures are silent.
struct TAssociationResult {
    int FilesWritten = 0;
    bool Ok = true;
};

TAssociationResult UpdateAssociations(const QString& programFile, const QString& dataHome);

// $XDG_DATA_HOME, or ~/.local/share when it is unset.
QString UserDataHome();

// The open command of the desktop entry: the program path in double quotes, a blank, "%f".
QString ExpectedOpenCommand(const QString& programFile);
