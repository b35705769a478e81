/*
 * Checks how the histogram window marks the label being positioned while the graph dialog is open.
 * The fixture switches the labels on for the single and the multiple histogram and redraws.
 * Compare then sets the shown picture against the stored clean drawing, pixel by pixel, and sorts
 * the differences into those on a label's border and those elsewhere. The tests take these figures
 * and the global HighlightedLabel inside the dialog and judge them after it has closed.
 */
#include "histograms/HistTestSets.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "platform/gui/QELListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>

namespace {

class HistGraphHighlight : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        histtest::FourSetWindow::SetUp();
        // Types 1 and 5 are those of design codes 100 and 500, the two plots used here. The
        // options are set before DisplayHist so that the drawing already has the labels.
        for (const int t : { 1, 5 }) {
            qel::HistOptionsRef().HistShowLabels[std::size_t(t)] = true;
            qel::HistOptionsRef().HistIDStyle[std::size_t(t)] = 4;
            qel::HistOptionsRef().HistLabelID[std::size_t(t)] = true;
        }
        window->DisplayHist();
    }
    void TearDown() override
    {
        histtest::FourSetWindow::TearDown();
        // The number of the marked label is global and would otherwise reach the next test.
        qel::HistUnit().HighlightedLabel = 0;
    }
    // Multiple histograms of all four sets.
    void AllSets()
    {
        // Queued before the click because the configure dialog runs its own loop; accepting it
        // there lets the click return with the new design.
        histtest::WhenConfigShown([](TQELHistConfig* d) {
            d->AvailListBox->setFocus();
            d->AddAllButtonClick();
            d->accept();
        });
        window->ConfigButtonClick();
        ASSERT_EQ(qel::HistDesignCodeRef(), 500);
    }
    static void WhenShown(std::function<void(TQELHistGraphBase*)> Step)
    {
        QTimer::singleShot(0, [Step] {
            ASSERT_NE(QELHistGraph, nullptr);
            Step(QELHistGraph);
            // The dialog is closed here, so the steps passed in must not close it themselves.
            QELHistGraph->reject();
        });
    }
    // Pixels of the picture that differ from the clean drawing, inside and outside the border
    // of Box; Inverted: every border pixel is the inverse of the clean one.
    struct Marks {
        int OnBorder = 0, Elsewhere = 0;
        bool Inverted = true;
    };
    Marks Compare(const QRect& Box) const
    {
        Marks m;
        // Both images are brought to one format, so equal colours have equal pixel values and the
        // alpha byte plays no part.
        const QImage now = window->HistImage->Picture.convertToFormat(QImage::Format_RGB32);
        const QImage clean = window->StoreImage.convertToFormat(QImage::Format_RGB32);
        const QRect& b = Box;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                // A frame one pixel wide. QRect's right and bottom are the last pixels inside it:
                // left 10 and width 5 give right 14.
                const bool border = ((x == b.left() || x == b.right()) && y >= b.top() && y <= b.bottom())
                    || ((y == b.top() || y == b.bottom()) && x >= b.left() && x <= b.right());
                const QRgb a = now.pixel(x, y), c = clean.pixel(x, y);
                // White, FFFFFF, must have become black, 000000, and the reverse. A single border
                // pixel that is not the inverse clears the flag for good; a box outside the
                // picture would leave it true, so OnBorder has to be tested with it.
                if (border)
                    m.Inverted = m.Inverted && (a & 0xFFFFFF) == (~c & 0xFFFFFF);
                if (a != c)
                    ++(border ? m.OnBorder : m.Elsewhere);
            }
        return m;
    }
};

} // namespace

TEST_F(HistGraphHighlight, TheLabelBeingPositionedIsMarkedAndResetGraphClearsIt)
{
    ASSERT_EQ(qel::HistDesignCodeRef(), 100);
    ASSERT_GE(qel::HistUnit().L.NumLabels, 1);
    Marks single, cleared;
    int marked = -1;
    WhenShown([&](TQELHistGraphBase* d) {
        d->HighLight();
        // Read before ResetGraph, which sets the number back to 0.
        marked = qel::HistUnit().HighlightedLabel;
        single = Compare(window->HEID[1]->geometry());
        d->ResetGraph();
        cleared = Compare(window->HEID[1]->geometry());
    });
    window->GraphButtonClick();
    EXPECT_EQ(marked, 1);
    // One histogram: only the label's bounds, inverted.
    EXPECT_GT(single.OnBorder, 0);
    EXPECT_TRUE(single.Inverted);
    EXPECT_EQ(single.Elsewhere, 0);
    EXPECT_EQ(cleared.OnBorder + cleared.Elsewhere, 0);
    EXPECT_EQ(qel::HistUnit().HighlightedLabel, 0);
}

TEST_F(HistGraphHighlight, MultipleHistogramsMarkTheLabelsHistogramInBold)
{
    AllSets();
    ASSERT_GE(qel::HistUnit().L.NumLabels, 2);
    Marks first, second;
    int afterMove = -1, afterSame = -1;
    WhenShown([&](TQELHistGraphBase* d) {
        d->HighLight();
        first = Compare(window->HEID[1]->geometry());
        // Another label moves the mark; the same one again leaves it.
        d->IDNoSpinEdit->setValue(2);
        // Nothing but the change of the spin box has moved the mark here; HighLight is called
        // again further down.
        afterMove = qel::HistUnit().HighlightedLabel;
        second = Compare(window->HEID[2]->geometry());
        d->HighLight();
        afterSame = qel::HistUnit().HighlightedLabel;
    });
    window->GraphButtonClick();
    // The bold outline may cross the label's bounds: the border is marked, not all inverted.
    EXPECT_GT(first.OnBorder, 0);
    EXPECT_GT(first.Elsewhere, 0);
    EXPECT_EQ(afterMove, 2);
    EXPECT_GT(second.OnBorder, 0);
    EXPECT_GT(second.Elsewhere, 0);
    EXPECT_EQ(afterSame, 2);
    // Closing the dialog leaves the picture as drawn.
    EXPECT_EQ(window->HistImage->Picture, window->StoreImage);
}

TEST_F(HistGraphHighlight, FocusOnTheLabelControlsKeepsTheMark)
{
    bool markedOnEntry = false, keptAmongThem = false, clearedOnLeaving = false, markedAfterApply = false;
    WhenShown([&](TQELHistGraphBase* d) {
        // Focus events reach the controls in the active window, and the mark follows those events.
        QApplication::setActiveWindow(d);
        d->IDXPosEdit->setFocus();
        // The focus change may leave work in the event queue, so it is run before the global is
        // read.
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), d->IDXPosEdit);
        markedOnEntry = qel::HistUnit().HighlightedLabel == 1;
        d->IDYPosEdit->setFocus();
        QApplication::processEvents();
        keptAmongThem = qel::HistUnit().HighlightedLabel == 1;
        // This control does not belong to the label, so moving to it has to clear the mark and
        // restore the clean picture.
        d->XTickCheckBox->setFocus();
        QApplication::processEvents();
        clearedOnLeaving
            = qel::HistUnit().HighlightedLabel == 0 && window->HistImage->Picture == window->StoreImage;
        // Apply with the focus on a position edit marks the label on the new drawing.
        d->XTickCheckBox->click();
        d->IDYPosEdit->setFocus();
        QApplication::processEvents();
        // Compare needs the new clean drawing: Apply redraws with the changed ticks, and the mark
        // has to be put on top of that result.
        d->ApplyButtonClick();
        markedAfterApply
            = qel::HistUnit().HighlightedLabel == 1 && Compare(window->HEID[1]->geometry()).OnBorder > 0;
    });
    window->GraphButtonClick();
    EXPECT_TRUE(markedOnEntry);
    EXPECT_TRUE(keptAmongThem);
    EXPECT_TRUE(clearedOnLeaving);
    EXPECT_TRUE(markedAfterApply);
}
