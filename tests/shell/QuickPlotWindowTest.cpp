#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/FileState.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "quickplot/gui/QuickPlotOutput.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"
#include "templates/gui/TemplateEditButtons.h"
#include "shell/MainGlobals.h"
#include "shell/QELCalculatorForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QLineEdit>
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
#include <QWheelEvent>

namespace {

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
        bool ran = false;
        qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
            ran = true;
            action(w);
        });
        main->SSQVFPlotsSBClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QELQVFPlot, nullptr);
    }
    static void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

TEST_F(QuickPlotWindowTest, ShowsTheProfilesAndCancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    TQELDataGrid* g = QELData->QELDataGrid();
    g->SetPropsModified(false);
    const int model = CurrentVF.SelModel;
    RunQuickPlot([&](TQELQVFPlot* w) {
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral(" Quick variance function plots for file ")));
        EXPECT_FALSE(w->QPImage->Picture.isNull());
        EXPECT_GT(qel::QPGeometry().L.NCurvePts, 1);
        Shot(w, "quickplot_variance");
        w->SDRadioButton->setChecked(true);
        EXPECT_EQ(QPGraphType, 2);
        Shot(w, "quickplot_sd");
        w->CVRadioButton->setChecked(true);
        EXPECT_EQ(QPGraphType, 3);
        EXPECT_TRUE(w->CVmaxComboBox->isEnabled());
        EXPECT_TRUE(qel::QPPaint().DataInRange);
        EXPECT_TRUE(qel::QPPaint().CurveInRange);
        Shot(w, "quickplot_cv");
        QPWork.QPTitle = QStringLiteral("changed");
        CurrentVF.SelModel = 2;
        w->CancelButton->click();
    });
    EXPECT_EQ(CurrentVF.SelModel, model);
    EXPECT_NE(QPTitle, QStringLiteral("changed"));
    EXPECT_FALSE(g->PropsModified());
}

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
    QPCVMax = 20;
    QPUserPrefs = false;
    main->GetData(QStringLiteral("Reopen") + copy);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QELData->QELDataGrid()->QPCVMax, 40);
    EXPECT_TRUE(QELData->QELDataGrid()->QPUserPrefs);
    EXPECT_EQ(QPCVMax, 40);
    EXPECT_TRUE(QPUserPrefs);
}

TEST_F(QuickPlotWindowTest, GroupOptionsApplyThenCancelRestoreTheModel)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    const int model = CurrentVF.SelModel;
    RunQuickPlot([&](TQELQVFPlot* w) {
        bool ran = false;
        qeltest::WhenModal<TQELQPGroup>([&](TQELQPGroup* d) {
            ran = true;
            Shot(d, "quickplot_group");
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            d->LogCheckBox->click();
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            d->ApplyButton->click();
            EXPECT_EQ(QPWork.QPLinear, !QPLinear);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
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
            d->LabelEdit->setText(QStringLiteral("TSH, df = @"));
            EXPECT_TRUE(d->LabelCheckBox->isChecked());
            EXPECT_TRUE(d->XPosEdit->isEnabled());
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            d->RefLineCheckBox->click();
            d->RefLineEdit->SetValue(10);
            Shot(d, "quickplot_graph");
            d->ApplyButton->click();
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
        EXPECT_TRUE(QPWork.QPCVLabel.isEmpty());
        EXPECT_FALSE(QPWork.QPRefLine);
        EXPECT_FALSE(w->QPLabel->isVisible());
        w->CancelButton->click();
    });
}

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
        const qel::QuickPlotLayout& base = qel::QPGeometry().L;
        EXPECT_EQ(inset.Place.DX + inset.InsetWid, base.PlotWid);
        EXPECT_NEAR(inset.InsetRect.top(), base.PlotY0 - 1.25 * base.PlotHgt, 1.5);
        EXPECT_NEAR(inset.InsetExt, base.PlotHgt / 4.0, 1.5);
        Shot(w, "quickplot_inset");
        const QRect shown = inset.InsetRect;
        qel::CustomInsetBitmap(800, 0, 5, 4, true, insetBmp);
        qel::CustomInsetEMF(800, 600, 5, 4, false, emf);
        EXPECT_EQ(qel::QPInset().InsetRect, shown);
        w->CancelButton->click();
    });
    const QImage picture(insetBmp);
    EXPECT_EQ(picture.width(), 800);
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
    const Row rows[] = { { "one panel", false }, { "inset plot", true } };
    RunQuickPlot([&](TQELQVFPlot* w) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            if (r.inset)
                w->InsetRadioButton->setChecked(true);
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            (r.inset ? qel::CustomInsetBitmap : qel::QuickPlotCustomBitmap)(640, 480, 5, 4, false, QString());
            EXPECT_EQ(clipboard->image().size(), QSize(640, 480));
            clipboard->clear();
            (r.inset ? qel::CustomInsetEMF : qel::QuickPlotCustomEMF)(640, 480, 5, 4, false, QString());
            const QMimeData* data = clipboard->mimeData();
            ASSERT_NE(data, nullptr);
            // An enhanced metafile starts with record type 1 (EMR_HEADER).
            const QByteArray emf = data->data(QStringLiteral("image/x-emf"));
            ASSERT_GE(emf.size(), 4);
            EXPECT_EQ(static_cast<unsigned char>(emf[0]), 1);
            EXPECT_EQ(
                QImage::fromData(data->data(QStringLiteral("image/png")), "PNG").size(), QSize(640, 480));
        }
        w->CancelButton->click();
    });
}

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
            EXPECT_FALSE(d->InsetType[2]->isEnabled());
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
        EXPECT_EQ(QPWork.QPInset, 32);

        ran = false;
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ran = true;
            EXPECT_EQ(d->InsetSizeSpinEdit->GetValue(), 50);
            EXPECT_FALSE(d->LabelGroupBox->isEnabled()); // the base label is off
            Shot(d, "quickplot_inset_settings");
            d->InsetSizeSpinEdit->SetValue(60);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            d->OKButton->click();
        });
        w->DesignButton->click();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QPWork.QPInsetSize, 60);
        w->CancelButton->click();
    });
}

TEST_F(QuickPlotWindowTest, CVCalculatorDrawsItsLinesAndLeavesThePlotClean)
{
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 4, 12), 8); // the axis top above the maximum
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 4, 40), 12); // between the minimum and the top
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(20, 30, 40), 10); // the whole profile above the top
    EXPECT_DOUBLE_EQ(QuickPlotCalculatorStartCV(100, 98, 99), 95);
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        EXPECT_TRUE(w->CVCalcButton->isEnabled());
        const QImage plain = w->QPImage->Picture;
        bool ran = false;
        qeltest::WhenModal<TQELCalculator>([&](TQELCalculator* c) {
            ran = true;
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
    return QMouseEvent(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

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
        const QPoint far = w->SELabel->mapFrom(
            w->QPImage, inset.topLeft() + QPoint(2 * inset.width(), 2 * inset.height()));
        QMouseEvent press = MouseAt(QEvent::MouseButtonPress, w->SELabel, QPoint(1, 1));
        QMouseEvent move = MouseAt(QEvent::MouseMove, w->SELabel, far);
        QMouseEvent release = MouseAt(QEvent::MouseButtonRelease, w->SELabel, far);
        w->SELabel->Pressed(&press);
        w->SELabel->Moved(&move);
        EXPECT_EQ(w->SELabel->cursor().shape(), Qt::ForbiddenCursor);
        w->SELabel->Released(&release);
        EXPECT_EQ(QPWork.QPInsetSize, 50);
        EXPECT_EQ(w->GraphLabel->geometry(), inset);
        EXPECT_FALSE(w->SELabel->isVisible());
        w->CancelButton->click();
    });
}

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
            d->AspectSpinEdit->SetValue(aspect == 100 ? 60 : 100);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            Shot(d, "quickplot_override");
            d->ApplyButton->click();
            // Monochrome leaves only the background and graph colours to choose.
            const bool mono = WorkingTemplate.Mono;
            d->MonoCheckBox->click();
            for (QWidget* c : std::initializer_list<QWidget*> { d->TitleColorButton, d->LabelColorButton,
                     d->GColorsGroupBox, d->GColorsComboBox, d->ApplyColorsLabel, d->DataCheckBox,
                     d->VFCheckBox, d->CICheckBox, d->OnTopCheckBox })
                EXPECT_EQ(c->isEnabled(), mono) << c->metaObject()->className();
            EXPECT_TRUE(d->BGColorButton->isEnabled());
            EXPECT_TRUE(d->GraphColorButton->isEnabled());
            EXPECT_NE(WorkingTemplate.Mono, mono);
            d->MonoCheckBox->click();
            EXPECT_EQ(WorkingTemplate.Mono, mono);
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
        const TGraphTemplate before = WorkingTemplate;
        qel::SetPdfOutputFile(one);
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
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    EXPECT_GT(QFileInfo(one).size(), 1000);
    EXPECT_GT(QFileInfo(inset).size(), 1000);
}

TEST_F(QuickPlotWindowTest, StrokesByGestureName)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    RunQuickPlot([&](TQELQVFPlot* w) {
        w->CVRadioButton->setChecked(true);
        w->CVmaxComboBox->setCurrentIndex(qel::CVMaxIndex(80));
        const qel::QuickPlotLayout& L = qel::QPGeometry().L;
        const int band = qel::QPPaint().GestureBand;
        const QRect beside(
            QPoint(L.PlotX0 - band / 2, L.PlotY0 - L.PlotHgt + 10), QPoint(L.PlotX0 - 2, L.PlotY0 - 10));
        w->DispatchGesture(QStringLiteral("sgiUp"), beside, beside.center());
        EXPECT_EQ(QPWork.QPCVMax, 100);
        EXPECT_EQ(w->CVmaxComboBox->currentText(), QStringLiteral("100"));
        w->DispatchGesture(QStringLiteral("sgiDown"), beside, beside.center());
        EXPECT_LT(QPWork.QPCVMax, 100);
        // A circle inside the plot toggles the CV data.
        const QRect inside(
            QPoint(L.PlotX0 + 20, L.PlotY0 - L.PlotHgt + 20), QPoint(L.PlotX0 + 80, L.PlotY0 - 20));
        const bool data = QPWork.QPCVData;
        w->DispatchGesture(QStringLiteral("sgiCircle"), inside, inside.center());
        EXPECT_NE(QPWork.QPCVData, data);
        // On the inset plot the same stroke only beeps.
        w->InsetRadioButton->setChecked(true);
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
            d->BGColorButton->click();
            EXPECT_EQ(WorkingTemplate.BGColor, chosen);
            EXPECT_NE(w->QPImage->Picture, before) << "the plot shows the new background";
            d->CancelButton->click();
        });
        w->AdjustButton->click();
        w->CancelButton->click();
    });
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
            d->move(0, 0);
            w->setFixedSize(300, 200); // any width the screen does not give
            w->CheckFormSize();
            const QRect s = w->screen()->geometry();
            // Over the options panel, or with its whole frame at the right edge of a screen too narrow
            // for both.
            const int panel = w->OptionsPanel->width();
            const int expected = s.width() < w->width() - panel + d->width()
                ? s.x() + s.width() - d->frameGeometry().width()
                : w->x() + w->width() - panel;
            EXPECT_EQ(d->x(), expected);
            EXPECT_EQ(d->y(), s.y() + (s.height() - d->height()) / 2);
            EXPECT_LE(d->height(), s.height() * 7 / 8);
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

            d->LayOut(1024);
            EXPECT_EQ(d->TempScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            EXPECT_EQ(d->height(), C + L + 5 * border);
            EXPECT_EQ(d->width(), 3 * 10 + 540);
            EXPECT_EQ(d->LowerPanel->height(), L);
            // g = (570 - 84 - 346) div 3 = 46, b = (570 - 3 x 100) div 4 = 67.
            EXPECT_EQ(d->ApplyButton->pos(), QPoint(46, 9 + (46 - 28) / 2));
            EXPECT_EQ(d->GTypeGroupBox->pos(), QPoint(2 * 46 + 84, 9));
            EXPECT_EQ(d->OKButton->pos(), QPoint(67, 2 * 28 / 3 + 46));
            EXPECT_EQ(d->CancelButton->pos(), QPoint(2 * 67 + 100, 64));
            EXPECT_EQ(d->HelpButton->pos(), QPoint(3 * 67 + 200, 64));
            Shot(d, "quickplot_override_fits");

            // 7/8 of 480 is 420, less than the content and the panel need.
            d->LayOut(480);
            QApplication::processEvents();
            EXPECT_EQ(d->TempScrollBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            EXPECT_EQ(d->height(), 420 - caption);
            EXPECT_EQ(d->width(), 570 + d->TempScrollBox->verticalScrollBar()->sizeHint().width());
            ASSERT_GT(bar->maximum(), 0);
            EXPECT_EQ(bar->maximum() + bar->pageStep(), C);
            Shot(d, "quickplot_override_scrolls");

            QTest::keyClick(d->AspectSpinEdit, Qt::Key_End, Qt::AltModifier);
            EXPECT_EQ(bar->value(), bar->maximum());
            QTest::keyClick(d->AspectSpinEdit, Qt::Key_Home, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);
            QTest::keyClick(d->YVarEdit, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(bar->value(), C / 50);
            QTest::keyClick(d->YVarEdit, Qt::Key_Up, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);
            QTest::keyClick(d->OKButton, Qt::Key_PageDown, Qt::AltModifier);
            EXPECT_EQ(bar->value(), std::min(bar->maximum(), d->TempScrollBox->viewport()->height() - 10));
            QTest::keyClick(d->OKButton, Qt::Key_PageUp, Qt::AltModifier);
            EXPECT_EQ(bar->value(), 0);

            // The wheel over a list scrolls the dialog and leaves the list's item alone.
            const int style = d->RefStyleComboBox->currentIndex();
            const auto wheel = [](QWidget* target, int dy) {
                QWheelEvent e(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &e);
            };
            wheel(d->RefStyleComboBox, -120);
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
