#pragma once

#include "numeric/VarFunModels.h"

#include <QString>

class TQELDataGrid;

// The checks of the data files whose variance functions a graph shows, and the readers that
// bring their estimates and per-set statistics into the graph state (graph/GraphState.h,
// graph/GraphDocuments.h, CurrentGraphFunctions and EstimationSets).

namespace qel {

// Reads a data file's document details without its cells into the grid: true only when the read
// got as far as the details (a regular file holding a data-file stream).
bool ReadDataFileDetails(const QString& fileName, TQELDataGrid& grid);

// True for a readable ".KXG" graph file with a data type; DT and Desc its data type and description.
bool VFGraphValid(const QString& FileName, QString& DT, QString& Desc);

// The check lists (GraphCheckLines, GraphCheckHeaders, GraphCheckSets) of the function files of
// the graph read last (LoadedGraphFiles against LoadedGraphDataType); true when one is valid.
bool CheckLoadedGraphFiles();

// The data range of the sets a reader stored.
struct SetRange {
    double UMin = 0, UMax = 0, VMin = 0, VMax = 0;
};

// Appends the grid's per-set means and variances to EstimationSets after its first NSets sets
// (NSets grows); false when the stored sets differ from the file's valid sets, a cell does not
// convert, or the sets would not fit the MaxSets entries.
bool ReadDataFromFile(const TQELDataGrid& DummyGrid, int Incr, SetRange& Range);
// The statistics of this file alone from the first entry on, for files whose stored range
// cannot be right: only sets whose values sum above zero.
bool ReadDataFrom20BugFile(const TQELDataGrid& DummyGrid, int Incr, SetRange& Range);

// The variance of a set whose values are all equal: 0.0833 / 10^(2d) for the d decimals its
// cells are written with (at least 1e-12).
double ResolutionVariance(const TQELDataGrid& grid, int set);

// The grid's stored estimate as a variance function: the estimate block of its summary, or the
// older fields (standard model with an optional line), keeping SelModel S > 0 of the older layout
// and the caller's values of the fields that layout does not hold. False (VF unchanged) when
// neither can be read.
bool ReadStoredEstimate(const TQELDataGrid& grid, double MeanMin, double MeanMax, TVarFunParams& VF);

// Checks every function file of an unlocked graph, reads the valid ones into CurrentGraphFunctions
// (GraphOpenMode 3: the only function also gives its settings; 9: labels from the files), leaves
// the others out and computes the graph's parameters; true when the graph can be drawn.
bool CheckGraphContents();

} // namespace qel
