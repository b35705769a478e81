/*
 * Runs the histogram command in a real main window on example files and checks which plot it
 * chooses, what it draws and what it prints or exports. Open loads a file, then RunHistogram
 * starts the command and hands the modal window to a callback, which has to close it or the
 * command does not return. Test, window and drawing code share global state: the design code, the
 * current sets and means, and the plot unit. Some tests only read that state, while the one for
 * all plot types writes it directly and redraws.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "estimation/EstimationData.h"
#include "grid/SetSummaries.h"
#include "histograms/HistTestSets.h"
#include "histograms/HistogramState.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistOutput.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>

#include <numeric>

namespace {

// Gives each test a main window with the summary hooks installed and the histogram design at its
// defaults. The design is global, so without the reset a test could start with the choices of the
// one before it.
struct HistogramCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
        qel::InstallSummaryWindowHooks(main.get());
        HistogramDesignDefaults();
    }
    // Returns false for a missing example as well as for one that opens without a grid, so callers
    // assert on the result before they touch the grid.
    bool Open(const char* name)
    {
        const QString example = qeltest::ExampleFilePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(example))
            return false;
        main->OpenSelectedFile(example);
        return QELData && QELData->QELDataGrid();
    }
    void RunHistogram(std::function<void(TQELHistPlot*)> action)
    {
        // The callback is registered before the command blocks in the window. The flag catches a
        // command that returns without opening one, in which case the checks inside the callback
        // would silently be skipped.
        bool ran = false;
        qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
            ran = true;
            action(w);
        });
        main->SSHistogramSBClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(QELHistPlot, nullptr);
    }
    static void Shot(QWidget* w, const char* name)
    {
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

TEST_F(HistogramCommandTest, SingleHistogramOfTheFocusedSetAndItsNeighbours)
{
    ASSERT_TRUE(Open("TSH_Precision.KXD"));
    TQELDataGrid* g = QELData->QELDataGrid();
    // Sets are columns in a plain grid and rows in a transposed one, so the two coordinates swap
    // and set 2 gets the focus either way.
    g->FocusCell(g->Transposed() ? 1 : 2, g->Transposed() ? 2 : 1, true);
    const int focused = g->Transposed() ? g->Row() : g->Col();
    RunHistogram([&](TQELHistPlot* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" Histogram, Error and Biological Variation Plots"));
        EXPECT_EQ(w->TypeLabel->text(), QStringLiteral("Single Histogram"));
        EXPECT_EQ(HistCurrentSet[1], focused);
        const auto& c = qel::HistUnit().D.BinCounts[1];
        // The sum leaves out element 0 and covers the bins from 1 on; more than one counted value
        // shows that real data were binned.
        EXPECT_GT(std::accumulate(c.begin() + 1, c.end(), 0), 1);
        Shot(w, "histogram_single");
        // Next is disabled when there is no further set to go to, so the step is tried only where
        // it is possible.
        if (w->HistNextSB->isEnabled()) {
            w->HistNextSB->click();
            EXPECT_NE(HistCurrentSet[1], focused);
        }
        w->CancelButton->click();
    });
}

TEST_F(HistogramCommandTest, OpeningAFileResetsTheCurrentFileTableTextAndSeparatorChangesReachTheWindow)
{
    CurrTableText = QStringLiteral("Edited in the group dialog");
    ASSERT_TRUE(Open("TSH_Precision.KXD"));
    EXPECT_EQ(CurrTableText, QStringLiteral("Current file error"));
    RunHistogram([&](TQELHistPlot* w) {
        // The signal carries the old and the new separator. "0.5" must become "0,5", while "2" has
        // no separator and stays as it is.
        qel::HistUnit().AvailBinList = { QStringLiteral("0.5"), QStringLiteral("2") };
        emit main->decimalSeparatorChanged(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(qel::HistUnit().AvailBinList, QStringList({ QStringLiteral("0,5"), QStringLiteral("2") }));
        w->CancelButton->click();
    });
}

TEST_F(HistogramCommandTest, DistributionPlotOfTheDetailedSummaryOpensTheSameWindow)
{
    ASSERT_TRUE(Open("TSH_Precision.KXD"));
    TQELDataGrid* g = QELData->QELDataGrid();
    // The hook is a replaceable function, so it is checked before the call further down.
    ASSERT_TRUE(qel::SummaryHooks().DistributionPlot);
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        // The set number passed to the hook decides what is shown, not the focused cell: 3 goes in
        // and 3 is the current set.
        EXPECT_EQ(HistCurrentSet[1], 3);
        EXPECT_EQ(w->TypeLabel->text(), QStringLiteral("Single Histogram"));
        w->OKButton->click();
    });
    // An empty result means the hook has no message to report; the call returns after the window
    // has closed.
    EXPECT_EQ(qel::SummaryHooks().DistributionPlot(main.get(), *g, 3), QString());
    EXPECT_TRUE(ran);
}

TEST_F(HistogramCommandTest, SDFileDrawsTheUserErrorThenThePredictedError)
{
    ASSERT_TRUE(Open("Ferritin_Precision.KXS"));
    TQELDataGrid* g = QELData->QELDataGrid();
    g->FocusCell(g->Transposed() ? 1 : 1, 1, true);
    RunHistogram([&](TQELHistPlot* w) {
        EXPECT_EQ(qel::HistDesignCodeRef(), 210);
        EXPECT_EQ(w->windowTitle(), QStringLiteral(" Error and Biological Variation Plots"));
        Shot(w, "histogram_sd_user_error");
        w->CancelButton->click();
    });
    // The same command now finds an estimated function and moves from the user's error plot, 210,
    // to the predicted error, 330.
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(g->VFEstimated()) << "Ferritin_Precision.KXS was not estimated";
    RunHistogram([&](TQELHistPlot* w) {
        EXPECT_EQ(qel::HistDesignCodeRef(), 330);
        EXPECT_EQ(w->TypeLabel->text(), QStringLiteral("Predicted error at a single mean value"));
        Shot(w, "histogram_sd_predicted_error");
        w->CancelButton->click();
    });
}

// Each of the sixteen plot types on the examples: the histograms on the replicate file, the error and
// biological plots on the estimated SD file, with a comparison function and at three of its means.
TEST_F(HistogramCommandTest, EveryPlotTypeOnTheExamples)
{
    // Sets the design globals directly instead of going through the configuration dialog, then
    // redraws the open window. Only codes 100 and 500 are histograms of sets; for the others the
    // entries in sets supply means, and the number of sets stays 1.
    const auto draw = [&](TQELHistPlot* w, int code, const std::vector<int>& sets) {
        TQELDataGrid* g = QELData->QELDataGrid();
        qel::HistDesignCodeRef() = code;
        const bool histogram = code == 100 || code == 500;
        HistNumSets = histogram ? int(sets.size()) : 1;
        HistNumMeans = int(sets.size());
        double low = 1e300, high = -1e300;
        // The global arrays start at 1, hence i + 1. Histograms repeat the first set's mean in
        // each slot; the other plots read the mean from the grid, and low and high collect its
        // range for the axis below.
        for (std::size_t i = 0; i < sets.size(); ++i) {
            HistCurrentSet[i + 1] = sets[i];
            const double mean = histogram ? HistSetMeans[1] : g->Cells(sets[i], 2).toDouble();
            HistSetMeans[i + 1] = HistSelMeans[i + 1] = mean;
            low = std::min(low, mean);
            high = std::max(high, mean);
        }
        if (!histogram) {
            // The x range depends on the means just collected and must be known before the axis is
            // scaled. The biological CV is passed only from code 900 on: 813 gets 0, 900 gets
            // HistBVCV.
            GetErrorPlotRange(CurrentVF, ComparisonVF, code, low, high, code >= 900 ? HistBVCV : 0,
                HistUserCV1, HistUserCV2, ErrXMin, ErrXMax);
            HistXScale = qel::ScaleHistXAxis(ErrXMin, ErrXMax, false);
        }
        // Label and table positions left from the previous plot type are dropped before the new
        // one is laid out.
        w->ResetLabelPos();
        w->ResetTablePos();
        w->DisplayHist();
        const qel::THistPlotUnit& U = qel::HistUnit();
        EXPECT_EQ(w->TypeLabel->text(), qel::HistTypeCaption(code / 100));
        EXPECT_GE(U.D.NumCurves, 1);
        EXPECT_GT(U.G.XLength, 0);
        histtest::ExpectShadingOfType(*w, code);
        // Lets pending paint and layout events run, so the picture shows the finished plot.
        QApplication::processEvents();
        Shot(w,
            QStringLiteral("hist_example_type_%1")
                .arg(code / 100, 2, 10, QLatin1Char('0'))
                .toLatin1()
                .constData());
    };
    ASSERT_TRUE(Open("TSH_Precision.KXD"));
    RunHistogram([&](TQELHistPlot* w) {
        SCOPED_TRACE("TSH_Precision.KXD");
        histtest::UseOwnShadingColours();
        draw(w, 100, { 1 });
        draw(w, 500, { 1, 2, 3 });
        w->CancelButton->click();
    });
    ASSERT_TRUE(Open("Ferritin_Precision.KXS"));
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated()) << "Ferritin_Precision.KXS was not estimated";
    // The comparison: the same function at twice the replication, a narrower curve.
    ComparisonVF = CurrentVF;
    HistCompAdjustRep = 2;
    // One code for each remaining type; with 100 and 500 above that makes sixteen.
    const int codes[14] = { 210, 330, 413, 612, 734, 813, 900, 1012, 1134, 1213, 1300, 1412, 1534, 1613 };
    RunHistogram([&](TQELHistPlot* w) {
        histtest::UseOwnShadingColours();
        for (const int code : codes) {
            SCOPED_TRACE(code);
            // Types come in groups of eight, the last four of each with several means: 612 gives
            // (6 - 1) % 8 = 5, so three means; 900 gives 0, so one.
            const bool multiple = (code / 100 - 1) % 8 >= 4;
            draw(w, code, multiple ? std::vector<int> { 9, 13, 17 } : std::vector<int> { 13 });
        }
        w->CancelButton->click();
    });
}

TEST_F(HistogramCommandTest, OutputsAndDraggingAfterThem)
{
    ASSERT_TRUE(Open("TSH_Precision.KXD"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    // The PDF printer stands in for the program's printer until the test ends, and reporting no
    // system printer keeps the run independent of the machine.
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    const QString pdf = folder.file(QStringLiteral("h.pdf")), bmp = folder.file(QStringLiteral("h.bmp")),
                  emf = folder.file(QStringLiteral("h.emf"));
    RunHistogram([&](TQELHistPlot* w) {
        // A copy, not a reference: the outputs below lay the plot out at other sizes, and the
        // comparison after them shows that the screen geometry came back.
        const qel::HistGeometry G = qel::HistUnit().G;
        qel::SetPdfOutputFile(pdf);
        // Any value other than the initial one would do; printing must leave it as it found it.
        PrintJobKind = 10;
        qel::PrintHist(8);
        EXPECT_EQ(PrintJobKind, 10);
        qel::CustomBitmap(1200, 0, 6, 8, true, bmp);
        qel::CustomEMF(1200, 900, 6, 8, false, emf);
        // No file name is given here, and the picture is then expected on the clipboard.
        qel::CustomBitmap(800, 600, 5, 4, false, QString());
        EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
        EXPECT_EQ(qel::HistUnit().G, G);
        // A label drop inside the plot moves the label by the screen geometry.
        TQELQPHandle* label = w->HEID[1];
        ASSERT_TRUE(label->isVisible());
        // The centre is in the parent's coordinates; subtracting the label's position gives the
        // point inside the label that the events need.
        const QPoint from = label->geometry().center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from - label->pos()), QPointF(from),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        // A move has no button of its own, but the left one is still held. The release below is
        // the reverse: the left button caused it and none is held any more.
        QMouseEvent move(QEvent::MouseMove, QPointF(from - label->pos() + QPoint(40, 30)),
            QPointF(from + QPoint(40, 30)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from - label->pos() + QPoint(40, 30)),
            QPointF(from + QPoint(40, 30)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        // Centre minus half the width is the old left edge. With x = 100 and width 21 the centre
        // is 110, so 110 - 10 + 40 = 140; the tolerance allows for rounding.
        EXPECT_NEAR(label->x(), from.x() - label->width() / 2 + 40, 3);
        w->CancelButton->click();
    });
    // These settings are global and would otherwise carry over into later tests.
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    for (const QString& f : { pdf, bmp, emf }) {
        SCOPED_TRACE(f.toStdString());
        // A missing file has size 0, so this also fails when an output was never written.
        EXPECT_GT(QFileInfo(f).size(), 100);
    }
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    // The end marker is written last, so finding it shows that the PDF was completed.
    EXPECT_TRUE(p.readAll().contains("%%EOF"));
}

} // namespace
