/*
 * Checks the dialog that puts 12 of 14 data style codes in order, the check of its result, the
 * opener that copies that result into a combo box, and the drawing of the symbols. Codes move
 * between an available and a selected list by buttons or by drag and drop, and OK needs all 12
 * positions filled. The lists show a code as a two-digit number one lower, so code 13 reads "12",
 * while the combo box holds the code itself. The fixture's tests call the dialog's handlers
 * directly; the opener's tests work on the modal dialog through a WhenModal action.
 */
#include "numeric/ColorsAndFonts.h"
#include "numeric/SymbolGeometry.h"
#include "numeric/gui/FontsGui.h"
#include "numeric/gui/SymbolDraw.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "shell/DataStylePickers.h"
#include "shell/MainGlobals.h"
#include "shell/QELDataStyleForm.h"
#include "common/TestSupport.h"
#include "WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shown when the dialog returns codes that fail the check; the wording must match exactly.
const QString CorruptText = QStringLiteral("An error has occurred with the data style specifications.  The "
                                           "original specifications will be retained.  "
                                           "Contact the program author if the problem persists.");

// Gives position i the code i. The array is used from index 1, as positions and codes both count
// from 1.
qel::GraphDataStyleArray DefaultStyles()
{
    qel::GraphDataStyleArray s;
    for (int i = 1; i <= 12; ++i)
        s[i] = i; // codes 13 and 14 stay available
    return s;
}

QStringList Texts(const QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// The members are destroyed in reverse order, so the dialog goes first, while its messages are
// still being recorded.
class DataStyleDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BeepOnError = true;
        // Drawing takes its colours from this global, so a change made by one test must not reach
        // the next.
        WorkingTemplate = TGraphTemplate {};
        dialog.setWindowTitle(QStringLiteral(" Select data styles"));
        dialog.LoadStyles(DefaultStyles());
        dialog.show();
        // Qt gives keyboard focus only within the active window, and the dialog tracks the active
        // list by focus.
        QApplication::setActiveWindow(&dialog);
    }

    // A point inside item Row of the selected list.
    QPoint SelPoint(int row) const
    {
        return dialog.SelListBox->visualItemRect(dialog.SelListBox->item(row)).center();
    }

    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    TQELDataStyle dialog;
};

} // namespace

// Codes 1 to 12 are selected and read "00" to "11", leaving 13 and 14 to be available as "12" and
// "13". The selected list keeps 14 rows throughout: the placeholder, 12 positions and one row
// below them.
TEST_F(DataStyleDialogTest, DefaultStylesLeaveTwoAvailableAndOKEnabled)
{
    EXPECT_EQ(Texts(dialog.AvailListBox), QStringList({ "12", "13" }));
    EXPECT_EQ(dialog.SelListBox->count(), 14);
    EXPECT_EQ(dialog.SelListBox->item(0)->text(), "") << "item 0 is the placeholder";
    EXPECT_EQ(dialog.SelListBox->item(1)->text(), "00");
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), "11");
    EXPECT_EQ(dialog.SelectedCount, 12);
    EXPECT_EQ(dialog.SelListBox->currentRow(), 1);
    EXPECT_EQ(dialog.ActiveStyleList, 2);
    EXPECT_TRUE(dialog.OKButton->isEnabled());
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    EXPECT_TRUE(dialog.RemoveButton->isEnabled());
    EXPECT_TRUE(dialog.ClearAllButton->isEnabled());
}

// The selection stays on the same row while a filled one is there and otherwise moves up by one.
// Removing row 12 leaves 11 filled rows, so row 11 becomes current.
TEST_F(DataStyleDialogTest, RemoveSelectsTheRemovedPositionOrTheOneAbove)
{
    dialog.SelListBox->setCurrentRow(12);
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.SelectedCount, 11);
    EXPECT_EQ(dialog.SelListBox->currentRow(), 11) << "the last filled position was removed";
    EXPECT_EQ(Texts(dialog.AvailListBox), QStringList({ "11", "12", "13" })) << "sorted in";
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    EXPECT_EQ(dialog.SelListBox->count(), 14);

    dialog.SelListBox->setCurrentRow(4);
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.SelListBox->currentRow(), 4);
    // Row 4 held "03"; the rows below moved up by one, so "04" now stands there.
    EXPECT_EQ(dialog.SelListBox->item(4)->text(), "04");
    EXPECT_EQ(dialog.focusWidget(), dialog.SelListBox);

    // Removing the only filled position hands the focus to the available list.
    dialog.ClearAllButtonClick();
    dialog.AvailListBox->setCurrentRow(3);
    dialog.AddButtonClick();
    ASSERT_EQ(dialog.SelectedCount, 1);
    dialog.SelListBox->setFocus();
    dialog.SelListBox->setCurrentRow(1);
    const QString code = dialog.SelListBox->item(1)->text();
    dialog.RemoveButtonClick();
    EXPECT_EQ(dialog.AvailListBox->currentItem()->text(), code);
    EXPECT_EQ(dialog.focusWidget(), dialog.AvailListBox);
}

TEST_F(DataStyleDialogTest, ClearAllEmptiesAndDisablesTheSelectedList)
{
    dialog.ClearAllButtonClick();
    EXPECT_EQ(dialog.SelectedCount, 0);
    EXPECT_EQ(dialog.AvailListBox->count(), 14);
    // Clearing blanks the rows but does not delete them, so 14 empty texts remain.
    EXPECT_EQ(Texts(dialog.SelListBox), QStringList(14, QString()));
    EXPECT_FALSE(dialog.SelListBox->isEnabled());
    EXPECT_FALSE(dialog.OKButton->isEnabled());
    EXPECT_EQ(dialog.AvailListBox->currentRow(), 0);
    EXPECT_EQ(dialog.AvailListBox->currentItem()->text(), "00");
    EXPECT_EQ(dialog.focusWidget(), dialog.AvailListBox);
    EXPECT_TRUE(dialog.AddButton->isEnabled());

    // Both buttons' handlers are called again on the empty list and must change nothing.
    dialog.RemoveButtonClick();
    dialog.ClearAllButtonClick();
    EXPECT_EQ(dialog.AvailListBox->count(), 14) << "nothing to remove";

    // Calling accept directly goes past the disabled OK button, so the dialog itself has to
    // refuse.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "OK is refused while positions are empty";
}

TEST_F(DataStyleDialogTest, AddAppendsAndIsRefusedWhenAllAreFilled)
{
    dialog.AvailListBox->setFocus();
    EXPECT_EQ(dialog.ActiveStyleList, 1);
    EXPECT_FALSE(dialog.AddButton->isEnabled());
    // With all 12 positions filled a drag from the available list is refused as well.
    EXPECT_FALSE(dialog.SelListBoxDragOver(dialog.AvailListBox, SelPoint(3)));
    dialog.AvailListBox->setCurrentRow(0);
    dialog.AddButtonClick();
    EXPECT_EQ(dialog.AvailListBox->count(), 2) << "Add does nothing with 12 filled";

    dialog.SelListBox->setFocus();
    dialog.SelListBox->setCurrentRow(2);
    // Returns "01", so the available list reads "01", "12", "13" and its row 2 is "13".
    dialog.RemoveButtonClick();
    dialog.AvailListBox->setFocus();
    dialog.AvailListBox->setCurrentRow(2); // "13"
    EXPECT_TRUE(dialog.AddButton->isEnabled());
    dialog.AddButtonClick();
    EXPECT_EQ(dialog.SelectedCount, 12);
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), "13") << "Add fills the first empty position";
    // Row 2 no longer exists once "13" has left, so the last of the two remaining rows is taken.
    EXPECT_EQ(dialog.AvailListBox->currentRow(), 1) << "the index is kept within the shorter list";
    EXPECT_EQ(dialog.focusWidget(), dialog.AvailListBox);
    EXPECT_TRUE(dialog.OKButton->isEnabled());
}

TEST_F(DataStyleDialogTest, DropsLandWithinTheFilledPositions)
{
    // Removing from the bottom, row 12 and then row 11, leaves "00" to "09" in rows 1 to 10.
    for (int i = 0; i < 2; ++i) {
        dialog.SelListBox->setCurrentRow(12 - i);
        dialog.RemoveButtonClick();
    }
    ASSERT_EQ(dialog.SelectedCount, 10);

    struct Row {
        const char* name;
        int from;
        int dropRow;
        int landsAt;
    };
    // Drops outside the filled rows are brought to the nearest one: row 13 becomes 10 and row 0
    // becomes 1. Dragging row 2 onto row 6 lands at 5, because taking the item out moves the
    // target up by one.
    const Row rows[] = {
        { "below the last filled position", 3, 13, 10 },
        { "on the placeholder", 5, 0, 1 },
        { "above the dragged item", 9, 2, 2 },
        { "below the dragged item", 2, 6, 5 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dialog.SelListBox->setCurrentRow(row.from);
        // Read anew each time, since the earlier drops have already changed the order.
        const QString code = dialog.SelListBox->item(row.from)->text();
        const QPoint p = SelPoint(row.dropRow);
        EXPECT_TRUE(dialog.SelListBoxDragOver(dialog.SelListBox, p));
        dialog.SelListBoxDragDrop(dialog.SelListBox, p);
        EXPECT_EQ(dialog.SelListBox->item(row.landsAt)->text(), code);
        EXPECT_EQ(dialog.SelListBox->currentRow(), row.landsAt);
        EXPECT_EQ(dialog.SelectedCount, 10);
        EXPECT_EQ(dialog.SelListBox->count(), 14);
    }

    // From the available list: onto a filled position, and below the last one.
    dialog.AvailListBox->setCurrentRow(0);
    const QString first = dialog.AvailListBox->item(0)->text();
    // A code from the other list is inserted at the row it is dropped on, so the filled count
    // grows from 10 to 11.
    dialog.SelListBoxDragDrop(dialog.AvailListBox, SelPoint(4));
    EXPECT_EQ(dialog.SelListBox->item(4)->text(), first);
    EXPECT_EQ(dialog.SelListBox->currentRow(), 4);
    EXPECT_EQ(dialog.SelectedCount, 11);
    dialog.AvailListBox->setCurrentRow(0);
    const QString next = dialog.AvailListBox->item(0)->text();
    dialog.SelListBoxDragDrop(dialog.AvailListBox, SelPoint(13));
    // With 11 rows filled, a drop below them lands in the first empty one, row 12, and completes
    // the selection.
    EXPECT_EQ(dialog.SelListBox->item(12)->text(), next);
    EXPECT_TRUE(dialog.OKButton->isEnabled());

    // A drop on the available list moves the selected code back.
    dialog.SelListBox->setCurrentRow(7);
    const QString back = dialog.SelListBox->item(7)->text();
    EXPECT_TRUE(dialog.AvailListBoxDragOver(dialog.SelListBox, QPoint(5, 5)));
    // The available list takes drops only from the selected list, not from itself.
    EXPECT_FALSE(dialog.AvailListBoxDragOver(dialog.AvailListBox, QPoint(5, 5)));
    dialog.AvailListBoxDragDrop(dialog.SelListBox, QPoint(5, 5));
    EXPECT_EQ(dialog.AvailListBox->currentItem()->text(), back);
    EXPECT_EQ(dialog.focusWidget(), dialog.AvailListBox);
}

// Draws single items into images and tests chosen pixels. The symbol is coloured only when data
// colours are on and monochrome is off, so the last row shows monochrome winning over data
// colours.
TEST_F(DataStyleDialogTest, TemplateColoursAndTheSeparatorLine)
{
    WorkingTemplate.BGColor = qel::clYellow;
    WorkingTemplate.GraphColor = qel::clBlack;
    WorkingTemplate.IDColor = qel::clBlue;
    WorkingTemplate.Colors[2] = qel::clRed; // function position 3
    dialog.Tag = 1;
    // The line is expected after this position: at the bottom of item 3 and at the top of item 4.
    dialog.SelListBoxTag = 3;
    const QRect item(0, 0, 100, 18);
    const int labelColumn = qel::PositionColumnWidth(dialog.SelListBox->font());
    // The symbol's centre lies two fifths of the way across the space to the right of the position
    // number.
    const int symbolX = labelColumn + (100 - labelColumn) * 2 / 5;

    struct Row {
        const char* name;
        bool mono;
        bool dataColors;
        QColor symbol;
    };
    const Row rows[] = { { "data colours", false, true, Qt::red },
        { "no data colours", false, false, Qt::black }, { "monochrome", true, true, Qt::black } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WorkingTemplate.Mono = row.mono;
        WorkingTemplate.DataColors = row.dataColors;
        QImage image(100, 18, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter painter(&image);
        dialog.SelListBoxDrawItem(painter, 3, item); // "02": code 3, a filled circle
        painter.end();
        EXPECT_EQ(image.pixelColor(symbolX, 9), row.symbol);
        EXPECT_EQ(image.pixelColor(99, 5), QColor(Qt::yellow)) << "the template background";
        EXPECT_EQ(image.pixelColor(50, 17), QColor(Qt::black)) << "separator along the bottom of position 3";
    }

    QImage below(100, 18, QImage::Format_RGB32);
    QPainter painter(&below);
    dialog.SelListBoxDrawItem(painter, 4, item);
    // Item 4 is drawn again with the line moved away to position 12, so its top row of pixels must
    // show the background.
    dialog.SelListBoxTag = 12;
    QImage none(100, 18, QImage::Format_RGB32);
    QPainter p2(&none);
    dialog.SelListBoxDrawItem(p2, 4, item);
    painter.end();
    p2.end();
    EXPECT_EQ(below.pixelColor(50, 0), QColor(Qt::black)) << "and along the top of position 4";
    EXPECT_EQ(none.pixelColor(50, 0), QColor(Qt::yellow)) << "no line at position 12";
}

// A result is taken whole or not at all. Each row replaces one text in a sound list, and the texts
// must be distinct numbers whose codes lie from 1 to 14.
TEST(DataStyleCodes, ResultsAreCheckedBeforeTheyAreTaken)
{
    const QStringList good = { "13", "12", "11", "10", "09", "08", "07", "06", "05", "04", "03", "02" };
    struct Row {
        const char* name;
        int index;
        QString text;
        bool ok;
    };
    // A text is one lower than its code, so "14" would give code 15 and "-1" code 0, just outside
    // either end.
    const Row rows[]
        = { { "sound", 0, "13", true }, { "duplicate", 1, "13", false }, { "not a number", 4, "x", false },
              { "empty", 11, "", false }, { "code 15", 3, "14", false }, { "code 0", 3, "-1", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList texts = good;
        texts[row.index] = row.text;
        qel::GraphDataStyleArray codes;
        // 99 is no valid code, so finding it afterwards proves that the array was not written. A
        // sound list turns its first text, "13", into code 14.
        codes[1] = 99;
        EXPECT_EQ(qel::ReadDataStyleCodes(texts, codes), row.ok);
        EXPECT_EQ(codes[1], row.ok ? 14 : 99) << "a refused result leaves the codes";
    }
}

namespace {

void WhenStylesShown(std::function<void(TQELDataStyle*)> action)
{
    qeltest::WhenModal<TQELDataStyle>(std::move(action));
}

} // namespace

// Opens the dialog three times on the same combo box: with a sound result, with a duplicate, and
// with Cancel. The later two must leave the list that the first produced.
TEST(DataStyleOpener, SoundResultRefillsTheComboAndACorruptOneKeepsIt)
{
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped(messages);
    BeepOnError = true;
    QComboBox combo;
    for (int i = 1; i <= 12; ++i)
        combo.addItem(QString::number(i));
    // A start at index 5 makes the return to 0 after a refill visible.
    combo.setCurrentIndex(5);

    QString caption;
    WhenStylesShown([&](TQELDataStyle* d) {
        caption = d->windowTitle();
        d->SelListBox->setCurrentRow(1);
        // The point lies far below the list, so code 1 goes to position 12 and the codes read 2 to
        // 12, then 1.
        d->SelListBoxDragDrop(d->SelListBox, QPoint(0, 10000)); // code 1 to the last position
        d->OKButton->click();
    });
    EXPECT_TRUE(ConfigureDataStyles(nullptr, &combo, QStringLiteral(" Select data styles"), 0, 12));
    EXPECT_EQ(caption, " Select data styles");
    EXPECT_EQ(combo.itemText(0), "2");
    EXPECT_EQ(combo.itemText(11), "1");
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_TRUE(messages.requests.isEmpty());
    EXPECT_EQ(QELDataStyle, nullptr);

    WhenStylesShown([&](TQELDataStyle* d) {
        // Two positions now show the same code. All 12 are still filled, so OK stays enabled and
        // the duplicate is found only when the result is read.
        d->SelListBox->item(2)->setText(d->SelListBox->item(1)->text());
        d->OKButton->click();
    });
    EXPECT_FALSE(ConfigureDataStyles(nullptr, &combo, QStringLiteral(" Select data styles"), 0, 12));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text, CorruptText);
    EXPECT_EQ(messages.beeps, 1);
    // The order from the first run, 2 then 3, shows that the refused result changed nothing.
    EXPECT_EQ(combo.itemText(0), "2");
    EXPECT_EQ(combo.itemText(1), "3");

    WhenStylesShown([&](TQELDataStyle* d) {
        d->ClearAllButtonClick();
        d->CloseButton->click();
    });
    EXPECT_FALSE(ConfigureDataStyles(nullptr, &combo, QStringLiteral(" Select data styles"), 0, 12));
    EXPECT_EQ(combo.count(), 12) << "Cancel keeps the combo box";
}

// Only a filled symbol colours its centre pixel blue; an outline leaves it in the background
// colour. The corner pixel lies outside each of these symbols and stays white.
TEST(SymbolDrawing, PickersDrawTheGeometryOfTheStyle)
{
    // A 20 x 18 area: c = 7, the square covers X - 7 .. X + 6.
    struct Row {
        const char* name;
        int style;
        bool centreFilled;
    };
    const Row rows[] = { { "filled square", 1, true }, { "outline square", 2, false },
        { "filled circle", 3, true }, { "outline diamond", 6, false }, { "filled upright cross", 11, true } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(20, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        qel::DrawStyleItem(painter, QRect(0, 0, 20, 18), row.style, { Qt::white, Qt::black, Qt::blue });
        painter.end();
        EXPECT_EQ(image.pixelColor(10, 9) == QColor(Qt::blue), row.centreFilled);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    }
    QImage square(20, 18, QImage::Format_RGB32);
    square.fill(Qt::white);
    QPainter painter(&square);
    qel::DrawDataSymbolIn(painter, 2, QRect(0, 0, 20, 18), Qt::black);
    painter.end();
    // Built around the same centre, X = 10 and Y = 9, to compare the drawn pixels with the
    // computed edges. The square covers 3 to 16, so Left is 3 and Right is 17: Left belongs to the
    // symbol, Right is the first pixel after it.
    const qel::SymbolShape shape = qel::DataSymbolShape(2, qel::SymbolSizesForArea(20, 18), 10, 9);
    EXPECT_EQ(square.pixelColor(shape.Left, 9), QColor(Qt::black));
    EXPECT_EQ(square.pixelColor(shape.Right - 1, 9), QColor(Qt::black));
    EXPECT_EQ(square.pixelColor(shape.Right, 9), QColor(Qt::white));
    EXPECT_EQ(square.pixelColor(shape.Left - 1, 9), QColor(Qt::white));
}
