/*
 * Drives the preview form of the variance function candidates as a user would, by radio buttons,
 * strokes and the output dialog, and checks both its fields and the pictures it exports. The
 * fixture analyses 60 synthetic pairs, fits the raw and then the grouped candidates into
 * BlandAltmanAutoVF, and opens the form on candidate 2. Picking a candidate or graph type rewrites
 * the shared CurrentVF, EstimationSets and BlandAltmanState, so the tests read those after the
 * events have been processed. Exports are checked by walking the metafile's records, by bitmap
 * sizes or by the text of a PDF.
 */
#include "BAFixture.h"
#include "common/EmfRecords.h"
#include "shell/WhenModal.h"
#include "shell/WindowFailureGuard.h"

#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BAAutoVFData.h"
#include "blandaltman/BAPreview.h"
#include "blandaltman/BAStatistics.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "estimation/QELBAEstLibrary.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/SmallRoutines.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <set>
#include <optional>

namespace {

// 60 pairs from 10 to 300 whose differences have an SD proportional to the mean (CV 6 %).
void MakePairs(std::vector<double>& x, std::vector<double>& y)
{
    x.clear();
    y.clear();
    for (int k = 0; k < 60; ++k) {
        // Equal steps in the logarithm: k = 0 gives 10 and k = 59 gives 300.
        const double u = 10 * std::pow(30.0, k / 59.0);
        // A fixed wave in place of random noise, so each run sees the same pairs. It stays within
        // 1.5, so y is at most about 9 % away from x. For k = 0 it is 0.796 and the pair is 10 and
        // 10.48.
        const double z = std::sin(1.7 * k + 0.3) + 0.5 * std::cos(0.9 * k);
        x.push_back(std::round(u * 100) / 100);
        y.push_back(std::round(u * (1 + 0.06 * z) * 100) / 100);
    }
}

// A symbol of a metafile drawn with a pen of one colour: its box or corners and the pen's width.
struct EmfSymbol {
    // Box is filled for squares and circles, Corners for polygons; the other member stays empty.
    QRect Box;
    QPolygon Corners;
    int PenWidth = 0;
};

// Replays the drawing records in order and keeps track of the selected pen, because a shape record
// does not carry its own colour or width. Shapes drawn in another pen are left out, which
// separates the data symbols from the rest of the plot.
std::vector<EmfSymbol> EmfSymbolsInPen(const QByteArray& emf, const QColor& colour)
{
    using namespace qeltest;
    std::map<quint32, std::pair<QRgb, int>> pens;
    std::pair<QRgb, int> pen { 0, 0 };
    std::vector<EmfSymbol> out;
    for (const EmfRecord& r : ParseEmfRecords(emf)) {
        EmfSymbol s;
        switch (r.type) {
        case EmfCreatePen:
            pens[r.u32(8)] = { FromColorRef(r.u32(40)).rgb(), static_cast<int>(r.u32(32)) };
            continue;
        case EmfCreateBrush:
            // A handle number can be used again for a new object; without this a brush that took
            // over a pen's number would later be read as that pen.
            pens.erase(r.u32(8));
            continue;
        case EmfSelectObject:
            // Selecting a known pen makes it current. The high bit marks a stock object, which
            // resets the pen; other handles, such as brushes and fonts, leave it alone.
            if (pens.count(r.u32(8)))
                pen = pens[r.u32(8)];
            else if (r.u32(8) & 0x80000000u)
                pen = { 0, 0 };
            continue;
        case EmfRectangle:
        case EmfEllipse:
            // QRect counts both corners as inside, so a box from 100 to 116 has a width of 17, one
            // more than the distance.
            s.Box = QRect(QPoint(r.i32(8), r.i32(12)), QPoint(r.i32(16), r.i32(20)));
            break;
        case EmfPolygon16:
            // This record packs each corner into two 16-bit numbers, 4 bytes a point; the plain
            // polygon below uses 8.
            for (quint32 k = 0; k < r.u32(24); ++k)
                s.Corners << QPoint(r.i16(28 + 4 * int(k)), r.i16(30 + 4 * int(k)));
            break;
        case EmfPolygon:
            for (quint32 k = 0; k < r.u32(24); ++k)
                s.Corners << QPoint(r.i32(28 + 8 * int(k)), r.i32(32 + 8 * int(k)));
            break;
        default:
            // This continues the loop over the records, not just the switch, so only the shapes
            // handled above reach the test of the pen.
            continue;
        }
        s.PenWidth = pen.second;
        // The colours read from the metafile are opaque. The reset value 0 is fully transparent
        // and so matches no colour, not even black.
        if (pen.first == (colour.rgb() | 0xFF000000u))
            out.push_back(s);
    }
    return out;
}

// Each text of a metafile with the font it was written in.
struct EmfFontText {
    QString Text;
    int Height = 0; // negative: a character height in pixels
    int Escapement = 0; // tenths of a degree
    int Weight = 0;
    bool Italic = false;
};

// Works like EmfSymbolsInPen, but for fonts: each text takes the font selected last before it. A
// text before any selection would keep the zero defaults of the struct.
std::vector<EmfFontText> EmfTextsWithFonts(const QByteArray& emf)
{
    using namespace qeltest;
    std::map<quint32, EmfFontText> fonts;
    EmfFontText font;
    std::vector<EmfFontText> out;
    for (const EmfRecord& r : ParseEmfRecords(emf)) {
        if (r.type == EmfCreateFont) {
            EmfFontText f;
            f.Height = r.i32(12);
            f.Escapement = r.i32(20);
            f.Weight = r.i32(28);
            // The italic flag is a single byte, unlike the whole numbers before it.
            f.Italic = r.bytes.at(32) != 0;
            fonts[r.u32(8)] = f;
        } else if (r.type == EmfSelectObject && fonts.count(r.u32(8))) {
            font = fonts[r.u32(8)];
        } else if (r.type == EmfTextOut) {
            EmfFontText t = font;
            t.Text = EmfText(r);
            out.push_back(t);
        }
    }
    return out;
}

// The lengths of the vertical lines of a metafile that hang from the height y.
std::multiset<int> EmfLinesDownFrom(const QByteArray& emf, int y)
{
    using namespace qeltest;
    // A multiset, because the number of ticks of one length matters as much as the length.
    std::multiset<int> out;
    QPoint from;
    for (const EmfRecord& r : ParseEmfRecords(emf)) {
        // The start point comes from move records, so a tick is recognised as a move followed by
        // one line straight down from y.
        if (r.type == EmfMoveTo)
            from = QPoint(r.i32(8), r.i32(12));
        else if (r.type == EmfLineTo && r.i32(8) == from.x() && from.y() == y && r.i32(12) > y)
            out.insert(r.i32(12) - y);
    }
    return out;
}

// Builds a fresh form for each test on the pairs in x and y. A test that needs other pairs changes
// them and calls Prepare again; one that only changes templates or the program's data style calls
// OpenPreview.
class BAPreviewForm : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        savedFolder = ProgramFolder;
        // Templates are stored in the program folder, so it points at a scratch folder during the
        // test and is put back in TearDown.
        qel::SetProgramFolder(scratch.path());
        MakePairs(x, y);
        Prepare();
    }
    // The Bland-Altman results, the candidates of both kinds and the preview for the pairs x, y.
    void Prepare()
    {
        // The old form goes first, because it was opened on the grid that is replaced next.
        preview.reset();
        grid = batest::PairGrid(x, y);
        grid->DataType = QStringLiteral("CEA (ug/L)");
        // The folder, the length of the name and the extension matter: the printed header shows a
        // shortened form of it.
        grid->FileName = QStringLiteral("/data/CEA_MethodComparison.KXR");
        // The candidates are fitted to the results of this analysis, so it has to come before
        // them.
        const qel::BAComputationResult r = qel::RunBlandAltmanComputation(*grid);
        ASSERT_TRUE(r.OpenWindow) << r.Message.toStdString();
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        AbortFlag = 0;
        // The dialog's result rows record each statistic.
        const qel::BAAutoEstSteps none { [](int) {},
            [](int k) {
                // The same row k means a different entry for raw and for grouped candidates, so
                // Grouped must be set before a run.
                const int e = qel::BACandidateEntry(k, BlandAltmanAutoVF.Grouped);
                // Stored here because no dialog is open to do it; the preview later shows this
                // value for the selected candidate.
                BlandAltmanAutoVF.BPValue[e] = qel::BAEntryStatistic(BlandAltmanAutoVF, e);
            },
            [] {}, [] {} };
        // Raw candidates first, then the groups. Each kind needs its own data set up by
        // GetQELBAAutoVFData before it is fitted.
        BlandAltmanAutoVF.Grouped = false;
        ASSERT_TRUE(GetQELBAAutoVFData(*grid));
        qel::RunBACandidates(none);
        BlandAltmanAutoVF.Grouped = true;
        BlandAltmanAutoVF.GroupNum = 10;
        ASSERT_TRUE(GetQELBAAutoVFData(*grid));
        qel::RunBACandidates(none);
        // Candidates 2 (raw) and 8 (grouped) are the ones the tests open and switch to, so a fit
        // that reached no model must stop here.
        ASSERT_GT(BlandAltmanAutoVF.VFModel[2], 0);
        ASSERT_GT(BlandAltmanAutoVF.VFModel[8], 0);
        OpenPreview();
    }
    // The preview as the auto-estimation dialog opens it on candidate 2.
    void OpenPreview()
    {
        preview.reset();
        preview.emplace();
        // The size is fixed and the window shown before Open, so that the picture has its final
        // room; the stroke tests compute their points from it.
        preview->resize(1000, 620);
        preview->show();
        QApplication::processEvents();
        preview->Open(*grid, 2);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The global pointer refers to the dialog just deleted, so it is cleared at once. The form
        // goes before the shared results it was showing are initialised again.
        dialog.reset();
        QELGraphOutput = nullptr;
        preview.reset();
        qel::ResetGraphOutputRegistry();
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        qel::SetProgramFolder(savedFolder);
        BAStateTest::TearDown();
    }
    void ShowType(QRadioButton* b)
    {
        b->setChecked(true);
        QApplication::processEvents();
    }
    // A stroke through the points, then the gesture of that name.
    void Stroke(const std::vector<QPoint>& points, const QString& name)
    {
        // Calls the form's handlers directly with a named gesture, so the test does not depend on
        // the shape being recognised. The points still count, since the form decides from them
        // where the stroke was made.
        preview->BAPImageMouseDown(points.front().x(), points.front().y());
        for (std::size_t i = 1; i < points.size(); ++i)
            preview->BAPImageMouseMove(points[i].x(), points[i].y());
        preview->FormGesture(name);
        QApplication::processEvents();
    }
    // The stroke drawn with the mouse over the picture through the points, in steps of a pixel
    // or two, as the event loop delivers a drag.
    void MouseStroke(const std::vector<QPoint>& points)
    {
        // Goes through real mouse events, so the form has to recognise the shape by itself.
        QWidget* picture = preview->BAPImage;
        QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPoint a = points[i - 1], b = points[i];
            // At least one step, so that two equal points do not divide by zero. The last step
            // lands exactly on b.
            const int steps = std::max(1, (b - a).manhattanLength() / 2);
            for (int k = 1; k <= steps; ++k)
                QTest::mouseMove(picture, a + (b - a) * k / steps);
        }
        QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, points.back());
        QApplication::processEvents();
    }
    QPoint Centre() const
    {
        const qel::PreviewPlotFrame& f = preview->PlotFrame();
        // YOrigin is the lower end of the Y axis and pixel rows grow downwards, hence the minus.
        return { f.XOrigin + f.XAxisLen / 2, f.YOrigin - f.YAxisLen / 2 };
    }
    // The template stored under the name, the preview opened again and the template chosen with
    // the arrow key in its box.
    void ChooseStoredTemplate(const QString& name, const TGraphTemplate& t)
    {
        ASSERT_TRUE(AddGraphTemplateName(scratch.path(), name));
        ASSERT_TRUE(WriteGraphTemplate(scratch.path(), name, qel::MakeGraphTemplateText(t)));
        // The form must be opened again after the template is stored, so that its box lists the
        // name. Entry 1 is the stored template, and one press of the arrow key gets there from the
        // entry above it.
        OpenPreview();
        ASSERT_EQ(preview->TempBox->itemText(1), name);
        preview->TempBox->setFocus();
        QTest::keyClick(preview->TempBox, Qt::Key_Down);
        ASSERT_EQ(preview->PreviewTemplateName, name);
    }
    // The plot as the output dialog puts it on the clipboard: a metafile for a word processor.
    QByteArray MetafileFromTheOutputDialog()
    {
        // Emptied first, so that a picture left by an earlier call cannot be taken for the new
        // one.
        QGuiApplication::clipboard()->clear();
        // Set up before the click below, because that click does not return until the modal dialog
        // has closed.
        qeltest::WhenModal<TQELGraphOutput>([](TQELGraphOutput* d) {
            qeltest::Click(d->EMFRadioButton);
            qeltest::Click(d->WordRadioButton);
            qeltest::Click(d->DefSizeRadioButton);
            qeltest::Click(d->ClipButton);
            qeltest::Click(d->CloseButton);
        });
        qeltest::Click(preview->OutputButton);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // An empty array means that no metafile arrived; the callers' counts of symbols or texts
        // then fail.
        return data ? data->data(QStringLiteral("image/emf")) : QByteArray();
    }
    static QImage ReadImage(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives a null image, which the caller asserts against.
        return f.open(QIODevice::ReadOnly) ? QImage::fromData(f.readAll(), "BMP") : QImage();
    }

    qeltest::ScratchFolder scratch;
    QString savedFolder;
    std::vector<double> x, y;
    std::unique_ptr<TQELDataGrid> grid;
    std::optional<TQELBAPreview> preview;
    std::unique_ptr<TQELGraphOutput> dialog;
};

TEST_F(BAPreviewForm, OpensOnTheChosenCandidateWithItsStatistic)
{
    EXPECT_TRUE(preview->VF[2]->isChecked());
    EXPECT_EQ(preview->PreviewVFIndex, 2);
    // The form's tag is 1 in the variance family of plots and 4 in the Bland-Altman family.
    EXPECT_EQ(preview->Tag, 1);
    EXPECT_EQ(preview->PreviewGraphType, 1);
    // Every fitted candidate but the alternative straight line is offered.
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(preview->VF[c]->isEnabled(), qel::BAPreviewCandidateEnabled(BlandAltmanAutoVF, c)) << c;
    EXPECT_TRUE(preview->VF[1]->isEnabled());
    EXPECT_TRUE(preview->VF[8]->isEnabled());
    // The current function is candidate 2: V = B1 U^2 with the stored B1.
    EXPECT_EQ(CurrentVF.SelModel, 7);
    EXPECT_DOUBLE_EQ(CurrentVF.VFPara[1][1], BlandAltmanAutoVF.VFDetails[2][1]);
    // The range ratio 30 keeps a linear mean axis; the data size follows the 60 pairs.
    EXPECT_TRUE(preview->LinearMean);
    EXPECT_FALSE(preview->LogMeanCheckBox->isChecked());
    EXPECT_EQ(preview->PreviewDataSize, PreviewSymbolSizeForCount(60));
    EXPECT_FALSE(preview->ZeroOriginCheckBox->isEnabled());
    EXPECT_FALSE(preview->BAPImage->pixmap().isNull());
    // The statistic shown is the candidate's, with its chi-square p value.
    const double bp = BlandAltmanAutoVF.BPValue[2];
    // Below 100 the label holds enough decimals for the comparison to within 1e-4.
    ASSERT_LT(bp, 100);
    // The label ends in a semicolon, which has to go before the text can be read as a number.
    EXPECT_NEAR(preview->BPLabelA->text().chopped(1).toDouble(), bp, 1e-4);
    const double p = boost::math::cdf(boost::math::complement(boost::math::chi_squared(1), bp));
    // Below 0.0001 the label reads "p <" with the bound and not a value, so there is nothing to
    // compare. Otherwise the number starts after the six characters of "  p = ".
    if (p >= 1.0001e-4) {
        EXPECT_NEAR(preview->BPLabelB->text().mid(6).toDouble(), p, 1e-4);
    }
}

TEST_F(BAPreviewForm, BreuschPaganTexts)
{
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    // A statistic that rounds to nothing is still written with one decimal, and its p value is 1.
    const qel::BAPreviewBPTexts zero = qel::BAPreviewBPText(0.000004);
    EXPECT_EQ(zero.Statistic, QStringLiteral("0,0;"));
    EXPECT_EQ(zero.P, QStringLiteral("  p = 1,0"));
    EXPECT_EQ(qel::BAPreviewBPText(2500000).Statistic, QStringLiteral("2500000;"));
    // A statistic beyond any integer type is written whole.
    const QString huge = qel::BAPreviewBPText(1e200).Statistic;
    EXPECT_EQ(huge.size(), 201); // the 200 digits of the double nearest 1e200
    EXPECT_TRUE(huge.startsWith(QStringLiteral("9999999999")));
    EXPECT_EQ(qel::BAPreviewBPText(1e-30).P, QStringLiteral("  p = 1,0"));
    // A statistic of 40 lies beyond p = 0.0001 (chi-square with one degree of freedom).
    EXPECT_EQ(qel::BAPreviewBPText(40).P, QStringLiteral("  p < 0,0001"));
}

TEST_F(BAPreviewForm, ASeparatorChangeRewritesTheStatisticLabels)
{
    const QString before = preview->BPLabelA->text();
    ASSERT_TRUE(before.contains(QLatin1Char('.')));
    {
        // The separator changes only inside this block; leaving it puts the point back, and the
        // second CheckFormSize must then restore the first text exactly.
        const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
        preview->CheckFormSize();
        EXPECT_EQ(preview->BPLabelA->text(), QString(before).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_TRUE(preview->BPLabelB->text().contains(QLatin1Char(',')));
        EXPECT_FALSE(preview->BPLabelB->text().contains(QLatin1Char('.')));
    }
    preview->CheckFormSize();
    EXPECT_EQ(preview->BPLabelA->text(), before);
}

TEST_F(BAPreviewForm, GroupCVRaisesTheAxisTop)
{
    struct Case {
        double cv;
        int top;
    };
    // The CV is a fraction and the top a percentage, the next step strictly above it: 0.0099 fits
    // under 1, but 0.01 is exactly 1 % and moves on to 2. In the same way 0.79 gives 80 and 0.8
    // gives 100.
    for (const Case& c : { Case { 0, 1 }, Case { 0.0099, 1 }, Case { 0.01, 2 }, Case { 0.13, 15 },
             Case { 0.79, 80 }, Case { 0.8, 100 }, Case { 0.95, 100 } })
        EXPECT_EQ(qel::BAGroupCVAxisTop(c.cv), c.top) << c.cv;
}

TEST(BAPreviewRules, CandidateCaptionsFollowTheModelReached)
{
    TBlandAltmanAutoVF A;
    InitBlandAltmanAutoVF(A);
    struct Case {
        // The neighbour is the model reached by candidate c - 1. The form is the fourth detail of
        // the fit and tells the variants of the power function apart: -1 for B2 - U, 1 for B2 + U
        // and 0 for B1 + B2*U.
        int c, model, neighbour;
        double form;
        const char* caption;
        bool enabled;
    };
    const Case cases[] = {
        { 4, 1, 0, 0, " 4.  V = B1 + B2*U", true },
        { 4, 2, 0, -1, " 4.  V = B1*(B2 - U)**J", true },
        { 4, 2, 0, 0, " 4.  V = (B1 + B2*U)**J", true },
        { 10, 2, 0, 1, " d.  V = B1*(B2 + U)**J", true },
        { 4, 0, 0, 0, " 4.  V = (B1 + B2*U)**J", false },
        // The straight line of 5 is offered only when 4 did not reach it.
        { 5, 1, 1, 0, " 5.  V = B1 + B2*U", false },
        { 5, 1, 2, 0, " 5.  V = B1 + B2*U", true },
        { 11, 1, 0, 0, " e.  V = B1 + B2*U", true },
        { 5, 3, 1, 0, " 5.  V = B1 + B2*(U**J)", true },
        { 12, 4, 0, 0, " f.   V = B1 + B2*U + B3*(U**J)", true },
    };
    for (const Case& k : cases) {
        // All rows share one A, so each writes all the entries its caption depends on and does not
        // lean on the row before.
        A.VFModel[k.c] = k.model;
        A.VFModel[k.c - 1] = k.neighbour;
        A.VFDetails[k.c][4] = k.form;
        EXPECT_EQ(qel::BAPreviewCandidateCaption(A, k.c), QLatin1String(k.caption)) << k.c;
        EXPECT_EQ(qel::BAPreviewCandidateEnabled(A, k.c), k.enabled) << k.c << " model " << k.model;
    }
}

TEST(BAPreviewRules, ZeroOriginNeedsALinearAxisOverARatioOfTwoToSix)
{
    // With a smallest mean of 10 the maxima are ratios times ten: 20 (ratio 2) is allowed and 60
    // (ratio 6) is not, so the lower bound is included and the upper is not. A log axis cannot
    // start at zero at any ratio.
    TBlandAltmanAutoVF A;
    A.StoreUMin = 10;
    for (const auto& [max, linear, allowed] :
        { std::tuple { 19.0, true, false }, std::tuple { 20.0, true, true }, std::tuple { 59.0, true, true },
            std::tuple { 60.0, true, false }, std::tuple { 80.0, true, false },
            std::tuple { 30.0, false, false } }) {
        A.StoreUMax = max;
        EXPECT_EQ(qel::BAPreviewZeroOriginAllowed(A, linear), allowed) << max;
    }
}

TEST_F(BAPreviewForm, ModelParameterCounts)
{
    // The index is the model number. The count is what the degrees of freedom lose: model 7 has
    // one parameter, so 60 pairs leave 59. Models 0, 5 and 11 count none.
    const int expected[12] = { 0, 2, 3, 3, 4, 0, 1, 1, 2, 2, 2, 0 };
    for (int m = 0; m <= 11; ++m)
        EXPECT_EQ(qel::BAFittedParameters(m), expected[m]) << m;
}

TEST_F(BAPreviewForm, SameGraphTypeDoesNothingAndGroupedSwitchResetsTheDataSize)
{
    // Calls the handler for the type already shown, which must leave it as it is.
    preview->VarRadioButtonClick();
    EXPECT_EQ(preview->PreviewGraphType, 1);
    // A raw candidate keeps the spin edit's size when the family changes.
    preview->DSizeSpinEdit->SetValue(5);
    QApplication::processEvents();
    EXPECT_EQ(preview->PreviewDataSize, 5);
    ShowType(preview->BARadioButton);
    EXPECT_EQ(preview->PreviewGraphType, 4);
    EXPECT_EQ(preview->Tag, 4);
    EXPECT_EQ(preview->PreviewDataSize, 5);
    EXPECT_TRUE(preview->LimitLabels);
    // A grouped candidate: back to the variance plot (its group points) and then the pairs.
    ShowType(preview->VarRadioButton);
    preview->VF[8]->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(preview->PreviewVFIndex, 8);
    // A grouped candidate replaces the 60 pairs in the shared sets by its ten groups.
    EXPECT_EQ(EstimationSets.NSets, 10);
    // A size chosen for ten group points would not suit 60 pairs. The change of family brings the
    // pairs back, so the size returns to the one for their count, in the field and in the spin
    // edit.
    preview->DSizeSpinEdit->SetValue(3);
    QApplication::processEvents();
    ShowType(preview->BTRadioButton);
    EXPECT_EQ(preview->PreviewGraphType, 5);
    EXPECT_FALSE(preview->LimitLabels);
    EXPECT_EQ(preview->PreviewDataSize, PreviewSymbolSizeForCount(60));
    EXPECT_EQ(preview->DSizeSpinEdit->GetValue(), PreviewSymbolSizeForCount(60));
}

TEST_F(BAPreviewForm, NormalisationSetsTheDegreesOfFreedomOfTheCandidate)
{
    ShowType(preview->BARadioButton);
    // Candidate 2 (model 7, one parameter) over 60 pairs.
    EXPECT_EQ(BlandAltmanState.MModel, 7);
    // 60 pairs less the one parameter of model 7.
    EXPECT_EQ(BlandAltmanState.VFDF, 59);
    preview->VF[9]->setChecked(true);
    QApplication::processEvents();
    // Candidate c (model 8, two parameters) over the groups.
    EXPECT_EQ(BlandAltmanState.MModel, 8);
    // For a grouped candidate the degrees of freedom come from the groups, less the two parameters
    // of model 8, although the plot shows the pairs.
    EXPECT_EQ(BlandAltmanState.VFDF, BlandAltmanAutoVF.GroupDF - 2);
    // The normalised mean equals the mean of d / SD(U) over the pairs.
    double m = 0;
    // The arrays of means and differences count from 1, so the loop runs to 60 inclusive.
    for (int k = 1; k <= 60; ++k)
        m += BADiffs[std::size_t(k)] / qel::BAPV(BlandAltmanState, BAMeans[std::size_t(k)]);
    EXPECT_NEAR(BlandAltmanState.VM, m / 60, 1e-9);
}

TEST_F(BAPreviewForm, BackTransformedLimitsFollowTheProportionalFunction)
{
    ShowType(preview->BTRadioButton);
    // The bands would add their half widths to the range, and the exact limits below hold only
    // without them.
    preview->CICheckBox->setChecked(false);
    QApplication::processEvents();
    // Candidate 2: SD(U) = sqrt(B1) U, so the limits grow linearly to the largest mean.
    const TBlandAltman& B = BlandAltmanState;
    const double root = std::sqrt(BlandAltmanAutoVF.VFDetails[2][1]);
    double lo = 0, hi = 0;
    preview->BAGeometry().GetBTLimits(lo, hi);
    // The signs matter: the upper limit is largest at the largest mean only if VMU is positive,
    // and the lower one is lowest there only if VML is negative.
    ASSERT_GT(B.VMU, 0);
    ASSERT_LT(B.VML, 0);
    EXPECT_NEAR(hi, root * B.MaxX * B.VMU, 1e-9 * hi);
    EXPECT_NEAR(lo, root * B.MaxX * B.VML, 1e-9 * std::fabs(lo));
    // As percentages they are constant: 100 sqrt(B1) times each limit.
    ShowType(preview->BTPRadioButton);
    preview->BAGeometry().GetBTLimits(lo, hi);
    EXPECT_NEAR(hi, 100 * root * B.VMU, 1e-9 * hi);
    EXPECT_NEAR(lo, 100 * root * B.VML, 1e-9 * std::fabs(lo));
    // The Y axis holds both limits and zero.
    const qel::BAPlotGeometry& g = preview->BAGeometry();
    EXPECT_LE(g.BAYStart, lo);
    EXPECT_GE(g.BAYEnd, hi);
    // The bands widen the range by the limits' half-widths.
    preview->CICheckBox->setChecked(true);
    QApplication::processEvents();
    double lo2 = 0, hi2 = 0;
    preview->BAGeometry().GetBTLimits(lo2, hi2);
    EXPECT_GT(hi2, hi);
    EXPECT_LT(lo2, lo);
}

TEST_F(BAPreviewForm, ForwardAndBackwardStrokesToggleTheBands)
{
    ShowType(preview->BARadioButton);
    preview->CICheckBox->setChecked(false);
    QApplication::processEvents();
    ASSERT_FALSE(preview->ShowCI);
    const QPoint c = Centre();
    // The same points serve both gestures: the name decides the hatch direction and the points
    // only place the stroke within the plot.
    const std::vector<QPoint> line { c + QPoint(20, -20), c, c + QPoint(-20, 20) };
    Stroke(line, QStringLiteral("ForwardCI"));
    EXPECT_TRUE(preview->ShowCI);
    EXPECT_TRUE(preview->CICheckBox->isChecked());
    EXPECT_EQ(preview->HatchDirection, 0);
    // While the bands are shown, the other direction only turns the hatching. Repeating the
    // direction already in use hides the bands, as the last of these strokes does.
    Stroke(line, QStringLiteral("BackwardCI"));
    EXPECT_TRUE(preview->ShowCI);
    EXPECT_EQ(preview->HatchDirection, 1);
    Stroke(line, QStringLiteral("ForwardCI"));
    EXPECT_TRUE(preview->ShowCI);
    EXPECT_EQ(preview->HatchDirection, 0);
    Stroke(line, QStringLiteral("ForwardCI"));
    EXPECT_FALSE(preview->ShowCI);
    EXPECT_FALSE(preview->CICheckBox->isChecked());
    // A stroke that leaves the picture does nothing.
    Stroke({ c, QPoint(-5, c.y()) }, QStringLiteral("ForwardCI"));
    EXPECT_FALSE(preview->ShowCI);
}

TEST_F(BAPreviewForm, CVTopFollowsTheStrokeLength)
{
    ShowType(preview->CVRadioButton);
    struct Case {
        int from;
        bool up;
        int to;
    };
    for (const Case& k : { Case { 10, true, 60 }, Case { 50, false, 25 } }) {
        preview->CVmaxComboBox->setCurrentText(QString::number(k.from));
        QApplication::processEvents();
        ASSERT_EQ(preview->PreviewCVMax, k.from);
        const qel::PreviewPlotFrame f = preview->PlotFrame();
        // The stroke has to lie in the strip left of the Y axis, since that is where it acts on
        // the top of the axis.
        const int x = f.XOrigin - f.Strip / 2;
        const int half = f.YAxisLen / 2;
        // Starting a quarter below the axis's upper end keeps a stroke of half its length well
        // inside both ends.
        const int top = f.YOrigin - f.YAxisLen + f.YAxisLen / 4;
        std::vector<QPoint> s { { x, top + half }, { x, top } };
        // The points are listed from bottom to top; turned round they make the downward stroke.
        // The same half height raises a top of 10 to 60 and lowers one of 50 to 25.
        if (!k.up)
            std::reverse(s.begin(), s.end());
        // Half the plot's height exactly (an even height; else half a pixel less).
        Stroke(s, k.up ? QStringLiteral("sgiUp") : QStringLiteral("sgiDown"));
        EXPECT_EQ(preview->PreviewCVMax, k.to) << k.from;
        EXPECT_EQ(preview->CVmaxComboBox->currentText().toInt(), k.to);
    }
}

TEST_F(BAPreviewForm, GraphTypeStrokesStepThroughAllSix)
{
    const QPoint c = Centre();
    for (int t = 2; t <= 6; ++t) {
        // Centre is asked for again before each stroke, because another graph type can have
        // another frame.
        Stroke({ Centre() - QPoint(30, 0), Centre() + QPoint(30, 0) }, QStringLiteral("sgiRight"));
        EXPECT_EQ(preview->PreviewGraphType, t);
    }
    const int beeps = preview->GestureBeeps;
    // The sixth type is the last: a further stroke does not wrap round to the first but is refused
    // with a beep.
    Stroke({ Centre() - QPoint(30, 0), Centre() + QPoint(30, 0) }, QStringLiteral("sgiRight"));
    EXPECT_EQ(preview->PreviewGraphType, 6);
    EXPECT_EQ(preview->GestureBeeps, beeps + 1);
    // The Y-axis L stroke switches the SD axis only in the variance and SD plots.
    const qel::PreviewPlotFrame f = preview->PlotFrame();
    // A short stroke across the middle of the Y axis, made in type 6, must be refused as well.
    Stroke({ { f.XOrigin - 10, f.YOrigin - f.YAxisLen / 2 },
               { f.XOrigin + 10, f.YOrigin - f.YAxisLen / 2 + 5 } },
        QStringLiteral("L1"));
    EXPECT_EQ(preview->GestureBeeps, beeps + 2);
    (void)c;
}

TEST_F(BAPreviewForm, ExportWithCalculatedHeightDrawsTheGraphAtEightyEightPerCent)
{
    for (QRadioButton* type : { preview->VarRadioButton, preview->BARadioButton, preview->BTPRadioButton }) {
        ShowType(type);
        const QString file = scratch.file(QStringLiteral("plot.BMP"));
        preview->CustomPrevBitmap(1650, 1650, 6, 4, true, file);
        const QImage im = ReadImage(file);
        ASSERT_FALSE(im.isNull());
        EXPECT_EQ(im.width(), 1650);
        // 88 % of 1650 is 1452, and that width over 7 gives a resolution of 207, rounded down.
        EXPECT_EQ(preview->LastGWid, 1452);
        EXPECT_EQ(preview->LastPPI, 207);
        // A second image of the same kind measures the height the graph should take at the
        // export's width and resolution, to compare with the file.
        QImage probe(1650, 1650, QImage::Format_RGB32);
        QPainter p(&probe);
        const int GHgt = preview->GraphHeight(p, 207, 0, 1452);
        p.end();
        // The graph fills 88 % of the height as well, so the calculated image height is the
        // graph's divided by 0.88, in whole numbers.
        EXPECT_EQ(im.height(), GHgt * 100 / 88) << preview->PreviewGraphType;
    }
}

TEST_F(BAPreviewForm, GesturesActOnTheScreenDrawingAfterAnExport)
{
    for (QRadioButton* type : { preview->CVRadioButton, preview->BTRadioButton }) {
        ShowType(type);
        // A copy, because the form rewrites its frame during an export and a reference would show
        // the new values.
        const qel::PreviewPlotFrame screen = preview->PlotFrame();
        const qel::BAPlotLayout ba = preview->BAGeometry().SaveLayout();
        // One export larger and one of another kind, each with a layout of its own, so a frame
        // left over from either would show up in the comparisons.
        preview->CustomPrevBitmap(1650, 1650, 6, 4, true, scratch.file(QStringLiteral("big.BMP")));
        preview->CustomPrevEMF(800, 600, 0, 4, false, scratch.file(QStringLiteral("small.EMF")));
        const qel::PreviewPlotFrame& after = preview->PlotFrame();
        EXPECT_EQ(after.XOrigin, screen.XOrigin);
        EXPECT_EQ(after.YOrigin, screen.YOrigin);
        EXPECT_EQ(after.XAxisLen, screen.XAxisLen);
        EXPECT_EQ(after.YAxisLen, screen.YAxisLen);
        EXPECT_EQ(after.Strip, screen.Strip);
        EXPECT_EQ(preview->BAGeometry().BAPlotLeft, ba.BAPlotLeft);
        EXPECT_EQ(preview->BAGeometry().BAXScale, ba.BAXScale);
        // A stroke across the X axis of the screen drawing switches the minor ticks.
        const bool ticks = preview->MinorTicks;
        const int xm = screen.XOrigin + screen.XAxisLen / 2;
        // Uses the coordinates of the screen drawing. Had an export's frame been left in place,
        // the stroke would miss the axis and the ticks would stay as they were.
        Stroke({ { xm, screen.YOrigin - 15 }, { xm, screen.YOrigin + 15 }, { xm, screen.YOrigin - 15 } },
            QStringLiteral("sgiUpDown"));
        EXPECT_EQ(preview->MinorTicks, !ticks);
    }
}

TEST_F(BAPreviewForm, OutputDialogOfEachFamily)
{
    struct Case {
        QRadioButton* type;
        int kind;
        const char* caption;
    };
    for (const Case& c : { Case { preview->CVRadioButton, 19, "Output normalising variance function plot" },
             Case { preview->BTRadioButton, 20, "Output Bland-Altman preview plot" } }) {
        ShowType(c.type);
        QString caption;
        int tag = 0;
        bool registered = false;
        int spacing = -1;
        // The dialog is gone once the click returns, so its values are copied out while it is
        // open. The routines for its kind are registered only for that time, and the check after
        // the click expects none.
        qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
            caption = d->windowTitle();
            tag = d->Tag();
            spacing = qel::WidgetTag(d->PrnShadingGroupBox);
            registered = qel::GraphOutputRoutinesOf(c.kind) != nullptr;
            d->reject();
        });
        preview->OutputButton->click();
        EXPECT_EQ(caption, QLatin1String(c.caption));
        EXPECT_EQ(tag, c.kind);
        EXPECT_TRUE(registered);
        // Twice the hatch phases of the screen drawing: none for a profile, one or more for bands.
        EXPECT_EQ(spacing, 2 * preview->ShadingPhases);
        EXPECT_EQ(preview->ShadingPhases > 0, c.kind == 20);
        EXPECT_EQ(qel::GraphOutputRoutinesOf(c.kind), nullptr);
        EXPECT_EQ(QELGraphOutput, nullptr);
        EXPECT_TRUE(preview->isEnabled());
    }
}

TEST_F(BAPreviewForm, PrintsBothFamiliesToPDF)
{
    // The printed text is read back with this external tool, so the test cannot work without it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    const qel::ScopedPrinterRef scoped(printer);
    // Reports that no system printer exists, so the job goes to the PDF file named below.
    qel::SetSystemPrinterPresence([] { return false; });
    // A destructor does the resetting, so that it also happens when an ASSERT leaves the test
    // early.
    struct Back {
        ~Back()
        {
            qel::SetSystemPrinterPresence({});
            qel::SetPdfOutputFile(QString());
        }
    } back;
    // No modal dialog runs here, so the test makes one itself and sets the global pointer to it;
    // TearDown deletes it and clears the pointer.
    dialog = std::make_unique<TQELGraphOutput>();
    QELGraphOutput = dialog.get();
    dialog->PrIDCheckBox->setEnabled(true);
    dialog->PrIDCheckBox->setChecked(true);
    struct Case {
        QRadioButton* type;
        const char* header;
    };
    for (const Case& c : { Case { preview->SDRadioButton, "Normalising variance function printed at" },
             Case { preview->BARadioButton, "Bland-Altman preview plot printed at" } }) {
        ShowType(c.type);
        const QString pdf = scratch.file(QStringLiteral("preview%1.pdf").arg(preview->PreviewGraphType));
        qel::SetPdfOutputFile(pdf);
        PrinterOK = true;
        // Each family has its own job kind, 36 for graph types 4 to 6 and 35 for 1 to 3. It is set
        // anew before each print and must still be positive afterwards.
        PrintJobKind = preview->PreviewGraphType > 3 ? 36 : 35;
        preview->PrintPrevPlot(4);
        EXPECT_GT(PrintJobKind, 0);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The header leaves out the folder and cuts a long name after 17 characters, adding three
        // dots.
        EXPECT_TRUE(text.contains(QStringLiteral("File: CEA_MethodCompari...;"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.header))) << text.toStdString();
        // The data type is required only in the variance family, where it belongs to the plot's
        // texts.
        EXPECT_TRUE(text.contains(QStringLiteral("CEA (ug/L)")) || preview->PreviewGraphType > 3);
    }
}

} // namespace

namespace {

TEST_F(BAPreviewForm, Screenshots)
{
    // Writes pictures for a person to look at and compares nothing in them, so it is skipped
    // unless a folder is named.
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    preview->CheckFormSize();
    QApplication::processEvents();
    int n = 0;
    for (QRadioButton* type : { preview->VarRadioButton, preview->SDRadioButton, preview->CVRadioButton,
             preview->BARadioButton, preview->BTRadioButton, preview->BTPRadioButton }) {
        ShowType(type);
        preview->grab().save(dir + QStringLiteral("/bapreview%1.png").arg(++n));
    }
    // Candidate 9 is a grouped one, so these two pictures show group points in place of the pairs.
    preview->VF[9]->setChecked(true);
    QApplication::processEvents();
    preview->grab().save(dir + QStringLiteral("/bapreview_grouped.png"));
    ShowType(preview->CVRadioButton);
    preview->grab().save(dir + QStringLiteral("/bapreview_grouped_cv.png"));
    // The printed Bland-Altman preview, for a look at the page.
    ShowType(preview->BTRadioButton);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    qel::SetPdfOutputFile(dir + QStringLiteral("/bapreview.pdf"));
    PrinterOK = true;
    PrintJobKind = 36;
    preview->PrintPrevPlot(4);
    EXPECT_GT(PrintJobKind, 0);
    ShowType(preview->SDRadioButton);
    qel::SetPdfOutputFile(dir + QStringLiteral("/bapreview_sd.pdf"));
    // The job kind has to match the graph type shown, so it changes together with the switch to
    // the SD plot.
    PrintJobKind = 35;
    preview->PrintPrevPlot(4);
    EXPECT_GT(PrintJobKind, 0);
    qel::SetSystemPrinterPresence({});
    qel::SetPdfOutputFile(QString());
}

} // namespace

// The pairs cannot be organised for the function the user picks: the user is told, and the
// preview goes on with the function it drew before.
TEST_F(BAPreviewForm, ACandidateThatCannotBeSetUpKeepsTheFunctionDrawn)
{
    // Records the messages instead of showing them; a real message box would block the test.
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    ASSERT_TRUE(preview->VF[2]->isChecked());
    ASSERT_TRUE(preview->VF[8]->isEnabled());
    // Snapshots of what setting up a candidate changes. After a failure each must be as it was, or
    // the old function would be drawn on axes meant for the new one.
    const double minPredVar = preview->MinPredVar;
    const int cvMax = preview->PreviewCVMax;
    const TVarFunParams drawn = CurrentVF;
    // No room for the pairs: the preview's own message. Any other failure: the command's.
    const QString otherFailure = QStringLiteral("The command \"") + preview->windowTitle().trimmed()
        + QStringLiteral(
            "\" could not be completed because of an unexpected error:  injected failure.  Contact "
            "the program author if the problem persists.");
    for (const bool memory : { true, false }) {
        SCOPED_TRACE(memory ? "memory" : "other failure");
        messages.requests.clear();
        // Arms a single failure at the place where the pairs are organised. The first pass throws
        // std::bad_alloc, the second an ordinary error, and the two must lead to different
        // messages.
        if (memory)
            qel::FailNextAt(QStringLiteral("pair data"), std::make_exception_ptr(std::bad_alloc()));
        else
            qel::FailNextAt(QStringLiteral("pair data"));
        // A real click checks button 8 and unchecks button 2 before the form tries the candidate,
        // so the form has to move the mark back itself.
        QTest::mouseClick(preview->VF[8], Qt::LeftButton, Qt::NoModifier, preview->VF[8]->rect().center());
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(messages.requests[0].text,
            memory ? QString::fromLatin1(qel::BAPreviewDataMessage) : otherFailure);
        EXPECT_TRUE(preview->VF[2]->isChecked());
        EXPECT_FALSE(preview->VF[8]->isChecked());
    }
    EXPECT_TRUE(preview->VF[2]->isChecked());
    EXPECT_EQ(preview->PreviewVFIndex, 2);
    EXPECT_EQ(preview->MinPredVar, minPredVar);
    EXPECT_EQ(preview->PreviewCVMax, cvMax);
    EXPECT_EQ(CurrentVF.SelModel, drawn.SelModel);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(CurrentVF.VFPara[1][k], drawn.VFPara[1][k]) << k;
    EXPECT_TRUE(preview->isEnabled());
    // The next pick draws its function.
    messages.requests.clear();
    // The injected failures are used up, so the same click now goes through and shows that the
    // failures left nothing blocked.
    QTest::mouseClick(preview->VF[8], Qt::LeftButton, Qt::NoModifier, preview->VF[8]->rect().center());
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(preview->PreviewVFIndex, 8);
}

// The symbols of the exported plot, variance profile and Bland-Altman plot alike: half size and
// outline pen from the data size and the resolution, triangles from apex to base.
TEST_F(BAPreviewForm, ExportedDataSymbolsHaveTheSizeOutlineAndShapeOfTheirStyle)
{
    // The data style hook is static and outlives the form, so it is cleared however the test ends.
    const auto back = qScopeGuard([] { TQELBAPreview::ProgramDataStyle = {}; });
    // The word-processor metafile is 1650 units wide: 1650 / 7 = 236 units per inch; the 60 pairs
    // are drawn at data size 5.
    const int ppi = 236, size = 5;
    // Worked out: the half size is 236 * 5 / 144 = 8 and the pen 236 * 3 / 288 = 2, both rounded
    // down.
    const int c = ppi * size / 144, pen = std::max(1, ppi * ((size + 1) / 2) / 288);
    // With a half size of 8 the apex is 11 above the point, the base 5 below it and half the base
    // 9 wide.
    const int apex = int(std::lround(1.3333 * c)), base = int(std::lround(0.6666 * c));
    const int half = int(std::lround(1.1547 * c));
    for (const int type : { 1, 4 }) {
        std::map<int, std::vector<EmfSymbol>> byStyle;
        // Style 1 has an odd number and takes a pen of 1; 2 and 8 are even and take the calculated
        // pen. Styles below 7 have a box, 8 is a triangle.
        for (const int style : { 1, 2, 8 }) {
            SCOPED_TRACE(QStringLiteral("graph type %1, style %2").arg(type).arg(style).toStdString());
            TQELBAPreview::ProgramDataStyle = [style] { return style; };
            // The form takes up the program's data style when it opens, so each style needs a new
            // one.
            OpenPreview();
            ASSERT_EQ(preview->PreviewDataSize, size);
            // A new form starts with the bands on; this click turns them off, as the assertion on
            // ShowCI confirms.
            qeltest::Click(preview->CICheckBox);
            qeltest::Click(type == 1 ? preview->VarRadioButton : preview->BARadioButton);
            ASSERT_EQ(preview->PreviewGraphType, type);
            ASSERT_FALSE(preview->ShowCI);
            // The variance plot draws its data in the curve's colour, the Bland-Altman plot in the
            // template's data colour.
            const QColor ink
                = qel::ToQColor(type == 1 ? preview->CurveColor : preview->PreviewTemplate.BADataColor);
            const std::vector<EmfSymbol> symbols = EmfSymbolsInPen(MetafileFromTheOutputDialog(), ink);
            ASSERT_GE(symbols.size(), 50u);
            for (const EmfSymbol& s : symbols) {
                EXPECT_EQ(s.PenWidth, style % 2 ? 1 : pen);
                if (style < 7) {
                    EXPECT_NEAR(s.Box.width(), 2 * c, 1);
                    EXPECT_NEAR(s.Box.height(), 2 * c, 1);
                }
            }
            byStyle[style] = symbols;
        }
        // Each triangle's apex lies 4/3 of the half size above its point, its base 2/3 below.
        const std::vector<EmfSymbol>& squares = byStyle[2];
        const std::vector<EmfSymbol>& triangles = byStyle[8];
        ASSERT_EQ(squares.size(), triangles.size());
        for (std::size_t k = 0; k < squares.size(); ++k) {
            // The square of the same pair gives the centre, so the triangles can be checked
            // without computing where a pair lies. This needs both exports to draw the pairs in
            // the same order.
            const QPoint centre(squares[k].Box.left() + c, squares[k].Box.top() + c);
            ASSERT_EQ(triangles[k].Corners.size(), 3);
            EXPECT_EQ(triangles[k].Corners[0], centre - QPoint(0, apex)) << k;
            EXPECT_EQ(triangles[k].Corners[1], centre + QPoint(-half, base)) << k;
            EXPECT_EQ(triangles[k].Corners[2], centre + QPoint(half, base)) << k;
        }
    }
}

// A template that puts the data on top does so in the variance plot; the SD and CV plots keep
// the data under the curve.
TEST_F(BAPreviewForm, DataOnTopOfTheTemplateLiftsTheDataOfTheVariancePlotOnly)
{
    TGraphTemplate onTop;
    SetDefaultGraphTemplate(onTop);
    onTop.DataOnTop = true;
    // An ASSERT inside the helper leaves only the helper; this wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(ChooseStoredTemplate(QStringLiteral("Data on top"), onTop));
    ASSERT_TRUE(preview->PreviewTemplate.DataOnTop);
    struct Row {
        const char* name;
        QRadioButton* button;
        bool dataLast;
    };
    for (const Row& r : { Row { "variance", preview->VarRadioButton, true },
             Row { "SD", preview->SDRadioButton, false }, Row { "CV", preview->CVRadioButton, false } }) {
        SCOPED_TRACE(r.name);
        qeltest::Click(r.button);
        ASSERT_TRUE(r.button->isChecked());
        const QColor ink = qel::ToQColor(preview->CurveColor);
        // The data squares in their colour and the curve, the plot's only polyline.
        std::vector<quint32> order;
        // The curve uses the same colour as the data, so the record types tell them apart. The
        // pen's colour only sorts out other rectangles, such as a frame.
        std::map<quint32, QRgb> pens;
        QRgb pen = 0;
        for (const qeltest::EmfRecord& rec : qeltest::ParseEmfRecords(MetafileFromTheOutputDialog())) {
            if (rec.type == qeltest::EmfCreatePen)
                pens[rec.u32(8)] = qeltest::FromColorRef(rec.u32(40)).rgb();
            else if (rec.type == qeltest::EmfSelectObject
                && (pens.count(rec.u32(8)) || rec.u32(8) & 0x80000000u))
                pen = pens.count(rec.u32(8)) ? pens[rec.u32(8)] : 0;
            else if (rec.type == qeltest::EmfRectangle && pen == (ink.rgb() | 0xFF000000u))
                order.push_back(qeltest::EmfRectangle);
            else if (rec.type == qeltest::EmfPolyline16 || rec.type == qeltest::EmfPolyline)
                order.push_back(qeltest::EmfPolyline);
        }
        ASSERT_GE(std::count(order.begin(), order.end(), quint32(qeltest::EmfRectangle)), 10);
        ASSERT_EQ(std::count(order.begin(), order.end(), quint32(qeltest::EmfPolyline)), 1);
        // What is drawn later lies on top. With a single polyline in the list, looking at both
        // ends is enough: data last and curve first means that each square comes after the curve.
        EXPECT_EQ(order.back() == qeltest::EmfRectangle, r.dataLast);
        EXPECT_EQ(order.front() == qeltest::EmfPolyline, r.dataLast);
    }
}

// An up-down stroke on the X axis switches the minor ticks only when it lies within the axis's
// length; one over either end of the axis is refused with a beep.
TEST_F(BAPreviewForm, UpDownStrokesSwitchTheMinorTicksOnlyWithinTheXAxis)
{
    for (QRadioButton* type : { preview->SDRadioButton, preview->BTRadioButton }) {
        qeltest::Click(type);
        ASSERT_TRUE(type->isChecked());
        const qel::PreviewPlotFrame f = preview->PlotFrame();
        // P and R are the ends of the X axis and B its height. A stroke of a sixth of the plot's
        // height to each side clearly crosses the axis.
        const int P = f.XOrigin, R = f.XOrigin + f.XAxisLen, B = f.YOrigin, h = f.YAxisLen / 6;
        struct Row {
            const char* name;
            int x; // the stroke's left edge; it is 4 pixels wide
            bool toggles;
        };
        // With a width of 4 pixels, a stroke from P - 2 covers P - 2 to P + 2 and so straddles the
        // start, while one from P + 1 is just inside. The same holds for R - 2 at the far end.
        for (const Row& r :
            { Row { "within the axis", (P + R) / 2, true }, Row { "over its start", P - 2, false },
                Row { "over its end", R - 2, false }, Row { "just inside its start", P + 1, true } }) {
            SCOPED_TRACE(r.name);
            const bool ticks = preview->MinorTicks;
            const int beeps = preview->GestureBeeps;
            // Up across the axis and down again, drawn with the mouse, so both the recognition of
            // the shape and the check of its place are tested.
            MouseStroke({ { r.x, B + h }, { r.x + 2, B - h }, { r.x + 4, B + h } });
            EXPECT_EQ(preview->MinorTicks, r.toggles ? !ticks : ticks);
            EXPECT_EQ(preview->MinorTicksCheckBox->isChecked(), preview->MinorTicks);
            EXPECT_EQ(preview->GestureBeeps, beeps + (r.toggles ? 0 : 1));
        }
    }
}

// The exported profile's texts take the template's fonts, sizes and styles at the plot's
// resolution, the Y title 97 % high, and its minor ticks the template's length.
TEST_F(BAPreviewForm, ExportedAxesTakeTheTemplateFontsAndTickLengths)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    // Ticks and titles get clearly different sizes and styles, so that a text drawn in the wrong
    // font cannot pass by accident.
    t.TickSize = 12;
    t.TickStyle = TFontStyles(fsBold) | fsItalic;
    t.AxisSize = 14;
    t.AxisStyle = {};
    t.MajorLen = 8;
    t.MinorLen = 6;
    ASSERT_NO_FATAL_FAILURE(ChooseStoredTemplate(QStringLiteral("Large ticks"), t));
    if (preview->MinorTicksCheckBox->isChecked() == false)
        qeltest::Click(preview->MinorTicksCheckBox);
    ASSERT_TRUE(preview->MinorTicks);
    // 1650 units wide: 236 units per inch; a font of s points is s x 236 / 80 pixels high.
    const int ppi = 236;
    // At 236 units per inch 12 points give 35 and 14 points give 41. The Y title is then 41 * 97 /
    // 100 = 39.
    const auto height = [ppi](int points) { return int(std::lround(points * ppi / 80.0)); };
    for (QRadioButton* type : { preview->VarRadioButton, preview->SDRadioButton, preview->CVRadioButton }) {
        qeltest::Click(type);
        ASSERT_TRUE(type->isChecked());
        SCOPED_TRACE(type->text().toStdString());
        const QByteArray emf = MetafileFromTheOutputDialog();
        ASSERT_EQ(preview->LastPPI, ppi);
        int ticks = 0, xTitle = 0, yTitle = 0;
        for (const EmfFontText& f : EmfTextsWithFonts(emf)) {
            SCOPED_TRACE(f.Text.toStdString());
            bool number = false;
            // A text that reads as a number is a tick label. The comma is replaced first, since
            // the labels follow the program's decimal separator.
            QString(f.Text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&number);
            // An escapement of 900 is 90 degrees, and only the Y title is turned.
            if (f.Escapement == 900) {
                ++yTitle;
                EXPECT_EQ(f.Height, -(height(14) * 97 / 100));
                EXPECT_EQ(f.Weight, 400);
                EXPECT_FALSE(f.Italic);
            } else if (number) {
                ++ticks;
                EXPECT_EQ(f.Height, -height(12));
                // In a font record 700 is bold and 400 is normal.
                EXPECT_EQ(f.Weight, 700);
                EXPECT_TRUE(f.Italic);
            } else {
                ++xTitle;
                EXPECT_EQ(f.Height, -height(14));
                EXPECT_EQ(f.Weight, 400);
                EXPECT_FALSE(f.Italic);
            }
        }
        EXPECT_GE(ticks, 6);
        EXPECT_GE(xTitle, 1);
        EXPECT_GE(yTitle, 1);
        // Hanging from the X axis: major ticks 8 points long and minor ticks 6.
        const int major = int(std::lround(8 * ppi / 72.0)), minor = int(std::lround(6 * ppi / 72.0));
        std::map<int, std::multiset<int>> byHeight;
        std::set<int> heights;
        // The X axis's height in the metafile is not known beforehand, so each height at which a
        // line starts is tried. The one with at least three major ticks and the most lines hanging
        // from it is taken as the axis.
        for (const qeltest::EmfRecord& r : qeltest::ParseEmfRecords(emf))
            if (r.type == qeltest::EmfMoveTo)
                heights.insert(r.i32(12));
        std::multiset<int> axis;
        for (int y : heights) {
            std::multiset<int> lines = EmfLinesDownFrom(emf, y);
            if (lines.count(major) >= 3 && lines.size() > axis.size())
                axis = lines;
        }
        EXPECT_GE(axis.count(major), 3u);
        EXPECT_GE(axis.count(minor), 3u);
        // No line of a third length may hang from the axis.
        EXPECT_EQ(axis.count(major) + axis.count(minor), axis.size());
    }
}

// A log mean axis whose decades all lie below 1 labels each tick with the decimals of its own
// decade.
TEST_F(BAPreviewForm, LogMeanAxisBelowOneLabelsEachDecadeInFull)
{
    // Brings means of 10 to 300 down to 0.001 to 0.03, so that the whole log axis lies below 1.
    for (double& v : x)
        v *= 1e-4;
    for (double& v : y)
        v *= 1e-4;
    // SetUp has already run on the unscaled pairs, so the analysis, the candidates and the form
    // must be made again from the scaled ones.
    Prepare();
    ASSERT_NO_FATAL_FAILURE();
    qeltest::Click(preview->VarRadioButton);
    if (!preview->LogMeanCheckBox->isChecked())
        qeltest::Click(preview->LogMeanCheckBox);
    ASSERT_FALSE(preview->LinearMean);
    QStringList texts;
    for (const EmfFontText& f : EmfTextsWithFonts(MetafileFromTheOutputDialog()))
        texts << QString(f.Text).replace(QLatin1Char(','), QLatin1Char('.'));
    // The means run from 0.001 to 0.03: decades 10^-3 to 10^-1.
    for (const char* label : { "0.001", "0.01", "0.1" })
        EXPECT_TRUE(texts.contains(QLatin1String(label))) << label << " in " << texts.join(' ').toStdString();
    // Had the ticks shared one decimal, the lower decades would have been written as 0.0.
    EXPECT_FALSE(texts.contains(QStringLiteral("0.0")));
}
