/*
 * Checks the rules behind the quick plot's settings: the model's description, the zero-origin box,
 * the CV read out at a mean, and the snapshots that tell whether a change is visible and bring the
 * old settings back. Part of the state lies in the globals CurrentVF and CVLineSettings, so the
 * tests that use them call ResetProgramState first. The snapshot tests take a snapshot, alter the
 * settings, ask for each graph type whether the drawn graph would differ, and restore.
 */
#include "platform/ProgramState.h"
#include "quickplot/QuickPlotGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(QuickPlotGroupRules, ModelDescriptions)
{
    struct Row {
        const char* name;
        // With model 1, avail 1 gives the constant-variance text and a disabled box, while avail 3
        // gives the plain straight-line text and an enabled one.
        int defModel, avail;
        double b2, k;
        const char* text;
        bool enabled;
    };
    // The texts must match to the character: two blanks follow the semicolon, except in the row
    // for model 10 with B2 0 and K 1, which has one.
    const Row rows[] = {
        { "line, only model", 1, 1, 0, 0, "Constant variance. Default is straight line;  V = B1 + B2*U",
            false },
        { "line", 1, 3, 0, 0, "Default is straight line function;  V = B1 + B2*U", true },
        { "standard", 2, 3, 0, 0, "Default is standard 3-parameter function;  V = (B1 + B2*U)**J", false },
        { "alternative", 3, 3, 0, 0, "Default is alternative 3-parameter function;  V = B1 + B2*(U**J)",
            true },
        { "four", 4, 3, 0, 0, "Default is 4-parameter function;  V = B1 + B2*U + B3*(U**J)", true },
        { "constant variance", 6, 1, 0, 0, "User specified constant variance model;  V = B1", false },
        { "constant CV", 7, 1, 0, 0, "User specified constant CV model;  V = B1*(U**2)", false },
        { "mixed", 8, 1, 0, 0, "User specified mixed model;  V = B1 + B2*(U**2)", false },
        { "constrained power", 9, 1, 0, 0, "User specified constrained power model;  V = (B1 + B2*U)**K",
            false },
        { "model 10, B2 0 and K 1", 10, 1, 0, 1, "Constant variance. Default is straight line; V = B1 + B2*U",
            false },
        { "model 10", 10, 1, 0.5, 1.5, "User specified constrained power model;  V = B1 + B2*(U**K)", false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TVarFunParams vf;
        vf.DefModel = r.defModel;
        vf.NVFAvail = r.avail;
        // Both values go into row 1 of VFPara and matter for model 10: B2 0 with K 1 is described
        // as constant variance, B2 0.5 with K 1.5 as the constrained power model.
        vf.VFPara[1][2] = r.b2;
        vf.VFPara[1][3] = r.k;
        const qel::QPModelDescription d = qel::QuickPlotModelDescription(vf);
        EXPECT_TRUE(d.Known);
        EXPECT_EQ(d.Text, QString::fromLatin1(r.text));
        EXPECT_EQ(d.CheckBoxEnabled, r.enabled);
    }
    // A number that is no model gives Known false, yet leaves the check box enabled.
    TVarFunParams unknown;
    unknown.DefModel = -1;
    EXPECT_FALSE(qel::QuickPlotModelDescription(unknown).Known);
    EXPECT_TRUE(qel::QuickPlotModelDescription(unknown).CheckBoxEnabled);
}

TEST(QuickPlotGroupRules, ZeroOriginBox)
{
    struct Row {
        const char* name;
        bool linear, reachZero;
        double uMin, uMax;
        bool allowed;
    };
    // The ratio is uMax / uMin, with 2 included and 6 excluded: 3 to 6 gives 2 and is allowed, 4
    // to 6 gives 1.5 and is not. The two rows with 1 to 4 have a ratio of 4, which would pass, so
    // there the flag alone refuses.
    const Row rows[] = {
        { "ratio exactly 2", true, false, 3, 6, true },
        { "ratio exactly 6", true, false, 1, 6, false },
        { "ratio below 2", true, false, 4, 6, false },
        { "means reach zero", true, true, 1, 4, false },
        { "logarithmic axis", false, false, 1, 4, false },
        { "0 / 0", true, false, 0, 0, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::ZeroOriginAllowed(r.linear, r.reachZero, r.uMin, r.uMax), r.allowed);
    }
}

TEST(QuickPlotGroupRules, ReadOutCVAtTheMean)
{
    qel::ResetProgramState();
    qel::QuickPlotSource d;
    d.VF.SelModel = 8; // V = 1 + 0.0025 u^2
    d.VF.VFPara[1][1] = 1;
    d.VF.VFPara[1][2] = 0.0025;
    d.UMin = 0;
    d.UMax = 100;
    qel::TQPSettings s = qel::DefaultQPSettings();
    s.QPAdjustRep = 2;
    // UpdateCV takes the mean from this global and writes its result back into MeanCVs of the same
    // global.
    CVLineSettings.MeanValue = 10;
    qel::UpdateCV(s, d);
    // At mean 10 the variance is 1 + 0.0025 x 100 = 1.25; two replicates halve it to 0.625, the SD
    // is 0.7906 and the CV 7.906 %.
    EXPECT_NEAR(CVLineSettings.MeanCVs[1], 100 * std::sqrt(1.25 / 2) / 10, 1e-12);
    CVLineSettings.MeanValue = 0; // inside the range but no CV at zero
    qel::UpdateCV(s, d);
    // The 7.906 of the first call must be overwritten, not left standing.
    EXPECT_EQ(CVLineSettings.MeanCVs[1], 0);
    // Above UMax, so outside the range of the means: this gives 0 as well.
    CVLineSettings.MeanValue = 150;
    qel::UpdateCV(s, d);
    EXPECT_EQ(CVLineSettings.MeanCVs[1], 0);
}

TEST(QuickPlotGroupRules, SnapshotRestoresAndCompares)
{
    qel::ResetProgramState();
    qel::TQPSettings s = qel::DefaultQPSettings();
    // The selected model is a global and no part of s, but the snapshot has to hold it too, as the
    // restore at the end shows.
    CurrentVF.SelModel = 3;
    s.QPTitle = QStringLiteral("Run");
    s.QPVarPlotTitle = s.QPSDPlotTitle = s.QPCVPlotTitle = true;
    const qel::TQPGroupSnapshot snap = qel::SnapshotGroupSettings(s);
    // Equal to the three title switches set in s, so these cause no difference in the comparisons
    // below.
    const qel::TQPTitleFlags applied { true, true, true };
    EXPECT_FALSE(qel::GroupSnapshotDiffers(snap, s, 1, applied, true));
    s.QPTitle = QStringLiteral("run");
    // Titles are compared with regard to case: "Run" against "run" counts as a change.
    EXPECT_TRUE(qel::GroupSnapshotDiffers(snap, s, 1, applied, true));
    s.QPTitle = QStringLiteral("Run");
    s.QPDataXLabel = QStringLiteral("  ");
    EXPECT_FALSE(qel::GroupSnapshotDiffers(snap, s, 1, applied, true)); // blanks only: same markup
    s.QPDataStyle = 5;
    EXPECT_TRUE(qel::GroupSnapshotDiffers(snap, s, 1, applied, true));
    EXPECT_FALSE(qel::GroupSnapshotDiffers(snap, s, 3, applied, true)); // CV data are not drawn
    // Changed after the last comparison, so that the restore has both a setting and the global
    // model to bring back.
    s.QPLinear = false;
    CurrentVF.SelModel = 2;
    qel::RestoreGroupSettings(snap, s);
    EXPECT_TRUE(s.QPLinear);
    EXPECT_EQ(s.QPDataStyle, 1);
    EXPECT_EQ(CurrentVF.SelModel, 3);
}

} // namespace

#include "quickplot/QuickPlotGraphOptions.h"

namespace {

TEST(QuickPlotGraphRules, VisibleMarksCompareAsSets)
{
    const auto visible = [](double x) { return 1 < x && x <= 100; }; // XEdge 1, XMax 100
    struct Row {
        const char* name;
        bool onA;
        double a1, a2;
        bool onB;
        double b1, b2;
        bool differ;
    };
    const Row rows[] = {
        { "same marks", true, 5, 50, true, 5, 50, false },
        { "exchanged marks", true, 5, 50, true, 50, 5, false },
        { "one moved", true, 5, 50, true, 6, 50, true },
        { "switched off", true, 5, 50, false, 5, 50, true },
        { "a mark at the left edge is not drawn", true, 1, 50, true, 0.5, 50, false },
        { "a mark at the right end is drawn", true, 100, 50, true, 50, 99, true },
        { "nothing drawn, nothing asked", false, 5, 50, false, 5, 50, false },
        { "nothing drawn, an invisible one asked", false, 5, 50, true, 0, 200, false },
        { "nothing drawn, a visible one asked", false, 5, 50, true, 0, 20, true },
        { "two against one", true, 5, 50, true, 5, 0, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Marks that are not visible drop out first, and the order of the rest does not count: 1
        // and 50 against 0.5 and 50 leaves 50 on both sides, so nothing differs, while 5 and 50
        // against 5 and 0 leaves two marks against one.
        EXPECT_EQ(qel::VisibleMarksDiffer(r.onA, r.a1, r.a2, r.onB, r.b1, r.b2, visible), r.differ);
    }
}

TEST(QuickPlotGraphRules, CancelTestFollowsWhatIsDrawn)
{
    qel::ResetProgramState();
    qel::TQPSettings s = qel::DefaultQPSettings();
    // The last value, 20, is the top of the CV axis, which decides below whether the reference
    // line is drawn.
    const qel::TQPDrawnState drawn { true, true, true, 10, 5, 1, 100, 20 };
    const qel::TQPGraphSnapshot snap = qel::SnapshotGraphSettings(s, drawn);
    EXPECT_FALSE(qel::GraphGraphChanged(snap, s, 3, drawn));
    s.QPRefLine = true;
    s.QPRefLinePos = 25; // above the CV axis top of 20: not drawn
    EXPECT_FALSE(qel::GraphGraphChanged(snap, s, 3, drawn));
    s.QPRefLinePos = 15;
    EXPECT_TRUE(qel::GraphGraphChanged(snap, s, 3, drawn));
    EXPECT_FALSE(qel::GraphGraphChanged(snap, s, 1, drawn)); // the variance plot shows no line
    // Type 1 reported no change just before, so this switch alone turns its answer.
    s.QPVarMinorX = true;
    EXPECT_TRUE(qel::GraphGraphChanged(snap, s, 1, drawn));
    qel::RestoreGraphSettings(snap, s);
    EXPECT_FALSE(s.QPRefLine);
    EXPECT_FALSE(s.QPVarMinorX);
    qel::TQPDrawnState fewer = drawn;
    fewer.DataInRange = false;
    // The settings are back to those of the snapshot by now, so the changed flag alone makes the
    // difference for type 3; type 4 does not depend on it.
    EXPECT_TRUE(qel::GraphGraphChanged(snap, s, 3, fewer));
    EXPECT_FALSE(qel::GraphGraphChanged(snap, s, 4, fewer));
}

} // namespace
