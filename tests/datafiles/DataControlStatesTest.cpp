/*
 * Compares the button, menu and pop-up states worked out for a newly opened document with tables
 * of expected values, for data, SD and regression documents. The tests fill in the conditions,
 * mostly through Doc, change single fields and hand the resulting lists to Check. A table names
 * only the controls of interest, so a control missing from it is not tested. The last test calls
 * StabiliseRule directly with model numbers and parameters.
 */
#include "datafiles/DataControlStates.h"

#include <gtest/gtest.h>

namespace {

struct Expect {
    const char* name;
    bool enabled;
    int visible; // 1 shown, 0 hidden, -1 left as it is
};

// Looks up each expected control by name, so neither the order of the states nor extra ones
// matter.
void Check(const QList<qel::ControlState>& states, const std::vector<Expect>& expected)
{
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const qel::ControlState* s = qel::FindControlState(states, QString::fromLatin1(e.name));
        // A missing control ends this call before the null pointer is used; the remaining rows are
        // skipped, but the calling test goes on.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Enabled, e.enabled);
        if (e.visible < 0)
            EXPECT_FALSE(s->Visible.has_value());
        else
            EXPECT_EQ(s->Visible.value_or(!e.visible), e.visible == 1);
    }
}

// Editing starts as allowed; a test in which blank specimens or low means matter replaces it with
// the result of EditingAllowedOnOpen.
qel::DataDocumentConditions Doc(TGridTypes type, bool estimated)
{
    qel::DataDocumentConditions c;
    c.Type = type;
    c.Estimated = estimated;
    c.Editing = true;
    return c;
}

} // namespace

TEST(DataOpenStates, DataDocumentWithAndWithoutEstimate)
{
    for (bool e : { false, true }) {
        SCOPED_TRACE(e);
        qel::DataDocumentConditions c = Doc(gtData, e);
        // Doc does not set Stabilise from the estimate. Tying it to e here lets the stabilise rows
        // expect the same flag as the estimate rows.
        c.Stabilise = e;
        Check(qel::DataOpenButtonStates(c),
            {
                { "SSDataSaveSB", true, 1 },
                { "SSDataEditSB", true, 1 },
                { "SSDataConfigSB", true, 1 },
                { "SSUndoSB", false, 1 },
                { "SSRedoSB", false, 1 },
                { "SSDataListSB", true, 1 },
                { "SSEstAllVFSB", true, 1 },
                { "SSHistogramSB", true, 1 },
                { "SSQVFPlotsSB", e, 1 },
                { "SSEstSumSB", e, 1 },
                { "SSExportSB", e, 1 },
                { "SSRegressionSB", false, 0 },
                { "SSBlandAltmanSB", false, 0 },
                { "SSLoBInputSB", e, 1 },
                { "SSLoBInputBSB", false, 0 },
                { "SSLoBInputBDSB", false, 0 },
                { "SSStabiliseSB", e, 1 },
                { "SSDataGlobalColsSB", true, -1 },
            });
        // The same conditions go through all three functions, so toolbar, menu and pop-up must
        // agree on what an estimate enables.
        Check(qel::DataOpenMenuStates(c),
            {
                { "DataFile_Save", true, -1 },
                { "QELCalculationsMenu", true, 1 },
                { "DataEdit_Repl", true, 1 },
                { "DataEdit_Sets", true, 1 },
                { "DataEdit_Insert", true, 1 },
                { "DataEdit_Editing", true, -1 },
                { "DataSummaries_SortList", true, 1 },
                { "DataSummaries_SortRegList", false, 0 },
                { "Calculations_EstAllVF", true, 1 },
                { "Calculations_EstSum", e, 1 },
                { "Calculations_QuickPlots", e, 1 },
                { "Calculations_Regression", false, 0 },
                { "Calculations_Stabilise", e, 1 },
            });
        Check(qel::DataOpenPopupStates(c),
            {
                { "GridPM_Minimum", true, 1 },
                { "GridPM_SortList", true, 1 },
                { "GridPM_SortRegList", false, 0 },
                { "GridPM_EstSum", e, 1 },
                { "GridPM_QP", e, 1 },
                { "GridPM_Regression", false, 0 },
                { "GridPM_Stabilise", e, 1 },
            });
    }
}

TEST(DataOpenStates, SDDocumentWithAndWithoutEstimate)
{
    for (bool e : { false, true }) {
        SCOPED_TRACE(e);
        // Stabilise is left as Doc returns it, and the stabilise controls are expected off even
        // with an estimate.
        const qel::DataDocumentConditions c = Doc(gtSD, e);
        Check(qel::DataOpenButtonStates(c),
            {
                { "SSDataListSB", false, 1 },
                { "SSEstFreeVFSB", true, 1 },
                { "SSQVFPlotsSB", e, 1 },
                { "SSEstSumSB", e, 1 },
                { "SSRegressionSB", false, 0 },
                { "SSLoBInputSB", e, 1 },
                { "SSStabiliseSB", false, 1 },
            });
        // A command that does not apply may be hidden here yet stay visible but disabled on the
        // toolbar: the sort list is { false, 0 } in the menu and { false, 1 } as a button.
        Check(qel::DataOpenMenuStates(c),
            {
                { "DataEdit_Repl", false, 0 },
                { "DataEdit_Sets", true, 1 },
                { "DataEdit_Insert", false, 0 },
                { "DataSummaries_SortList", false, 0 },
                { "Calculations_EstSimpleVF", true, 1 },
                { "Calculations_LoBLoD", e, 1 },
                { "Calculations_Stabilise", false, 0 },
            });
        Check(qel::DataOpenPopupStates(c),
            {
                { "GridPM_Minimum", false, 0 },
                { "GridPM_Hist", true, 1 },
                { "GridPM_LoBLoD", e, 1 },
                { "GridPM_Stabilise", false, 0 },
            });
    }
}

TEST(DataOpenStates, RegressionDocumentWithAndWithoutEstimate)
{
    for (bool e : { false, true }) {
        SCOPED_TRACE(e);
        const qel::DataDocumentConditions c = Doc(gtReg, e);
        // No row of the three tables uses e: for a regression document the listed states must be
        // the same with and without an estimate.
        Check(qel::DataOpenButtonStates(c),
            {
                { "SSDataListSB", true, 1 },
                { "SSEstAllVFSB", false, 1 },
                { "SSQVFPlotsSB", false, 0 },
                { "SSEstSumSB", false, 1 },
                { "SSRegressionSB", true, 1 },
                { "SSBlandAltmanSB", true, 1 },
                { "SSLoBInputSB", false, 0 },
                { "SSLoBInputBSB", false, 0 },
                { "SSLoBInputBDSB", false, 0 },
            });
        Check(qel::DataOpenMenuStates(c),
            {
                { "DataEdit_Sets", false, 0 },
                { "DataEdit_Insert", true, 1 },
                { "DataSummaries_SortRegList", true, 1 },
                { "Calculations_EstAllVF", false, 0 },
                { "Calculations_Export", false, 0 },
                { "Calculations_Regression", true, 1 },
                { "Calculations_BlandAltman", true, 1 },
            });
        Check(qel::DataOpenPopupStates(c),
            {
                { "GridPM_Minimum", true, 1 },
                { "GridPM_SortRegList", true, 1 },
                { "GridPM_EstAllVF", false, 0 },
                { "GridPM_Regression", true, 1 },
            });
    }
}

TEST(DataOpenStates, BlankSpecimensAndLowMeans)
{
    // Blank specimens inside the data leave editing off.
    qel::DataDocumentConditions c = Doc(gtData, true);
    c.LoBMetric = 1;
    // Taken from the rule itself, so the states below are tested with the value that the rule
    // gives for this metric.
    c.Editing = qel::EditingAllowedOnOpen(c.LoBMetric, c.LowMean);
    EXPECT_FALSE(c.Editing);
    // Just one of the three LoB input buttons is shown at a time: SSLoBInputBDSB for metric 1,
    // SSLoBInputBSB for metric 3 further down.
    Check(qel::DataOpenButtonStates(c),
        {
            { "SSDataEditSB", false, 1 },
            { "SSDataConfigSB", true, 1 },
            { "SSLoBInputSB", false, 0 },
            { "SSLoBInputBSB", false, 0 },
            { "SSLoBInputBDSB", true, 1 },
        });
    Check(qel::DataOpenMenuStates(c), { { "DataEdit_Editing", false, -1 }, { "DataEdit_Repl", false, 1 } });

    c.LoBMetric = 3;
    // The conditions are reused, so Editing still holds the result for metric 1 and has to be
    // worked out again.
    c.Editing = qel::EditingAllowedOnOpen(c.LoBMetric, c.LowMean);
    EXPECT_TRUE(c.Editing);
    Check(qel::DataOpenButtonStates(c),
        { { "SSLoBInputSB", false, 0 }, { "SSLoBInputBSB", true, 1 }, { "SSLoBInputBDSB", false, 0 } });

    // Starting afresh drops the metric set above, so ManualLoB alone must bring up SSLoBInputBSB,
    // and enabled even without an estimate.
    c = Doc(gtSD, false);
    c.ManualLoB = true;
    Check(qel::DataOpenButtonStates(c), { { "SSLoBInputSB", false, 0 }, { "SSLoBInputBSB", true, 1 } });

    c = Doc(gtData, false);
    c.LowMean = true;
    c.Editing = qel::EditingAllowedOnOpen(0, true);
    // Low means turn editing off as well, but transposing must stay available.
    Check(qel::DataOpenButtonStates(c),
        { { "SSDataEditSB", false, 1 }, { "SSDataTransposeSB", true, 1 }, { "SSUndoSB", false, 1 } });
    c = Doc(gtData, false);
    // Undo records make only undo available; redo stays disabled.
    c.UndoRecords = true;
    Check(qel::DataOpenButtonStates(c), { { "SSUndoSB", true, 1 }, { "SSUndoListSB", true, 1 } });
    Check(qel::DataOpenMenuStates(c), { { "DataEdit_Undo", true, -1 }, { "DataEdit_Redo", false, -1 } });
}

TEST(StabiliseRule, ModelsThatQualify)
{
    struct Row {
        int model;
        double p2, p3;
        bool ok;
    };
    // Model 1 qualifies with p2 at 0.5 but not at 0. Model 10 depends on both values: p3 = 1 needs
    // the non-zero p2, p3 = 2 passes even with p2 = 0, and p3 = 1.5 fails although p2 is 0.5.
    // Model -1 must be refused whatever its parameters suggest.
    const Row rows[] = {
        { 1, 0.5, 0, true },
        { 1, 0, 0, false },
        { 2, 0, 0, true },
        { 4, 0, 0, true },
        { 5, 1, 1, false },
        { 6, 1, 1, false },
        { 7, 0, 0, true },
        { 9, 0, 0, true },
        { 10, 0.5, 1, true },
        { 10, 0, 1, false },
        { 10, 0, 2, true },
        { 10, 0.5, 1.5, false },
        { -1, 1, 1, false },
    };
    for (const Row& r : rows) {
        // The trace packs model and p3 into one number: model 10 with p3 = 1.5 shows as 1015. It
        // leaves out p2, so rows that differ only there share a number.
        SCOPED_TRACE(r.model * 100 + r.p3 * 10);
        TVarFunParams vf;
        vf.SelModel = r.model;
        vf.VFPara[1][2] = r.p2;
        vf.VFPara[1][3] = r.p3;
        EXPECT_EQ(qel::StabiliseRule(gtData, true, false, vf), r.ok);
    }
    TVarFunParams vf;
    // Model 2 passes in the table above with gtData, true, false. Each call below changes just one
    // of these arguments, so a failure points to the condition that was ignored.
    vf.SelModel = 2;
    EXPECT_FALSE(qel::StabiliseRule(gtSD, true, false, vf));
    EXPECT_FALSE(qel::StabiliseRule(gtData, false, false, vf));
    EXPECT_FALSE(qel::StabiliseRule(gtData, true, true, vf));
}
