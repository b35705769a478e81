#include "datafiles/gui/QELViewDataForm.h"

#include "platform/FormatSettings.h"
#include "platform/gui/QELListBox.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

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
            index[static_cast<std::size_t>(k)] = (k * 7) % N + 1;
        }
        w.SetValues(values, index);
        w.SetLabel()->setText("   Set:  QC 1");
        w.NLabel()->setText("   N = " + QString::number(N));
        w.Tag = N;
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
        TQELViewData::ScreenSizeOverride = QSize(1024, 768);
    }
    void TearDown() override { TQELViewData::ScreenSizeOverride = QSize(); }
};

} // namespace

TEST(SortedListingRow, Layout)
{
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
    EXPECT_EQ(l.Row(1), " 1.  Repl " + QString::number((12 * 7) % 12 + 1).rightJustified(2) + "     61.200");
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 1);
    l.w.done(3); // "E&xit To"
    EXPECT_EQ(l.w.Tag, 12);

    Listing m(12);
    m.w.DVListBox()->SetItemIndex(5);
    m.w.done(3);
    EXPECT_EQ(m.w.Tag, 5);
    Listing c(12);
    c.w.CloseButton()->click();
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
    EXPECT_LE(big.w.height(), H);
    EXPECT_GT(big.w.height(), H - 40);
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
    l.w.DVListBox()->SetItemIndex(90);
    l.w.DVListBox()->SetItemIndex(57);
    const int top = l.w.DVListBox()->TopIndex();
    qel::SetDecimalSeparator(QLatin1Char(','));
    l.w.UpdateDecimal('.', ',');
    EXPECT_EQ(l.w.MeanLabel()->text(), "   Mean = 60,5");
    EXPECT_EQ(l.w.CVLabel()->text(), "   CV =  >999%");
    EXPECT_EQ(l.w.DVListBox()->ItemIndex(), 57);
    EXPECT_EQ(l.w.DVListBox()->TopIndex(), top);
    EXPECT_GT(top, 0);
    EXPECT_TRUE(l.Row(57).endsWith("65,700"));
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
