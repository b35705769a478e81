/*
 * Runs the regression command on small files of X, Y pairs and checks its messages, its fits and
 * what it leaves behind in the program's global settings. Each test fills the open regression file
 * first and then starts the command, by a direct call, the menu or the speed button. When the
 * window opens, the command does not return until it closes, so a timer or a WhenModal handler is
 * set up beforehand to act in it and reject it. Results are copied to locals inside the handlers
 * and mostly checked after the command has returned.
 */
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELNumEdit.h"
#include "regression/RegressionCommand.h"
#include "regression/RegressionFits.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/RegressionState.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/RegressionWeightsHooks.h"
#include "shell/ShellState.h"
#include "MainWindowTest.h"
#include "WhenModal.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct RegressionCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->NewRegFileClick();
        ASSERT_NE(QELData, nullptr);
    }
    // The open regression file holds these pairs (and the data type Glucose).
    void Pairs(const std::vector<std::pair<double, double>>& xy)
    {
        TQELDataGrid& g = *QELData->QELDataGrid();
        // Pairs count from 0 and cells from 1, so pair 0 goes to row 1, X in column 1 and Y in
        // column 2. Rows past the end of the list are not cleared: a second call in the same test
        // must pass at least as many pairs, as with two and then three below.
        for (int i = 0; i < static_cast<int>(xy.size()); ++i) {
            g.SetCells(1, i + 1, QString::number(xy[static_cast<std::size_t>(i)].first));
            g.SetCells(2, i + 1, QString::number(xy[static_cast<std::size_t>(i)].second));
        }
        g.DataType = QStringLiteral("Glucose");
        // The cells were written directly, so the count of valid sets is put back to -1 and no
        // earlier count stands for the new data.
        g.NValidSets = -1;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const qel::MessageRequest& r : messages.requests)
            t << r.text;
        return t;
    }
};

} // namespace

TEST_F(RegressionCommandTest, TooFewPairsAndIdenticalXStopWithTheirMessages)
{
    Pairs({ { 1, 2 }, { 2, 4 } });
    main->SSRegressionSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral("The file contains only two valid X, Y pairs.  At least three X, Y pairs are required "
                       "for regression analysis."));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
    // A run that stops early must still give the main window back, or the user could not correct
    // the data.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);

    // The first message is dropped so that a size of 1 below speaks for the second run alone.
    messages.requests.clear();
    Pairs({ { 3, 2 }, { 3, 4 }, { 3, 5 } });
    main->SSRegressionSBClick();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "Invalid data for regression analysis; X values are identical so the relationship is a "
            "vertical line."));
}

TEST_F(RegressionCommandTest, FitsRunAndAnUnsuitableFunctionIsReported)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    // An X weighting is planted that the run must find unsuitable for X from 1 to 6. It answers
    // with the one message below and sets WXJ from 1 to 0.
    RegParams.WXModel = 1;
    RegParams.WXB1 = -3;
    RegParams.WXB2 = 1;
    RegParams.WXJ = 1;
    RegParams.WXRepAdj = 1;
    // The regression window opens once the fits are done; its caption names the file.
    QString caption;
    bool drawn = false;
    // The function is held by name because it has to pass itself to the timer again; a plain
    // lambda could not refer to itself.
    std::function<void()> closeWindow;
    closeWindow = [&] {
        // The window does not exist until the fits are done, so this looks again after 10 ms until
        // it is there and visible.
        if (!QELRegression || !QELRegression->isVisible()) {
            QTimer::singleShot(10, closeWindow);
            return;
        }
        // Caption and picture are read before reject, since QELRegression is null once the command
        // has returned.
        caption = QELRegression->windowTitle();
        drawn = !QELRegression->RegImage->Picture.isNull();
        QELRegression->reject();
    };
    QTimer::singleShot(0, closeWindow);
    main->MenuItem(QStringLiteral("Calculations_Regression"))->trigger();
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" Regression plots for file "))) << caption.toStdString();
    EXPECT_TRUE(drawn);
    EXPECT_EQ(QELRegression, nullptr);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
    EXPECT_EQ(texts[0],
        QStringLiteral("The variance function assigned as the X-variate weighting function is no longer "
                       "suitable because it predicts zero or negative variances over part of the range of "
                       "X-values.  You will need to assign a new variance function for the X-variate."));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("not available")));
    EXPECT_TRUE(qel::RegSlopeAvailable(RegParams.Slopeyx));
    // Plain least squares gives 17.2 / 17.5, about 0.983, for these six pairs; the tolerance
    // leaves room for another fitting method.
    EXPECT_NEAR(RegParams.Slopeyx, 0.98, 0.05);
    EXPECT_GT(QELData->QELDataGrid()->EstDate, 0);
    EXPECT_EQ(RegParams.WXJ, 0);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(RegressionCommandTest, WeightsOKThenCancelKeepsTheFilesAxesForTheNextRun)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 }, { 7, 7.4 }, { 8, 7.9 } });
    // The file holds the user's ranges: both regression axes 0 to 40, and its own region axes.
    qel::RegSettingsKept() = true;
    qel::RegManualX(1) = qel::RegManualY(1) = true;
    ResetAxisParams(AxisStore[1]);
    ResetAxisParams(AxisStore[3]);
    qel::ScaleAxisRecord(AxisStore[1], 1, qel::AxisScaling::Linear, -1, 40);
    qel::ScaleAxisRecord(AxisStore[1], 2, qel::AxisScaling::Linear, -1, 40);
    qel::ScaleAxisRecord(AxisStore[3], 1, qel::AxisScaling::Linear, 0.5, 1.5);
    qel::ScaleAxisRecord(AxisStore[3], 2, qel::AxisScaling::Signed, -2, 2);
    // Copies by value, taken before the first run, so that a change the run makes to AxisStore
    // shows up in the comparison.
    const TAxisParams regAxes = AxisStore[1], crAxes = AxisStore[3];
    TRegDetailSettings settings;
    // The layout may end beyond the 40 asked for, so the second run is compared with this end and
    // not with 40.
    const double userEnd = qel::LayoutEnd(qel::AxisLayoutOf(regAxes, 1));
    ASSERT_GE(userEnd, 40);

    bool weighted = false;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        settings = RegDetailSettings; // as the command left them for the window
        // OK in the weights window accepts a Y weighting, while the regression window itself is
        // then cancelled. The pair of steps matters: the weighting changes the fit, yet the file's
        // axes and settings must come through unchanged.
        qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
            d->G(2).B1Edit->setText(QStringLiteral("0.01"));
            d->G(2).B2Edit->setText(QStringLiteral("0.01"));
            d->G(2).JEdit->setText(QStringLiteral("1"));
            d->OKButton()->click();
        });
        w->WgtsButton->click();
        // Shows that the weighted fit really took place; without it, unchanged axes would prove
        // nothing.
        weighted = qel::RegSlopeAvailable(RegParams.WYSlope);
        w->reject();
    });
    main->SSRegressionSBClick();
    ASSERT_TRUE(weighted);
    EXPECT_EQ(AxisStore[1], regAxes);
    EXPECT_EQ(AxisStore[3], crAxes);
    EXPECT_EQ(RegDetailSettings, settings);

    // Zero can never equal userEnd, which is at least 40, so a second run that opens no window
    // fails the checks below.
    double xEnd = 0, yEnd = 0;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        xEnd = qel::RegWindow().RegXMax;
        yEnd = qel::RegWindow().RegYMax;
        w->reject();
    });
    main->SSRegressionSBClick();
    EXPECT_EQ(xEnd, userEnd);
    EXPECT_EQ(yEnd, userEnd);
}

TEST_F(RegressionCommandTest, WithYEqualToXStrokesAndTheOverrideNeverReachADisabledPlot)
{
    // No region and flat residuals: the Conf. Region and Residuals buttons are disabled.
    std::vector<std::pair<double, double>> same;
    // The points run from 1.5, 1.5 to 15, 15, exactly on the line Y = X, so the residuals are
    // zero.
    for (int i = 1; i <= 10; ++i)
        same.emplace_back(1.5 * i, 1.5 * i);
    Pairs(same);
    // Each flag starts as the opposite of what is expected, so a handler that never runs cannot
    // pass for a success.
    bool regionButton = true, residualButton = true, regressionOffered = false, regionOffered = true,
         residualsOffered = true;
    std::vector<int> kinds, beeps;
    int kindAfterOverride = 0;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        // A reference, not a copy: RegGraphKind is read again after each stroke and after the
        // override.
        const qel::RegressionWindowState& S = qel::RegWindow();
        regionButton = w->CRRadioButton->isEnabled();
        residualButton = w->ResidRadioButton->isEnabled();
        // Y grows downwards, so the plot's top is YOrigin - YLen. The stroke's rectangle starts 20
        // pixels in from the left and top edges, inside the plot.
        const QRect inside(S.XOrigin + 20, S.YOrigin - S.YLen + 20, 40, 10);
        for (const char* stroke : { "sgiRight", "sgiRight", "sgiLeft" }) {
            // The beeps are counted as a difference for each stroke. With no other plot to go to,
            // each one must beep once and leave the kind at 1.
            const int before = messages.beeps;
            w->DispatchGesture(QString::fromLatin1(stroke), inside, inside.bottomRight());
            kinds.push_back(S.RegGraphKind);
            beeps.push_back(messages.beeps - before);
        }
        qeltest::WhenModal<TQELOverrideRTemp>([&](TQELOverrideRTemp* d) {
            regressionOffered = d->RegRadioButton->isEnabled();
            regionOffered = d->CRRadioButton->isEnabled();
            residualsOffered = d->ResidRadioButton->isEnabled() || d->QQRadioButton->isEnabled();
            // Qt ignores a click on a disabled button, so this attempt to choose the region must
            // leave the regression plot in place.
            d->CRRadioButton->click();
            d->reject();
        });
        w->OverrideCheckBox->click();
        w->AdjustButton->click();
        kindAfterOverride = S.RegGraphKind;
        w->reject();
    });
    main->SSRegressionSBClick();
    EXPECT_FALSE(regionButton);
    EXPECT_FALSE(residualButton);
    EXPECT_EQ(kinds, std::vector<int>({ 1, 1, 1 }));
    EXPECT_EQ(beeps, std::vector<int>({ 1, 1, 1 }));
    EXPECT_TRUE(regressionOffered);
    EXPECT_FALSE(regionOffered);
    EXPECT_FALSE(residualsOffered);
    EXPECT_EQ(kindAfterOverride, 1);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TEST_F(RegressionCommandTest, TheWindowsDrawingsStepTheMainWindowsProgressBar)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    main->show(); // the bar shows only in a shown main window
    int before = -1, after = -1, kind = 0;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        // The bar is set up after the window has opened, so its first drawing is not counted. The
        // click on the region button must then move the position from 0 to 4.
        main->SetupProgressBar(QStringLiteral("Drawing"), 100, 4);
        before = main->ProgressState().Position;
        QTest::mouseClick(w->CRRadioButton, Qt::LeftButton);
        after = main->ProgressState().Position;
        kind = qel::RegWindow().RegGraphKind;
        main->FinaliseProgressBar(0, 0);
        w->reject();
    });
    main->SSRegressionSBClick();
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 4);
}

TEST_F(RegressionCommandTest, AFileOfAnotherTypeLeavesTheOpenDialogsFolder)
{
    Pairs({ { 1, 1.2 }, { 2, 2.1 }, { 3, 3.3 }, { 4, 3.9 }, { 5, 5.2 }, { 6, 6.1 } });
    // Two separate folders, so that a move of the current folder from one to the other can be
    // seen.
    const qeltest::ScratchFolder data, other;
    MaintainDataFolder = false;
    CurDataFolder = data.path();
    const QString refused = other.file(QStringLiteral("notes.txt"));
    const QString missing = other.file(QStringLiteral("gone.KXD"));
    // What start-up gives the weights dialog.
    const auto dialog = TQELRegWeights::OpenDataFile;
    // OpenDataFile is static and the hooks replace it. The guard puts the old one back on every
    // way out, a failed ASSERT included.
    const auto restore = qScopeGuard([dialog] { TQELRegWeights::OpenDataFile = dialog; });
    qel::InstallRegressionWeightsHooks(main.get());
    QStringList startFolders;
    int opened = 0;
    // Stands in for the file dialog: it notes the folder it was asked to start in, then returns
    // the text file the first time and the absent data file after that.
    qel::SetDataOpenDialog([&](QWidget*, const qel::DataFileDialogRequest& r) {
        startFolders << r.Folder;
        return ++opened == 1 ? refused : missing;
    });
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        qeltest::WhenModal<TQELRegWeights>([&](TQELRegWeights* d) {
            // Three clicks are needed because the effect of one choice shows in the next dialog's
            // start folder: the second start tells what the refused file did, the third what the
            // missing data file did.
            QTest::mouseClick(d->G(1).OpenButton, Qt::LeftButton);
            QTest::mouseClick(d->G(1).OpenButton, Qt::LeftButton);
            QTest::mouseClick(d->G(1).OpenButton, Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->WgtsButton, Qt::LeftButton);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSRegressionSB")), Qt::LeftButton);
    // Another type is refused and the next dialog starts where the last did; a data file's folder
    // becomes the current one even when the file is gone.
    ASSERT_EQ(startFolders.size(), 3);
    EXPECT_EQ(startFolders[1], startFolders[0]);
    // Compared as QDir and not as text, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(startFolders[2]), QDir(other.path()));
    EXPECT_TRUE(Texts().contains(
        QStringLiteral("Invalid file type selected.  Files must be a variance function Data or SD file.")));
}
