/*
 * Checks the sorted-data listing window: the text of its rows, selection, reversing, keyboard and
 * wheel handling, its size, and its redrawing after a change of design or decimal separator. A
 * Listing fills a real window with computed values, so the expected rows can be worked out by
 * hand. Rows 0 and N + 1 are blank, so row k holds the kth value until the list is reversed. The
 * fixture fixes the separator and the screen size before each of its tests. Tests that type
 * through the focused control first show and activate the window.
 */
#include "datafiles/gui/QELViewDataForm.h"

#include "platform/FormatSettings.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/QELListBox.h"

#include "common/ProgressCalls.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <vector>

namespace {

qel::DVDesignScheme Design()
{
    qel::DVDesignScheme d;
    qel::SetSchemeDefaults(d);
    return d;
}

// A listing of N values v(k) = base + k / 10 with origin (k * 7) mod N + 1, opened as the
// listing command opens it.
struct Listing {
    TQELViewData w;
    explicit Listing(int N, double base = 60, int decimals = 3, int width = 8, bool regression = false)
        : w(nullptr, Design(), regression)
    {
        std::vector<double> values(static_cast<std::size_t>(N) + 1, 0.0);
        std::vector<int> index(static_cast<std::size_t>(N) + 1, 0);
        for (int k = 1; k <= N; ++k) {
            values[static_cast<std::size_t>(k)] = base + k / 10.0;
            // For N = 12 and k = 7 this is 49 mod 12 + 1 = 2. The result stays within 1..N, and no
            // two rows share it as long as N is not a multiple of 7.
            index[static_cast<std::size_t>(k)] = (k * 7) % N + 1;
        }
        w.SetValues(values, index);
        w.SetLabel()->setText("   Set:  QC 1");
        w.NLabel()->setText("   N = " + QString::number(N));
        w.Tag = N;
        // The digits in N give the width of the rank and origin columns: 2 for N = 12, so rank 7
        // is padded with one blank.
        w.SetLabelTag = static_cast<int>(QString::number(N).size());
        w.NLabelTag = width;
        w.MeanLabelTag = decimals;
        w.SDLabelTag = 30;
        w.SetLabels();
        w.MakeListBox();
        w.CheckFormSize();
    }
    QString Row(int i) { return w.DVListBox()->RowText(i); }
};

class ViewData : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::SetDecimalSeparator(QLatin1Char('.'));
        // The window height is limited by the screen size, so a fixed size keeps the limits
        // independent of the real screen.
        TQELViewData::ScreenSizeOverride = QSize(1024, 768);
    }
    void TearDown() override { TQELViewData::ScreenSizeOverride = QSize(); }
};

} // namespace

TEST(SortedListingRow, Layout)
{
    // The rank k stands in a field of L characters and the origin in one of O, and three blanks
    // precede the value field. With W = 8 and D = 3, 67.35 becomes 67.350 with two more blanks
    // before it. In the third row W is 0 and B gives the width: 41.6 rounds to 42 in four
    // characters. A value too long for its field, 123456.00 in five, is shown as five asterisks.
    struct Row {
        const char* name;
        int k, L;
        bool reg;
        int origin, O;
        double value;
        int W, D, B;
        const char* text;
    } rows[] = {
        { "the example row", 7, 2, false, 11, 2, 67.35, 8, 3, 0, " 7.  Repl 11     67.350" },
        { "a pair of a regression file", 12, 2, true, 3, 2, -1.5, 6, 1, 0, "12.  Pair  3     -1.5" },
        { "integers in the width of the largest", 3, 3, false, 120, 3, 41.6, 0, 0, 4,
            "  3.  Repl 120     42" },
        { "too wide for its field", 1, 1, false, 1, 1, 123456.0, 5, 2, 0, "1.  Repl 1   *****" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qel::SortedListingRow(r.k, r.L, r.reg, r.origin, r.O, r.value, r.W, r.D, r.B),
            QString::fromLatin1(r.text));
    }
}

TEST_F(ViewData, RowsWithBlankMarginsAndNegativeWidening)
{
    Listing l(12);
    ASSERT_EQ(l.w.DVListBox()->count(), 14);
    EXPECT_EQ(l.Row(0), QString(100, ' '));
    EXPECT_EQ(l.Row(13), QString(100, ' '));
    EXPECT_EQ(l.Row(7), " 7.  Repl " + QString::number((7 * 7) % 12 + 1).rightJustified(2) + "     60.700");
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);

    Listing n(3, -2); // the smallest value is negative: one character wider
    EXPECT_EQ(n.Row(1), "1.  Repl 2   " + QStringLiteral("-1.900").rightJustified(9));
    EXPECT_EQ(n.Row(3), "3.  Repl 1   " + QStringLiteral("-1.700").rightJustified(9));
}

TEST_F(ViewData, ReverseAndExitReturnTheAscendingRank)
{
    Listing l(12);
    l.w.ReverseButtonClick();
    EXPECT_TRUE(l.w.ListReversed());
    // Reversing moves the values but not the printed numbers: row 1 still reads 1 and now holds
    // the largest value, 60 + 1.2 = 61.2.
    EXPECT_EQ(l.Row(1), " 1.  Repl " + QString::number((12 * 7) % 12 + 1).rightJustified(2) + "     61.200");
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);
    l.w.done(3); // "E&xit To"
    // Tag hands back the rank in ascending order, so row 1 of the reversed list of 12 returns 12 +
    // 1 - 1 = 12.
    EXPECT_EQ(l.w.Tag, 12);

    Listing m(12);
    m.w.DVListBox()->SetItemIndex(5);
    m.w.done(3);
    EXPECT_EQ(m.w.Tag, 5);
    Listing c(12);
    c.w.CloseButton()->click();
    // Closing without a choice returns 0, which is no valid rank.
    EXPECT_EQ(c.w.Tag, 0);
}

TEST_F(ViewData, BlankRowsAreNeverLeftSelected)
{
    Listing l(12);
    l.w.show();
    QApplication::setActiveWindow(&l.w);
    l.w.DVListBox()->setFocus();
    l.w.DVListBox()->setCurrentRow(0);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);
    l.w.DVListBox()->setCurrentRow(13);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 12);
    QTest::keyClick(&l.w, Qt::Key_Down);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 12);
    QTest::keyClick(&l.w, Qt::Key_Home);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);
    QTest::keyClick(&l.w, Qt::Key_Up);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);
    QTest::keyClick(&l.w, Qt::Key_End);
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 12);
}

TEST_F(ViewData, LongListingGrowsTo86PercentAndScrolls)
{
    Listing small(12);
    Listing big(1000);
    const int H = 768 * 86 / 100;
    // the window with its caption stays within 86 % of the screen height
    const int caption = big.w.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    ASSERT_GT(caption, 0);
    EXPECT_LE(big.w.height() + caption, H);
    // The lower bound shows that the window really grew to the limit: with its caption it must be
    // more than 620 and at most 660 high, 660 being 768 * 86 / 100 in whole numbers.
    EXPECT_GT(big.w.height() + caption, H - 40);
    EXPECT_LT(small.w.height(), big.w.height());
    // the content width gains the scroll bar
    EXPECT_GE(big.w.width(), small.w.width());
}

TEST_F(ViewData, DecimalChangeKeepsSelectionAndConvertsFirstSeparator)
{
    Listing l(100);
    l.w.MeanLabel()->setText("   Mean = 60.5");
    l.w.CVLabel()->setText("   CV =  >999%");
    l.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.w));
    // Going to 90 first scrolls the list down, so selecting 57 afterwards leaves a top row other
    // than 0. Without that, an unchanged top row would prove little.
    l.w.DVListBox()->SetItemIndex(90);
    l.w.DVListBox()->SetItemIndex(57);
    const int top = l.w.DVListBox()->TopIndex();
    qel::SetDecimalSeparator(QLatin1Char(','));
    // The global separator is changed first, because the rows are to come out with the comma: row
    // 57 is 60 + 5.7, shown as 65,700. The CV text has no separator and must stay as it is.
    l.w.UpdateDecimal('.', ',');
    EXPECT_EQ(l.w.MeanLabel()->text(), "   Mean = 60,5");
    EXPECT_EQ(l.w.CVLabel()->text(), "   CV =  >999%");
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 57);
    EXPECT_EQ(l.w.DVListBox()->TopIndex(), top);
    EXPECT_GT(top, 0);
    EXPECT_TRUE(l.Row(57).endsWith("65,700"));
}

namespace {

// The listing shown and active, as the window manager leaves a new modal window.
void ShowActive(TQELViewData& w)
{
    w.show();
    // A failed ASSERT ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    w.DVListBox()->setFocus();
}

QWidget* Focused()
{
    return QApplication::focusWidget();
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
}

void WheelDown(QWidget* target)
{
    QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

// The keys reach the window before the list or the button with the focus: Alt scrolls and leaves
// the selection, the plain keys move the selection page by page, and the wheel scrolls three rows
// wherever it turns.
TEST_F(ViewData, KeysAndWheelThroughTheFocusedControl)
{
    Listing l(100);
    ASSERT_NO_FATAL_FAILURE(ShowActive(l.w));
    TQELListBox* b = l.w.DVListBox();
    const int v = b->height() / b->ItemHeight(); // the rows one page moves
    ASSERT_GT(v, 2);
    ASSERT_LT(3 * v, 100);
    const int bottom = b->count() - b->VisibleRows(); // the top row that shows the last blank row
    // The steps run on one list, each from where the last one ended. With v = 20, Page Down
    // selects 21 with top row 20, the next gives 41 and 40, and Page Up returns to 21 and 20.
    struct Step {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int selection, top;
        int scrolledTo = -1; // the top row before the key, when it is set
    } steps[] = {
        { "Page Down", Qt::Key_PageDown, Qt::NoModifier, 1 + v, v },
        { "Page Down again", Qt::Key_PageDown, Qt::NoModifier, 1 + 2 * v, 2 * v },
        { "Page Up", Qt::Key_PageUp, Qt::NoModifier, 1 + v, v },
        { "Alt+Down scrolls only", Qt::Key_Down, Qt::AltModifier, 1 + v, v + 1 },
        { "Alt+Page Down", Qt::Key_PageDown, Qt::AltModifier, 1 + v, 2 * v + 1 },
        { "Alt+Home", Qt::Key_Home, Qt::AltModifier, 1 + v, 0 },
        { "Page Up to the first", Qt::Key_PageUp, Qt::NoModifier, 1, 0 },
        { "End", Qt::Key_End, Qt::NoModifier, 100, bottom },
        { "Up", Qt::Key_Up, Qt::NoModifier, 99, bottom },
        { "Down onto the last shows the blank row", Qt::Key_Down, Qt::NoModifier, 100, bottom, bottom - 1 },
        { "Home", Qt::Key_Home, Qt::NoModifier, 1, 0 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Only the second Down step sets this: one row short of the bottom the last blank row is
        // hidden, so the key has to scroll to show it.
        if (step.scrolledTo >= 0)
            b->SetTopIndex(step.scrolledTo);
        Key(step.key, step.modifiers);
        EXPECT_EQ(b->ItemIndex(), step.selection);
        EXPECT_EQ(b->TopIndex(), step.top);
        EXPECT_EQ(Focused(), b);
    }
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), l.w.CloseButton());
    // The list is at its top after Home, so the offsets add up from 0: v, then v + 3 and v + 6.
    Key(Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(b->TopIndex(), v) << "Alt+Page Down on a button";
    WheelDown(l.w.CloseButton());
    EXPECT_EQ(b->TopIndex(), v + 3) << "the wheel over a button";
    WheelDown(b->viewport());
    EXPECT_EQ(b->TopIndex(), v + 6) << "the wheel over the list";
    EXPECT_EQ(b->ItemIndex(), 1);
    EXPECT_EQ(Focused(), l.w.CloseButton());
}

// Back in the list from the keyboard, a selection scrolled out of view comes back into view with
// one more row beside it; the first value brings the top blank row.
TEST_F(ViewData, EnteringTheListShowsTheSelection)
{
    Listing l(100);
    ASSERT_NO_FATAL_FAILURE(ShowActive(l.w));
    TQELListBox* b = l.w.DVListBox();
    const int rows = b->VisibleRows();
    b->SetItemIndex(50);
    Key(Qt::Key_Tab);
    // Row 50 now lies above the first visible row. Coming back puts it second from the top, so the
    // top row is 50 - 1 = 49.
    b->SetTopIndex(70);
    Key(Qt::Key_Backtab);
    ASSERT_EQ(Focused(), b);
    EXPECT_EQ(b->ItemIndex(), 50);
    EXPECT_EQ(b->TopIndex(), 49) << "from below the view";

    Key(Qt::Key_Tab);
    // Now row 50 lies below the view and returns as the last but one. With 20 visible rows the top
    // would be 50 - 20 + 2 = 32 and the last row shown 51.
    b->SetTopIndex(0);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(b->ItemIndex(), 50);
    EXPECT_EQ(b->TopIndex(), 50 - rows + 2) << "from above the view";

    Key(Qt::Key_Home);
    Key(Qt::Key_Tab);
    b->SetTopIndex(20);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(b->ItemIndex(), 1);
    EXPECT_EQ(b->TopIndex(), 0);
}

// A new design from the designer is drawn as far as it changed: a new list font rebuilds the list
// under the progress bar, a new heading font with a new background takes both.
TEST_F(ViewData, DesignerResultIsDrawn)
{
    qeltest::ProgressCalls progress;
    Listing l(100);
    ASSERT_NO_FATAL_FAILURE(ShowActive(l.w));
    progress.calls.clear(); // the listing's own first filling
    qel::DVDesignScheme next = l.w.Design();
    next.DVHeadSize = next.DVHeadSize + 2;
    next.DVBGColor = qel::clYellow;
    // next is captured by reference, so the change of list font further down reaches the second
    // click through the same hook. The hook is static and must be cleared before next goes out of
    // scope.
    TQELViewData::OpenDesigner = [&next](TQELViewData*, qel::DVDesignScheme& s) {
        s = next;
        return true;
    };
    QTest::mouseClick(l.w.DesignButton(), Qt::LeftButton);
    EXPECT_EQ(l.w.DVListBox()->palette().color(QPalette::Base), qel::ToQColor(qel::clYellow));
    // No progress calls means the list was recoloured without being filled again.
    EXPECT_TRUE(progress.calls.isEmpty());

    next.DVTextSize = next.DVTextSize + 2;
    QTest::mouseClick(l.w.DesignButton(), Qt::LeftButton);
    TQELViewData::OpenDesigner = nullptr;
    QStringList expected { "setup Updating summary 100 4", "update" };
    for (int k = 1; k <= 100; ++k)
        expected << QStringLiteral("check %1").arg(100 / 20 + 1);
    expected << "finalise 24 100";
    EXPECT_EQ(progress.calls, expected);
    EXPECT_TRUE(l.w.DesignButton()->isEnabled());
}

// The window fits itself again when it is drawn on a screen of another size.
TEST_F(ViewData, ListingFitsItselfAgainToAChangedScreen)
{
    Listing l(1000);
    ASSERT_NO_FATAL_FAILURE(ShowActive(l.w));
    EXPECT_LE(l.w.height(), 768 * 86 / 100);
    TQELViewData::ScreenSizeOverride = QSize(800, 400);
    // update() only posts the repaint; the window is drawn, and fitted again, when processEvents
    // runs. The limit is then 400 * 86 / 100 = 344, down from 660.
    l.w.update();
    QApplication::processEvents();
    EXPECT_LE(l.w.height(), 400 * 86 / 100);
    EXPECT_GT(l.w.height(), 400 * 86 / 100 - 40);
}

TEST_F(ViewData, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    Listing l(12);
    l.w.MeanLabel()->setText("   Mean = 60.65");
    l.w.SDLabel()->setText("   SD = 0.361");
    l.w.CVLabel()->setText("   CV = 0.60%");
    l.w.SetLabels();
    l.w.CheckFormSize();
    l.w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l.w));
    ASSERT_TRUE(qeltest::SaveScreenshot(&l.w, "sorted-listing"));
}
