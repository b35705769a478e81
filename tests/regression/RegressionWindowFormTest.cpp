/*
 * Drives the regression window and its template override dialog with simulated clicks, keys, drags
 * and gestures, then checks the widgets and the globals behind them. The fixture loads 30 seeded
 * pairs, runs the fits, builds the window over them and draws it with one line checked. The window
 * shares its state with the tests through RegWindow(), RegParams, RegDetailSettings and
 * WorkingTemplate, so what OK, Cancel or a drag did is read from there. Modal dialogs hold up the
 * click that opens them, so their handlers are registered before that click. The label placement
 * test needs no window and calls its function directly.
 */
#include "RegressionFixture.h"
#include "common/CursorAtDisabling.h"
#include "common/DialogKeys.h"
#include "shell/WhenModal.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionPlotLayout.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegressionForm.h"

#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace regtest;

namespace {

class RegressionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<double> x, y;
        MakeComparison(
            30, 1, 100, 1.02, 0.5, [](double t) { return 0.2 + 0.04 * t; },
            [](double t) { return 0.2 + 0.05 * t; }, 5, x, y);
        Open(x, y);
    }
    // The regression window over the fits of these pairs, shown with OLS y/x.
    void Open(const std::vector<double>& x, const std::vector<double>& y)
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        LoadPairs(x, y);
        // The window is built over finished fits. ASSERT_EQ only leaves Open, but as Open runs
        // within SetUp, GoogleTest then skips the test body; TearDown still runs and copes with a
        // window that was not created.
        ASSERT_EQ(
            qel::RunRegressionFits({ .DataType = QStringLiteral("CEA") }).Failure, qel::OLSFailure::None);
        file = RegDetailSettings;
        window = std::make_unique<TQELRegression>(nullptr, nullptr);
        // This is the line the tests count on: its label is the one dragged, its region is the
        // last one that must stay checked, and unchecking it leaves no line at all.
        window->OLSyxCheckBox->setChecked(true);
        window->UpdateCIAxes();
        window->Tag = 1;
        window->show();
        window->DisplayReg();
    }
    void TearDown() override { window.reset(); }

    // A press, moves and a release of the left button on a widget, in its own coordinates.
    static void Drag(QWidget* w, QPoint from, QPoint to)
    {
        // The events go straight to the widget, without moving the real mouse pointer. The buttons
        // argument is the state after the event, hence NoButton for the release.
        const auto send = [w](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
            QMouseEvent e(
                type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The halfway move makes the drag arrive in two steps: from (3, 3) to (43, 23) it passes
        // through (23, 13).
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Turns the override on and runs action on the dialog that "Ad&just" shows (closed afterwards
    // when action leaves it open); false when none showed.
    bool Adjust(const std::function<void(TQELOverrideRTemp*)>& action)
    {
        // Clicked only when off, since a second click would turn the override off again.
        if (!window->OverrideCheckBox->isChecked())
            QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
        bool ran = false;
        // Registered before the click on AdjustButton, which does not return while the dialog is
        // up. For the same reason the captured references to locals are still valid when the
        // handler runs.
        qeltest::WhenModal<TQELOverrideRTemp>([&ran, action](TQELOverrideRTemp* d) {
            ran = true;
            action(d);
            // Closing a dialog that action left open ends its modal loop; without this the click
            // below would not return.
            if (d->isVisible())
                d->reject();
        });
        QTest::mouseClick(window->AdjustButton, Qt::LeftButton);
        return ran;
    }

    std::unique_ptr<TQELRegression> window;
    // The settings as they stood after the fits and before the window was built, for comparison
    // after OK.
    TRegDetailSettings file;
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

// Finds the widget that carries the plot label by its geometry, which must equal the label box the
// drawing recorded. Gives null when no visible child matches, so callers check the result before
// dragging it.
QWidget* PlotLabel(TQELRegression& w)
{
    for (QObject* o : w.RegImage->children()) {
        auto* h = qobject_cast<QWidget*>(o);
        if (h && h->isVisible() && h->geometry() == qel::RegWindow().LabelBox)
            return h;
    }
    return nullptr;
}

} // namespace

TEST_F(RegressionFormTest, OKAfterOnlyLookingLeavesTheFileSettingsAlone)
{
    // Switching to the regions and back redraws the plot twice but changes no setting, so OK must
    // store the record unchanged.
    window->CRRadioButton->setChecked(true);
    window->RegRadioButton->setChecked(true);
    window->accept();
    EXPECT_EQ(RegDetailSettings, file);
}

TEST_F(RegressionFormTest, OKAfterMovingThePlotLabelStoresItAndKeepsTheSettings)
{
    QWidget* label = PlotLabel(*window);
    ASSERT_NE(label, nullptr);
    const double before = qel::RegWindow().LabelX(1);
    // Moves the label 40 pixels right and 20 down, starting a little inside its corner.
    Drag(label, QPoint(3, 3), QPoint(43, 23));
    EXPECT_NE(qel::RegWindow().LabelX(1), before);
    window->accept();
    EXPECT_FALSE(RegDetailSettings == file);
    EXPECT_TRUE(qel::RegSettingsKept());
}

TEST_F(RegressionFormTest, APressWithoutMovementChangesNothing)
{
    QWidget* label = PlotLabel(*window);
    ASSERT_NE(label, nullptr);
    const double before = qel::RegWindow().LabelX(1);
    // The two moves are still sent, but at the point of the press, so the position must stay
    // exactly equal rather than merely close.
    Drag(label, QPoint(3, 3), QPoint(3, 3));
    EXPECT_EQ(qel::RegWindow().LabelX(1), before);
}

TEST_F(RegressionFormTest, CancelRestoresTheRegressionRecord)
{
    const TQELRegressionParams fits = RegParams;
    // Stands for a change to the fits made while the window is open; Cancel has to bring back the
    // record copied above.
    RegParams.Slopeyx = 3;
    window->reject();
    EXPECT_EQ(RegParams, fits);
}

TEST_F(RegressionFormTest, AShortStrokeOpensThePlotMenuAtTheMouse)
{
    const QPoint end(200, 150);
    // The stroke covers x 196 to 200 and y 146 to 150, so its bottom right corner is the end point
    // where the menu should open.
    window->DispatchGesture(QString(), QRect(196, 146, 5, 5), end);
    ASSERT_TRUE(window->RPopupMenu->isVisible());
    const QPoint global = window->RegImage->mapToGlobal(end);
    EXPECT_LE((window->RPopupMenu->pos() - global).manhattanLength(), 2);
    window->RPopupMenu->hide();
}

TEST_F(RegressionFormTest, GesturesSwitchThePlotKind)
{
    const qel::RegressionWindowState& S = qel::RegWindow();
    // Worked out anew at each call, because switching the plot kind redraws the plot and can move
    // its axes. The rectangle starts 20 pixels in from the left and top edges of the plot.
    const auto inside = [&S] { return QRect(S.XOrigin + 20, S.YOrigin - S.YLen + 20, 40, 10); };
    window->DispatchGesture(QStringLiteral("sgiRight"), inside(), inside().bottomRight());
    EXPECT_TRUE(window->CRRadioButton->isChecked());
    EXPECT_EQ(S.RegGraphKind, 2);
    window->DispatchGesture(QStringLiteral("sgiLeft"), inside(), inside().bottomRight());
    EXPECT_TRUE(window->RegRadioButton->isChecked());
    EXPECT_EQ(S.RegGraphKind, 1);
}

TEST_F(RegressionFormTest, TheLastRegionCannotBeUnchecked)
{
    window->CRRadioButton->setChecked(true);
    QCheckBox* only = nullptr;
    for (QCheckBox* b : window->FitBoxes())
        if (b->isChecked())
            only = only ? nullptr : b;
    ASSERT_NE(only, nullptr);
    // A real click, so the window's own handler gets the chance to refuse it; afterwards the box
    // is checked and one region is still counted.
    only->click();
    EXPECT_TRUE(only->isChecked());
    EXPECT_EQ(qel::RegWindow().CRNumRegions(), 1);
}

TEST_F(RegressionFormTest, TheResidualAxisChoiceSurvivesAVisitToAnotherPlot)
{
    const qel::RegressionWindowState& S = qel::RegWindow();
    window->ResidRadioButton->click();
    ASSERT_EQ(S.RegGraphKind, 3);
    // The starting choice is read rather than assumed, so the test holds whichever axis the window
    // picks for these pairs.
    const bool automatic = S.ResidLinearX;
    // The L stroke: from inside the plot down across the X axis.
    const QRect l(S.XOrigin + 20, S.YOrigin - 40, 40, 60);
    // With YOrigin at 400 the stroke runs from y = 360 to 419, which puts its end below the axis.
    window->DispatchGesture(QStringLiteral("sgiDownRight"), l, l.bottomRight());
    ASSERT_EQ(S.ResidLinearX, !automatic);
    window->RegRadioButton->click();
    ASSERT_EQ(S.RegGraphKind, 1);
    window->ResidRadioButton->click();
    EXPECT_EQ(S.RegGraphKind, 3);
    EXPECT_EQ(S.ResidLinearX, !automatic);
}

TEST(RegressionLabels, ALaterLabelMovesUpJustClearOfTheEarlierOnes)
{
    // A label that overlaps an earlier one keeps its x and rises until its bottom touches the top
    // of that one: 100 - 12 = 88. The new place is tested against the others again, so with a
    // second label at 88 it goes on to 76, and in the row with one at 80 it ends at 68.
    const struct {
        const char* name;
        std::vector<QRectF> earlier;
        QRectF later, expected;
        // The upper limit for a label; the default is so low that it never applies. In the last
        // row 88 would lie above the limit of 95, so the label goes below the earlier one instead,
        // to 100 + 12 = 112.
        double top = -1e300;
    } rows[] = {
        { "apart stays", { QRectF(0, 0, 10, 10) }, QRectF(20, 0, 10, 10), QRectF(20, 0, 10, 10) },
        { "touching edges stay", { QRectF(0, 10, 10, 10) }, QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10) },
        { "overlap moves up", { QRectF(0, 100, 10, 12) }, QRectF(4, 105, 10, 12), QRectF(4, 88, 10, 12) },
        { "two stacked earlier ones", { QRectF(0, 100, 10, 12), QRectF(0, 88, 10, 12) },
            QRectF(2, 103, 10, 12), QRectF(2, 76, 10, 12) },
        { "second earlier one met after the move",
            { QRectF(0, 100, 10, 12), QRectF(30, 0, 10, 10), QRectF(5, 80, 10, 12) }, QRectF(2, 104, 10, 12),
            QRectF(2, 68, 10, 12) },
        { "no room above goes below", { QRectF(0, 100, 10, 12) }, QRectF(4, 105, 10, 12),
            QRectF(4, 112, 10, 12), 95 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRectF got = qel::ClearOfEarlierLabels(row.later, row.earlier, row.top);
        EXPECT_EQ(got, row.expected);
        // QRectF does not count a shared edge as an intersection, so labels that just touch pass.
        for (const QRectF& e : row.earlier)
            EXPECT_FALSE(got.intersects(e));
    }
}

TEST_F(RegressionFormTest, TheLineNumbersOfLinesEndingTogetherDoNotOverlap)
{
    // Boxes of fits that are not available are disabled and stay unchecked, so the number of lines
    // depends on the fits.
    for (QCheckBox* b : window->FitBoxes())
        if (b->isEnabled() && !b->isChecked())
            b->click();
    const qel::RegressionWindowState& S = qel::RegWindow();
    std::vector<QRect> drawn;
    for (int i = 1; i <= 5; ++i)
        if (S.IDDrawn[i])
            drawn.push_back(S.IDBox[i]);
    // Makes sure there are several numbers to compare; with fewer than two the loops below would
    // check nothing.
    ASSERT_GE(drawn.size(), 3u);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].intersects(drawn[j])) << "labels " << i + 1 << " and " << j + 1;
}

TEST_F(RegressionFormTest, EnterInTheOverridesSpinEditsAndStyleListKeepsItOpenAndEscCancels)
{
    const TGraphTemplate before = WorkingTemplate;
    int enters = 0;
    ASSERT_TRUE(Adjust([&](TQELOverrideRTemp* d) {
        enters = qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox,
            { { "line width", d->AxesWidthSpinEdit }, { "general aspect", d->AspectSpinEdit },
                { "regression aspect", d->RegAspectSpinEdit }, { "Q-Q aspect", d->QQAspectSpinEdit },
                { "major ticks", d->MajorSpinEdit }, { "minor ticks", d->MinorSpinEdit },
                { "line and CR width", d->RegWidthSpinEdit },
                { "reference-line style", d->RefStyleComboBox } });
        // If one of the Enter keys closed the dialog, the Esc part has nothing to act on.
        if (!d->isVisible())
            return;
        // A changed line width is dropped by Esc, which cancels from a spin edit.
        d->AxesWidthSpinEdit->SetValue(WorkingTemplate.LineWid == 1 ? 2 : 1);
        d->AxesWidthSpinEdit->setFocus();
        QTest::keyClick(d->AxesWidthSpinEdit, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }));
    // Eight controls with two counted key presses for each.
    EXPECT_EQ(enters, 16);
    EXPECT_EQ(WorkingTemplate, before);
    EXPECT_EQ(QELOverrideRTemp, nullptr);
}

TEST_F(RegressionFormTest, EnterInTheOverridesTextsAndBoxesKeepsItOpenAndAFocusedButtonTakesIt)
{
    const TGraphTemplate before = WorkingTemplate;
    int enters = 0, colourDialogs = 0;
    std::size_t expected = 0;
    ASSERT_TRUE(Adjust([&](TQELOverrideRTemp* d) {
        std::vector<std::pair<const char*, QWidget*>> controls { { "monochrome", d->MonoCheckBox },
            { "period", d->PeriodRadioButton }, { "graph type", d->RegRadioButton } };
        for (QLineEdit* e : d->TextEdits)
            if (e->isEnabled())
                controls.push_back({ "text", e });
        // The number of texts depends on which are enabled, so the expected count is taken from
        // the list, again two presses for each control.
        expected = 2 * controls.size();
        enters = qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox, controls);
        if (!d->isVisible())
            return;
        // Set up first, because Enter on the button opens a modal colour dialog that must be
        // dismissed before the call can return.
        qeltest::RejectNextModal<QColorDialog>(colourDialogs);
        qeltest::EnterOnButton(d, d->TempScrollBox, d->BGColorButton, Qt::Key_Enter);
    }));
    // The three fixed controls alone give 6, so more than that proves at least one text was
    // enabled and tried.
    EXPECT_GT(expected, 6u);
    EXPECT_EQ(std::size_t(enters), expected);
    EXPECT_EQ(colourDialogs, 1);
    EXPECT_EQ(WorkingTemplate, before);
}

TEST_F(RegressionFormTest, AShownColourOrFontStoresThePendingChoicesAndDisablesApply)
{
    const TGraphTemplate before = WorkingTemplate;
    const int width = before.LineWid == 1 ? 2 : 1;
    const TColor red = qel::FromQColor(QColor(255, 0, 0));
    struct Seen {
        // The flags start at the opposite of what is expected, so a handler that did not run
        // cannot pass for a success.
        bool colourDialog = false, fontDialog = false, applyBefore = false, applyAfterColour = true,
             applyAfterFont = true, titleAtTop = false;
        int widthAfterColour = 0, widthAfterFont = 0;
        TColor background = 0;
    } seen;
    ASSERT_TRUE(Adjust([&](TQELOverrideRTemp* d) {
        // Steps the width to w with the arrow keys, as a user would, which leaves it as a choice
        // not yet applied.
        const auto pending = [&](int w) {
            d->AxesWidthSpinEdit->setFocus();
            while (d->AxesWidthSpinEdit->GetValue() != w)
                QTest::keyClick(
                    d->AxesWidthSpinEdit, w > d->AxesWidthSpinEdit->GetValue() ? Qt::Key_Up : Qt::Key_Down);
        };
        pending(width);
        seen.applyBefore = d->ApplyButton->isEnabled();
        qeltest::WhenModal<QColorDialog>([&](QColorDialog* c) {
            seen.colourDialog = true;
            c->setCurrentColor(QColor(255, 0, 0));
            c->accept();
        });
        // The button may be scrolled out of view, and a click needs it inside the visible area.
        d->TempScrollBox->ensureWidgetVisible(d->BGColorButton);
        QTest::mouseClick(d->BGColorButton, Qt::LeftButton);
        // Read while the override dialog is still open, since closing it by Cancel puts the
        // template back.
        seen.background = WorkingTemplate.BGColor;
        seen.widthAfterColour = WorkingTemplate.LineWid;
        seen.applyAfterColour = d->ApplyButton->isEnabled();

        // Going back to the first width gives the font dialog a pending change of its own to
        // store. With a stored width of 1, the template must hold 2 after the colour and 1 after
        // the font.
        pending(before.LineWid);
        qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
            seen.fontDialog = true;
            const QRect area = f->screen()->availableGeometry();
            // The height the window frame adds to the dialog, mostly its title bar. The font
            // dialog is expected that far below the top of the available screen area and flush
            // with its right side.
            const int edge = d->frameGeometry().height() - d->height();
            seen.titleAtTop
                = f->frameGeometry().top() == area.top() + edge && f->frameGeometry().right() == area.right();
            QFont font = f->CurrentFont();
            // Always a different size from the current one: 20 becomes 18, anything else becomes
            // 20.
            font.setPointSize(font.pointSize() == 20 ? 18 : 20);
            f->SetCurrentFont(font);
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        });
        d->TempScrollBox->ensureWidgetVisible(d->TitleFontButton);
        QTest::mouseClick(d->TitleFontButton, Qt::LeftButton);
        seen.widthAfterFont = WorkingTemplate.LineWid;
        seen.applyAfterFont = d->ApplyButton->isEnabled();
    }));
    EXPECT_TRUE(seen.applyBefore);
    ASSERT_TRUE(seen.colourDialog);
    EXPECT_EQ(seen.background, red);
    EXPECT_EQ(seen.widthAfterColour, width);
    EXPECT_FALSE(seen.applyAfterColour);
    ASSERT_TRUE(seen.fontDialog);
    EXPECT_TRUE(seen.titleAtTop);
    EXPECT_EQ(seen.widthAfterFont, before.LineWid);
    EXPECT_FALSE(seen.applyAfterFont);
    // Cancel puts the whole template back.
    EXPECT_EQ(WorkingTemplate, before);
}

TEST_F(RegressionFormTest, TheOverridesRegressionButtonOffersTheSummaryOnlyWithALine)
{
    // Clicks near the left end, where the check mark is, because the middle of a wide box can lie
    // beyond its text and miss.
    QTest::mouseClick(
        window->OLSyxCheckBox, Qt::LeftButton, {}, QPoint(6, window->OLSyxCheckBox->height() / 2));
    ASSERT_EQ(qel::RegWindow().RegNumLines(), 0);
    QTest::mouseClick(window->CRRadioButton, Qt::LeftButton);
    ASSERT_EQ(qel::RegWindow().RegGraphKind, 2);
    // The button acts on the window at once, so the plot kind is already 1 when Adjust rejects the
    // dialog, and it stays 1 afterwards.
    ASSERT_TRUE(Adjust([](TQELOverrideRTemp* d) { QTest::mouseClick(d->RegRadioButton, Qt::LeftButton); }));
    EXPECT_EQ(qel::RegWindow().RegGraphKind, 1);
    EXPECT_TRUE(window->WgtsButton->isEnabled());
    EXPECT_FALSE(window->SummaryButton->isEnabled());
}

TEST_F(RegressionFormTest, CreationStepsTheProgressBarTwiceAndEveryDrawingOnce)
{
    int steps = 0;
    qel::RegressionHost().UpdateProgressBar = [&steps] { ++steps; };
    // Puts an empty callback back on leaving the test. The window lives on until TearDown, so a
    // callback still holding a reference to steps would outlive that variable.
    struct Back {
        ~Back()
        {
            qel::RegressionHost().UpdateProgressBar = [] {};
        }
    } back;
    // The fixture's window goes first, so the steps counted belong to the creation of the new one.
    window.reset();
    window = std::make_unique<TQELRegression>(nullptr, nullptr);
    EXPECT_EQ(steps, 2);
    window->Tag = 1;
    window->show();
    window->DisplayReg();
    // Showing the window and drawing it add one step between them, not one each.
    EXPECT_EQ(steps, 3);
    QTest::mouseClick(window->CRRadioButton, Qt::LeftButton);
    EXPECT_EQ(qel::RegWindow().RegGraphKind, 2);
    EXPECT_EQ(steps, 4);
}

// "Ad&just" shows the hourglass while it takes the window and fills the dialog, and the arrow again
// once the dialog is up.
TEST_F(RegressionFormTest, AdjustIsBusyWhileItFillsTheOverrideDialog)
{
    std::optional<qeltest::CursorAtDisabling> watch(window.get());
    // A marker that is never dereferenced. It differs from null, so the null expected later can
    // only come from the handler having run.
    const QCursor* shown = reinterpret_cast<const QCursor*>(1);
    bool enabledWhileShown = false;
    ASSERT_TRUE(Adjust([&](TQELOverrideRTemp*) {
        shown = QApplication::overrideCursor();
        enabledWhileShown = window->isEnabled();
    }));
    // Copied out before the watch is destroyed on the next line.
    const std::optional<Qt::CursorShape> atDisabling = watch->Shape;
    watch.reset();
    ASSERT_TRUE(atDisabling.has_value()) << "the button did not take the window";
    EXPECT_EQ(*atDisabling, Qt::WaitCursor);
    // Null means that no override cursor is set, so the widgets show their ordinary pointer again.
    EXPECT_EQ(shown, nullptr);
    EXPECT_TRUE(enabledWhileShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->isEnabled());
}
