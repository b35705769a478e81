/*
 * Brings the variance functions of a graph's data files into the shared graph state in two passes.
 * The first pass reads document details alone, tags each file that cannot be used and counts the
 * sets of the others. That count decides whether the second pass reads cells and keeps the per-set
 * means and variances, or takes the ranges stored in the files. Accepted files are numbered
 * without gaps by k, while the lists keep the file number i until the rejected files are removed,
 * so both numberings are in use until then. The check lists keep a line for every checked file.
 */
#include "graph/GraphFunctionFiles.h"

#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/StoredPlotSizes.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphHost.h"
#include "graph/GraphParams.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/VFGraph.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace qel {

namespace {

// The parent of a header read: stops every read at its third query.
class DetailsOnlyHost : public GridHost {
public:
    int GridReadQuery(int query) override { return DataReadStopReply({ false, false, true }, query); }
};

// Row 0 and column 0 are left out of the count. A transposed grid keeps its sets in rows, so its
// row count gives the number of sets.
int SetCountOf(const TQELDataGrid& g)
{
    return g.Transposed() ? g.RowCount() - 1 : g.ColCount() - 1;
}

int ValueCountOf(const TQELDataGrid& g)
{
    return g.Transposed() ? g.ColCount() - 1 : g.RowCount() - 1;
}

// Set and value numbers both start at 1. Cells takes the column first, so a transposed grid swaps
// the two arguments.
QString SetCell(const TQELDataGrid& g, int set, int j)
{
    return g.Transposed() ? g.Cells(j, set) : g.Cells(set, j);
}

// Throws EConvertError for text that is no number, which ReadSets turns into a false result for
// the whole file.
double CellValue(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(text.toStdString());
    return v;
}

// The per-set arrays with room for every set a graph may keep.
void PrepareSetArrays()
{
    // One entry more than MaxSets, because sets are stored from index 1 and entry 0 stays unused.
    // Arrays that are already larger keep their size.
    const std::size_t n = static_cast<std::size_t>(TEstimationSets::MaxSets) + 1;
    if (EstimationSets.SetMeans.size() < n)
        EstimationSets.SetMeans.resize(n, 0.0);
    if (EstimationSets.SetVars.size() < n)
        EstimationSets.SetVars.resize(n, 0.0);
}

// Appends one set and widens the range r. The limit is tested before the count grows, so a full
// store throws without writing past the arrays that PrepareSetArrays sized.
void StoreSet(double mean, double variance, SetRange& r, int incr)
{
    if (EstimationSets.NSets >= TEstimationSets::MaxSets)
        throw std::length_error("too many sets");
    const int k = ++EstimationSets.NSets;
    EstimationSets.SetMeans[static_cast<std::size_t>(k)] = mean;
    EstimationSets.SetVars[static_cast<std::size_t>(k)] = variance;
    r.UMin = std::min(r.UMin, mean);
    r.UMax = std::max(r.UMax, mean);
    r.VMin = std::min(r.VMin, variance);
    r.VMax = std::max(r.VMax, variance);
    CheckGraphProgress(incr);
}

// The filled cells of a data set in order.
std::vector<double> SetValues(const TQELDataGrid& g, int set)
{
    std::vector<double> values;
    const int m = ValueCountOf(g);
    for (int j = 1; j <= m; ++j) {
        const QString t = SetCell(g, set, j).trimmed();
        if (!t.isEmpty())
            values.push_back(CellValue(t));
    }
    return values;
}

// An SD-file set: N, mean and SD in its first three cells, and nothing more before an empty one.
bool SDSet(const TQELDataGrid& g, int set, double& mean, double& variance)
{
    const int m = ValueCountOf(g);
    int filled = 0;
    while (filled < m && !SetCell(g, set, filled + 1).trimmed().isEmpty())
        ++filled;
    if (filled != 3)
        return false;
    mean = CellValue(SetCell(g, set, 2).trimmed());
    const double sd = CellValue(SetCell(g, set, 3).trimmed());
    variance = sd * sd;
    return true;
}

// Needs at least two values, since the variance divides by n - 1; ReadSets skips shorter sets. The
// values 1, 2, 3 give mean 2, sd2 = 2 and variance 2 / 2 = 1.
void MeanAndVariance(const std::vector<double>& x, double& mean, double& variance)
{
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (double v : x)
        sum += v;
    mean = sum / n;
    double sd = 0, sd2 = 0;
    for (double v : x) {
        const double d = v - mean;
        sd += d;
        sd2 += d * d;
    }
    // In exact arithmetic sd is zero. Subtracting sd * sd / n takes out the rounding error of the
    // mean, and the lower bound of 0 stops rounding from giving a negative variance.
    variance = std::max(0.0, (sd2 - sd * sd / n) / (n - 1));
}

// Start values that the first stored set replaces. A mean cannot exceed the largest cell, so
// MaxNumeric + 1 is above each of them; UMax and VMax start at 0 and stay there if no set exceeds
// it.
SetRange EmptyRange(const TQELDataGrid& g)
{
    SetRange r;
    r.UMin = g.MaxNumeric + 1;
    r.UMax = 0;
    // Negative cells can give a variance above the square of the largest cell.
    r.VMin = std::numeric_limits<double>::max();
    r.VMax = 0;
    return r;
}

// Walks the sets of the grid; Legacy selects the rules of files with an untrustworthy range.
bool ReadSets(const TQELDataGrid& g, int incr, SetRange& range, bool legacy)
{
    try {
        FailurePoint("function sets");
        PrepareSetArrays();
        range = EmptyRange(g);
        // The store may already hold the sets of earlier files, so the final comparison counts
        // from here.
        const int start = EstimationSets.NSets;
        const int sets = SetCountOf(g);
        for (int s = 1; s <= sets; ++s) {
            double mean = 0, variance = 0;
            if (g.GridType == gtSD) {
                if (!SDSet(g, s, mean, variance))
                    continue;
                StoreSet(mean, variance, range, incr);
                continue;
            }
            const std::vector<double> x = SetValues(g, s);
            // One value gives no variance. The set is skipped without a failure of its own, but it
            // counts against the file if NValidSets includes it.
            if (x.size() < 2)
                continue;
            MeanAndVariance(x, mean, variance);
            const double n = static_cast<double>(x.size());
            if (legacy) {
                // Besides leaving out sets whose sum is not positive, this makes the division by
                // mean below possible.
                if (mean * n <= 0)
                    continue;
                if ((n - 1) * variance / mean <= 1e-12)
                    variance = ResolutionVariance(g, s);
                // Lifts a tiny mean to a floor that falls with the number of values: with n = 4
                // the floor is 1e-6 / 2 = 5e-7.
                const double low = 1e-6 / std::sqrt(n);
                if (mean <= low)
                    mean = low;
            } else {
                // The test of the mean against 1e-12 comes before the division, so a set of zeros
                // does not divide by zero. Negative means are judged by their size.
                if (variance < 1e-12
                    && (std::fabs(mean) < 1e-12 || (n - 1) * variance / std::fabs(mean) <= 1e-12))
                    variance = ResolutionVariance(g, s);
                // The floor is a tenth of the legacy one (5e-8 for n = 4) and is skipped when
                // LowMeanAllowed is set, so negative and zero means can then be stored as they
                // are.
                const double low = 1e-7 / std::sqrt(n);
                if (!LowMeanAllowed && mean <= low)
                    mean = low;
            }
            StoreSet(mean, variance, range, incr);
        }
        // A file is accepted only when as many sets were stored as it declares. On false, sets
        // already stored stay in EstimationSets and the caller must not count them.
        return EstimationSets.NSets - start == g.NValidSets;
    } catch (const EConvertError&) {
        // a cell that is no number
        return false;
    } catch (const EMathError&) {
        return false;
    } catch (const std::length_error&) {
        // more sets than a graph keeps (StoreSet)
        return false;
    }
}

// The newer layout is recognised by its closing line of exactly 70 '#' characters, which must be
// the last line of the summary.
bool EndsWithEstimateBlock(const QStringList& lines)
{
    return !lines.isEmpty() && lines.last() == QString(70, QLatin1Char('#'));
}

// The file's function is estimated for the graph's data type and its estimate can be found.
bool EstimateUsable(const TQELDataGrid& g)
{
    return g.VFEstimated() && g.DataType == GraphDataType
        && (EndsWithEstimateBlock(g.VFEstDetails) || g.GVFPara[0] != 0 || g.GVFPara[1] != 0
            || g.GVFPara[2] != 0);
}

// Accepts -1 to 4 and 6 to 10; 5 lies between the two ranges and is refused.
bool ValidModel(int m)
{
    return (m >= -1 && m <= 4) || (m >= 6 && m <= 10);
}

// The first label that is not empty, in the order CV, SD, variance. The result is empty when the
// file has none.
QString FileLabel(const TQELDataGrid& g)
{
    if (!g.QPCVLabel.isEmpty())
        return g.QPCVLabel;
    if (!g.QPSDLabel.isEmpty())
        return g.QPSDLabel;
    return g.QPVarLabel;
}

// Copies positions for function i per profile type: 1 variance, 2 SD, 3 CV. A type whose stored Y
// is not above zero keeps the position the graph already has.
void TakeFileLabelPositions(const TQELDataGrid& g, int i)
{
    const double xs[3] = { g.QPVarLabelX, g.QPSDLabelX, g.QPCVLabelX };
    const double ys[3] = { g.QPVarLabelY, g.QPSDLabelY, g.QPCVLabelY };
    for (int t = 1; t <= 3; ++t)
        if (ys[t - 1] > 0) {
            CurveLabelX[t][i] = xs[t - 1];
            CurveLabelY[t][i] = ys[t - 1];
        }
}

// The settings of the graph's only data file become the graph's.
void AdoptDataFileSettings(const TQELDataGrid& g)
{
    QPUserPrefs = g.QPUserPrefs;
    QPLinear = g.QPLinear;
    QPVarLinear = g.QPVarLinear;
    QPSDLinear = g.QPVarLinear;
    QPTitle = g.QPTitle;
    // With the manual flag off, the automatic CV axis is in force, whatever axis the user had set
    // before.
    ManualYCV = false;
    // The data and band flags of variance and SD also go to their blow-up plots, which have flags
    // of their own.
    QPVarData = BUVarData = g.QPVarData;
    QPSDData = BUSDData = g.QPSDData;
    QPCVData = g.QPCVData;
    QPVarCI = BUVarCI = g.QPVarCI;
    QPSDCI = BUSDCI = g.QPSDCI;
    QPCVCI = g.QPCVCI;
    QPVarMinorX = g.QPVarMinorX;
    QPSDMinorX = g.QPSDMinorX;
    QPCVMinorX = g.QPCVMinorX;
    QPVarMinorY = g.QPVarMinorY;
    QPSDMinorY = g.QPSDMinorY;
    QPCVMinorY = g.QPCVMinorY;
    QPVarPlotTitle = g.QPVarPlotTitle;
    QPSDPlotTitle = g.QPSDPlotTitle;
    QPCVPlotTitle = g.QPCVPlotTitle;
    QPVarPlotLabel = g.QPVarPlotLabel;
    QPSDPlotLabel = g.QPSDPlotLabel;
    QPCVPlotLabel = g.QPCVPlotLabel;
    // Stored sizes pass through the Stored... functions before they reach the graph. Index 1 is
    // enough because the graph has a single function in this mode.
    DataSymbolSize[1][1] = qel::StoredDataSize(g.QPVarDataSize);
    DataSymbolSize[2][1] = qel::StoredDataSize(g.QPSDDataSize);
    DataSymbolSize[3][1] = qel::StoredDataSize(g.QPCVDataSize);
    QPVarCIStyle = g.QPVarCIStyle;
    QPSDCIStyle = g.QPSDCIStyle;
    QPCVCIStyle = g.QPCVCIStyle;
    QPRefLine = g.QPRefLine;
    QPRefMarks = g.QPRefMarks;
    QPCVMax = g.QPCVMax;
    QPRefLinePos = g.QPRefLinePos;
    QPRef1 = g.QPRef1;
    QPRef2 = g.QPRef2;
    QPRefMarkSize = qel::StoredRefMarkSize(g.QPRefMarkSize);
    QPRangeLines = g.QPRangeLines;
    QPRange1 = g.QPRange1;
    QPRange2 = g.QPRange2;
    QPInset = qel::StoredInsetCode(g.QPInset);
    QPInsetSize = qel::StoredInsetSize(g.QPInsetSize);
    QPInsetX = g.QPInsetX;
    QPInsetY = g.QPInsetY;
    QPInsetTickSize = qel::StoredInsetTickSize(g.QPInsetTickSize);
    QPInsetAxisSize = qel::StoredInsetAxisSize(g.QPInsetAxisSize);
    QPInsetLabelSize = qel::StoredInsetLabelSize(g.QPInsetLabelSize);
    GraphNotes = g.Notes;
    // Both label lists are replaced by lists of one entry, matching the single function. Without
    // any file label the label kind becomes 0 for each type, otherwise 3.
    GraphCharIDs = QStringList { QString() };
    GraphLongIDs = QStringList { FileLabel(g) };
    if (GraphLongIDs.first().isEmpty()) {
        GraphIDKind.fill(0);
    } else {
        TakeFileLabelPositions(g, 1);
        GraphIDKind.fill(3);
    }
}

// Lets later code index the label lists by file number. A list that is already longer is not cut.
void PadToCount(QStringList& list, int n)
{
    while (list.size() < n)
        list.append(QString());
}

// Outcome of the details check. Missing and Unreadable leave no usable header, while the other
// outcomes still have one to show in the check lists.
enum class Pass1 { Valid, Missing, Unreadable, Regression, NotEstimated, OtherType };

// The order decides which reason is reported: a regression file is named as such even if it also
// lacks an estimate, and the data type is compared last. The default type is GraphDataType as it
// stands at the time of the call.
Pass1 CheckFunctionFile(const QString& path, TQELDataGrid& g, const QString& dataType = GraphDataType)
{
    if (!QFileInfo::exists(path))
        return Pass1::Missing;
    if (!ReadDataFileDetails(path, g) || g.DataType.isEmpty())
        return Pass1::Unreadable;
    if (g.GridType == gtReg)
        return Pass1::Regression;
    if (!g.VFEstimated())
        return Pass1::NotEstimated;
    if (g.DataType != dataType)
        return Pass1::OtherType;
    return Pass1::Valid;
}

// A valid file gets an empty tag, so its check line is the bare path. ReadFunctionFile relies on
// that when it opens the line as a file name.
QString TagFor(Pass1 r)
{
    switch (r) {
    case Pass1::Missing:
        return MissingFileTag;
    case Pass1::Unreadable:
        return UnreadableFileTag;
    case Pass1::Regression:
        return RegressionFileTag;
    case Pass1::NotEstimated:
        return NotEstimatedTag;
    case Pass1::OtherType:
        return OtherDataTypeTag;
    case Pass1::Valid:
        break;
    }
    return QString();
}

// First pass: the check lists; true when some file is valid. Raises the stored-range flag.
bool CheckFunctionFiles(int n, bool& storedRangeWrong)
{
    // TotalSets and Count are provisional here. They tell CheckGraphContents how much there would
    // be to read, and it sets both back to zero before the second pass.
    auto& c = CurrentGraphFunctions;
    c.TotalSets = 0;
    c.Count = 0;
    GraphCheckLines.clear();
    GraphCheckHeaders.clear();
    GraphFunctionHeaders.clear();
    GraphCheckSets.fill(0);
    storedRangeWrong = false;
    for (int i = 1; i <= n; ++i) {
        const QString path = GraphFunctionIDs.at(i - 1);
        TQELDataGrid g;
        const Pass1 r = CheckFunctionFile(path, g);
        GraphCheckLines.append(TagFor(r) + path);
        const bool described = r != Pass1::Missing && r != Pass1::Unreadable;
        GraphCheckHeaders.append(described ? g.DataHeader : QString());
        GraphFunctionHeaders.append(described ? g.DataHeader : QString());
        GraphCheckSets[i] = described ? g.NValidSets : 0;
        if (r == Pass1::Valid) {
            c.TotalSets += std::max(0, g.NValidSets);
            ++c.Count;
            // No set mean can exceed the largest cell, so a stored smallest mean of 12 with a
            // largest cell of 10 shows that the stored range is wrong. One such file raises the
            // flag for the whole graph.
            if (g.MaxNumeric < g.GUMin)
                storedRangeWrong = true;
        }
    }
    return c.Count > 0;
}

// What the second pass needs to know about the first, and copies of settings that it would
// otherwise overwrite. Full means that cells are read, and Incr is the set count handed to the
// progress check.
struct SecondPass {
    bool Full = false;
    bool StoredRangeWrong = false;
    int Incr = 1;
    // Indexed by file number i, unlike the arrays of CurrentGraphFunctions, which are refilled by
    // function number k.
    OneBasedArray<int, MaxGraphFunctions> StoredRep;
    OneBasedArray<int, MaxGraphFunctions> StoredSelModel;
};

// Indexed by file number, so it has to run before CompactFunctions. A label the graph already has
// wins over the file's own.
void LabelsStep(const TQELDataGrid& g, int i)
{
    QString& id = GraphLongIDs[i - 1];
    if (id.isEmpty())
        id = FileLabel(g);
    if (GraphOpenMode == 9 && !id.isEmpty())
        TakeFileLabelPositions(g, i);
}

// Reads valid function file i as the k-th function of the graph.
bool ReadFunctionFile(int i, int k, const SecondPass& p)
{
    auto& c = CurrentGraphFunctions;
    const QString path = GraphCheckLines.at(i - 1);
    TQELDataGrid g;
    g.SetMaxActiveCells(600000);
    g.SetMinActiveRows(1);
    g.SetMinActiveCols(1);
    // Cells are read only when statistics have to be computed; otherwise the stored ranges of the
    // details are enough.
    const bool read = p.Full ? ReadDataFile(path, g) : ReadDataFileDetails(path, g);
    if (!read || !EstimateUsable(g))
        return false;
    if (!p.Full) {
        UpdateGraphProgress();
        c.FunctionSets[k] = g.NValidSets;
        c.UMin[k] = g.GUMin;
        c.UMax[k] = g.GUMax;
        c.VMin[k] = g.GVMin;
        c.VMax[k] = g.GVMax;
        LowMeanAllowed = g.BUnused2;
    } else {
        if (GraphOpenMode == 3)
            AdoptDataFileSettings(g);
        SetRange r;
        // This branch is reached only when the graph keeps no raw data. Each file then starts
        // again at the first entry, and just its count and range are kept.
        if (p.StoredRangeWrong) {
            EstimationSets.NSets = 0;
            if (!ReadDataFrom20BugFile(g, p.Incr, r))
                return false;
            c.FunctionSets[k] = EstimationSets.NSets;
        } else {
            if (!ReadDataFromFile(g, p.Incr, r))
                return false;
            c.FunctionSets[k] = g.NValidSets;
            // Moves the end of the kept sets forward, so that the next file's sets are appended
            // after these.
            c.TotalSets = EstimationSets.NSets;
        }
        c.UMin[k] = r.UMin;
        c.UMax[k] = r.UMax;
        c.VMin[k] = r.VMin;
        c.VMax[k] = r.VMax;
    }
    c.DataCreated[k] = g.CreationDate;
    c.DataModified[k] = g.LastModDate;
    // Valid observations less valid sets, the degrees of freedom within sets: 40 observations in
    // 20 sets give 20.
    c.DataDF[k] = g.NValidObs - g.NValidSets;
    // A nonzero setting of the graph wins over the one in the data file.
    c.AdjustRep[k] = p.StoredRep[i] != 0 ? p.StoredRep[i] : g.QPAdjustRep;
    TVarFunParams f;
    // Handed in so that ReadStoredEstimate can keep the graph's chosen model when the file has the
    // older layout.
    f.SelModel = p.StoredSelModel[i];
    if (!ReadStoredEstimate(g, c.UMin[k], c.UMax[k], f))
        return false;
    c.Functions[k] = f;
    LabelsStep(g, i);
    return true;
}

// Closes the gap at from by shifting the later entries down one place. The entry at last is not
// cleared and keeps its value.
template <typename T> void MoveDown(T& a, int from, int last)
{
    for (int j = from; j < last; ++j)
        a[j] = a[j + 1];
}

// Drops the left-out functions from the per-function lists and arrays; the check lists stay whole.
void CompactFunctions(int n)
{
    GraphFunctionsRemoved = false;
    auto& l = LoadedGraphFunctions;
    // Runs from the last file to the first, so that a removal does not change the numbers of the
    // files still to be looked at.
    for (int i = n; i >= 1; --i) {
        if (!HasFileCheckTag(GraphCheckLines.at(i - 1)))
            continue;
        GraphFunctionsRemoved = true;
        for (QStringList* list : { &GraphFunctionIDs, &GraphFunctionHeaders, &GraphCharIDs, &GraphLongIDs })
            if (list->size() >= i)
                list->removeAt(i - 1);
        // CurrentGraphFunctions needs no move because it was filled without gaps. The loaded
        // functions, symbol sizes and label positions still follow the file numbers.
        MoveDown(l.Functions, i, MaxGraphFunctions);
        MoveDown(l.UMin, i, MaxGraphFunctions);
        MoveDown(l.UMax, i, MaxGraphFunctions);
        for (int t = 1; t <= GraphProfileTypes; ++t) {
            MoveDown(DataSymbolSize[t], i, MaxGraphFunctions);
            MoveDown(CurveLabelX[t], i, MaxGraphFunctions);
            MoveDown(CurveLabelY[t], i, MaxGraphFunctions);
        }
    }
}

// Expects Shown and the label lists after compaction. One missing label is enough to discard the
// positions of all shown functions; the kind is then set to 0 for a single function and left alone
// for several.
void AssignLabelKinds()
{
    const int m = CurrentGraphFunctions.Shown;
    bool allLong = true;
    for (int i = 1; i <= m; ++i)
        if (i > GraphLongIDs.size() || GraphLongIDs.at(i - 1).isEmpty())
            allLong = false;
    if (allLong) {
        GraphIDKind.fill(3);
        return;
    }
    for (int t = 1; t <= GraphProfileTypes; ++t)
        for (int i = 1; i <= m; ++i) {
            CurveLabelX[t][i] = -1.0;
            CurveLabelY[t][i] = -1.0;
        }
    if (m == 1)
        GraphIDKind.fill(0);
}

} // namespace

// Lends the grid a host that stops the read, and gives the previous host back afterwards. A read
// that ends at any other query than the third, or runs through, counts as a failure.
bool ReadDataFileDetails(const QString& fileName, TQELDataGrid& grid)
{
    DetailsOnlyHost host;
    qel::GridHost* previous = grid.Host;
    grid.Host = &host;
    int stop = 0;
    const bool ok = ReadDataFile(fileName, grid, nullptr, &stop);
    grid.Host = previous;
    return ok && stop == 3;
}

// Makes the same check lists as CheckFunctionFiles but leaves CurrentGraphFunctions and the
// graph's own function lists alone.
bool CheckLoadedGraphFiles()
{
    GraphCheckLines.clear();
    GraphCheckHeaders.clear();
    GraphCheckSets.fill(0);
    bool anyValid = false;
    for (int i = 1; i <= LoadedGraphFiles.size(); ++i) {
        const QString& path = LoadedGraphFiles.at(i - 1);
        TQELDataGrid g;
        const Pass1 r = CheckFunctionFile(path, g, LoadedGraphDataType);
        GraphCheckLines.append(TagFor(r) + path);
        const bool described = r != Pass1::Missing && r != Pass1::Unreadable;
        GraphCheckHeaders.append(described ? g.DataHeader : QString());
        // The lists take every file, but the array of set counts has room for MaxGraphFunctions
        // entries.
        if (i <= MaxGraphFunctions)
            GraphCheckSets[i] = described ? g.NValidSets : 0;
        anyValid = anyValid || r == Pass1::Valid;
    }
    return anyValid;
}

// Uses the ordinary graph reader in header-only mode. The type and description therefore pass
// through the Loaded... globals, which a call can change.
bool VFGraphValid(const QString& FileName, QString& DT, QString& Desc)
{
    DT.clear();
    Desc.clear();
    const QFileInfo info(FileName);
    if (!info.isFile() || info.suffix().toUpper() != QLatin1String("KXG"))
        return false;
    GraphHeaderOnly = true;
    GraphHeaderRead = false;
    bool read = false;
    {
        // Every way out, a failure of the reader included, leaves the next read a whole one.
        const auto whole = qScopeGuard([] {
            GraphHeaderOnly = false;
            GraphHeaderRead = false;
        });
        try {
            ReadGraphFile(FileName);
        } catch (const GraphReadStopped&) {
        } catch (const StreamReadError&) {
        }
        // Has to be copied inside the block, because the guard clears GraphHeaderRead on leaving
        // it.
        read = GraphHeaderRead;
    }
    if (!read)
        return false;
    DT = LoadedGraphDataType;
    if (DT.isEmpty())
        return false;
    Desc = LoadedGraphDescription;
    return true;
}

bool ReadDataFromFile(const TQELDataGrid& DummyGrid, int Incr, SetRange& Range)
{
    LowMeanAllowed = DummyGrid.BUnused2;
    // Starts after the sets of the files accepted so far. TotalSets does not move when this read
    // fails, so whatever a failed file stored is overwritten by the next one.
    EstimationSets.NSets = CurrentGraphFunctions.TotalSets;
    return ReadSets(DummyGrid, Incr, Range, false);
}

bool ReadDataFrom20BugFile(const TQELDataGrid& DummyGrid, int Incr, SetRange& Range)
{
    EstimationSets.NSets = 0;
    return ReadSets(DummyGrid, Incr, Range, true);
}

// Takes d from the first cell that still has decimals once trailing zeros are gone. "1.20" gives d
// = 1 and 0.0833 / 100 = 0.000833; whole numbers and "5.00" are passed over, and a set with
// nothing else keeps d = 0.
double ResolutionVariance(const TQELDataGrid& grid, int set)
{
    const QChar sep = DecimalSeparator();
    int d = 0;
    const int m = ValueCountOf(grid);
    for (int j = 1; j <= m; ++j) {
        QString t = SetCell(grid, set, j).trimmed();
        const qsizetype p = t.indexOf(sep);
        if (p < 0)
            continue;
        // Stops at the separator at the latest, so the zeros of a whole part such as "10.0" are
        // not touched.
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        const qsizetype digits = t.size() - p - 1;
        if (digits > 0) {
            d = static_cast<int>(digits);
            break;
        }
    }
    return std::max(0.0833 / std::pow(10.0, 2.0 * d), 1e-12);
}

// The older layout is built in a copy and assigned at the end, so a refused model leaves VF as it
// was. The newer block is left entirely to ReadRecordBlock.
bool ReadStoredEstimate(const TQELDataGrid& grid, double MeanMin, double MeanMax, TVarFunParams& VF)
{
    if (EndsWithEstimateBlock(grid.VFEstDetails))
        return ReadRecordBlock(grid.VFEstDetails, VF);
    const int kept = VF.SelModel;
    TVarFunParams f = VF; // what the older layout does not hold keeps the caller's values
    // The flat array is spread as follows: 0 to 2 are the parameters of model 2, 3 to 8 its
    // covariances, 9 and 10 the parameters of the line, and 11 to 13 the covariances of the line.
    for (int k = 1; k <= 3; ++k)
        f.VFPara[2][k] = grid.GVFPara[static_cast<std::size_t>(k - 1)];
    f.VFPara[2][4] = grid.GIDelta;
    for (int k = 4; k <= 9; ++k)
        f.Covar[k] = grid.GVFPara[static_cast<std::size_t>(k - 1)];
    f.VFPara[1][1] = grid.GVFPara[9];
    f.VFPara[1][2] = grid.GVFPara[10];
    for (int k = 1; k <= 3; ++k)
        f.Covar[k] = grid.GVFPara[static_cast<std::size_t>(k + 10)];
    f.FitAvail[2] = f.VFAvail[2] = true;
    f.CIAvail[2] = f.Covar[4] > 0;
    f.SelModel = f.DefModel = 2;
    f.NVFAvail = 1;
    if (grid.QPLine)
        f.SelModel = 1;
    // Rounds the stored delta and limits it to -1, 0 or 1, so that 1.6 becomes 2 and then 1.
    const int delta = static_cast<int>(std::clamp<long long>(Round(f.VFPara[2][4]), -1, 1));
    f.Hook = HookNearRangeEnd(delta, f.VFPara[2][1], f.VFPara[2][2], MeanMin, MeanMax);
    f.OfferLine = grid.QPLineAvail || f.Hook;
    // QPLine alone is not enough: a line that is not on offer falls back to model 2.
    if (f.SelModel == 1 && !f.OfferLine)
        f.SelModel = 2;
    if (f.OfferLine) {
        f.FitAvail[1] = f.VFAvail[1] = true;
        f.CIAvail[1] = f.Covar[1] > 0;
        f.DefModel = 1;
        f.NVFAvail = 2;
    }
    // Comes last, so the caller's model overrides both the file's choice and the fallback. It
    // still has to pass ValidModel.
    if (kept > 0)
        f.SelModel = kept;
    if (!ValidModel(f.SelModel))
        return false;
    VF = f;
    return true;
}

bool CheckGraphContents()
{
    auto& c = CurrentGraphFunctions;
    const int n = std::min<int>(static_cast<int>(GraphFunctionIDs.size()), MaxGraphFunctions);
    PadToCount(GraphCharIDs, n);
    PadToCount(GraphLongIDs, n);
    SecondPass p;
    if (!CheckFunctionFiles(n, p.StoredRangeWrong))
        return false;

    UpdateGraphProgress();
    // Raw data is kept only if the sets of all valid files fit together. When they do, the stored
    // ranges are not needed and a wrong one no longer matters.
    GraphRawData = c.TotalSets <= TEstimationSets::MaxSets;
    if (GraphRawData)
        p.StoredRangeWrong = false;
    p.Full = GraphRawData || p.StoredRangeWrong;
    // About a fifth of all sets: 1000 sets give 201. The added 1 keeps the value above zero for
    // small totals.
    p.Incr = c.TotalSets / 5 + 1;
    // Copied before the loop, because ReadFunctionFile writes AdjustRep and Functions under the
    // new numbers.
    p.StoredRep = c.AdjustRep;
    for (int i = 1; i <= MaxGraphFunctions; ++i)
        p.StoredSelModel[i] = c.Functions[i].SelModel;
    c.TotalSets = 0;
    c.Count = 0;
    EstimationSets.NSets = 0;
    for (int i = 1; i <= n; ++i) {
        if (HasFileCheckTag(GraphCheckLines.at(i - 1)))
            continue;
        const int k = ++c.Count;
        if (!ReadFunctionFile(i, k, p)) {
            // Gives the number k back, so that the next valid file overwrites whatever the failed
            // one left in the arrays.
            --c.Count;
            // The tag also marks the file for CompactFunctions, which drops every tagged entry.
            GraphCheckLines[i - 1] = UnreadableFileTag + GraphCheckLines.at(i - 1);
            GraphCheckHeaders[i - 1].clear();
            GraphFunctionHeaders[i - 1].clear();
            GraphCheckSets[i] = 0;
        }
    }
    if (c.Count == 0)
        return false;
    c.Shown = c.Count;
    if (!GraphRawData) {
        c.TotalSets = 0;
        c.BlowUpSets = 0;
    }
    CompactFunctions(n);
    UpdateGraphProgress();
    // Needs the compacted lists, since it matches labels to functions 1 to Shown.
    if (GraphOpenMode == 9)
        AssignLabelKinds();
    if (!UpdateGraphParams()) {
        GraphDrawable = false;
        return false;
    }
    return true;
}

} // namespace qel
