/*
 * Saves a graph as a stream of unnamed values in two properties, "Graph" and "Data", and loads it
 * back. The order of the calls is the file format, so the writers and readers must change
 * together; the readers also branch on the stored version at 80 and 110. ReadGraph fills the
 * loaded-graph fields and the display settings, and ReadGraphData relies on the count, version,
 * lock and raw-data flags it leaves. ReadGraphStream keeps a snapshot and puts the old state back
 * when a read fails.
 */
#include "graph/VFGraph.h"

#include "datafiles/StoredPlotSizes.h"
#include "estimation/EstimationData.h"
#include "graph/GraphHost.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

using qel::StreamReader;
using qel::StreamReadError;
using qel::StreamWriter;

namespace {

constexpr int MaxRawPairs = TEstimationSets::MaxSets;
// Smallest encodings, for the byte checks before a counted loop.
constexpr qsizetype MinValueBytes = 1;
constexpr qsizetype MinStringBytes = 2;
constexpr qsizetype MinIntegerBytes = 2;
constexpr qsizetype FloatBytes = 11;

// Rejects a value by exception, which unwinds to ReadGraphStream and its restore.
[[noreturn]] void Corrupt()
{
    throw StreamReadError(qel::InvalidPropertyValue);
}

int CheckedRange(int value, int low, int high)
{
    if (value < low || value > high)
        Corrupt();
    return value;
}

// Takes -1 to 10 except 5 as a model number and rejects the rest, where the axis values are
// clamped instead.
int ReadModel(StreamReader& r)
{
    const int m = CheckedRange(r.ReadInteger(), -1, 10);
    if (m == 5)
        Corrupt();
    return m;
}

// Entries 1..8 of a set (log sets and X sets), or 3..8 (linear Y sets from zero).
void WriteAxis(StreamWriter& w, const AxisScale& a, bool sixOnly)
{
    if (!sixOnly) {
        w.WriteInteger(a.MinValue);
        w.WriteInteger(a.MinScale);
    }
    for (int v : { a.NumTicks, a.TickIncr, a.TickScale, a.MinorTicks, a.NumDigits, a.DecPlaces })
        w.WriteInteger(v);
}

// A stored axis set as the graph takes it: each entry held to a range that keeps every value the
// program writes (start mantissas of at most nine digits, step mantissas of three, exponents of a
// double, at most 100 intervals and 10 minor ticks, labels of at most 360 characters) and keeps
// the axis arithmetic within an int (counts times step mantissas, exponents plus counts) and the
// drawing's loops short.
constexpr int MaxStoredMantissa = 999999999, MaxStoredAxisEntry = 1000;

// With sixOnly, MinValue and MinScale are not in the stream and keep what they held. The field
// order must match WriteAxis.
void ReadAxis(StreamReader& r, AxisScale& a, bool sixOnly)
{
    if (!sixOnly) {
        a.MinValue = std::clamp(r.ReadInteger(), -MaxStoredMantissa, MaxStoredMantissa);
        a.MinScale = std::clamp(r.ReadInteger(), -MaxStoredAxisEntry, MaxStoredAxisEntry);
    }
    for (int* v : { &a.NumTicks, &a.TickIncr, &a.TickScale, &a.MinorTicks, &a.NumDigits, &a.DecPlaces })
        *v = std::clamp(r.ReadInteger(), -MaxStoredAxisEntry, MaxStoredAxisEntry);
    // The label width gets a second, narrower limit after the general clamp.
    a.NumDigits = qel::StoredLabelWidth(a.NumDigits);
}

void WriteStrings(StreamWriter& w, const QStringList& list, int n)
{
    // Pads a short list with empty strings and cuts a long one, because the reader expects exactly
    // n items.
    for (int i = 0; i < n; ++i)
        w.WriteString(i < list.size() ? list[i] : QString());
}

QStringList ReadStrings(StreamReader& r, int n)
{
    // Tests the count against the bytes left before the loop, so a wild count fails at once
    // instead of growing the list.
    r.RequireItems(n, MinStringBytes);
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(r.ReadString());
    return list;
}

auto TypeFlags(bool& a, bool& b, bool& c, bool& d, bool& e)
{
    // The argument order is the file order, and it matches type indexes 1 to 5 of the per-type
    // arrays.
    return std::array<bool*, 5> { &a, &b, &c, &d, &e };
}

std::array<bool*, 5> DataFlags()
{
    return TypeFlags(QPVarData, QPSDData, QPCVData, BUVarData, BUSDData);
}
std::array<bool*, 5> BandFlags()
{
    return TypeFlags(QPVarCI, QPSDCI, QPCVCI, BUVarCI, BUSDCI);
}
std::array<int*, 5> BandStyles()
{
    // Same type order as the flags; InitializeVFGraph pairs its default styles with these entries
    // by position.
    return { &QPVarCIStyle, &QPSDCIStyle, &QPCVCIStyle, &BUVarCIStyle, &BUSDCIStyle };
}
std::array<bool*, 5> MinorXFlags()
{
    return TypeFlags(QPVarMinorX, QPSDMinorX, QPCVMinorX, BUVarMinorX, BUSDMinorX);
}
std::array<bool*, 5> MinorYFlags()
{
    return TypeFlags(QPVarMinorY, QPSDMinorY, QPCVMinorY, BUVarMinorY, BUSDMinorY);
}
std::array<bool*, 5> TitleFlags()
{
    return TypeFlags(QPVarPlotTitle, QPSDPlotTitle, QPCVPlotTitle, BUVarPlotTitle, BUSDPlotTitle);
}
std::array<bool*, 5> ManualYFlags()
{
    return TypeFlags(ManualYVar, ManualYSD, ManualYCV, ManualYBUVar, ManualYBUSD);
}

void WriteFlags(StreamWriter& w, const std::array<bool*, 5>& flags)
{
    for (bool* f : flags)
        w.WriteBoolean(*f);
}

void ReadFlags(StreamReader& r, const std::array<bool*, 5>& flags)
{
    // Writes straight into the globals, so a failure halfway leaves a mixture that the snapshot
    // has to undo.
    for (bool* f : flags)
        *f = r.ReadBoolean();
}

void WriteVFPara(StreamWriter& w, const TVarFunParams& f)
{
    // Stores the full 5 x 5 table row by row, used or not; ReadVFPara walks it in the same order.
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col)
            w.WriteFloat(f.VFPara[row][col]);
}

void ReadVFPara(StreamReader& r, TVarFunParams& f)
{
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col)
            f.VFPara[row][col] = r.ReadFloat();
}

int RawPairCount(const TGraphFunctionList& list)
{
    // Summed in 64 bits and capped at the largest int. Two counts of 2000000000 would overflow an
    // int; here they give 2147483647, which the range checks can still compare.
    long long p = 0;
    for (int i = 1; i <= list.Count && i <= qel::MaxGraphFunctions; ++i)
        p += list.FunctionSets[i];
    return static_cast<int>(std::min<long long>(p, 0x7FFFFFFF));
}

// Values 18 to 23 of the "Graph" list.
void ReadValues18To23(StreamReader& r)
{
    // Reads a style for each possible function, not just the n in the graph, as WriteGraph stores
    // them.
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        GraphSymbolStyles[i] = r.ReadInteger();
    QPLinear = r.ReadBoolean();
    QPUserPrefs = r.ReadBoolean();
    QPTitle = r.ReadString();
    BlowUpLinear = r.ReadBoolean();
    ManualX = r.ReadBoolean();
}

// Values 26 to 33.
void ReadValues26To33(StreamReader& r, int n)
{
    GraphIDSeparator = r.ReadString();
    GraphCharIDs = ReadStrings(r, n);
    GraphLongIDs = ReadStrings(r, n);
    GraphXLabel = r.ReadString();
    for (AxisScale* a : { &XManualLin, &XManualLog, &BUXLin, &BUXLog })
        ReadAxis(r, *a, false);
    qel::UpdateGraphProgress();
    ReadFlags(r, ManualYFlags());
    // The linear y sets carry six entries, the log sets of value 34 all eight.
    ReadAxis(r, VarYManualLin, true);
    ReadAxis(r, SDYManualLin, true);
    ReadAxis(r, CVYManual, true);
}

void ReadValue34(StreamReader& r)
{
    ReadAxis(r, VarYManualLog, false);
    ReadAxis(r, SDYManualLog, false);
}

void ReadValue35(StreamReader& r)
{
    // Six entries even for the two LogX sets, since what counts here is their linear y axis and
    // not the x scale.
    for (AxisScale* a : { &BUVarYManualLinX, &BUSDYManualLinX, &BUVarYManualLogX, &BUSDYManualLogX })
        ReadAxis(r, *a, true);
}

// Values 36 to 55.
void ReadValues36To55(StreamReader& r, int n)
{
    ReadFlags(r, DataFlags());
    // Five sizes per function; the 64-bit product keeps the check itself from overflowing.
    r.RequireItems(5LL * n, MinIntegerBytes);
    // The stream runs by function and then by type, the reverse of the array's index order.
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            DataSymbolSize[t][i] = qel::StoredDataSize(r.ReadInteger());
    ReadFlags(r, BandFlags());
    for (int* s : BandStyles())
        *s = r.ReadInteger();
    ReadFlags(r, MinorXFlags());
    ReadFlags(r, MinorYFlags());
    ReadFlags(r, TitleFlags());
    for (int t = 1; t <= 5; ++t)
        GraphIDsOn[t] = r.ReadBoolean();
    GraphIDStyle = r.ReadInteger();
    for (int t = 1; t <= 5; ++t)
        GraphIDKind[t] = r.ReadInteger();
    for (int t = 1; t <= 5; ++t)
        GraphIDTableOn[t] = r.ReadBoolean();
    // For each a the stream holds five x values and then five y values, not x and y in pairs.
    for (int a = 1; a <= 2; ++a) {
        for (int t = 1; t <= 5; ++t)
            IDTableX[t][a] = r.ReadFloat();
        for (int t = 1; t <= 5; ++t)
            IDTableY[t][a] = r.ReadFloat();
    }
    // Covers both loops below: five x and five y values per function, so 3 functions need 30.
    r.RequireItems(10LL * n, FloatBytes);
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            CurveLabelX[t][i] = r.ReadFloat();
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            CurveLabelY[t][i] = r.ReadFloat();
    QPCVMax = r.ReadInteger();
    QPRefLine = r.ReadBoolean();
    QPRefLinePos = r.ReadFloat();
    QPRefMarks = r.ReadBoolean();
    QPRef1 = r.ReadFloat();
    QPRef2 = r.ReadFloat();
    QPRefMarkSize = qel::StoredRefMarkSize(r.ReadInteger());
}

void ReadValues56To58(StreamReader& r)
{
    QPRangeLines = r.ReadBoolean();
    QPRange1 = r.ReadFloat();
    QPRange2 = r.ReadFloat();
    UserXY = r.ReadBoolean();
    FileUserXY = UserXY;
}

// Values 59 to 62.
void ReadValues59To62(StreamReader& r, int n)
{
    // Goes into CurrentGraphFunctions, although the counts and parameters of the "Graph" list go
    // into LoadedGraphFunctions.
    for (int i = 1; i <= n; ++i)
        CurrentGraphFunctions.AdjustRep[i] = r.ReadInteger();
    // The code, size and font values pass through filters, so a stored code such as 33 becomes the
    // default. The two position values are taken as they are, as GetInsetParams clamps what it
    // derives from them.
    QPInset = qel::StoredInsetCode(r.ReadInteger());
    QPInsetSize = qel::StoredInsetSize(r.ReadInteger());
    QPInsetX = r.ReadFloat();
    QPInsetY = r.ReadFloat();
    QPInsetTickSize = qel::StoredInsetTickSize(r.ReadInteger());
    QPInsetAxisSize = qel::StoredInsetAxisSize(r.ReadInteger());
    QPInsetLabelSize = qel::StoredInsetLabelSize(r.ReadInteger());
}

void ReadRawPairs(StreamReader& r, int p)
{
    // Refused before the vectors grow, so a damaged count cannot cause a huge allocation.
    if (p > MaxRawPairs)
        Corrupt();
    r.RequireItems(2LL * p, MinValueBytes * 2);
    auto& sets = EstimationSets;
    // Pairs are numbered from 1, so p pairs need p + 1 elements. The vectors grow when needed and
    // never shrink here.
    if (static_cast<int>(sets.SetMeans.size()) < p + 1)
        sets.SetMeans.resize(static_cast<std::size_t>(p) + 1, 0.0);
    if (static_cast<int>(sets.SetVars.size()) < p + 1)
        sets.SetVars.resize(static_cast<std::size_t>(p) + 1, 0.0);
    // The added 1 keeps the interval above 0 for small counts; 180 pairs give 11.
    const int interval = p / 18 + 1;
    for (int k = 1; k <= p; ++k) {
        sets.SetMeans[static_cast<std::size_t>(k)] = r.ReadFloat();
        sets.SetVars[static_cast<std::size_t>(k)] = r.ReadFloat();
        qel::CheckGraphProgress(interval);
    }
}

// Values 1 to 9 of a version 80 or later "Data" list.
void ReadDataValues(StreamReader& r, int n)
{
    auto& c = CurrentGraphFunctions;
    // Covers the first loop, with three values per function.
    r.RequireItems(3LL * n, FloatBytes);
    for (int i = 1; i <= n; ++i) {
        c.DataCreated[i] = r.ReadFloat();
        c.DataModified[i] = r.ReadFloat();
        c.DataDF[i] = r.ReadFloat();
    }
    for (int i = 1; i <= n; ++i) {
        c.Functions[i].SelModel = ReadModel(r);
        c.Functions[i].DefModel = ReadModel(r);
        // The number of available functions must be 0, 1 or 2.
        c.Functions[i].NVFAvail = CheckedRange(r.ReadInteger(), 0, 2);
    }
    for (int i = 1; i <= n; ++i) {
        c.Functions[i].Hook = r.ReadBoolean();
        c.Functions[i].OfferLine = r.ReadBoolean();
        c.Functions[i].Subdivision = r.ReadBoolean();
    }
    for (int i = 1; i <= n; ++i)
        for (int s = 1; s <= 5; ++s) {
            c.Functions[i].FitAvail[s] = r.ReadBoolean();
            c.Functions[i].CIAvail[s] = r.ReadBoolean();
            c.Functions[i].VFAvail[s] = r.ReadBoolean();
        }
    // 25 parameters and 35 covariances per function make 60; the parameters of all functions come
    // before the first covariance.
    r.RequireItems(60LL * n, FloatBytes);
    for (int i = 1; i <= n; ++i)
        ReadVFPara(r, c.Functions[i]);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 35; ++k)
            c.Functions[i].Covar[k] = r.ReadFloat();
    for (int i = 1; i <= n; ++i) {
        c.UMin[i] = r.ReadFloat();
        c.UMax[i] = r.ReadFloat();
        c.VMin[i] = r.ReadFloat();
        c.VMax[i] = r.ReadFloat();
    }
}

void ReadTotalsAndShown(StreamReader& r, int n)
{
    auto& c = CurrentGraphFunctions;
    c.AllUMin = r.ReadFloat();
    c.AllUMax = r.ReadFloat();
    c.AllVMin = r.ReadFloat();
    c.AllVMax = r.ReadFloat();
    // More shown functions than the graph has would mean a damaged file.
    c.Shown = CheckedRange(r.ReadInteger(), 0, n);
}

// The per-function part of a locked "Data" list below version 80.
void ReadOldLockedFunctions(StreamReader& r, int n)
{
    auto& c = CurrentGraphFunctions;
    // 3 data values, 1 leading parameter, 14 packed values and 4 range ends make 22 per function.
    r.RequireItems(22LL * n, FloatBytes);
    for (int i = 1; i <= n; ++i) {
        TVarFunParams& f = c.Functions[i];
        c.DataCreated[i] = r.ReadFloat();
        c.DataModified[i] = r.ReadFloat();
        c.DataDF[i] = r.ReadFloat();
        // Stored ahead of the packed block, apart from the other parameters of row 2.
        f.VFPara[2][4] = r.ReadFloat();
        // Unpacks the block by position: 1 to 3 are row 2 of VFPara, 4 to 9 keep their index in
        // Covar, 10 and 11 become VFPara[1][1] and [1][2], and 12 to 14 become Covar[1] to [3].
        for (int k = 1; k <= 14; ++k) {
            const double v = r.ReadFloat();
            if (k <= 3)
                f.VFPara[2][k] = v;
            else if (k <= 9)
                f.Covar[k] = v;
            else if (k <= 11)
                f.VFPara[1][k - 9] = v;
            else
                f.Covar[k - 11] = v;
        }
        c.UMin[i] = r.ReadFloat();
        c.UMax[i] = r.ReadFloat();
        c.VMin[i] = r.ReadFloat();
        c.VMax[i] = r.ReadFloat();
    }
}

// Completes a function record of a locked graph below version 80 (model 2, maybe the line).
void CompleteOldRecord(int i)
{
    auto& c = CurrentGraphFunctions;
    TVarFunParams& f = c.Functions[i];
    // ReadGraph set this to 1 or 2 from the file's Boolean, so the "Graph" property has to be read
    // first.
    f.SelModel = LoadedGraphFunctions.Functions[i].SelModel;
    f.DefModel = 2;
    f.FitAvail[2] = true;
    f.VFAvail[2] = true;
    // The interval counts as available when the first covariance of the model is positive; model 1
    // uses Covar[1] in the same way.
    f.CIAvail[2] = f.Covar[4] > 0;
    f.NVFAvail = 1;
    const long long delta = Round(f.VFPara[2][4]);
    // Held to -1..1 before the cast, because an arbitrary stored number may not fit an int.
    f.Hook = HookNearRangeEnd(
        static_cast<int>(std::clamp(delta, -1LL, 1LL)), f.VFPara[2][1], f.VFPara[2][2], c.UMin[i], c.UMax[i]);
    // An offer stored in the file stands; otherwise the hook test decides.
    if (!f.OfferLine)
        f.OfferLine = f.Hook;
    // Model 1 cannot stay selected when the line is not offered, so the selection falls back to
    // model 2.
    if (f.SelModel == 1 && !f.OfferLine)
        f.SelModel = 2;
    // With the line offered, both models are available and the line becomes the default, though
    // the selection stays as stored.
    if (f.OfferLine) {
        f.FitAvail[1] = true;
        f.VFAvail[1] = true;
        f.CIAvail[1] = f.Covar[1] > 0;
        f.DefModel = 1;
        f.NVFAvail = 2;
    }
}

void ReadOldData(StreamReader& r)
{
    const int n = LoadedGraphFunctions.Count;
    r.ReadListBegin();
    // Unlocked graphs have a list here too, but it starts directly with the optional values below.
    if (LoadedGraphLocked) {
        ReadOldLockedFunctions(r, n);
        ReadTotalsAndShown(r, n);
        qel::UpdateGraphProgress();
        if (LoadedGraphRawData)
            ReadRawPairs(r, RawPairCount(LoadedGraphFunctions));
    }
    auto& c = CurrentGraphFunctions;
    // Cleared first, because a list may end before the flags and CompleteOldRecord reads them in
    // any case.
    for (int i = 1; i <= n; ++i)
        c.Functions[i].OfferLine = false;
    if (!r.EndOfList())
        for (int i = 1; i <= n; ++i)
            c.Functions[i].OfferLine = r.ReadBoolean();
    QPRangeLines = false;
    QPRange1 = QPRange2 = 0.0;
    // The later values were optional: a list that ends here leaves the range lines off and both
    // positions at 0.
    if (!r.EndOfList()) {
        QPRangeLines = r.ReadBoolean();
        QPRange1 = r.ReadFloat();
        QPRange2 = r.ReadFloat();
    }
    UserXY = r.EndOfList() ? false : r.ReadBoolean();
    FileUserXY = UserXY;
    // Comes last because it needs the OfferLine flags, the parameters and the ranges read above.
    if (LoadedGraphLocked)
        for (int i = 1; i <= n; ++i)
            CompleteOldRecord(i);
    r.ReadListEnd();
}

// Every value a read may change, kept to be put back when the read fails.
struct GraphReadSnapshot {
// Makes one member per name in the state list, copied from the global of that name when the
// snapshot is constructed. A global missing from the list would not be put back.
#define QEL_SNAPSHOT_FIELD(name) std::remove_cvref_t<decltype(name)> name##Saved = name;
    QEL_GRAPH_READ_STATE(QEL_SNAPSHOT_FIELD)
#undef QEL_SNAPSHOT_FIELD
    std::vector<double> MeansSaved = EstimationSets.SetMeans;
    // Kept along with the means because ReadRawPairs overwrites both vectors in place and may
    // enlarge them.
    std::vector<double> VarsSaved = EstimationSets.SetVars;

    void Restore()
    {
// Moves the copies back, so a snapshot can be restored once.
#define QEL_RESTORE_FIELD(name) name = std::move(name##Saved);
        QEL_GRAPH_READ_STATE(QEL_RESTORE_FIELD)
#undef QEL_RESTORE_FIELD
        EstimationSets.SetMeans = std::move(MeansSaved);
        EstimationSets.SetVars = std::move(VarsSaved);
    }
};

} // namespace

void TVFGraph::WriteGraph(StreamWriter& w)
{
    const auto& c = CurrentGraphFunctions;
    // Held to the array bounds, and the held count is the one written, so the loops and the file
    // agree.
    const int n = std::clamp(c.Count, 0, qel::MaxGraphFunctions);
    w.WriteListBegin();
    // These three strings come first because a header-only read stops right after them.
    w.WriteString(GraphFileName);
    w.WriteString(GraphDataType);
    w.WriteString(GraphDescription);
    w.WriteFloat(GraphCreated);
    w.WriteFloat(GraphModified);
    // The reader chooses its layout by this number, so a change of layout needs a new version and
    // a branch in ReadGraph.
    w.WriteInteger(GraphVersion);
    w.WriteInteger(n);
    WriteStrings(w, GraphFunctionIDs, n);
    WriteStrings(w, GraphFunctionHeaders, n);
    w.WriteBoolean(GraphLocked);
    w.WriteBoolean(GraphRawData);
    w.WriteInteger(c.TotalSets);
    w.WriteInteger(c.BlowUpSets);
    for (int i = 1; i <= n; ++i)
        w.WriteInteger(c.FunctionSets[i]);
    // The notes end the part that a notes-only read needs; values added before them would have to
    // be read there as well.
    w.WriteInteger(static_cast<int>(GraphNotes.size()));
    for (const QString& line : GraphNotes)
        w.WriteString(line);
    qel::UpdateGraphProgress();
    // An unlocked graph keeps its selected model, parameters and mean range here. A locked one
    // leaves them to the "Data" list, and the reader follows the lock flag written above.
    if (!GraphLocked)
        for (int i = 1; i <= n; ++i) {
            w.WriteInteger(c.Functions[i].SelModel);
            WriteVFPara(w, c.Functions[i]);
            w.WriteFloat(c.UMin[i]);
            w.WriteFloat(c.UMax[i]);
        }
    // Has a fixed length, independent of n.
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        w.WriteInteger(GraphSymbolStyles[i]);
    w.WriteBoolean(QPLinear);
    w.WriteBoolean(QPUserPrefs);
    w.WriteString(QPTitle);
    w.WriteBoolean(BlowUpLinear);
    w.WriteBoolean(ManualX);
    w.WriteBoolean(QPVarLinear);
    w.WriteBoolean(QPSDLinear);
    w.WriteString(GraphIDSeparator);
    WriteStrings(w, GraphCharIDs, n);
    WriteStrings(w, GraphLongIDs, n);
    w.WriteString(GraphXLabel);
    for (const AxisScale* a : { &XManualLin, &XManualLog, &BUXLin, &BUXLog })
        WriteAxis(w, *a, false);
    qel::UpdateGraphProgress();
    WriteFlags(w, ManualYFlags());
    // The sixOnly argument of each call must match the one in the readers, or the values that
    // follow shift by two.
    WriteAxis(w, VarYManualLin, true);
    WriteAxis(w, SDYManualLin, true);
    WriteAxis(w, CVYManual, true);
    WriteAxis(w, VarYManualLog, false);
    WriteAxis(w, SDYManualLog, false);
    for (const AxisScale* a : { &BUVarYManualLinX, &BUSDYManualLinX, &BUVarYManualLogX, &BUSDYManualLogX })
        WriteAxis(w, *a, true);
    WriteFlags(w, DataFlags());
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            w.WriteInteger(DataSymbolSize[t][i]);
    WriteFlags(w, BandFlags());
    for (int* s : BandStyles())
        w.WriteInteger(*s);
    WriteFlags(w, MinorXFlags());
    WriteFlags(w, MinorYFlags());
    WriteFlags(w, TitleFlags());
    for (int t = 1; t <= 5; ++t)
        w.WriteBoolean(GraphIDsOn[t]);
    w.WriteInteger(GraphIDStyle);
    for (int t = 1; t <= 5; ++t)
        w.WriteInteger(GraphIDKind[t]);
    for (int t = 1; t <= 5; ++t)
        w.WriteBoolean(GraphIDTableOn[t]);
    for (int a = 1; a <= 2; ++a) {
        for (int t = 1; t <= 5; ++t)
            w.WriteFloat(IDTableX[t][a]);
        for (int t = 1; t <= 5; ++t)
            w.WriteFloat(IDTableY[t][a]);
    }
    // All x positions come before the first y position, function by function.
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            w.WriteFloat(CurveLabelX[t][i]);
    for (int i = 1; i <= n; ++i)
        for (int t = 1; t <= 5; ++t)
            w.WriteFloat(CurveLabelY[t][i]);
    w.WriteInteger(QPCVMax);
    w.WriteBoolean(QPRefLine);
    w.WriteFloat(QPRefLinePos);
    w.WriteBoolean(QPRefMarks);
    w.WriteFloat(QPRef1);
    w.WriteFloat(QPRef2);
    w.WriteInteger(QPRefMarkSize);
    w.WriteBoolean(QPRangeLines);
    w.WriteFloat(QPRange1);
    w.WriteFloat(QPRange2);
    w.WriteBoolean(UserXY);
    for (int i = 1; i <= n; ++i)
        w.WriteInteger(c.AdjustRep[i]);
    w.WriteInteger(QPInset);
    w.WriteInteger(QPInsetSize);
    w.WriteFloat(QPInsetX);
    w.WriteFloat(QPInsetY);
    w.WriteInteger(QPInsetTickSize);
    w.WriteInteger(QPInsetAxisSize);
    w.WriteInteger(QPInsetLabelSize);
    // Twenty placeholders, five of each kind, which ReadGraph reads and drops. They hold the place
    // of these values in the stream and must stay in this order.
    for (int k = 0; k < 5; ++k)
        w.WriteString(QStringLiteral("0"));
    for (int k = 0; k < 5; ++k)
        w.WriteInteger(0);
    for (int k = 0; k < 5; ++k)
        w.WriteFloat(0.0);
    for (int k = 0; k < 5; ++k)
        w.WriteBoolean(false);
    qel::UpdateGraphProgress();
    w.WriteListEnd();
}

void TVFGraph::WriteGraphData(StreamWriter& w)
{
    // Returns before the list is opened, so the "Data" name of an unlocked graph has no value
    // after it; ReadGraphData recognizes that case.
    if (!GraphLocked)
        return;
    const auto& c = CurrentGraphFunctions;
    const int n = std::clamp(c.Count, 0, qel::MaxGraphFunctions);
    w.WriteListBegin();
    for (int i = 1; i <= n; ++i) {
        w.WriteFloat(c.DataCreated[i]);
        w.WriteFloat(c.DataModified[i]);
        w.WriteFloat(c.DataDF[i]);
    }
    // Values are grouped by kind across the functions, not function by function, to match the
    // loops of ReadDataValues.
    for (int i = 1; i <= n; ++i) {
        w.WriteInteger(c.Functions[i].SelModel);
        w.WriteInteger(c.Functions[i].DefModel);
        w.WriteInteger(c.Functions[i].NVFAvail);
    }
    for (int i = 1; i <= n; ++i) {
        w.WriteBoolean(c.Functions[i].Hook);
        w.WriteBoolean(c.Functions[i].OfferLine);
        w.WriteBoolean(c.Functions[i].Subdivision);
    }
    for (int i = 1; i <= n; ++i)
        for (int s = 1; s <= 5; ++s) {
            w.WriteBoolean(c.Functions[i].FitAvail[s]);
            w.WriteBoolean(c.Functions[i].CIAvail[s]);
            w.WriteBoolean(c.Functions[i].VFAvail[s]);
        }
    for (int i = 1; i <= n; ++i)
        WriteVFPara(w, c.Functions[i]);
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 35; ++k)
            w.WriteFloat(c.Functions[i].Covar[k]);
    for (int i = 1; i <= n; ++i) {
        w.WriteFloat(c.UMin[i]);
        w.WriteFloat(c.UMax[i]);
        w.WriteFloat(c.VMin[i]);
        w.WriteFloat(c.VMax[i]);
    }
    w.WriteFloat(c.AllUMin);
    w.WriteFloat(c.AllUMax);
    w.WriteFloat(c.AllVMin);
    w.WriteFloat(c.AllVMax);
    w.WriteInteger(c.Shown);
    qel::UpdateGraphProgress();
    if (GraphRawData) {
        // Needs both vectors to reach index p; WriteGraphFile tests that before it builds the
        // stream.
        const int p = RawPairCount(c);
        const int interval = p / 18 + 1;
        const auto& sets = EstimationSets;
        for (int k = 1; k <= p; ++k) {
            w.WriteFloat(sets.SetMeans[static_cast<std::size_t>(k)]);
            w.WriteFloat(sets.SetVars[static_cast<std::size_t>(k)]);
            qel::CheckGraphProgress(interval);
        }
    }
    w.WriteListEnd();
}

void TVFGraph::ReadGraph(StreamReader& r)
{
    // Clears what the last load left, since not every field of the list is stored in every layout.
    InitGraphFunctionList(LoadedGraphFunctions);
    auto& l = LoadedGraphFunctions;
    r.ReadListBegin();
    LoadedGraphFileName = r.ReadString();
    LoadedGraphDataType = r.ReadString();
    LoadedGraphDescription = r.ReadString();
    // Leaves by exception once the three strings are read. ReadGraphStream treats this as a normal
    // end and restores nothing, so the strings stay available.
    if (GraphHeaderOnly) {
        GraphHeaderRead = true;
        throw qel::GraphReadStopped {};
    }
    LoadedGraphCreated = r.ReadFloat();
    LoadedGraphModified = r.ReadFloat();
    LoadedGraphVersion = r.ReadInteger();
    // The loops below index fixed arrays up to n, so a count outside the range ends the read here.
    const int n = CheckedRange(r.ReadInteger(), 0, qel::MaxGraphFunctions);
    l.Count = n;
    LoadedGraphFiles = ReadStrings(r, n);
    LoadedGraphHeaders = ReadStrings(r, n);
    LoadedGraphLocked = r.ReadBoolean();
    LoadedGraphRawData = r.ReadBoolean();
    l.TotalSets = r.ReadInteger();
    l.BlowUpSets = r.ReadInteger();
    // Negative counts are refused, so the sum below cannot hide one behind the others.
    for (int i = 1; i <= n; ++i)
        l.FunctionSets[i] = CheckedRange(r.ReadInteger(), 0, 0x7FFFFFFF);
    const int p = RawPairCount(l);
    // Neither total may exceed the sum of the function counts: functions with 10 and 15 sets allow
    // at most 25.
    CheckedRange(l.TotalSets, 0, p);
    CheckedRange(l.BlowUpSets, 0, p);
    // A negative count is taken as no notes.
    const int m = std::max(0, r.ReadInteger());
    LoadedGraphNotes = ReadStrings(r, m);
    if (GraphNotesOnly) {
        GraphNotesRead = true;
        throw qel::GraphReadStopped {};
    }
    qel::UpdateGraphProgress();

    const int v = LoadedGraphVersion;
    if (!LoadedGraphLocked) {
        // A record from version 80 on has a model, 25 parameters and 2 range ends, 28 items. The
        // older one has 16 floats.
        r.RequireItems(28LL * n, MinIntegerBytes);
        for (int i = 1; i <= n; ++i) {
            TVarFunParams& f = l.Functions[i];
            if (v >= 80) {
                f.SelModel = ReadModel(r);
                ReadVFPara(r, f);
            } else {
                // The older record has the 14 packed values that ReadOldLockedFunctions unpacks.
                // Here the five parameters are kept and the covariances are read and dropped.
                for (int k = 1; k <= 14; ++k) {
                    const double x = r.ReadFloat();
                    if (k <= 3)
                        f.VFPara[2][k] = x;
                    else if (k == 10 || k == 11)
                        f.VFPara[1][k - 9] = x;
                }
            }
            l.UMin[i] = r.ReadFloat();
            l.UMax[i] = r.ReadFloat();
        }
    }
    // Stored after all the records, and for locked graphs as well, so it cannot move into the loop
    // above.
    if (v < 80)
        for (int i = 1; i <= n; ++i)
            l.Functions[i].SelModel = r.ReadBoolean() ? 1 : 2;
    ReadValues18To23(r);
    if (v >= 110) {
        QPVarLinear = r.ReadBoolean();
        QPSDLinear = r.ReadBoolean();
    }
    ReadValues26To33(r, n);
    if (v >= 110)
        ReadValue34(r);
    ReadValue35(r);
    ReadValues36To55(r, n);
    // The two groups change places between layouts: from 110 values 56 to 58 come before 59 to 62,
    // and before 110 they come after them or, below 80, not at all.
    if (v >= 110) {
        ReadValues56To58(r);
        ReadValues59To62(r, n);
        // Reads past the twenty placeholders of WriteGraph to keep the stream in step.
        for (int k = 0; k < 5; ++k)
            r.ReadString();
        for (int k = 0; k < 5; ++k)
            r.ReadInteger();
        for (int k = 0; k < 5; ++k)
            r.ReadFloat();
        for (int k = 0; k < 5; ++k)
            r.ReadBoolean();
        qel::UpdateGraphProgress();
    } else {
        ReadValues59To62(r, n);
        if (v >= 80) {
            ReadValues56To58(r);
        } else {
            // Below 80 these values may still arrive with the "Data" list, where ReadOldData sets
            // them again.
            QPRangeLines = false;
            QPRange1 = QPRange2 = 0.0;
            UserXY = false;
            FileUserXY = false;
        }
        // The older layouts do not store these, so they are set here; otherwise the scales of the
        // graph open before would carry over.
        QPVarLinear = true;
        QPSDLinear = true;
        VarYManualLog = AxisScale {};
        SDYManualLog = AxisScale {};
    }
    qel::UpdateGraphProgress();
    r.ReadListEnd();
}

void TVFGraph::ReadGraphData(StreamReader& r)
{
    // No value follows the property name when the graph was written unlocked.
    if (r.EndOfList())
        return;
    // Tested before the lock, because the older layout has a list for unlocked graphs too.
    if (LoadedGraphVersion < 80) {
        ReadOldData(r);
        return;
    }
    if (!LoadedGraphLocked)
        return;
    // The list does not repeat the count, so it is taken from the "Graph" property read before.
    const int n = LoadedGraphFunctions.Count;
    r.ReadListBegin();
    ReadDataValues(r, n);
    ReadTotalsAndShown(r, n);
    qel::UpdateGraphProgress();
    if (LoadedGraphRawData)
        ReadRawPairs(r, RawPairCount(LoadedGraphFunctions));
    r.ReadListEnd();
}

void TVFGraph::InitializeVFGraph()
{
    // Resets the loaded fields and the ones in use together, so neither set keeps a trace of the
    // previous graph.
    InitGraphFunctionList(LoadedGraphFunctions);
    LoadedGraphFileName = QStringLiteral("Untitled.KXG");
    LoadedGraphDataType.clear();
    LoadedGraphDescription.clear();
    LoadedGraphCreated = LoadedGraphModified = 0;
    LoadedGraphVersion = GraphVersion;
    LoadedGraphFiles.clear();
    LoadedGraphHeaders.clear();
    LoadedGraphNotes.clear();
    LoadedGraphLocked = false;
    LoadedGraphRawData = true;

    GraphFileName = QStringLiteral("Untitled.KXG");
    GraphDataType.clear();
    GraphDescription.clear();
    GraphCreated = GraphModified = 0;
    GraphFileVersion = GraphVersion;
    GraphFunctionIDs.clear();
    GraphFunctionHeaders.clear();
    GraphNotes.clear();
    GraphLocked = false;
    GraphRawData = true;
    // Taken once and used for the symbol styles here and the data and band flags below.
    const qel::UserDisplayDefaults options = qel::CurrentUserDisplayDefaults();
    for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
        GraphSymbolStyles[i] = options.GraphDataStyles[i];

    QPLinear = true;
    QPUserPrefs = false;
    QPTitle.clear();
    BlowUpLinear = true;
    ManualX = false;
    QPVarLinear = QPSDLinear = true;
    GraphIDSeparator = QStringLiteral(":  ");
    GraphCharIDs.clear();
    GraphLongIDs.clear();
    GraphXLabel.clear();
    for (AxisScale* a : { &XManualLin, &XManualLog, &BUXLin, &BUXLog, &VarYManualLin, &SDYManualLin,
             &CVYManual, &VarYManualLog, &SDYManualLog, &BUVarYManualLinX, &BUSDYManualLinX,
             &BUVarYManualLogX, &BUSDYManualLogX })
        *a = AxisScale {};
    for (bool* f : ManualYFlags())
        *f = false;

    // The two BU types share the variance and SD defaults; there is no CV counterpart among them.
    QPVarData = BUVarData = options.DefVarData;
    QPSDData = BUSDData = options.DefSDData;
    QPCVData = options.DefCVData;
    QPVarCI = BUVarCI = options.DefVarCI;
    QPSDCI = BUSDCI = options.DefSDCI;
    QPCVCI = options.DefCVCI;

    for (int t = 1; t <= 5; ++t) {
        DataSymbolSize[t].fill(-1);
        CurveLabelX[t].fill(-1.0);
        CurveLabelY[t].fill(-1.0);
        IDTableX[t].fill(-1000000.0);
        IDTableY[t].fill(-1.0);
        GraphIDsOn[t] = true;
        GraphIDKind[t] = 1;
        GraphIDTableOn[t] = false;
    }
    // In the order of BandStyles, so the 0 goes to QPCVCIStyle.
    const std::array<int, 5> bandStyles { 1, 1, 0, 1, 1 };
    for (int t = 0; t < 5; ++t)
        *BandStyles()[static_cast<std::size_t>(t)] = bandStyles[static_cast<std::size_t>(t)];
    for (const auto& flags : { MinorXFlags(), MinorYFlags(), TitleFlags() })
        for (bool* f : flags)
            *f = false;
    GraphIDStyle = 1;

    QPCVMax = -1;
    QPRefLine = false;
    QPRefLinePos = 0.0;
    QPRefMarks = false;
    QPRef1 = QPRef2 = 0.0;
    QPRefMarkSize = 30;
    QPRangeLines = false;
    QPRange1 = QPRange2 = 0.0;
    UserXY = false;
    FileUserXY = false;
    QPInset = qel::DefaultInsetCode;
    QPInsetSize = 50;
    // Lies below the -1000 mark, so GetInsetParams places the inset itself.
    QPInsetX = QPInsetY = -1001.0;
    // With sizes of 0 UseLargerInsetSizes leaves positive template sizes alone.
    QPInsetTickSize = QPInsetAxisSize = QPInsetLabelSize = 0;
}

namespace qel {

QByteArray WriteGraphStream()
{
    StreamWriter w;
    w.WriteSignature();
    w.WriteShortString(QStringLiteral("TVFGraph"));
    w.WriteShortString(QString());
    // "Graph" must precede "Data", because reading "Data" depends on the version, lock and count
    // that "Graph" supplies.
    w.WritePropName("Graph");
    TVFGraph::WriteGraph(w);
    w.WritePropName("Data");
    TVFGraph::WriteGraphData(w);
    // The first end mark closes the properties and is read back as an empty property name; the
    // second closes the list of child components and is the vaNull that ReadGraphStream tests
    // last.
    w.WriteListEnd();
    w.WriteListEnd();
    return w.Bytes;
}

void ReadGraphStream(QByteArrayView bytes)
{
    // Taken before the first byte is read, as the readers write straight into the shared state.
    GraphReadSnapshot snapshot;
    try {
        StreamReader r(bytes);
        r.ReadSignature();
        if (r.ReadShortString() != QLatin1String("TVFGraph"))
            throw StreamReadError(InvalidStreamFormat);
        // The component name is read to move past it and is not used.
        r.ReadShortString();
        for (;;) {
            const QString name = r.ReadShortString();
            // An empty name ends the property list.
            if (name.isEmpty())
                break;
            if (name == QLatin1String("Graph"))
                TVFGraph::ReadGraph(r);
            else if (name == QLatin1String("Data"))
                TVFGraph::ReadGraphData(r);
            else
                throw StreamReadError(PropertyDoesNotExist.arg(name));
        }
        if (r.ReadTag() != vaNull)
            throw StreamReadError(InvalidStreamFormat);
    } catch (const GraphReadStopped&) {
        // A header-only or notes-only read ends here, with the fields read so far left in place
        // and the rest of the stream unread.
        return;
    } catch (...) {
        // Catches every other exception, not just stream errors, so a failed allocation also
        // brings the old graph back before the caller sees the error.
        snapshot.Restore();
        throw;
    }
}

bool WriteGraphFile(const QString& fileName, QString* reason)
{
    if (GraphLocked && GraphRawData) {
        const long long p = RawPairCount(CurrentGraphFunctions);
        // The pairs use indexes 1 to p, so 20 sets need vectors of at least 21 elements. More than
        // MaxRawPairs is refused too, as ReadRawPairs would not load such a file.
        if (p > MaxRawPairs || p >= static_cast<long long>(EstimationSets.SetMeans.size())
            || p >= static_cast<long long>(EstimationSets.SetVars.size())) {
            if (reason)
                *reason = QStringLiteral("The graph's data sets are not all in memory.");
            return false;
        }
    }
    // The whole stream is built in memory first, so an exception while building it leaves the
    // existing file untouched.
    return WriteFileAtomically(fileName, WriteGraphStream(), reason);
}

void ReadGraphFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    QFile file(fileName);
    // Thrown before ReadGraphStream starts, so the graph in memory has not changed.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw StreamReadError(QStringLiteral("Unable to open file"));
    ReadGraphStream(file.readAll());
}

} // namespace qel
