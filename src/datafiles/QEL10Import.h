#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Reading the data files of the program's version 1.0: the ".REP" counts and ".OBS" values of a
// file pair, and the one-value-per-line list files.

namespace qel {

inline constexpr int QEL10MaxSets = 100000;
inline constexpr int QEL10MaxPerSet = 50000;
inline constexpr int QEL10MaxValues = 200000;

// The sets read: their counts and their values one after another in set order, and the status
// (0 complete, 1 no valid data, 2 stopped early, 3 a capacity limit reached).
struct QEL10Data {
    int IStatus = 0;
    int NSet = 0, NRep = 0, NObs = 0;
    std::vector<int> Counts;
    std::vector<double> Values;
};

// The value stored for a single-precision observation: at most seven figures, and +-10000001 for
// a value whose integer part needs more than seven characters (also an infinity); NaN is missing.
double ConvertQEL10Value(float value);

// Whether the name's extension is ".OBS" or ".REP" in any letter case.
bool IsQEL10Extension(const QString& fileName);
// The companion of a ".OBS" or ".REP" file: the file in the same folder named as it with the
// other extension, an exact upper-case or same-case match first, else any letter case; the
// upper-case name when none exists.
QString QEL10CompanionName(const QString& fileName);
// The observation and count files of a pair named by either of them.
void QEL10PairNames(const QString& fileName, QString& obsName, QString& repName);

// Reads a pair from its two files' bytes; Step(incr) is called per record read.
void ReadQEL10Pair(const QByteArray& repBytes, const QByteArray& obsBytes, QEL10Data& data,
    const std::function<void(int)>& step = {});
// Reads a list file's text (one value per line, at most 500000 lines).
void ReadQEL10List(const QString& text, QEL10Data& data, const std::function<void(int)>& step = {});

// The viewer's text of a pair: one value a line, "============" between sets.
QString QEL10ViewText(const QEL10Data& data);

} // namespace qel

#include "datafiles/ImportHost.h"

namespace qel {

// Imports a version-1.0 pair named by either file, or a list file, as replicate data without
// names or blank specimens; true when the store routine succeeded. The files are only read.
bool ImportQEL10(ImportHost& host, const QString& OpenFileName, const QString& DataStore);
bool ImportQEL10List(ImportHost& host, const QString& OpenFileName, const QString& DataStore);

// The source of the reports: "QEL version 1.0 file " and the observation file's name, or "list
// file " and the list file's name.
QString QEL10SourceText(const QString& obsName);
QString QEL10ListSourceText(const QString& listName);

} // namespace qel

namespace qel {

// The outcome of the checks of the version-1.0 dialog: the error text (empty when the file may
// be used) and whether View File and OK are disabled with it.
struct QEL10FileCheck {
    QString Text;
    bool Disable = false;
};
// The checks before OK (forView false) or View File (true) in file mode (pairs) or list mode.
QEL10FileCheck CheckQEL10File(const QString& text, bool listMode, bool forView);
// The full path of the name typed (trimmed; relative names against the working folder).
QString ExpandQEL10FileName(const QString& text);
// View File and OK are enabled: an existing file, with a pair's extension in file mode.
bool QEL10FileUsable(const QString& text, bool listMode);

} // namespace qel
