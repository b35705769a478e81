/*
 * Drives the colour chooser dialog with simulated keys, clicks and wheel events and watches what
 * it applies. The window title names the colour slot, the slot names the designers that may
 * receive the colour, and a registry tells which of those are open. Recording designers registered
 * under these names collect each applied colour, so a test can tell a mere scroll or focus change
 * from a real choice. The later tests run the dialog modally through ChooserRun, because focus and
 * scrolling are what they examine.
 */
#include "numeric/gui/QELFullColorDialogForm.h"

#include "common/ModalWatch.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

#include <vector>

namespace {

// A designer that records what the chooser applies to it.
struct Designer : qel::ColorChooserClient {
    // Holds one entry per call in call order, so a repeated or surplus application shows up in the
    // size.
    std::vector<std::pair<QString, TColor>> applied;
    void ApplySlotColor(const QString& slot, TColor color) override { applied.push_back({ slot, color }); }
};

// Ties a designer's registration to a scope. The registry is given a plain pointer, so the
// designer must be declared before this object; it then outlives the registration, and the
// destructor clears the name by registering null.
struct Registration {
    QString name;
    Registration(const QString& n, Designer& d)
        : name(n)
    {
        qel::RegisterColorChooserClient(n, &d);
    }
    ~Registration() { qel::RegisterColorChooserClient(name, nullptr); }
};

} // namespace

TEST(FullColorDialog, SlotTableRoutesCaptionsToDesigners)
{
    EXPECT_EQ(qel::ColorSlotDesigners(" Grid lines color"), QStringList { "TQELDataGridDesign" });
    EXPECT_EQ(qel::ColorSlotDesigners(" Bland-Altman summary heading"), QStringList { "TQELRSumDesign" });
    EXPECT_EQ(qel::ColorSlotDesigners(" Regression summary heading"), QStringList { "TQELRSumDesign" });
    // The order of the list is the order of precedence: when both designers are open, the first
    // one gets the colour.
    EXPECT_EQ(
        qel::ColorSlotDesigners(" Sorted data text"), QStringList({ "TQELVDataDesign", "TQELVBDataDesign" }));
    EXPECT_TRUE(qel::ColorSlotDesigners("Colors").isEmpty());
    EXPECT_EQ(qel::ColorChooserIdentifiers().size(), 52);
    EXPECT_EQ(qel::ColorChooserEntry(qel::clMaroon), 1);
    // Entry 0 also stands for a colour without an identifier, so the result 0 alone does not tell
    // the two cases apart.
    EXPECT_EQ(qel::ColorChooserEntry(qel::ColorValue(0x123456)), 0); // no identifier
}

TEST(FullColorDialog, OpeningAppliesNothingAndKeysApplyEachMove)
{
    Designer vdata, vbdata;
    Registration a("TQELVBDataDesign", vbdata);
    TQELFullColorDialog d;
    d.setWindowTitle(" Sorted data background");
    // The title has to be set before any key is sent, as it decides which slot the colours go to.
    d.SelectInitialColor(qel::ColorValue(0x123456));
    d.show();
    // Key events and focus depend on an active window, which a test run without a window manager
    // may not provide by itself.
    QApplication::setActiveWindow(&d);
    d.QELColorList()->setFocus();
    EXPECT_EQ(d.QELColorList()->ItemIndex(), 0);
    EXPECT_TRUE(vbdata.applied.empty());
    QTest::keyClick(d.QELColorList(), Qt::Key_Home); // already on the first entry: nothing
    QTest::keyClick(d.QELColorList(), Qt::Key_Up);
    EXPECT_TRUE(vbdata.applied.empty());
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    ASSERT_EQ(vbdata.applied.size(), 2u); // only the listing designer that is open
    EXPECT_EQ(vbdata.applied[0].second, qel::clMaroon);
    EXPECT_EQ(vbdata.applied[1].second, qel::clGreen);
    EXPECT_EQ(d.AppliedColor(), qel::clGreen);
    {
        // Registered while the dialog is already showing: the designer is looked up at each
        // application, not once when the dialog opens.
        Registration b("TQELVDataDesign", vdata); // the data listing designer takes precedence
        QTest::keyClick(d.QELColorList(), Qt::Key_End);
        ASSERT_EQ(vdata.applied.size(), 1u);
        EXPECT_EQ(vdata.applied[0].second, qel::clWindowText);
        // Still two entries, so the colour went to one designer and not to both.
        EXPECT_EQ(vbdata.applied.size(), 2u);
    }
}

TEST(FullColorDialog, CancelAtOnceAndUnknownCaptionApplyNothing)
{
    Designer grid;
    Registration r("TQELDataGridDesign", grid);
    {
        TQELFullColorDialog d;
        d.setWindowTitle(" Data color");
        d.SelectInitialColor(qel::clRed);
        EXPECT_EQ(d.QELColorList()->ItemIndex(), 9);
        EXPECT_EQ(d.SelectedColor(), qel::clRed);
        // The zero timer fires only once exec() runs its event loop, so the click reaches a dialog
        // that is already modal.
        QTimer::singleShot(0, &d, [&d] { d.CancelButton()->click(); });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_TRUE(grid.applied.empty());
    }
    TQELFullColorDialog d;
    d.setWindowTitle(" No such slot");
    d.show();
    QApplication::setActiveWindow(&d);
    d.QELColorList()->setFocus();
    QTest::keyClick(d.QELColorList(), Qt::Key_Down);
    EXPECT_TRUE(grid.applied.empty());
    // clNone is what AppliedColor() reports as long as no colour has reached a designer.
    EXPECT_EQ(d.AppliedColor(), qel::clNone);
}

TEST(FullColorDialog, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELFullColorDialog d;
    d.setWindowTitle(" Estimation summary headings");
    d.SelectInitialColor(qel::clNavy);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(qeltest::SaveScreenshot(&d, "colour-chooser"));
}

namespace {

// The chooser run modally over a recording designer; act runs once it shows, with the list
// holding the focus, and closes it.
struct ChooserRun {
    // Must stay declared before the registration: members are built in this order and destroyed in
    // reverse, so the name is cleared while the designer still exists.
    Designer designer;
    Registration registration { "TQELESumDesign", designer };

    void Run(TColor initial, const std::function<void(TQELFullColorDialog&)>& act)
    {
        TQELFullColorDialog d;
        d.setWindowTitle(" Estimation summary text");
        d.SelectInitialColor(initial);
        bool ran = false;
        new qeltest::ModalWatch([&](QWidget* w) {
            // Another widget may be reported first; only this dialog may be driven and closed.
            if (w != &d)
                return false;
            ran = true;
            QApplication::setActiveWindow(&d);
            d.QELColorList()->setFocus(Qt::ActiveWindowFocusReason);
            act(d);
            // Without this exec() would not return. A failed ASSERT inside act leaves only that
            // function, so the dialog is still closed.
            d.CancelButton()->click();
            return true;
        });
        d.exec();
        // Catches the case in which act was not run, where its expectations would otherwise be
        // skipped silently.
        EXPECT_TRUE(ran);
    }
};

// One wheel notch down (or up) over the list, from wherever the focus is.
void Wheel(TQELColorListBox* list, int notches)
{
    // The event goes to the viewport, the child widget that receives the mouse input of a Qt
    // scroll area. Sending it directly leaves the focus where it is.
    QWidget* port = list->viewport();
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        // 120 units make one notch, and a negative value scrolls down, so positive notches move
        // towards the end of the list.
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
    }
}

int VisibleRows(const TQELColorListBox* list)
{
    // Integer division drops a row that is only partly visible.
    return list->viewport()->height() / list->ItemHeight();
}

} // namespace

// A click into the list after it was scrolled with the wheel while another control had the
// focus selects and applies the entry under the pointer.
TEST(FullColorDialog, AClickAfterAWheelScrollTakesTheEntryUnderThePointer)
{
    ChooserRun run;
    run.Run(qel::clRed, [&](TQELFullColorDialog& d) {
        TQELColorListBox* list = d.QELColorList();
        // Moves the focus off the list, so that the later click is what brings it back.
        QTest::keyClick(&d, Qt::Key_Tab);
        ASSERT_FALSE(list->hasFocus());
        Wheel(list, 6);
        const int top = list->TopIndex();
        ASSERT_GT(top, 9) << "the selected entry has scrolled out of view";
        // Two rows below the top keeps the click clear of the upper edge. If the list scrolled
        // back to the selected entry 9 on gaining focus, another entry would lie under the
        // pointer.
        const int target = top + 2;
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(target)).center());
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(list->ItemIndex(), target);
        ASSERT_EQ(run.designer.applied.size(), 1u);
        TColor expected = 0;
        // The expected colour is read back from the identifier shown in the clicked row, so the
        // test needs no fixed colour for a position that depends on the dialog's height.
        ASSERT_TRUE(qel::IdentTextToColor(qel::ColorChooserIdentifiers()[target], expected));
        EXPECT_EQ(run.designer.applied[0].second, expected);
    });
}

// Entering the list from the keyboard after it was scrolled away from the selected entry brings
// that entry back with one neighbour showing beside it, and applies nothing.
TEST(FullColorDialog, EnteringFromTheKeyboardShowsTheEntryWithANeighbour)
{
    struct Row {
        const char* name;
        TColor initial;
        int entry;
        Qt::Key scroll; // with Alt, while the OK button has the focus
    };
    const Row rows[] = {
        { "entry above the view", qel::clRed, 9, Qt::Key_End },
        { "entry below the view", qel::clInfoText, 40, Qt::Key_Home },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ChooserRun run;
        run.Run(r.initial, [&](TQELFullColorDialog& d) {
            TQELColorListBox* list = d.QELColorList();
            ASSERT_EQ(list->ItemIndex(), r.entry);
            QTest::keyClick(&d, Qt::Key_Tab);
            ASSERT_TRUE(d.OKButton()->hasFocus());
            // Alt with Home or End scrolls the list from the button without changing its selected
            // entry, which is what takes the entry out of view.
            QTest::keyClick(d.OKButton(), r.scroll, Qt::AltModifier);
            const int rows = VisibleRows(list);
            // Makes sure the entry really is hidden; otherwise the checks below could pass without
            // any scrolling back.
            ASSERT_TRUE(r.entry < list->TopIndex() || r.entry >= list->TopIndex() + rows);
            QTest::keyClick(d.OKButton(), Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_TRUE(list->hasFocus());
            EXPECT_EQ(list->ItemIndex(), r.entry);
            // Entry 9 comes in from above and lands on the second row, so the top is 8. Entry 40
            // comes in from below: with 10 visible rows the top would be 40 - 10 + 2 = 32, the
            // view would show 32 to 41, and 40 would be the last row but one.
            if (r.entry < 20)
                EXPECT_EQ(list->TopIndex(), r.entry - 1) << "the entry on the second row";
            else
                EXPECT_EQ(list->TopIndex(), r.entry - rows + 2) << "the entry on the last row but one";
            EXPECT_TRUE(run.designer.applied.empty());
        });
    }
}

// Alt with Up or Down scrolls the list by one entry also while OK or Cancel has the focus.
TEST(FullColorDialog, AltArrowsScrollTheListFromTheButtons)
{
    ChooserRun run;
    run.Run(qel::clRed, [&](TQELFullColorDialog& d) {
        TQELColorListBox* list = d.QELColorList();
        for (QPushButton* b : { d.OKButton(), d.CancelButton() }) {
            SCOPED_TRACE(b->text().toStdString());
            b->setFocus(Qt::TabFocusReason);
            // Read anew for each button; the Up key then has to return to exactly this position.
            const int top = list->TopIndex();
            QTest::keyClick(b, Qt::Key_Down, Qt::AltModifier);
            EXPECT_EQ(list->TopIndex(), top + 1);
            EXPECT_TRUE(b->hasFocus());
            QTest::keyClick(b, Qt::Key_Up, Qt::AltModifier);
            EXPECT_EQ(list->TopIndex(), top);
            EXPECT_TRUE(b->hasFocus());
        }
        // Scrolling moved neither the selected entry nor any colour, although the list was
        // scrolled four times.
        EXPECT_EQ(list->ItemIndex(), 9);
        EXPECT_TRUE(run.designer.applied.empty());
    });
}
