/*
 * Tests the histogram window as a whole: opening and refusing, moving between sets, button
 * pictures, a change of decimal separator, file output, saving options, all sixteen plot types and
 * the setup of the output dialog. A test usually calls PrepareHistogramState, which fills global
 * state from a grid, then changes that state and builds a window on it. The order matters, since
 * preparing sets the design code anew and the window draws from what it finds. Expected figures
 * come from the set data or from a second dialog set up by hand.
 */
#include "../shell/WhenModal.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/DataGridStream.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistOutput.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/HistTestSets.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <numeric>
#include <optional>

namespace {

// Sets of replicates as columns of a data grid (or N, mean, SD rows of an SD grid).
void FillGrid(TQELDataGrid& g, TGridTypes type, const std::vector<std::vector<double>>& sets)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = type;
    g.DataType = QStringLiteral("TSH");
    // The longest set decides the number of rows, and starting at 1 leaves a data row even when
    // all sets are empty. Shorter sets leave their last cells unfilled.
    std::size_t reps = 1;
    for (const auto& s : sets)
        reps = std::max(reps, s.size());
    g.SetColCount(int(sets.size()) + 1);
    g.SetRowCount(int(reps) + 1);
    // Column 0 and row 0 are not data, so set s stands in column s and its values come from sets[s
    // - 1].
    for (int s = 1; s <= int(sets.size()); ++s) {
        g.SetCells(s, 0, QStringLiteral("S%1").arg(s));
        for (int r = 1; r <= int(sets[s - 1].size()); ++r)
            g.SetCells(s, r, QString::number(sets[s - 1][r - 1]));
    }
}

// Gives repeatable values with roughly the mean and SD asked for. i % 11 - 5 cycles from -5 to 5,
// whose SD is about 3.16, hence the 3.2; the small drift keeps later cycles from repeating values.
// Spread(5, 1, 60) starts at 5 - 1.5625 = 3.4375, and its twelfth value is 3.5475.
std::vector<double> Spread(double mean, double sd, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(mean + sd * (double(i % 11) - 5) / 3.2 + 0.01 * i);
    return v;
}

// Initialises all parameters first and then fills the three of model 2, so that two functions made
// here differ in the first parameter alone.
TVarFunParams SomeVF(double b1)
{
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.DefModel = vf.SelModel = 2;
    vf.VFPara[2][1] = b1;
    vf.VFPara[2][2] = 0.03;
    vf.VFPara[2][3] = 2;
    return vf;
}

// Supplies the grid and a folder but prepares no state and opens no window, because the tests
// differ in opener, set and design. The four sets have 60, 80, 50 and 90 values, so the bin counts
// tell which set is shown.
class HistWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        FillGrid(
            grid, gtData, { Spread(5, 1, 60), Spread(8, 1.5, 80), Spread(2, 0.4, 50), Spread(12, 2, 90) });
        ASSERT_TRUE(dir.isValid());
    }
    TQELDataGrid grid;
    QTemporaryDir dir;
};

TEST_F(HistWindow, OpensOnTheFocusedSetAndNavigates)
{
    ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    EXPECT_EQ(qel::HistDesignCodeRef(), 100);
    EXPECT_EQ(HistErrorSources, 10);
    EXPECT_EQ(HistFirstSet, 1);
    EXPECT_EQ(HistLastSet, 4);
    TQELHistPlot w(nullptr, &grid);
    w.Tag = 1;
    w.DisplayHist();
    EXPECT_EQ(w.TypeLabel->text(), QStringLiteral("Single Histogram"));
    EXPECT_FALSE(w.HistFirstSB->isEnabled());
    EXPECT_TRUE(w.HistNextSB->isEnabled());
    const qel::THistPlotUnit& U = qel::HistUnit();
    const auto& c = U.D.BinCounts[1];
    // Element 0 is left out of the sum. The rest must add up to the 60 values of set 1, so no
    // value is lost between the bins.
    EXPECT_EQ(std::accumulate(c.begin() + 1, c.end(), 0), 60);
    // The vector has two elements more than there are bins in use.
    EXPECT_EQ(int(c.size()), qel::HistBinsUsed() + 2);
    w.HistNextSBClick();
    EXPECT_EQ(HistCurrentSet[1], 2);
    // 80 is the size of set 2, which shows that the bins were counted again and not just the set
    // number changed.
    EXPECT_EQ(std::accumulate(U.D.BinCounts[1].begin() + 1, U.D.BinCounts[1].end(), 0), 80);
    EXPECT_TRUE(w.HistPrevSB->isEnabled());
    w.HistLastSBClick();
    EXPECT_EQ(HistCurrentSet[1], 4);
    EXPECT_FALSE(w.HistNextSB->isEnabled());
    EXPECT_EQ(HistSetList.size(), 3);
}

TEST_F(HistWindow, NavigationAndPointerButtonsShowTheirGlyphsAtTheScreenScale)
{
    ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    TQELHistPlot w(nullptr, &grid);
    // UpdateBtnGlyphs is called by hand below, and the button pictures have to be stored by then.
    ASSERT_TRUE(w.GlyphsStored);
    const QList<QToolButton*> buttons = { w.HistFirstSB, w.HistPrevSB, w.HistNextSB, w.HistLastSB,
        w.LPointerSpeedButton, w.APointerSpeedButton };
    struct Row {
        // The side is the design size of 24 times the factor, cut to whole pixels: 24 * 6 / 5 =
        // 28.8 gives 28, and 24 * 3 / 2 gives 36.
        int ppi, step, side;
    };
    // 120 pixels per inch is 125 % and keeps the design size; 130 grows by 6/5, 144 by 3/2, 192 doubles.
    const Row rows[] = { { 96, 0, 24 }, { 120, 0, 24 }, { 130, 1, 28 }, { 144, 2, 36 }, { 192, 3, 48 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ppi);
        w.UpdateBtnGlyphs(r.ppi);
        EXPECT_EQ(w.GlyphScale, r.step);
        for (QToolButton* b : buttons) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->iconSize(), QSize(r.side, r.side));
            // A button smaller than its icon would cut the picture off.
            EXPECT_GE(b->width(), r.side);
            EXPECT_GE(b->height(), r.side);
            // The button's own picture, not a text or a letter box.
            const QImage shown = b->icon()
                                     .pixmap(QSize(r.side, r.side), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            // The top left square of the scaled design picture is what the icon should show. Both
            // images are converted because QImage treats different formats as unequal.
            const QImage own = ScaleGlyph(MakeDesignGlyph(b->objectName()), GlyphScaleFor(r.ppi))
                                   .copy(0, 0, r.side, r.side)
                                   .convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(shown, own);
        }
    }
    // The four navigation buttons keep apart at every scale.
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(buttons[i]->geometry().right(), buttons[i + 1]->x());
    // A set drops duplicates, so a size of 6 proves that no two buttons share a picture.
    QSet<QString> pictures;
    for (QToolButton* b : buttons)
        pictures.insert(QString::fromLatin1(FindGlyph(b->objectName())->Picture));
    EXPECT_EQ(pictures.size(), 6);
}

TEST_F(HistWindow, DecimalChangeRewritesTheBinWidthsAndTheOpenDialogsNumbers)
{
    ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    TQELHistPlot w(nullptr, &grid);
    qel::THistPlotUnit& U = qel::HistUnit();
    // The whole number 10 is in the list to show that a text without a separator stays as it is.
    U.AvailBinList = { QStringLiteral("0.25"), QStringLiteral("10"), QStringLiteral("2.5") };
    // A configure dialog (means with Tag -1, CVs with Tag 0), an X-range and a group dialog.
    QWidget dialogs;
    auto* val1 = new QLineEdit(QStringLiteral("12.5"), &dialogs);
    auto* val2 = new QLineEdit(QString(), &dialogs);
    auto* val3 = new QLineEdit(QStringLiteral("40"), &dialogs);
    auto* means = new QGroupBox(QStringLiteral(" Means (range: 1.25 to 17.5) "), &dialogs);
    auto* bv = new QLineEdit(QStringLiteral("7.5"), &dialogs);
    auto* ticks = new QComboBox(&dialogs);
    // The count in brackets has to survive the rewriting, and so does the chosen entry 1.
    ticks->addItems({ QStringLiteral("0.5 (10)"), QStringLiteral("1.25 (4)"), QStringLiteral("5 (1)") });
    ticks->setCurrentIndex(1);
    auto* ref1 = new QLineEdit(QStringLiteral("3.75"), &dialogs);
    int configTag = 1, xTag = 1, groupTag = 1;
    // Notes the Tag in force whenever a text changes. One entry each is expected from val1, bv and
    // ref1; ticks adds none because its index stays at 1.
    QList<int> tagsSeen;
    QObject::connect(val1, &QLineEdit::textChanged, [&] { tagsSeen << configTag; });
    QObject::connect(bv, &QLineEdit::textChanged, [&] { tagsSeen << configTag; });
    QObject::connect(ticks, &QComboBox::currentIndexChanged, [&] { tagsSeen << xTag; });
    QObject::connect(ref1, &QLineEdit::textChanged, [&] { tagsSeen << groupTag; });
    using Step = qel::HistDecimalStep;
    // An entry holds the address of the dialog's Tag, the value it takes during the change, and
    // then the edits, the combo boxes and the group boxes to rewrite.
    w.DecimalTexts[std::size_t(Step::ConfigMeans)]
        = qel::HistDecimalTexts { &configTag, -1, { val1, val2, val3 }, {}, { means } };
    w.DecimalTexts[std::size_t(Step::ConfigCVs)] = qel::HistDecimalTexts { &configTag, 0, { bv }, {}, {} };
    w.DecimalTexts[std::size_t(Step::XRange)] = qel::HistDecimalTexts { &xTag, 0, {}, { ticks }, {} };
    w.DecimalTexts[std::size_t(Step::Group)] = qel::HistDecimalTexts { &groupTag, 0, { ref1 }, {}, {} };

    w.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(
        U.AvailBinList, QStringList({ QStringLiteral("0,25"), QStringLiteral("10"), QStringLiteral("2,5") }));
    EXPECT_EQ(val1->text(), QStringLiteral("12,5"));
    EXPECT_EQ(val2->text(), QString());
    EXPECT_EQ(val3->text(), QStringLiteral("40"));
    EXPECT_EQ(means->title(), QStringLiteral(" Means (range: 1,25 to 17,5) "));
    EXPECT_EQ(bv->text(), QStringLiteral("7,5"));
    EXPECT_EQ(ticks->itemText(0), QStringLiteral("0,5 (10)"));
    EXPECT_EQ(ticks->itemText(1), QStringLiteral("1,25 (4)"));
    EXPECT_EQ(ticks->itemText(2), QStringLiteral("5 (1)"));
    EXPECT_EQ(ticks->currentIndex(), 1);
    EXPECT_EQ(ref1->text(), QStringLiteral("3,75"));
    // Each dialog's handlers were passive while its texts changed, and its Tag is back.
    EXPECT_EQ(tagsSeen, QList<int>({ -1, 0, 0 }));
    EXPECT_EQ(configTag, 1);
    EXPECT_EQ(xTag, 1);
    EXPECT_EQ(groupTag, 1);

    // Without the configure dialog the X-range dialog is left alone.
    w.DecimalTexts[std::size_t(Step::ConfigMeans)].reset();
    w.DecimalTexts[std::size_t(Step::ConfigCVs)].reset();
    // Going back to the point, the bin widths and the group dialog follow, while the X-range entry
    // keeps its comma although its own texts are still registered.
    w.UpdateDecimal(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(ticks->itemText(1), QStringLiteral("1,25 (4)"));
    EXPECT_EQ(ref1->text(), QStringLiteral("3.75"));
    EXPECT_EQ(U.AvailBinList.first(), QStringLiteral("0.25"));
}

TEST_F(HistWindow, OpenersRefuseWhatCannotBeShown)
{
    TQELDataGrid one;
    // Set 1 has a single value and set 2 has nothing but zeros; these are the two refusals
    // expected below.
    FillGrid(one, gtData, { { 4 }, { 0, 0, 0 }, { 1, 2 } });
    EXPECT_EQ(qel::PrepareHistogramState(one, 1, qel::HistOpener::MainCommand, dir.path()),
        QStringLiteral("The focused Set is invalid (single observation)."));
    EXPECT_EQ(qel::PrepareHistogramState(one, 2, qel::HistOpener::MainCommand, dir.path()),
        QStringLiteral("The focused Set is invalid (contains only zero values)."));
    TQELDataGrid sd;
    FillGrid(sd, gtSD, { { 5, 0, 1 }, { 5, 10, 1 } });
    sd.SetCells(1, 2, QString());
    // The rows of an SD grid are N, mean and SD, so this is the mean of set 1. A zero mean must be
    // refused whichever opener asks.
    sd.SetCells(1, 2, QStringLiteral("0"));
    for (const auto who : { qel::HistOpener::MainCommand, qel::HistOpener::DetailSummary })
        EXPECT_EQ(qel::PrepareHistogramState(sd, 1, who, dir.path()),
            QStringLiteral("An error distribution plot is not permitted when the mean is zero or negative."));
    // Row 3 is the SD of set 2; blank, it makes the set incomplete.
    sd.SetCells(2, 3, QString());
    EXPECT_EQ(qel::PrepareHistogramState(sd, 2, qel::HistOpener::DetailSummary, dir.path()),
        QStringLiteral("The selected Set is invalid (one or more missing values)."));
}

TEST_F(HistWindow, SDFilesGiveTheUserOrPredictedErrorPlot)
{
    TQELDataGrid sd;
    FillGrid(sd, gtSD, { { 5, 20, 2 }, { 5, 40, 3 } });
    ASSERT_EQ(qel::PrepareHistogramState(sd, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    EXPECT_EQ(qel::HistDesignCodeRef(), 210);
    // The CV comes from the set's mean and SD: 100 * 2 / 20 = 10. The axis starts 3.5 SDs below
    // the mean, at 20 - 7 = 13.
    EXPECT_DOUBLE_EQ(HistUserCV1, 10);
    EXPECT_DOUBLE_EQ(ErrXMin, 20 - 3.5 * 2);
    sd.SetVFEstimated(true);
    // With a variance function marked as estimated and present, the detail summary opens type 3 in
    // place of the type 2 plot above.
    CurrentVF = SomeVF(0.5);
    ASSERT_EQ(qel::PrepareHistogramState(sd, 2, qel::HistOpener::DetailSummary, dir.path()), QString());
    EXPECT_EQ(qel::HistDesignCodeRef(), 330);
    EXPECT_EQ(qel::HistWindowCaption(), QStringLiteral(" Error and Biological Variation Plots"));
}

TEST_F(HistWindow, OutputsLeaveTheScreenStateAsItWas)
{
    ASSERT_EQ(qel::PrepareHistogramState(grid, 2, qel::HistOpener::MainCommand, dir.path()), QString());
    TQELHistPlot w(nullptr, &grid);
    w.Tag = 1;
    w.DisplayHist();
    qel::THistPlotUnit& U = qel::HistUnit();
    // These are copies and not references, because the outputs use the same global unit and a
    // reference would follow any change they made.
    const qel::HistGeometry G = U.G;
    const qel::HistLabelState L = U.L;
    const int ppi = U.PointerPPI;
    const QString bmp = dir.filePath(QStringLiteral("h.bmp")), emf = dir.filePath(QStringLiteral("h.emf"));
    qel::CustomBitmap(1920, 0, 6, 8, true, bmp);
    EXPECT_EQ(U.G, G);
    EXPECT_EQ(U.L, L);
    EXPECT_EQ(U.PointerPPI, ppi);
    qel::CustomEMF(1500, 1000, 5, 8, false, emf);
    EXPECT_EQ(U.G, G);
    EXPECT_EQ(U.L, L);
    QFile b(bmp), e(emf);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // A BMP file begins with these two letters. The EMF file is checked for its size alone.
    EXPECT_EQ(b.read(2), QByteArray("BM"));
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_GT(e.size(), 100);
    const QImage picture(bmp);
    // The first argument of CustomBitmap is the width in pixels, and the picture read back must
    // have it.
    EXPECT_EQ(picture.width(), 1920);
}

TEST_F(HistWindow, OKWritesTheGroupOptionsBackOnlyWhenOneChanged)
{
    // Sets both globals to known values, so that a write by any of the three windows below can be
    // told apart.
    QPRef1 = 4;
    QPUserPrefs = false;
    ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    {
        TQELHistPlot w(nullptr, &grid);
        w.accept();
    }
    EXPECT_FALSE(grid.PropsModified());
    EXPECT_FALSE(QPUserPrefs);
    {
        TQELHistPlot w(nullptr, &grid);
        // Changed and then cancelled: neither the grid's modified flag nor the stored mark may
        // move.
        qel::HistUnit().GroupRef1 = 6;
        w.reject();
    }
    EXPECT_FALSE(grid.PropsModified());
    EXPECT_DOUBLE_EQ(QPRef1, 4);
    {
        TQELHistPlot w(nullptr, &grid);
        qel::HistUnit().GroupRef1 = 6;
        w.accept();
    }
    // The same change confirmed with OK marks the grid as modified, records that the user has
    // preferences and stores 6 in place of 4.
    EXPECT_TRUE(grid.PropsModified());
    EXPECT_TRUE(QPUserPrefs);
    EXPECT_DOUBLE_EQ(QPRef1, 6);
}

// One plot type for the drawing test: the design code with the number of sets and of means it is
// drawn with.
struct TypeCase {
    int code, sets, means;
};

// A file's reference marks show in the histogram; a stored mark size outside the sizes offered
// draws them at the default size, whatever the stored integer.
TEST_F(HistWindow, AStoredReferenceMarkSizeOfAnyValueDrawsTheDefaultSize)
{
    // Both ends of the int range are included, so the size must be judged without arithmetic that
    // could overflow.
    const int stored[] = { INT_MIN, -1, 1000000000, INT_MAX };
    for (const int size : stored) {
        SCOPED_TRACE(size);
        grid.QPRefMarkSize = size;
        grid.QPRef1 = 5;
        grid.QPRef2 = 8;
        TQELDataGrid back;
        gridtest::MakeReadingGrid(back);
        ASSERT_EQ(qel::ReadDataGridStream(back, qel::WriteDataGridStream(grid)), 0);
        // The odd size must come through the stream unchanged; otherwise the default seen later
        // would prove nothing about the drawing.
        ASSERT_EQ(back.QPRefMarkSize, size);
        // Takes the file's options over into the globals, and so has to come before the state is
        // prepared.
        SetGlobalVars(back);
        ASSERT_EQ(qel::PrepareHistogramState(back, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        TQELHistPlot w(nullptr, &back);
        w.Tag = 1;
        w.DisplayHist();
        const qel::THistPlotUnit& U = qel::HistUnit();
        EXPECT_TRUE(U.ShowRefMarks);
        EXPECT_EQ(U.GroupRefMarkSize, 30);
        EXPECT_FALSE(w.HistImage->Picture.isNull());
    }
}

TEST_F(HistWindow, EveryPlotTypeDraws)
{
    CurrentVF = SomeVF(0.3);
    ComparisonVF = SomeVF(0.9);
    grid.SetVFEstimated(true);
    // The code divided by 100 is the plot type, so the list runs through types 1 to 16: 100 gives
    // 1 and 1613 gives 16.
    const TypeCase cases[16] = { { 100, 1, 1 }, { 210, 1, 1 }, { 330, 1, 1 }, { 413, 1, 1 }, { 500, 3, 3 },
        { 612, 1, 3 }, { 734, 1, 3 }, { 813, 1, 3 }, { 900, 1, 1 }, { 1012, 1, 1 }, { 1134, 1, 1 },
        { 1213, 1, 1 }, { 1300, 1, 3 }, { 1412, 1, 3 }, { 1534, 1, 3 }, { 1613, 1, 3 } };
    const QString shots = qeltest::ScreenshotFolder();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Prepared again for each type so that nothing is left from the last one. It sets the
        // design code itself, so the code, sets and means are overwritten afterwards.
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        qel::HistDesignCodeRef() = c.code;
        HistNumSets = c.sets;
        HistNumMeans = c.means;
        for (int s = 1; s <= 3; ++s) {
            HistCurrentSet[std::size_t(s)] = s;
            // Both arrays get the same value. 5, 8 and 2 are the means the first three sets were
            // generated with.
            HistSetMeans[std::size_t(s)] = HistSelMeans[std::size_t(s)]
                = std::array<double, 3> { 5, 8, 2 }[s - 1];
        }
        // Codes 100 and 500 keep the X axis they were prepared with; the others get one from 0 to
        // 16, which holds all three means.
        if (c.code != 100 && c.code != 500) {
            HistXScale = qel::ScaleHistXAxis(0, 16, false);
        }
        TQELHistPlot w(nullptr, &grid);
        w.setWindowTitle(qel::HistWindowCaption());
        w.Tag = 1;
        histtest::UseOwnShadingColours();
        w.DisplayHist();
        const qel::THistPlotUnit& U = qel::HistUnit();
        histtest::ExpectShadingOfType(w, c.code);
        EXPECT_EQ(w.TypeLabel->text(), qel::HistTypeCaption(c.code / 100));
        EXPECT_GE(U.D.NumCurves, 1);
        EXPECT_GT(U.G.XLength, 0);
        EXPECT_FALSE(w.HistImage->Picture.isNull());
        if (c.code == 500) {
            // Several histograms in one plot need more than one pattern to be told apart.
            EXPECT_GE(U.PatternCount, 2);
        }
        if (!shots.isEmpty()) {
            w.show();
            QApplication::processEvents();
            // The type is padded to two digits, so the pictures run from hist_type_01 to
            // hist_type_16 and sort in order.
            EXPECT_TRUE(qeltest::SaveScreenshot(
                &w, QStringLiteral("hist_type_%1").arg(c.code / 100, 2, 10, QLatin1Char('0'))));
            w.hide();
        }
    }
}

// What a user finds in the output dialog: before and after switching the black-print box.
struct OutputDialogState {
    QString caption;
    // kind is the dialog's Tag, and the three least values are the smallest spacings held as tags
    // on its shading boxes and its black-print box.
    int kind = 0, printLeast = 0, exportLeast = 0, blackLeast = 0;
    bool idOffered = false, standardOffered = false, black = false;
    QString printOffered, exportOffered;
    int printSpacing = 0, exportSpacing = 0;
    QString printOfferedSwitched;
    int printSpacingSwitched = 0;
    // The default comparison covers each member, so a new field takes part by itself; it has to be
    // added to PrintTo to show up in a failure message.
    bool operator==(const OutputDialogState&) const = default;
};

// GoogleTest finds this by the argument's namespace and uses it when a comparison fails, so it has
// to stay in the same namespace as the struct.
void PrintTo(const OutputDialogState& s, std::ostream* os)
{
    *os << s.caption.toStdString() << " kind " << s.kind << " least " << s.printLeast << '/' << s.exportLeast
        << '/' << s.blackLeast << " id " << s.idOffered << " std " << s.standardOffered << " black "
        << s.black << " print " << s.printOffered.toStdString() << ':' << s.printSpacing << " export "
        << s.exportOffered.toStdString() << ':' << s.exportSpacing << " switched "
        << s.printOfferedSwitched.toStdString() << ':' << s.printSpacingSwitched;
}

// Turns the twelve buttons into a text of 1 for enabled and 0 for disabled, in order, so a failure
// shows which spacings differ. With the first two disabled it reads 001111111111.
QString Offered(const std::array<QRadioButton*, 12>& buttons)
{
    QString s;
    for (const QRadioButton* b : buttons)
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Reads the dialog, switches its black-print box as a click would, reads the print choices again.
OutputDialogState ReadAndSwitchBlack(TQELGraphOutput& d)
{
    OutputDialogState s;
    s.caption = d.windowTitle();
    s.kind = d.Tag();
    s.printLeast = qel::WidgetTag(d.PrnShadingGroupBox);
    s.exportLeast = qel::WidgetTag(d.ExpShadingGroupBox);
    s.blackLeast = qel::WidgetTag(d.PrnBWCheckBox);
    s.idOffered = d.PrIDCheckBox->isEnabled();
    s.standardOffered = d.StdCheckBox->isEnabled();
    s.black = d.PrnBWCheckBox->isChecked();
    s.printOffered = Offered(d.P);
    s.exportOffered = Offered(d.E);
    s.printSpacing = d.PrintSpacing();
    s.exportSpacing = d.ExportSpacing();
    // Everything above has to be read before this. The box stays switched, so a second call on the
    // same dialog would start from the other state.
    d.PrnBWCheckBox->setChecked(!d.PrnBWCheckBox->isChecked());
    s.printOfferedSwitched = Offered(d.P);
    s.printSpacingSwitched = d.PrintSpacing();
    return s;
}

TEST_F(HistWindow, OutputDialogIsSetUpStepByStep)
{
    // The test writes output settings, so the program folder is pointed at a scratch folder first.
    qeltest::ScratchFolder scratch;
    qel::SetProgramFolder(scratch.path());
    struct Row {
        const char* name;
        int code, shading, patterns, mono;
        bool black, bitmap;
        int destination;
    } rows[] = {
        { "single, cross-hatched", 100, 3, 1, 0, false, true, 2 },
        { "single, solid", 100, 0, 1, 0, false, true, 1 },
        { "several sets, black patterns", 500, 1, 3, 2, false, true, 2 },
        { "several sets printing black", 500, 2, 3, 5, true, false, 3 },
        { "spacings capped at 24", 500, 1, 15, 14, true, true, 2 },
        { "biological variation", 900, 1, 1, 0, false, true, 2 },
        { "predicted error", 612, 4, 2, 1, false, true, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString settings = qel::MakeOutputSettingsStr(false, true, r.black, true, false, r.bitmap, true,
            true, false, 100, r.destination, 1920, 1440, 6);
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        // These four globals are what the window derives the dialog from. They are set after
        // preparing, which chooses a code of its own, and before the button is clicked.
        qel::HistDesignCodeRef() = r.code;
        qel::HistOptionsRef().HistShading[std::size_t(qel::HistPlotType(r.code))] = r.shading;
        qel::HistUnit().PatternCount = r.patterns;
        qel::HistUnit().MonoPatternCount = r.mono;

        // The window's dialog, with a print spacing left from an earlier dialog.
        ASSERT_TRUE(WriteOutputSettings(ProgramFolder, settings));
        LastPrnShading = 22;
        TQELHistPlot w(nullptr, &grid);
        w.Tag = 1;
        // Stays empty if the dialog never shows, so the test stops there and does not compare
        // default figures.
        std::optional<OutputDialogState> shown;
        qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
            shown = ReadAndSwitchBlack(*d);
            d->reject();
        });
        w.OutputButtonClick();
        ASSERT_TRUE(shown.has_value());
        // Closing must clear the global pointer and leave the window usable for the next row.
        EXPECT_EQ(QELGraphOutput, nullptr);
        EXPECT_TRUE(w.isEnabled());

        // The same dialog set up by hand, one step after the other.
        ASSERT_TRUE(WriteOutputSettings(ProgramFolder, settings));
        // The first dialog may have changed this global, so it is set back and both dialogs start
        // from the same values.
        LastPrnShading = 22;
        TQELGraphOutput d;
        d.setWindowTitle(r.code == 100 || r.code == 500 ? QStringLiteral(" Output histogram plot")
                : r.code >= 900                         ? QStringLiteral(" Output biological variation plot")
                                                        : QStringLiteral(" Output predicted error plot"));
        d.SetTag(10);
        // The smallest spacing is 4 or 2 for the two single types, depending on the shading.
        // Otherwise it is twice the number of patterns, up to 24: 3 patterns give 6, and 15 would
        // give 30 and are cut to 24.
        const int least
            = r.code == 100 || r.code == 900 ? (r.shading == 3 ? 4 : 2) : std::min(24, 2 * r.patterns);
        qel::SetWidgetTag(d.PrnShadingGroupBox, least);
        qel::SetWidgetTag(d.ExpShadingGroupBox, least);
        // Without patterns for black printing the box keeps the tag it was created with.
        if (r.mono > 0)
            qel::SetWidgetTag(d.PrnBWCheckBox, std::min(24, 2 * r.mono));
        d.PrIDCheckBox->setEnabled(true);
        d.SetPrnShading();
        d.SetExpShading();
        d.CheckPrnShading(8);
        LastPrnShading = d.PrintSpacing();
        // A bitmap with the PP choice may start from 2; the other combinations ask for 8.
        d.CheckExpShading(d.BMPRadioButton->isChecked() && d.PPRadioButton->isChecked() ? 2 : 8);
        if (r.shading == 0)
            d.DisableShading();
        const OutputDialogState expected = ReadAndSwitchBlack(d);
        EXPECT_EQ(*shown, expected);
        // The figures themselves, worked out by hand.
        EXPECT_EQ(shown->printLeast, least);
        // With shading 0 the spacings are disabled, so there are no figures to work out.
        if (r.shading != 0) {
            // The black minimum counts only when the box starts ticked. With 3 patterns, 5 for
            // black and the box on, the figures are 8, 6 and 10, so the print spacing is 10.
            const int black = r.mono > 0 && r.black ? std::min(24, 2 * r.mono) : 0;
            EXPECT_EQ(shown->printSpacing, std::max({ 8, least, black }));
            // The bitmap rows with destination 2 start from 2: the cross-hatched one gets 4 and
            // the one with 3 patterns gets 6. The predicted error row has destination 1 and gets
            // 8.
            EXPECT_EQ(shown->exportSpacing, std::max(r.bitmap && r.destination == 2 ? 2 : 8, least));
            if (r.mono > 0) {
                // Switching the box brings in the other minimum, which may raise the spacing but
                // does not lower it. The row that starts in black has 10; unticked, its minimum is
                // 6 and the spacing stays 10.
                const int switched = !r.black ? std::min(24, 2 * r.mono) : least;
                EXPECT_EQ(shown->printSpacingSwitched, std::max(shown->printSpacing, switched));
            }
        }
        d.reject();
    }
}

} // namespace
