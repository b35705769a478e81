/*
 * Checks how the blank histogram's dialogs load, apply and restore the state they share with their
 * window, and how often that window has to redraw. FillState puts known values into the global
 * window state and the global histogram options; a dialog reads them in Load, and its Apply, OK
 * and Cancel write them back. Some tests drive a dialog directly against FakeHost and call its
 * handlers by hand. Others open it through CountingWindow, which hands the dialog to a Step
 * function where a modal loop would run. Because the state is global and outlives a test, it has
 * to be refilled before the dialogs are used.
 */
#include "histograms/HistogramData.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistGraphSettings.h"
#include "lob/BlankHistState.h"
#include "lob/BlankHistogram.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELBlankHistGroupForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELBlankHistSessionForm.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "settings/ProcGlobals.h"
#include "common/Screenshot.h"
#include "settings/GraphTemplateText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace qel::lob;

namespace {

// The window as the dialogs see it: counts its redraws and menu updates.
class FakeHost : public BlankHistWindowHost {
public:
    // Stands in for the window's own widget, so a test can give it children, such as a label
    // handle, and look for what a dialog adds to it.
    QWidget Widget;
    int Redraws = 0, PopupUpdates = 0;
    BlankHistDialog* Open = nullptr;
    QWidget* HostWidget() override { return &Widget; }
    void DisplayHist() override { ++Redraws; }
    void UpdateHistPopup() override { ++PopupUpdates; }
    // The position is passed by reference, so the fake has to write a value; 0 gives the dialog a
    // fixed place.
    void FormLeft(int& DialogPos) override { DialogPos = 0; }
    void FormCentre() override { }
    void SetCompanion(BlankHistCompanionKind, BlankHistDialog* Dialog) override { Open = Dialog; }
};

// A nonparametric set on the axis 0 .. 1 in 5 x 0.2, 25 bins, the count axis 6 x 4.
void FillState()
{
    // The state is global, so whatever an earlier test left must go before the known values are
    // set.
    ResetBlankHistWindowState();
    BlankHistWindowState& S = BlankHistWindow();
    S.Parametric = false;
    S.HistDataMin = 0.1;
    S.HistDataMax = 0.9;
    // Elements 2 to 4 hold the number of intervals, the digits of the interval and its power of
    // ten: 5, 2, -1 is five steps of 2 x 0.1 = 0.2, so the axis runs from 0 to 1.
    const std::array<int, 8> X { 0, 0, 5, 2, -1, 4, 3, 1 };
    S.BlankHistAutoXAxis = S.BlankHistManualXAxis = X;
    SetCurrentXAxis(S, X);
    S.BlankHistAutoXMin = 0;
    S.BlankHistAutoXMax = 1;
    // The bin widths on offer depend on the axis, so they are derived from the same X;
    // HistBinIndex below is a position in this list.
    S.BlankHistAvailWidths = qel::GetAvailFrequencies(X);
    S.HistBinMode = 1;
    S.HistBinIndex = 2;
    // In mode 1 the count from the list and the count in force agree. Over a span of 1, 25 bins
    // are 0.04 wide.
    S.HistNumBins = S.HistBinCount = 25;
    // Six steps of 4 put the top of the count axis at 24, the figure the count maximum's lower
    // limit is checked against later.
    S.BlankHistAutoYAxis = { 6, 4, 4 };
    SetCurrentYAxis(S, S.BlankHistAutoYAxis);
    // Entry 1 is the one the nonparametric checks read, here and in the option arrays below. The
    // label stands at (0.5, 12), and its x may go no further than 0.8, which the position test
    // relies on.
    BlankHistLabelPos& L = S.BlankHistLabels[1];
    L.BlankHistLabelXMin = 0;
    L.BlankHistLabelXMax = 0.8;
    L.BlankHistLabelYMax = 20;
    L.BlankHistLabelX = L.BlankHistDrawnX = 0.5;
    L.BlankHistLabelY = L.BlankHistDrawnY = L.BlankHistEditY = 12;
    L.BlankHistEditX = 0.5;
    S.BlankHistTitles = S.BlankHistDefaultTitles = BlankHistDefaultTitleTexts();
    S.BlankHistTitle = S.BlankHistTitles[TitleNonpara];
    qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    // The options are global too, so they are cleared before the entries for this set are switched
    // on.
    O = {};
    O.HistColumnStyle[1] = 1;
    O.HistShading[1] = 3;
    O.HistShowTitle[1] = O.HistShowLabels[1] = true;
    O.HistLabelN[1] = O.HistLabelMin[1] = O.HistLabelMax[1] = O.HistLabelMean[1] = O.HistLabelSD[1] = true;
}

// The window itself with its drawing and menu update counted, not done: the tests set the state
// the dialogs read by hand. Each dialog it opens is answered by the step given instead of a
// modal loop.
class CountingWindow : public TQELBlankHistPlot {
public:
    explicit CountingWindow(const QString& DataType = QString())
        : TQELBlankHistPlot(nullptr, Services {})
    {
        // The data type is the text an emptied x label falls back to, as the group dialog's test
        // shows.
        Grid.DataType = DataType;
        S.DataGrid = &Grid;
        // Replaces the modal loop, so the whole exchange runs synchronously inside the button
        // handler that opened the dialog.
        RunDialog = [this](QDialog& Dialog) {
            // A step that closes nothing counts as a cancel; clicking OK or Cancel in the step
            // sets the result that is returned below.
            Dialog.setResult(QDialog::Rejected);
            // The window must have registered the dialog as its companion before running it.
            EXPECT_EQ(Companion(), dynamic_cast<BlankHistDialog*>(&Dialog));
            if (Step)
                Step(&Dialog);
            return Dialog.result();
        };
        // Runs once the window is built, so it overwrites state set before the constructor. A test
        // that wants other values has to set them after creating the window.
        FillState();
    }
    void DisplayHist() override { ++Redraws; }
    void UpdateHistPopup() override { ++PopupUpdates; }
    void SetCompanion(BlankHistCompanionKind Kind, BlankHistDialog* Dialog) override
    {
        // The real window still does its own bookkeeping; the pointer is recorded as well, so a
        // test can see that it is null again once the dialog has gone.
        TQELBlankHistPlot::SetCompanion(Kind, Dialog);
        Open = Dialog;
    }
    BlankHistDialog* Companion() const { return Open; }

    TQELDataGrid Grid;
    std::function<void(QDialog*)> Step;
    BlankHistDialog* Open = nullptr;
    int Redraws = 0, PopupUpdates = 0;
};

} // namespace

TEST(BlankHistGraphSettings, ChangedRangeTakesTheDefaultBinsAndAutomaticCounts)
{
    FillState();
    BlankHistWindowState& S = BlankHistWindow();
    S.BlankHistManualY = true;
    qel::BlankGraphChoices C;
    // Five steps of 0.4 in place of 0.2, so the axis now ends at 2.
    C.ManualX = true;
    C.X = { 0, 0, 5, 4, -1, 4, 3, 1 }; // 0 .. 2
    C.ListedBins = 100; // ignored for a new range
    C.Title = QStringLiteral(" Blanks ");
    qel::BlankGraphFlags G;
    G.XChanged = true;
    WriteGraphChoices(C, G, S);
    EXPECT_TRUE(S.BlankHistManualX);
    EXPECT_EQ(CurrentXAxis(S), C.X);
    // Span 2: widths 0.2, 0.1, 0.08, 0.05, 0.04 and 0.02 (10, 20, 25, 40, 50 and 100 bins); data over
    // 0.4 of the axis ask for 50.
    ASSERT_EQ(S.BlankHistAvailWidths.size(), 6);
    EXPECT_EQ(S.HistNumBins, 50);
    EXPECT_EQ(S.HistBinIndex, 4);
    EXPECT_EQ(S.HistBinCount, 50);
    EXPECT_FALSE(S.BlankHistManualY);
    // The height was 12; a negative value shows that the old position was dropped with the old
    // range.
    EXPECT_LT(S.BlankHistLabels[1].BlankHistLabelY, 0);
    // The title is stored trimmed, and in the slot of the current method; the parametric title
    // keeps its default.
    EXPECT_EQ(S.BlankHistTitles[TitleNonpara], QStringLiteral("Blanks"));
    EXPECT_EQ(S.BlankHistTitles[TitleParametric], BlankHistDefaultTitleTexts()[TitleParametric]);
}

TEST(BlankHistGraphSettings, ChangedBinsAndHandSetCounts)
{
    FillState();
    BlankHistWindowState& S = BlankHistWindow();
    qel::BlankGraphChoices C;
    C.X = CurrentXAxis(S);
    // With a typed number of bins, the typed 40 becomes the count in force, while the list's
    // choice, 20 bins at index 1, is still stored beside it.
    C.ValueMode = false;
    C.ListedBins = 20;
    C.ListedIndex = 1;
    C.NumBins = 40;
    C.Title = S.BlankHistTitle;
    qel::BlankGraphFlags G;
    G.CatChanged = true;
    WriteGraphChoices(C, G, S);
    EXPECT_EQ(S.HistBinMode, 2);
    EXPECT_EQ(S.HistBinCount, 40);
    EXPECT_EQ(S.HistNumBins, 20);
    EXPECT_EQ(S.HistBinIndex, 1);

    // S is used again after this second reset, so the test relies on the state being refilled in
    // place. C keeps its earlier bin choices, but the empty flags passed below report no change of
    // range or bins.
    FillState();
    C.ManualY = true;
    C.Y = { 8, 3, 3 };
    WriteGraphChoices(C, {}, S);
    EXPECT_TRUE(S.BlankHistManualY);
    EXPECT_EQ(S.BlankHistManualYAxis, (std::array<int, 3> { 8, 3, 3 }));
    // Same top 24: the label keeps its place.
    EXPECT_EQ(S.BlankHistLabels[1].BlankHistLabelY, 12);
}

TEST(BlankHistGraphDialog, PartitionsFollowTheTypedRange)
{
    FillState();
    FakeHost host;
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(0);
    ASSERT_EQ(d.XTickComboBox->count(), 1);
    EXPECT_EQ(d.XTickComboBox->currentText(), QStringLiteral("5 x 0.2"));
    EXPECT_FALSE(d.XTickComboBox->isEnabled());
    d.XManualRadioButton->setChecked(true);
    // In Qt setChecked emits no clicked signal, so the click handler is called by hand after it,
    // here and in the tests below.
    d.XAutoRadioButtonClick();
    // A hand-set range lists each partition that fits it, while Auto shows just the automatic one.
    EXPECT_EQ(d.XTickComboBox->count(), 2);
    EXPECT_EQ(d.XTickComboBox->currentText(), QStringLiteral("5 x 0.2"));
    // setText is enough to rebuild the list, with no need to leave the edit: 7.2 divides as 4 x
    // 1.8.
    d.XmaxEdit->setText(QStringLiteral("7.2"));
    ASSERT_EQ(d.XTickComboBox->count(), 1);
    EXPECT_EQ(d.XTickComboBox->currentText(), QStringLiteral("4 x 1.8"));
    EXPECT_TRUE(d.OKButton->isEnabled());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    // No partition on offer ends at 2.35, so the list is empty and there is no axis to accept; OK
    // and Apply are both blocked.
    d.XmaxEdit->setText(QStringLiteral("2.35"));
    EXPECT_EQ(d.XTickComboBox->count(), 0);
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    // Back to Auto: the automatic partition and OK again.
    d.XAutoRadioButton->setChecked(true);
    d.XAutoRadioButtonClick();
    EXPECT_TRUE(d.OKButton->isEnabled());
    // Auto is what the dialog was opened with, so nothing differs and there is nothing to apply.
    EXPECT_FALSE(d.ApplyButton->isEnabled());

    // Count maximum (limits 24 .. 35 from the automatic 6 x 4).
    d.YManualRadioButton->setChecked(true);
    d.YAutoRadioButtonClick();
    EXPECT_EQ(d.YmaxEdit->MinValue(), 24);
    EXPECT_EQ(d.YmaxEdit->MaxValue(), 35);
    // The maximum starts at 24, and each entry multiplies out to it: 8 x 3, 6 x 4 and 4 x 6.
    QStringList items;
    for (int i = 0; i < d.YTickComboBox->count(); ++i)
        items << d.YTickComboBox->itemText(i);
    EXPECT_EQ(items, QStringList({ "8 x 3", "6 x 4", "4 x 6" }));
    EXPECT_EQ(d.YTickComboBox->currentText(), QStringLiteral("6 x 4"));
    // 8 x 3 has the same top as 6 x 4, yet it is another partition and so counts as a change.
    d.YTickComboBox->setCurrentIndex(0);
    EXPECT_TRUE(d.ApplyButton->isEnabled());
}

TEST(BlankHistGraphDialog, OkWithoutAChangeOnlyUpdatesTheMenu)
{
    CountingWindow host;
    BlankHistWindowState& S = BlankHistWindow();
    // A hand-set axis its range's list does not offer (0 .. 12 offers 6 x 2 and 4 x 3).
    S.BlankHistManualX = true;
    // Eight steps of 15 x 0.1 = 1.5 reach 12, a partition that the list for 0 .. 12 leaves out.
    S.BlankHistManualXAxis = { 0, 0, 8, 15, -1, 3, 4, 1 };
    SetCurrentXAxis(S, S.BlankHistManualXAxis);
    // The bins drawn for that axis.
    GetAvailFrequencies(S);
    ChooseDefaultBins(S);
    // Taken after the bins have been fitted to the new axis; taken earlier, it would differ from
    // the state for a reason that has nothing to do with the dialog.
    const BlankHistGraphSnapshot before = TakeGraphSnapshot(S);
    host.Step = [](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistGraph*>(dialog);
        EXPECT_EQ(d->XTickComboBox->count(), 2);
        // No entry matches 8 x 1.5, so nothing is selected. That empty selection must not be read
        // as a change, or a plain OK would replace the user's axis.
        EXPECT_EQ(d->XTickComboBox->currentIndex(), -1);
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        EXPECT_FALSE(d->GraphChanged());
        d->OKButton->click();
    };
    host.GraphButtonClick();
    EXPECT_EQ(host.Redraws, 0);
    EXPECT_EQ(host.PopupUpdates, 1);
    EXPECT_FALSE(GraphSnapshotDiffers(S, before));
    // The axis still has its eight intervals and was not swapped for one from the list.
    EXPECT_EQ(S.BlankHistManualXAxis[2], 8);
    EXPECT_EQ(host.Open, nullptr);
    EXPECT_TRUE(host.isEnabled());
}

TEST(BlankHistGraphDialog, TheImageMenuChoosesTheFirstControl)
{
    CountingWindow host;
    using Control = QWidget* (*)(TQELBlankHistGraph&);
    // Pairs a menu item with a function that picks the control expected to have the focus; the
    // lambdas capture nothing, so they convert to plain function pointers.
    struct Row {
        int item; // in menu order: 4 data range .. 9 ticks
        Control control;
    };
    const Row rows[] = {
        { 4, [](TQELBlankHistGraph& d) -> QWidget* { return d.XAutoRadioButton; } },
        { 7, [](TQELBlankHistGraph& d) -> QWidget* { return d.IDXPosEdit; } },
        { 8, [](TQELBlankHistGraph& d) -> QWidget* { return d.TitleEdit; } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        bool focused = false;
        host.Step = [&focused, &r](QDialog* dialog) {
            auto* d = static_cast<TQELBlankHistGraph*>(dialog);
            // QWidget::focusWidget gives the child that last asked for the focus, even in a dialog
            // that was not shown, so no active window is needed.
            focused = d->focusWidget() == r.control(*d);
            d->CancelButton->click();
        };
        host.HPMClick(r.item);
        EXPECT_TRUE(focused);
        // Menu items start at 4 and focus positions at 0: item 7, for example, is stored as 3, the
        // value another test passes to FocusStart for the label position.
        EXPECT_EQ(BlankHistWindow().BlankHistGraphFocus, r.item - 4);
    }
    EXPECT_EQ(host.Redraws, 0);
}

TEST(BlankHistGraphDialog, ApplyThenCancelRestoresAndRedraws)
{
    FillState();
    CountingWindow host;
    BlankHistWindowState& S = BlankHistWindow();
    host.Step = [&S, &host](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistGraph*>(dialog);
        d->ValueComboBox->setCurrentIndex(4); // 100 bins
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        d->ApplyButton->click();
        // Apply writes the state and draws at once, while the dialog stays open.
        EXPECT_EQ(host.Redraws, 1);
        EXPECT_EQ(S.HistNumBins, 100);
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->CancelButton->click();
    };
    host.GraphButtonClick();
    // One redraw for Apply and a second for Cancel, which puts back the 25 bins and has to show
    // them again.
    EXPECT_EQ(host.Redraws, 2);
    EXPECT_EQ(S.HistNumBins, 25);
    EXPECT_EQ(S.HistBinIndex, 2);

    // Cancel without an Apply: nothing to draw again.
    host.Step = [](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistGraph*>(dialog);
        d->TitleEdit->setText(QStringLiteral("Something else"));
        d->CancelButton->click();
    };
    host.GraphButtonClick();
    // The typed title was not applied, so the picture on screen is still right and the count stays
    // at 2.
    EXPECT_EQ(host.Redraws, 2);
    EXPECT_EQ(host.PopupUpdates, 1);
    EXPECT_EQ(S.BlankHistTitle, BlankHistDefaultTitleTexts()[TitleNonpara]);
}

TEST(BlankHistGraphDialog, ApplyOfNewBinsPutsTheCountAxisBackToAuto)
{
    FillState();
    BlankHistWindowState& S = BlankHistWindow();
    // Starts from a hand-set count axis, so that the fall back to Auto can be seen.
    S.BlankHistManualY = true;
    S.BlankHistManualYAxis = { 8, 3, 3 };
    SetCurrentYAxis(S, S.BlankHistManualYAxis);
    FakeHost host;
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(2);
    EXPECT_TRUE(d.YManualRadioButton->isChecked());
    EXPECT_EQ(d.YTickComboBox->currentText(), QStringLiteral("8 x 3"));
    EXPECT_FALSE(d.GraphChanged());
    // The first entry is 10 bins. Other bins hold other counts, so a maximum chosen by hand for
    // the old ones no longer fits.
    d.ValueComboBox->setCurrentIndex(0);
    ASSERT_TRUE(d.ApplyButton->isEnabled());
    d.ApplyButtonClick();
    EXPECT_EQ(host.Redraws, 1);
    EXPECT_FALSE(S.BlankHistManualY);
    EXPECT_TRUE(d.YAutoRadioButton->isChecked());
    // The hand-set axis takes the automatic values, so 8 x 3 does not come back when Manual is
    // chosen again.
    EXPECT_EQ(S.BlankHistManualYAxis, S.BlankHistAutoYAxis);
    EXPECT_EQ(S.HistNumBins, 10);
}

TEST(BlankHistGraphDialog, LeftXEditsAreClampedToTheAutomaticRange)
{
    FillState();
    BlankHistWindow().BlankHistZeroCount = 3;
    FakeHost host;
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(0);
    d.XManualRadioButton->setChecked(true);
    d.XAutoRadioButtonClick();
    struct Row {
        bool maximum;
        const char *typed, *left;
    };
    // The automatic range is 0 .. 1. A hand-set range may be wider but must not cut into it, so a
    // minimum above 0 or a maximum below 1 goes back to the automatic end. The rows share one
    // dialog, and the last leaves 0 .. 3 for the check after the loop.
    const Row rows[] = {
        { false, "0.5", "0" }, // above the automatic minimum
        { false, "-1", "0" }, // zero replicates left out: not below 0
        { true, "0.5", "1" }, // below the automatic maximum
        { true, "", "1" },
        { true, "3", "3" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        QLineEdit* e = r.maximum ? static_cast<QLineEdit*>(d.XmaxEdit) : d.XminEdit;
        e->setText(QString::fromLatin1(r.typed));
        d.XEditExit(r.maximum);
        EXPECT_EQ(e->text(), QString::fromLatin1(r.left));
    }
    // 0 .. 3 offers 6 x 0.5 and 5 x 0.6 (a hand-set range may hold the automatic one).
    EXPECT_EQ(d.XTickComboBox->count(), 2);
    EXPECT_EQ(d.XTickComboBox->itemText(0), QStringLiteral("6 x 0.5"));
}

TEST(BlankHistGraphDialog, PositionEditsOutlineTheLabel)
{
    FillState();
    FakeHost host;
    // Plays the label's handle in the window. The host's widget owns it as its parent, so it needs
    // no delete.
    auto* handle = new QWidget(&host.Widget);
    handle->setObjectName(QStringLiteral("HEID1"));
    handle->setGeometry(40, 30, 60, 50);
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(3);
    d.PositionEnter();
    EXPECT_TRUE(d.BlankGraphLabelMarked);
    // The handle is a plain QWidget, so a search for direct QFrame children finds just the outline
    // the dialog added.
    QList<QFrame*> outlines = host.Widget.findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(outlines.size(), 1);
    EXPECT_EQ(outlines[0]->geometry(), QRect(40, 30, 60, 50));
    // Beyond the label's limit of 0.8, so leaving the edit must pull it back, both in the text and
    // in the stored edit position.
    d.IDXPosEdit->setText(QStringLiteral("0.9"));
    d.PositionExit(true);
    EXPECT_EQ(d.IDXPosEdit->text(), QStringLiteral("0.8"));
    EXPECT_DOUBLE_EQ(BlankHistWindow().BlankHistLabels[1].BlankHistEditX, 0.8);
    EXPECT_FALSE(d.BlankGraphLabelMarked);
    // No events are processed after PositionExit, so the outline has to be gone when that call
    // returns.
    EXPECT_TRUE(host.Widget.findChildren<QFrame*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST(BlankHistGraphDialog, EmptyTitleBecomesTheMethodsDefault)
{
    FillState();
    // With zero replicates present the default is the title for nonzero results; a blank title
    // must follow the method in use and not one fixed text.
    BlankHistWindow().BlankHistZeroCount = 2;
    FakeHost host;
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(4);
    d.TitleEdit->setText(QStringLiteral("   "));
    d.TitleEditExit();
    EXPECT_EQ(d.TitleEdit->text(), BlankHistDefaultTitleTexts()[TitleNonparaNonZero]);
}

TEST(BlankHistGraphDialog, LabelsOffDisableThePositions)
{
    FillState();
    qel::HistOptionsRef().HistShowLabels[1] = false;
    FakeHost host;
    TQELBlankHistGraph d(host);
    d.Load();
    d.FocusStart(0);
    EXPECT_FALSE(d.IDPosGroupBox->isEnabled());
    // The text now differs from the stored 0.5, but positions do not count while labels are off,
    // so there is no change to report.
    d.IDXPosEdit->setText(QStringLiteral("0.3"));
    EXPECT_FALSE(d.GraphChanged());
}

TEST(BlankHistSessionDialog, NonparametricLinesAndTheLabelsBox)
{
    FillState();
    FakeHost host;
    TQELBlankHistSession d(host);
    d.Load(2);
    d.Tag = 100;
    EXPECT_FALSE(d.HistIDCheckBox->isEnabled());
    EXPECT_FALSE(d.LineCheckBoxes[4]->isEnabled());
    EXPECT_FALSE(d.LineCheckBoxes[5]->isEnabled());
    EXPECT_EQ(d.focusWidget(), d.HistNCheckBox);
    EXPECT_TRUE(d.LabelCheckBox->isChecked());
    // click toggles the box and runs its handler as a user would, so these three lines go from on
    // to off.
    for (int i : { 1, 2, 3 }) {
        d.LineCheckBoxes[std::size_t(i)]->click();
    }
    // With no line left to label, the labels box is cleared as well as disabled.
    EXPECT_FALSE(d.LabelCheckBox->isEnabled());
    EXPECT_FALSE(d.LabelCheckBox->isChecked());
    // One line back on makes the labels box available again, but it stays unticked until the user
    // ticks it.
    d.LineCheckBoxes[2]->click();
    EXPECT_TRUE(d.LabelCheckBox->isEnabled());
    EXPECT_FALSE(d.LabelCheckBox->isChecked());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
}

TEST(BlankHistSessionDialog, ApplyThenCancelRestoresAndOkWithoutChangeUpdatesTheMenu)
{
    CountingWindow host;
    // A copy and not a reference, since the dialog changes the global options themselves.
    const qel::HistTypeOptionArrays before = qel::HistOptionsRef();
    host.Step = [&host](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistSession*>(dialog);
        d->SepRadioButton->click();
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        d->ApplyButton->click();
        EXPECT_EQ(host.Redraws, 1);
        EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[1], 2);
        d->CancelButton->click();
    };
    host.SessionButtonClick();
    EXPECT_EQ(host.Redraws, 2);
    // Compares the whole set of options, so a field that Cancel failed to restore would show up
    // here too.
    EXPECT_TRUE(qel::HistOptionsRef() == before);

    host.Step = [](QDialog* dialog) { static_cast<TQELBlankHistSession*>(dialog)->OKButton->click(); };
    host.SessionButtonClick();
    // OK with nothing changed adds a menu update and no redraw.
    EXPECT_EQ(host.Redraws, 2);
    EXPECT_EQ(host.PopupUpdates, 1);
    EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[1], 1);
    EXPECT_EQ(qel::HistOptionsRef().HistShading[1], 3);
    EXPECT_EQ(qel::HistOptionsRef().HistShowLabels[1], true);
    EXPECT_EQ(qel::HistOptionsRef().HistLabelMean[1], true);
    EXPECT_TRUE(qel::HistOptionsRef() == before);
}

TEST(BlankHistSessionDialog, ShadingPreviewColours)
{
    // The low byte is red, so 0x0000FF must come out as QColor(255, 0, 0) and not as blue.
    WorkingTemplate.HistDataColor = 0x0000FF; // red
    WorkingTemplate.GraphColor = 0x000000;
    WorkingTemplate.Mono = false;
    EXPECT_EQ(TQELBlankHistSession::ShadingDataColour(), QColor(255, 0, 0));
    // In mono the preview takes the graph colour, black here, in place of the data colour.
    WorkingTemplate.Mono = true;
    EXPECT_EQ(TQELBlankHistSession::ShadingDataColour(), QColor(0, 0, 0));
    // Rising hatch: the first row leaves its fourth and eighth pixel in the data colour.
    const std::array<unsigned char, 8> rows = qel::BlankShadingRows(1);
    // 0xEE is 1110 1110 in binary; the clear bits are the pixels in the data colour. Row 4 equals
    // row 0.
    EXPECT_EQ(rows[0], 0xEE);
    EXPECT_EQ(rows[4], 0xEE);
    // 0x55 is 0101 0101, so every other pixel is set.
    EXPECT_EQ(qel::BlankShadingRows(3)[1], 0x55);
}

TEST(BlankHistGroupDialog, ApplyThenCancelAndTheEmptyLabel)
{
    CountingWindow host(QStringLiteral("Concentration"));
    BlankHistWindowState& S = BlankHistWindow();
    // Set after the window is made, because its constructor resets the state.
    S.BlankHistXLabel = QStringLiteral("Ferritin");
    host.Step = [&host, &S](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistGroup*>(dialog);
        // Spaces around the text are ignored in the comparison, so this is still the same label.
        d->XLabelEdit->setText(QStringLiteral("  Ferritin "));
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        d->XLabelEdit->setText(QStringLiteral("Ferritin (ug/L)"));
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        d->ApplyButton->click();
        EXPECT_EQ(host.Redraws, 1);
        EXPECT_EQ(S.BlankHistXLabel, QStringLiteral("Ferritin (ug/L)"));
        d->CancelButton->click();
    };
    host.XAxisButtonClick();
    EXPECT_EQ(host.Redraws, 2);
    EXPECT_EQ(S.BlankHistXLabel, QStringLiteral("Ferritin"));

    host.Step = [](QDialog* dialog) {
        auto* d = static_cast<TQELBlankHistGroup*>(dialog);
        // Spaces alone count as empty, and leaving the edit puts in the grid's data type. That
        // differs from the stored label, so OK redraws: 2 + 1 = 3.
        d->XLabelEdit->setText(QStringLiteral("   "));
        d->XLabelEditExit();
        EXPECT_EQ(d->XLabelEdit->text(), QStringLiteral("Concentration"));
        d->OKButton->click();
    };
    host.XAxisButtonClick();
    EXPECT_EQ(host.Redraws, 3);
    EXPECT_EQ(S.BlankHistXLabel, QStringLiteral("Concentration"));
}

TEST(BlankHistDialogs, Screenshots)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    FillState();
    // The template is global, and the colour test leaves it changed; the defaults keep the
    // pictures independent of the order in which tests run.
    SetDefaultGraphTemplate(WorkingTemplate);
    FakeHost host;
    host.Widget.resize(610, 451);
    host.Widget.show();
    {
        TQELBlankHistGraph d(host);
        d.Load();
        d.PlaceDialog();
        d.FocusStart(0);
        d.XManualRadioButton->setChecked(true);
        d.XAutoRadioButtonClick();
        d.show();
        // Lets the pending layout and paint events run, so the picture shows the finished dialog.
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, QStringLiteral("BlankHistGraph")));
        d.hide();
    }
    {
        TQELBlankHistSession d(host);
        d.Load(0);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, QStringLiteral("BlankHistSession")));
        d.ShadingComboBox->showPopup();
        QApplication::processEvents();
        // The list may not open as a popup on every platform; in that case its picture is left out
        // and the test does not fail.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            EXPECT_TRUE(qeltest::SaveScreenshot(popup, QStringLiteral("BlankHistSessionShading")));
        }
        d.ShadingComboBox->hidePopup();
        d.hide();
    }
    {
        TQELBlankHistGroup d(host, QStringLiteral("Concentration"));
        // Contains a markup sequence, so the preview has something to format.
        d.XLabelEdit->setText(QStringLiteral("Ferritin (\\mu g/L)"));
        d.adjustSize();
        d.FormCentre();
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, QStringLiteral("BlankHistGroup")));
        d.PreviewButtonClick();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(d.Preview, QStringLiteral("BlankHistGroupPreview")));
        d.hide();
    }
}

// The number of intervals and the count maximum, emptied or typed out of their limits, take the
// minimum (or the limit passed) when the user leaves them; the count list answers the value put back.
TEST(BlankHistGraphDialog, LeftBinAndCountEditsTakeTheirLimits)
{
    CountingWindow host;
    host.show();
    struct Row {
        const char *name, *typed, *left;
    };
    // Types each row's text over the edit's content, leaves it with Tab and checks what it shows.
    const auto typeAndLeave
        = [](QWidget* w, const std::vector<Row>& rows, const std::function<void()>& also) {
              for (const Row& r : rows) {
                  SCOPED_TRACE(r.name);
                  w->setFocus();
                  // End and eight Backspaces clear the edit, which is ample for values of at most
                  // three digits; further Backspaces in an empty edit do nothing.
                  QTest::keyClick(w, Qt::Key_End);
                  for (int i = 0; i < 8; ++i)
                      QTest::keyClick(w, Qt::Key_Backspace);
                  QTest::keyClicks(w, QString::fromLatin1(r.typed));
                  QTest::keyClick(w, Qt::Key_Tab);
                  // The limits are applied when the focus leaves, so this first makes sure that
                  // Tab really moved it.
                  EXPECT_NE(QApplication::focusWidget(), w);
                  auto* e = qobject_cast<QLineEdit*>(w);
                  // The widget may be a line edit itself or a spin box, which keeps its text in an
                  // inner line edit.
                  EXPECT_EQ(e ? e->text() : w->findChild<QLineEdit*>()->text(), QString::fromLatin1(r.left));
                  also();
              }
          };
    // The checks sit inside the step, so without this flag the test could pass even if the dialog
    // did not open.
    bool ran = false;
    host.Step = [&](QDialog* dialog) {
        ran = true;
        auto* d = static_cast<TQELBlankHistGraph*>(dialog);
        d->show();
        // Keyboard focus goes to the active window, and without it Tab would not give the focus
        // changes this test depends on.
        QApplication::setActiveWindow(d);
        // Clicks near the left edge, on the button's indicator; the centre of a wide radio button
        // can lie outside the area that reacts.
        QTest::mouseClick(d->NumRadioButton, Qt::LeftButton, {}, QPoint(6, d->NumRadioButton->height() / 2));
        ASSERT_TRUE(d->NumSpinEdit->isEnabled());
        // The limits are 10 .. 100. The row with 40 sits between two that end at 10, so the second
        // 10 cannot be left over from the first.
        typeAndLeave(d->NumSpinEdit,
            { { "in range", "55", "55" }, { "emptied", "", "10" }, { "in range again", "40", "40" },
                { "below the minimum", "5", "10" }, { "above the maximum", "150", "100" } },
            [] {});
        // The count maximum's limits are 24 .. 35 (the automatic 6 x 4).
        QTest::mouseClick(
            d->YManualRadioButton, Qt::LeftButton, {}, QPoint(6, d->YManualRadioButton->height() / 2));
        ASSERT_TRUE(d->YmaxEdit->isEnabled());
        typeAndLeave(d->YmaxEdit,
            { { "in range", "30", "30" }, { "emptied", "", "24" }, { "in range again", "32", "32" },
                { "below the minimum", "5", "24" }, { "above the maximum", "99", "35" } },
            [d] {
                EXPECT_TRUE(d->OKButton->isEnabled());
                // The list must be rebuilt from the corrected maximum; an empty one would mean it
                // still answers the text that was typed.
                EXPECT_GT(d->YTickComboBox->count(), 0);
            });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    };
    host.GraphButtonClick();
    ASSERT_TRUE(ran);
    const BlankHistWindowState& S = BlankHistWindow();
    // OK stores what the last row left: 150 was cut to 100, and mode 2 marks a typed number of
    // bins.
    EXPECT_EQ(S.HistBinMode, 2);
    EXPECT_EQ(S.HistBinCount, 100);
}
