#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qel {

// Why a write failed, as far as the writer can tell.
enum class AtomicWriteFailure {
    None,
    // The folder does not exist or may not be written (a read-only folder or medium).
    FolderNotWritable,
    // The file exists and is read-only, or is no regular file.
    FileNotReplaceable,
    // Writing, flushing or renaming failed (a full disk, a lost medium).
    WriteFailed,
};

// The one writer of every file the program writes: the bytes go to a temporary file in the same
// folder, are flushed and checked, and only then renamed over the target. On any failure the old
// file is left byte for byte, `reason` (when given) holds the system's error text and `failure`
// its kind. False when that failed.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason = nullptr,
    AtomicWriteFailure* failure = nullptr);

// Test seam: when set, called after the bytes were written and before the flush; returning false
// makes the flush count as failed (as on a full disk).
using AtomicWriteFault = std::function<bool(const QString& fileName)>;
void SetAtomicWriteFault(AtomicWriteFault fault);

// The folder of a file name, for messages.
QString FolderOfFile(const QString& fileName);
// True when files may be made in the folder (false for a read-only folder or medium).
bool FolderWritable(const QString& folder);
// "The folder ... cannot be written." for a folder the program may not write into.
QString FolderNotWritableText(const QString& folder);

} // namespace qel
