/*
 * Checks the CV calculator on two levels: the functions CalcCV and CalcMeans, which turn a mean
 * into CVs and a CV into means, and the dialog TQELCalculator that shows such results. Results and
 * options live in the global CVLineSettings, and the variance functions in CurrentVF and
 * CurrentGraphFunctions, so the fixture resets them before each test. CalcMeans needs profiles
 * made beforehand by GetCVProfileSegments, while CalcCV works without them. The dialog's edits
 * compute nothing until its Tag is set. Expected values come from closed formulas for two simple
 * variance models.
 */
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/CVProfiles.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "shell/CVCalculator.h"
#include "shell/QELCalculatorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// V = B1 + B2 U (model 1).
TVarFunParams LinearModel(double b1, double b2)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = vf.DefModel = 1;
    // The first index is 1 for model 6 below as well, so it is not the model number. The second
    // counts the parameters from 1.
    vf.VFPara[1][1] = b1;
    vf.VFPara[1][2] = b2;
    return vf;
}

// V = B1 (model 6).
TVarFunParams ConstantModel(double b1)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = vf.DefModel = 6;
    vf.VFPara[1][1] = b1;
    return vf;
}

// The mean at which 100 sqrt((B1 + B2 U) / N) / U equals CV: the positive root of
// a U^2 - B2 U - B1 = 0 with a = (CV / 100)^2 N.
double LinearModelMeanAtCV(double b1, double b2, double n, double cv)
{
    const double a = cv / 100 * cv / 100 * n;
    // For B1 = 4, B2 = 0.5, N = 2 and CV = 20, a is 0.04 x 2 = 0.08 and the mean is (0.5 +
    // sqrt(0.25 + 1.28)) / 0.16, about 10.86. With B1 above 0 the square root exceeds B2, so the
    // other root is negative and no mean.
    return (b2 + std::sqrt(b2 * b2 + 4 * a * b1)) / (2 * a);
}

// Stands in for the window that owns the calculator. It counts the redraws asked for and lets a
// test set the replication and range of the single function through plain fields, while the
// remaining sources come from the base class.
class TestOwner : public TCVCalculatorOwner {
public:
    void UpdateCVMean() override { ++redraws; }
    int CVFunctionCount() const override { return functions; }
    qel::CVCalculatorSources CVSources() const override
    {
        qel::CVCalculatorSources in = TCVCalculatorOwner::CVSources();
        in.QPReplication = replication;
        in.UMin = umin;
        in.UMax = umax;
        return in;
    }
    int redraws = 0;
    int functions = 1;
    double replication = 1;
    double umin = 1;
    double umax = 100;
};

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCVLineSettings(CVLineSettings);
        CurrentVF = ConstantModel(4);
        CurrentGraphFunctions = TGraphFunctionList {};
        // Profiles are numbered from 1. Clearing them keeps one test's profiles out of the next.
        for (int i = 1; i <= 12; ++i)
            GraphCVParams[i] = TCVParams {};
    }
    // The settings are global, so they are reset for whatever test runs next in the same process.
    void TearDown() override { InitCVLineSettings(CVLineSettings); }

    // The tests type numbers such as 12.5 and must not depend on the system's separator.
    qel::ScopedDecimalSeparator separator { QLatin1Char('.') };
    TestOwner owner;
};

} // namespace

TEST_F(CalculatorTest, QuickPlotCVAtAMeanOfNReplicates)
{
    struct Row {
        const char* name;
        double n;
        double mean;
        double umin;
        double cv;
    };
    // V = 4: CV = 100 x sqrt(4 / N) / U.
    const Row rows[] = {
        { "one replicate", 1, 10, 1, 20 },
        { "four replicates", 4, 10, 1, 10 },
        { "at the least mean", 1, 2, 2, 100 },
        { "below the least mean", 1, 10, 11, 0 },
        { "above the greatest mean", 1, 101, 1, 0 },
        { "zero inside the data range", 1, 0, -5, 0 },
        { "below the edit's range", 1, 1e-7, -5, 0 },
    };
    // The range includes its ends: at the least mean of 2 the CV is 100 x sqrt(4 / 1) / 2 = 100.
    // Outside it the CV is 0. With UMin at -5 the means 0 and 1e-7 are inside the range and still
    // give 0, which also keeps the division by the mean away from zero.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qel::CVCalculatorSources in = qel::ProgramCVSources();
        in.QPReplication = row.n;
        in.UMin = row.umin;
        in.UMax = 100;
        // Mode 1 works on CurrentVF and puts its result in slot 1. Mode 2, used further down,
        // fills one slot for each graph function.
        qel::CalcCV(1, row.mean, in, CVLineSettings);
        // The mean is stored even in the rows where no CV can be given.
        EXPECT_DOUBLE_EQ(CVLineSettings.MeanValue, row.mean);
        EXPECT_NEAR(CVLineSettings.MeanCVs[1], row.cv, 1e-12);
    }
    qel::CVCalculatorSources in = qel::ProgramCVSources();
    qel::CalcCV(3, 10, in, CVLineSettings);
    EXPECT_EQ(CVLineSettings.MeanValue, 10) << "another mode stores the value only";
}

TEST_F(CalculatorTest, MeansWhereTheProfileReachesTheCV)
{
    CurrentVF = LinearModel(4, 0.5);
    // The replication of 2 goes into the profile here and has to agree with QPReplication below.
    GetCVProfileSegments(CurrentVF, 2, GraphCVParams[1], 1, 100);
    qel::CVCalculatorSources in = qel::ProgramCVSources();
    in.QPReplication = 2;
    struct Row {
        const char* name;
        double cv;
    };
    // The CV falls from 100 x sqrt(4.5 / 2) = 150 at mean 1 to about 5.2 at mean 100, so these
    // three values are each reached inside the range.
    const Row rows[] = { { "CV 20", 20 }, { "CV 30", 30 }, { "CV 12", 12 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qel::CalcMeans(1, row.cv, in, CVLineSettings);
        EXPECT_EQ(CVLineSettings.CVValue, row.cv);
        EXPECT_NEAR(CVLineSettings.LowerMeans[1], LinearModelMeanAtCV(4, 0.5, 2, row.cv), 1e-6);
        EXPECT_EQ(CVLineSettings.UpperMeans[1], 0) << "a falling profile crosses once";
    }
    // 500 lies above the 150 at the start of the range.
    qel::CalcMeans(1, 500, in, CVLineSettings);
    EXPECT_EQ(CVLineSettings.LowerMeans[1], 0) << "a CV the profile never reaches";
}

TEST_F(CalculatorTest, GraphFunctionsOwnReplicationsAndRanges)
{
    owner.functions = 3;
    for (int i = 1; i <= 3; ++i) {
        // The functions differ in B1 (4, 8 and 12) and in replication (1, 2 and 3), so a result
        // taken from the wrong slot would show.
        CurrentGraphFunctions.Functions[i] = LinearModel(i * 4.0, 0.5);
        CurrentGraphFunctions.AdjustRep[i] = i;
        CurrentGraphFunctions.UMin[i] = 1;
        CurrentGraphFunctions.UMax[i] = 100;
        GetCVProfileSegments(CurrentGraphFunctions.Functions[i], i, GraphCVParams[i], 1, 100);
    }
    // Raises the start of function 2's range above the mean of 10 used below.
    CurrentGraphFunctions.UMin[2] = 50;
    CurrentGraphFunctions.AdjustRep[3] = 0; // no replication number: nothing is computed
    qel::CVCalculatorSources in = owner.CVSources();
    qel::CalcCV(2, 10, in, CVLineSettings);
    // V = 4 + 0.5 x 10 = 9 with one replicate, so the CV is 30.
    EXPECT_NEAR(CVLineSettings.MeanCVs[1], 100 * std::sqrt(9.0 / 1) / 10, 1e-12);
    EXPECT_EQ(CVLineSettings.MeanCVs[2], 0) << "below function 2's data";
    EXPECT_EQ(CVLineSettings.MeanCVs[3], 0);

    GraphCVParams[2].NSeg = 0;
    // A leftover value, to show that CalcMeans writes 0 into the slot and does not just skip it.
    CVLineSettings.LowerMeans[2] = 7;
    qel::CalcMeans(2, 20, in, CVLineSettings);
    EXPECT_NEAR(CVLineSettings.LowerMeans[1], LinearModelMeanAtCV(4, 0.5, 1, 20), 1e-6);
    EXPECT_EQ(CVLineSettings.LowerMeans[2], 0) << "a function without a profile";
    // Function 3 does have a profile. Its replication of 0 alone rules it out.
    EXPECT_EQ(CVLineSettings.LowerMeans[3], 0);
}

TEST_F(CalculatorTest, ChoosingAFunctionShowsItsMeansAtOnce)
{
    owner.functions = 3;
    for (int i = 1; i <= 3; ++i) {
        CurrentGraphFunctions.Functions[i] = LinearModel(i * 4.0, 0.5);
        CurrentGraphFunctions.AdjustRep[i] = 1;
        GetCVProfileSegments(CurrentGraphFunctions.Functions[i], 1, GraphCVParams[i], 1, 100);
    }
    TQELCalculator calc(nullptr, &owner);
    // Two steps up from function 1 must be able to reach function 3.
    calc.CVIDSpinEdit->SetMaxValue(3);
    calc.CVSpinEdit->setText("20");
    calc.MeanSpinEdit->setText("10");
    calc.CalcMeans(2, 20);
    calc.ShowMeans();
    // Set last: the texts above were filled in at Tag 0 and the means computed by an explicit
    // call, so the steps below start from a finished setup.
    calc.Tag = 2;
    EXPECT_EQ(calc.LowerMeanPanel->text(), FormatBoundedNumberWide(LinearModelMeanAtCV(4, 0.5, 1, 20)));

    const int before = owner.redraws;
    calc.CVIDSpinEdit->StepUp();
    calc.CVIDSpinEdit->StepUp();
    EXPECT_EQ(CVLineSettings.CVID, 3);
    EXPECT_EQ(calc.LowerMeanPanel->text(), FormatBoundedNumberWide(LinearModelMeanAtCV(12, 0.5, 1, 20)));
    EXPECT_EQ(owner.redraws, before + 2) << "the graph redraws the chosen function's lines";

    calc.CVAllCB->click();
    EXPECT_TRUE(CVLineSettings.ShowAllCV);
    // Counted afresh after the click, so that only the step down is measured.
    const int shown = owner.redraws;
    calc.CVIDSpinEdit->StepDown();
    EXPECT_EQ(owner.redraws, shown) << "all lines are drawn anyway";
}

TEST_F(CalculatorTest, EditsRecomputeOnlyOnceTheOwnerHasSetUp)
{
    // V / N is 4 / 4 = 1, which makes the CV simply 100 / U.
    owner.replication = 4;
    owner.umin = 1;
    owner.umax = 100;
    TQELCalculator calc(nullptr, &owner);
    calc.MeanSpinEdit->setText("10");
    EXPECT_EQ(CVLineSettings.MeanValue, 0) << "Tag 0: nothing happens";
    EXPECT_EQ(owner.redraws, 0);
    calc.PlotCB->click();
    EXPECT_TRUE(CVLineSettings.PlotCV) << "Tag 0 leaves the flag";

    calc.Tag = 1;
    calc.MeanSpinEdit->setText("20");
    EXPECT_EQ(CVLineSettings.MeanValue, 20);
    EXPECT_EQ(calc.CVPanel->text(), FormatBoundedNumber(5)) << "100 x sqrt(4 / 4) / 20";
    EXPECT_EQ(owner.redraws, 1);
    calc.MeanSpinEdit->setText("0.5");
    EXPECT_EQ(calc.CVPanel->text(), "") << "below the least set mean";
    // What an edit holds while a number is being typed. It counts as 0 and must not raise an
    // error.
    calc.MeanSpinEdit->setText(".");
    EXPECT_EQ(CVLineSettings.MeanValue, 0);
    EXPECT_EQ(calc.CVPanel->text(), "");

    struct Flag {
        QCheckBox* box;
        bool* flag;
    };
    const Flag flags[]
        = { { calc.PlotLowerCB, &CVLineSettings.PlotLower }, { calc.PlotUpperCB, &CVLineSettings.PlotUpper },
              { calc.PlotCB, &CVLineSettings.PlotCV }, { calc.MeanAllCB, &CVLineSettings.ShowAllMean } };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.box->text().toStdString());
        const int redraws = owner.redraws;
        f.box->click();
        // Compared with the box and not with true, because PlotCB was already switched on above
        // and this click switches it off.
        EXPECT_EQ(*f.flag, f.box->isChecked());
        EXPECT_EQ(owner.redraws, redraws + 1);
    }
}

TEST_F(CalculatorTest, ValueEditsAreHeldWithinTheirRangesOnExit)
{
    TQELCalculator calc(nullptr, &owner);
    struct Row {
        const char* name;
        // A pointer to member, so that the table can name an edit before it is applied to the
        // dialog.
        TQELRealSpinEdit* TQELCalculator::*edit;
        QString text;
        double value;
    };
    const Row rows[] = { { "empty CV", &TQELCalculator::CVSpinEdit, "", 0.01 },
        { "lone point", &TQELCalculator::CVSpinEdit, ".", 0.01 },
        { "CV above 999", &TQELCalculator::CVSpinEdit, "1500", 999 },
        { "mean below the minimum", &TQELCalculator::MeanSpinEdit, "0", 1e-06 },
        { "mean in range", &TQELCalculator::MeanSpinEdit, "25", 25 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (calc.*row.edit)->setText(row.text);
        // Both exit rules run for every row, but only the row's own edit is checked. Text that is
        // no number ends at the lower limit, 0.01 for the CV.
        calc.CVSpinEditExit();
        calc.MeanSpinEditExit();
        EXPECT_DOUBLE_EQ((calc.*row.edit)->GetValue(), row.value);
    }
}

TEST_F(CalculatorTest, ClosingWithoutRetainResetsTheSettings)
{
    // Settings as an earlier calculator would have left them with Retain on. The constructor has
    // to take them over.
    CVLineSettings.CVToMeanPage = false;
    CVLineSettings.CVID = 2;
    CVLineSettings.MeanID = 3;
    CVLineSettings.PlotUpper = true;
    CVLineSettings.RetainOnExit = true;
    owner.functions = 3;
    {
        TQELCalculator calc(nullptr, &owner);
        EXPECT_EQ(calc.CalcPageControl->currentWidget(), calc.MeanCVTabSheet) << "opened as retained";
        EXPECT_EQ(calc.CVIDSpinEdit->text(), "2");
        EXPECT_EQ(calc.MeanIDSpinEdit->text(), "3");
        EXPECT_TRUE(calc.PlotUpperCB->isChecked());
        EXPECT_TRUE(calc.RetainCB->isChecked());
        calc.Tag = 2;
        // Switched there and back, since each change of page is to reach the settings at once.
        calc.CalcPageControl->setCurrentWidget(calc.CVMeanTabSheet);
        EXPECT_TRUE(CVLineSettings.CVToMeanPage);
        calc.CalcPageControl->setCurrentWidget(calc.MeanCVTabSheet);
        calc.reject();
    }
    EXPECT_FALSE(CVLineSettings.CVToMeanPage) << "retained";
    EXPECT_EQ(CVLineSettings.MeanID, 3);

    {
        TQELCalculator calc(nullptr, &owner);
        calc.Tag = 2;
        // The box opened checked from the retained settings, so this click clears it.
        calc.RetainCB->click();
        EXPECT_FALSE(CVLineSettings.RetainOnExit);
        // An empty edit makes the exit rule put in its minimum of 1e-06. The last check of this
        // test shows that this value does not end up in the settings after the reset.
        calc.MeanSpinEdit->setText("");
        calc.show();
        calc.MeanSpinEdit->setFocus();
        QTest::keyClick(calc.MeanSpinEdit, Qt::Key_Escape);
        EXPECT_FALSE(calc.isVisible()) << "Esc presses Close";
        EXPECT_EQ(calc.MeanSpinEdit->text().isEmpty(), false) << "the exit rule ran";
    }
    EXPECT_EQ(CVLineSettings.CVID, 1);
    EXPECT_EQ(CVLineSettings.MeanID, 1);
    EXPECT_TRUE(CVLineSettings.CVToMeanPage);
    EXPECT_FALSE(CVLineSettings.PlotUpper);
    EXPECT_EQ(CVLineSettings.MeanValue, 0) << "the exit rule does not undo the reset";
}

// Only the first separator of each edit and panel is rewritten; no recomputation runs meanwhile.
TEST_F(CalculatorTest, ANewDecimalSeparatorRewritesTheEditsAndPanels)
{
    TQELCalculator calc(nullptr, &owner);
    calc.CVSpinEdit->setText("12.5");
    calc.MeanSpinEdit->setText("0.25");
    calc.LowerMeanPanel->setText("1.5.5");
    calc.UpperMeanPanel->setText("40");
    calc.CVPanel->setText("");
    // At a Tag other than 0 a changed edit recomputes and redraws, so UpdateDecimal has to suspend
    // the Tag while it rewrites the texts.
    calc.Tag = 1;
    const int redraws = owner.redraws;
    calc.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(calc.CVSpinEdit->text(), "12,5");
    EXPECT_EQ(calc.MeanSpinEdit->text(), "0,25");
    EXPECT_EQ(calc.LowerMeanPanel->text(), "1,5.5") << "only the first separator";
    EXPECT_EQ(calc.UpperMeanPanel->text(), "40");
    EXPECT_EQ(calc.CVPanel->text(), "");
    EXPECT_EQ(calc.Tag, 1) << "put back";
    EXPECT_EQ(owner.redraws, redraws) << "the rewrite computes nothing";
}

// Enter on a check box, the page tabs or the Retain box leaves the calculator open: it has no
// default button, only Close for Esc.
TEST_F(CalculatorTest, EnterOutsideTheButtonsKeepsTheCalculatorOpen)
{
    TQELCalculator calc(nullptr, &owner);
    calc.Tag = 1;
    int finished = 0;
    // Counts the closings, which visibility alone would not tell apart.
    QObject::connect(&calc, &QDialog::finished, [&finished] { ++finished; });
    calc.show();
    // Focus takes effect only in the active window.
    QApplication::setActiveWindow(&calc);
    QWidget* const controls[] = { calc.PlotLowerCB, calc.PlotUpperCB, calc.RetainCB, calc.CalcPageControl };
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_TRUE(calc.isVisible());
        EXPECT_EQ(finished, 0);
    }
    calc.CloseButton->setFocus();
    // Space presses the focused button, and Close ends the dialog with the same result as Esc.
    QTest::keyClick(calc.CloseButton, Qt::Key_Space);
    EXPECT_FALSE(calc.isVisible());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(calc.result(), int(QDialog::Rejected));
}
