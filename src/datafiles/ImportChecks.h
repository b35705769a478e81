#pragma once

#include "datafiles/ImportParsing.h"

#include <QString>

#include <vector>

// The acceptance checks of imported data: the capacity of a grid, the negative floors, the rule
// that most values and set means be positive, the blank-specimen checks and the upward shift of
// negative blank means. Each check works on the importer's session (ImportParsing.h) and leaves
// its rejection text (or blank-specimen report) in FBMessage.

namespace qel {

inline constexpr int ImportCheckRejected = 20;

// The capacity of a grid for the version-1.0 import: True when the sets fit; False when NSet,
// NRep and NObs were cut to fit (Counts are the value slots of each set, 1-based). Open is the
// extent of the open grid ("Add").
bool CheckDataAdd(int& NSet, int& NRep, int& NObs, const QString& DataStore, const std::vector<int>& Counts,
    const GridExtent& Open);

// Range and sign check of version-1.0 replicate data over Values (1-based, set order, Counts
// value slots per set): 0 accepted (LowMeanAllowed set), 1 no positive value, 2 no positive set
// mean, 301 / 310 / 311 too many non-positive means and/or values.
int CheckDataRange(int& NZero, int& NOver, int& NRej, int NSet, int NObs, std::vector<double>& Values,
    const std::vector<int>& Counts, bool& LowMeanAllowed);

// Plain acceptance of replicate data (NSet sets of NRep slots): 0 accepted (LowMeanAllowed set),
// 20 rejected with the text in FBMessage. NZero and NRej receive the counts.
int AcceptRaw(ImportSession& s, bool& LowMeanAllowed);

// Plain acceptance of SD data (NSet sets): on acceptance minus the number of sets retained (the
// importer's new set count, also left in NValid) and LowMeanAllowed set; 20 rejected. Dropped
// sets count in NOver.
int AcceptSD(ImportSession& s, bool& LowMeanAllowed);

// Blank-specimen check of replicate data (the first NumBlanks sets are blanks): 0 accepted with
// the report in FBMessage and the adjustment in BAdjust, 20 rejected.
int BlankCheckRaw(ImportSession& s);

// Blank-specimen check of SD data after the importer's compaction (NSet sets read, NValid kept,
// NValidBlanks of them blanks at the front): 0 accepted, 20 rejected.
int BlankCheckSD(ImportSession& s);

// An accepted SD blank check's shift: every accepted mean raised by BAdjust (capped at the
// largest value) when BAdjust > 0. Returns the blank adjustment to store (BAdjust or 0).
double ApplySDBlankShift(ImportSession& s);

// The blank checks of an import of replicate and of SD data: the check's result, the blank
// adjustment kept in the blank specimens' work record when accepted, that record cleared when not.
int CheckRawBlanks(ImportSession& s);
int CheckSDBlanks(ImportSession& s);

// The regression sign checks of imported pairs: "" when accepted (NZero and LowMeanAllowed set,
// X or Y below the negative limit made missing), otherwise the error text.
QString CheckRegressionPairs(ImportSession& s, bool database, bool& LowMeanAllowed);

// The checks every importer makes last, once the sets are read and checked: room for SD and
// regression data, the regression sign checks, the names cut for a replacing store, and the
// blank specimens' work record taken over when it holds a result. Returns 0 when the data may
// be stored, ImportStatusNoRoom, or -1 with the refusal text in refusal.
int FinishImportChecks(
    ImportSession& s, const QString& kind, bool database, bool& LowMeanAllowed, QString& refusal);

// Which store routine takes accepted data.
enum class ImportStore { New, Append, Replace, Incoming };
ImportStore StoreChoice(const QString& DataStore, bool LowMeanAllowed, bool gridOpen);

} // namespace qel
