/*
 * Checks a summary on its way from prefixed text lines to screen, paper and preview. The first
 * character of a line is a digit that marks its style, and the rest is the text. The plain tests
 * classify, measure, paginate and render such lines without a window; the window tests click
 * through TQELRegSum and compare the printed PDF with the layout the window kept. Dialogs opened
 * by a click block until closed, so each test registers a WhenModal callback first, lets it
 * inspect and close the dialog, and checks the collected results afterwards.
 */
#include "RegressionFixture.h"
#include "regression/RegressionFits.h"
#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/SumRichText.h"

#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramFolder.h"
#include "settings/DisplaySchemes.h"
#include "settings/SettingsFiles.h"
#include "shell/WhenModal.h"
#include "summaries/SumPrintLayout.h"
#include "summaries/PrintFixture.h"
#include "grid/QELDataGrids.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

namespace {

// Heights and widths in "pixels" from the point size alone.
class PointMetrics final : public qel::PrintTextMetrics {
public:
    // Width grows with the number of characters: 11 characters at 10 points are 110 wide. No
    // installed font is involved, so the expected layouts below can be worked out by hand and hold
    // on any machine.
    int TextWidth(const qel::PrintFont& f, const QString& t) const override { return f.pointSize * t.size(); }
    int TextHeight(const qel::PrintFont& f, const QString&) const override { return f.pointSize; }
};

// The setter fills the scheme by position, and neighbouring arguments share a type, so two swapped
// fields would still compile. The designer's restore test spells out the expected values: a bold
// 12 point Arial heading over 10 point Courier New text.
qel::SummaryDesignScheme Defaults()
{
    qel::SummaryDesignScheme s;
    SetRSumDesignDefaults(s.HeadFont, s.TextFont, s.BGColor, s.HeadColor, s.TextColor, s.HeadSize, s.TextSize,
        s.PHeadSize, s.PTextSize, s.HeadStyle, s.TextStyle, s.BlackText, s.PageBreaks);
    return s;
}

// A regression summary: the file line, the title, a spacer, then n body lines and a bold one.
QStringList Summary(int n)
{
    // Exactly one space after the digit makes the third line a spacer; a second space would turn
    // it into an ordinary line. The result has n + 4 lines, so Summary(28) gives 32.
    QStringList lines { QStringLiteral("0File: CEA_MethodComparison.KXR"),
        QStringLiteral("2Regression Analysis Summary"), QStringLiteral("1 ") };
    // Body line i lands at index i + 2, which is line i + 3 in the layouts' count from 1.
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("1Body line %1").arg(i);
    lines << QStringLiteral("2Bold line");
    return lines;
}

// Installed as the scheme font test of the designer tests, so that a scheme is accepted whatever
// fonts the machine has.
bool AnyFontPasses(const QString&, const QString&)
{
    return true;
}

} // namespace

// Screen and print sort the same line by different rules. The screen hides lines marked 0 and
// takes the heading by position alone, while print keeps the marked lines and also sees a heading
// further down when the text begins with the title.
TEST(RegSummaryLines, EachLineHasItsKindOnScreenAndInPrint)
{
    using K = qel::SumLineKind;
    struct Row {
        int index;
        const char* line;
        K screen, print;
    };
    const QString title = QStringLiteral("Regression Analysis Summary");
    // The last row separates the two heading rules: the title text at index 7 is an ordinary line
    // on screen but a heading in print. The rows with one and two spaces pin down the spacer rule.
    const Row rows[] = {
        { 0, "0File: a.KXR", K::Skip, K::Normal },
        { 1, "1Regression Analysis Summary", K::Heading, K::Heading },
        { 1, "2Any title", K::Heading, K::Heading },
        { 2, "1 ", K::Spacer, K::Spacer },
        { 3, "1  ", K::Normal, K::Normal },
        { 4, "2Bold", K::Bold, K::Bold },
        { 5, "1Plain", K::Normal, K::Normal },
        { 6, "0hidden", K::Skip, K::Normal },
        { 7, "1Regression Analysis Summary again", K::Normal, K::Heading },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(qel::ScreenSumLineKind(r.index, QString::fromLatin1(r.line)), r.screen);
        // Print counts lines from 1 and the screen from 0, hence the added 1.
        EXPECT_EQ(qel::PrintSumLineKind(r.index + 1, QString::fromLatin1(r.line), title), r.print);
    }
}

class RegSumLayoutTest : public ::testing::Test {
protected:
    // Page 1000 x 200 without offsets; text 10, heading 12, spacer 5, small 8: top reserve
    // 3 x 10 + 8 = 38, page line H = 10, usable 200 - 38 - 10 = 152.
    qel::TSumPrintLayout Measured(const QStringList& lines)
    {
        // The page size has to be set before measuring. Both values are chosen small and round so
        // that page breaks fall after a few lines.
        qel::TSumPrintLayout layout;
        layout.Geometry.PhysWidth = 1000;
        layout.Geometry.PhysHeight = 200;
        qel::MeasureSumLines(
            layout, lines, PointMetrics(), scheme, QStringLiteral("Regression Analysis Summary"));
        return layout;
    }
    // Measured reads the scheme when it is called, so a test that wants other sizes must change it
    // beforehand.
    qel::SummaryDesignScheme scheme = Defaults();
};

TEST_F(RegSumLayoutTest, MeasuresEveryLineInItsPrintedFont)
{
    const qel::TSumPrintLayout layout = Measured(Summary(2));
    EXPECT_EQ(layout.LineHeights, (QVector<int> { 10, 12, 5, 10, 10, 10 }));
    EXPECT_EQ(layout.Width72, 720);
    EXPECT_EQ(layout.Geometry.SmallHeight, 8);
    EXPECT_EQ(layout.TopReserve(), 38);
    EXPECT_EQ(layout.Geometry.BodyHeight(), 152);
}

TEST_F(RegSumLayoutTest, PagesBreakBeforeTheLineThatOverruns)
{
    // Lines 2 (12), 3 (spacer 5), then body lines of 10 from line 4 and a last bold line.
    qel::TSumPrintLayout layout = Measured(Summary(28));
    ASSERT_EQ(layout.LineHeights.size(), 32);
    qel::GetSumPages(layout);
    // Page 1: 12 + 5 + 13 x 10 = 147, line 17 would make 157 > 152. Page 2: 15 lines = 150.
    EXPECT_EQ(layout.PageLines, (QVector<qel::ESumPage> { { 2, 16 }, { 17, 31 }, { 32, 32 } }));
    // Works on the layout that already holds pages; the new ones must replace them rather than be
    // appended.
    qel::GetSumContinuousPages(layout);
    // Later pages take the whole height 200: lines 17..32 (160).
    EXPECT_EQ(layout.PageLines, (QVector<qel::ESumPage> { { 2, 16 }, { 17, 32 } }));
}

TEST_F(RegSumLayoutTest, LongSummariesArePaginatedWhole)
{
    qel::TSumPrintLayout layout = Measured(Summary(2000));
    qel::GetSumPages(layout);
    ASSERT_GT(layout.NumPages(), 15);
    EXPECT_EQ(layout.PageLines.first().First, 2);
    EXPECT_EQ(layout.PageLines.last().Last, layout.LineHeights.size());
    // Each page must start right after the one before. Together with the checks on the first and
    // last line this proves that no line is lost or printed twice.
    for (int p = 1; p < layout.NumPages(); ++p)
        EXPECT_EQ(layout.PageLines[p].First, layout.PageLines[p - 1].Last + 1);
}

TEST_F(RegSumLayoutTest, ALineTallerThanAPageKeepsItsOwnPage)
{
    qel::TSumPrintLayout layout = Measured(Summary(3));
    layout.LineHeights[3] = 500;
    qel::GetSumPages(layout);
    EXPECT_EQ(layout.PageLines, (QVector<qel::ESumPage> { { 2, 3 }, { 4, 4 }, { 5, 7 } }));
}

TEST(RegSumWindowSize, WidthCappedHeightAlways86Percent)
{
    struct Row {
        int summary, width;
    };
    // Design form 660 with a rich edit of 636; screen 1024 x 768: cap 998, height 660.
    const Row rows[] = { { 600, 660 }, { 700, 700 * 31 / 30 + 24 }, { 1200, 998 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.summary);
        const qel::SumWindowSize s = qel::SumWindowExtent(r.summary, 660, 636, 1024, 768);
        EXPECT_EQ(s.Width, r.width);
        // 86 percent of 768 is 660.48, cut to 660. That it equals the design width is a
        // coincidence of the numbers chosen.
        EXPECT_EQ(s.Height, 660);
    }
}

TEST(RegSumRichText, SpacersHalfSizeAndCopyBlackOnRequest)
{
    qel::SummaryDesignScheme s = Defaults();
    // Odd sizes show that halving drops the remainder: spacers become 9 / 2 = 4 with the screen
    // size and 11 / 2 = 5 with the print size.
    s.TextSize = 9;
    s.PTextSize = 11;
    s.TextColor = qel::clRed;
    s.HeadColor = qel::clBlue;
    QTextEdit edit;
    const QStringList lines { "0File: a.KXR", "1Regression Analysis Summary", "1 ", "1  ", "2Bold" };
    // Every line yields a text block, the hidden file line an empty one, so block numbers equal
    // line indexes in the checks that follow. The last argument 1 selects the screen sizes.
    ASSERT_EQ(qel::RenderSumLines(&edit, lines, s, 1), 5);
    const QTextDocument* doc = edit.document();
    EXPECT_FALSE(doc->toPlainText().contains(QStringLiteral("File:")));
    const QTextBlock b0 = doc->findBlockByNumber(0);
    EXPECT_TRUE(b0.text().isEmpty());
    EXPECT_EQ(b0.charFormat().fontPointSize(), 4);
    EXPECT_EQ(doc->findBlockByNumber(1).text(), QStringLiteral("Regression Analysis Summary"));
    EXPECT_EQ(doc->findBlockByNumber(2).charFormat().fontPointSize(), 4);
    EXPECT_EQ(doc->findBlockByNumber(3).text(), QStringLiteral("  "));
    // Two spaces are real text: the line keeps them and the full size, unlike the single space of
    // block 2.
    EXPECT_EQ(doc->findBlockByNumber(3).charFormat().fontPointSize(), 9);
    EXPECT_EQ(doc->findBlockByNumber(4).charFormat().fontWeight(), QFont::Bold);

    for (const bool black : { true, false }) {
        SCOPED_TRACE(black);
        s.BlackText = black;
        // Rendering again into the same edit must replace the old text, or blocks 1, 2 and 4 would
        // still be those of the previous round. The argument 2 selects the print sizes and makes
        // BlackText count.
        qel::RenderSumLines(&edit, lines, s, 2);
        const QTextBlock head = edit.document()->findBlockByNumber(1);
        const QTextBlock bold = edit.document()->findBlockByNumber(4);
        // The colour is read from the first run of text in the block, since that is what the
        // reader of the copy sees.
        EXPECT_EQ(head.begin().fragment().charFormat().foreground().color(),
            black ? QColor(Qt::black) : qel::ToQColor(qel::clBlue));
        EXPECT_EQ(bold.begin().fragment().charFormat().foreground().color(),
            black ? QColor(Qt::black) : qel::ToQColor(qel::clRed));
        EXPECT_EQ(edit.document()->findBlockByNumber(2).charFormat().fontPointSize(), 5);
    }
}

TEST(RegSumRichText, LineTextIsNeverReadAsMarkup)
{
    QTextEdit edit;
    // Inserted as HTML, the tags would vanish and the entity would become a bare ampersand. The
    // first two lines only fill the places of the file line and the heading, so the text under
    // test is block 2.
    const QStringList lines { "0x", "1Regression Analysis Summary", "1Data type <b>CEA</b> &amp; x" };
    qel::RenderSumLines(&edit, lines, Defaults(), 1);
    EXPECT_EQ(edit.document()->findBlockByNumber(2).text(), QStringLiteral("Data type <b>CEA</b> &amp; x"));
}

// Window tests on top of the print fixture, whose folder receives out.pdf. The scheme and showAll
// live here because the window works with them: a click on its box changes showAll directly, so
// both must outlive the window.
class RegSumWindowTest : public PrintFixture {
protected:
    // The window has no parent and belongs to the caller, so it is gone before the fixture's
    // members are.
    std::unique_ptr<TQELRegSum> Window(const QStringList& lines)
    {
        return std::make_unique<TQELRegSum>(nullptr, qel::RegressionSumKind(), lines, scheme, showAll, true);
    }
    // Rebuilds the text each page should carry from the layout and compares it with the text read
    // back from the PDF. With page breaks, every page starts with the print information and its
    // page number; a continuous printout has the information on its first page only and no
    // numbers.
    void ExpectPdfFollowsLayout(const qel::TSumPrintLayout& layout, const QStringList& lines, bool pages)
    {
        const QString pdf = folder.file("out.pdf");
        // A fatal failure here leaves only this helper, not the calling test.
        ASSERT_EQ(PdfPages(pdf), layout.NumPages());
        for (int p = 1; p <= layout.NumPages(); ++p) {
            SCOPED_TRACE(p);
            QStringList expected;
            if (pages || p == 1)
                expected << layout.PrintedInfo;
            if (pages)
                expected << qel::PageNumberText(p, layout.NumPages());
            for (int L = layout.PageLines[p - 1].First; L <= layout.PageLines[p - 1].Last; ++L) {
                // Lines are counted from 1 in the layout, hence L - 1. The style digit is dropped
                // and runs of spaces are collapsed, and a spacer, which comes out empty, is not
                // expected in the PDF text.
                const QString t = lines[L - 1].mid(1).simplified();
                if (!t.isEmpty())
                    expected << t;
            }
            QStringList printed = PdfPageLines(pdf, p);
            // The information and the page number can come back from the PDF as one line, which is
            // split here at its last "Page ", so that the same words inside a file name do no
            // harm. The number is put back first, then the information in front of it, to match
            // the expected order.
            if (pages && !printed.isEmpty() && printed.first().contains(QStringLiteral("Page "))
                && !printed.first().startsWith(QStringLiteral("Page "))) {
                const QString first = printed.takeFirst();
                const int at = first.lastIndexOf(QStringLiteral("Page "));
                printed.prepend(first.mid(at).trimmed());
                printed.prepend(first.left(at).trimmed());
            }
            EXPECT_EQ(printed, expected);
        }
    }
    qel::SummaryDesignScheme scheme = Defaults();
    bool showAll = false;
};

TEST_F(RegSumWindowTest, OnePagePrintsPageOneOfOne)
{
    const QStringList lines = Summary(5);
    auto w = Window(lines);
    w->PCButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Printing regression summary"));
    EXPECT_EQ(PrintJobKind, 8);
    const qel::TSumPrintLayout& layout = w->RSumLayout();
    ASSERT_EQ(layout.NumPages(), 1);
    // The rest of the line is the time of printing, so only the beginning can be compared. The
    // style digit of the file line is not part of it.
    EXPECT_TRUE(
        layout.PrintedInfo.startsWith(QStringLiteral("File: CEA_MethodComparison.KXR; Summary printed at ")));
    ExpectPdfFollowsLayout(layout, lines, true);
    // The helper takes its page number from PageNumberText, so the literal text is checked once
    // here.
    EXPECT_TRUE(PdfPageLines(folder.file("out.pdf"), 1).join(' ').contains(QStringLiteral("Page 1/1")));
}

TEST_F(RegSumWindowTest, ByPagesAndContinuousPrintoutsFollowTheLayout)
{
    const QStringList lines = Summary(150);
    for (const bool pages : { true, false }) {
        SCOPED_TRACE(pages);
        scheme.PageBreaks = pages;
        auto w = Window(lines);
        w->PCButton()->click();
        EXPECT_TRUE(recorder.requests.isEmpty());
        // With a single page the two modes would not differ in how later pages are headed, so at
        // least two are needed.
        ASSERT_GE(w->RSumLayout().NumPages(), 2);
        ExpectPdfFollowsLayout(w->RSumLayout(), lines, pages);
    }
}

TEST_F(RegSumWindowTest, PreviewShowsThePrintedPages)
{
    const QStringList lines = Summary(150);
    auto w = Window(lines);
    int previewPages = 0;
    QString title;
    // Both start at the opposite of what is expected, so a preview that never opened cannot pass.
    bool nextEnabled = false, prevEnabled = true;
    qeltest::WhenModal<TQELRSumPP>([&](TQELRSumPP* pp) {
        previewPages = pp->PageCount();
        title = pp->windowTitle();
        nextEnabled = pp->NextButton()->isEnabled();
        prevEnabled = pp->PrevButton()->isEnabled();
        // Closing the preview lets the click that opened it return.
        pp->reject();
    });
    w->PPButton()->click();
    const int n = w->RSumLayout().NumPages();
    ASSERT_GE(n, 2);
    EXPECT_EQ(previewPages, n);
    EXPECT_EQ(title, QStringLiteral(" Regression summary print preview  (Page 1/%1)").arg(n));
    EXPECT_TRUE(nextEnabled);
    EXPECT_FALSE(prevEnabled);
    // Printing after the preview must give the same number of pages as the preview counted.
    w->PCButton()->click();
    EXPECT_EQ(PdfPages(folder.file("out.pdf")), n);

    // Without page breaks, or with the clipboard as output, there is no preview.
    scheme.PageBreaks = false;
    auto c = Window(lines);
    EXPECT_FALSE(c->PPButton()->isEnabled());
    scheme.PageBreaks = true;
    auto b = Window(lines);
    b->CBRadioButton()->click();
    EXPECT_FALSE(b->PPButton()->isEnabled());
    EXPECT_EQ(b->PCButton()->text(), QStringLiteral("Co&py To"));
}

TEST_F(RegSumWindowTest, SummariseAllRebuildsOnlyWhenTheSummaryChanges)
{
    auto w = Window(Summary(3));
    int rebuilds = 0;
    bool changes = false;
    // The callback edits the lines in place and returns whether they changed. It runs once for
    // each click on the box.
    w->RebuildLines = [&](QStringList& lines) {
        ++rebuilds;
        if (changes)
            lines = Summary(9);
        return changes;
    };
    w->ShowCheckBox()->click();
    EXPECT_TRUE(showAll);
    // The choice itself flips even though the rebuild reported no change; only the lines stay as
    // they were.
    EXPECT_EQ(w->Lines().size(), Summary(3).size());
    changes = true;
    w->ShowCheckBox()->click();
    EXPECT_FALSE(showAll);
    EXPECT_EQ(w->Lines(), Summary(9));
    EXPECT_TRUE(w->ShownRichEdit()->document()->toPlainText().contains(QStringLiteral("Body line 9")));
    EXPECT_EQ(rebuilds, 2);
}

// Runs the designer without a summary window. The scratch folder serves as program folder and
// holds no stored user scheme.
class RSumDesignerTest : public ::testing::Test {
protected:
    RSumDesignerTest()
        : messages(recorder)
    {
        options.ProgramFolder = qel::WithTrailingSlash(folder.path());
        qel::SetSchemeFontTest(&AnyFontPasses);
    }
    // The font test is global, so it is taken out again for the tests that follow.
    ~RSumDesignerTest() override { qel::SetSchemeFontTest(nullptr); }
    qeltest::ScratchFolder folder;
    // Must be declared before messages, which refers to it: members are built in this order and
    // destroyed in reverse.
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    qel::SummaryDesignerOptions options;
};

TEST_F(RSumDesignerTest, RestoresTheProgramDefaultAndReportsAMissingUserDefault)
{
    // Font, background and print size differ from the program defaults, so a restore that did
    // nothing would show.
    qel::SummaryDesignScheme start = Defaults();
    start.HeadFont = QStringLiteral("Verdana");
    start.BGColor = qel::clAqua;
    start.PTextSize = 14;
    TQELRSumDesign d(nullptr, 1, Summary(4), start, options);
    d.UserRestoreButton->setChecked(true);
    d.RestoreButton->click();
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests.first().text, QStringLiteral("Could not find a stored User default scheme."));
    // A failed restore leaves the working scheme exactly as it was, apart from the message.
    EXPECT_EQ(d.Work, start);
    d.ProgramRestoreButton->setChecked(true);
    d.RestoreButton->click();
    EXPECT_EQ(d.Work.HeadFont, QStringLiteral("Arial"));
    EXPECT_EQ(d.Work.TextFont, QStringLiteral("Courier New"));
    EXPECT_EQ(d.Work.HeadSize, 12);
    EXPECT_EQ(d.Work.TextSize, 10);
    EXPECT_EQ(d.Work.PHeadSize, 12);
    EXPECT_EQ(d.Work.PTextSize, 10);
    EXPECT_EQ(d.Work.HeadStyle, TFontStyles(fsBold));
    EXPECT_EQ(d.Work.TextStyle, TFontStyles());
    EXPECT_EQ(d.Work.BGColor, qel::clWindow);
    EXPECT_TRUE(d.Work.BlackText);
    EXPECT_TRUE(d.Work.PageBreaks);
}

TEST_F(RSumDesignerTest, PreviewWidthFollowsTheSummaryTitleOfItsTag)
{
    qel::SummaryDesignScheme s = Defaults();
    s.HeadSize = 16;
    s.TextSize = 8;
    for (const int tag : { 1, 2 }) {
        SCOPED_TRACE(tag);
        // Both rounds pass the same regression summary. In the second the width must still follow
        // the Bland-Altman title, which shows that the tag decides and not the heading found in
        // the lines.
        TQELRSumDesign d(nullptr, tag, Summary(2), s, options);
        const QString title = tag == 1 ? QStringLiteral("Regression Analysis Summary")
                                       : QStringLiteral("Bland-Altman Analysis Summary");
        EXPECT_EQ(d.PreviewWidth(), qel::SumScreenWidth(s, title));
        EXPECT_TRUE(d.PreviewEdit()->document()->toPlainText().contains(QStringLiteral("Body line 2")));
    }
}

TEST_F(RegSumWindowTest, SummaryButtonStoresTheSummariseAllChoiceAndReportsAFailedWrite)
{
    std::vector<double> x, y;
    for (int i = 1; i <= 12; ++i) {
        x.push_back(3.0 * i);
        y.push_back(3.1 * i + 0.2 * (i % 3));
    }
    // The summary run needs data and fits in place, so 12 nearly proportional pairs are loaded and
    // fitted in both directions before it is called.
    regtest::LoadPairs(x, y);
    regtest::SetFValues(12);
    qel::FitOLSyx();
    qel::FitOLSxy();
    TQELDataGrid grid;
    grid.FileName = QStringLiteral("/data/CEA_MethodComparison.KXR");
    grid.DataType = QStringLiteral("CEA ug/L");
    qel::RegSummaryChoice choice;
    choice.Checked[1] = true;
    choice.Enabled[1] = choice.Enabled[2] = true;
    bool all = false;
    TQELRegSum::SchemeRef = &scheme;
    TQELRegSum::ShowAllRef = &all;
    QList<bool> writes;
    // Returning false plays a failed write. The choice must stay switched on for this session all
    // the same, and the user gets one message.
    TQELRegSum::WriteShowAll = [&](bool v) {
        writes << v;
        return false;
    };
    QWidget window;
    qeltest::WhenModal<TQELRegSum>([](TQELRegSum* s) {
        EXPECT_TRUE(s->ShowCheckBox()->isEnabled());
        s->ShowCheckBox()->click();
        s->accept();
    });
    qel::RunRegressionSummary(&window, grid, choice, true);
    EXPECT_TRUE(all);
    EXPECT_EQ(writes, QList<bool> { true });
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests.first().text,
        QStringLiteral("Error writing user preferences to disk.  Disk full?"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(grid.VFEstDetails.isEmpty());
    // Nothing ticked: everything is summarised and the box is disabled; nothing to store.
    writes.clear();
    all = true;
    qeltest::WhenModal<TQELRegSum>([](TQELRegSum* s) {
        EXPECT_FALSE(s->ShowCheckBox()->isEnabled());
        s->accept();
    });
    // The last argument is now false, which disables the box. Since the choice cannot change,
    // nothing may be written even though all is true.
    qel::RunRegressionSummary(&window, grid, choice, false);
    EXPECT_TRUE(writes.isEmpty());
    // These statics point at the fixture and at locals of this test, so they are cleared before
    // those go out of scope.
    TQELRegSum::SchemeRef = nullptr;
    TQELRegSum::ShowAllRef = nullptr;
    TQELRegSum::WriteShowAll = nullptr;
}

namespace {

// Pixels of pure-looking blue in the rectangle of the widget's own drawing.
int BluePixels(QWidget* w, const QRect& area)
{
    const QImage image = w->grab(area).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothed letter edges: pure blue (0, 0, 255) counts, a
            // light grey such as (200, 200, 200) does not. The condition adds 1 or 0.
            n += c.blue() > 180 && c.red() < 90 && c.green() < 90;
        }
    return n;
}

} // namespace

TEST_F(RegSumWindowTest, TheOutputCaptionAndTheSummariseAllBoxAreBlueAndBold)
{
    auto w = Window(Summary(3));
    w->show();
    auto* group = w->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->title(), QStringLiteral(" Output Options "));
    EXPECT_TRUE(group->font().bold());
    EXPECT_EQ(group->font().family(), QStringLiteral("Arial"));
    // The strip from the group's top edge down to the first radio button holds the caption only,
    // so blue found there comes from the caption.
    EXPECT_GT(BluePixels(group, QRect(0, 0, group->width(), w->PrnRadioButton()->y())), 0);
    // The controls inside keep the plain font in the button text colour.
    for (QWidget* inner : std::initializer_list<QWidget*> { w->PrnRadioButton(), w->PCButton() }) {
        // Qt hands a parent's font down to its children, so the bold caption font would spread to
        // these controls unless they were given their own.
        EXPECT_FALSE(inner->font().bold());
        EXPECT_EQ(BluePixels(inner, inner->rect()), 0);
    }
    EXPECT_TRUE(w->ShowCheckBox()->font().bold());
    EXPECT_GT(BluePixels(w->ShowCheckBox(), w->ShowCheckBox()->rect()), 0);
}

namespace {

// Alt with End, Home, Down, Page Down, Up and Right pressed on control: the scroll box moves by its
// steps (line, page and side in pixels) and the focus stays where it was.
void ExpectAltScrolling(QWidget* control, QAbstractScrollArea* box, int line, int page, int side)
{
    QScrollBar* v = box->verticalScrollBar();
    QScrollBar* h = box->horizontalScrollBar();
    control->setFocus();
    // Each control starts from the top left corner, so the result does not depend on the control
    // tried before it.
    v->setValue(0);
    h->setValue(0);
    QTest::keyClick(control, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(control, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(control, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(v->value(), line);
    QTest::keyClick(control, Qt::Key_PageDown, Qt::AltModifier);
    // A page step stops at the end of the range, and the step up then counts from there. With a
    // line of 10, a page of 100 and a maximum of 80 the box goes to 10, 80 and back to 70.
    EXPECT_EQ(v->value(), std::min(v->maximum(), line + page));
    QTest::keyClick(control, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(v->value(), std::min(v->maximum(), line + page) - line);
    QTest::keyClick(control, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(h->value(), std::min(h->maximum(), side));
    EXPECT_EQ(QApplication::focusWidget(), control);
}

} // namespace

TEST_F(RegSumWindowTest, AltKeysScrollTheDesignersPreviewFromEveryControl)
{
    auto w = Window(Summary(150));
    w->show();
    int rows = 0;
    qeltest::WhenModal<TQELRSumDesign>([&](TQELRSumDesign* d) {
        // Without an active window Qt reports no focus widget, and the focus check of the helper
        // would fail.
        QApplication::setActiveWindow(d);
        QScrollBar* v = d->PreviewScrollBox->verticalScrollBar();
        QScrollBar* h = d->PreviewScrollBox->horizontalScrollBar();
        // The helper expects the first step down to be a full line, so the preview must have more
        // than that to scroll.
        ASSERT_GT(v->maximum(), 3 * d->PreviewLineHeight());
        ASSERT_GT(h->maximum(), 0);
        const struct {
            const char* name;
            QWidget* control;
        } controls[] = { { "BGButton", d->BGButton }, { "HFontButton", d->HFontButton },
            { "HSpinEdit", d->HSpinEdit }, { "BWCheckBox", d->BWCheckBox },
            { "UserRestoreButton", d->UserRestoreButton }, { "SaveCheckBox", d->SaveCheckBox },
            { "OKButton", d->OKButton }, { "HelpButton", d->HelpButton } };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.name);
            QAbstractScrollArea* box = d->PreviewScrollBox;
            ExpectAltScrolling(c.control, box, d->PreviewLineHeight(), box->viewport()->height(),
                box->viewport()->width() / 18);
            EXPECT_TRUE(d->isVisible());
            // Counted so that the check after the dialog can tell that all eight controls were
            // really tried.
            ++rows;
        }
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(w->DesignButton(), Qt::LeftButton);
    EXPECT_EQ(rows, 8);
}

TEST_F(RegSumWindowTest, EnterInTheDesignerClosesItOnlyFromASizeBox)
{
    auto w = Window(Summary(3));
    w->show();
    bool openAfterEnters = false;
    int result = -1;
    qeltest::WhenModal<TQELRSumDesign>([&](TQELRSumDesign* d) {
        QApplication::setActiveWindow(d);
        for (QWidget* c : std::initializer_list<QWidget*> { d->BWCheckBox, d->PBCheckBox, d->SaveCheckBox,
                 d->UserRestoreButton, d->ProgramRestoreButton }) {
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Return);
            QTest::keyClick(c, Qt::Key_Enter);
        }
        // Read before the size box is tried, because that Enter closes the dialog. Enter on the
        // check box must neither close it nor tick the box.
        openAfterEnters = d->isVisible() && !d->SaveCheckBox->isChecked();
        d->HSpinEdit->setFocus();
        QTest::keyClick(d->HSpinEdit, Qt::Key_Return);
        // The value -1 means still open, which can be confused with neither Accepted nor Rejected.
        result = d->isVisible() ? -1 : d->result();
    });
    QTest::mouseClick(w->DesignButton(), Qt::LeftButton);
    EXPECT_TRUE(openAfterEnters);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(RegSumWindowTest, AltKeysScrollThePreviewFromEveryControl)
{
    auto w = Window(Summary(150));
    w->show();
    int rows = 0;
    qeltest::WhenModal<TQELRSumPP>([&](TQELRSumPP* pp) {
        QApplication::setActiveWindow(pp);
        // Two clicks bring the zoom to 4, where the page is larger than the box and there is
        // something to scroll.
        QTest::mouseClick(pp->InButton(), Qt::LeftButton);
        QTest::mouseClick(pp->InButton(), Qt::LeftButton);
        ASSERT_EQ(pp->Zoom(), 4);
        QScrollBar* v = pp->ScrollBox()->verticalScrollBar();
        const QSize page = pp->ShownSize();
        ASSERT_GT(v->maximum(), page.height() / 10);
        // The steps follow the shown page, not the box: a page 3000 high and 1800 wide moves by
        // 100 per line and 100 sideways. The page step, in contrast, is 94 percent of the visible
        // height.
        const int line = page.height() / 30, side = page.width() / 18;
        const struct {
            const char* name;
            QWidget* control;
        } controls[] = { { "CloseButton", pp->CloseButton() }, { "HelpButton", pp->HelpButton() },
            { "NextButton", pp->NextButton() }, { "OutButton", pp->OutButton() } };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.name);
            ExpectAltScrolling(
                c.control, pp->ScrollBox(), line, pp->ScrollBox()->viewport()->height() * 94 / 100, side);
            // Alt with the paging keys scrolls within the page; even with the focus on the Next
            // button it must not turn to another one.
            EXPECT_EQ(pp->CurrentPage(), 1);
            ++rows;
        }
        QTest::mouseClick(pp->CloseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(w->PPButton(), Qt::LeftButton);
    EXPECT_EQ(rows, 4);
}

TEST_F(RegSumWindowTest, AFailedMeasuringIsAPrinterAccessErrorAndNothingIsPrintedOrPreviewed)
{
    const struct {
        const char* name;
        std::exception_ptr failure;
    } failures[] = { { "a failure", std::make_exception_ptr(std::runtime_error("measure")) },
        { "exhausted memory", std::make_exception_ptr(std::bad_alloc()) } };
    for (const auto& f : failures) {
        for (const bool preview : { false, true }) {
            SCOPED_TRACE(testing::Message() << f.name << (preview ? ", preview" : ", print"));
            // A PDF left by the round before would hide whether this one printed.
            QFile::remove(folder.file("out.pdf"));
            recorder.requests.clear();
            auto w = Window(Summary(5));
            w->show();
            int previews = 0;
            // The callback is registered before the failing click. As no preview opens then, it is
            // still waiting when the second click succeeds.
            if (preview)
                qeltest::WhenModal<TQELRSumPP>([&](TQELRSumPP* pp) {
                    ++previews;
                    QTest::mouseClick(pp->CloseButton(), Qt::LeftButton);
                });
            // The failure strikes once, so the same button can be shown to work on the second
            // click without building a new window.
            qel::FailNextAt(QStringLiteral("regression summary measure"), f.failure);
            QPushButton* button = preview ? w->PPButton() : w->PCButton();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(recorder.requests.size(), 1);
            EXPECT_EQ(recorder.requests[0].text, QStringLiteral("Error while accessing the printer."));
            EXPECT_EQ(recorder.requests[0].icon, qel::MessageIcon::Error);
            EXPECT_EQ(previews, 0);
            EXPECT_FALSE(QFile::exists(folder.file("out.pdf")));
            // The window must be usable again after the error, or the second attempt below could
            // not be made.
            EXPECT_TRUE(w->isEnabled() && w->ControlPanel()->isEnabled());
            // The next attempt prints or previews.
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(recorder.requests.size(), 1);
            EXPECT_EQ(previews, preview ? 1 : 0);
            EXPECT_EQ(QFile::exists(folder.file("out.pdf")), !preview);
        }
    }
}
