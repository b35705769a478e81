#include "RegressionFixture.h"

#include "regression/RegWeights.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegWeightsForm.h"

#include "common/EstimatedDataFile.h"
#include "common/TestSupport.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/gui/MessageService.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace regtest;

namespace {

class RegWeightsDialogTest : public ::testing::Test {
protected:
    RegWeightsDialogTest()
        : messages(recorder)
    {
        std::vector<double> x, y;
        for (int i = 1; i <= 12; ++i) {
            x.push_back(2.0 * i);
            y.push_back(2.1 * i + 0.3 * (i % 3));
        }
        LoadPairs(x, y);
        qel::ResetRegressionWindowState();
        TQELRegWeights::OpenDataType = [] { return QStringLiteral("CEA ug/L"); };
    }
    ~RegWeightsDialogTest() override
    {
        TQELRegWeights::OpenDataType = nullptr;
        TQELRegWeights::OpenDataFile = nullptr;
    }
    QString Write(const QString& name, int model, double b1, double b2, const QString& dt)
    {
        qeltest::EstimatedFileSpec spec;
        spec.dataType = dt;
        InitVarFunParams(spec.estimate);
        spec.estimate.SelModel = spec.estimate.DefModel = model;
        spec.estimate.VFPara[1][1] = b1;
        spec.estimate.VFPara[1][2] = b2;
        spec.estimate.VFPara[1][4] = 1;
        spec.estimate.VFAvail[1] = spec.estimate.FitAvail[1] = true;
        const QString path = folder.file(name);
        qeltest::WriteEstimatedFile(path, spec);
        return path;
    }
    qeltest::ScratchFolder folder;
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
};

} // namespace

TEST_F(RegWeightsDialogTest, OpensRedAndTurnsGreenOnceJIsTyped)
{
    TQELRegWeights d(nullptr);
    for (int which : { 1, 2 }) {
        EXPECT_FALSE(d.Valid(which));
        EXPECT_TRUE(d.G(which).F2RadioButton->isChecked());
    }
    EXPECT_EQ(
        d.G(1).ModeLabel1->text(), QStringLiteral("Var(X) = (B1 + B2*X)**J.  Manual parameter entry mode."));
    EXPECT_FALSE(d.PlotButton()->isEnabled());
    d.G(1).B1Edit->setText(QStringLiteral("1"));
    d.G(1).B2Edit->setText(QStringLiteral("0.1"));
    EXPECT_FALSE(d.Valid(1));
    d.G(1).JEdit->setText(QStringLiteral("2"));
    EXPECT_TRUE(d.Valid(1));
    EXPECT_TRUE(d.PlotButton()->isEnabled());
    d.G(1).JEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(d.Valid(1));
    // "-" alone reads as 0 until digits follow; leaving the edit writes "0".
    d.G(1).B1Edit->setText(QStringLiteral("-"));
    EXPECT_EQ(XWeighting.B1, 0);
    d.XB1EditExit(1, 1);
    EXPECT_EQ(d.G(1).B1Edit->text(), QStringLiteral("0"));
    d.G(1).B1Edit->setText(QStringLiteral("2000000000"));
    EXPECT_EQ(XWeighting.B1, 999999999);
}

TEST_F(RegWeightsDialogTest, OpenDialogTakesAFileOrLeavesTheGroupAsItWas)
{
    const QString line = Write(QStringLiteral("line.KXD"), 1, 0.5, 0.02, QStringLiteral("CEA ug/L"));
    const QString other = Write(QStringLiteral("tsh.KXD"), 1, 0.5, 0.02, QStringLiteral("TSH"));
    QString chosen = other;
    TQELRegWeights::OpenDataFile = [&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, QStringLiteral(" Specify QEL Data or SD file"));
        return chosen;
    };
    TQELRegWeights d(nullptr);
    const QString before = d.G(2).ModeLabel1->text();
    d.XOpenButtonClick(2);
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(recorder.requests.first().text.contains(QStringLiteral("\"TSH\"")));
    EXPECT_EQ(d.G(2).ModeLabel1->text(), before);
    EXPECT_FALSE(d.Valid(2));

    chosen = line;
    d.XOpenButtonClick(2);
    EXPECT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(d.Valid(2));
    EXPECT_EQ(YWeighting.Model, 2);
    EXPECT_EQ(YWeighting.J, 1);
    EXPECT_EQ(d.G(2).ModeLabel2->text(), line);
    EXPECT_FALSE(d.G(2).B1Edit->isEnabled());
    EXPECT_FALSE(d.G(2).F3RadioButton->isEnabled());
    EXPECT_TRUE(d.PlotButton()->isEnabled());

    d.XClearButtonClick(2);
    EXPECT_FALSE(d.Valid(2));
    EXPECT_TRUE(YWeighting.FileName.isEmpty());
    EXPECT_TRUE(d.G(2).B1Edit->isEnabled());
}

TEST_F(RegWeightsDialogTest, OKWithNothingToDoLeavesTheViewAlone)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegShowLine(3) = true;
    S.LabelX(1) = 5;
    const TQELRegressionParams start = RegParams;
    TQELRegWeights d(nullptr);
    d.OKButtonClick();
    EXPECT_TRUE(S.RegShowLine(3));
    EXPECT_EQ(S.LabelX(1), 5);
    EXPECT_EQ(RegParams, start);
}

TEST_F(RegWeightsDialogTest, OKWithANewFunctionRefitsAndResetsTheView)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegShowLine(3) = true;
    S.LabelX(1) = 5;
    S.IDFit(2, 4) = 3;
    TQELRegWeights d(nullptr);
    d.G(2).B1Edit->setText(QStringLiteral("0.2"));
    d.G(2).B2Edit->setText(QStringLiteral("0.05"));
    d.G(2).JEdit->setText(QStringLiteral("2"));
    ASSERT_TRUE(d.Valid(2));
    d.OKButtonClick();
    EXPECT_EQ(RegParams.WYJ, 2);
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.WYSlope));
    EXPECT_FALSE(S.RegShowLine(3));
    EXPECT_TRUE(S.RegShowLine(1));
    EXPECT_EQ(S.RegNumLines(), 1);
    EXPECT_EQ(S.LabelX(1), -1e200);
    EXPECT_EQ(S.IDFit(2, 4), 0);
    EXPECT_TRUE(S.KSPending);
    // Exactly one region is shown: the first method that has one.
    int shown = 0;
    for (int m = 1; m <= 5; ++m)
        shown += S.CRShowRegion(m) ? 1 : 0;
    const qel::RegFitsOffered o = qel::OfferedAfterWeights();
    EXPECT_EQ(shown, o.FirstRegion > 0 ? 1 : 0);
    if (o.FirstRegion > 0) {
        EXPECT_TRUE(S.CRShowRegion(o.FirstRegion));
    }
}
