#include "MainWindowTest.h"
#include "LoBInputRun.h"
#include "WhenModal.h"

#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportCBForm.h"
#include "grid/QELDataGrids.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "platform/gui/ContextHelp.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The LoB input window over the estimated ferritin example, its controls worked with the mouse.
struct LoBInputStatesTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
        ASSERT_NO_FATAL_FAILURE(OpenExampleForAnalysis("Ferritin_Precision.KXS"));
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
    void RunLoB(const std::function<void(TQELLoBInput*)>& action) { qeltest::RunLoBInput(*main, action); }
    // Two raw parametric sets of 20 values down columns, pasted with the paste dialog's defaults.
    void PasteParametricBlanks()
    {
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << (i % 2 ? QStringLiteral("0.2\t-0.1") : QStringLiteral("-0.2\t0.1"));
        QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
        ImportOptionsDialog::SetRunner([](QDialog& d) {
            d.done(QDialog::Accepted);
            return d.result();
        });
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Whether the strip of a group box that holds its caption shows any pure blue pixel.
    static bool CaptionIsBlue(QGroupBox* box)
    {
        const QImage image = box->grab().toImage();
        const int strip = box->fontMetrics().height() + 2;
        for (int y = 0; y < std::min(strip, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::blue))
                    return true;
        return false;
    }
    static bool ShowsBlue(QWidget* w)
    {
        const QImage image = w->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::blue))
                    return true;
        return false;
    }
};

} // namespace

// Opening, the parametric method is the active control; back from the blank data panel, the
// import button of the kind in view is.
TEST_F(LoBInputStatesTest, TheActiveControlFollowsTheLayout)
{
    PasteParametricBlanks();
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_EQ(w->focusWidget(), w->SampleRadioButton);
        Click(w->ParaImportButton);
        ASSERT_NE(w->PBlankGrid, nullptr);
        Click(w->ExitButton);
        EXPECT_EQ(w->ParaImportButton->text(), QStringLiteral("&View Data"));
        EXPECT_EQ(QApplication::focusWidget(), w->ParaImportButton);
        Click(w->ParaImportButton);
        EXPECT_EQ(w->ExitButton->text(), QStringLiteral("E&xit Display"));
        Click(w->ExitButton);
        EXPECT_EQ(QApplication::focusWidget(), w->ParaImportButton);
    });
}

// The method box and the source boxes have blue captions; the method box's turns grey while the
// blank data panel shows, a source box's while its method is not chosen. The controls inside keep
// their own colours.
TEST_F(LoBInputStatesTest, GroupCaptionsAreBlueWhileTheirControlsServe)
{
    PasteParametricBlanks();
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_TRUE(CaptionIsBlue(w->LoBGroupBox));
        EXPECT_TRUE(CaptionIsBlue(w->ParaBlankGroupBox));
        EXPECT_FALSE(CaptionIsBlue(w->NonparaBlankGroupBox));
        for (QWidget* c : std::initializer_list<QWidget*> { w->SampleLabel, w->SampleRadioButton,
                 w->ParaPasteRadioButton, w->ParaImportButton, w->NLabel })
            EXPECT_FALSE(ShowsBlue(c)) << c->objectName().toStdString();
        Click(w->NonparaRadioButton);
        EXPECT_FALSE(CaptionIsBlue(w->ParaBlankGroupBox));
        EXPECT_TRUE(CaptionIsBlue(w->NonparaBlankGroupBox));
        Click(w->SampleRadioButton);
        Click(w->ParaImportButton);
        ASSERT_NE(w->PBlankGrid, nullptr);
        EXPECT_FALSE(CaptionIsBlue(w->LoBGroupBox));
        EXPECT_FALSE(CaptionIsBlue(w->ParaBlankGroupBox));
        Click(w->ExitButton);
        EXPECT_TRUE(CaptionIsBlue(w->LoBGroupBox));
        EXPECT_TRUE(CaptionIsBlue(w->ParaBlankGroupBox));
    });
}

// Held blank data that cannot be shown are cleared: the import button asks for them again, its
// pop-up help that of importing.
TEST_F(LoBInputStatesTest, AFailedDisplayOffersTheImportAgain)
{
    // Parametric data whose text lacks a field, as a damaged record would hold them.
    InitLoBLoD(BlankSpecimens);
    BlankSpecimens.LoBMetric = 2;
    BlankSpecimens.NumPSets = 1;
    BlankSpecimens.NumPRep = 11;
    BlankSpecimens.BlankPType = QStringLiteral("D");
    BlankSpecimens.BlankPData = QStringLiteral("Set 1");
    BlankSpecimens.BlankSummary[1] = 11;
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_EQ(w->ParaImportButton->text(), QStringLiteral("&View Data"));
        EXPECT_EQ(qel::HelpContextOf(w->ParaImportButton), 4533);
        messages.requests.clear();
        Click(w->ParaImportButton);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests.last().text,
            QStringLiteral("A problem occurred while assigning the imported blank specimen data to a display "
                           "grid.  You will need to reimport the data."));
        EXPECT_EQ(w->ParaImportButton->text(), QStringLiteral("&Import Data"));
        EXPECT_EQ(qel::HelpContextOf(w->ParaImportButton), 4532);
        EXPECT_EQ(BlankSpecimens.LoBMetric, 0);
    });
}

// Data whose means reach zero offer the extrapolation alone, under the caption "&Predicted", and it
// is the active control; the predicted method's labels keep their design state.
TEST_F(LoBInputStatesTest, DataReachingZeroOfferOnlyTheExtrapolation)
{
    // The lowest set's mean typed as 0, and the function estimated again.
    QELData->QELDataGrid()->SetCells(1, 2, QStringLiteral("0"));
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_TRUE(MeansReachZero);
        EXPECT_TRUE(w->ExtrapRadioButton->isChecked());
        EXPECT_EQ(w->ExtrapRadioButton->text(), QStringLiteral("&Predicted"));
        EXPECT_EQ(w->focusWidget(), w->ExtrapRadioButton);
        for (const QRadioButton* r : { w->PredRadioButton, w->SampleRadioButton, w->NonparaRadioButton })
            EXPECT_FALSE(r->isEnabled()) << r->text().toStdString();
        for (const QLabel* l : { w->PredLabel, w->NBlankLabel, w->ShiftLabel, w->ExtrapLabel })
            EXPECT_TRUE(l->isEnabled()) << l->text().toStdString();
        for (const QLabel* l : { w->SampleLabel, w->NonparaLabel })
            EXPECT_FALSE(l->isEnabled()) << l->text().toStdString();
        // The only choice, clicked again, changes nothing.
        Click(w->ExtrapRadioButton);
        for (const QLabel* l : { w->PredLabel, w->NBlankLabel, w->ShiftLabel, w->ExtrapLabel })
            EXPECT_TRUE(l->isEnabled()) << l->text().toStdString();
    });
}

// Calculate steps the main window's progress bar (100, step 4) through the checks (at their start,
// after sorting, before their message), before and after the computation, then runs it to its end
// (the last step lowering the top).
TEST_F(LoBInputStatesTest, CalculateStepsTheProgressBar)
{
    main->show(); // the progress bar shows in a shown window only
    auto* bar = main->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QList<int> positions;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&positions](int v) { positions << v; });
    const struct Row {
        const char* label;
        QRadioButton* TQELLoBInput::*method;
        QList<int> wanted;
    } rows[] = {
        { "extrapolation: the three steps of the checks, two of the computation",
            &TQELLoBInput::ExtrapRadioButton, { 0, 4, 8, 12, 16, 20, 92 } },
        // The parametric inputs at 0 end at the first test, before any sorting.
        { "refused parametric inputs", &TQELLoBInput::SampleRadioButton, { 0, 4, 8, 92 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        RunLoB([&](TQELLoBInput* w) {
            Click(w->*r.method);
            int plots = 0;
            qeltest::RejectNextModal<TQELLoBOutput>(plots);
            positions.clear();
            Click(w->CalcButton);
            // The plot window that opens has a progress bar of its own.
            EXPECT_EQ(positions.mid(0, r.wanted.size()), r.wanted);
            EXPECT_FALSE(main->ProgressPanel()->isVisible());
        });
    }
}
// The predicted method over data with one blank set and too few degrees of freedom below the 20 %
// crossing refuses with the crossing named, in the words of that message.
TEST_F(LoBInputStatesTest, PredictedMethodNamesTheCrossingItLacksDataBelow)
{
    BlankSpecimens.LoBMetric = 1;
    BlankSpecimens.NumBlanks = 1;
    RunLoB([&](TQELLoBInput* w) {
        messages.requests.clear();
        int plots = 0;
        qeltest::WhenModal<TQELLoBOutput>([&plots](TQELLoBOutput* p) {
            ++plots;
            p->reject();
        });
        Click(w->CalcButton);
        EXPECT_EQ(plots, 0);
        ASSERT_EQ(messages.requests.size(), 1);
        const QString text = messages.requests.last().text;
        const QString head = QStringLiteral(
            "LoB, LoD estimation by variance function requires one or more non-blank data points, "
            "contributing "
            "at least 30 degrees-of-freedom, to be located at mean values lower than the mean value "
            "corresponding to predicted CV = 20%, where CV is calculated after adjusting, if necessay, for a "
            "data shift factor (i.e. at mean values lower than ");
        EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
        EXPECT_TRUE(
            text.endsWith(QStringLiteral(" in this case).  Click the Help button for more information.")))
            << text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->CloseButton);
    });
}

// The histogram button stays down while the histogram of the focused set is made and shown, with
// the input window enabled behind it and no busy cursor; it comes up when the histogram closes.
TEST_F(LoBInputStatesTest, TheHistogramButtonIsDownWhileItsHistogramShows)
{
    PasteParametricBlanks();
    RunLoB([&](TQELLoBInput* w) {
        Click(w->ParaImportButton);
        ASSERT_NE(w->PBlankGrid, nullptr);
        bool shown = false;
        qeltest::WhenModal<TQELBlankHistPlot>([&](TQELBlankHistPlot* h) {
            shown = true;
            EXPECT_TRUE(w->SSImportHist->isDown());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            h->reject();
        });
        Click(w->SSImportHist);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(w->SSImportHist->isDown());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        Click(w->ExitButton);
    });
}

// The blank data panel on N, Mean and SD sets: the width up to its top and down again, the record
// following; two transpositions give back the layout, the names and the focused set; the export.
TEST_F(LoBInputStatesTest, TheBlankDataPanelOnSetsOfNMeanAndSD)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("30\t25\r\n0.01\t-0.02\r\n0.1\t0.12\r\n"));
    ImportOptionsDialog::SetRunner([](QDialog& d) {
        auto* o = dynamic_cast<ImportOptionsDialog*>(&d);
        if (o)
            QTest::mouseClick(o->SDRadioButton, Qt::LeftButton);
        d.done(QDialog::Accepted);
        return d.result();
    });
    RunLoB([&](TQELLoBInput* w) {
        messages.requests.clear();
        Click(w->ParaImportButton);
        ASSERT_NE(w->PBlankGrid, nullptr)
            << (messages.requests.isEmpty() ? std::string() : messages.requests.last().text.toStdString());
        TQELDataGrid* g = w->PBlankGrid.get();
        EXPECT_EQ(g->GridType, gtSD);
        for (QToolButton* b : { w->SSImportMin, w->SSImportMax, w->SSImportList, w->SSImportHist }) {
            EXPECT_FALSE(b->isEnabled());
            EXPECT_TRUE(b->toolTip().isEmpty());
        }
        EXPECT_EQ(w->windowTitle(),
            QStringLiteral(
                "Specify Limit of Blank (LoB) details - viewing blank specimen data for parametric "
                "analysis (2 Sets)"));
        while (w->SSImportIncWid->isEnabled())
            Click(w->SSImportIncWid);
        EXPECT_EQ(g->DefaultGridColWidth(), g->MaxGridColWidth);
        EXPECT_EQ(BlankSpecimens.PWid, g->MaxGridColWidth);
        EXPECT_TRUE(w->SSImportDecWid->isEnabled());
        Click(w->SSImportDecWid);
        EXPECT_TRUE(w->SSImportIncWid->isEnabled());
        EXPECT_EQ(BlankSpecimens.PWid, g->MaxGridColWidth - 1);

        w->GridView->FocusCell(2, 3, true);
        Click(w->SSImportTrans);
        TQELDataGrid* t = w->PBlankGrid.get();
        EXPECT_TRUE(t->Transposed());
        EXPECT_EQ(t->Cells(0, 2), QStringLiteral("Set 2"));
        EXPECT_EQ(t->Cells(1, 0), QStringLiteral("N"));
        EXPECT_EQ(w->GridView->Row(), 2);
        Click(w->SSImportTrans);
        TQELDataGrid* back = w->PBlankGrid.get();
        EXPECT_FALSE(back->Transposed());
        EXPECT_EQ(back->Cells(2, 0), QStringLiteral("Set 2"));
        EXPECT_EQ(back->Cells(0, 3), QStringLiteral("SD"));
        EXPECT_EQ(back->Cells(2, 1), QStringLiteral("25"));
        EXPECT_EQ(w->GridView->Col(), 2);
        EXPECT_EQ(w->GridView->Row(), 3);
        // The export of these sets never offers the Excel layout; down columns without names it is
        // the N line, the Mean line and the SD line.
        EXPECT_EQ(w->ExportButton->text(), QStringLiteral("E&xp&ort"));
        bool offered = true;
        qeltest::WhenModal<TQELExportCB>([&](TQELExportCB* d) {
            offered = d->ExcelCheckBox->isEnabled();
            d->done(QDialog::Accepted);
        });
        Click(w->ExportButton);
        EXPECT_FALSE(offered);
        EXPECT_EQ(
            QGuiApplication::clipboard()->text(), QStringLiteral("30\t25\r\n0.01\t-0.02\r\n0.1\t0.12\r\n"));
        Click(w->ExitButton);
        EXPECT_FALSE(BlankSpecimens.PTrans);
        EXPECT_EQ(w->SpecimensEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(w->NLabel->text(), QStringLiteral("Overall &N:"));
        EXPECT_EQ(w->NEdit->text(), QStringLiteral("55"));
    });
}

// N, Mean and SD sets pasted across rows: a set whose N reads below 2 is dropped however it would
// round; the set is then counted among those out of range.
TEST_F(LoBInputStatesTest, AnNBelowTwoAcrossRowsDropsItsSet)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("1.6\t0.01\t0.1\r\n40\t0.01\t0.1\r\n"));
    ImportOptionsDialog::SetRunner([](QDialog& d) {
        auto& o = dynamic_cast<ImportOptionsDialog&>(d);
        QTest::mouseClick(o.SDRadioButton, Qt::LeftButton);
        QTest::mouseClick(o.AcrossRadioButton, Qt::LeftButton);
        d.done(QDialog::Accepted);
        return d.result();
    });
    RunLoB([&](TQELLoBInput* w) {
        messages.requests.clear();
        Click(w->ParaImportButton);
        EXPECT_EQ(w->PBlankGrid, nullptr);
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_TRUE(messages.requests.last().text.startsWith(QStringLiteral(
            "The import process has been aborted because the blank specimen data do not satisfy "
            "program requirements (one blank specimen data set contains out-of-range or missing "
            "values).")))
            << messages.requests.last().text.toStdString();
        EXPECT_EQ(BlankSpecimens.LoBMetric, 0);
    });
}

// The window's border does not resize it, with or without the blank data panel.
TEST_F(LoBInputStatesTest, TheBorderDoesNotResizeTheWindow)
{
    PasteParametricBlanks();
    RunLoB([&](TQELLoBInput* w) {
        const auto fixed = [w](const char* state) {
            SCOPED_TRACE(state);
            EXPECT_EQ(w->minimumSize(), w->maximumSize());
            const QSize before = w->size();
            w->resize(before + QSize(40, 120));
            QApplication::processEvents();
            EXPECT_EQ(w->size(), before);
            EXPECT_GE(w->height(), 640);
        };
        fixed("narrow");
        Click(w->ParaImportButton);
        ASSERT_NE(w->PBlankGrid, nullptr);
        fixed("with the blank data panel");
        Click(w->ExitButton);
        fixed("narrow again");
    });
}
