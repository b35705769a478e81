/*
 * Drives the quick-plot window and its option dialogs through the main window's command, on
 * example files that have been opened and estimated. The window and its dialogs are modal: a test
 * first registers an action with WhenModal and then triggers the command, the action runs while
 * the window is open, and it has to close the window before the command returns. Changes made
 * there go to the working state in QPWork and WorkingTemplate, while the QP globals hold the
 * accepted settings, so many checks compare the two before and after Apply, OK and Cancel. The
 * later tests send real key and mouse events, with helpers that set the focus first.
 */
#include "MainWindowTest.h"
#include "ScreenResize.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/FontDialogPlacement.h"
#include "common/Screenshot.h"
#include "datafiles/FileState.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"
#include "platform/gui/FontChooserDialog.h"
#include "quickplot/gui/QuickPlotOutput.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/TemplateCommands.h"
#include "templates/gui/TemplateEditButtons.h"
#include "shell/MainGlobals.h"
#include "shell/QELCalculatorForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <QScopeGuard>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Stops at an open main window and leaves loading a file to the tests, because some need something
// done first: one works on a copy it can save, another stores a default template before the file
// is opened.
struct QuickPlotWindowTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
    }
    // Runs the quick-plot command with Action on the open window.
    void RunQuickPlot(std::function<void(TQELQVFPlot*)> action)
    {
        // WhenModal only registers the action. If the command never opened the window, none of the
        // checks inside the action would run and the test would pass without them; this flag turns
        // that into a failure.
        bool ran = false;
        qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
            ran = true;
            action(w);
        });
        // Returns only after the window has closed, so the action has to close it. The window's
        // global pointer must be null again by then.
        main->SSQVFPlotsSBClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QELQVFPlot, nullptr);
    }
    // Saves a picture only when a screenshot folder is set. No check depends on the file, so
    // ordinary runs skip the work.
    static void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

// Walks through the variance, SD and CV plots, then changes the working title and the selected
// model and cancels. Neither change may survive, and the file must not be marked as modified.
TEST_F(QuickPlotWindowTest, ShowsTheProfilesAndCancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    TQELDataGrid* g = QELData->QELDataGrid();
    // Opening and estimating may have set the flag already. Cleared here, it can only be set again
    // by the plot window.
    g->SetPropsModified(false);
    const int model = CurrentVF.SelModel;
    RunQuickPlot([&](TQELQVFPlot* w) {
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral(" Quick variance function plots for file ")));
        EXPECT_FALSE(w->QPImage->Picture.isNull());
        // A curve needs at least two points before a line can be drawn.
        EXPECT_GT(qel::QPGeometry().L.NCurvePts, 1);
        Shot(w, "quickplot_variance");
        // The radio buttons set QPGraphType at once, without Apply: 1 is the variance plot, 2 SD,
        // 3 CV and 4 the inset plot.
        w->SDRadioButton->setChecked(true);
        EXPECT_EQ(QPGraphType, 2);
        Shot(w, "quickplot_sd");
        w->CVRadioButton->setChecked(true);
        EXPECT_EQ(QPGraphType, 3);
        EXPECT_TRUE(w->CVmaxComboBox->isEnabled());
        EXPECT_TRUE(qel::QPPaint().DataInRange);
        EXPECT_TRUE(qel::QPPaint().CurveInRange);
        Shot(w, "quickplot_cv");
        // The title is changed in the working copy, the model directly in the shared CurrentVF.
        // Cancel therefore has to do two different things: drop the first and put the second back.
        QPWork.QPTitle = QStringLiteral("changed");
        CurrentVF.SelModel = 2;
        w->CancelButton->click();
    });
    EXPECT_EQ(CurrentVF.SelModel, model);
    EXPECT_NE(QPTitle, QStringLiteral("changed"));
    EXPECT_FALSE(g->PropsModified());
}

// The command's bar is full for 50 ms before the plot window opens.
TEST_F(QuickPlotWindowTest, TheBarEndsWithAShortPauseBeforeThePlotOpens)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    std::vector<unsigned short> pauses;
    const auto previous = TQELMain::ProgressPause;
    TQELMain::ProgressPause = [&pauses](unsigned short ms) { pauses.push_back(ms); };
    // The hook is static and its lambda refers to the local vector, so it must not outlive this
    // test. An ASSERT leaves the test early, which is why a scope guard puts the old hook back. It
    // is declared after the vector and so runs before the vector is destroyed.
    const auto restore = qScopeGuard([previous] { TQELMain::ProgressPause = previous; });
    std::vector<unsigned short> beforeShown;
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        // Copied while the window is open, so that pauses made later, while it closes, do not
        // count.
        beforeShown = pauses;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QToolButton* button = main->SpeedButton(QStringLiteral("SSQVFPlotsSB"));
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(ran);
    // Compares the whole list: exactly one pause, of 50 ms. A second pause or another length
    // fails.
    EXPECT_EQ(beforeShown, std::vector<unsigned short> { 50 });
    EXPECT_EQ(QELQVFPlot, nullptr);
}

// Runs the window twice. OK without a change must leave the file and QPUserPrefs alone; OK after a
// change of the CV maximum must mark the file's properties and record that it now has preferences
// of its own.
TEST_F(QuickPlotWindowTest, OkAfterAChangeMarksThePropertiesAndKeepsTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    TQELDataGrid* g = QELData->QELDataGrid();
    g->SetPropsModified(false);
    RunQuickPlot([](TQELQVFPlot* w) { w->OKButton->click(); });
    EXPECT_FALSE(g->PropsModified());
    EXPECT_FALSE(QPUserPrefs);

    RunQuickPlot([](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        // CVMaxIndex turns the CV limit into its row in the list. Choosing the row changes the
        // working copy at once; the global QPCVMax is checked after OK.
        w->CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(40));
        EXPECT_EQ(QPWork.QPCVMax, 40);
        w->OKButton->click();
    });
    EXPECT_TRUE(g->PropsModified());
    EXPECT_TRUE(QPUserPrefs);
    EXPECT_EQ(QPCVMax, 40);
}

// Settings changed with OK travel with the file: saved, closed and reopened, they are there.
TEST_F(QuickPlotWindowTest, SavedSettingsComeBackWithTheFile)
{
    const QString example = qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD"));
    // Works on a copy in the scratch folder, because the test saves the file and the example must
    // stay as it is.
    const QString copy = folder.file(QStringLiteral("TSH_Copy.KXD"));
    ASSERT_TRUE(QFile::copy(example, copy)) << example.toStdString() << " could not be copied";
    main->OpenSelectedFile(copy);
    ASSERT_NE(QELData, nullptr);
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    RunQuickPlot([](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        w->CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(40));
        w->OKButton->click();
    });
    ASSERT_TRUE(QELData->QELDataGrid()->PropsModified());
    main->SSDataSaveSBClick();
    ASSERT_FALSE(QELData->QELDataGrid()->PropsModified()) << "the file was written";
    ASSERT_TRUE(main->CloseDataWindow());
    // Sets the globals to other values than the saved ones. Without this the 40 left over from the
    // first run would satisfy the checks below even if nothing had been read from the file.
    QPCVMax = 20;
    QPUserPrefs = false;
    // The argument is the word Reopen with the path joined directly to it, without a separator.
    main->GetData(QStringLiteral("Reopen") + copy);
    ASSERT_NE(QELData, nullptr);
    // The settings are checked in both places: in the reopened grid, and in the globals that the
    // plot window starts from.
    EXPECT_EQ(QELData->QELDataGrid()->QPCVMax, 40);
    EXPECT_TRUE(QELData->QELDataGrid()->QPUserPrefs);
    EXPECT_EQ(QPCVMax, 40);
    EXPECT_TRUE(QPUserPrefs);
}

// Apply and Cancel work on different levels: Apply writes the dialog's settings to QPWork, so the
// plot can follow, and Cancel puts back the state from before the dialog opened, including what
// was already applied.
TEST_F(QuickPlotWindowTest, GroupOptionsApplyThenCancelRestoreTheModel)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const int model = CurrentVF.SelModel;
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGroup>([&](TQELQPGroup* d) {
            ran = true;
            Shot(d, "quickplot_group");
            // Apply is enabled only while there is something to apply: off at the start, on after
            // the click, off again once applied.
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            d->LogCheckBox->click();
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            d->ApplyButton->click();
            EXPECT_EQ(QPWork.QPLinear, !QPLinear);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            // Typing a title switches it on for all three plots at once, and clearing the text
            // switches all three off, without the user touching a check box and without Apply.
            d->TitleEdit->setText(QStringLiteral("Thyroid"));
            EXPECT_TRUE(QPWork.QPVarPlotTitle && QPWork.QPSDPlotTitle && QPWork.QPCVPlotTitle);
            d->TitleEdit->clear();
            EXPECT_FALSE(QPWork.QPVarPlotTitle || QPWork.QPSDPlotTitle || QPWork.QPCVPlotTitle);
            d->CancelButton->click();
        });
        w->GroupButton->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QPWork.QPLinear, QPLinear); // restored from the snapshot
        EXPECT_EQ(CurrentVF.SelModel, model);
        w->CancelButton->click();
    });
}

// Types a label and sets a reference line in the CV plot's options, applies both and then cancels.
// The label must show on the window behind the dialog after Apply and be gone after Cancel.
TEST_F(QuickPlotWindowTest, GraphOptionsLabelApplyThenCancel)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        bool ran = false;
        qeltest::WhenModal<TQELQPGraph>([&](TQELQPGraph* d) {
            ran = true;
            EXPECT_EQ(d->T, 3);
            EXPECT_FALSE(d->TitleCheckBox->isEnabled()); // no title
            EXPECT_FALSE(d->LabelCheckBox->isEnabled());
            // Typing into the empty label edit also ticks the label's check box and enables its
            // position edits, which have no use without a text.
            d->LabelEdit->setText(QStringLiteral("TSH, df = @"));
            EXPECT_TRUE(d->LabelCheckBox->isChecked());
            EXPECT_TRUE(d->XPosEdit->isEnabled());
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            d->RefLineCheckBox->click();
            d->RefLineEdit->SetValue(10);
            Shot(d, "quickplot_graph");
            d->ApplyButton->click();
            // The text is stored as typed, with the @ still in it.
            EXPECT_EQ(QPWork.QPCVLabel, QStringLiteral("TSH, df = @"));
            EXPECT_TRUE(QPWork.QPCVPlotLabel);
            EXPECT_TRUE(QPWork.QPRefLine);
            EXPECT_TRUE(w->QPLabel->isVisible());
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            Shot(w, "quickplot_cv_label");
            d->CancelButton->click();
        });
        w->GraphButton->click();
        EXPECT_TRUE(ran);
        // Apply had already written the label and the line to the working copy, so Cancel has to
        // restore it and not merely close the dialog.
        EXPECT_TRUE(QPWork.QPCVLabel.isEmpty());
        EXPECT_FALSE(QPWork.QPRefLine);
        EXPECT_FALSE(w->QPLabel->isVisible());
        w->CancelButton->click();
    });
}

// Exports the one-panel plot and the inset plot at sizes unlike the screen's. Exporting and
// drawing on the screen share one layout, so each export has to leave the screen's layout as it
// found it.
TEST_F(QuickPlotWindowTest, InsetPlotAndPicturesOfBothKinds)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const QString bmp = folder.file(QStringLiteral("plot.bmp"));
    const QString emf = folder.file(QStringLiteral("inset.emf"));
    const QString insetBmp = folder.file(QStringLiteral("inset.bmp"));
    RunQuickPlot([&](TQELQVFPlot* w) {
        // Word-processor size: 1650 wide, no margin, the height from the graph; PPI Round(1650 / 7) = 236.
        const qel::QuickPlotLayout screen = qel::QPGeometry().L;
        qel::QuickPlotCustomBitmap(1650, 0, 0, 4, true, bmp);
        EXPECT_EQ(qel::QPGeometry().L.PlotX0, screen.PlotX0); // the screen's layout is back
        EXPECT_EQ(qel::QPGeometry().L.PlotWid, screen.PlotWid);
        QImage probe(1650, 1650, QImage::Format_RGB32);
        QPainter canvas(&probe);
        // Works out the height on a painter of its own, from the same width and PPI as the export,
        // since the export was given a height of 0 and had to find the height itself.
        const int expected = qel::QuickPlotGraphHeight(canvas, qel::QPGeometry(), 236, 0, 1650);
        canvas.end();
        EXPECT_EQ(QImage(bmp).height(), expected);
        EXPECT_EQ(QImage(bmp).width(), 1650);
        w->DisplayQP();

        w->InsetRadioButton->setChecked(true);
        EXPECT_EQ(QPGraphType, 4);
        EXPECT_TRUE(w->DefineButton->isVisible());
        EXPECT_FALSE(w->GroupButton->isVisible());
        EXPECT_TRUE(w->GraphLabel->isVisible());
        // Default: CV base with an SD inset at the top right, a quarter of the plot height above.
        const qel::QuickPlotInsetState& inset = qel::QPInset();
        // A reference to the shared layout, so the checks below read the values that belong to the
        // inset plot.
        const qel::QuickPlotLayout& base = qel::QPGeometry().L;
        // The inset's offset plus its width gives the plot's width, so it ends flush with the
        // right edge.
        EXPECT_EQ(inset.Place.DX + inset.InsetWid, base.PlotWid);
        // Y grows downwards and PlotY0 is the plot's bottom. With a plot 400 high, the inset's top
        // lies 1.25 x 400 = 500 above PlotY0, which is 100 above the plot's top. The tolerance of
        // 1.5 allows for rounding to whole pixels.
        EXPECT_NEAR(inset.InsetRect.top(), base.PlotY0 - 1.25 * base.PlotHgt, 1.5);
        EXPECT_NEAR(inset.InsetExt, base.PlotHgt / 4.0, 1.5);
        Shot(w, "quickplot_inset");
        // A copy, not a reference: the exports below use the same inset state, and the copy is
        // what shows that they put it back.
        const QRect shown = inset.InsetRect;
        qel::CustomInsetBitmap(800, 0, 5, 4, true, insetBmp);
        qel::CustomInsetEMF(800, 600, 5, 4, false, emf);
        EXPECT_EQ(qel::QPInset().InsetRect, shown);
        w->CancelButton->click();
    });
    const QImage picture(insetBmp);
    EXPECT_EQ(picture.width(), 800);
    // The height was passed as 0 and comes from the graph, so only the width is known beforehand.
    EXPECT_GT(picture.height(), 0);
    EXPECT_GT(QFileInfo(emf).size(), 0);
    if (!qeltest::ScreenshotFolder().isEmpty())
        picture.save(
            QDir(qeltest::ScreenshotFolder()).filePath(QStringLiteral("quickplot_inset_export.png")));
}

// Both kinds of plot go to the clipboard as a bitmap and as a metafile with its picture.
TEST_F(QuickPlotWindowTest, BothPlotsGoToTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    struct Row {
        const char* name;
        bool inset;
    };
    // The order matters: the second row switches the window to the inset plot and nothing switches
    // it back, so the one-panel row has to come first.
    const Row rows[] = { { "one panel", false }, { "inset plot", true } };
    RunQuickPlot([&](TQELQVFPlot* w) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            if (r.inset)
                w->InsetRadioButton->setChecked(true);
            QClipboard* clipboard = QGuiApplication::clipboard();
            // Emptied before each export, so that a picture left by the previous one cannot pass
            // for the new one.
            clipboard->clear();
            (r.inset ? qel::CustomInsetBitmap : qel::QuickPlotCustomBitmap)(640, 480, 5, 4, false, QString());
            EXPECT_EQ(clipboard->image().size(), QSize(640, 480));
            clipboard->clear();
            (r.inset ? qel::CustomInsetEMF : qel::QuickPlotCustomEMF)(640, 480, 5, 4, false, QString());
            const QMimeData* data = clipboard->mimeData();
            ASSERT_NE(data, nullptr);
            // An enhanced metafile starts with record type 1 (EMR_HEADER).
            const QByteArray emf = data->data(QStringLiteral("image/x-emf"));
            // Makes sure that there are enough bytes before the first one is read.
            ASSERT_GE(emf.size(), 4);
            EXPECT_EQ(static_cast<unsigned char>(emf[0]), 1);
            // The metafile comes with a PNG of the same plot in the same clipboard data, for
            // programs that cannot read the metafile. It must have the size asked for.
            EXPECT_EQ(
                QImage::fromData(data->data(QStringLiteral("image/png")), "PNG").size(), QSize(640, 480));
        }
        w->CancelButton->click();
    });
}

// QPInset holds both choices in one number: the tens are the base plot and the units the inset,
// each 1 for variance, 2 for SD and 3 for CV. The default 32 is a CV plot with an SD inset. The
// arrays of radio buttons count from 0, so Base[2] stands for 3.
TEST_F(QuickPlotWindowTest, InsetDialogs)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->InsetRadioButton->setChecked(true);
        bool ran = false;
        qeltest::WhenModal<TQELQPInsetDefine>([&](TQELQPInsetDefine* d) {
            ran = true;
            EXPECT_TRUE(d->Base[2]->isChecked());
            EXPECT_TRUE(d->InsetType[1]->isChecked());
            // A plot cannot be inset into itself, so the type chosen as the base is disabled among
            // the insets.
            EXPECT_FALSE(d->InsetType[2]->isEnabled());
            // SD becomes the base while SD is also the selected inset. The selection has to move
            // away, here to variance, which makes the number 2 x 10 + 1 = 21.
            d->Base[1]->click();
            EXPECT_TRUE(d->InsetType[0]->isChecked());
            EXPECT_FALSE(d->InsetType[1]->isEnabled());
            Shot(d, "quickplot_configure");
            d->ApplyButton->click();
            EXPECT_EQ(QPWork.QPInset, 21);
            d->CancelButton->click();
        });
        w->DefineButton->click();
        EXPECT_TRUE(ran);
        // Apply had set 21, and Cancel went back to the number from before the dialog.
        EXPECT_EQ(QPWork.QPInset, 32);

        ran = false;
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ran = true;
            EXPECT_EQ(d->InsetSizeSpinEdit->GetValue(), 50);
            EXPECT_FALSE(d->LabelGroupBox->isEnabled()); // the base label is off
            Shot(d, "quickplot_inset_settings");
            d->InsetSizeSpinEdit->SetValue(60);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            // OK is clicked with the change still pending, so it has to apply the change itself
            // before it closes.
            d->OKButton->click();
        });
        w->DesignButton->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QPWork.QPInsetSize, 60);
        w->CancelButton->click();
    });
}

// Checks where the calculator starts, then that its read-out lines appear on the plot while it is
// open and vanish without a trace when it closes.
TEST_F(QuickPlotWindowTest, CVCalculatorDrawsItsLinesAndLeavesThePlotClean)
{
    // The arguments are the axis top, the profile's minimum and its maximum. The first two results
    // are the middle between the minimum and the lower of the other two: (4 + 12) / 2 = 8 and (4 +
    // 20) / 2 = 12. With the whole profile above the top, the result is half the top. In the last
    // call the middle would be 98.5, but the result is 95.
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 4, 12), 8); // the axis top above the maximum
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 4, 40), 12); // between the minimum and the top
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 30, 40), 10); // the whole profile above the top
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(100, 98, 99), 95);
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        EXPECT_TRUE(w->CVCalcButton->isEnabled());
        // QImage shares its pixels until one side is written to, so this copy keeps the plot
        // without the lines while the window's picture changes. Comparing two images compares
        // their pixels.
        const QImage plain = w->QPImage->Picture;
        bool ran = false;
        qeltest::WhenModal<TQELCalculator>([&](TQELCalculator* c) {
            ran = true;
            // Opened from this window, the calculator offers neither of these two controls.
            EXPECT_FALSE(c->CVIDSpinEdit->isEnabled());
            EXPECT_FALSE(c->MeanAllCB->isEnabled());
            EXPECT_EQ(c->Tag, 1);
            EXPECT_TRUE(CVLineSettings.LinesShown);
            EXPECT_NE(w->QPImage->Picture, plain); // the read-out lines are on the picture
            Shot(w, "quickplot_cv_calculator");
            c->CloseButton->click();
        });
        w->CVCalcButton->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->QPImage->Picture, plain);
        w->CancelButton->click();
    });
}

// A left-button event at a point of the widget.
QMouseEvent MouseAt(QEvent::Type type, QWidget* w, QPoint local)
{
    // Qt reports in the last but one argument the buttons still held down after the event, so a
    // release carries none, while a press or a move carries the left button. The global position
    // belongs to the same point as the local one, whichever of the two a handler uses.
    return QMouseEvent(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

// Selects the inset with a click and then drags a corner too far. The handlers are called directly
// with made-up events, so the result does not depend on a real pointer or on what lies under it.
TEST_F(QuickPlotWindowTest, InsetSelectionAndResizeLimits)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->InsetRadioButton->setChecked(true);
        // A press and release without moving selects the inset and shows its handles.
        QMouseEvent down = MouseAt(QEvent::MouseButtonPress, w->GraphLabel, QPoint(10, 10));
        QMouseEvent up = MouseAt(QEvent::MouseButtonRelease, w->GraphLabel, QPoint(10, 10));
        w->GraphLabel->Pressed(&down);
        w->GraphLabel->Released(&up);
        EXPECT_TRUE(w->GStart);
        EXPECT_TRUE(w->SELabel->isVisible());
        EXPECT_EQ(w->QPImage->Handles.size(), 4);
        Shot(w, "quickplot_inset_selected");
        // Dragging the south-east corner to twice the width goes beyond 65 %: no drop, no change.
        const QRect inset = w->GraphLabel->geometry();
        // The target is worked out in the picture's coordinates and then mapped to the corner
        // label's own, because a mouse event carries a position local to its widget. Twice the
        // inset's size means 100 % instead of the default 50 %, well past the limit.
        const QPoint far = w->SELabel->mapFrom(
            w->QPImage, inset.topLeft() + QPoint(2 * inset.width(), 2 * inset.height()));
        QMouseEvent press = MouseAt(QEvent::MouseButtonPress, w->SELabel, QPoint(1, 1));
        QMouseEvent move = MouseAt(QEvent::MouseMove, w->SELabel, far);
        QMouseEvent release = MouseAt(QEvent::MouseButtonRelease, w->SELabel, far);
        w->SELabel->Pressed(&press);
        w->SELabel->Moved(&move);
        // The cursor warns during the drag, before the button is released, that dropping here is
        // refused.
        EXPECT_EQ(w->SELabel->cursor().shape(), Qt::ForbiddenCursor);
        w->SELabel->Released(&release);
        // The refused drop leaves the size and the place alone and also ends the selection, so the
        // corner handle disappears.
        EXPECT_EQ(QPWork.QPInsetSize, 50);
        EXPECT_EQ(w->GraphLabel->geometry(), inset);
        EXPECT_FALSE(w->SELabel->isVisible());
        w->CancelButton->click();
    });
}

// Ticking the override hands the template over to the adjust dialog: the button becomes available
// and the list of templates is locked. What the dialog applies goes to WorkingTemplate and must be
// undone by Cancel.
TEST_F(QuickPlotWindowTest, TemplateOverrideApplyThenCancel)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        const int aspect = WorkingTemplate.Aspect;
        w->OverrideCheckBox->click();
        EXPECT_TRUE(w->AdjustButton->isEnabled());
        EXPECT_FALSE(w->TempBox->isEnabled());
        bool ran = false;
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            ran = true;
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            // Picks a value that differs from the current one whatever the template holds, since
            // Apply is enabled only by a real change.
            d->AspectSpinEdit->SetValue(aspect == 100 ? 60 : 100);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            Shot(d, "quickplot_override");
            d->ApplyButton->click();
            // Monochrome leaves only the background and graph colours to choose.
            const bool mono = WorkingTemplate.Mono;
            d->MonoCheckBox->click();
            // The click has already flipped the setting, so mono holds the old state. If the
            // template was in colour, mono is false and these controls must now be disabled; if it
            // was monochrome, they must now be enabled.
            for (QWidget* c : std::initializer_list<QWidget*> { d->TitleColorButton, d->LabelColorButton,
                     d->GColorsGroupBox, d->GColorsComboBox, d->ApplyColorsLabel, d->DataCheckBox,
                     d->VFCheckBox, d->CICheckBox, d->OnTopCheckBox })
                EXPECT_EQ(c->isEnabled(), mono) << c->metaObject()->className();
            EXPECT_TRUE(d->BGColorButton->isEnabled());
            EXPECT_TRUE(d->GraphColorButton->isEnabled());
            EXPECT_NE(WorkingTemplate.Mono, mono);
            d->MonoCheckBox->click();
            EXPECT_EQ(WorkingTemplate.Mono, mono);
            // Switching monochrome on and off again must not lose the aspect applied before it.
            // Only Cancel, just below, takes that back.
            EXPECT_NE(WorkingTemplate.Aspect, aspect);
            d->CancelButton->click();
        });
        w->AdjustButton->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(WorkingTemplate.Aspect, aspect);
        w->CancelButton->click();
    });
}

TEST_F(QuickPlotWindowTest, BothPlotsPrintToPdf)
{
    // 100 % on 600 dpi: a graph 4200 wide at 600 units per inch, fonts at 100 %.
    const qel::GraphPrintScale scale = qel::PrintScaleFor(100, 600, 600);
    // At 600 units per inch, 4200 units make a graph 7 inches wide.
    EXPECT_EQ(scale.GWid, 4200);
    EXPECT_EQ(scale.PPI, 600);
    EXPECT_EQ(scale.PScale, 100);
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    const QString one = folder.file(QStringLiteral("one.pdf")),
                  inset = folder.file(QStringLiteral("inset.pdf"));
    RunQuickPlot([&](TQELQVFPlot* w) {
        // A full copy of the template, because printing the inset changes font sizes in the shared
        // one and has to put them back.
        const TGraphTemplate before = WorkingTemplate;
        qel::SetPdfOutputFile(one);
        // The print job kind is global. It is set before each print and compared afterwards, so a
        // print that changes or resets it is noticed.
        PrintJobKind = 7;
        qel::PrintQPlot(4);
        EXPECT_EQ(PrintJobKind, 7);
        w->InsetRadioButton->setChecked(true);
        qel::SetPdfOutputFile(inset);
        PrintJobKind = 7;
        qel::PrintInset(4);
        EXPECT_EQ(PrintJobKind, 7);
        EXPECT_EQ(WorkingTemplate.TickSize, before.TickSize); // the inset's font sizes are undone
        w->CancelButton->click();
    });
    // The output file, the printer check and the job kind are all global. They are reset so that
    // later tests do not inherit them.
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    EXPECT_GT(QFileInfo(one).size(), 1000);
    EXPECT_GT(QFileInfo(inset).size(), 1000);
}

// Hands named strokes straight to the window, together with the rectangle they cover and a point
// in it. What a stroke does depends on where it lies: beside the Y axis it steps the CV maximum,
// inside the plot it toggles the data.
TEST_F(QuickPlotWindowTest, StrokesByGestureName)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        // Starts one step below 100, so that a single upward stroke has exactly one place to go.
        w->CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(80));
        const qel::QuickPlotLayout& L = qel::QPGeometry().L;
        const int band = qel::QPPaint().GestureBand;
        // A strip just left of the Y axis, no wider than half the gesture band and ending 10
        // pixels inside both ends of the axis, so that the whole stroke clearly belongs to the
        // axis.
        const QRect beside(
            QPoint(L.PlotX0 - band / 2, L.PlotY0 - L.PlotHgt + 10), QPoint(L.PlotX0 - 2, L.PlotY0 - 10));
        w->DispatchGesture(QStringLiteral("sgiUp"), beside, beside.center());
        EXPECT_EQ(QPWork.QPCVMax, 100);
        EXPECT_EQ(w->CVmaxComboBox->currentText(), QStringLiteral("100"));
        w->DispatchGesture(QStringLiteral("sgiDown"), beside, beside.center());
        // Only the direction is checked here, not which step of the list comes next.
        EXPECT_LT(QPWork.QPCVMax, 100);
        // A circle inside the plot toggles the CV data.
        const QRect inside(
            QPoint(L.PlotX0 + 20, L.PlotY0 - L.PlotHgt + 20), QPoint(L.PlotX0 + 80, L.PlotY0 - 20));
        const bool data = QPWork.QPCVData;
        w->DispatchGesture(QStringLiteral("sgiCircle"), inside, inside.center());
        EXPECT_NE(QPWork.QPCVData, data);
        // On the inset plot the same stroke only beeps.
        w->InsetRadioButton->setChecked(true);
        // Beeps are counted from here, so earlier ones make no difference.
        const int beeps = messages.beeps;
        const qel::QuickPlotLayout& B = qel::QPGeometry().L;
        const QRect baseInside(QPoint(B.PlotX0 + 20, B.PlotY0 - 80), QPoint(B.PlotX0 + 60, B.PlotY0 - 20));
        w->DispatchGesture(QStringLiteral("sgiCircle"), baseInside, baseInside.center());
        EXPECT_EQ(messages.beeps, beeps + 1);
        w->CancelButton->click();
    });
}

} // namespace

// The override dialog's colour buttons and lists are the template editor's own.
TEST_F(QuickPlotWindowTest, TemplateOverrideUsesTheSharedColourButtonsAndLists)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const TColor chosen = 0x00336699;
    int asked = 0;
    // Takes the place of the colour dialog: it counts the call, hands back a fixed colour and
    // returns true, as if the user had accepted it.
    qel::SetTemplateColorPicker([&](QWidget*, TColor& color) {
        ++asked;
        color = chosen;
        return true;
    });
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->OverrideCheckBox->click();
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            EXPECT_EQ(d->RefStyleComboBox->count(), 3);
            EXPECT_EQ(d->RefStyleComboBox->itemText(0), QStringLiteral("Dashed"));
            EXPECT_NE(qobject_cast<QStyledItemDelegate*>(d->RefStyleComboBox->itemDelegate()), nullptr);
            EXPECT_TRUE(d->GColorsComboBox->itemIcon(0).isNull()) << "items are drawn, not iconed";
            const QImage before = w->QPImage->Picture;
            // A colour takes effect as soon as it is chosen: the template and the drawn plot both
            // change without Apply.
            d->BGColorButton->click();
            EXPECT_EQ(WorkingTemplate.BGColor, chosen);
            EXPECT_NE(w->QPImage->Picture, before) << "the plot shows the new background";
            d->CancelButton->click();
        });
        w->AdjustButton->click();
        w->CancelButton->click();
    });
    // The picker refers to local variables of this test, so it must be removed before they go out
    // of scope.
    qel::SetTemplateColorPicker(nullptr);
    EXPECT_EQ(asked, 1);
}

// A new screen size lays out the open graph dialog again and puts it over the options panel.
TEST_F(QuickPlotWindowTest, AResizedWindowPlacesTheOpenDialogAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGraph>([&](TQELQPGraph* d) {
            ran = true;
            // Moves the dialog to the corner first, so that it can reach the expected place only
            // by being placed again.
            d->move(0, 0);
            w->setFixedSize(300, 200); // any width the screen does not give
            w->CheckFormSize();
            const QRect s = w->screen()->geometry();
            // Over the options panel, or with its whole frame at the right edge of a screen too narrow
            // for both.
            const int panel = w->OptionsPanel->width();
            // The dialog's left edge goes to the panel's left edge if it fits there. With a screen
            // 1024 wide, a window of 1000, a panel of 200 and a dialog of 300, the dialog would
            // end at 1000 - 200 + 300 = 1100, so it moves back to the screen's right edge instead.
            const int expected = s.width() < w->width() - panel + d->width()
                ? s.x() + s.width() - d->frameGeometry().width()
                : w->x() + w->width() - panel;
            EXPECT_EQ(d->x(), expected);
            EXPECT_EQ(d->y(), s.y() + (s.height() - d->height()) / 2);
            EXPECT_LE(d->height(), s.height() * 7 / 8);
            // The label's position limits depend on the plot's size, so they have to follow the
            // new layout. That alone must not count as a change by the user.
            EXPECT_EQ(d->XPosEdit->MaxValue(), qel::QPGeometry().L.LabelXMax);
            EXPECT_FALSE(d->ApplyButton->isEnabled()) << "the new limits are no change";
            d->CancelButton->click();
        });
        w->GraphButton->click();
        EXPECT_TRUE(ran);
        w->CancelButton->click();
    });
}

// The override dialog fits a tall screen without a scroll bar and scrolls on a low one, from the
// keyboard with Alt and by the wheel; its lower panel spreads the buttons over its width.
TEST_F(QuickPlotWindowTest, TemplateOverrideScrollsOnALowScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->OverrideCheckBox->click();
        bool ran = false;
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            ran = true;
            // Content: the colours group's top 8, the plots group from 354, 52 high, and 8 below.
            const int C = 8 + 354 + 52;
            // Lower panel: the graph-type group 46 high and twice the Apply button's 28.
            const int L = 46 + 2 * 28;
            const int caption = d->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            const int border = d->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            QScrollBar* bar = d->TempScrollBox->verticalScrollBar();

            // 7/8 of 1024 is 896, and the content and the panel need 414 + 102 = 516 plus borders,
            // so everything fits without a scroll bar.
            d->LayOut(1024);
            EXPECT_EQ(d->TempScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(d->height(), C + L + 5 * border);
            EXPECT_EQ(d->width(), 3 * 10 + 540);
            EXPECT_EQ(d->LowerPanel->height(), L);
            // g = (570 - 84 - 346) div 3 = 46, b = (570 - 3 x 100) div 4 = 67.
            EXPECT_EQ(d->ApplyButton->pos(), QPoint(46, 9 + (46 - 28) / 2));
            EXPECT_EQ(d->GTypeGroupBox->pos(), QPoint(2 * 46 + 84, 9));
            // The second row of buttons starts at 2 x 28 / 3 + 46 in whole numbers, 18 + 46 = 64,
            // the height written out for the other two buttons.
            EXPECT_EQ(d->OKButton->pos(), QPoint(67, 2 * 28 / 3 + 46));
            EXPECT_EQ(d->CancelButton->pos(), QPoint(2 * 67 + 100, 64));
            EXPECT_EQ(d->HelpButton->pos(), QPoint(3 * 67 + 200, 64));
            Shot(d, "quickplot_override_fits");

            // 7/8 of 480 is 420, less than the content and the panel need.
            d->LayOut(480);
            // Lets the pending layout events run, so that the scroll bar has its new range before
            // it is read.
            QApplication::processEvents();
            EXPECT_EQ(d->TempScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(d->height(), 420 - caption);
            EXPECT_EQ(d->width(), 570 + d->TempScrollBox->verticalScrollBar()->sizeHint().width());
            ASSERT_GT(bar->maximum(), 0);
            // A scroll area's range plus one page covers the whole content, so this shows that
            // nothing is cut off at the end.
            EXPECT_EQ(bar->maximum() + bar->pageStep(), C);
            Shot(d, "quickplot_override_scrolls");

            // The keys go to different controls on purpose: with Alt held they must scroll the
            // dialog whichever control has the focus. An arrow key moves by a fiftieth of the
            // content, 414 / 50 = 8.
            QTest::keyClick(d->AspectSpinEdit, Qt::Key_End, Qt::AltModifier);
            EXPECT_EQ(bar->value(), bar->maximum());
            QTest::keyClick(d->AspectSpinEdit, Qt::Key_Home, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);
            QTest::keyClick(d->YVarEdit, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(bar->value(), C / 50);
            QTest::keyClick(d->YVarEdit, Qt::Key_Up, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);
            QTest::keyClick(d->OKButton, Qt::Key_PageDown, Qt::AltModifier);
            // A page is the visible height less 10, so a strip of the old view stays in sight, and
            // it stops at the end of the range.
            EXPECT_EQ(bar->value(), std::min(bar->maximum(), d->TempScrollBox->viewport()->height() - 10));
            QTest::keyClick(d->OKButton, Qt::Key_PageUp, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);

            // The wheel over a list scrolls the dialog and leaves the list's item alone.
            const int style = d->RefStyleComboBox->currentIndex();
            // Sends the event straight to the control, as if the pointer stood over it. An angle
            // of 120 is one notch of an ordinary wheel, and a negative angle scrolls down.
            const auto wheel = [](QWidget* target, int dy) {
                QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &e);
            };
            wheel(d->RefStyleComboBox, -120);
            // One notch moves the dialog by a twentieth of the content, 414 / 20 = 20 in whole
            // numbers.
            EXPECT_EQ(bar->value(), C / 20);
            EXPECT_EQ(d->RefStyleComboBox->currentIndex(), style);
            wheel(d->MonoCheckBox, 120);
            EXPECT_EQ(bar->value(), 0);
            d->CancelButton->click();
        });
        w->AdjustButton->click();
        EXPECT_TRUE(ran);
        w->CancelButton->click();
    });
}

namespace {

// The graph options opened from the window's "G&raph" button; action runs while they show.
void WithGraphOptions(TQELQVFPlot* w, const std::function<void(TQELQPGraph*)>& action)
{
    bool ran = false;
    qeltest::WhenModal<TQELQPGraph>([&](TQELQPGraph* d) {
        ran = true;
        action(d);
        // The action may have closed the dialog already, with OK or Esc. Cancel is clicked only if
        // it is still open, so that the call can return.
        if (d->isVisible())
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(w->GraphButton, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// The keyboard's way into a control: the focus, as Tab gives it, in the active window (the
// offscreen platform activates no window of its own).
void Focus(QWidget* c)
{
    QApplication::setActiveWindow(c->window());
    c->setFocus(Qt::TabFocusReason);
    // An ASSERT in a helper leaves only the helper. A caller that must not go on without the focus
    // has to wrap the call in ASSERT_NO_FATAL_FAILURE. A disabled control cannot take the focus
    // and fails here.
    ASSERT_EQ(QApplication::focusWidget(), c) << c->metaObject()->className();
}

// Replaces an edit's text the way a user does, so that the edit's own checks on typed input run.
// An empty text needs the Backspace, because typing nothing would leave the old text selected but
// still there.
void SelectAllAndType(QLineEdit* e, const QString& text)
{
    Focus(e);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        QTest::keyClicks(e, text);
}

// Qt has separate key codes for the main Enter key and the one on the number pad, and a control
// could swallow one and pass on the other.
void PressEnter(QWidget* c)
{
    QTest::keyClick(c, Qt::Key_Return);
    QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
}

} // namespace

// Enter in the graph options' edits, spin edits, list and check boxes neither closes them nor
// applies; on the focused Apply it applies and they stay open; Esc in an edit cancels.
TEST_F(QuickPlotWindowTest, GraphOptionsTakeEnterOnlyOnTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        Focus(w->CVRadioButton);
        QTest::keyClick(w->CVRadioButton, Qt::Key_Space);
        ASSERT_EQ(QPGraphType, 3);
        WithGraphOptions(w, [&](TQELQPGraph* d) {
            Focus(d->LabelEdit);
            QTest::keyClicks(d->LabelEdit, QStringLiteral("TSH"));
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            // Switches on the options that other controls depend on. The edits in the table below,
            // such as the reference line's, would otherwise be disabled and could not be tested.
            for (QCheckBox* on :
                { d->RefLineCheckBox, d->RangeLinesCheckBox, d->DataCheckBox, d->CICheckBox })
                if (on->isEnabled() && !on->isChecked()) {
                    Focus(on);
                    QTest::keyClick(on, Qt::Key_Space);
                }
            const struct {
                const char* name;
                QWidget* control;
            } rows[] = {
                { "label", d->LabelEdit },
                { "label X", d->XPosEdit },
                { "label Y", d->YPosEdit },
                { "data size", d->SizeSpinEdit },
                { "band style", d->StyleComboBox },
                { "reference line", d->RefLineEdit },
                { "first range line", d->Range1Edit },
                { "replication", d->ReplSpinEdit },
                { "data check box", d->DataCheckBox },
                { "minor X ticks", d->XTickCheckBox },
            };
            for (const auto& row : rows) {
                SCOPED_TRACE(row.name);
                // A disabled control would ignore Enter and seem to pass. It is reported as a
                // failure, and the loop goes on with the other rows.
                if (!row.control->isEnabled()) {
                    ADD_FAILURE() << "disabled";
                    continue;
                }
                ASSERT_NO_FATAL_FAILURE(Focus(row.control));
                PressEnter(row.control);
                ASSERT_TRUE(d->isVisible()) << "Enter closed the dialog";
                // The typed label is still pending, so an empty label in the working copy together
                // with an enabled Apply button shows that Enter applied nothing.
                EXPECT_TRUE(QPWork.QPCVLabel.isEmpty()) << "Enter applied";
                EXPECT_TRUE(d->ApplyButton->isEnabled());
            }
            Focus(d->ApplyButton);
            QTest::keyClick(d->ApplyButton, Qt::Key_Return);
            ASSERT_TRUE(d->isVisible());
            EXPECT_EQ(QPWork.QPCVLabel, QStringLiteral("TSH"));
            EXPECT_TRUE(w->QPLabel->isVisible());
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            // Apply disables itself once there is nothing left to apply, and a disabled button
            // cannot keep the focus. It has to move to OK, so that the keyboard user can go on
            // from there.
            EXPECT_EQ(d->focusWidget(), d->OKButton)
                << (d->focusWidget() ? d->focusWidget()->metaObject()->className() : "none");
            Focus(d->XPosEdit);
            QTest::keyClick(d->XPosEdit, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible()) << "Esc closes with Cancel";
        });
        // The label had been applied before Esc was pressed, so Esc has to undo it just as the
        // Cancel button does.
        EXPECT_TRUE(QPWork.QPCVLabel.isEmpty());
        EXPECT_FALSE(w->QPLabel->isVisible());
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// Enter in the group options' edits and check boxes leaves them open; in the window's CV maximum
// list it no longer clicks the button that had the focus before.
TEST_F(QuickPlotWindowTest, GroupOptionsAndTheWindowSwallowEnter)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGroup>([&](TQELQPGroup* d) {
            ran = true;
            Focus(d->TitleEdit);
            QTest::keyClicks(d->TitleEdit, QStringLiteral("Thyroid"));
            PressEnter(d->TitleEdit);
            EXPECT_TRUE(d->isVisible());
            Focus(d->LogCheckBox);
            PressEnter(d->LogCheckBox);
            EXPECT_TRUE(d->isVisible());
            // Enter must neither toggle the check box nor apply anything, so the working copy
            // still equals the accepted setting.
            EXPECT_EQ(QPWork.QPLinear, QPLinear);
            if (d->isVisible())
                QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->GroupButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(QPWork.QPTitle.isEmpty());

        Focus(w->CVRadioButton);
        QTest::keyClick(w->CVRadioButton, Qt::Key_Space);
        ASSERT_TRUE(w->CVmaxComboBox->isEnabled());
        int shown = 0;
        // Counts the group options if they open by mistake and rejects them, so that the mistake
        // shows up as a failed check and not as a test that waits for ever.
        qeltest::RejectNextModal<TQELQPGroup>(shown);
        // The button gets the focus first and the list after it, because the case under test is
        // Enter reaching the button that was focused before.
        Focus(w->GroupButton);
        Focus(w->CVmaxComboBox);
        PressEnter(w->CVmaxComboBox);
        EXPECT_EQ(shown, 0) << "Enter in the list opened the group options";
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w->CVmaxComboBox, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "Esc in the list cancels the window";
    });
}

// The pop-up menu's "Minor Tic&ks On/Off" opens the graph options at the tick boxes, scrolled to
// their row, and "&Reference Line && Marks" at the end; either way the "G&raph" button has the
// focus once they close.
TEST_F(QuickPlotWindowTest, MenuItemsOpenTheGraphOptionsAtTheirControl)
{
    qeltest::ScreenResize screen;
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        // A screen only 480 high makes the dialog too low for its content. Without a scroll range
        // there would be no scroll position to check.
        screen.To(QRect(0, 0, 1024, 480));
        Focus(w->CVRadioButton);
        QTest::keyClick(w->CVRadioButton, Qt::Key_Space);
        ASSERT_EQ(QPGraphType, 3);
        const struct {
            const char* name;
            Qt::Key key;
            // Functions and not values, because the dialog and its controls exist only after the
            // menu item has opened it.
            std::function<QWidget*(TQELQPGraph*)> focus;
            std::function<int(TQELQPGraph*, QScrollBar*)> scroll;
        } rows[] = {
            { "minor ticks", Qt::Key_K, [](TQELQPGraph* d) { return d->XTickCheckBox; },
                [](TQELQPGraph* d, QScrollBar* bar) {
                    // Finds the row by its caption. The dialog should scroll to 10 pixels above
                    // it, or to the end if the range is shorter than that. Without the caption the
                    // result is -1, which no scroll position equals.
                    for (QLabel* l : d->findChildren<QLabel*>())
                        if (l->text() == QStringLiteral("Minor Tick Marks:"))
                            return std::min(
                                bar->maximum(), l->mapTo(d->GraphScrollBox->widget(), QPoint()).y() - 10);
                    ADD_FAILURE() << "no minor tick caption";
                    return -1;
                } },
            { "reference line", Qt::Key_R, [](TQELQPGraph* d) { return d->RefLineCheckBox; },
                [](TQELQPGraph*, QScrollBar* bar) { return bar->maximum(); } },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Puts the focus elsewhere before each row, so that finding it on the graph button
            // afterwards is the result of the menu item and not left from the row before.
            Focus(w->CVRadioButton);
            bool ran = false;
            qeltest::WhenModal<TQELQPGraph>([&](TQELQPGraph* d) {
                ran = true;
                QScrollBar* bar = d->GraphScrollBox->verticalScrollBar();
                ASSERT_GT(bar->maximum(), 0) << "the dialog scrolls on this screen";
                EXPECT_GT(bar->value(), 0);
                EXPECT_EQ(bar->value(), row.scroll(d, bar));
                EXPECT_EQ(d->focusWidget(), row.focus(d));
                QTest::mouseClick(d->CancelButton, Qt::LeftButton);
            });
            const QPoint at(w->QPImage->width() / 2, w->QPImage->height() / 2);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->QPImage->mapToGlobal(at));
            QApplication::sendEvent(w->QPImage, &menu);
            ASSERT_TRUE(w->QPopupMenu->isVisible());
            // Picks the item by its underlined letter. The dialog opens and closes again inside
            // this call, so the checks after it already see the end state.
            QTest::keyClick(w->QPopupMenu, row.key);
            EXPECT_TRUE(ran);
            EXPECT_EQ(w->focusWidget(), w->GraphButton);
        }
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// A label as wide as the plot has one X position: the edit shows it and typing puts it back, in
// the graph options and in the inset settings.
TEST_F(QuickPlotWindowTest, ALabelWithOnePlaceKeepsItsPosition)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    // The large label font together with 25 wide letters makes the label fill the plot's width.
    // The template has to be stored and made the default before the file is opened, so that the
    // plot window starts with it.
    t.LabelSize = 24;
    ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, QStringLiteral("Large"), qel::MakeGraphTemplateText(t)));
    ASSERT_TRUE(WriteDefaultTemplateID(ProgramFolder, QStringLiteral("Large")));
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const QString wide(25, QLatin1Char('W'));
    RunQuickPlot([&](TQELQVFPlot* w) {
        ASSERT_EQ(w->TempBox->currentText(), QStringLiteral("Large"));
        Focus(w->CVRadioButton);
        QTest::keyClick(w->CVRadioButton, Qt::Key_Space);
        bool ran = false;
        qeltest::WhenModal<TQELQPGraph>([&](TQELQPGraph* d) {
            ran = true;
            Focus(d->LabelEdit);
            QTest::keyClicks(d->LabelEdit, wide);
            QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
            const qel::QuickPlotLayout& L = qel::QPGeometry().L;
            ASSERT_EQ(L.LabelXMin, L.LabelXMax) << "the label fills the plot's width";
            ASSERT_EQ(d->XPosEdit->MinValue(), d->XPosEdit->MaxValue());
            // The number is formatted to the edit's width of 8, so that the texts can be compared
            // directly.
            const QString only = FitNumberToWidth(8, L.LabelXMin);
            EXPECT_EQ(d->XPosEdit->text(), only);
            // With the minimum equal to the maximum, no other value is possible. The edit has to
            // return to it at once, and because nothing has changed, Apply stays disabled.
            SelectAllAndType(d->XPosEdit, QStringLiteral("5"));
            EXPECT_EQ(d->XPosEdit->text(), only);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            // Closes with OK, not Cancel, because the second half of the test needs this label on
            // the CV plot.
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->GraphButton, Qt::LeftButton);
        ASSERT_TRUE(ran);
        ASSERT_EQ(QPWork.QPCVLabel, wide);

        Focus(w->InsetRadioButton);
        QTest::keyClick(w->InsetRadioButton, Qt::Key_Space);
        ASSERT_EQ(QPGraphType, 4);
        ran = false;
        // The CV plot is the base of the default inset plot, so its label is the one whose
        // position is edited here.
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ran = true;
            ASSERT_TRUE(d->XPosEdit->isEnabled()) << "the CV panel's label is on";
            ASSERT_EQ(d->XPosEdit->MinValue(), d->XPosEdit->MaxValue());
            const QString only = d->XPosEdit->text();
            SelectAllAndType(d->XPosEdit, QStringLiteral("5"));
            EXPECT_EQ(d->XPosEdit->text(), only);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->DesignButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// A label position left empty becomes the edit's minimum, and Apply follows what the plot shows.
TEST_F(QuickPlotWindowTest, AnEmptiedLabelPositionBecomesItsMinimum)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        WithGraphOptions(w, [&](TQELQPGraph* d) {
            Focus(d->LabelEdit);
            QTest::keyClicks(d->LabelEdit, QStringLiteral("TSH"));
            // Applies the minimum as the position first. The value filled in later is then the one
            // the plot already shows, and Apply must come to rest disabled.
            const QString least = FitNumberToWidth(8, d->XPosEdit->MinValue());
            SelectAllAndType(d->XPosEdit, least);
            QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
            ASSERT_EQ(d->XPosEdit->text(), least);
            ASSERT_FALSE(d->ApplyButton->isEnabled());
            SelectAllAndType(d->XPosEdit, QString());
            EXPECT_TRUE(d->XPosEdit->text().isEmpty());
            EXPECT_TRUE(d->ApplyButton->isEnabled()) << "an empty position counts as a change";
            // The empty edit is completed only when the focus leaves it, so that the user can
            // clear it and type a new number without being interrupted.
            QTest::keyClick(d->XPosEdit, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), d->XPosEdit);
            EXPECT_EQ(d->XPosEdit->text(), least);
            EXPECT_FALSE(d->ApplyButton->isEnabled()) << "the label stays where it is drawn";
        });
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// On a logarithmic variance axis the label's Y starts above 0 when the dialog opens; after the
// screen changes the plot is drawn again and Y may go down to 0.
TEST_F(QuickPlotWindowTest, ANewScreenLetsTheLabelGoDownToZero)
{
    qeltest::ScreenResize screen;
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGroup>([&](TQELQPGroup* d) {
            ran = true;
            // The setting may already be on, and pressing Space then would switch it off, so it is
            // pressed only when needed.
            if (!d->LogVarScaleCheckBox->isChecked()) {
                Focus(d->LogVarScaleCheckBox);
                QTest::keyClick(d->LogVarScaleCheckBox, Qt::Key_Space);
            }
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->GroupButton, Qt::LeftButton);
        ASSERT_TRUE(ran);
        ASSERT_FALSE(QPWork.QPVarLinear);
        WithGraphOptions(w, [&](TQELQPGraph* d) {
            const qel::QuickPlotLayout& L = qel::QPGeometry().L;
            ASSERT_GT(L.LabelYMin, 0);
            EXPECT_EQ(d->YPosEdit->MinValue(), L.LabelYMin);
            const QRect s = screen.Screen()->geometry();
            // Chooses a width and a height that both differ from the current screen's: from 1024 x
            // 768 it goes to 1280 x 1024, from any larger size back to 1024 x 768. An unchanged
            // size might not trigger a new layout.
            screen.To(QRect(0, 0, s.width() == 1024 ? 1280 : 1024, s.height() == 768 ? 1024 : 768));
            EXPECT_EQ(d->YPosEdit->MinValue(), 0);
            EXPECT_EQ(d->YPosEdit->MaxValue(), qel::QPGeometry().L.LabelYMax);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
        });
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// Building the window and drawing the plot step the main window's progress bar while it shows.
TEST_F(QuickPlotWindowTest, OpeningStepsTheProgressBar)
{
    main->show();
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    auto* bar = main->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    int steps = 0;
    const QMetaObject::Connection counting = QObject::connect(bar, &QProgressBar::valueChanged, [&] {
        // Counts only while the plot window exists and the bar is showing, which leaves out the
        // steps that the command makes before it creates the window.
        if (QELQVFPlot && main->ProgressState().Shown)
            ++steps;
    });
    RunQuickPlot([&](TQELQVFPlot* w) {
        // Window built (two steps), plot drawn (two steps).
        EXPECT_EQ(steps, 4);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
    // The bar outlives this test body, and the connected lambda writes to a local variable, so the
    // connection has to end here.
    QObject::disconnect(counting);
}

// The override's label colour and font redraw only when the plot on show has its label on; the
// label font dialog offers Apply only then.
TEST_F(QuickPlotWindowTest, TemplateOverrideRedrawsTheLabelOnlyWhenItShows)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    int asked = 0;
    qel::SetTemplateColorPicker([&](QWidget*, TColor& color) {
        ++asked;
        // Returns whichever of the two colours the template does not have now, so each call is a
        // real change and an unchanged colour cannot hide a missing update.
        color = color == 0x00336699 ? 0x00112233 : 0x00336699;
        return true;
    });
    RunQuickPlot([&](TQELQVFPlot* w) {
        // The CV plot's label on, the variance plot's off.
        Focus(w->CVRadioButton);
        QTest::keyClick(w->CVRadioButton, Qt::Key_Space);
        WithGraphOptions(w, [&](TQELQPGraph* d) {
            Focus(d->LabelEdit);
            QTest::keyClicks(d->LabelEdit, QStringLiteral("TSH"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        ASSERT_TRUE(QPWork.QPCVPlotLabel);
        Focus(w->VarRadioButton);
        QTest::keyClick(w->VarRadioButton, Qt::Key_Space);
        ASSERT_EQ(QPGraphType, 1);
        ASSERT_FALSE(QPWork.QPVarPlotLabel && !QPWork.QPVarLabel.isEmpty());
        Focus(w->OverrideCheckBox);
        QTest::keyClick(w->OverrideCheckBox, Qt::Key_Space);
        bool ran = false;
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            ran = true;
            // Monochrome disables the label's colour button, so it is switched off first if the
            // template uses it.
            if (WorkingTemplate.Mono) {
                Focus(d->MonoCheckBox);
                QTest::keyClick(d->MonoCheckBox, Qt::Key_Space);
            }
            ASSERT_TRUE(d->LabelColorButton->isEnabled());
            const int aspect = d->AspectSpinEdit->GetValue();
            Focus(d->AspectSpinEdit);
            // Leaves a change of the aspect pending. It serves as a marker: if choosing a colour
            // applied the dialog's settings on the side, Apply would be disabled afterwards. The
            // direction depends on the value, so that the step always has room.
            QTest::keyClick(d->AspectSpinEdit, aspect == 100 ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(d->AspectSpinEdit->GetValue(), aspect);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            const QImage before = w->QPImage->Picture;
            const TColor label = WorkingTemplate.LabelColor;
            QTest::mouseClick(d->LabelColorButton, Qt::LeftButton);
            // The new colour is stored in the template even though the plot is not drawn again, so
            // the label will have it the next time it is drawn.
            EXPECT_NE(WorkingTemplate.LabelColor, label);
            EXPECT_EQ(w->QPImage->Picture, before) << "the plot was drawn again";
            EXPECT_TRUE(d->ApplyButton->isEnabled()) << "the pending aspect was applied";
            QTest::mouseClick(d->TitleColorButton, Qt::LeftButton);
            EXPECT_EQ(w->QPImage->Picture, before) << "no title on show";
            EXPECT_TRUE(d->ApplyButton->isEnabled());

            // Starts as true, so that the check below fails if the font dialog never opens.
            bool offered = true;
            qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
                offered = !f->ApplyButton()->isHidden();
                f->reject();
            });
            QTest::mouseClick(d->LabelFontButton, Qt::LeftButton);
            EXPECT_FALSE(offered) << "the label font dialog offers Apply";
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->AdjustButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
    qel::SetTemplateColorPicker(nullptr);
    EXPECT_EQ(asked, 2);
}

// Apply from the keyboard applies, keeps the dialog open and leaves the focus on OK, in the group
// options and both inset dialogs; a graph type chosen in the group options keeps its focus.
TEST_F(QuickPlotWindowTest, KeyboardApplyLeavesTheFocusOnOK)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGroup>([&](TQELQPGroup* d) {
            ran = true;
            Focus(d->LogCheckBox);
            QTest::keyClick(d->LogCheckBox, Qt::Key_Space);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            Focus(d->ApplyButton);
            QTest::keyClick(d->ApplyButton, Qt::Key_Return);
            ASSERT_TRUE(d->isVisible());
            EXPECT_NE(QPWork.QPLinear, QPLinear);
            EXPECT_EQ(d->focusWidget(), d->OKButton);
            Focus(d->SDRadioButton);
            QTest::keyClick(d->SDRadioButton, Qt::Key_Space);
            // Choosing a graph type here switches the plot at once, without Apply, and the focus
            // has to stay on the button so that the arrow keys can go on from it.
            EXPECT_EQ(QPGraphType, 2);
            EXPECT_EQ(d->focusWidget(), d->SDRadioButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->GroupButton, Qt::LeftButton);
        ASSERT_TRUE(ran);

        Focus(w->InsetRadioButton);
        QTest::keyClick(w->InsetRadioButton, Qt::Key_Space);
        ASSERT_EQ(QPGraphType, 4);
        ran = false;
        qeltest::WhenModal<TQELQPInsetDefine>([&](TQELQPInsetDefine* d) {
            ran = true;
            Focus(d->Base[1]);
            QTest::keyClick(d->Base[1], Qt::Key_Space);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            Focus(d->ApplyButton);
            QTest::keyClick(d->ApplyButton, Qt::Key_Return);
            ASSERT_TRUE(d->isVisible());
            // The tens are the base plot, and Base[1] stands for 2, the SD plot.
            EXPECT_EQ(QPWork.QPInset / 10, 2);
            EXPECT_EQ(d->focusWidget(), d->OKButton);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->DefineButton, Qt::LeftButton);
        ASSERT_TRUE(ran);
        // Once a dialog closes, the focus is back on the button that opened it. The same is
        // checked below for the other two buttons.
        EXPECT_EQ(w->focusWidget(), w->DefineButton);

        ran = false;
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ran = true;
            const int size = d->InsetSizeSpinEdit->GetValue();
            Focus(d->InsetSizeSpinEdit);
            QTest::keyClick(d->InsetSizeSpinEdit, Qt::Key_Down);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            Focus(d->ApplyButton);
            QTest::keyClick(d->ApplyButton, Qt::Key_Return);
            ASSERT_TRUE(d->isVisible());
            // One press of Down lowers the size by 1, from the default 50 to 49, and Apply passes
            // it on to the working copy.
            EXPECT_EQ(QPWork.QPInsetSize, size - 1);
            EXPECT_EQ(d->focusWidget(), d->OKButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->DesignButton, Qt::LeftButton);
        ASSERT_TRUE(ran);
        EXPECT_EQ(w->focusWidget(), w->DesignButton);

        Focus(w->OverrideCheckBox);
        QTest::keyClick(w->OverrideCheckBox, Qt::Key_Space);
        ran = false;
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            ran = true;
            Focus(d->CVRadioButton);
            QTest::keyClick(d->CVRadioButton, Qt::Key_Space);
            EXPECT_EQ(QPGraphType, 3);
            EXPECT_EQ(d->focusWidget(), d->CVRadioButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->AdjustButton, Qt::LeftButton);
        ASSERT_TRUE(ran);
        EXPECT_EQ(w->focusWidget(), w->AdjustButton);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}

// The override's font dialog stands at the screen's right edge, the override dialog's caption and
// frame below the top, or above the bottom for the title font.
TEST_F(QuickPlotWindowTest, OverrideFontDialogStandsACaptionOffTheScreenEdge)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        Focus(w->OverrideCheckBox);
        QTest::keyClick(w->OverrideCheckBox, Qt::Key_Space);
        bool ran = false;
        qeltest::WhenModal<TQELOverrideQPTemp>([&](TQELOverrideQPTemp* d) {
            ran = true;
            // Runs while the override dialog is open, because the expected distance from the
            // screen's edge is taken from this dialog's caption and frame.
            qeltest::ExpectFontDialogsOffTheEdge(
                d, d->TickFontButton, d->AxisFontButton, d->TitleFontButton, d->LabelFontButton);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->AdjustButton, Qt::LeftButton);
        EXPECT_TRUE(ran);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
}
