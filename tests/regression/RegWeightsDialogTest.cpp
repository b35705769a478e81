/*
 * Drives the weighting dialog, in which group 1 describes the variance function of X and group 2
 * that of Y. Typed values and opened files go at once into the globals XWeighting and YWeighting;
 * a group that becomes valid enables the plot, and OK carries it into RegParams, refits and resets
 * the regression window's view. Some tests call the handlers directly, others send real keys and
 * clicks. Because data, parameters and view state are global, the fixture loads its pairs and
 * resets the window state before each test.
 */
#include "RegressionFixture.h"

#include "regression/RegWeights.h"
#include "regression/RegressionFits.h"
#include "regression/RegressionSummary.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/gui/PlotPicture.h"

#include "common/EstimatedDataFile.h"
#include "common/TestSupport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "shell/WhenModal.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace regtest;

namespace {

// Gives each test 12 pairs with Y close to 1.05 times X, a scratch folder for variance function
// files and a recorder in place of message boxes.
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
        // The open data's type, against which the type stored in an opened file is compared.
        TQELRegWeights::OpenDataType = [] { return QStringLiteral("CEA ug/L"); };
    }
    // The hooks are static and some tests store lambdas that refer to their own locals or to the
    // fixture, so they must not outlast the test.
    ~RegWeightsDialogTest() override
    {
        TQELRegWeights::OpenDataType = nullptr;
        TQELRegWeights::OpenDataFile = nullptr;
        TQELRegWgtPlot::ProgramFolder = nullptr;
    }
    // Writes a file that offers one fitted variance function and returns its path. The parameters
    // and flags always go to entry 1, so a model other than 1 would be selected without having any
    // parameters.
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
    // Neither group has a function at the start, although the manual entry mode is already chosen.
    for (int which : { 1, 2 }) {
        EXPECT_FALSE(d.Valid(which));
        EXPECT_TRUE(d.G(which).F2RadioButton->isChecked());
    }
    EXPECT_EQ(
        d.G(1).ModeLabel1->text(), QStringLiteral("Var(X) = (B1 + B2*X)**J.  Manual parameter entry mode."));
    EXPECT_FALSE(d.PlotButton()->isEnabled());
    d.G(1).B1Edit->setText(QStringLiteral("1"));
    d.G(1).B2Edit->setText(QStringLiteral("0.1"));
    // B1 and B2 alone do not make a function; the power J is needed too, and below a J of 0 makes
    // the group invalid again.
    EXPECT_FALSE(d.Valid(1));
    d.G(1).JEdit->setText(QStringLiteral("2"));
    EXPECT_TRUE(d.Valid(1));
    // One valid group is enough for the plot.
    EXPECT_TRUE(d.PlotButton()->isEnabled());
    d.G(1).JEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(d.Valid(1));
    // "-" alone reads as 0 until digits follow; leaving the edit writes "0".
    d.G(1).B1Edit->setText(QStringLiteral("-"));
    EXPECT_EQ(XWeighting.B1, 0);
    d.XB1EditExit(1, 1);
    EXPECT_EQ(d.G(1).B1Edit->text(), QStringLiteral("0"));
    // Taken over while typing, without leaving the edit, and cut to the largest value of nine
    // digits.
    d.G(1).B1Edit->setText(QStringLiteral("2000000000"));
    EXPECT_EQ(XWeighting.B1, 999999999);
}

TEST_F(RegWeightsDialogTest, EnterInAnEditDoesNothingAndEscCancels)
{
    TQELRegWeights d(nullptr);
    d.show();
    QApplication::setActiveWindow(&d);
    TQELNumEdit* b1 = d.G(1).B1Edit;
    b1->setFocus();
    // Leaves a lone minus sign, an unfinished number. If Enter counted as leaving the edit it
    // would be rewritten as "0", and the 5 typed later could not complete it to -5.
    b1->selectAll();
    QTest::keyClick(b1, Qt::Key_Delete);
    QTest::keyClick(b1, Qt::Key_Minus);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        QTest::keyClick(b1, key);
        EXPECT_EQ(b1->text(), QStringLiteral("-"));
        EXPECT_TRUE(d.isVisible());
    }
    QTest::keyClick(b1, Qt::Key_5);
    EXPECT_EQ(b1->text(), QStringLiteral("-5"));
    EXPECT_EQ(XWeighting.B1, -5);
    // The spin edits handle keys on their own, so they are tried separately: Enter there must not
    // press OK either.
    for (QWidget* spin : std::initializer_list<QWidget*> { d.G(2).ParaSpinEdit, d.G(2).RepAdjSpinEdit }) {
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
    }
    QTest::keyClick(d.G(2).JEdit, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(RegWeightsDialogTest, OpenDialogTakesAFileOrLeavesTheGroupAsItWas)
{
    // The two files differ only in their data type, so a different outcome can come only from
    // that.
    const QString line = Write(QStringLiteral("line.KXD"), 1, 0.5, 0.02, QStringLiteral("CEA ug/L"));
    const QString other = Write(QStringLiteral("tsh.KXD"), 1, 0.5, 0.02, QStringLiteral("TSH"));
    QString chosen = other;
    // Refers to chosen itself, so assigning another path later changes what the next open returns.
    TQELRegWeights::OpenDataFile = [&](QWidget*, const QString& title, const QString&) {
        EXPECT_EQ(title, QStringLiteral(" Specify QEL Data or SD file"));
        return chosen;
    };
    TQELRegWeights d(nullptr);
    const QString before = d.G(2).ModeLabel1->text();
    d.XOpenButtonClick(2);
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(recorder.requests.first().text.contains(QStringLiteral("\"TSH\"")));
    // A refused file must leave no trace: the label keeps its text and the group stays invalid.
    EXPECT_EQ(d.G(2).ModeLabel1->text(), before);
    EXPECT_FALSE(d.Valid(2));

    chosen = line;
    d.XOpenButtonClick(2);
    // Still the one message of the refused file; the second open adds none.
    EXPECT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(d.Valid(2));
    // The file was written with model 1, yet the group reports Model 2 with J = 1. The model
    // numbers of the file and of the dialog are therefore not interchangeable.
    EXPECT_EQ(YWeighting.Model, 2);
    EXPECT_EQ(YWeighting.J, 1);
    EXPECT_EQ(d.G(2).ModeLabel2->text(), line);
    // While a file supplies the function its values cannot be typed over. Clearing the group gives
    // the edits back.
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
    // Marks on the view that a refit would wipe out, as the next test shows. They must survive
    // when neither group holds a function.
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
    // A line, a label position and a fit number are set to values that the reset must replace, so
    // each check below can fail.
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
    // Asked after OK, so it describes the fits that now exist. With a first region of 3, for
    // example, exactly one region is shown and it is number 3; with 0 none is.
    const qel::RegFitsOffered o = qel::OfferedAfterWeights();
    EXPECT_EQ(shown, o.FirstRegion > 0 ? 1 : 0);
    if (o.FirstRegion > 0) {
        EXPECT_TRUE(S.CRShowRegion(o.FirstRegion));
    }
}

TEST_F(RegWeightsDialogTest, TypedDecimalsSurviveLeavingTheEditAndReachTheFit)
{
    ASSERT_EQ(qel::FitOLSyx(), qel::OLSFailure::None);
    TQELRegWeights d(nullptr);
    d.show();
    QApplication::setActiveWindow(&d);
    const struct {
        TQELNumEdit* edit;
        const char* text;
    } typed[] = { { d.G(2).B1Edit, "1.5" }, { d.G(2).B2Edit, "0.0025" }, { d.G(2).JEdit, "1" } };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        t.edit->setFocus();
        // Selecting everything makes the typed text replace what the edit held instead of being
        // added to it.
        t.edit->selectAll();
        QTest::keyClicks(t.edit, QString::fromLatin1(t.text));
        // Tab leaves the edit for real, which runs the code that may rewrite its text. A rewrite
        // that rounded 0.0025 would show here and in the fit.
        QTest::keyClick(t.edit, Qt::Key_Tab);
        EXPECT_FALSE(t.edit->hasFocus());
        EXPECT_EQ(t.edit->text(), QString::fromLatin1(t.text));
    }
    // An exact comparison is meant: the typed text must give the same double as the literal.
    EXPECT_EQ(YWeighting.B1, 1.5);
    EXPECT_EQ(YWeighting.B2, 0.0025);
    ASSERT_TRUE(d.Valid(2));
    d.OKButtonClick();
    const TQELRegressionParams& R = RegParams;
    EXPECT_EQ(R.WYB1, 1.5);
    EXPECT_EQ(R.WYB2, 0.0025);
    ASSERT_TRUE(qel::RegSlopeAvailable(R.WYSlope));
    // The settled weights are those of V = 1.5 + 0.0025 Y at the fitted line.
    for (int i = 1; i <= EstimationSets.NSets; ++i) {
        const double fitted = R.WYSlope * X(i) + R.WYIntercept;
        // After this fit BADiffs holds the weight of each pair, the inverse of its variance, so
        // the product is 1. With a fitted value of 20 the variance is 1.5 + 0.05 = 1.55 and the
        // weight about 0.645.
        EXPECT_NEAR(At(BADiffs, i) * (1.5 + 0.0025 * fitted), 1, 1e-4) << "pair " << i;
    }
    qel::RegSummaryDocument doc;
    doc.N = EstimationSets.NSets;
    qel::RegSummaryChoice choice;
    choice.Checked[1] = choice.Enabled[1] = choice.Checked[3] = choice.Enabled[3] = true;
    const QStringList lines = qel::RegSummaryLines(doc, choice);
    // Both constants must stand in the same line, so two unrelated lines with one each do not
    // pass.
    const bool named = std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(QStringLiteral("B1 = 1.5")) && l.contains(QStringLiteral("B2 = 0.0025"));
    });
    EXPECT_TRUE(named) << lines.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The main window's beep options and progress bar as the dialog reaches them.
struct RecordingHost : qel::DataWindowHost {
    bool errorBeeps = false, informationBeeps = false;
    // Calls are kept as text in the order they arrive, so one comparison covers number, order and
    // arguments.
    QStringList progress;
    void SetupProgressBar(const QString& label, int upper, int step) override
    {
        progress << QStringLiteral("setup %1 %2 %3").arg(label).arg(upper).arg(step);
    }
    void UpdateProgressBar() override { progress << QStringLiteral("update"); }
    void FinaliseProgressBar(int count, unsigned short delay) override
    {
        progress << QStringLiteral("finalise %1 %2").arg(count).arg(delay);
    }
    bool BeepOnError() override { return errorBeeps; }
    bool BeepOnInformation() override { return informationBeeps; }
};

// Swaps the global host for a block. The old one is remembered before the body installs the new
// one, and the host passed in must outlive this object.
struct ScopedHost {
    explicit ScopedHost(qel::DataWindowHost& h)
        : previous(&qel::CurrentDataWindowHost())
    {
        qel::SetDataWindowHost(&h);
    }
    ~ScopedHost() { qel::SetDataWindowHost(previous); }
    qel::DataWindowHost* previous;
};

} // namespace

TEST_F(RegWeightsDialogTest, OpenDialogMessagesBeepByTheirKindsOption)
{
    const QString tsh = Write(QStringLiteral("tsh.KXD"), 1, 0.5, 0.02, QStringLiteral("TSH"));
    // With B1 at -100 the variance stays negative over the data: at the largest Y, 25.2, it is
    // -100 + 0.504.
    const QString negative = Write(QStringLiteral("negative.KXD"), 1, -100, 0.02, QStringLiteral("CEA ug/L"));
    const struct {
        const char* name;
        QString file;
        int number; // the message shown
    } rows[] = {
        { "other data type", tsh, 1 },
        { "not a data or SD file", folder.file(QStringLiteral("notes.txt")), 4 },
        { "negative variances", negative, 5 },
    };
    for (const auto& row : rows) {
        // Exactly one option is on in each round, so a message that beeped by the wrong option
        // would be noticed.
        for (const auto& [errorOn, informationOn] :
            { std::pair { true, false }, std::pair { false, true } }) {
            SCOPED_TRACE(
                testing::Message() << row.name << (errorOn ? ", error beeps" : ", information beeps"));
            RecordingHost host;
            host.errorBeeps = errorOn;
            host.informationBeeps = informationOn;
            ScopedHost scoped(host);
            const QString chosen = row.file;
            TQELRegWeights::OpenDataFile
                = [chosen](QWidget*, const QString&, const QString&) { return chosen; };
            // The recorder belongs to the fixture and is shared by all rounds, so it is emptied
            // before each.
            recorder.requests.clear();
            recorder.beepsBefore.clear();
            recorder.beeps = 0;
            TQELRegWeights d(nullptr);
            d.XOpenButtonClick(2);
            ASSERT_EQ(recorder.requests.size(), 1);
            // Numbers up to 4 are errors and 5 is information. The negative variance row must
            // therefore stay silent while only error beeps are on.
            const bool error = row.number <= 4;
            EXPECT_EQ(
                recorder.requests[0].icon, error ? qel::MessageIcon::Error : qel::MessageIcon::Information);
            EXPECT_EQ(recorder.beeps, (error ? errorOn : informationOn) ? 1 : 0);
        }
    }
}

TEST_F(RegWeightsDialogTest, FileBrowserShowsTheConstructingProgressBar)
{
    RecordingHost host;
    ScopedHost scoped(host);
    bool browsed = false;
    // Registered before the browse click, which returns only after the browser has been closed.
    qeltest::WhenModal<TQELDataBrowse>([&](TQELDataBrowse* b) {
        browsed = b->windowTitle() == QStringLiteral(" Variance Function browser");
        b->reject();
    });
    TQELRegWeights d(nullptr);
    d.XBrowseButtonClick(1);
    EXPECT_TRUE(browsed);
    // The third step is the browser's own, when it makes its list.
    EXPECT_EQ(host.progress,
        QStringList({ QStringLiteral("setup Constructing data browser 100 4"), QStringLiteral("update"),
            QStringLiteral("update"), QStringLiteral("update"), QStringLiteral("update"),
            QStringLiteral("finalise 24 100") }));
    // The dialog must accept input again once the browser has gone.
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(RegWeightsDialogTest, WeightingPlotThatOverflowsKeepsItsStateAndSaysSo)
{
    // X from 1 to 2, Y from 100 to 200. The file's X function V = 1 + 1e-150 X**500 is fine over
    // the X range (V(2) about 4.3), but the plot of both functions runs the concentration axis up
    // to 1000, and the X function overflows well before that.
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(1 + 0.1 * i);
        y.push_back(100 * (1 + 0.1 * i) + (i % 3));
    }
    LoadPairs(x, y);
    qeltest::EstimatedFileSpec spec;
    spec.dataType = QStringLiteral("CEA ug/L");
    InitVarFunParams(spec.estimate);
    spec.estimate.SelModel = spec.estimate.DefModel = 3;
    spec.estimate.VFPara[3][1] = 1;
    spec.estimate.VFPara[3][2] = 1e-150;
    // At X = 2 the power is about 3.3e150, which the factor brings down to 3.3. The power alone
    // leaves the range of a double near X = 4.1, far below the end of the axis.
    spec.estimate.VFPara[3][3] = 500;
    spec.estimate.VFAvail[3] = spec.estimate.FitAvail[3] = true;
    const QString path = folder.file(QStringLiteral("steep.KXD"));
    qeltest::WriteEstimatedFile(path, spec);
    TQELRegWeights::OpenDataFile = [path](QWidget*, const QString&, const QString&) { return path; };
    TQELRegWeights d(nullptr);
    d.XOpenButtonClick(1);
    // The text after << is evaluated only when the assertion fails, so first() is not called on
    // the empty list.
    ASSERT_TRUE(recorder.requests.isEmpty()) << recorder.requests.first().text.toStdString();
    ASSERT_TRUE(d.Valid(1));
    // The Y group gets a harmless function, since the wide axis arises only when both are plotted.
    d.G(2).B1Edit->setText(QStringLiteral("1"));
    d.G(2).B2Edit->setText(QStringLiteral("0.1"));
    d.G(2).JEdit->setText(QStringLiteral("1"));
    ASSERT_TRUE(d.Valid(2));

    bool opened = false, typeKept = false, radioKept = false, pictureKept = false, enabled = false;
    qeltest::WhenModal<TQELRegWgtPlot>([&](TQELRegWgtPlot* plot) {
        opened = true;
        EXPECT_FALSE(WgtPlotLinearMean);
        EXPECT_TRUE(recorder.requests.isEmpty());
        ASSERT_EQ(WgtPlotGraphType, 1);
        // Kept for comparison: the failed switch must leave the old picture on show.
        const QImage before = plot->Picture();
        // The CV plot trims its concentration decades by evaluating each function in every decade.
        plot->CVRadioButton->click();
        // The graph type, the radio buttons and the picture have to agree after the failure, so
        // all three must be back at the variance plot and not just one of them.
        typeKept = WgtPlotGraphType == 1;
        radioKept = plot->VarRadioButton->isChecked() && !plot->CVRadioButton->isChecked()
            && !plot->CVmaxComboBox->isEnabled();
        pictureKept = plot->Picture() == before;
        enabled = plot->isEnabled();
        plot->reject();
    });
    d.PlotButton()->click();
    ASSERT_TRUE(opened);
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests[0].icon, qel::MessageIcon::Error);
    // Only the fixed ending is compared, as the beginning depends on the error.
    EXPECT_TRUE(recorder.requests[0].text.endsWith(
        QStringLiteral("  Contact the program author if the problem persists.")));
    EXPECT_TRUE(typeKept);
    EXPECT_TRUE(radioKept);
    EXPECT_TRUE(pictureKept);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(d.isEnabled());
}

TEST_F(RegWeightsDialogTest, WeightingPlotLabelsHaveTheTextsSizeStayApartAndCanBeDragged)
{
    // The same function for X and Y over the same range (Y holds the X values, two of them
    // swapped): both curves, and so both automatic label places, coincide.
    std::vector<double> x, y;
    for (int i = 1; i <= 12; ++i) {
        x.push_back(2.0 * i);
        // Gives 4, 2, 6, 8 and so on up to 24: the same values and range as X, but not the same
        // pairs.
        y.push_back(2.0 * (i == 1 ? 2 : i == 2 ? 1 : i));
    }
    LoadPairs(x, y);
    // A program folder without templates of the user's: the program default template.
    TQELRegWgtPlot::ProgramFolder = [this] { return qel::WithTrailingSlash(folder.path()); };
    TQELRegWeights d(nullptr);
    for (int g : { 1, 2 }) {
        d.G(g).B1Edit->setText(QStringLiteral("1"));
        d.G(g).B2Edit->setText(QStringLiteral("0.1"));
        d.G(g).JEdit->setText(QStringLiteral("1"));
        ASSERT_TRUE(d.Valid(g)) << "group " << g;
    }
    bool opened = false;
    qeltest::WhenModal<TQELRegWgtPlot>([&](TQELRegWgtPlot* plot) {
        opened = true;
        // Closing comes first on purpose: a failing ASSERT leaves the callback at once, and the
        // dialog would otherwise stay open and block the test. The object itself lives until the
        // click below returns, so it can still be examined.
        plot->reject();
        ASSERT_TRUE(plot->LabelsCheckBox->isChecked());
        ASSERT_TRUE(plot->XVisible() && plot->YVisible());
        const QImage labelled = plot->Picture();
        // The font is made as for the picture, at the same resolution, so the letter's ink can be
        // measured independently of the label boxes. The cast is needed because the measuring
        // class takes a device that is not const.
        const QFont font = qel::QtGraphMeasure(const_cast<QImage*>(&labelled), plot->ScreenPPI(), 0, false)
                               .Font(qel::GraphFont::Label);
        const QRect xBox = plot->RWLabelX->geometry(), yBox = plot->RWLabelY->geometry();
        const QRect boxes[] = { xBox, yBox };
        const QString letters[] = { QStringLiteral("X"), QStringLiteral("Y") };
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(letters[i].toStdString());
            // The letter's own size on the picture, with its tenth of a width to spare.
            const QRect ink = QFontMetrics(font, &labelled).tightBoundingRect(letters[i]);
            EXPECT_GE(boxes[i].width(), ink.width());
            // The upper limit keeps the box from being much larger than its letter: ink 8 wide
            // allows 8 to 18.
            EXPECT_LE(boxes[i].width(), 2 * ink.width() + 2);
            EXPECT_GE(boxes[i].height(), ink.height());
        }
        EXPECT_FALSE(xBox.intersects(yBox)) << "X at " << xBox.y() << ", Y at " << yBox.y();

        // The labels' ink: what the labels add to the picture lies inside the two boxes, in both.
        plot->LabelsCheckBox->click();
        const QImage bare = plot->Picture();
        plot->LabelsCheckBox->click();
        // Drawing with labels twice must give the same pixels. Otherwise differences between the
        // two drawings would be counted as label ink below.
        ASSERT_EQ(plot->Picture(), labelled);
        // Each pixel that differs is counted once, for the box it lies in or as outside. Both
        // boxes need some, and none may fall outside.
        int inX = 0, inY = 0, outside = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                if (bare.pixel(x, y) != labelled.pixel(x, y)) {
                    const QPoint p(x, y);
                    (xBox.contains(p) ? inX : yBox.contains(p) ? inY : outside) += 1;
                }
        EXPECT_GT(inX, 0);
        EXPECT_GT(inY, 0);
        EXPECT_EQ(outside, 0);

        // A real drag of the Y label to the middle of the plot's left half.
        const qel::WgtPlotGeometry& g = plot->Geometry();
        const QPoint target(g.PlotLeft + g.PlotWid / 4, g.PlotBottom - g.PlotHgt / 2);
        // The label is gripped at its centre, in its own coordinates. Moving the pointer by shift
        // therefore brings the label's top left corner, not its centre, to the target.
        const QPoint grip(yBox.width() / 2, yBox.height() / 2), shift = target - yBox.topLeft();
        QTest::mousePress(plot->RWLabelY, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(plot->RWLabelY, grip + shift / 2);
        QTest::mouseMove(plot->RWLabelY, grip + shift);
        QTest::mouseRelease(plot->RWLabelY, Qt::LeftButton, Qt::NoModifier, grip + shift);
        const QRect dropped = plot->RWLabelY->geometry();
        // One pixel of rounding is allowed for where the label lands.
        EXPECT_LE(std::abs(dropped.left() - target.x()), 1) << dropped.left() << " for " << target.x();
        EXPECT_LE(std::abs(dropped.top() - target.y()), 1) << dropped.top() << " for " << target.y();
        // Dragging one label must not push the other, although they started from the same place on
        // the curves.
        EXPECT_EQ(plot->RWLabelX->geometry(), xBox);
    });
    d.PlotButton()->click();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(recorder.requests.isEmpty());
}
