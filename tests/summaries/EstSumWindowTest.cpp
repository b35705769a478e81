/*
 * Drives the estimation summary window and its print preview by clicks, keys and wheel, and
 * compares what is shown, copied, printed or previewed with the page plan in the window's layout.
 * The fixture builds windows from generated lines and a shared design record, which the window
 * both reads and updates. Printouts go to out.pdf in the fixture's folder and are read back as
 * text, while message boxes end up in the recorder. A modal dialog blocks the call that opens it,
 * so its WhenModal handler has to be registered before that call.
 */
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELEstSum.h"

#include "PrintFixture.h"
#include "SummaryLines.h"
#include "WhenModal.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FailurePoints.h"
#include "summaries/PreviewMath.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

qel::ESumDesign DefaultDesign()
{
    // Sets just fonts, colours and heading style. Text size, page breaks and the summary and
    // numerical switches keep the defaults of ESumDesign, and a test that depends on one of them
    // sets it itself.
    qel::ESumDesign d;
    d.HeadFont = QStringLiteral("Arial");
    d.TextFont = QStringLiteral("Courier New");
    d.BGColor = qel::clWindow;
    d.HeadColor = qel::clWindowText;
    d.TextColor = qel::clWindowText;
    d.HeadStyle = fsBold;
    return d;
}

class EstSumWindowTest : public PrintFixture {
protected:
    // With a null parent the returned pointer is the sole owner of the window. The tests pass
    // selModel 7 together with a summary that has no numerical lines, the case they call the
    // simple model.
    std::unique_ptr<TQELEstSum> Window(const QStringList& lines, int selModel = 2)
    {
        return std::make_unique<TQELEstSum>(nullptr, lines, selModel, design, false, false);
    }
    // The window works on this object and not on a copy: clicks on its boxes change the values
    // here, and a value changed here after construction is seen at a later click. As a fixture
    // member it outlives the windows, which are locals of the tests.
    qel::ESumDesign design = DefaultDesign();
};

TEST_F(EstSumWindowTest, TrailerAndHeaderLineAreNotShownOrCopied)
{
    const QStringList lines = Summary(3, 2, true);
    auto w = Window(lines);
    // Summary(3, 2, true) gives 1 header line, 2 headings and 3 + 2 text lines, 8 in total,
    // followed by 100 trailer lines that NumLines leaves out.
    EXPECT_EQ(w->Layout().NumLines, int(lines.size()) - 100);
    const QString shown = w->ShownRichEdit()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("numerical line 2")));
    EXPECT_FALSE(shown.contains(QStringLiteral("stored")));
    EXPECT_FALSE(shown.contains(QStringLiteral("File: A.KXD")));
    // Heading after a half line; three empty lines before the second section.
    const QStringList shownLines
        = shown.split(QChar(0x2029)).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    // Index 0 is the half line, 1 the heading, 2 to 4 the summary lines, 5 to 7 the empty ones, 8
    // the second heading, 9 and 10 the numerical lines: 11 entries. Asserting the size first keeps
    // the indexing below within range.
    ASSERT_GE(shownLines.size(), 11);
    EXPECT_EQ(shownLines[0], QString());
    // The first character of a stored line is not part of the shown text, hence mid(1).
    EXPECT_EQ(shownLines[1], Heading1.mid(1));
    EXPECT_EQ(shownLines.mid(5, 3), QStringList({ QString(), QString(), QString() }));
    EXPECT_EQ(shownLines[8], Heading2.mid(1));

    w->CBRadioButton()->click();
    EXPECT_EQ(w->PCButton()->text(), QStringLiteral("Co&py To"));
    EXPECT_FALSE(w->PSetupButton()->isEnabled());
    EXPECT_FALSE(w->PPButton()->isEnabled());
    EXPECT_FALSE(design.ToPrinter);
    // Leaves the summary section alone selected, so that the copied text must lack the numerical
    // lines although the list contains them.
    w->IterCheckBox()->setChecked(false);
    w->PCButton()->click();
    // The clipboard owns this object, and the pointer is good just until the clipboard content
    // changes, so it is read at once.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasHtml());
    EXPECT_TRUE(copied->text().contains(QStringLiteral("summary line 3")));
    EXPECT_FALSE(copied->text().contains(QStringLiteral("numerical")));
    EXPECT_FALSE(copied->text().contains(QStringLiteral("stored")));
    EXPECT_TRUE(copied->html().contains(QStringLiteral("Courier New")));
    EXPECT_TRUE(recorder.requests.isEmpty());

    w->PrnRadioButton()->click();
    EXPECT_EQ(w->PCButton()->text(), QStringLiteral("&Print"));
    EXPECT_TRUE(w->PPButton()->isEnabled());
    design.PageBreaks = false;
    // The button is already checked, but a click on a checked radio button still emits clicked.
    // That makes the window look at PageBreaks again, and without page breaks the preview is not
    // offered.
    w->PrnRadioButton()->click();
    EXPECT_FALSE(w->PPButton()->isEnabled());
}

TEST_F(EstSumWindowTest, OutputOptionRules)
{
    {
        SCOPED_TRACE("simple model");
        auto w = Window(Summary(3, 0), 7);
        EXPECT_TRUE(w->SumCheckBox()->isChecked());
        EXPECT_FALSE(w->IterCheckBox()->isChecked());
        EXPECT_FALSE(w->IterCheckBox()->isEnabled());
        // The recorder's count is compared before and after, so beeps from building the window do
        // not matter.
        const int beeps = recorder.beeps;
        // With no numerical section to switch to, clearing this box would leave nothing to output.
        // The click is refused with a beep and the box stays checked.
        w->SumCheckBox()->click();
        EXPECT_TRUE(w->SumCheckBox()->isChecked());
        EXPECT_EQ(recorder.beeps, beeps + 1);
    }
    {
        SCOPED_TRACE("clearing the last box checks the other");
        // Both switches have to be set before the window is built, because its boxes take their
        // first state from the design.
        design.ShowSummary = true;
        design.ShowNumerical = false;
        auto w = Window(Summary(3, 2));
        w->SumCheckBox()->click();
        EXPECT_FALSE(w->SumCheckBox()->isChecked());
        EXPECT_TRUE(w->IterCheckBox()->isChecked());
        // The boxes and the design have to change together: the box that was clicked writes its
        // new value, and so does the one that was checked in its place.
        EXPECT_FALSE(design.ShowSummary);
        EXPECT_TRUE(design.ShowNumerical);
        w->IterCheckBox()->click();
        EXPECT_TRUE(w->SumCheckBox()->isChecked());
        EXPECT_FALSE(w->IterCheckBox()->isChecked());
        EXPECT_TRUE(design.ShowSummary);
        EXPECT_FALSE(design.ShowNumerical);
    }
    {
        SCOPED_TRACE("show and print after estimation exclude each other");
        auto w = Window(Summary(3, 2));
        w->ShowCheckBox()->click();
        w->PrintCheckBox()->click();
        // The box clicked last wins, and the earlier one is cleared without a beep or a message
        // being expected.
        EXPECT_TRUE(w->PrintCheckBox()->isChecked());
        EXPECT_FALSE(w->ShowCheckBox()->isChecked());
    }
}

TEST_F(EstSumWindowTest, WindowWidthFollowsTheSummaryUpToTheScreenLimit)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        auto w = Window(Summary(3, 2));
        // At the default text size the summary fits the edit field as designed, so the window
        // keeps its design width.
        EXPECT_EQ(w->width(), w->ESumDesignWidth());
        EXPECT_EQ(w->height(), screen.height() * 86 / 100);
    }
    design.TextSize = 16;
    {
        auto w = Window(Summary(3, 2));
        // The edit field gets the text width plus a thirtieth. The design width less the design
        // width of the edit field is what the rest of the window takes up, and it is added
        // unchanged.
        const int wanted = w->ESumTextWidth() * 31 / 30 + w->ESumDesignWidth() - w->ESumDesignEditWidth();
        // Guards the case itself: if the text still fitted the designed field, the window would
        // have no reason to grow and the next check would prove nothing.
        EXPECT_GT(w->ESumTextWidth() * 31 / 30, w->ESumDesignEditWidth());
        // The limit is 624/640 of the screen: on a screen 1920 wide, 1872. Integer division is
        // part of the expected value, so the factors are multiplied first.
        EXPECT_EQ(w->width(), std::min(wanted, screen.width() * 624 / 640));
    }
    design.TextSize = 40;
    {
        auto w = Window(Summary(3, 2));
        EXPECT_EQ(w->width(), screen.width() * 624 / 640);
        // At the limit the window is centred: on a screen 1920 wide, (1920 - 1872) / 2 = 24.
        EXPECT_EQ(w->x(), (screen.width() - w->width()) / 2);
    }
}

// The printed pages hold exactly the lines of the plan, computed on the same printer.
void ExpectPdfFollowsPlan(EstSumWindowTest* t, const qel::ESumPrintLayout& layout, const QStringList& lines,
    bool pageNumbers, const QString& pdf)
{
    // A different page count would make the loop read pages that do not exist. The assertion
    // leaves just this helper, and the calling test goes on.
    ASSERT_EQ(EstSumWindowTest::PdfPages(pdf), layout.NumPages());
    for (int p = 1; p <= layout.NumPages(); ++p) {
        SCOPED_TRACE(p);
        QStringList expected;
        // Printed by pages, the header is repeated on each page together with the page number.
        // Printed continuously, it stands on page 1 alone and there are no page numbers.
        const bool header = pageNumbers || p == 1;
        if (header)
            expected << lines.first().mid(1);
        if (pageNumbers)
            expected << qel::PageNumberText(p, layout.NumPages());
        // First, Last and k count from 1 while the lists count from 0, hence p - 1 and k - 1.
        for (int k = layout.Pages[p - 1].First; k <= layout.Pages[p - 1].Last; ++k) {
            // pdftotext gives runs of spaces as one.
            const QString text = lines[k - 1].mid(1).simplified();
            // Empty lines and half lines take up height on paper but leave no text in the PDF, so
            // they must not be expected.
            if (!text.isEmpty())
                expected << text;
        }
        QStringList printed = EstSumWindowTest::PdfPageLines(pdf, p);
        // Header and page number share the top band; pdftotext may join them on one line.
        if (header && pageNumbers && !printed.isEmpty()
            && printed.first().contains(QStringLiteral("Page "))) {
            const QString first = printed.takeFirst();
            // The last occurrence is taken so that a header which itself contains "Page " is not
            // cut in the wrong place.
            const int at = first.lastIndexOf(QStringLiteral("Page "));
            printed.prepend(first.mid(at).trimmed());
            // Prepended second, the header part ends up before the page number, the order in which
            // expected was filled.
            printed.prepend(first.left(at).trimmed());
            // If the page number had the line to itself, at is 0 and the header part is an empty
            // string, which has to go.
            printed.removeAll(QString());
        }
        EXPECT_EQ(printed, expected);
    }
    (void)t;
}

TEST_F(EstSumWindowTest, PrintoutsByPagesAndContinuouslyFollowTheirPlans)
{
    const QStringList lines = Summary(40, 90, true);
    for (const bool pages : { true, false }) {
        SCOPED_TRACE(pages ? "by pages" : "continuous");
        design.PageBreaks = pages;
        design.ShowNumerical = true;
        auto w = Window(lines);
        // Without this the second pass could read the file of the first one and pass although
        // nothing was printed.
        QFile::remove(folder.file("out.pdf"));
        w->PCButton()->click();
        EXPECT_EQ(ticks, 25);
        EXPECT_EQ(caption, QStringLiteral("Printing estimation summary"));
        EXPECT_EQ(PrintJobKind, 3);
        EXPECT_TRUE(recorder.requests.isEmpty());
        // Read after the click, because printing is what measures the lines and fills the page
        // plan.
        const qel::ESumPrintLayout& layout = w->Layout();
        EXPECT_EQ(layout.PageHeader, lines.first().mid(1));
        EXPECT_GE(layout.NumPages(), 3);
        if (pages) {
            // The numerical details start a page of their own.
            const auto starts = std::count_if(layout.Pages.begin(), layout.Pages.end(),
                [&](const qel::ESumPage& p) { return p.First == layout.NumericalFirst; });
            EXPECT_EQ(starts, 1);
        }
        // The flag for printing by pages doubles as pageNumbers, as the two go together.
        ExpectPdfFollowsPlan(this, layout, lines, pages, folder.file("out.pdf"));
    }
}

TEST_F(EstSumWindowTest, LongSummaryPrintsEveryLine)
{
    // 1800 numerical lines: more than 15 pages and 1660 lines.
    const QStringList lines = Summary(10, 1800, true);
    design.ShowNumerical = true;
    auto w = Window(lines);
    w->PCButton()->click();
    const qel::ESumPrintLayout& layout = w->Layout();
    EXPECT_GT(layout.NumPages(), 15);
    // The last printed line is 1 + 1 + 10 + 1 + 1800 = 1813: header, heading, summary lines,
    // heading, numerical lines. The trailer after it is not printed.
    EXPECT_EQ(layout.Pages.last().Last, layout.NumericalLast);
    EXPECT_EQ(PdfPages(folder.file("out.pdf")), layout.NumPages());
    EXPECT_TRUE(PdfPageLines(folder.file("out.pdf"), layout.NumPages())
                    .contains(QStringLiteral("numerical line 1800")));
}

TEST_F(EstSumWindowTest, PreviewPagesZoomAndJump)
{
    design.ShowNumerical = true;
    auto w = Window(Summary(40, 90));
    // Has to come before the layout is copied, since it measures the lines on the printer and so
    // provides the pages.
    w->GetPrinterExtents();
    qel::ESumPrintLayout layout = w->Layout();
    // The preview is built directly here, without the window's button, so the test supplies the
    // header on its own copy of the layout.
    layout.PageHeader = w->Lines().first().mid(1);
    TQELESumPP pp(nullptr, layout, w->Lines(), design);
    const int n = layout.NumPages();
    ASSERT_GE(n, 3);
    EXPECT_EQ(pp.PageCount(), n);
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Estimation summary print preview  (Page 1/%1)").arg(n));
    EXPECT_FALSE(pp.OutButton()->isEnabled());
    EXPECT_FALSE(pp.PrevButton()->isEnabled());
    EXPECT_TRUE(pp.NextButton()->isEnabled());
    // Zoom 1 shows the page bitmap at a quarter of its size, zoom 4 at full size.
    EXPECT_EQ(pp.ShownSize(), QSize(pp.PageBitmap().width() / 4, pp.PageBitmap().height() / 4));

    pp.PrevSBClick();
    EXPECT_EQ(pp.CurrentPage(), 1);
    // Counting renders shows that a page change draws the page once and, further down, that a jump
    // without a change draws nothing.
    const int renders = pp.RenderCount();
    pp.NextSBClick();
    EXPECT_EQ(pp.CurrentPage(), 2);
    EXPECT_EQ(pp.RenderCount(), renders + 1);
    EXPECT_TRUE(pp.PrevButton()->isEnabled());

    // Registered before JumpSBClick, which does not return until the dialog is closed. The entry
    // 99 is beyond the last page and is expected to end up as page n.
    WhenModal<TQELPPJump>([](TQELPPJump* d) {
        d->PageSpinEdit()->setText(QStringLiteral("99"));
        QTest::keyClick(d->PageSpinEdit(), Qt::Key_Return);
    });
    pp.JumpSBClick();
    EXPECT_EQ(pp.CurrentPage(), n);
    EXPECT_FALSE(pp.NextButton()->isEnabled());
    EXPECT_FALSE(pp.JumpButton()->isChecked());
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Estimation summary print preview  (Page %1/%1)").arg(n));
    // On the last page the call must be harmless even though the button is disabled, because it is
    // made directly and bypasses the button.
    pp.NextSBClick();
    EXPECT_EQ(pp.CurrentPage(), n);

    // Jumping to the page shown does not render again.
    const int before = pp.RenderCount();
    WhenModal<TQELPPJump>([n](TQELPPJump* d) {
        d->PageSpinEdit()->setText(QString::number(n));
        d->OKButton()->click();
    });
    pp.JumpSBClick();
    EXPECT_EQ(pp.RenderCount(), before);

    // Zooming in doubles the factor, 1, 2, 4. At 2 the bold bitmap is the source of the picture,
    // at 4 the plain one is shown pixel for pixel.
    pp.InSBClick();
    EXPECT_EQ(pp.Zoom(), 2);
    EXPECT_TRUE(pp.OutButton()->isEnabled());
    EXPECT_EQ(pp.ShownPicture(), pp.BoldPageBitmap());
    pp.InSBClick();
    EXPECT_EQ(pp.Zoom(), 4);
    EXPECT_FALSE(pp.InButton()->isEnabled());
    EXPECT_FALSE(pp.ZoomInItem()->isEnabled());
    EXPECT_EQ(pp.ShownPicture(), pp.PageBitmap());
    EXPECT_EQ(pp.ShownSize(), pp.PageBitmap().size());
    pp.OutSBClick();
    pp.OutSBClick();
    EXPECT_EQ(pp.Zoom(), 1);
    EXPECT_FALSE(pp.OutButton()->isEnabled());
}

TEST_F(EstSumWindowTest, OnePagePreviewAndGlyphScales)
{
    auto w = Window(Summary(3, 0), 7);
    w->GetPrinterExtents();
    TQELESumPP pp(nullptr, w->Layout(), w->Lines(), design);
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Estimation summary print preview  (Page 1/1)"));
    for (QToolButton* b : { pp.OutButton(), pp.NextButton(), pp.PrevButton(), pp.JumpButton() })
        EXPECT_FALSE(b->isEnabled());
    for (QAction* a : { pp.ZoomOutItem(), pp.NextItem(), pp.PrevItem(), pp.JumpItem() })
        EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(pp.InButton()->isEnabled());

    struct Row {
        int ppi;
        QSize glyph;
        int step;
    };
    // The size goes in steps and is not interpolated: 120 still has the size of 96, and 190 that
    // of 144. Step 1 is 1.2 times 48 x 24, that is 57.6 x 28.8, cut to 57 x 28; steps 2 and 3 are
    // 1.5 and 2 times.
    for (const Row& r : { Row { 96, { 48, 24 }, 0 }, Row { 120, { 48, 24 }, 0 }, Row { 130, { 57, 28 }, 1 },
             Row { 144, { 72, 36 }, 2 }, Row { 190, { 72, 36 }, 2 }, Row { 200, { 96, 48 }, 3 } }) {
        SCOPED_TRACE(r.ppi);
        pp.UpdatePPGlyphs(r.ppi);
        EXPECT_EQ(pp.GlyphSize(), r.glyph);
        EXPECT_EQ(pp.GlyphScale(), r.step);
    }
}

TEST(PreviewMath, PlacementAndPageClamp)
{
    EXPECT_EQ(qel::PlacePreviewImage(1000, 950).Position, 50);
    // The image has a margin of 50 on both sides: 950 + 100 = 1050 exceeds the 1000 available, so
    // there is a scroll range. 900 + 100 = 1000 just fits, and the range is 0.
    EXPECT_EQ(qel::PlacePreviewImage(1000, 950).Range, 1050);
    EXPECT_EQ(qel::PlacePreviewImage(1000, 900).Position, 50);
    EXPECT_EQ(qel::PlacePreviewImage(1000, 900).Range, 0);
    EXPECT_EQ(qel::ClampPage(0, 5), 1);
    EXPECT_EQ(qel::ClampPage(99, 5), 5);
    EXPECT_EQ(qel::ClampPage(3, 5), 3);
}

} // namespace

namespace {

TEST_F(EstSumWindowTest, KeysScrollTheSummaryAsTheWheelDoes)
{
    design.ShowNumerical = true;
    auto w = Window(Summary(10, 300, true));
    // The window has to be exposed before measuring, as the viewport gets its real height and the
    // scroll bar its range from the layout on screen.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTextEdit* edit = w->ShownRichEdit();
    QScrollBar* v = edit->verticalScrollBar();
    // The rows move down by at most two pages and a line before End, so with more than four pages
    // of range those steps are not cut off at the maximum and their full size is tested.
    ASSERT_GT(v->maximum(), 4 * edit->viewport()->height());
    const int page = edit->viewport()->height(), line = w->ESumLineHeight();
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int(int)> expected; // the position after the key, from the one before
    };
    const int max = v->maximum();
    const std::vector<Row> rows {
        { "Page Down", Qt::Key_PageDown, Qt::NoModifier, [&](int p) { return std::min(p + page, max); } },
        { "Page Down again", Qt::Key_PageDown, Qt::NoModifier,
            [&](int p) { return std::min(p + page, max); } },
        { "Down", Qt::Key_Down, Qt::NoModifier, [&](int p) { return std::min(p + line, max); } },
        { "Up", Qt::Key_Up, Qt::NoModifier, [&](int p) { return std::max(p - line, 0); } },
        { "Page Up", Qt::Key_PageUp, Qt::NoModifier, [&](int p) { return std::max(p - page, 0); } },
        { "End", Qt::Key_End, Qt::NoModifier, [&](int) { return max; } },
        { "Home", Qt::Key_Home, Qt::NoModifier, [&](int) { return 0; } },
        { "Alt+Page Down", Qt::Key_PageDown, Qt::AltModifier,
            [&](int p) { return std::min(p + page, max); } },
        { "Alt+End", Qt::Key_End, Qt::AltModifier, [&](int) { return max; } },
    };
    // Wherever the focus is among the window's controls.
    for (QWidget* focus : { static_cast<QWidget*>(w->PCButton()), static_cast<QWidget*>(w.get()) }) {
        // The rows build on one another, each starting where the one before left the bar, so both
        // focus widgets have to begin from the top.
        v->setValue(0);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + " on " + focus->metaObject()->className());
            const int before = v->value();
            QTest::keyClick(focus, r.key, r.modifiers);
            EXPECT_EQ(v->value(), r.expected(before));
        }
    }
    // The wheel: three lines a notch.
    v->setValue(0);
    // An angle delta of 120 is one notch of a usual wheel, and a negative one scrolls down.
    QWheelEvent wheel(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.get(), &wheel);
    EXPECT_EQ(v->value(), 3 * line);
}

} // namespace

// Whatever stops the measuring of the printout or of the preview, the printer could not be
// accessed: nothing is printed or previewed, the panel comes back and the next click works.
TEST_F(EstSumWindowTest, AFailedMeasuringIsAPrinterAccessError)
{
    for (const bool preview : { false, true }) {
        SCOPED_TRACE(preview ? "preview" : "print");
        // Removed in both passes, because the file's existence is what tells a printout from a
        // preview at the end.
        QFile::remove(folder.file("out.pdf"));
        recorder.requests.clear();
        auto w = Window(Summary(40, 90));
        w->show();
        int previews = 0;
        if (preview)
            qeltest::WhenModal<TQELESumPP>([&](TQELESumPP* pp) {
                ++previews;
                QTest::mouseClick(pp->CloseButton(), Qt::LeftButton);
            });
        // Fails the next measuring and no later one, which is why the second click below can
        // succeed without a reset.
        qel::FailNextAt(QStringLiteral("estimation summary measure"));
        QPushButton* button = preview ? w->PPButton() : w->PCButton();
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // An assertion, because the message is read by index right after it.
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests[0].text, QStringLiteral("Error while accessing the printer."));
        EXPECT_EQ(recorder.requests[0].icon, qel::MessageIcon::Error);
        EXPECT_EQ(previews, 0);
        EXPECT_FALSE(QFile::exists(folder.file("out.pdf")));
        EXPECT_TRUE(w->isEnabled() && w->ControlPanel()->isEnabled() && button->isEnabled());
        // The preview handler registered above has not been used up by the failed click and closes
        // the preview that opens now. The request count stays at 1, so no second error was
        // reported.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(previews, preview ? 1 : 0);
        EXPECT_EQ(QFile::exists(folder.file("out.pdf")), !preview);
    }
}

// The preview's tool buttons show their fly-over hints as the data-mode hint option says.
TEST_F(EstSumWindowTest, PreviewHintsFollowTheDataHintOption)
{
    for (const bool hints : { false, true }) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        QChar asked;
        // The hook is shared by the whole program and captures locals of this pass by reference,
        // so it must not outlive the pass.
        qel::SummaryHooks().ShowHints = [&](QChar mode) {
            asked = mode;
            return hints;
        };
        auto w = Window(Summary(40, 90));
        w->show();
        QStringList tips;
        bool shown = false;
        WhenModal<TQELESumPP>([&](TQELESumPP* pp) {
            shown = true;
            for (QToolButton* b :
                { pp->InButton(), pp->OutButton(), pp->NextButton(), pp->PrevButton(), pp->JumpButton() })
                tips << b->toolTip();
            QTest::mouseClick(pp->CloseButton(), Qt::LeftButton);
        });
        QTest::mouseClick(w->PPButton(), Qt::LeftButton);
        // Reset before the assertion below, which could otherwise leave the test with the hook
        // still pointing to dead locals.
        qel::SummaryHooks().ShowHints = {};
        ASSERT_TRUE(shown);
        // asked starts as a null character, so this also proves that the hook was called.
        EXPECT_EQ(asked, QLatin1Char('D'));
        if (hints)
            EXPECT_EQ(tips,
                QStringList({ QStringLiteral("Zoom in"), QStringLiteral("Zoom out"),
                    QStringLiteral("Display next page"), QStringLiteral("Display previous page"),
                    QStringLiteral("Jump to page ...") }));
        else
            EXPECT_EQ(tips, QStringList(5, QString()));
    }
}
