/*
 * Finds graph files in a folder tree, records what the start of each one says, and writes the
 * report on a graph's function files. GetGraphFileDetails sets a mode flag, walks the folders and
 * hands each file to ScanGraphFile, which collects either data types or full records. The reader's
 * mode, success flags and loaded values are all shared variables, so two scans must not overlap.
 * MakeDiagDetails is separate and works from the check lists alone.
 */
#include "graph/GraphFileScan.h"

#include "graph/GraphDocuments.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "grid/DataGridStream.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <deque>

namespace qel {

namespace {

// Adds to a list kept sorted ignoring case, unless an equal entry is there.
void InsertSorted(QStringList& list, const QString& s)
{
    const auto less
        = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    // Finds the first entry not less than s, so an equal one can only be here. This relies on the
    // list being sorted by the same comparison from the start.
    const auto it = std::lower_bound(list.begin(), list.end(), s, less);
    if (it != list.end() && it->compare(s, Qt::CaseInsensitive) == 0)
        return;
    list.insert(it, s);
}

bool HoldsSeparator(const QString& s)
{
    // A separator inside a value would split it into two fields when the record is taken apart.
    return s.contains(RecordSeparator);
}

QString DateText(double value)
{
    return FormatFloat(QStringLiteral("0.000000000000"), value);
}

// Reads one graph file as far as the scan needs and records it.
void ScanGraphFile(int Index, const QString& path, QStringList& DataTypes)
{
    // Cleared first, so that success with the previous file is not taken for success with this
    // one.
    GraphHeaderRead = GraphNotesRead = false;
    // Either exception just ends the read; whether enough was read is judged by the flags below.
    try {
        ReadGraphFile(path);
    } catch (const GraphReadStopped&) {
    } catch (const StreamReadError&) {
    }
    // Index 1 needs only the header, any other value needs the notes too.
    const bool read = Index == 1 ? GraphHeaderRead : GraphNotesRead;
    GraphHeaderRead = GraphNotesRead = false;
    if (!read)
        return;
    const QString DT = LoadedGraphDataType;
    if (DT.isEmpty() || HoldsSeparator(path) || HoldsSeparator(DT))
        return;
    if (Index == 1) {
        InsertSorted(DataTypes, DT);
        return;
    }
    // Checked only now, since the data type list makes no use of the description.
    if (HoldsSeparator(LoadedGraphDescription))
        return;
    const QStringList fields { path, DT, LoadedGraphDescription,
        LoadedGraphLocked ? QStringLiteral("Locked") : QStringLiteral("Unlocked"),
        QString::number(LoadedGraphFunctions.Count), DateText(LoadedGraphCreated),
        DateText(LoadedGraphModified) };
    // The path leads the record, so the list is ordered by path.
    InsertSorted(GraphFileDetails, fields.join(RecordSeparator));
}

struct ScanFlags {
    // The destructor clears both modes on every way out, exceptions included; a mode left on would
    // affect later reads of graph files.
    ~ScanFlags() { GraphHeaderOnly = GraphNotesOnly = false; }
};

} // namespace

void GetGraphFileDetails(int Index, const QString& Folder, QStringList& DataTypes)
{
    ScanFlags reset;
    if (Index == 1) {
        GraphHeaderOnly = true;
    } else {
        GraphNotesOnly = true;
        GraphFileDetails.clear();
    }
    // A queue in place of recursion: the folders of one level are scanned before those below them.
    std::deque<QString> queue { QDir(Folder).absolutePath() };
    QSet<QString> visited;
    while (!queue.empty()) {
        const QString folder = queue.front();
        queue.pop_front();
        // The canonical path is empty for a folder that does not exist, and is the same for every
        // route to one folder, so nothing is scanned twice.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || visited.contains(canonical))
            continue;
        visited.insert(canonical);
        const QDir dir(folder);
        // Folders with a leading dot and linked folders are not entered.
        for (const QFileInfo& sub :
            dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            if (!sub.fileName().startsWith(QLatin1Char('.')) && !sub.isSymLink())
                queue.push_back(sub.absoluteFilePath());
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (f.suffix().compare(QLatin1String("KXG"), Qt::CaseInsensitive) != 0 || !f.isFile())
                continue;
            // Ends this folder's loop only; once the limit is reached, later folders stop at their
            // first graph file.
            if (GraphFileDetails.size() >= MaxGraphFileDetails)
                break;
            ScanGraphFile(Index, f.absoluteFilePath(), DataTypes);
        }
    }
}

void MakeDiagDetails(bool Locked)
{
    GraphDetailsLines.clear();
    // Wider than int, so that adding up many counts does not overflow.
    long long sum = 0;
    const QString invalid = QStringLiteral("    *** INVALID *** (");
    for (int i = 1; i <= GraphCheckLines.size(); ++i) {
        const QString line = GraphCheckLines.at(i - 1);
        // The extra space lines up 1 to 9 with the two-digit numbers.
        const QString prefix
            = (i <= 9 ? QStringLiteral(" ") : QString()) + QString::number(i) + QStringLiteral(". File: ");
        // The header list and the set counts may be shorter than the check lines; a missing header
        // is shown empty and a missing count as 0.
        const QString header = i <= GraphCheckHeaders.size() ? GraphCheckHeaders.at(i - 1) : QString();
        const int sets = i <= MaxGraphFunctions ? GraphCheckSets[i] : 0;
        const QStringList described { QStringLiteral("    Header: ") + header,
            QStringLiteral("    Valid Sets: ") + QString::number(sets) };
        GraphDetailsLines << QString();
        const QString tag = line.left(4);
        // For a locked graph the tags are not looked at: each file is listed as valid and its sets
        // are counted.
        if (Locked || !HasFileCheckTag(line)) {
            GraphDetailsLines << prefix + line << described;
            sum += sets;
        } else if (tag == MissingFileTag) {
            GraphDetailsLines << prefix + line.mid(4)
                              << invalid + QStringLiteral("could not find this file)");
        } else if (tag == UnreadableFileTag) {
            GraphDetailsLines << prefix + line.mid(4)
                              << invalid + QStringLiteral("could not read this file)");
        } else {
            // The files with these three tags are listed with header and set count, but their sets
            // stay out of the total.
            const QString reason = tag == RegressionFileTag ? QStringLiteral("this is a Regression file)")
                : tag == NotEstimatedTag ? QStringLiteral("variance function not estimated)")
                                         : QStringLiteral("file Data Type differs from graph)");
            GraphDetailsLines << prefix + line.mid(4) << described << invalid + reason;
        }
    }
    GraphDetailsLines << QString();
    // A total of exactly 100000 does not bring the note.
    GraphDetailsLines << QStringLiteral("    Total Valid Sets:  ") + QString::number(sum)
            + (sum > 100000 ? QStringLiteral(" (data plotting is suppressed)") : QString());
}

} // namespace qel
