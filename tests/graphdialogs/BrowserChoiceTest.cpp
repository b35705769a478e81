/*
 * Checks the rules by which the data file browser accepts or refuses a chosen file. The tests
 * write files to a scratch folder, pass a path and a purpose tag to CheckBrowserChoice and compare
 * the answer. Tag 1 opens a file, 2 starts a graph, 3 compares histograms, 4 and 5 fetch weights
 * for X and Y, and 6 normalises Bland-Altman differences. An accepted choice hands its data over
 * through globals and a refused one must leave them alone, so the tests prepare these globals
 * before a call and inspect them after it. The last test goes through the browser window itself.
 */
#include "graphdialogs/BrowserChoice.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"

#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graph/VFFileChecks.h"
#include "graphdialogs/BrowserHandOver.h"
#include "numeric/Distributions.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"

#include "common/EstimatedDataFile.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

// Standard model V = (B1 + B2 U)^J with intervals.
TVarFunParams StandardModel(double b1, double b2, double j)
{
    // This estimate has its flags and parameters in slot 2, which is why tests below use
    // CIAvail[2] and VFPara[2][2], the latter being B2.
    return qeltest::StandardModelEstimate(b1, b2, j);
}

// The third and fourth values are statistics, not parameters. A weighting function made from this
// estimate must have 0 and 1 in those places, so their large values would show up at once if they
// were copied.
TVarFunParams StraightLine(double b1, double b2)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 1;
    vf.NVFAvail = 1;
    vf.FitAvail[1] = vf.VFAvail[1] = vf.CIAvail[1] = true;
    vf.VFPara[1] = { { b1, b2, 100003, 100007, 2 } }; // with the stored Log[LR] statistics
    vf.Covar[1] = 0.1;
    return vf;
}

// The model number m goes into SelModel while the parameters sit in slot 1, so slot and model
// number differ: model 8 is found in VFPara[1].
TVarFunParams SimpleModel(int m, double b1, double b2, double k)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = m;
    vf.NVFAvail = 1;
    vf.FitAvail[1] = vf.VFAvail[1] = vf.CIAvail[1] = true;
    vf.VFPara[1] = { { b1, b2, k, 0, 2 } };
    vf.Covar[1] = 0.1;
    return vf;
}

// Begins with two spaces because the expected texts append it directly to a finished sentence.
const QString Refresh = QStringLiteral("  Click the Refresh button to update the list of valid files.");

class BrowserChoice : public ::testing::Test {
protected:
    // The separator is a global setting, so it is set for each test and not left as an earlier one
    // had it.
    void SetUp() override { qel::SetDecimalSeparator(QLatin1Char('.')); }
    // Fields that the caller does not name in spec keep their defaults. Loops may use one name
    // again, since each row writes its file before checking it.
    QString File(const char* name, qeltest::EstimatedFileSpec spec)
    {
        const QString path = folder.file(name);
        qeltest::WriteEstimatedFile(path, spec);
        return path;
    }
    qeltest::ScratchFolder folder;
};

} // namespace

TEST_F(BrowserChoice, RefusalsOfTheFileChecks)
{
    const QString other = File("afp.KXD", { .dataType = "AFP", .estimate = StandardModel(0.5, 0.1, 2) });
    // Keeps the default data type, which agrees with the \"TSH\" passed below, so for the weights
    // it is refused for the missing estimate and not for its type.
    const QString plain = File("plain.KXD", { .estimated = false });
    const QString damaged = File("bad.KXD", { .damagedBlock = true, .estimate = StandardModel(0.5, 0.1, 2) });
    const QString gone = folder.file("gone.KXD");
    // The common start of the type refusals; the rest of the sentence names what the type was
    // compared with and depends on the tag.
    const QString mismatch = QStringLiteral("Invalid file selection.  The Data Type;\r\r\"AFP\"\r\r");
    // The files differ in what is wrong with them: absent, another data type, no estimate or a
    // damaged one. The text therefore tells which check refused the file, and the tag decides
    // whether that check applies at all.
    struct Row {
        const char* name;
        int tag;
        QString path;
        bool canClose;
        QString text;
    } rows[] = {
        { "missing file, open", 1, gone, false,
            "Could not find file\r\r" + gone + "\r\rClick the Refresh button to update the list of files." },
        { "missing file, weights", 4, gone, false,
            "Could not find file\r\r" + gone + "\r\rClick the Refresh button to update the list of files." },
        { "open takes any existing file", 1, plain, true, "" },
        { "new graph, not estimated", 2, plain, false,
            "Invalid file selection.  The variance function has not been estimated." + Refresh },
        { "histogram, other type", 3, other, false,
            mismatch + "does not match the Data Type of the currently open file." + Refresh },
        { "X weights, other type", 4, other, false,
            mismatch + "does not match the Data Type of the regression data." + Refresh },
        { "Y weights, other type", 5, other, false,
            mismatch + "does not match the Data Type of the regression data." + Refresh },
        { "Bland-Altman, other type", 6, other, false,
            mismatch + "does not match the Data Type of the Bland-Altman data." + Refresh },
        { "not estimated", 4, plain, false,
            "Invalid file selection.  The variance function has not been estimated." + Refresh },
        { "damaged estimate", 5, damaged, false,
            "Error reading the selected file.  File corrupted?" + Refresh },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The third argument is the data type the file has to match. The last is the time that is
        // stored with an accepted weighting or normalising function.
        const qel::BrowserChoiceResult res = qel::CheckBrowserChoice(r.tag, r.path, "TSH", 46000);
        EXPECT_EQ(res.CanClose, r.canClose);
        EXPECT_EQ(res.Text, r.text);
    }
}

TEST_F(BrowserChoice, NewGraphHandsOverTypeAndHeader)
{
    const QString path
        = File("g.KXS", { .type = gtSD, .dataType = "AFP", .estimate = StandardModel(1, 0.1, 2) });
    // The data type passed is empty and the file's is AFP, yet it is accepted: a new graph takes
    // its type from the file and does not have to match one.
    EXPECT_TRUE(qel::CheckBrowserChoice(2, path, "", 1).CanClose);
    EXPECT_EQ(NewGraphDataType, "AFP");
    EXPECT_EQ(NewGraphHeader, "Run of March");
}

TEST_F(BrowserChoice, HistogramComparisonRange)
{
    THistConfigComp pending;
    // An accepted comparison is written through this pointer, so the test can look at the result
    // in pending.
    HistConfigCompTarget = &pending;
    // Has the same parameters as same.KXD, which is the ground for refusing that file. other.KXD
    // differs in B2 alone, 0.2 against 0.1.
    CurrentVF = StandardModel(0.5, 0.1, 2);
    const QString same = File("same.KXD", { .estimate = StandardModel(0.5, 0.1, 2), .uMin = 0, .uMax = 40 });
    const QString other
        = File("other.KXD", { .estimate = StandardModel(0.5, 0.2, 2), .uMin = 0, .uMax = 40 });
    // The files cover 0 .. 40, with the 0 raised to 1e-10. A histogram from 41 lies above that,
    // and one that ends at exactly 1e-10 touches the range without overlapping it, so both are
    // refused.
    struct Row {
        const char* name;
        double low, high;
        QString path;
        bool accepted;
        const char* textStart;
    } rows[] = {
        { "range above the file's", 41, 60, other, false, "Unsuitable file selection.  The range of" },
        { "range below the file's lowest mean 1e-10", 0, 1e-10, other, false,
            "Unsuitable file selection.  The range of" },
        { "identical function", 1, 30, same, false,
            "Unsuitable file selection.  The variance function is identical" },
        { "overlapping, different", 1, 30, other, true, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Emptied for each row, so that after a refusal it can be compared with a default object.
        pending = {};
        HistMeanLow = r.low;
        HistMeanHigh = r.high;
        const qel::BrowserChoiceResult res = qel::CheckBrowserChoice(3, r.path, "TSH", 1);
        EXPECT_EQ(res.CanClose, r.accepted);
        // Compares as many characters as textStart has, because the refusals about the range go on
        // after the part given here.
        EXPECT_EQ(res.Text.left(int(strlen(r.textStart))), QString::fromLatin1(r.textStart));
        if (r.accepted) {
            EXPECT_EQ(pending.ConfigCompFileName, other);
            EXPECT_EQ(pending.ConfigCompUMin, 1e-10); // a lowest mean below 1e-10 is raised to it
            EXPECT_EQ(pending.ConfigCompUMax, 40);
            EXPECT_EQ(pending.ConfigCompAdjustRep, 3);
            EXPECT_EQ(pending.ConfigCompVF.VFPara[2][2], 0.2);
        } else {
            EXPECT_EQ(pending, THistConfigComp {});
        }
    }
}

TEST_F(BrowserChoice, WeightingFunctionSlots)
{
    // X weights are checked over the range in EstimationSets and Y weights over VMin .. VMax, so
    // both ranges are set before either tag is used.
    EstimationSets.UMin = 1;
    EstimationSets.UMax = 40;
    VMin = 2;
    VMax = 50;
    // b holds the expected B1 to B4. A line with a slope is handed over as model 2 with exponent
    // 1, (0.5 + 0.25 U)^1, and a slope of 1e-11 is treated as none and gives model 10. The last
    // line is 0.5 - 1 = -0.5 already at U = 1, hence the refusal.
    struct Row {
        const char* name;
        int tag;
        TVarFunParams vf;
        bool accepted;
        int model;
        double b[4];
    } rows[] = {
        { "straight line with a slope", 4, StraightLine(0.5, 0.25), true, 2, { 0.5, 0.25, 0, 1 } },
        { "straight line without slope", 5, StraightLine(0.5, 1e-11), true, 10, { 0.5, 1e-11, 0, 1 } },
        { "standard model", 4, StandardModel(0.5, 0.1, 2), true, 2, { 0.5, 0.1, 0, 2 } },
        { "simple model 8", 5, SimpleModel(8, 0.5, 0.01, 0), true, 8, { 0.5, 0.01, 0, 2 } },
        { "negative variances over X", 4, StraightLine(0.5, -1), false, 0, {} },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Clears what the previous row handed over. Otherwise its file name would still be there
        // when a refusal, or the axis not chosen, is expected to have none.
        ResetBrowserHandOver();
        const QString path = File("w.KXD", { .estimate = r.vf });
        const qel::BrowserChoiceResult res = qel::CheckBrowserChoice(r.tag, path, "TSH", 46000.5);
        EXPECT_EQ(res.CanClose, r.accepted);
        const bool x = r.tag == 4;
        if (!r.accepted) {
            EXPECT_EQ(res.Text,
                "The selected variance function cannot be used as a weighting function because it predicts "
                "zero or "
                "negative variances over part of the range of X-values.");
            EXPECT_TRUE(XWeightFileName.isEmpty());
            continue;
        }
        EXPECT_EQ(x ? XWeightFileName : YWeightFileName, path);
        EXPECT_EQ(x ? XWeightTime : YWeightTime, 46000.5);
        EXPECT_TRUE(x ? XWeightFromFile : YWeightFromFile);
        EXPECT_EQ(x ? XWeightModel : YWeightModel, r.model);
        const auto& B = x ? XWeightB : YWeightB;
        // B is used from index 1 and the table from 0, hence the shift by one.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(B[i], r.b[i - 1]) << i;
        // A choice for one axis must not fill in the weights of the other.
        EXPECT_TRUE((x ? YWeightFileName : XWeightFileName).isEmpty());
    }
}

TEST_F(BrowserChoice, NormalisingFunction)
{
    // Stands for an earlier choice. Its values differ from those of the files below, so a refusal
    // that overwrote part of the state would be seen.
    TBlandAltman before;
    before.FileName = "previous.KXD";
    before.MModel = 8;
    before.VFDF = 30;
    before.MinX = 1;
    before.MaxX = 40;
    // The function itself is the one accepted in the last row; without the interval flag of its
    // slot it has to be refused.
    TVarFunParams noCI = StandardModel(0.5, 0.1, 2);
    noCI.CIAvail[2] = false;
    // The two model 7 rows differ in the shift alone. V = B1 U^2 is zero at U = 0, so it is
    // refused once the means are shifted. In the third row 14 - 12 - 3 = -1 degrees of freedom
    // remain, which gets the same text as missing intervals.
    struct Row {
        const char* name;
        TVarFunParams vf;
        double shift;
        double validObs;
        bool accepted;
        const char* text;
    } rows[] = {
        { "model 7 with shifted means", SimpleModel(7, 0.01, 0, 0), 1.5, 40, false,
            "The selected variance function (V = B1*(U**2)) cannot be used for normalisation purposes when "
            "one or "
            "more Mean values is zero or negative." },
        { "no intervals", noCI, 0, 40, false,
            "Confidence intervals could not be calculated for the selected variance function, but a variance "
            "function "
            "uncertainty estimate is essential for back-transforming Bland-Altman confidence intervals." },
        { "fewer than one degree of freedom left", StandardModel(0.5, 0.1, 2), 0, 14, false,
            "Confidence intervals could not be calculated for the selected variance function, but a variance "
            "function "
            "uncertainty estimate is essential for back-transforming Bland-Altman confidence intervals." },
        { "model 7 without shift", SimpleModel(7, 0.01, 0, 0), 0, 40, true, "" },
        { "standard model", StandardModel(0.5, 0.1, 2), 0, 40, true, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Put back for each row, because an accepted row replaces the file, the model and the
        // degrees of freedom.
        BlandAltmanState = before;
        BAMeanShift = r.shift;
        const QString path = File("n.KXD", { .estimate = r.vf, .validObs = r.validObs });
        const qel::BrowserChoiceResult res = qel::CheckBrowserChoice(6, path, "TSH", 46000.25);
        EXPECT_EQ(res.CanClose, r.accepted);
        EXPECT_EQ(res.Text, QString::fromLatin1(r.text));
        if (!r.accepted) {
            EXPECT_EQ(BlandAltmanState, before); // a refused choice leaves the state as it was
            continue;
        }
        // Model 7 has one parameter and the standard model three, and each costs a degree of
        // freedom: 40 - 12 - 1 = 27 and 40 - 12 - 3 = 25.
        const int params = r.vf.SelModel == 7 ? 1 : 3;
        const int df = static_cast<int>(r.validObs) - 12 - params;
        EXPECT_EQ(BlandAltmanState.VFDF, df);
        // The t value has to belong to the new degrees of freedom and not to the 30 of the earlier
        // choice.
        EXPECT_EQ(BlandAltmanState.VFT, StudentTQuantile(df, 0.05));
        EXPECT_EQ(BlandAltmanState.MModel, r.vf.SelModel);
        EXPECT_EQ(BlandAltmanState.FileName, path);
        EXPECT_EQ(BlandAltmanState.FTime, 46000.25);
        EXPECT_EQ(BlandAltmanState.MRepAdj, 3);
        EXPECT_EQ(BlandAltmanState.Covar, r.vf.Covar);
        // Model 7 keeps its single parameter as B1 and has no exponent parameter, so MJ is 0.
        EXPECT_EQ(BlandAltmanState.MB1, r.vf.SelModel == 7 ? 0.01 : 0.5);
        EXPECT_EQ(BlandAltmanState.MJ, r.vf.SelModel == 7 ? 0 : 2);
    }
}

TEST_F(BrowserChoice, RefusalsOfTheModelChecks)
{
    const QString negX
        = "The selected variance function cannot be used as a weighting function because it predicts "
          "zero or negative variances over part of the range of X-values.";
    const QString negY
        = "The selected variance function cannot be used as a weighting function because it predicts "
          "zero or negative variances over part of the range of Y-values.";
    const QString negBA
        = "The selected variance function cannot be used to normalise the pair differences because "
          "it does not predict finite and positive SDs over the entire range of Mean values.";
    const QString ratioX
        = "The selected variance function is unsuitable as a weighting function because predicted "
          "variances (hence weights) change by more than 10000000000-fold over the range of "
          "X-values.  Numerical inaccuracies would be virtually guaranteed.";
    const QString ratioY
        = "The selected variance function is unsuitable as a weighting function because predicted "
          "variances (hence weights) change by more than 10000000000-fold over the range of "
          "Y-values.  Numerical inaccuracies would be virtually guaranteed.";
    const QString ratioBA
        = "The selected variance function is unsuitable for normalising the pair differences "
          "because predicted SDs change by more than 1000000-fold over the range of Mean values.  "
          "Numerical inaccuracies would be virtually guaranteed.";
    const QString sizeW
        = "The selected variance function is unsuitable as a weighting function because predicted "
          "weights are either too large or too small. Numerical inaccuracies would be virtually "
          "guaranteed.";
    const QString sizeBA
        = "The selected variance function is unsuitable for normalising the pair differences "
          "because predicted SDs are either excessively large or very close to zero.  Numerical "
          "inaccuracies would be virtually guaranteed.";
    // With B1 = 1, V = U^2 runs from 1e-8 to 1e8 over 1e-4 .. 1e4. That is a ratio of 1e16 for
    // variances, above the limit of 1e10, and of 1e8 for SDs, above 1e6. The rows with 1e-300 are
    // refused for the size of the values and not for their spread.
    struct Row {
        const char* name;
        int tag;
        TVarFunParams vf;
        double low, high; // the range checked
        QString text;
    } rows[] = {
        { "Y weights, negative variances", 5, StraightLine(0.5, -1), 1, 40, negY },
        { "normalising, negative SDs", 6, StraightLine(0.5, -1), 1, 40, negBA },
        { "X weights, ratio", 4, SimpleModel(7, 1, 0, 0), 1e-4, 1e4, ratioX },
        { "Y weights, ratio", 5, SimpleModel(7, 1, 0, 0), 1e-4, 1e4, ratioY },
        { "normalising, ratio", 6, SimpleModel(7, 1, 0, 0), 1e-4, 1e4, ratioBA },
        { "X weights, tiny variances", 4, SimpleModel(6, 1e-300, 0, 0), 1, 40, sizeW },
        { "normalising, tiny SDs", 6, SimpleModel(6, 1e-300, 0, 0), 1, 40, sizeBA },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The three purposes take their range from different globals, so the row's range is
        // written to all of them whatever its tag.
        EstimationSets.UMin = VMin = BlandAltmanState.MinX = r.low;
        EstimationSets.UMax = VMax = BlandAltmanState.MaxX = r.high;
        // Copied after the range is set, since MinX and MaxX are part of the state compared below.
        // An earlier copy would differ even when the refusal changed nothing.
        const TBlandAltman before = BlandAltmanState;
        const QString path = File("m.KXD", { .estimate = r.vf });
        const qel::BrowserChoiceResult res = qel::CheckBrowserChoice(r.tag, path, "TSH", 1);
        EXPECT_FALSE(res.CanClose);
        EXPECT_EQ(res.Kind, qel::ChoiceMessage::Information);
        EXPECT_EQ(res.Text, r.text);
        EXPECT_TRUE(XWeightFileName.isEmpty());
        EXPECT_TRUE(YWeightFileName.isEmpty());
        EXPECT_EQ(BlandAltmanState, before);
    }
}

// A weighting function refused in the browser window for the spread of its variances: the window
// stays open and says the spread in the browser's own words.
TEST_F(BrowserChoice, WeightsBrowserRefusesAWideSpreadOfVariances)
{
    // The %1 is filled with the axis name of each pass, so both tags share one text.
    const QString variances = QStringLiteral(
        "The selected variance function is unsuitable as a weighting function because predicted "
        "variances (hence weights) change by more than 10000000000-fold over the range of %1.  "
        "Numerical inaccuracies would be virtually guaranteed.");
    // V = B1 U^2 over 1e-4 .. 1e4 spans 1e16.
    const QString path = File("wide.KXD", { .estimate = SimpleModel(7, 1, 0, 0) });
    EstimationSets.UMin = VMin = 1e-4;
    EstimationSets.UMax = VMax = 1e4;
    TQELDataGrid header;
    // Ends the test on failure, because the record for the browser is built from this header.
    ASSERT_TRUE(qel::ReadDataFileHeader(path, header));
    for (const auto& [tag, axis] : { std::pair { 4, "X-values" }, std::pair { 5, "Y-values" } }) {
        SCOPED_TRACE(axis);
        // The browser's file list gets this single record, so the Open button acts on it without
        // the test selecting a row.
        DataFileDetails = QStringList { qel::DataFileHeaderRecord(path, header) };
        // Created anew in each pass, so the one request counted below belongs to this tag. It is
        // declared before the ScopedMessageService that refers to it and so outlives it.
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped { messages };
        TQELDataBrowse b(nullptr, tag, "TSH");
        b.show();
        QTest::mouseClick(b.OpenButton(), Qt::LeftButton);
        EXPECT_TRUE(b.isVisible());
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, variances.arg(QLatin1String(axis)));
        EXPECT_TRUE(XWeightFileName.isEmpty());
        EXPECT_TRUE(YWeightFileName.isEmpty());
        // The refusal left the window open, so the test closes it as a cancel would; the result
        // tag of -1 shows that no choice was handed back.
        b.done(QDialog::Rejected);
        EXPECT_EQ(b.ResultTag(), -1);
    }
}
