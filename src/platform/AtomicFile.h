#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace qel {

// The one writer of every file the program writes: the bytes go to a temporary file in the same
// folder, are flushed and checked, and only then renamed over the target. On any failure the old
// file is left byte for byte and `reason` (when given) says why. False when that failed.
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, QString* reason = nullptr);

// Test seam: when set, called after the bytes were written and before the flush; returning false
// makes the flush count as failed (as on a full disk).
using AtomicWriteFault = std::function<bool(const QString& fileName)>;
void SetAtomicWriteFault(AtomicWriteFault fault);

} // namespace qel
