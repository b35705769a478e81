/*
 * Checks SetGlobalVars, which unpacks a TQELDataGrid record into process-wide variables such as
 * CurrentVF, EstimationSets and the QP display settings, and GetGlobalVars, which packs them back
 * into a grid. The tests fill a grid in memory, load it, and then inspect the variables or write
 * them to a second grid. An estimate arrives either as a block of 100 lines at the end of
 * VFEstDetails or, with a short summary, through older properties such as GVFPara. The variables
 * outlive each test, so a test has to load or reset what it relies on.
 */
#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <gtest/gtest.h>

namespace {

// Turns a 1-based position in the flat list of 25 parameters into a cell of the 5 by 5 table,
// whose indices also start at 1. For k = 8, 7 / 5 + 1 = 2 and 7 % 5 + 1 = 3, so the value is
// VFPara[2][3].
double Para(const TVarFunParams& vf, int k)
{
    return vf.VFPara[(k - 1) / 5 + 1][(k - 1) % 5 + 1];
}

// A summary of 20 own lines followed by the estimate block of 100 lines.
QStringList SummaryWithBlock(int selModel, int defModel, int nAvail)
{
    // Order and count matter, because the tests below edit lines by index. After the 20 own lines,
    // the three numbers sit at 20 to 22, the single flags at 23 to 25, the availability flags at
    // 26 to 40, the parameters at 41 to 65, the covariances at 66 to 100, the engine lines at 101
    // to 118 and the row of # signs at 119.
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("1 summary line %1").arg(i);
    lines << QString::number(selModel) << QString::number(defModel) << QString::number(nAvail);
    lines << "1"
          << "0"
          << "1"; // Hook, OfferLine, Subdivision
    // The 15 flags are three runs of five, for FitAvail, CIAvail and VFAvail. Multiples of 3 are
    // on, so flags 3, 6 and 12 set FitAvail[3], CIAvail[1] and VFAvail[2], while 4 and 14 leave
    // FitAvail[4] and VFAvail[4] off.
    for (int i = 1; i <= 15; ++i)
        lines << (i % 3 == 0 ? "1" : "0");
    // Parameters are all positive and covariances all negative, and no two values are equal, so a
    // read that is off by one line cannot pass.
    for (int k = 1; k <= 25; ++k)
        lines << FloatToStr(k * 1.125 - 0.0001);
    for (int k = 1; k <= 35; ++k)
        lines << FloatToStr(-k * 0.0625);
    for (int i = 0; i < 18; ++i)
        lines << QStringLiteral("engine line %1").arg(i);
    lines << QString(70, QLatin1Char('#'));
    return lines;
}

void MakeEstimated(TQELDataGrid& g, const QStringList& summary)
{
    g.VFEstDetails = summary;
    g.SetVFEstimated(true);
    g.GNSets = 12;
    g.GUMin = 0.5;
    g.GUMax = 250;
    g.GVMin = 0.01;
    g.GVMax = 90;
    g.GSumR = 48;
}

// Installs display defaults for the length of one test. The provider is global, so the destructor
// puts back an empty one; otherwise these defaults would leak into later tests. The lambda holds
// its own copy of the values.
struct UserDefaultsScope {
    explicit UserDefaultsScope(qel::UserDisplayDefaults d)
    {
        qel::SetUserDisplayDefaultsProvider([d] { return d; });
    }
    ~UserDefaultsScope() { qel::SetUserDisplayDefaultsProvider({}); }
};

} // namespace

TEST(SetGlobalVars, EstimateBlockRestoresEveryValue)
{
    TQELDataGrid g;
    MakeEstimated(g, SummaryWithBlock(4, 2, 2));
    EXPECT_EQ(SetGlobalVars(g), qel::GlobalVarsOutcome::Complete);
    EXPECT_EQ(CurrentVF.SelModel, 4);
    EXPECT_EQ(CurrentVF.DefModel, 2);
    EXPECT_EQ(CurrentVF.NVFAvail, 2);
    EXPECT_TRUE(CurrentVF.Hook);
    EXPECT_FALSE(CurrentVF.OfferLine);
    EXPECT_TRUE(CurrentVF.Subdivision);
    EXPECT_TRUE(CurrentVF.FitAvail[3]);
    EXPECT_FALSE(CurrentVF.FitAvail[4]);
    EXPECT_TRUE(CurrentVF.CIAvail[1]);
    EXPECT_TRUE(CurrentVF.VFAvail[2]);
    EXPECT_FALSE(CurrentVF.VFAvail[4]);
    for (int k = 1; k <= 25; ++k)
        EXPECT_DOUBLE_EQ(Para(CurrentVF, k), k * 1.125 - 0.0001) << k;
    for (int k = 1; k <= 35; ++k)
        EXPECT_DOUBLE_EQ(CurrentVF.Covar[k], -k * 0.0625) << k;
    EXPECT_EQ(EstimationSets.NSets, 12);
    EXPECT_DOUBLE_EQ(EstimationSets.UMax, 250);
    EXPECT_DOUBLE_EQ(VMax, 90);
    EXPECT_DOUBLE_EQ(EstimationSets.SumR, 48);
    EXPECT_EQ(ZeroMeanBlankWarning, 0);
}

TEST(GetGlobalVars, WithTheBlockOnlyTheSelectedModelLineIsRewritten)
{
    TQELDataGrid g;
    const QStringList summary = SummaryWithBlock(4, 2, 2);
    MakeEstimated(g, summary);
    SetGlobalVars(g);
    CurrentVF.SelModel = 3;
    // Changed in memory only. The comparison below fails if this value reaches the block, as only
    // the line at index 20, the selected model, may differ from what was loaded.
    CurrentVF.VFPara[2][1] = 777;
    TQELDataGrid copy;
    copy.VFEstDetails = g.VFEstDetails;
    copy.SetVFEstimated(true);
    GetGlobalVars(copy);
    QStringList expected = summary;
    expected[20] = QStringLiteral("3");
    EXPECT_EQ(copy.VFEstDetails, expected);
    // The older estimate properties keep the grid's defaults.
    EXPECT_EQ(copy.GVFPara[0], 0);
    EXPECT_EQ(copy.GIDelta, 0);
    EXPECT_EQ(copy.GNSets, 12);
}

TEST(SetGlobalVars, DamagedBlockDiscardsTheEstimateOnly)
{
    struct Row {
        const char* name;
        std::function<void(QStringList&)> edit;
    };
    // Each edit damages one thing in an otherwise good block of 120 lines. Index 50 is the tenth
    // parameter (41 + 9), 20 and 21 are the selected and default model, and 22 is the number of
    // functions available. The last edit keeps the final 90 lines, fewer than the 100 a block
    // needs.
    const std::vector<Row> rows = {
        { "a real that is no number", [](QStringList& l) { l[50] = QStringLiteral("1.2.3"); } },
        { "an integer that is no number", [](QStringList& l) { l[21] = QStringLiteral("two"); } },
        { "model 5", [](QStringList& l) { l[20] = QStringLiteral("5"); } },
        { "model 11", [](QStringList& l) { l[21] = QStringLiteral("11"); } },
        { "three functions available", [](QStringList& l) { l[22] = QStringLiteral("3"); } },
        { "list too short", [](QStringList& l) { l = l.mid(l.size() - 90); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TQELDataGrid g;
        QStringList summary = SummaryWithBlock(4, 2, 2);
        row.edit(summary);
        MakeEstimated(g, summary);
        g.QPTitle = QStringLiteral("kept");
        EXPECT_EQ(SetGlobalVars(g), qel::GlobalVarsOutcome::EstimateDiscarded);
        EXPECT_FALSE(g.VFEstimated());
        EXPECT_TRUE(g.VFEstDetails.isEmpty());
        // A discarded estimate leaves no half-read values: the model goes to 0 and the numbers to
        // -1, while the rest of the grid, such as the title, still loads.
        EXPECT_EQ(CurrentVF.SelModel, 0);
        EXPECT_EQ(CurrentVF.Covar[1], -1);
        EXPECT_EQ(Para(CurrentVF, 3), -1);
        EXPECT_EQ(QPTitle, QStringLiteral("kept"));
    }
}

TEST(SetGlobalVars, OlderEstimateProperties)
{
    TQELDataGrid g;
    g.VFEstDetails = { QStringLiteral("0 File") };
    g.SetVFEstimated(true);
    g.GUMin = 1;
    g.GUMax = 100;
    // GVFPara[i] = 0.5 + i makes each source slot recognisable in the results: 0.5 is slot 0 and
    // lands in parameter 6, 3.5 is slot 3 and lands in covariance 4, 9.5 is slot 9 and lands in
    // parameter 1. Parameter 9 comes from GIDelta instead.
    for (int i = 0; i < 14; ++i)
        g.GVFPara[i] = 0.5 + i;
    g.GIDelta = 1;
    SetGlobalVars(g);
    EXPECT_EQ(CurrentVF.SelModel, 2);
    EXPECT_EQ(CurrentVF.DefModel, 2);
    EXPECT_EQ(CurrentVF.NVFAvail, 1);
    EXPECT_DOUBLE_EQ(Para(CurrentVF, 6), 0.5);
    EXPECT_DOUBLE_EQ(Para(CurrentVF, 8), 2.5);
    EXPECT_DOUBLE_EQ(Para(CurrentVF, 9), 1);
    EXPECT_DOUBLE_EQ(CurrentVF.Covar[4], 3.5);
    EXPECT_DOUBLE_EQ(Para(CurrentVF, 1), 9.5);
    EXPECT_DOUBLE_EQ(CurrentVF.Covar[3], 13.5);
    EXPECT_TRUE(CurrentVF.CIAvail[2]);
    EXPECT_FALSE(CurrentVF.OfferLine);
    EXPECT_EQ(Para(CurrentVF, 3), -1);
    EXPECT_EQ(Para(CurrentVF, 25), -1);

    // Making the line available raises the function count to 2 and the default model to 1, but the
    // selection stays at 2 until QPLine is set as well.
    g.QPLineAvail = true;
    SetGlobalVars(g);
    EXPECT_EQ(CurrentVF.DefModel, 1);
    EXPECT_EQ(CurrentVF.NVFAvail, 2);
    EXPECT_EQ(CurrentVF.SelModel, 2);
    EXPECT_TRUE(CurrentVF.FitAvail[1]);

    g.QPLine = true;
    SetGlobalVars(g);
    EXPECT_EQ(CurrentVF.SelModel, 1);

    // Written back: the older properties from the record, QPLine from the selected model.
    TQELDataGrid copy;
    GetGlobalVars(copy);
    EXPECT_EQ(copy.GVFPara, g.GVFPara);
    EXPECT_EQ(copy.GIDelta, 1);
    EXPECT_TRUE(copy.QPLine);
    EXPECT_TRUE(copy.QPLineAvail);
}

TEST(SetGlobalVars, ZeroSetMeanWarnsTheLimitOfBlank)
{
    TQELDataGrid g;
    MakeEstimated(g, SummaryWithBlock(2, 2, 1));
    // Only the smallest set mean differs from the first test, where 0.5 gave no warning.
    g.GUMin = 0;
    SetGlobalVars(g);
    EXPECT_EQ(ZeroMeanBlankWarning, 1);
}

TEST(SetGlobalVars, QuickPlotFallbacks)
{
    UserDefaultsScope user({ 9, false, true, true, true, false, false });
    TQELDataGrid g;
    g.DataType = QStringLiteral("TSH mU/L");
    // With QPUserPrefs on, the file's own settings count, and a stored style of 0 becomes 1. With
    // it off, the stored 4 gives way to the user's 9. An empty X label falls back to DataType; a
    // filled one is kept.
    g.QPDataStyle = 0;
    g.QPUserPrefs = true;
    g.QPCVMax = 35;
    SetGlobalVars(g);
    EXPECT_EQ(QPDataStyle, 1);
    EXPECT_EQ(QPDataXLabel, QStringLiteral("TSH mU/L"));
    EXPECT_EQ(QPCVMax, 35);
    g.QPUserPrefs = false;
    g.QPDataStyle = 4;
    g.QPDataXLabel = QStringLiteral("Concentration");
    SetGlobalVars(g);
    EXPECT_EQ(QPDataStyle, 9);
    EXPECT_EQ(QPDataXLabel, QStringLiteral("Concentration"));
}

TEST(GetGlobalVars, DisplayFlagsFollowTheUserUnlessTheFileKeepsItsOwn)
{
    UserDefaultsScope user({ 3, false, true, true, true, false, false });
    TQELDataGrid g;
    SetGlobalVars(g);
    // These two flags contradict the user's defaults, so the first write must replace them and the
    // second, with QPUserPrefs on, must keep them.
    QPVarData = true;
    QPCVCI = true;
    QPUserPrefs = false;
    TQELDataGrid copy;
    GetGlobalVars(copy);
    EXPECT_FALSE(copy.QPVarData);
    EXPECT_TRUE(copy.QPSDData);
    EXPECT_TRUE(copy.QPCVData);
    EXPECT_TRUE(copy.QPVarCI);
    EXPECT_FALSE(copy.QPCVCI);
    QPUserPrefs = true;
    GetGlobalVars(copy);
    EXPECT_TRUE(copy.QPVarData);
    EXPECT_TRUE(copy.QPCVCI);
    EXPECT_FALSE(copy.QPSDData == false);
}

TEST(SetGlobalVars, RegressionDocumentNeverOffersTheLine)
{
    TQELDataGrid reg;
    reg.GridType = gtReg;
    reg.QPLineAvail = true;
    reg.QPLine = true;
    ResetReg();
    RegDetailSettings.RegText[1] = QStringLiteral("from before");
    // The line is refused although both line properties are set, because the grid type decides.
    SetGlobalVars(reg);
    EXPECT_EQ(CurrentVF.SelModel, 2);
    EXPECT_EQ(CurrentVF.DefModel, 2);
    EXPECT_FALSE(CurrentVF.OfferLine);
    EXPECT_EQ(Para(CurrentVF, 6), 0);
    // An empty record gives the regression defaults.
    EXPECT_TRUE(RegDetailSettings.RegText[1].isEmpty());

    RegDetailSettings.RegText[1] = QStringLiteral("kept");
    TQELDataGrid data;
    // A grid that is not a regression leaves the regression texts alone.
    SetGlobalVars(data);
    EXPECT_EQ(RegDetailSettings.RegText[1], QStringLiteral("kept"));
}

TEST(GlobalVars, RegressionRecordsTravelThroughTheGrid)
{
    TQELDataGrid reg;
    reg.GridType = gtReg;
    SetGlobalVars(reg);
    RegParams.WYB1 = 0.75;
    RegParams.WYJ = 2;
    RegParams.WYModel = 3;
    RegParams.WYTime = 45000;
    RegDetailSettings.RegText[6] = QStringLiteral("Y label");
    BlandAltmanState.MModel = 0;
    BADisplaySettings.BAInt[3] = 11;
    GetGlobalVars(reg);
    EXPECT_EQ(reg.QELRegDetails.count(QChar(0x7f)), 153);
    EXPECT_EQ(reg.SUnused2.count(QChar(0x7f)), 58);
    // Clearing the records between the write and the read ensures that the values checked below
    // can only have come back through the grid.
    RegParams = {};
    RegDetailSettings.RegText[6].clear();
    BADisplaySettings.BAInt[3] = 1;
    reg.QELVersion = 200;
    SetGlobalVars(reg);
    EXPECT_DOUBLE_EQ(RegParams.WYB1, 0.75);
    EXPECT_EQ(RegParams.WYModel, 3);
    EXPECT_EQ(RegDetailSettings.RegText[6], QStringLiteral("Y label"));
    EXPECT_EQ(BADisplaySettings.BAInt[3], 11);
}

TEST(SetGlobalVars, BlankSpecimensByVersion)
{
    TQELDataGrid g;
    g.IUnused1 = 300;
    g.SUnused1 = QStringLiteral("0.1") + QChar(30) + QStringLiteral("manual record");
    // Version 109 ignores the blank fields: no error is reported and the earlier manual text is
    // cleared. From 110 the same fields are read, and 300 gives read error 2 with the metric at 0,
    // yet the text after the QChar(30) separator is still taken.
    g.QELVersion = 109;
    LoBManualText = QStringLiteral("previous");
    SetGlobalVars(g);
    EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
    EXPECT_TRUE(LoBManualText.isEmpty());
    EXPECT_EQ(BlankReadError, 0);

    g.QELVersion = 110;
    SetGlobalVars(g);
    EXPECT_EQ(BlankReadError, 2);
    EXPECT_EQ(BlankSpecimensWork.LoBMetric, 0);
    EXPECT_EQ(LoBManualText, QStringLiteral("manual record"));
    EXPECT_EQ(LoBManualTextSaved, LoBManualText);

    // Once the integer is accepted, an adjustment that is no number raises an exception instead of
    // setting BlankReadError.
    g.IUnused1 = 102;
    g.SUnused1 = QStringLiteral("not a number");
    EXPECT_THROW(SetGlobalVars(g), qel::EBlankAdjustmentError);
}

TEST(GetGlobalVars, BlankSpecimensWrittenForEveryGridType)
{
    for (TGridTypes type : { gtData, gtSD, gtReg }) {
        SCOPED_TRACE(int(type));
        TQELDataGrid g;
        g.GridType = type;
        InitLoBLoD(BlankSpecimens);
        BlankSpecimens.LoBMetric = 1;
        BlankSpecimens.NumBlanks = 3;
        BlankSpecimens.BlankAdjustment = 0.125;
        GetGlobalVars(g);
        // Metric 1 and three blanks are packed into one integer, 1 * 100 + 3 = 103.
        EXPECT_EQ(g.IUnused1, 103);
        EXPECT_EQ(g.SUnused1, QStringLiteral("0.125"));
    }
    // BlankSpecimens is shared, so it is reset for the tests that follow.
    InitLoBLoD(BlankSpecimens);
}

TEST(GlobalVars, LowMeanTravelsInTheSpareFlag)
{
    TQELDataGrid g;
    g.BUnused2 = true;
    SetGlobalVars(g);
    EXPECT_TRUE(LowMeanAllowed);
    LowMeanAllowed = false;
    GetGlobalVars(g);
    EXPECT_FALSE(g.BUnused2);
}
