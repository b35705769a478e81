/*
 * Works the Available and Selected set lists of an open histogram configure dialog with drops,
 * keys, wheel turns, clicks and focus changes. The fixture fills a grid with twelve sets, prepares
 * the histogram state and opens a plot window; a test then hands its steps to InDialog, which
 * opens the dialog, runs them and cancels. Entries start at row 1, after a blank head row and
 * before a blank tail, so row 0 and the last row are never entries. Focus decides which list is
 * active: 1 is Available, 2 is Selected.
 */
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistTestSets.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// Twelve sets: more than the Selected list (at most five) takes and than the Available list shows.
class HistSetLists : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        histtest::FourSetWindow::SetUp();
        // Any window the base class opened goes before its grid changes; the state is prepared
        // again and a new window built after the sets are in place.
        window.reset();
        grid.SetColCount(13);
        for (int s = 5; s <= 12; ++s) {
            grid.SetCells(s, 0, QStringLiteral("Set%1").arg(s));
            // 13 and 30 share no factor, so (r * 13) % 30 takes each value from 0 to 29 once and
            // no number repeats within a set. The factor runs from 0.94 to 1.056, which spreads
            // set 5 from 18.8 to 21.12.
            for (int r = 1; r <= 30; ++r)
                grid.SetCells(s, r, QString::number(4.0 * s * (1 + 0.004 * ((r * 13) % 30 - 15))));
        }
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use window
        // without a null check.
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    // Runs Step with the configure dialog active and cancels it.
    void InDialog(std::function<void(TQELHistConfig*)> Step)
    {
        bool ran = false;
        // Registered before the click, which returns only once the dialog is closed. A failed
        // ASSERT inside Step leaves Step alone, so reject still closes the dialog.
        histtest::WhenConfigShown([&](TQELHistConfig* d) {
            // Qt gives keyboard focus only within the active window, and the steps rely on
            // setFocus taking effect.
            QApplication::setActiveWindow(d);
            Step(d);
            ran = true;
            d->reject();
        });
        window->ConfigButtonClick();
        EXPECT_TRUE(ran);
    }
    static void SelectAvailable(TQELHistConfig* d, std::initializer_list<int> rows)
    {
        d->AvailListBox->setFocus();
        d->AvailListBox->clearSelection();
        for (int r : rows)
            d->AvailListBox->SetRowSelected(r, true);
    }
    static void Drop(TQELListBox* target, const char* from)
    {
        // The events keep only a pointer to the data, so it has to outlive both. The payload is
        // the number of the source list, "1" for Available and "2" for Selected.
        QMimeData data;
        data.setData(QStringLiteral("application/x-qel-histogram-sets"), from);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &drop);
    }
    static bool Key(TQELHistConfig* d, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Calls the dialog's handler directly, so the result tells whether it took the key and the
        // list's own key handling cannot blur the outcome.
        return d->SetListKey(QKeyEvent(QEvent::KeyPress, key, m));
    }
};

} // namespace

TEST_F(HistSetLists, DropsFollowTheRoomInTheSelectedList)
{
    InDialog([](TQELHistConfig* d) {
        ASSERT_EQ(d->ConfigAvailCount, 11); // set 1 is selected when the window opens
        ASSERT_EQ(d->ConfigSelCount, 1);
        // Never from itself; the Available list takes sets back from the Selected list.
        EXPECT_FALSE(d->SelListBoxDragOver(d->SelListBox));
        EXPECT_FALSE(d->AvailListBoxDragOver(d->AvailListBox));
        EXPECT_TRUE(d->AvailListBoxDragOver(d->SelListBox));
        SelectAvailable(d, { 1, 2, 3 });
        EXPECT_TRUE(d->SelListBoxDragOver(d->AvailListBox));
        Drop(d->SelListBox, "1");
        // Three sets move: 1 + 3 = 4 selected and 11 - 3 = 8 available.
        EXPECT_EQ(d->ConfigSelCount, 4);
        EXPECT_EQ(d->ConfigAvailCount, 8);
        EXPECT_EQ(d->ConfigActiveList, 2); // a real drop gives the target the focus
        // Four selected: two more do not fit, one does.
        SelectAvailable(d, { 1, 2 });
        // 4 + 2 = 6 is over the limit of five, and nothing is moved in part; the single set tried
        // further down makes exactly five.
        EXPECT_FALSE(d->SelListBoxDragOver(d->AvailListBox));
        EXPECT_FALSE(d->AddButton->isEnabled());
        Drop(d->SelListBox, "1");
        EXPECT_EQ(d->ConfigSelCount, 4);
        SelectAvailable(d, { 2 });
        EXPECT_TRUE(d->SelListBoxDragOver(d->AvailListBox));
        // Dropping selected sets back puts them at their place in the Available list.
        d->SelListBox->setFocus();
        d->SelListBox->clearSelection();
        // Row 1 is Set1, selected since the window opened. Going back it must come first among the
        // available sets, not after the last one.
        d->SelListBox->SetRowSelected(1, true);
        Drop(d->AvailListBox, "2");
        EXPECT_EQ(d->ConfigSelCount, 3);
        EXPECT_EQ(d->ConfigAvailCount, 9);
        EXPECT_EQ(d->AvailListBox->RowText(1).trimmed(), QStringLiteral("Set1"));
        EXPECT_EQ(d->ConfigActiveList, 1);
    });
}

TEST_F(HistSetLists, ADragEnablesAnEmptyTargetOnlyWhileItRuns)
{
    InDialog([](TQELHistConfig* d) {
        d->ClearAllButtonClick();
        ASSERT_EQ(d->ConfigSelCount, 0);
        EXPECT_FALSE(d->SelListBox->isEnabled());
        d->ListStartDrag(d->AvailListBox);
        EXPECT_TRUE(d->SelListBox->isEnabled());
        d->ListEndDrag(d->AvailListBox);
        EXPECT_FALSE(d->SelListBox->isEnabled());
        // A refused drop changes nothing.
        d->AvailListBox->clearSelection();
        // The payload names the Selected list itself, which is empty, and no available row is
        // selected either.
        Drop(d->SelListBox, "2");
        EXPECT_EQ(d->ConfigSelCount, 0);
    });
}

TEST_F(HistSetLists, KeysMoveOneSelectionWithinTheEntries)
{
    InDialog([](TQELHistConfig* d) {
        TQELListBox* a = d->AvailListBox;
        SelectAvailable(d, { 1 });
        a->SetItemIndex(1);
        ASSERT_TRUE(a->hasFocus());
        const int n = d->ConfigAvailCount;
        struct Row {
            int key;
            int to;
        };
        // Each row starts where the one before ended. With n = 11 the caret goes 1, 2, 11, 11, 10,
        // 1, 1, so Down at the last entry and Up at the first stay put and are still taken.
        const Row rows[] = { { Qt::Key_Down, 2 }, { Qt::Key_End, n }, { Qt::Key_Down, n },
            { Qt::Key_Up, n - 1 }, { Qt::Key_Home, 1 }, { Qt::Key_Up, 1 } };
        for (const Row& r : rows) {
            EXPECT_TRUE(Key(d, r.key)) << r.key;
            EXPECT_EQ(a->ItemIndex(), r.to) << r.key;
            int selected = 0;
            for (int i = 0; i < a->count(); ++i)
                selected += a->RowSelected(i) ? 1 : 0;
            EXPECT_EQ(selected, 1) << r.key;
            EXPECT_TRUE(a->RowSelected(r.to)) << r.key;
        }
        // Shift+Alt scrolls the Available list and leaves its selection.
        a->SetTopIndex(0);
        EXPECT_TRUE(Key(d, Qt::Key_End, Qt::ShiftModifier | Qt::AltModifier));
        // The table above ended on row 1, and scrolling to the end must not carry the caret along.
        EXPECT_EQ(a->ItemIndex(), 1);
        EXPECT_GT(a->TopIndex(), 0);
        EXPECT_TRUE(Key(d, Qt::Key_Home, Qt::ShiftModifier | Qt::AltModifier));
        EXPECT_EQ(a->TopIndex(), 0);
        // Other keys and Ctrl are left to the controls.
        EXPECT_FALSE(Key(d, Qt::Key_A));
        EXPECT_FALSE(Key(d, Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
    });
}

TEST_F(HistSetLists, TheWheelScrollsOnlyTheAvailableList)
{
    InDialog([](TQELHistConfig* d) {
        const QString before = d->BVSpinEdit->text();
        const QPointF at(5, 5);
        QWheelEvent down(at, d->BVSpinEdit->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        d->BVSpinEdit->setFocus();
        QApplication::sendEvent(d->BVSpinEdit, &down);
        EXPECT_EQ(d->BVSpinEdit->text(), before);
        TQELListBox* a = d->AvailListBox;
        a->setFocus();
        a->SetTopIndex(0);
        // The highest top row that still fills the list. One notch (120) scrolls three rows, or
        // fewer if the range is shorter; the second notch up then has nothing left to scroll and
        // must stop at 0.
        const int most = a->count() - a->VisibleRows();
        ASSERT_GT(most, 0);
        QApplication::sendEvent(a->viewport(), &down);
        EXPECT_EQ(a->TopIndex(), std::min(3, most));
        QWheelEvent up(at, a->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(a->viewport(), &up);
        QApplication::sendEvent(a->viewport(), &up);
        EXPECT_EQ(a->TopIndex(), 0);
    });
}

TEST_F(HistSetLists, ClicksOnTheBlankRowsLandOnTheNearestEntry)
{
    InDialog([](TQELHistConfig* d) {
        struct Row {
            const char* name;
            bool available;
            int clicked; // -1: the blank tail
            int to; // -1: the last entry
        };
        const Row rows[] = { { "available tail", true, -1, -1 }, { "available head", true, 0, 1 },
            { "available entry", true, 3, 3 }, { "selected tail", false, -1, -1 },
            { "selected head", false, 0, 1 } };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            TQELListBox* l = r.available ? d->AvailListBox : d->SelListBox;
            const int entries = r.available ? d->ConfigAvailCount : d->ConfigSelCount;
            ASSERT_GT(entries, 0);
            l->setFocus();
            ASSERT_TRUE(l->hasFocus());
            l->clearSelection();
            // ListClick is called without a mouse press, so the caret a press would have put on an
            // entry is set by hand.
            if (r.clicked == 3)
                l->SetItemIndex(3);
            // Scrolled down first, so that a click on the blank head has to bring the list back to
            // row 0.
            if (r.available)
                l->SetTopIndex(4);
            d->ListClick(l, r.clicked < 0 ? l->count() - 1 : r.clicked);
            const int to = r.to < 0 ? entries : r.to;
            EXPECT_EQ(l->ItemIndex(), to);
            EXPECT_TRUE(l->RowSelected(to));
            EXPECT_FALSE(l->RowSelected(0));
            EXPECT_FALSE(l->RowSelected(l->count() - 1));
            if (r.available && r.clicked == 0) {
                EXPECT_EQ(l->TopIndex(), 0);
            }
        }
        // A range that reached the blank tail keeps its entries.
        TQELListBox* a = d->AvailListBox;
        a->setFocus();
        a->clearSelection();
        for (int i = 2; i <= d->ConfigAvailCount; ++i)
            a->SetRowSelected(i, true);
        // Rows 2 to 11 are selected; collapsing them to the nearest entry would lose a range
        // dragged past the end.
        d->ListClick(a, a->count() - 1);
        for (int i = 2; i <= d->ConfigAvailCount; ++i)
            EXPECT_TRUE(a->RowSelected(i)) << i;
        EXPECT_FALSE(a->RowSelected(1));
        // Only the active list answers.
        d->SelListBox->clearSelection();
        a->setFocus();
        d->ListClick(d->SelListBox, 0);
        EXPECT_FALSE(d->SelListBox->RowSelected(1));
    });
}

TEST_F(HistSetLists, ScrollingAndMouseEntryKeepTheCaretOffTheBlankRows)
{
    InDialog([](TQELHistConfig* d) {
        TQELListBox* a = d->AvailListBox;
        const auto caretTo = [a](int row) {
            // NoUpdate moves the caret without touching the selection, which lets the test tell
            // the two apart.
            a->selectionModel()->setCurrentIndex(a->model()->index(row, 0), QItemSelectionModel::NoUpdate);
        };
        a->setFocus();
        a->clearSelection();
        a->SetRowSelected(5, true);
        a->SetTopIndex(0);
        caretTo(0);
        a->SetTopIndex(2);
        EXPECT_EQ(a->ItemIndex(), 1);
        caretTo(a->count() - 1);
        a->SetTopIndex(3);
        EXPECT_EQ(a->ItemIndex(), d->ConfigAvailCount);
        // The scroll moves the caret only.
        EXPECT_TRUE(a->RowSelected(5));
        EXPECT_FALSE(a->RowSelected(1));
        // Entered with the mouse the press places the caret; entered with the keyboard the caret
        // comes off the blank head.
        d->SelListBox->setFocus();
        caretTo(0);
        // The flag stands for a mouse press and is used up by the next focus change. With it the
        // caret stays on row 0 for the press to place; without it the same setFocus moves the
        // caret to row 1.
        d->ConfigListClicked = true;
        a->setFocus();
        EXPECT_FALSE(d->ConfigListClicked);
        EXPECT_EQ(a->ItemIndex(), 0);
        EXPECT_EQ(d->ConfigActiveList, 1);
        d->SelListBox->setFocus();
        caretTo(0);
        a->setFocus();
        EXPECT_EQ(a->ItemIndex(), 1);
    });
}
