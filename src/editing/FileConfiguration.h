#pragma once

#include "grid/QELDataGrids.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qel {
class EditingHost;

// ---- sets and replicate positions of a document, by grid type and orientation

// Data and SD documents hold a set per column unless transposed; regression documents hold a
// pair per row unless transposed.
bool SetsAlongColumns(const TQELDataGrid& g);
int ConfigSetCount(const TQELDataGrid& g);
int ConfigReplCount(const TQELDataGrid& g);
QString ConfigCell(const TQELDataGrid& g, int set, int repl);
void SetConfigCell(TQELDataGrid& g, int set, int repl, const QString& text);
// The index cell of set k (its name in data and SD documents).
QString ConfigSetName(const TQELDataGrid& g, int k);
void SetConfigSetName(TQELDataGrid& g, int k, const QString& text);
QString DefaultConfigSetName(int k);
// The least numbers of sets and of replicate positions of the document.
int LeastSets(const TQELDataGrid& g);
int LeastRepls(const TQELDataGrid& g);

// ---- counts taken before the configuration dialog opens

struct ConfigCounts {
    int LastSet = 0; // the last set holding a value
    int LastRepl = 0; // the last replicate position holding a value in any set
    int FilledSets = 0;
    int MaxFilled = 0;
    bool HasGaps = false;
    // Values per set 1 .. LastSet (index 0 unused).
    std::vector<int> SetValues;
};
ConfigCounts CountSetValues(const TQELDataGrid& g);

// ---- the change asked for on OK

struct ConfigRequest {
    int NewSets = 0;
    int NewRepl = 0;
    bool CloseUpSets = false;
    bool CloseUpRepls = false;
    // The names typed (index 0 unused); a row the names grid does not have, or an empty name,
    // gives "Set " + k.
    QStringList Names;
    QString DataType;
    QString DataHeader;
    bool NamesChanged = false;
    bool TypeChanged = false;
    bool HeaderChanged = false;
    bool DataLossAccepted = false;
};

// New size by the three boxes (Reduce, Close up Sets, Close up Replicates) and the size edits.
void ConfigNewSize(const TQELDataGrid& g, const ConfigCounts& counts, bool reduce, bool closeUpSets,
    bool closeUpRepls, int setsEdit, int replEdit, int& NewSets, int& NewRepl);
// Whether the size or layout changes (a new grid), or only names, type or header (in place).
bool ConfigNeedsFullChange(const TQELDataGrid& g, const ConfigRequest& r);
bool ConfigChangesAnything(const TQELDataGrid& g, const ConfigRequest& r);
// The name of set k as the request gives it: trimmed, or "Set " + k when empty or missing.
QString RequestedName(const ConfigRequest& r, int k);

// The reconfigured document, built hidden: properties of the old grid, the new size, the cells
// (closed up when asked) and names, the old view cut to the new size.
std::unique_ptr<TQELDataGrid> BuildConfiguredGrid(
    const TQELDataGrid& old, const ConfigCounts& counts, const ConfigRequest& r, EditingHost* progress);

// Carries out the change of the request on the data window's grid with its "CC" record and the
// flags of a configuration. False when the snapshot or the new grid found no room (nothing
// changed); any other failure passes on, with nothing changed either.
bool ApplyConfiguration(EditingHost& host, const ConfigCounts& counts, const ConfigRequest& r);

// The rotated form of a full snapshot turned back: rows and columns exchanged again.
std::unique_ptr<TQELDataGrid> TurnBackRotatedSnapshot(const TQELDataGrid& rotated);

} // namespace qel
