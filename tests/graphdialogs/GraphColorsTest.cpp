/*
 * Tests the dialog that picks the twelve graph colours out of sixteen, shown as two-digit indexes
 * in an available list and a selected list. The selected list keeps 14 rows, a blank one at each
 * end, so with the first twelve colours loaded row r holds colour r - 1. Colours travel between
 * the lists by buttons or drops while SelColorCount tracks the filled rows, and OK needs all
 * twelve. Most tests call the dialog's handlers directly, and two draw single rows into an image
 * to check pixels. The reader of stored colour indexes is tested without the dialog.
 */
#include "graphdialogs/gui/QELGraphColorsForm.h"

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QStringList Texts(const QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Colours 0 to 11 in order, which leaves 12 to 15 for the available list.
std::array<int, 12> FirstTwelve()
{
    std::array<int, 12> a {};
    for (int i = 0; i < 12; ++i)
        a[i] = i;
    return a;
}

class GraphColorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The template is global, so it is reset to known colours for each test; the drawing tests
        // rely on its white background and black lines.
        WorkingTemplate = TGraphTemplate {};
        WorkingTemplate.BGColor = qel::clWhite;
        WorkingTemplate.GraphColor = qel::clBlack;
        WorkingTemplate.IDColor = qel::clBlack;
        dialog.setWindowTitle(QStringLiteral(" Variance function colors"));
        // The function count and the colours go in before show(), since showing the dialog fills
        // its lists from them.
        dialog.SelListBoxTag = 3;
        dialog.LoadColors(FirstTwelve());
        dialog.show();
        QApplication::setActiveWindow(&dialog);
    }

    // The centre of a row in viewport coordinates, the form in which the drag handlers take
    // positions.
    QPoint SelPoint(int row) const
    {
        return dialog.SelListBox->visualItemRect(dialog.SelListBox->item(row)).center();
    }
    QPoint BelowLastSelRow() const
    {
        const QRect last = dialog.SelListBox->visualItemRect(dialog.SelListBox->item(13));
        // Three pixels below blank row 13, but kept inside the viewport: with the row ending at
        // 250 and a viewport 252 high, min(253, 251) gives 251.
        return QPoint(
            last.center().x(), std::min(last.bottom() + 3, dialog.SelListBox->viewport()->height() - 1));
    }
    void RemoveColors(int n)
    {
        for (int i = 0; i < n; ++i) {
            // SelColorCount is also the row of the last filled position, because row 0 is blank.
            // It drops with each removal, so the loop takes colours off the end: RemoveColors(2)
            // frees 11, then 10.
            dialog.SelListBox->setCurrentRow(dialog.SelColorCount);
            dialog.RemoveButtonClick();
        }
    }

    TQELGraphColors dialog;
};

} // namespace

TEST_F(GraphColorsTest, OpeningFillsBothListsAndTwelveColoursBlockAdding)
{
    EXPECT_EQ(Texts(dialog.AvailListBox), QStringList({ "12", "13", "14", "15" }));
    ASSERT_EQ(dialog.SelListBox->count(), 14);
    EXPECT_EQ(dialog.SelListBox->item(0)->text(), "");
    EXPECT_EQ(dialog.SelListBox->item(1)->text(), "00");
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), "11");
    EXPECT_EQ(dialog.SelListBox->item(13)->text(), "");
    EXPECT_EQ(dialog.SelColorCount, 12);
    EXPECT_EQ(dialog.SelListBox->currentRow(), 1);
    EXPECT_TRUE(dialog.OKButton->isEnabled());

    // Entering the available list is what updates the Add button, so the handler is called before
    // the button is checked.
    dialog.AvailListBoxEnter();
    EXPECT_FALSE(dialog.AddButton->isEnabled()) << "all twelve positions filled";
    EXPECT_FALSE(dialog.SelListBoxDragOver(dialog.AvailListBox, SelPoint(5)));
    EXPECT_TRUE(dialog.SelListBoxDragOver(dialog.SelListBox, SelPoint(5))) << "reordering stays possible";
    // The direct call gets past the disabled button, so the handler itself has to refuse a
    // thirteenth colour.
    dialog.AddButtonClick();
    EXPECT_EQ(dialog.SelColorCount, 12);
}

TEST_F(GraphColorsTest, OkWithFewerThanTwelveIsRefusedSilently)
{
    RemoveColors(1);
    EXPECT_EQ(dialog.SelColorCount, 11);
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    // Enabled by force, so that accept() has to find the missing colour itself; it then keeps the
    // window open, switches OK off again and moves the focus to where a colour can be added.
    dialog.OKButton->setEnabled(true);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.AvailListBox);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible()) << "Cancel always closes";
}

TEST_F(GraphColorsTest, RemovingTheLastColourSelectsTheOneBefore)
{
    // Row 12 holds the last colour, 11. Nothing follows it to move up, so the selection steps back
    // to row 11 and the emptied row turns blank.
    dialog.SelListBox->setCurrentRow(12);
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.SelColorCount, 11);
    EXPECT_EQ(dialog.SelListBox->currentRow(), 11);
    EXPECT_EQ(dialog.SelListBox->count(), 14) << "the list keeps 14 rows";
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), "");
    EXPECT_EQ(Texts(dialog.AvailListBox), QStringList({ "11", "12", "13", "14", "15" }));

    // Row 4 holds 03; once it is removed 04 moves up into the same row.
    dialog.SelListBox->setCurrentRow(4);
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.SelListBox->currentRow(), 4) << "a middle colour keeps the row selected";
    EXPECT_EQ(dialog.SelListBox->item(4)->text(), "04");
}

TEST_F(GraphColorsTest, RemovingTheOnlyColourFocusesTheAvailableList)
{
    // Leaves colour 00 on row 1 as the only one.
    RemoveColors(11);
    ASSERT_EQ(dialog.SelColorCount, 1);
    const QString only = dialog.SelListBox->item(1)->text();
    dialog.SelListBox->setCurrentRow(1);
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.SelColorCount, 0);
    EXPECT_FALSE(dialog.SelListBox->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.AvailListBox);
    ASSERT_NE(dialog.AvailListBox->currentItem(), nullptr);
    EXPECT_EQ(dialog.AvailListBox->currentItem()->text(), only);
}

TEST_F(GraphColorsTest, ClearAllReturnsEveryColourInNumericOrder)
{
    dialog.SelListBox->setCurrentRow(3);
    // Puts the selected colours out of order, so a numeric result below cannot simply be the order
    // they were in.
    dialog.SelListBoxDragDrop(dialog.SelListBox, SelPoint(9)); // shuffle first
    dialog.ClearAllButtonClick();
    QStringList all;
    for (int i = 0; i < 16; ++i)
        all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(Texts(dialog.AvailListBox), all);
    EXPECT_EQ(dialog.SelColorCount, 0);
    EXPECT_EQ(dialog.AvailListBox->currentRow(), 0);
    EXPECT_EQ(dialog.SelListBox->count(), 14);
}

TEST_F(GraphColorsTest, DropsBelowTheLastFilledRowAppend)
{
    RemoveColors(2); // S = 10, "10" and "11" available
    dialog.AvailListBox->setCurrentItem(dialog.AvailListBox->findItems("11", Qt::MatchExactly).first());
    dialog.SelListBoxDragDrop(dialog.AvailListBox, BelowLastSelRow());
    EXPECT_EQ(dialog.SelColorCount, 11);
    EXPECT_EQ(dialog.SelListBox->item(11)->text(), "11") << "appended at S + 1";
    EXPECT_EQ(dialog.SelListBox->currentRow(), 11);

    // Row 2 holds 01. Dropped within the same list it goes behind the last filled row, 02 moves up
    // to row 2, and the count stays at 11.
    dialog.SelListBox->setCurrentRow(2);
    dialog.SelListBoxDragDrop(dialog.SelListBox, BelowLastSelRow());
    EXPECT_EQ(dialog.SelListBox->item(11)->text(), "01") << "moved to the end";
    EXPECT_EQ(dialog.SelListBox->item(2)->text(), "02");
    EXPECT_EQ(dialog.SelColorCount, 11);
}

TEST_F(GraphColorsTest, ReorderUpAndDownAndAddAtTheEnd)
{
    // A moved colour is inserted in front of the one it is dropped on. Up from 4 to 2 puts 03
    // before 01; down from 1 to 4 puts 00 before 03, so it ends on row 3 after the gap closes.
    struct Row {
        const char* name;
        int from, to;
        QStringList firstFour;
    };
    const Row rows[] = {
        { "up", 4, 2, { "00", "03", "01", "02" } },
        { "down", 1, 4, { "01", "02", "00", "03" } },
        { "same", 3, 3, { "00", "01", "02", "03" } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The dialog is shared by the rows and already visible, so the colours are loaded again
        // and FormShow() is called by hand to refill the lists.
        dialog.LoadColors(FirstTwelve());
        dialog.FormShow();
        dialog.SelListBox->setCurrentRow(r.from);
        dialog.SelListBoxDragDrop(dialog.SelListBox, SelPoint(r.to));
        // Starts at 1 to leave out the blank top row.
        EXPECT_EQ(Texts(dialog.SelListBox).mid(1, 4), r.firstFour);
        EXPECT_EQ(dialog.SelColorCount, 12);
    }

    // The last table row moved nothing, so the colours are in order and the one removed here, and
    // added back below, is 11.
    RemoveColors(1);
    dialog.AvailListBoxEnter();
    dialog.AvailListBox->setCurrentRow(0);
    EXPECT_TRUE(dialog.AddButton->isEnabled());
    dialog.AddButtonClick();
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), "11");
    EXPECT_TRUE(dialog.OKButton->isEnabled());
}

TEST_F(GraphColorsTest, MarkerLineFollowsTheFunctionCount)
{
    struct Row {
        const char* name;
        int tag;
        bool line;
    };
    const Row rows[] = { { "three functions", 3, true }, { "none", 0, false }, { "twelve", 12, false } };
    const QRect rect(0, 0, 57, 18);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The tag is the number of functions on the graph. Row 3 is the one drawn, so a count of 3
        // puts the line under it, while 0 and 12 must leave it unmarked.
        dialog.SelListBoxTag = r.tag;
        QImage image(rect.size(), QImage::Format_RGB32);
        QPainter p(&image);
        dialog.SelListBoxDrawItem(p, 3, rect);
        // Ends the painting before the pixels are read.
        p.end();
        // The line lies on the bottom two pixel rows, left of the label where nothing else is drawn.
        EXPECT_EQ(image.pixelColor(1, 17) == QColor(Qt::black), r.line);
        EXPECT_EQ(image.pixelColor(1, 16) == QColor(Qt::black), r.line);
        EXPECT_EQ(image.pixelColor(1, 8), QColor(Qt::white));
    }
}

TEST_F(GraphColorsTest, RowsShowTheColourOfTheirIndex)
{
    const QRect rect(0, 0, 37, 18);
    const int indexes[] = { 0, 4, 9, 15 };
    for (int index : indexes) {
        SCOPED_TRACE(index);
        dialog.AvailListBox->clear();
        dialog.AvailListBox->addItem(QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
        QImage image(rect.size(), QImage::Format_RGB32);
        // Grey differs from the white background, so a pixel the handler failed to paint would
        // show.
        image.fill(Qt::gray);
        QPainter p(&image);
        dialog.AvailListBoxDrawItem(p, 0, rect);
        p.end();
        // The pixel near the middle of the 37 x 18 row lies in the colour sample, the one at (1,
        // 1) in the margin around it.
        EXPECT_EQ(image.pixelColor(18, 9), qel::ToQColor(qel::ColorToRGB(ColorFromIndex(index))));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "template background";
    }
}

TEST(GraphColorIndexesTest, ReadingChecksEveryRow)
{
    QStringList good;
    // Twelve valid rows counting down from 15 in row 0 to 04 in row 11. Each case below changes
    // one row, so a refusal can be traced to that change.
    for (int i = 15; i >= 4; --i)
        good << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    struct Row {
        const char* name;
        int row;
        QString text;
        bool ok;
    };
    const Row rows[] = {
        { "all sound", 0, "15", true },
        { "not a number", 3, "x", false },
        { "empty row", 11, "", false },
        { "above 15", 0, "16", false },
        { "negative", 0, "-1", false },
        { "twice", 1, "15", false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QStringList texts = good;
        texts[r.row] = r.text;
        std::array<int, 12> indexes {};
        // A value outside 0 to 15, so untouched entries can be told from read ones.
        indexes.fill(-7);
        EXPECT_EQ(qel::ReadGraphColorIndexes(texts, indexes), r.ok);
        EXPECT_EQ(indexes[0], r.ok ? 15 : -7) << "a refused list leaves the caller's colours";
        if (r.ok) {
            // The last row must be read too: 04 gives 4 in spite of the leading zero.
            EXPECT_EQ(indexes[11], 4);
        }
    }
}

TEST_F(GraphColorsTest, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    EXPECT_TRUE(qeltest::SaveScreenshot(&dialog, QStringLiteral("GraphColors")));
}
