/*
 * Drives the histogram window through opening, navigation, configuring, redrawing and freeing, and
 * checks what its dialogs show and what they leave behind. A step for a dialog is queued before
 * the click that opens it, because control comes back to the test only once the dialog has closed;
 * the step records values in locals, and the expectations after the click compare them. The
 * window, its configure dialog and the drawing code share global state such as HistUnit(),
 * HistXRangeMode and the design code, so one action's result is the next one's starting point. The
 * state has to be prepared before a window is constructed on the grid.
 */
#include "../shell/WhenModal.h"
#include "../shell/WindowFailureGuard.h"
#include "histograms/HistTestSets.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramConfig.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistXRangeForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/QELListBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// Pads the name to ten characters, as the configure dialog's lists show it: set 1 gives "Set1" and
// six blanks. The tests put the list's own prefix in front, a blank or a number such as "1: ".
QString SetNameOf(int set)
{
    return QStringLiteral("Set%1").arg(set).leftJustified(10, QLatin1Char(' '));
}

// Returns the texts of a list without its first and last rows, which hold no set. A list with
// fewer than three rows gives an empty result.
QStringList Entries(const TQELListBox* list)
{
    QStringList l;
    // With six rows r runs from 1 to 4, so rows 0 and 5 are left out.
    for (int r = 1; r + 1 < list->count(); ++r)
        l << list->item(r)->text();
    return l;
}

// Histogram windows on the four sets as the main command opens them, one after the other.
class HistWindowLifecycle : public histtest::FourSetWindow {
protected:
    // Replaces the fixture's window by a fresh one on the given set, in the same order as SetUp:
    // state first, then the window, then the first drawing.
    void Open(int set = 1)
    {
        // The old window has to go first. Assigning the new one straight away would construct it
        // while the old one still lived, and both use the same global pointers and state.
        window.reset();
        ASSERT_EQ(qel::PrepareHistogramState(grid, set, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->Tag = 1;
        window->DisplayHist();
    }
    // Closes the window as Cancel does, then frees it as the opener does.
    void Close()
    {
        window->CancelButton->click();
        window.reset();
    }
};

} // namespace

// Runs two windows one after the other to show that each has a configure dialog of its own, freed
// with it, and that a comparison file accepted in the first does not turn up in the second.
TEST_F(HistWindowLifecycle, TwoWindowsInTurnEachOpenTheirOwnConfigureDialog)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Open();
        // The placeholder differs from the expected empty name, so a step that never ran fails the
        // comparison below.
        QString compOnShow = QStringLiteral("unset");
        histtest::WhenConfigShown([&](TQELHistConfig* d) {
            compOnShow = d->Comp.ConfigCompFileName;
            // The first window takes a comparison file; it must not reach the second.
            if (round == 1) {
                d->Comp.ConfigCompFileName = QStringLiteral("/data/other.KXD");
                d->OKButton->click();
            } else {
                d->CancelButton->click();
            }
        });
        window->ConfigButton->click();
        EXPECT_EQ(compOnShow, QString());
        // Round 1 ends with OK, which hands the file name over to the window's settings. Round 2
        // ends with Cancel on a new window, so the name must be empty again.
        EXPECT_EQ(
            HistWindowComp.ConfigCompFileName, round == 1 ? QStringLiteral("/data/other.KXD") : QString());

        // The X-range menu entry opens the same dialog, but with the focus on the radio button of
        // the range mode in force.
        QWidget* focused = nullptr;
        histtest::WhenConfigShown([&](TQELHistConfig* d) {
            focused = d->focusWidget();
            EXPECT_TRUE(d->NeatRadioButton->isChecked());
            d->CancelButton->click();
        });
        window->HPM_XRange->trigger();
        // Closing the dialog only hides it: the object stays, as a child of the window, until the
        // window is freed. That is why its members can still be read here.
        ASSERT_NE(QELHistConfig, nullptr);
        EXPECT_EQ(QELHistConfig->parent(), window.get());
        EXPECT_EQ(focused, QELHistConfig->NeatRadioButton);
        Close();
        // Both global pointers must be cleared when the window goes, otherwise the next round
        // would find the address of a freed object.
        EXPECT_EQ(QELHistConfig, nullptr);
        EXPECT_EQ(QELHistPlot, nullptr);
    }
}

// Moves to set 2 after the configure dialog has been used once, and expects its lists to follow
// the move when it opens again.
TEST_F(HistWindowLifecycle, AfterNavigationConfigureListsTheSetsInForce)
{
    Open();
    // This first opening fills the dialog for set 1, so lists kept from it would show up as wrong
    // in the second opening.
    histtest::WhenConfigShown([](TQELHistConfig* d) { d->CancelButton->click(); });
    window->ConfigButton->click();
    window->HistNextSB->click();
    ASSERT_EQ(HistCurrentSet[1], 2);
    QStringList avail, chosen;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        avail = Entries(d->AvailListBox);
        chosen = Entries(d->SelListBox);
        // Add takes the available entry the user marks: Set 3.
        d->AvailListBox->clearSelection();
        // The sets start at row 1 and set 2 is already chosen, so the rows read Set 1, Set 3, Set
        // 4 and index 2 is Set 3.
        d->AvailListBox->SetItemIndex(2);
        d->AddButton->click();
        d->OKButton->click();
    });
    window->ConfigButton->click();
    EXPECT_EQ(avail, QStringList({ " " + SetNameOf(1), " " + SetNameOf(3), " " + SetNameOf(4) }));
    EXPECT_EQ(chosen, QStringList({ "1: " + SetNameOf(2) }));
    const QStringList& sel = qel::HistUnit().HistSelSetList;
    // The set in force keeps its first place and the added one follows, so the line numbers are 2
    // and then 3. With two sets chosen the design becomes the multiple histogram, code 500.
    ASSERT_EQ(sel.size(), 2);
    EXPECT_EQ(qel::SetLineNumber(sel[0]), 2);
    EXPECT_EQ(qel::SetLineNumber(sel[1]), 3);
    EXPECT_EQ(qel::HistDesignCodeRef(), 500);
}

// Strokes along the X axis change the range mode, and the configure dialog must then open with the
// matching radio button both checked and focused.
TEST_F(HistWindowLifecycle, RangeGesturesReachTheConfigureDialog)
{
    Open();
    // A copy, so that all strokes use the coordinates of the first drawing even if a later one
    // changes the geometry.
    const qel::HistGeometry G = qel::HistUnit().G;
    ASSERT_GT(G.AxisBand, 4);
    // Halfway down the axis band below the plot: with a band of 20 pixels, 10 below PlotBottom.
    const int y = G.PlotBottom + G.AxisBand / 2;
    const auto stroke = [&](bool right) {
        // The stroke covers the middle half of the axis. With PlotLeft 50 and XLength 400 it joins
        // x = 150 and x = 350, and a stroke to the left swaps the ends.
        const int from = G.PlotLeft + G.XLength / 4, to = G.PlotLeft + 3 * G.XLength / 4;
        window->Gesture.Start(right ? from : to, y);
        window->GestureMove(QPoint(right ? to : from, y));
        window->FormGesture(right ? QStringLiteral("sgiRight") : QStringLiteral("sgiLeft"));
    };
    struct Row {
        bool right;
        int mode;
    };
    // The order of the rows matters, since each stroke starts from the mode the one before left:
    // right to 2, right again to 3, then left back to 2.
    for (const Row& r : { Row { true, 2 }, Row { true, 3 }, Row { false, 2 } }) {
        SCOPED_TRACE(r.mode);
        stroke(r.right);
        ASSERT_EQ(HistXRangeMode, r.mode);
        QRadioButton* checked = nullptr;
        QWidget* focused = nullptr;
        histtest::WhenConfigShown([&](TQELHistConfig* d) {
            for (QRadioButton* b : { d->NeatRadioButton, d->ExpRadioButton, d->FullRadioButton })
                if (b->isChecked())
                    checked = b;
            focused = d->focusWidget();
            d->OKButton->click();
        });
        window->HPM_XRange->trigger();
        QRadioButton* wanted = r.mode == 2 ? QELHistConfig->ExpRadioButton : QELHistConfig->FullRadioButton;
        EXPECT_EQ(checked, wanted);
        EXPECT_EQ(focused, wanted);
        // OK keeps the mode the gesture chose.
        EXPECT_EQ(HistXRangeMode, r.mode);
    }
}

TEST_F(HistWindowLifecycle, AScreenChangePlacesTheOpenDialogAgain)
{
    Open();
    const QRect screen = window->screen()->availableGeometry();
    QPoint before, after;
    QRect windowAfter;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        // The window as another screen size left it, the dialog moved away.
        window->setFixedSize(window->width() - 40, window->height() - 30);
        // Puts the dialog in a corner where it does not belong, so that only CheckFormSize can
        // bring it to the expected place.
        d->move(screen.topLeft());
        before = d->pos();
        window->CheckFormSize();
        after = d->frameGeometry().topLeft();
        windowAfter = window->frameGeometry();
        d->CancelButton->click();
    });
    window->ConfigButton->click();
    EXPECT_EQ(before, screen.topLeft());
    // The dialog must end flush with the right edge of the available area: on a screen from 0 to
    // 1280 a dialog 500 wide starts at 780. Left plus width is used because QRect::right() is one
    // pixel less.
    EXPECT_EQ(after.x() + QELHistConfig->frameGeometry().width(), screen.x() + screen.width());
    EXPECT_TRUE(screen.contains(windowAfter)) << windowAfter.top() << " " << windowAfter.bottom();
}

TEST_F(HistWindowLifecycle, ConfigureAndGroupKeepTheWindowOnTheScreen)
{
    Open();
    // The window has to be shown and its events handled before its frame on the screen means
    // anything.
    window->show();
    QApplication::processEvents();
    const QRect screen = window->screen()->availableGeometry();
    QRect withConfig, withGroup;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        // Taken while the dialog is open, since that is the moment at which the window must lie
        // wholly on the screen.
        withConfig = window->frameGeometry();
        d->CancelButton->click();
    });
    window->ConfigButton->click();
    qeltest::WhenModal<TQELHistGroup>([&](TQELHistGroup* d) {
        withGroup = window->frameGeometry();
        d->CancelButton->click();
    });
    window->GroupButton->click();
    EXPECT_TRUE(screen.contains(withConfig))
        << withConfig.top() << " " << withConfig.bottom() << " " << screen.bottom();
    EXPECT_TRUE(screen.contains(withGroup))
        << withGroup.top() << " " << withGroup.bottom() << " " << screen.bottom();
}

// Changes the decimal separator while dialogs are open and expects the texts in them to follow.
// Each step changes it back before closing its dialog, so the next part starts with points again.
TEST_F(HistWindowLifecycle, DecimalChangeReachesTheOpenDialogs)
{
    Open();
    const QChar point = qel::DecimalSeparator();
    // The texts typed below are written with a point, so the test makes sense only if that is the
    // separator in force.
    ASSERT_EQ(point, QLatin1Char('.'));
    const QChar comma = QLatin1Char(',');
    // Configure with the X-range dialog over it.
    QString mean, meanCaption, bv, xmax, firstTick;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        d->BVSpinEdit->setText(QStringLiteral("12.5"));
        d->ValSpinEdit[1]->setText(QStringLiteral("4.25"));
        // Queued inside the configure step, before ManualButton opens the X-range dialog over it,
        // so one UpdateDecimal call has to reach both dialogs.
        qeltest::WhenModal<TQELHistXRange>([&](TQELHistXRange* x) {
            x->XmaxEdit->setText(QStringLiteral("17.5"));
            x->TickComboBox->clear();
            x->TickComboBox->addItems({ QStringLiteral("7 x 2.5"), QStringLiteral("5 x 3.5") });
            window->UpdateDecimal(point, comma);
            xmax = x->XmaxEdit->text();
            firstTick = x->TickComboBox->itemText(0);
            mean = d->ValSpinEdit[1]->text();
            meanCaption = d->SelMeanGroupBox->title();
            bv = d->BVSpinEdit->text();
            window->UpdateDecimal(comma, point);
            x->CancelButton->click();
        });
        d->ManualButton->click();
        d->CancelButton->click();
    });
    const QString captionBefore = qel::HistMeansCaption({ ValidMeanMin, ValidMeanMax });
    window->ConfigButton->click();
    EXPECT_EQ(mean, QStringLiteral("4,25"));
    EXPECT_EQ(bv, QStringLiteral("12,5"));
    EXPECT_EQ(xmax, QStringLiteral("17,5"));
    EXPECT_EQ(firstTick, QStringLiteral("7 x 2,5"));
    QString commaCaption = captionBefore;
    // Each pass changes the first point still left, one for each limit in the caption: 1.5 and 9.5
    // become 1,5 and 9.5, then 1,5 and 9,5.
    for (int twice = 0; twice < 2; ++twice)
        commaCaption.replace(commaCaption.indexOf(point), 1, comma);
    EXPECT_EQ(meanCaption, commaCaption);

    // The group dialog.
    QString ref1;
    qeltest::WhenModal<TQELHistGroup>([&](TQELHistGroup* d) {
        d->RefMark1Edit->setText(QStringLiteral("3.75"));
        window->UpdateDecimal(point, comma);
        ref1 = d->RefMark1Edit->text();
        window->UpdateDecimal(comma, point);
        d->CancelButton->click();
    });
    window->GroupButton->click();
    EXPECT_EQ(ref1, QStringLiteral("3,75"));

    // The graph dialog of the histogram: its bin widths and label position.
    QString bin, ypos;
    qeltest::WhenModal<TQELHistGraph>([&](TQELHistGraph* d) {
        d->ValueComboBox->clear();
        d->ValueComboBox->addItems({ QStringLiteral("0.25   (40) "), QStringLiteral("0.5   (20) ") });
        d->ValueComboBox->setCurrentIndex(1);
        d->IDYPosEdit->setText(QStringLiteral("0.5"));
        window->UpdateDecimal(point, comma);
        // Text and index are joined to check two things at once: the entries are rewritten, and
        // the selection stays on the second one.
        bin = d->ValueComboBox->itemText(0) + QLatin1Char('|')
            + QString::number(d->ValueComboBox->currentIndex());
        ypos = d->IDYPosEdit->text();
        window->UpdateDecimal(comma, point);
        d->CancelButton->click();
    });
    window->GraphButton->click();
    EXPECT_EQ(bin, QStringLiteral("0,25   (40) |1"));
    EXPECT_EQ(ypos, QStringLiteral("0,5"));
    // Closed dialogs are no longer converted.
    for (const auto& t : window->DecimalTexts) {
        // Empty entries are passed over. Those left must carry the tag of the configure dialog,
        // which lives as long as the window, so the X-range, group and graph dialogs must have
        // dropped theirs.
        if (t) {
            EXPECT_TRUE(t->Tag == &QELHistConfig->Tag);
        }
    }
}

TEST_F(HistWindowLifecycle, GraphDialogStartsUnmarkedAndKeepsThePositionDecimals)
{
    Open();
    // A label marked beforehand, so that the 0 expected later proves that opening the dialog
    // clears the mark.
    qel::HistUnit().HighlightedLabel = 3;
    int marked = -1;
    QString x, y;
    qeltest::WhenModal<TQELHistGraph>([&](TQELHistGraph* d) {
        marked = qel::HistUnit().HighlightedLabel;
        for (TQELRealSpinEdit* e : { d->IDXPosEdit, d->IDYPosEdit }) {
            e->SetMinValue(0);
            e->SetMaxValue(1);
            e->SetValue(0.5555555555555);
        }
        x = d->IDXPosEdit->text();
        y = d->IDYPosEdit->text();
        d->CancelButton->click();
    });
    window->GraphButton->click();
    EXPECT_EQ(marked, 0);
    // Eleven and seven characters: the point and the digits rounded in the last place.
    EXPECT_EQ(x, QString::number(0.5555555555555, 'f', 10).mid(1));
    // Six decimals give 0.555556, and mid(1) drops the leading zero to leave .555556. The X edit
    // keeps ten decimals and shows .5555555556 in the same way.
    EXPECT_EQ(y, QString::number(0.5555555555555, 'f', 6).mid(1));
}

// Checks that the lower buttons move up for designs without error curves and return to their
// design place for the others. In the codes used here, a raised design is one whose last two
// digits are zero.
TEST_F(HistWindowLifecycle, PlotsWithoutErrorCurvesRaiseTheDesignButtons)
{
    Open();
    EXPECT_EQ(window->ConfigButton->text(), QStringLiteral("Co&nfigure"));
    EXPECT_EQ(window->OverrideCheckBox->text(), QStringLiteral("O&verride"));
    EXPECT_EQ(window->AdjustButton->text(), QStringLiteral("&Adjust"));
    // The configure dialog exists as soon as its window does, so its caption can be read without
    // opening it.
    EXPECT_EQ(QELHistConfig->CopySetsButton->text(), QStringLiteral("&Transfer Set Mean Values"));
    // The raise is a fifth of the label's height, 4 pixels for a height of 20. A step of 0 would
    // make raised and normal places look alike, hence the check that follows.
    const int step = window->TypeLabel->height() / 5;
    ASSERT_GT(step, 0);
    struct Row {
        int code;
        bool raised;
    };
    int designConfig = -1, designGroup = -1;
    // The first row must be one that is not raised, because it supplies the design places for the
    // rest. The last one checks that the buttons come down again after raised plots.
    for (const Row& r : { Row { 210, false }, Row { 100, true }, Row { 500, true }, Row { 900, true },
             Row { 1300, true }, Row { 1010, false } }) {
        SCOPED_TRACE(r.code);
        qel::HistDesignCodeRef() = r.code;
        HistNumMeans = 1;
        window->DisplayHist();
        if (!r.raised && designConfig < 0) {
            designConfig = window->ConfigButton->y();
            designGroup = window->GroupButton->y();
        }
        const int up = r.raised ? step : 0;
        // Y grows downwards, so a raised button has the smaller value.
        EXPECT_EQ(window->ConfigButton->y(), designConfig - up);
        EXPECT_EQ(window->SessionButton->y(), designConfig - up);
        EXPECT_EQ(window->GroupButton->y(), designGroup - up);
        EXPECT_EQ(window->GraphButton->y(), designGroup - up);
    }
}

TEST_F(HistWindowLifecycle, ConfigureShowsItsCaptionsAndUserCVsWhole)
{
    Open();
    HistUserCV1 = 18.8;
    QString shown;
    bool fits = false, separate = false, captions = false;
    histtest::WhenConfigShown([&](TQELHistConfig* d) {
        d->User1SpinEdit->SetValue(HistUserCV1);
        shown = d->User1SpinEdit->text();
        // The loop stops at the first edit that is too narrow, so fits ends true only if both have
        // room.
        for (TQELRealSpinEdit* e : { d->User1SpinEdit, d->User2SpinEdit }) {
            const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
            const QMargins m = e->textMargins();
            // The text area of a line edit: inside its frame and margins, 2 pixels each side.
            const int area = e->width() - 2 * frame - m.left() - m.right() - 4;
            fits = area >= e->fontMetrics().horizontalAdvance(QStringLiteral("18.8"));
            if (!fits)
                break;
        }
        // Checks that the two boxes and their edits follow one another from left to right without
        // overlap. QRect::right() is the last pixel inside, so controls that just touch still
        // pass.
        separate = d->User1SpinEdit->geometry().right() < d->User2CheckBox->geometry().left()
            && d->User1CheckBox->geometry().right() < d->User1SpinEdit->geometry().left()
            && d->User2CheckBox->geometry().right() < d->User2SpinEdit->geometry().left()
            && d->User2SpinEdit->geometry().right() < d->ErrorGroupBox->width();
        captions = d->User1CheckBox->width() >= d->User1CheckBox->sizeHint().width()
            && d->User2CheckBox->width() >= d->User2CheckBox->sizeHint().width()
            && d->CopySetsButton->width() >= d->CopySetsButton->sizeHint().width()
            && d->CopySetsButton->geometry().right() < d->SelMeanGroupBox->width()
            && d->CopySetsButton->x() > d->ValCheckBox[1]->geometry().right()
            && d->PlotTypeBox->x() > d->SelMeanGroupBox->geometry().right()
            && d->geometry().width() >= d->PlotTypeBox->geometry().right();
        d->CancelButton->click();
    });
    window->ConfigButton->click();
    EXPECT_EQ(shown, QStringLiteral("18.8"));
    EXPECT_TRUE(fits);
    EXPECT_TRUE(separate);
    EXPECT_TRUE(captions);
}

TEST_F(HistWindowLifecycle, AScreenChangePlacesTheGraphDialogAgain)
{
    Open();
    const QRect screen = window->screen()->geometry();
    QRect after;
    qeltest::WhenModal<TQELHistGraph>([&](TQELHistGraph* d) {
        window->setFixedSize(window->width() - 40, window->height() - 30);
        // Moved to the left edge, so the final check on the left side fails if the dialog is not
        // placed again.
        d->move(screen.topLeft());
        window->CheckFormSize();
        // The whole screen counts here, not just its available part: a dialog 400 high on a screen
        // of 800 must have its top at 200.
        after = d->frameGeometry();
        d->CancelButton->click();
    });
    window->GraphButton->click();
    // Beside the window and centred on the screen's height, as the opener places it.
    EXPECT_EQ(after.top(), screen.y() + (screen.height() - after.height()) / 2);
    EXPECT_GT(after.left(), screen.left());
}

// The main window's progress bar moves on while the window is made and at every step of a drawing:
// after the navigation, the graph height, before and after the drawing, after the pointers and at
// the end; a step to the next set draws with those six steps.
TEST_F(HistWindowLifecycle, CreationAndEveryDrawingAdvanceTheProgressBar)
{
    int steps = 0;
    qel::HistPlotHost().UpdateProgressBar = [&steps] { ++steps; };
    // The callback refers to the local counter, while TearDown frees the window after the test
    // body has ended. The guard puts an empty callback back on every way out, including a failed
    // ASSERT.
    struct Quiet {
        ~Quiet()
        {
            qel::HistPlotHost().UpdateProgressBar = [] {};
        }
    } quiet;
    // The window from SetUp was made before the counter was installed, so a new one is needed to
    // count the steps of its creation.
    window.reset();
    ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
    window = std::make_unique<TQELHistPlot>(nullptr, &grid);
    EXPECT_GE(steps, 3);
    window->Tag = 1;
    steps = 0;
    window->DisplayHist();
    EXPECT_EQ(steps, 6);
    window->show();
    // A click on a disabled button does nothing, and the step count below would then fail for the
    // wrong reason.
    ASSERT_TRUE(window->HistNextSB->isEnabled());
    steps = 0;
    QTest::mouseClick(window->HistNextSB, Qt::LeftButton);
    EXPECT_EQ(HistCurrentSet[1], 2);
    EXPECT_EQ(steps, 6);
}

// Histograms print in black and white with their own hatch phases: after an error plot of two
// sources, whose black-and-white phases go beyond the colour ones, the output dialog of a multiple
// histogram whose sets do not overlap still offers every spacing from 2 when black is ticked.
TEST_F(HistWindowLifecycle, AHistogramAfterAnErrorPlotKeepsItsOwnBlackAndWhiteSpacings)
{
    histtest::UseOwnShadingColours();
    window->show();
    histtest::WhenConfigShown([](TQELHistConfig* d) {
        qeltest::Click(d->ErrorRadioButton);
        for (const auto& [box, text] : { std::pair { 1, "5" }, std::pair { 2, "9" } }) {
            TQELRealSpinEdit* e = d->ValSpinEdit[std::size_t(box)];
            e->setFocus();
            // The typed text has to replace the value in the edit, not add to it.
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(text));
        }
        ASSERT_TRUE(d->User1CheckBox->isChecked()) << "the file has no estimate";
        qeltest::Click(d->User2CheckBox);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(window->ConfigButton, Qt::LeftButton);
    // The tens and units digits name the two error sources, 1 and 2, so this confirms that both
    // estimates were taken.
    ASSERT_EQ(qel::HistDesignCodeRef(), 612);
    // One hatch for the first source and two for the second make three, which is more than the
    // histogram that follows may use.
    ASSERT_GE(qel::HistUnit().MonoPatternCount, 3)
        << "the error plot hatches its second source twice in black and white";
    histtest::WhenConfigShown([](TQELHistConfig* d) {
        qeltest::Click(d->HistRadioButton);
        histtest::AddFirstAvailableSet(d);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(window->ConfigButton, Qt::LeftButton);
    ASSERT_EQ(qel::HistDesignCodeRef(), 500);
    ASSERT_EQ(qel::HistUnit().PatternCount, 1) << "the four sets lie apart";
    bool shown = false;
    qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
        shown = true;
        // Unticks the box if it is already ticked, so that the next click is a real change from
        // off to on and the spacings are worked out afresh.
        if (d->PrnBWCheckBox->isChecked())
            qeltest::Click(d->PrnBWCheckBox);
        qeltest::Click(d->PrnBWCheckBox);
        EXPECT_TRUE(d->PrnBWCheckBox->isChecked());
        EXPECT_TRUE(d->P[0]->isEnabled()); // 2
        EXPECT_TRUE(d->P[1]->isEnabled()); // 4
        QTest::mouseClick(d->CloseButton, Qt::LeftButton);
    });
    QTest::mouseClick(window->OutputButton, Qt::LeftButton);
    // The expectations in the step count only if the dialog came up, which this flag proves.
    EXPECT_TRUE(shown);
    // The count left by the error plot must be gone too, not just without effect in the dialog.
    EXPECT_EQ(qel::HistUnit().MonoPatternCount, 0);
}
