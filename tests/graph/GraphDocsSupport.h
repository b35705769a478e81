/*
 * Builds data files, graph files and a recording window host for tests that open graphs from disk.
 * A DataFileSpec describes one file; FillGrid turns it into a grid with counts, ranges and a
 * stored estimate, and WriteDataFile streams that grid to a path. WriteUnlockedGraph goes through
 * the global graph state and clears it again, so a test has to set its own globals after calling
 * it. GraphDocsTest resets the shared state around each test and supplies the folder for the
 * files.
 */
#pragma once

#include "GraphFixtures.h"
#include "GraphTestSupport.h"

#include "datafiles/DataFiles.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphOpening.h"
#include "graph/VFGraph.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramState.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace graphdocs {

using graphfixture::Model8;

// A data or SD file of the given sets (a set's cells as written), estimated with VF unless
// estimated is false.
struct DataFileSpec {
    QString DataType = QStringLiteral("TSH mU/L");
    QString Header = QStringLiteral("Precision pools");
    // One inner vector per grid column, with its cells running down the rows. For gtSD a set has
    // three cells in the order N, mean, SD.
    std::vector<std::vector<QString>> Sets;
    TVarFunParams VF = Model8(0.0004, 0.0016);
    bool Estimated = true;
    TGridTypes Type = gtData;
    int AdjustRep = 1;
    QString CVLabel;
    // Makes FillGrid overwrite the second line of the estimate block with 5, leaving the sets
    // themselves intact.
    bool DamagedBlock = false;
    double MaxNumeric = 9999999.99999999;
};

// Sets of reps replicates at means low .. high (log spaced), written with 4 decimals, with a
// spread that follows the function.
inline std::vector<std::vector<QString>> RegularSets(int count, int reps, double low, double high)
{
    std::vector<std::vector<QString>> sets;
    for (int s = 0; s < count; ++s) {
        // Equal ratios between neighbours: three sets from 0.1 to 40 get the means 0.1, 2 and 40.
        // A single set takes low, because the formula would divide 0 by 0.
        const double u = count == 1 ? low : low * std::pow(high / low, double(s) / (count - 1));
        // Same coefficients as the default VF of DataFileSpec, so the cells agree with the stored
        // estimate.
        const double sd = std::sqrt(0.0004 + 0.0016 * u * u);
        std::vector<QString> cells;
        // Replicates alternate around u with a growing distance: u - sd, u + 1.1 sd, u - 1.2 sd.
        // They differ from one another, apart from rounding, so a set has a variance of its own.
        for (int r = 0; r < reps; ++r)
            cells.push_back(qel::FormatFixed(u + sd * ((r % 2) ? 1.0 : -1.0) * (1 + 0.1 * r), 4));
        sets.push_back(cells);
    }
    return sets;
}

inline void FillGrid(TQELDataGrid& g, const DataFileSpec& spec)
{
    g.GridType = spec.Type;
    int rows = 1;
    for (const auto& s : spec.Sets)
        rows = std::max<int>(rows, int(s.size()));
    // Set ahead of the column and row counts, with two spare columns and rows. For 100001 SD sets
    // the product is 100003 * 5 = 500015, so the floor of 600000 applies.
    g.SetMaxActiveCells(std::max<int>(600000, int(spec.Sets.size() + 2) * (rows + 2)));
    // Column 0 and row 0 hold no set values; sets and cells are counted from 1.
    g.SetColCount(int(spec.Sets.size()) + 1);
    g.SetRowCount(rows + 1);
    double umin = 1e300, umax = 0;
    int valid = 0;
    double obs = 0;
    for (int c = 1; c <= int(spec.Sets.size()); ++c) {
        const auto& s = spec.Sets[c - 1];
        std::vector<double> x;
        for (int r = 1; r <= int(s.size()); ++r) {
            g.SetCells(c, r, s[r - 1]);
            // An empty cell still takes up its row in the grid but does not enter the mean or the
            // count.
            if (!s[r - 1].isEmpty())
                x.push_back(s[r - 1].toDouble());
        }
        double mean = 0;
        if (spec.Type == gtSD) {
            // An SD set counts as valid only with N, mean and SD all present. A skipped set stays
            // in the grid, so a reader has to skip it too for its count to match NValidSets.
            if (x.size() != 3 || s[0].isEmpty())
                continue;
            mean = x[1];
            obs += x[0];
        } else {
            // A single replicate has no variance, so the set is not counted.
            if (x.size() < 2)
                continue;
            for (double v : x)
                mean += v;
            mean /= double(x.size());
            obs += double(x.size());
        }
        ++valid;
        umin = std::min(umin, mean);
        umax = std::max(umax, mean);
    }
    g.NValidSets = valid;
    g.NValidObs = obs;
    g.NInvalidSets = 0;
    g.NInvalidObs = 0;
    g.DataType = spec.DataType;
    g.DataHeader = spec.Header;
    g.QPAdjustRep = spec.AdjustRep;
    g.MaxNumeric = spec.MaxNumeric;
    g.QPCVLabel = spec.CVLabel;
    // Without an estimate the grid gets no block and no stored range, only cells, counts and
    // labels.
    if (spec.Estimated) {
        g.SetVFEstimated(true);
        g.VFEstDetails = QStringList { QStringLiteral("0File: test"), QStringLiteral("1Summary") };
        QStringList block = qel::RecordBlockLines(spec.VF);
        if (spec.DamagedBlock)
            block[1] = QStringLiteral("5");
        g.VFEstDetails << block;
        g.GUMin = umin;
        g.GUMax = umax;
        g.GVMin = 0.0004;
        // The default function at the largest mean: 0.0004 + 0.0016 * 40 * 40 = 2.5604 for a mean
        // of 40. These coefficients are fixed and do not follow spec.VF.
        g.GVMax = 0.0004 + 0.0016 * umax * umax;
        g.GNSets = valid;
    }
}

inline bool WriteDataFile(const QString& path, const DataFileSpec& spec)
{
    TQELDataGrid g;
    FillGrid(g, spec);
    g.FileName = path;
    return qel::WriteFileAtomically(path, qel::WriteDataGridStream(g));
}

// An unlocked graph of the data type naming the files, written by the graph-file writer.
inline bool WriteUnlockedGraph(
    const QString& path, const QStringList& files, const QString& dataType = QStringLiteral("TSH mU/L"))
{
    // The writer takes the graph from the globals, so they are cleared first to keep settings of
    // an earlier step out of the file.
    TVFGraph::InitializeVFGraph();
    GraphFileName = path;
    GraphDataType = dataType;
    GraphDescription = QStringLiteral("Test graph");
    GraphFunctionIDs = files;
    GraphFunctionHeaders.clear();
    for (int i = 0; i < files.size(); ++i)
        GraphFunctionHeaders << QStringLiteral("Precision pools");
    GraphLocked = false;
    auto& c = CurrentGraphFunctions;
    c.Count = c.Shown = int(files.size());
    for (int i = 1; i <= c.Count; ++i) {
        c.Functions[i] = Model8(0.0004, 0.0016);
        c.UMin[i] = 0.05;
        c.UMax[i] = 50;
    }
    const bool ok = qel::WriteGraphFile(path);
    // Cleared after writing as well, so what a test later finds in the globals comes from its own
    // assignments or from reading the file. The write result is kept in ok until then.
    TVFGraph::InitializeVFGraph();
    InitGraphFunctionList(CurrentGraphFunctions);
    return ok;
}

// What opening a graph asked of the windows.
class RecordingOpenHost : public qel::GraphOpenHost {
public:
    bool open = false;
    // Makes VFGraphClose leave the graph open, as if closing had been refused; the call is logged
    // either way.
    bool cancelClose = false;
    bool answerYes = false;
    // One log in order of arrival, so a test can check sequences. Messages go to the separate
    // lists below, and their order relative to these calls is not kept.
    QStringList calls;
    QStringList errors, informations, invalids, deleteQuestions;
    bool GraphIsOpen() override { return open; }
    void VFGraphClose() override
    {
        calls << QStringLiteral("VFGraphClose");
        if (!cancelClose)
            open = false;
    }
    void UpdateOnGraphClose() override { calls << QStringLiteral("UpdateOnGraphClose"); }
    // Logs the caption alone; the two numbers are dropped.
    void SetupProgressBar(const QString& caption, int, int) override { calls << caption; }
    void UpdateProgressBar() override { }
    void FinaliseProgressBar(int, int) override { }
    void ShowError(const QString& t) override { errors << t; }
    void ShowInformation(const QString& t) override { informations << t; }
    void ShowInvalidFunctions(const QString& t) override { invalids << t; }
    bool AskDeleteGraph(const QString& t) override
    {
        deleteQuestions << t;
        return answerYes;
    }
    void UpdateHelpControls() override { }
    void UpdateGraphsReopenList(const QString& f) override { calls << QStringLiteral("Reopen ") + f; }
    void GraphOpened() override
    {
        open = true;
        calls << QStringLiteral("Opened");
    }
    void DisplayGraph() override { calls << QStringLiteral("DisplayGraph"); }
};

class GraphDocsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is global and outlives a test, so it is reset before the test body runs, and
        // the graph part once more afterwards.
        qel::ResetProgramState();
        graphtest::ResetGraphState();
        ResetGraphDocuments();
    }
    void TearDown() override { graphtest::ResetGraphState(); }
    qeltest::ScratchFolder folder;
};

} // namespace graphdocs
