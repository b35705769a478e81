/*
 * Drives the detailed summary window, its print preview and its design dialog through buttons and
 * keys, and checks the lists, PDF files, clipboard contents and progress reports that result. Sets
 * builds the input, and the fixture adds a design scheme to what PrintFixture supplies, such as
 * the recorder of message boxes and the output folder. A page plan is read after printing or after
 * GetPrinterExtents. Callbacks for modal dialogs are installed before the click that opens them,
 * and the shared SummaryHooks are assigned before the action they observe.
 */
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include "PrintFixture.h"
#include "WhenModal.h"
#include "common/Screenshot.h"
#include "platform/FailurePoints.h"
#include "common/FailureThroughQt.h"
#include "grid/QELDataGrids.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "platform/gui/QELListBox.h"
#include "settings/DisplaySchemes.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QRegularExpression>
#include <QWheelEvent>

#include <memory>

namespace {

// n sets: set k has N 5, mean k and SD 0.1 + (k mod 7) / 100.
qel::DetailSumInput Sets(int n)
{
    qel::DetailSumInput in;
    in.FileName = QStringLiteral("/data/Summary test.KXD");
    in.DataType = QStringLiteral("TSH");
    in.DataHeader = QStringLiteral("Precision study");
    in.CreatedStamp = QStringLiteral("10:00 on 05-Mar-2025");
    in.ModifiedStamp = QStringLiteral("11:00 on 05-Mar-2025");
    in.DecimalPlaces = 2;
    in.MaxSetName = QStringLiteral("Set 1");
    in.NSets = n;
    in.NValidSets = n;
    // Five observations per set, in step with the 5 that SetDF gets below.
    in.NValidObs = 5.0 * n;
    // Sets are numbered from 1, so each array has one entry more than there are sets and element 0
    // is filler.
    in.SetMeans.assign(std::size_t(n) + 1, 0);
    in.SetVars.assign(std::size_t(n) + 1, 0);
    in.SetDF.assign(std::size_t(n) + 1, 5);
    in.SortIndex.assign(std::size_t(n) + 1, 0);
    in.SetNames.assign(std::size_t(n) + 1, QString());
    for (int k = 1; k <= n; ++k) {
        in.SetMeans[std::size_t(k)] = k;
        in.SetVars[std::size_t(k)] = 0.1 + (k % 7) / 100.0;
        in.SortIndex[std::size_t(k)] = k;
        // The remainder keeps a name within four characters, less than MaxSetName allows, also in
        // lists of 2001 sets. Names can therefore repeat while set numbers do not.
        in.SetNames[std::size_t(k)] = QStringLiteral("S%1").arg(k % 1000);
    }
    // The maxima have to agree with the loop above, because the column widths depend on them: the
    // largest mean is n and the SD reaches at most 0.1 + 6 / 100 = 0.16.
    in.UMax = n;
    in.VMax = 0.16;
    in.MaxSetSize = 5;
    in.LastUsedSet = n;
    return in;
}

QString Collapsed(QString s)
{
    // Text read back from a PDF need not keep the runs of blanks that align the columns, so both
    // sides of a comparison are reduced to single blanks.
    return s.simplified();
}

// GoogleTest creates a new fixture object for each test, so a change to design, such as
// PageBreaks, does not reach the next test.
class DetailSumWindowTest : public PrintFixture {
protected:
    DetailSumWindowTest() { qel::SetSchemeDefaults(design); }
    qel::SummaryDesignScheme design;
};

TEST_F(DetailSumWindowTest, SortingReversingAndFileOrder)
{
    qel::DetailSumInput in = Sets(6);
    // CVs: sets 2 and 5 have none (SD missing, mean 0).
    in.SetVars[2] = -1;
    in.SetMeans[5] = 0;
    TQELDetailSum w(nullptr, in, nullptr, design);
    w.show();
    // Supplies the line positions, which are the same in file order and sorted; the lines on show
    // are read through VisibleLines.
    const qel::DetailSumList& l = w.List();
    w.CriterionButton(4)->click();
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    w.ApplyButton()->click();
    EXPECT_TRUE(w.SortedShown());
    EXPECT_EQ(w.SortCount(), 1);
    const QStringList asc = w.VisibleLines();
    // GetSelSet turns the lines back into set numbers. The order of the two sets without a CV is
    // left open, hence the std::set.
    const std::set<int> firstTwo { qel::GetSelSet(asc.at(l.FirstSetLine()), 10),
        qel::GetSelSet(asc.at(l.FirstSetLine() + 1), 10) };
    EXPECT_EQ(firstTwo, (std::set<int> { 2, 5 }));

    // A new direction with the same criterion mirrors the list that is already sorted, so
    // RebuildCount goes up and SortCount does not.
    w.DesRadioButton()->click();
    w.ApplyButton()->click();
    EXPECT_EQ(w.SortCount(), 1) << "changing only the order reverses";
    EXPECT_EQ(w.RebuildCount(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.VisibleLines().at(l.FirstSetLine() + i), asc.at(l.LastSetLine() - i));

    w.CriterionButton(0)->click();
    w.ApplyButton()->click();
    EXPECT_FALSE(w.SortedShown());
    // The descending button is still on from before, so criterion 4 asks for exactly the list
    // built last. Neither a sort nor a rebuild is due.
    w.CriterionButton(4)->click();
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    w.ApplyButton()->click();
    EXPECT_TRUE(w.SortedShown());
    EXPECT_EQ(w.RebuildCount(), 2) << "the kept list is shown again";
    EXPECT_EQ(w.VisibleLines().at(w.List().PresentationLine),
        QStringLiteral("Presentation Order:  Sorted in descending order by CV"));
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        w.resize(1000, 700);
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&w, QStringLiteral("detailed_summary")));
    }
}

TEST_F(DetailSumWindowTest, SingleSetDisablesSorting)
{
    // A single set leaves nothing to sort, while the choice of output still has to start on the
    // printer.
    TQELDetailSum w(nullptr, Sets(1), nullptr, design);
    EXPECT_FALSE(w.CritGroupBox()->isEnabled());
    EXPECT_TRUE(w.PrnRadioButton()->isChecked());
}

TEST_F(DetailSumWindowTest, ClipboardCopyFormattedUpTo2000Sets)
{
    struct Case {
        int sets;
        bool formatted;
    };
    // 2000 is the largest number of sets copied with formatting and 2001 the smallest copied
    // without.
    for (const Case& c : { Case { 2000, true }, Case { 2001, false } }) {
        SCOPED_TRACE(c.sets);
        // The recorder and the clipboard outlive a case; emptied, they cannot pass off the result
        // of the previous one.
        recorder.requests.clear();
        QGuiApplication::clipboard()->clear();
        TQELDetailSum w(nullptr, Sets(c.sets), nullptr, design);
        w.CBRadioButton()->click();
        EXPECT_EQ(w.PCButton()->text(), QStringLiteral("Co&py To"));
        EXPECT_FALSE(w.PPButton()->isEnabled());
        w.PCButton()->click();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        EXPECT_EQ(mime->hasHtml(), c.formatted);
        const QStringList copied = mime->text().split(QLatin1Char('\n'));
        // Finding the last set line shows that both forms of the copy reach the end of the list.
        EXPECT_TRUE(copied.contains(w.List().Lines.at(w.List().LastSetLine())));
        if (c.formatted) {
            EXPECT_TRUE(recorder.requests.isEmpty());
            // HTML collapses runs of ordinary blanks, which would destroy the columns, so blanks
            // are expected as non-breaking ones.
            EXPECT_TRUE(
                mime->html().contains(QStringLiteral("Variance&nbsp;Function&nbsp;Data&nbsp;Summary")));
        } else {
            ASSERT_EQ(recorder.requests.size(), 1);
            EXPECT_EQ(recorder.requests.at(0).text,
                QStringLiteral("To save time, summaries of more than 2000 Sets are copied to the clipboard "
                               "as unformatted text."));
        }
    }
}

TEST_F(DetailSumWindowTest, FifteenPagesPrintWithoutAQuestionSixteenAsk)
{
    design.PageBreaks = true;
    int r = 0, perPage = 0, headerLines = 0;
    {
        // How many sets make 15 pages depends on the printer, so a probe window measures it. Its
        // 400 sets have to be more than page 1 holds, or End(1) would be the end of the list and
        // not the capacity of the page.
        TQELDetailSum probe(nullptr, Sets(400), nullptr, design);
        // Nothing has been printed yet, so the printer has to be measured before PagePlan is read.
        ASSERT_TRUE(probe.GetPrinterExtents());
        ASSERT_EQ(probe.PagePlan().HeaderPages, 1);
        headerLines = probe.List().HeaderLines;
        r = probe.PagePlan().End(1) - (headerLines + 1);
        perPage = probe.PagePlan().SetsPerPage;
    }
    // r + 1 sets on page 1 and 14 full continuation pages make 15 pages; one set more makes 16.
    struct Case {
        int sets, pages;
        bool asked;
    };
    const int fifteen = r + 1 + 14 * perPage;
    for (const Case& c : { Case { fifteen, 15, false }, Case { fifteen + 1, 16, true } }) {
        SCOPED_TRACE(c.sets);
        recorder.requests.clear();
        // The answer No ends the case of 16 pages before a file is written; the check on out.pdf
        // relies on that.
        recorder.answer = QMessageBox::No;
        TQELDetailSum w(nullptr, Sets(c.sets), nullptr, design);
        w.PCButton()->click();
        EXPECT_EQ(w.PagePlan().TotalPages(), c.pages);
        // The beginning of the text is compared too, so some other message does not pass for the
        // page question.
        const bool asked = !recorder.requests.isEmpty()
            && recorder.requests.at(0).text.startsWith(QStringLiteral("This data summary will generate "));
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_EQ(recorder.requests.at(0).text,
                QStringLiteral(
                    "This data summary will generate 16 pages of printer output.  Do you want to continue?"));
        }
        EXPECT_EQ(QFileInfo::exists(folder.file("out.pdf")), !c.asked);
        // Left in place, the file of the first case would still be there when the second expects
        // none.
        QFile::remove(folder.file("out.pdf"));
    }
}

TEST_F(DetailSumWindowTest, PreviewShowsThePrintedPages)
{
    design.PageBreaks = true;
    TQELDetailSum w(nullptr, Sets(120), nullptr, design);
    // Printing comes first: it fills the page plan and produces the PDF that the preview is
    // compared with.
    w.PCButton()->click();
    const QString pdf = folder.file("out.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const int pages = w.PagePlan().TotalPages();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(PdfPages(pdf), pages);
    // The preview gets the plan, metrics, lines and page header of the window that has just
    // printed, so both work from the same data.
    TQELDSumPP pp(
        nullptr, w.PagePlan(), w.PrintMetrics(), w.List(), w.VisibleLines(), w.Design(), w.PageHeader());
    EXPECT_EQ(pp.windowTitle(), QStringLiteral(" Data summary print preview  (Page 1/%1)").arg(pages));
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        QStringList printed;
        for (const QString& l : PdfPageLines(pdf, p))
            printed << Collapsed(l);
        const QString all = printed.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("Page %1/%2").arg(p).arg(pages)));
        EXPECT_TRUE(all.contains(QStringLiteral("File: Summary test.KXD; Summary printed at")));
        // The comparison goes one way: a text of the preview that is not blank has to occur on the
        // same page of the PDF, while additional text in the PDF is not reported.
        for (const QString& t : pp.PageTexts(p))
            if (!t.trimmed().isEmpty()) {
                EXPECT_TRUE(all.contains(Collapsed(t))) << t.toStdString();
            }
    }
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        pp.show();
        pp.InSBClick();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&pp, QStringLiteral("detailed_summary_preview")));
    }
}

// At every zoom the page picture scrolls in a direction only when it is wider (taller) than nine
// tenths of the view, placed a twentieth of the view in; otherwise it is centred and that
// direction has no scroll bar, also while the other direction's bar takes room.
TEST_F(DetailSumWindowTest, PreviewScrollsOnlyWhereThePageDoesNotFit)
{
    design.PageBreaks = true;
    TQELDetailSum w(nullptr, Sets(120), nullptr, design);
    w.show();
    ASSERT_TRUE(w.PPButton()->isEnabled());
    // Counts the zooms at which one direction scrolls and the other does not. There a scroll bar
    // takes room from the view of the other direction, so the test would miss its hardest case if
    // this stayed 0.
    int oneDirectionOnly = 0;
    int checked = 0;
    // The callback is installed before PPButton is clicked, because that click returns only after
    // the preview has closed. Closing it is therefore the last thing the callback does.
    WhenModal<TQELDSumPP>([&](TQELDSumPP* pp) {
        QScrollArea* box = pp->ScrollBox();
        const QLabel* image = box->widget()->findChild<QLabel*>();
        ASSERT_NE(image, nullptr);
        // Zoom 1 is the state on opening. One click leads to 2 and another to 4, which makes the
        // three rounds counted in checked.
        for (int zoom = 1; zoom <= 4; zoom *= 2) {
            SCOPED_TRACE(zoom);
            if (zoom > 1)
                QTest::mouseClick(pp->InButton(), Qt::LeftButton);
            QApplication::processEvents();
            const QSize view = box->viewport()->size();
            const QRect at = image->geometry();
            ASSERT_EQ(at.size(), pp->ShownSize());
            // v is the size of the view and i that of the page in one direction. With v = 1000, a
            // page of 950 exceeds 900 and starts at 50; the scroll range is 2 * 50 + 950 - 1000 =
            // 50, although the page alone would fit. A page of 800 is centred at (1000 - 800) / 2
            // = 100 and has no range.
            const auto expect = [](const char* side, int v, int i, int position, const QScrollBar* bar) {
                SCOPED_TRACE(side);
                if (v * 9 / 10 < i) {
                    EXPECT_EQ(position, v / 20);
                    EXPECT_EQ(bar->maximum(), 2 * (v / 20) + i - v);
                    EXPECT_TRUE(bar->isVisible());
                } else {
                    EXPECT_EQ(position, (v - i) / 2);
                    EXPECT_EQ(bar->maximum(), 0);
                    EXPECT_FALSE(bar->isVisible());
                }
            };
            expect("across", view.width(), at.width(), at.x(), box->horizontalScrollBar());
            expect("down", view.height(), at.height(), at.y(), box->verticalScrollBar());
            if ((view.width() * 9 / 10 < at.width()) != (view.height() * 9 / 10 < at.height()))
                ++oneDirectionOnly;
            ++checked;
        }
        QTest::mouseClick(pp->CloseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(w.PPButton(), Qt::LeftButton);
    // Shows that the callback went through all its zooms; had it not run, its expectations could
    // not have failed either.
    EXPECT_EQ(checked, 3);
    EXPECT_GT(oneDirectionOnly, 0) << "no zoom scrolls in one direction only";
}

// The next page fails to show: one error box, the page on show stays the current one and the
// button is up; the next click turns the page.
TEST_F(DetailSumWindowTest, APageThatFailsToShowKeepsThePageOnShow)
{
    design.PageBreaks = true;
    TQELDetailSum w(nullptr, Sets(120), nullptr, design);
    w.show();
    // Printed once, the summary's pages are planned.
    QTest::mouseClick(w.PCButton(), Qt::LeftButton, Qt::NoModifier, w.PCButton()->rect().center());
    TQELDSumPP pp(
        nullptr, w.PagePlan(), w.PrintMetrics(), w.List(), w.VisibleLines(), w.Design(), w.PageHeader());
    ASSERT_GE(pp.PageCount(), 2);
    pp.show();
    QApplication::processEvents();
    const QString caption = pp.windowTitle();
    // Forgets the messages of the printing above, so that the one counted below belongs to the
    // page that failed.
    recorder.requests.clear();
    qel::FailNextAt(QStringLiteral("preview page"));
    {
        // Lives for this one click, so that the click further down runs without it.
        const qeltest::FailureThroughQt failing;
        QTest::mouseClick(pp.NextButton(), Qt::LeftButton, Qt::NoModifier, pp.NextButton()->rect().center());
    }
    QApplication::processEvents();
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_TRUE(recorder.requests.front().text.contains(QStringLiteral("injected failure")));
    EXPECT_EQ(pp.CurrentPage(), 1) << "the page number moved on without its page";
    EXPECT_EQ(pp.windowTitle(), caption);
    EXPECT_FALSE(pp.NextButton()->isDown());
    EXPECT_TRUE(pp.isEnabled());
    // The failure is used up by now, so the same button reaches page 2 and the number of messages
    // stays at one.
    QTest::mouseClick(pp.NextButton(), Qt::LeftButton, Qt::NoModifier, pp.NextButton()->rect().center());
    EXPECT_EQ(pp.CurrentPage(), 2);
    EXPECT_EQ(recorder.requests.size(), 1);
}

TEST_F(DetailSumWindowTest, ContinuousPrintoutHasTheFooterOnPageOneOnly)
{
    design.PageBreaks = false;
    TQELDetailSum w(nullptr, Sets(200), nullptr, design);
    EXPECT_FALSE(w.PPButton()->isEnabled());
    w.PCButton()->click();
    const QString pdf = folder.file("out.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QString all = PdfPageLines(pdf, p).join(QLatin1Char('\n'));
        // Compares two truth values, so it fails when page 1 lacks the footer and also when a
        // later page has it.
        EXPECT_EQ(all.contains(QStringLiteral("Summary printed at")), p == 1);
        EXPECT_FALSE(all.contains(QRegularExpression(QStringLiteral("Page \\d+/\\d+"))));
    }
    // The list closes with a blank line after the last set, but the last text on paper has to be
    // the set itself.
    const QStringList last = PdfPageLines(pdf, pages);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(Collapsed(last.last()), Collapsed(w.List().Lines.at(w.List().LastSetLine())));
}

} // namespace

namespace {

TEST_F(DetailSumWindowTest, RestyleMeasuresEveryLineUnderTheProgressBar)
{
    struct Row {
        const char* name;
        bool sortFirst; // a sorted list exists
        bool fontChange; // the text colour changes (a full restyle), else only the background
    };
    const Row rows[] = {
        { "new text colour, file order only", false, true },
        { "new text colour with a sorted list", true, true },
        { "background only", false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList captions;
        QList<int> intervals;
        QList<QPair<int, int>> finals;
        // The hooks are shared and refer to the lists of this round by reference, so they are
        // assigned anew in each round, before the window is built.
        qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
        hooks.SetupProgress = [&](const QString& c, int, int) { captions << c; };
        hooks.CheckProgress = [&](int interval) { intervals << interval; };
        hooks.FinaliseProgress = [&](int steps, int pause) { finals << qMakePair(steps, pause); };
        // A copy for each row, so a colour chosen in one row is not the starting point of the
        // next.
        qel::SummaryDesignScheme scheme = design;
        TQELDetailSum w(nullptr, Sets(40), nullptr, scheme);
        w.show();
        if (r.sortFirst) {
            w.CriterionButton(2)->click();
            w.ApplyButton()->click();
            ASSERT_TRUE(w.SortedShown());
        }
        // Building and sorting report progress as well. Cleared here, the lists hold just what the
        // restyling adds.
        captions.clear();
        intervals.clear();
        finals.clear();
        const bool fontChange = r.fontChange;
        // Acts as the user of the dialog: it sets one colour and presses OK, without which the
        // click on DesignButton would not return.
        WhenModal<TQELDSumDesign>([fontChange](TQELDSumDesign* d) {
            qel::OpenColorChooserClient(QStringLiteral("TQELDSumDesign"))
                ->ApplySlotColor(fontChange ? QStringLiteral(" Data summary text")
                                            : QStringLiteral(" Data summary background"),
                    qel::clMaroon);
            d->OKButton->click();
        });
        w.DesignButton()->click();
        // Lines of the file-order list: 40 set lines, the header and the final blank.
        const int lines = int(w.List().Lines.size());
        // The interval grows with the lines to be measured, and both lists count when a sorted one
        // exists. If a list has 63 lines, that is 63 / 12 + 1 = 6 for one list and 126 / 16 + 1 =
        // 8 for two.
        const int interval = r.sortFirst ? 2 * lines / 16 + 1 : lines / 12 + 1;
        if (r.fontChange) {
            EXPECT_EQ(captions, QStringList { QStringLiteral("Updating summary") });
            // Each list's lines are measured again, each measurement a progress step.
            EXPECT_GE(intervals.size(), r.sortFirst ? 2 * lines : lines);
            EXPECT_TRUE(
                std::all_of(intervals.begin(), intervals.end(), [&](int i) { return i == interval; }));
        } else {
            EXPECT_TRUE(captions.isEmpty());
            EXPECT_TRUE(intervals.isEmpty());
        }
        // The closing call comes once in each row with the same arguments, also for a new
        // background, where no bar was set up.
        EXPECT_EQ(finals, (QList<QPair<int, int>> { qMakePair(24, 100) }));
        // A widget has the focus only in an active window, and whether a window becomes active
        // depends on the platform, hence the second condition.
        EXPECT_TRUE(w.DesignButton()->hasFocus() || !w.isActiveWindow());
    }
}

TEST_F(DetailSumWindowTest, RegressionCriterionButtonsMoveTowardsEachOther)
{
    qel::DetailSumInput data = Sets(6);
    qel::DetailSumInput reg = Sets(6);
    // The sets are the same in both windows, so a difference in the buttons comes from the kind of
    // file alone.
    reg.Kind = qel::DetailSumKind::Regression;
    TQELDetailSum d(nullptr, data, nullptr, design);
    TQELDetailSum r(nullptr, reg, nullptr, design);
    const auto y = [](TQELDetailSum& w, int i) { return w.CriterionButton(i)->geometry().top(); };
    const int step = y(d, 1) - y(d, 0);
    ASSERT_GT(step, 0);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(y(d, i) - y(d, i - 1), step);
    // isHidden tells whether a widget was hidden explicitly. isVisible would be false for all the
    // buttons, as neither window has been shown yet.
    EXPECT_TRUE(r.CriterionButton(1)->isHidden());
    EXPECT_TRUE(r.CriterionButton(3)->isHidden());
    EXPECT_EQ(r.CriterionButton(2)->text(), QStringLiteral("By X &values"));
    EXPECT_EQ(r.CriterionButton(4)->text(), QStringLiteral("By &Y values"));
    // File Order down and By Y values up, each by four fifths of a step; By X values stays.
    EXPECT_EQ(y(r, 0), y(d, 0) + 4 * step / 5);
    // With a step of 25, the tops at 0, 50 and 100 become 20, 50 and 80, so the three buttons left
    // are evenly spaced again.
    EXPECT_EQ(y(r, 2), y(d, 2));
    EXPECT_EQ(y(r, 4), y(d, 4) - 4 * step / 5);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        r.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&r, QStringLiteral("detailed_summary_regression")));
    }
}

TEST_F(DetailSumWindowTest, SortedDataListKeepsTheSelectedLineBelowTheTop)
{
    struct Row {
        const char* name;
        // A positive offset puts the top line after the selected one, which is then above the
        // view. With -5 the selected line is the sixth in the view.
        int topOffset; // top index relative to the selected line before the click
        bool movesToLineAbove; // the selected line ends one below the top
    };
    const Row rows[] = {
        { "selected line scrolled out above the view", 5, true },
        { "selected line in the middle of the view", -5, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int listed = 0;
        qel::SummaryHooks().SortedListing = [&](QWidget*, TQELDataGrid&, int) {
            ++listed;
            return false;
        };
        // Declared before the window, which is given a pointer to it, and therefore destroyed
        // after it.
        TQELDataGrid grid;
        grid.SetColCount(202);
        TQELDetailSum w(nullptr, Sets(200), &grid, design);
        w.resize(800, 500);
        w.show();
        QApplication::processEvents();
        TQELListBox* list = w.VisibleList();
        const int line = w.List().FirstSetLine() + 100;
        list->SetItemIndex(line);
        list->SetTopIndex(line + r.topOffset);
        // Read back because the list may limit the position asked for; the row in which nothing
        // moves is compared with this value.
        const int top = list->TopIndex();
        w.DataButton()->setEnabled(true);
        w.DataButtonClick();
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(list->ItemIndex(), line);
        if (r.movesToLineAbove)
            EXPECT_EQ(list->TopIndex(), line - 1);
        else
            EXPECT_EQ(list->TopIndex(), top);
    }
}

} // namespace

namespace {

// The window shown and active on a large screen, with the design's text at size.
struct ShownDetailSum {
    // Members are built in the order of declaration and destroyed in reverse, so the scheme exists
    // for as long as the window made from it.
    qel::SummaryDesignScheme scheme;
    std::unique_ptr<TQELDetailSum> w;
    ShownDetailSum(const qel::SummaryDesignScheme& design, int sets, const QString& header = QString())
        : scheme(design)
    {
        // A static member, set before the window is constructed so that the window is built for
        // the large screen.
        TQELDetailSum::ScreenSizeOverride = QSize(1800, 1000);
        qel::DetailSumInput in = Sets(sets);
        if (!header.isEmpty())
            in.DataHeader = header;
        w = std::make_unique<TQELDetailSum>(nullptr, in, nullptr, scheme);
        w->show();
        // The tests of focus and keys need an active window, which show alone does not ensure.
        QApplication::setActiveWindow(w.get());
    }
};

} // namespace

// A list wider than the window as designed widens the window; the controls of the panel stay
// centred under it.
TEST_F(DetailSumWindowTest, ControlsStayCentredInAWiderWindow)
{
    design.TextSize = 16;
    // The header breaks at the blank after the 60 letters, so its first line is a run of very wide
    // letters. That line is what makes the list wider than the panel needs.
    ShownDetailSum s(
        design, 40, QString(60, QLatin1Char('W')) + QStringLiteral(" second piece of the header"));
    TQELDetailSum& w = *s.w;
    QWidget* panel = w.CritGroupBox()->parentWidget();
    // Checks the setup: in a window no wider than the panel needs, the controls would look centred
    // whatever the code did.
    ASSERT_GT(w.width(), panel->sizeHint().width() + 40) << "the list widens the window";
    const int left = w.CritGroupBox()->x();
    int right = 0;
    // Geometry is relative to the parent, so only direct children can be compared in the
    // coordinates of the panel.
    for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible())
            right = std::max(right, c->geometry().right());
    // QRect::right is the last pixel inside, hence the - 1. In a panel 800 wide, a left edge at
    // 100 and a right edge at 699 leave 100 on both sides; the tolerance of 2 absorbs rounding.
    EXPECT_NEAR(left, panel->width() - 1 - right, 2);
}

// Alt with a navigation key scrolls the visible list whichever control has the focus, and the
// wheel over the panel scrolls it too; the selection and the focus stay.
TEST_F(DetailSumWindowTest, AltKeysAndTheWheelScrollTheListFromThePanel)
{
    ShownDetailSum s(design, 200);
    TQELDetailSum& w = *s.w;
    TQELListBox* list = w.VisibleList();
    const int selected = list->ItemIndex();
    // Radio buttons and push buttons are both tried, since a radio button uses the plain arrow
    // keys itself to move within its group.
    for (QWidget* focus : std::initializer_list<QWidget*> {
             w.CriterionButton(0), w.PrnRadioButton(), w.PCButton(), w.CloseButton() }) {
        SCOPED_TRACE(focus->metaObject()->className());
        focus->setFocus(Qt::TabFocusReason);
        // Starting at 10 leaves room to scroll both ways; from the top, Alt+Up could not show any
        // effect.
        list->SetTopIndex(10);
        QTest::keyClick(focus, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(list->TopIndex(), 11);
        QTest::keyClick(focus, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(list->TopIndex(), 10);
        QTest::keyClick(focus, Qt::Key_Home, Qt::AltModifier);
        EXPECT_EQ(list->TopIndex(), 0);
        EXPECT_EQ(w.focusWidget(), focus);
        EXPECT_EQ(list->ItemIndex(), selected);
    }
    list->SetTopIndex(10);
    QWidget* port = w.PCButton();
    const QPointF at(5, 5);
    // An angle of -120 is one notch towards the user and moves the list by three lines, from 10 to
    // 13. The event goes straight to the button, so the list can only move if the panel's side
    // passes the wheel on.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    EXPECT_EQ(list->TopIndex(), 13);
    EXPECT_EQ(list->ItemIndex(), selected);
}

// Entering the list from the keyboard while its selected set stands on the top line scrolls the
// list up by one line, so that the line above shows.
TEST_F(DetailSumWindowTest, EnteringTheListWithTheSelectionOnTopScrollsUpByOne)
{
    ShownDetailSum s(design, 200);
    TQELDetailSum& w = *s.w;
    TQELListBox* list = w.VisibleList();
    const int first = w.List().FirstSetLine();
    // Takes the focus out of the list, so that Tab can enter it again below.
    QTest::mouseClick(w.PrnRadioButton(), Qt::LeftButton);
    ASSERT_EQ(list->ItemIndex(), first);
    ASSERT_FALSE(list->hasFocus());
    // One key press per line, until the first set, which is the selected one, has become the top
    // line.
    for (int i = 0; i < first; ++i)
        QTest::keyClick(w.focusWidget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_EQ(list->TopIndex(), first);
    // The limit of 40 ends the loop if Tab does not lead to the list; the assertion after it then
    // fails and the test does not hang.
    for (int i = 0; i < 40 && !list->hasFocus(); ++i)
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->ItemIndex(), first);
    EXPECT_EQ(list->TopIndex(), first - 1);
}

// The file-order list advances the main window's progress bar once, then at every
// (NSets div 24 + 1)-th set line; a sort at every (NSets div 22 + 1)-th line of the sorted list.
TEST_F(DetailSumWindowTest, ProgressStepsOfBuildingAndSorting)
{
    QList<int> intervals;
    QStringList captions;
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    // Assigned before the window exists, because its constructor already builds the list and
    // reports progress.
    hooks.CheckProgress = [&](int interval) { intervals << interval; };
    hooks.SetupProgress = [&](const QString& c, int, int) { captions << c; };
    const int n = 300;
    TQELDetailSum w(nullptr, Sets(n), nullptr, design);
    // One call opens with interval 1, then one follows for each of the 300 sets with interval 300
    // / 24 + 1 = 13. The hook is thus called at each set line, and the interval is just its
    // argument.
    ASSERT_EQ(intervals.size(), n + 1);
    EXPECT_EQ(intervals.first(), 1);
    EXPECT_EQ(intervals.mid(1), QList<int>(n, n / 24 + 1));
    w.show();
    intervals.clear();
    QTest::mouseClick(w.CriterionButton(2), Qt::LeftButton);
    QTest::mouseClick(w.ApplyButton(), Qt::LeftButton);
    ASSERT_TRUE(w.SortedShown());
    EXPECT_EQ(captions.last(), QStringLiteral("Sorting Sets"));
    // Here the interval is 300 / 22 + 1 = 14, and there is no opening call as there was when
    // building.
    EXPECT_EQ(intervals, QList<int>(n, n / 22 + 1));
    intervals.clear();
    // Changing only the direction goes through the reversal, which has its own caption but reports
    // as many steps as a sort.
    QTest::mouseClick(w.DesRadioButton(), Qt::LeftButton);
    QTest::mouseClick(w.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(captions.last(), QStringLiteral("Reversing Sets"));
    EXPECT_EQ(intervals, QList<int>(n, n / 22 + 1));
}
