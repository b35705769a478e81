/*
 * Checks the helpers that initialise, save, clear, compare and convert the plain records behind an
 * analysis. Most tests follow one pattern: fill a record with values that differ from the
 * defaults, call one function, then check both the fields it must change and those it must leave
 * alone. Several defaults are markers rather than zeros, such as 1e30, 1e200 or -1. The arrays are
 * used from index 1. The candidate tests number their input so that each copied value tells which
 * element it came from.
 */
#include "settings/AnalysisRecords.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RoundUpTwoDigitsTest, RaisesToARoundedTwoDigitMantissa)
{
    struct Row {
        double x;
        double expected;
    };
    // Worked by hand: m = first four significant digits (three for a negative x),
    // r = nearest integer of 10 m + 1 with halves to even, result r/10 x 10^e.
    const Row rows[] = {
        { 120, 130 },
        { 123.4, 130 },
        { 125, 140 },
        { 135, 140 },
        { 1, 1.1 },
        { 0.05, 0.051 },
        { -123.4, -110 },
        { 9.96, 10.1 },
        { 1e-5, 1.1e-5 },
        { 4.449e7, 4.5e7 },
        { 1.25e-3, 1.4e-3 },
        { -0.05, -0.049 },
    };
    for (const char separator : { '.', ',' }) {
        // The extra parentheses keep this a variable; without them the line would declare a
        // function. The object lives for one pass of the loop, and both separators must give the
        // same results.
        qel::ScopedDecimalSeparator scoped((QChar(separator)));
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.x << " separator " << separator);
            EXPECT_NEAR(RoundUpTwoDigits(row.x), row.expected, std::fabs(row.expected) * 1e-14);
        }
    }
}

// Part 0 resets everything checked here. Part 1 resets the ordinary and both weighted results but
// keeps the variance function descriptions. Parts 2 and 3 reset the weighted results and the
// function of X or of Y alone. The WXY results are reset in each case. Slopes go to 1e30, standard
// errors, chi-squares and probabilities to -1, sums to 0 and the RepAdj fields to 1.
TEST(InitRegressionParamsTest, EachPartResetsItsOwnFields)
{
    TQELRegressionParams filled;
    filled.SU = filled.Sxytt = 5;
    filled.Slopeyx = filled.Slopexy = 2;
    filled.SESlopeyx = filled.SEInterceptxy = 3;
    filled.SWXU = filled.SWXtt = filled.WXSlope = filled.WXChi2 = 7;
    filled.SWYU = filled.SWYtt = filled.WYSlope = filled.WYProb = 8;
    filled.WXB1 = filled.WXJ = 1.5;
    filled.WYB1 = filled.WYJ = 2.5;
    filled.WXModel = 2;
    filled.WYModel = 3;
    filled.WXRepAdj = filled.WYRepAdj = 4;
    filled.WXTime = filled.WYTime = 44000;
    filled.WXFile = "x.kxd";
    filled.WYFile = "y.kxd";
    filled.WXYSlope = filled.WXYR2 = filled.WXYU = 9;

    for (int part = 0; part <= 3; ++part) {
        SCOPED_TRACE(part);
        TQELRegressionParams r = filled;
        InitRegressionParams(r, part);
        EXPECT_EQ(r.WXYSlope, 1e30);
        EXPECT_EQ(r.WXYR2, -1);
        EXPECT_EQ(r.WXYU, 0);

        const bool ordinary = part <= 1;
        EXPECT_EQ(r.SU, ordinary ? 0 : 5);
        EXPECT_EQ(r.Sxytt, ordinary ? 0 : 5);
        EXPECT_EQ(r.Slopeyx, ordinary ? 1e30 : 2);
        EXPECT_EQ(r.SESlopeyx, ordinary ? -1 : 3);
        EXPECT_EQ(r.SEInterceptxy, ordinary ? -1 : 3);

        const bool xWeighted = part <= 2;
        EXPECT_EQ(r.SWXtt, xWeighted ? 0 : 7);
        EXPECT_EQ(r.WXSlope, xWeighted ? 1e30 : 7);
        EXPECT_EQ(r.WXChi2, xWeighted ? -1 : 7);
        const bool yWeighted = part != 2;
        EXPECT_EQ(r.SWYtt, yWeighted ? 0 : 8);
        EXPECT_EQ(r.WYSlope, yWeighted ? 1e30 : 8);
        EXPECT_EQ(r.WYProb, yWeighted ? -1 : 8);

        const bool xFunction = part == 0 || part == 2;
        EXPECT_EQ(r.WXB1, xFunction ? 0 : 1.5);
        EXPECT_EQ(r.WXModel, xFunction ? 0 : 2);
        EXPECT_EQ(r.WXRepAdj, xFunction ? 1 : 4);
        EXPECT_EQ(r.WXFile, xFunction ? QString() : "x.kxd");
        const bool yFunction = part == 0 || part == 3;
        EXPECT_EQ(r.WYJ, yFunction ? 0 : 2.5);
        EXPECT_EQ(r.WYModel, yFunction ? 0 : 3);
        EXPECT_EQ(r.WYRepAdj, yFunction ? 1 : 4);
        EXPECT_EQ(r.WYTime, yFunction ? 0 : 44000);
        EXPECT_EQ(r.WYFile, yFunction ? QString() : "y.kxd");
    }
}

// Saving keeps a copy of values 1 to 8 eight places higher, so value 4 is 40 in slots 4 and 12
// after the reset. Slot 3 is the exception: it ends as 0 in both halves.
TEST(AxisParamsTest, SaveThenResetKeepsTheSavedLayoutButItsTickCount)
{
    TAxisParams a;
    for (int i = 1; i <= 8; ++i)
        a.Values[i] = 10 * i;
    a.Flag = true;
    SaveAxisParams(a);
    ResetAxisParams(a);
    EXPECT_EQ(a.Values[3], 0);
    EXPECT_EQ(a.Values[11], 0);
    EXPECT_FALSE(a.Flag);
    for (int i = 1; i <= 8; ++i) {
        if (i == 3)
            continue;
        EXPECT_EQ(a.Values[i], 10 * i);
        EXPECT_EQ(a.Values[i + 8], 10 * i);
    }
}

// Starts from the initialised record so that no field is left undefined, then moves the fields off
// their defaults, which lets a test see whether a field was cleared or kept.
TLoBLoD FilledLoBLoD()
{
    TLoBLoD l;
    InitLoBLoD(l);
    l.LoBMetric = 4;
    l.NumBlanks = 3;
    l.NumPSets = l.NumPRep = l.PWid = l.PDec = l.PSize = 2;
    l.NumNPSets = l.NumNPRep = l.NPWid = l.NPDec = l.NPSize = 5;
    l.BlankAdjustment = 0.25;
    l.PMaxObs = 10;
    l.NPMaxObs = 20;
    for (int i = 1; i <= 6; ++i)
        l.BlankSummary[i] = i;
    l.ReadP = l.ReadNP = l.PSetNames = l.NPSetNames = l.PTrans = l.NPTrans = true;
    l.BlankPType = "P";
    l.BlankNPType = "NP";
    l.BlankPData = "1;2";
    l.BlankNPData = "3;4";
    return l;
}

TEST(LoBLoDTest, InitGivesTheEmptyRecord)
{
    TLoBLoD l = FilledLoBLoD();
    InitLoBLoD(l);
    EXPECT_EQ(l.LoBMetric, 0);
    EXPECT_EQ(l.NumBlanks, 0);
    // The decimals go to -1 and the largest observations to -1e301, because 0 could be a real
    // value of either.
    EXPECT_EQ(l.PDec, -1);
    EXPECT_EQ(l.NPDec, -1);
    EXPECT_EQ(l.PMaxObs, -1e301);
    EXPECT_EQ(l.NPMaxObs, -1e301);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(l.BlankSummary[i], -1000000000.0);
    EXPECT_FALSE(l.ReadP || l.ReadNP || l.PSetNames || l.NPSetNames || l.PTrans || l.NPTrans);
    EXPECT_TRUE(l.BlankPData.isEmpty() && l.BlankNPType.isEmpty());
}

// The metric tells which halves are present: 2 the parametric one, 3 the other, 4 both. Clearing
// part 1 therefore turns 4 into 3 and 2 into 0, and clearing part 2 turns 4 into 2 and 3 into 0.
// Metric 1 survives clearing part 1, and parts 0 and 3 leave the metric alone.
TEST(LoBLoDTest, ClearingAPartMapsTheMetric)
{
    struct Row {
        int part, before, after;
    };
    const Row rows[] = { { 1, 4, 3 }, { 1, 2, 0 }, { 1, 3, 3 }, { 1, 1, 1 }, { 2, 4, 2 }, { 2, 3, 0 },
        { 2, 2, 2 }, { 3, 4, 4 }, { 0, 2, 2 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "part " << row.part << " metric " << row.before);
        TLoBLoD l = FilledLoBLoD();
        l.LoBMetric = row.before;
        ClearLoBLoDPart(row.part, l);
        EXPECT_EQ(l.LoBMetric, row.after);
    }
}

// The blank summary is shared by the halves: slot 3 is cleared with part 1 and slot 4 with part 2,
// each keeping the other. The blank adjustment goes with part 2.
TEST(LoBLoDTest, ClearingTheParametricPartKeepsTheOtherHalf)
{
    TLoBLoD l = FilledLoBLoD();
    ClearLoBLoDPart(1, l);
    EXPECT_EQ(l.NumBlanks, 0);
    EXPECT_EQ(l.NumPSets, 0);
    EXPECT_EQ(l.PDec, -1);
    EXPECT_EQ(l.PMaxObs, -1e301);
    EXPECT_EQ(l.BlankSummary[3], -1000000000.0);
    EXPECT_EQ(l.BlankSummary[4], 4);
    EXPECT_FALSE(l.ReadP);
    EXPECT_TRUE(l.BlankPData.isEmpty());
    EXPECT_EQ(l.NumNPSets, 5);
    EXPECT_EQ(l.NPMaxObs, 20);
    EXPECT_TRUE(l.ReadNP);
    EXPECT_EQ(l.BlankNPData, "3;4");

    TLoBLoD m = FilledLoBLoD();
    ClearLoBLoDPart(2, m);
    EXPECT_EQ(m.NumNPRep, 0);
    EXPECT_EQ(m.NPDec, -1);
    EXPECT_EQ(m.BlankSummary[4], -1000000000.0);
    EXPECT_EQ(m.BlankSummary[3], 3);
    EXPECT_EQ(m.BlankAdjustment, 0);
    EXPECT_EQ(m.BlankPData, "1;2");
    EXPECT_TRUE(m.BlankNPType.isEmpty());
}

// Two comparisons divide the record between them: one looks at the content, the other at the
// layout of the data. A change in widths, sizes or the transposed flag must show up only in the
// second.
TEST(LoBLoDTest, DiffersIgnoresCountsOfBlanksAdjustmentReadFlagsAndLayout)
{
    const TLoBLoD a = FilledLoBLoD();
    TLoBLoD b = a;
    b.NumBlanks = 99;
    b.BlankAdjustment = 3;
    b.ReadP = b.ReadNP = false;
    b.PWid = b.NPSize = 40;
    b.PTrans = false;
    EXPECT_FALSE(LoBLoDDiffers(a, b));
    EXPECT_TRUE(LoBLoDLayoutDiffers(a, b));

    TLoBLoD c = a;
    c.BlankSummary[2] += 1e-11;
    EXPECT_FALSE(LoBLoDDiffers(a, c));
    // Set from a again so that the earlier 1e-11 does not add up. The tolerance for a summary
    // value lies between 1e-11 and 1e-9.
    c.BlankSummary[2] = a.BlankSummary[2] + 1e-9;
    EXPECT_TRUE(LoBLoDDiffers(a, c));

    TLoBLoD d = a;
    d.BlankNPData = "3;5";
    EXPECT_TRUE(LoBLoDDiffers(a, d));
    EXPECT_FALSE(LoBLoDLayoutDiffers(a, d));
    // Starting again from a leaves one changed field for each check.
    d = a;
    d.NPSetNames = false;
    EXPECT_TRUE(LoBLoDDiffers(a, d));
    d = a;
    d.NumPRep = 3;
    EXPECT_TRUE(LoBLoDDiffers(a, d));
}

// Each flag set here is the opposite of its default, so a flag that the call forgets makes the
// test fail. The two IDs start at 1, not 0.
TEST(CVLineSettingsTest, InitGivesTheTableValues)
{
    TCVLineSettings s;
    s.CVID = 4;
    s.MeanValue = 3;
    s.LowerMeans[7] = 2;
    s.RetainOnExit = s.ShowAllCV = true;
    s.PlotLower = s.PlotCV = s.CVToMeanPage = false;
    InitCVLineSettings(s);
    EXPECT_EQ(s.CVID, 1);
    EXPECT_EQ(s.MeanID, 1);
    EXPECT_EQ(s.MeanValue, 0);
    EXPECT_EQ(s.LowerMeans[7], 0);
    EXPECT_FALSE(s.RetainOnExit);
    EXPECT_FALSE(s.LinesShown);
    EXPECT_TRUE(s.CVToMeanPage);
    EXPECT_TRUE(s.PlotLower);
    EXPECT_FALSE(s.PlotUpper);
    EXPECT_TRUE(s.PlotCV);
    EXPECT_FALSE(s.ShowAllCV || s.ShowAllMean);
}

TEST(GraphFunctionListTest, InitSetsLimitsAndFunctions)
{
    TGraphFunctionList l;
    l.Functions[3].SelModel = 4;
    l.Functions[3].Covar[2] = 5;
    l.UMin[2] = 1;
    l.VMax[12] = 8;
    l.Count = l.Shown = 3;
    InitGraphFunctionList(l);
    TVarFunParams fresh;
    InitVarFunParams(fresh);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(l.Functions[i], fresh);
        // A minimum of 1e200 above a maximum of 0 marks a range that holds no data yet.
        EXPECT_EQ(l.UMin[i], 1e200);
        EXPECT_EQ(l.UMax[i], 0);
        EXPECT_EQ(l.VMin[i], 1e200);
        EXPECT_EQ(l.VMax[i], 0);
        EXPECT_EQ(l.DataDF[i], 0);
        EXPECT_EQ(l.FunctionSets[i], 0);
    }
    EXPECT_EQ(l.Count, 0);
    EXPECT_EQ(l.Shown, 0);
    EXPECT_EQ(l.AllUMin, 1e200);
    EXPECT_EQ(l.AllUMax, 0);
    EXPECT_EQ(l.AllVMin, 1e200);
    EXPECT_EQ(l.AllVMax, 0);
}

// The call clears the function's parameters, its file name and time and sets the covariances to
// -1, but results such as RM and T stay. MRepAdj goes to 0 here, unlike the 1 that
// InitRegressionParams gives its RepAdj fields.
TEST(BlandAltmanTest, InitResetsOnlyTheNormalisingFunction)
{
    TBlandAltman b;
    b.MB1 = b.MJ = b.VFT = b.FTime = 2;
    b.MModel = b.MDelta = b.VFDF = 3;
    b.MRepAdj = 2;
    b.FileName = "f.kxd";
    b.RM = 4;
    b.T = 1.96;
    b.Covar[35] = 6;
    InitBlandAltman(b);
    EXPECT_EQ(b.MB1, 0);
    EXPECT_EQ(b.MJ, 0);
    EXPECT_EQ(b.VFT, 0);
    EXPECT_EQ(b.FTime, 0);
    EXPECT_EQ(b.MModel, 0);
    EXPECT_EQ(b.MRepAdj, 0);
    EXPECT_EQ(b.VFDF, 0);
    EXPECT_TRUE(b.FileName.isEmpty());
    for (int i = 1; i <= 35; ++i)
        EXPECT_EQ(b.Covar[i], -1);
    EXPECT_EQ(b.RM, 4);
    EXPECT_EQ(b.T, 1.96);

    TBlandAltmanAutoVF a;
    a.Grouped = a.UVStored = true;
    a.GroupNum = 5;
    a.SelI = 7;
    a.Approved[3] = false;
    a.VFModel[2] = 8;
    a.StoreNSets = 40;
    InitBlandAltmanAutoVF(a);
    EXPECT_FALSE(a.Grouped || a.UVStored || a.RawDiagnostic);
    EXPECT_EQ(a.GroupNum, 0);
    for (int k = 1; k <= 14; ++k) {
        EXPECT_EQ(a.BPValue[k], 1e200);
        EXPECT_EQ(a.VFModel[k], 0);
        EXPECT_TRUE(a.Approved[k]);
    }
    // The selection and the stored set count are not part of the reset.
    EXPECT_EQ(a.SelI, 7);
    EXPECT_EQ(a.StoreNSets, 40);
}

// Candidate rows whose element i holds 100 k + i, so every copy shows where it came from.
TBlandAltmanAutoVF NumberedCandidates()
{
    TBlandAltmanAutoVF a;
    for (int k = 1; k <= 14; ++k) {
        for (int i = 1; i <= 20; ++i)
            a.VFDetails[k][i] = 100 * k + i;
        a.VFTime[k] = 45000 + k;
    }
    // Rows 1 to 6 and 7 to 12 form two series, the second being the grouped one. Both have the
    // same models in the same order, except that the fifth place holds model 1 in row 5 and model
    // 3 in row 11.
    a.VFModel[1] = a.VFModel[7] = 6;
    a.VFModel[2] = a.VFModel[8] = 7;
    a.VFModel[3] = a.VFModel[9] = 8;
    a.VFModel[4] = a.VFModel[10] = 2;
    a.VFModel[5] = 1;
    a.VFModel[11] = 3;
    a.VFModel[6] = a.VFModel[12] = 4;
    a.GroupNum = 5;
    return a;
}

TVarFunParams FreshVF()
{
    TVarFunParams f;
    InitVarFunParams(f);
    return f;
}

// A row holds the parameters first and the covariances straight after them. The model decides
// where they go: models 1, 7 and 8 use parameter row 1 and covariances from 1, model 2 covariances
// 4 to 9, model 3 10 to 15 and model 4 16 to 25. For row 10 with model 2, elements 1 to 4 are
// parameters, so covariance 4 is element 5, or 1005.
TEST(AutoVFCandidateTest, CandidatesAsVarianceFunctions)
{
    const TBlandAltmanAutoVF a = NumberedCandidates();

    TVarFunParams f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 3);
    EXPECT_EQ(f.SelModel, 8);
    EXPECT_EQ(f.DefModel, 8);
    EXPECT_EQ(f.NVFAvail, 1);
    EXPECT_EQ(f.VFPara[1][1], 301);
    EXPECT_EQ(f.VFPara[1][2], 302);
    EXPECT_EQ(f.Covar[1], 303);
    EXPECT_EQ(f.Covar[3], 305);
    EXPECT_EQ(f.Covar[4], -1);

    f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 8); // model 7 from the grouped row 8
    EXPECT_EQ(f.SelModel, 7);
    EXPECT_EQ(f.VFPara[1][1], 801);
    EXPECT_EQ(f.VFPara[1][2], 0);
    EXPECT_EQ(f.Covar[1], 802);
    EXPECT_EQ(f.Covar[2], -1);

    f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 10); // model 2
    EXPECT_EQ(f.SelModel, 2);
    EXPECT_EQ(f.DefModel, 2);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(f.VFPara[2][i], 1000 + i);
    for (int i = 4; i <= 9; ++i)
        EXPECT_EQ(f.Covar[i], 1000 + i + 1);

    f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 5); // model 1 in the slot of model 3
    EXPECT_EQ(f.SelModel, 1);
    EXPECT_EQ(f.DefModel, 1);
    EXPECT_EQ(f.VFPara[1][2], 502);
    EXPECT_EQ(f.Covar[3], 505);

    f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 11); // model 3
    EXPECT_EQ(f.SelModel, 3);
    EXPECT_EQ(f.VFPara[3][3], 1103);
    EXPECT_EQ(f.Covar[10], 1104);
    EXPECT_EQ(f.Covar[15], 1109);

    f = FreshVF();
    AutoVFCandidateToVarFunParams(a, f, 12); // model 4
    EXPECT_EQ(f.SelModel, 4);
    EXPECT_EQ(f.VFPara[4][4], 1204);
    EXPECT_EQ(f.Covar[16], 1205);
    EXPECT_EQ(f.Covar[25], 1214);

    // Model 9 has no place in slot 4, so the model chosen before, 6, must survive the call.
    TBlandAltmanAutoVF other = a;
    other.VFModel[4] = 9;
    f = FreshVF();
    f.SelModel = 6;
    AutoVFCandidateToVarFunParams(other, f, 4);
    EXPECT_EQ(f.SelModel, 6);
    EXPECT_EQ(f.DefModel, 1);

    // Candidate 13 must leave the whole record as it was.
    const TVarFunParams before = f;
    AutoVFCandidateToVarFunParams(a, f, 13);
    EXPECT_EQ(f, before);
}

// The covariances land in the same places as in the variance function record, but the parameters
// get fields of their own. For model 2 elements 1 and 2 are MB1 and MB2, element 3 is MJ and
// element 4 is MDelta, while MB3 stays 0. Model 4 fills MB3 from element 3 and MJ from element 4.
TEST(AutoVFCandidateTest, CandidatesAsNormalisingFunctions)
{
    TBlandAltmanAutoVF a = NumberedCandidates();
    a.VFDetails[4][4] = 2.5; // Delta rounds half to even
    TBlandAltman b;
    InitBlandAltman(b);
    AutoVFCandidateToBlandAltman(a, b, 4);
    // An ungrouped candidate is named by a bare question mark; a grouped one, like row 9 below,
    // adds the group number.
    EXPECT_EQ(b.FileName, "?");
    EXPECT_EQ(b.FTime, 45004);
    EXPECT_EQ(b.MModel, 2);
    EXPECT_EQ(b.MRepAdj, 1);
    EXPECT_EQ(b.MB1, 401);
    EXPECT_EQ(b.MB2, 402);
    EXPECT_EQ(b.MB3, 0);
    EXPECT_EQ(b.MJ, 403);
    EXPECT_EQ(b.MDelta, 2);
    EXPECT_EQ(b.Covar[4], 405);
    EXPECT_EQ(b.Covar[9], 410);
    EXPECT_EQ(b.Covar[1], -1);

    InitBlandAltman(b);
    AutoVFCandidateToBlandAltman(a, b, 9);
    EXPECT_EQ(b.FileName, "?5");
    EXPECT_EQ(b.MModel, 8);
    EXPECT_EQ(b.MB1, 901);
    EXPECT_EQ(b.MB2, 902);
    EXPECT_EQ(b.MJ, 0);
    EXPECT_EQ(b.MDelta, 0);
    EXPECT_EQ(b.Covar[1], 903);
    EXPECT_EQ(b.Covar[3], 905);

    InitBlandAltman(b);
    AutoVFCandidateToBlandAltman(a, b, 6);
    EXPECT_EQ(b.MB3, 603);
    EXPECT_EQ(b.MJ, 604);
    EXPECT_EQ(b.Covar[25], 614);

    // Model 7 does not fit slot 11. Name, time and model are still set, but the parameters and
    // MRepAdj keep their earlier values, so MB1 stays 3.
    a.VFModel[11] = 7;
    InitBlandAltman(b);
    b.MB1 = 3;
    AutoVFCandidateToBlandAltman(a, b, 11);
    EXPECT_EQ(b.FileName, "?5");
    EXPECT_EQ(b.FTime, 45011);
    EXPECT_EQ(b.MModel, 7);
    EXPECT_EQ(b.MB1, 3);
    EXPECT_EQ(b.MRepAdj, 0);
}

} // namespace
