#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegKSForm.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/QELDataTypePreviewForm.h"

#include "regression/RegressionDesignAxes.h"
#include "regression/RegressionState.h"
#include "regression/RegressionWindowState.h"

#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "settings/AnalysisRecords.h"
#include "settings/ProcGlobals.h"
#include "shell/WhenModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The regression window as the dialogs see it.
class FakeHost : public qel::RegressionWindowHost {
public:
    QWidget window;
    // Counts redraw requests. Tests use it to tell a commit (1) from a refusal (0).
    int draws = 0;
    // Keeps each requested graph kind in order, so a test can see a repeated request as well as a
    // wrong one.
    QList<int> kinds;
    // Holds the last rectangle passed for marking; comparing it with LabelRect or IDRect tells
    // which item of the plot was marked.
    QRect highlight;
    QWidget* HostWidget() override { return &window; }
    void DisplayReg() override { ++draws; }
    void UpdateCIAxes() override { }
    void UpdateRPopup() override { }
    void RestorePicture() override { }
    void SetHighlightRect(const QRect& Bounds) override { highlight = Bounds; }
    void HighlightFit(int, int) override { }
    // The rectangles are fixed and differ from each other, so a match identifies the item.
    // IDRect(1), for example, is at (20, 100) and the label is at (10, 10).
    QRect LabelRect() override { return QRect(10, 10, 50, 20); }
    QRect TableRect() override { return QRect(100, 10, 50, 40); }
    QRect IDRect(int i) override { return QRect(20 * i, 100, 15, 15); }
    void ChooseGraphKind(int Kind) override
    {
        // The request is recorded and also carried out on the window state, so later reads of
        // RegGraphKind see the new kind as they would with a real window.
        kinds << Kind;
        qel::RegWindow().RegGraphKind = Kind;
    }
    void FormLeft(int&) override { }
    void FormCentre() override { }
    void SetCompanion(qel::RegCompanionKind, qel::RegressionCompanion*) override { }
};

// Builds a stored layout from the text shown in the tick lists: a count of intervals, then the
// step. "5 x 2" over 0 to 10 means five intervals of 2.
qel::RegAxisLayout Layout(const char* item, double min, double max)
{
    return qel::LayoutOf(qel::DecodeAxisValues(QString::fromLatin1(item), min, max));
}

// Holds the shared starting state: a regression plot with one line on axes from 0 to 10. The
// window state, the axis store, the regression parameters and the template are all globals, so
// they are set anew before each test.
class RegDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come first, since it would wipe the fields filled in below.
        qel::ResetRegressionWindowState();
        SetDefaultGraphTemplate(WorkingTemplate);
        InitRegressionParams(RegParams, 0);
        RegParams.Slopeyx = 1;
        RegParams.Interceptyx = 0;
        RegParams.Slopexy = RegParams.WYSlope = RegParams.WXSlope = RegParams.WXYSlope = 1e30;
        AxisStore[0] = TAxisParams {};
        // The computed axes in AxisStore and the axes on display further down get the same layout.
        // With both equal, a freshly opened dialog has no axis change pending and Apply starts
        // off.
        qel::SetAxisLayout(AxisStore[0], 1, Layout("5 x 2", 0, 10));
        qel::SetAxisLayout(AxisStore[0], 2, Layout("5 x 2", 0, 10));
        qel::RegressionWindowState& S = qel::RegWindow();
        S.RegGraphKind = 1;
        S.RegXAxis = S.RegYAxis = Layout("5 x 2", 0, 10);
        S.RegXMax = S.RegYMax = 10;
        S.RegNumLines() = 1;
        S.IDStyle(1) = 1;
        S.CharIDKind(1) = 1;
        S.RegDataStyle() = 1;
        S.RegDataSize() = 3;
        S.RegPointsInRange() = 20;
        S.RegTitle(1) = QStringLiteral("# Regression");
        // The title has a text but is hidden. ApplyFollowsTheControlsAndCommits relies on this
        // when it edits the text and expects Apply to stay off.
        S.ShowTitle(1) = false;
        S.RegLabelText(1) = QStringLiteral("N = @");
        S.IDSeparators(1) = QStringLiteral(":  ");
        // Five blanks mean that no user character has been chosen yet; the test of blank user
        // characters starts from this.
        S.RegUserIDs() = QStringList { " ", " ", " ", " ", " " };
        S.LabelXMin[1] = S.LabelYMin[1] = 0;
        S.LabelXMax[1] = S.LabelYMax[1] = 10;
        S.LabelXPos[1] = 1;
        S.LabelYPos[1] = 9;
        S.IDXMax[1] = 10;
        S.IDYMax = 10;
        S.DesignIDX[1] = 5;
        S.DesignIDY[1] = 6;
        S.RegXLabel() = QStringLiteral("Method B");
        S.RegYLabel() = QStringLiteral("Method A");
        qel::SetRegHost(&host);
    }
    // The global host pointer refers to a member of this fixture, so it is cleared before the
    // member is destroyed.
    void TearDown() override { qel::SetRegHost(nullptr); }

    // The confidence-region plot over slopes 0.8 .. 1.2 and intercepts -4 .. 6.
    static void RegionPlotAxes(qel::RegressionWindowState& S)
    {
        // The computed and displayed axes match here too, so opening the region plot leaves
        // nothing to apply. The region limits set below lie inside both ranges: 0.9 to 1.1 within
        // 0.8 to 1.2, and -3 to 5 within -4 to 6.
        qel::SetAxisLayout(AxisStore[2], 1, Layout("4 x 0.1", 0.8, 1.2));
        qel::SetAxisLayout(AxisStore[2], 2, Layout("5 x 2", -4, 6));
        S.RegXAxis = Layout("4 x 0.1", 0.8, 1.2);
        S.RegYAxis = Layout("5 x 2", -4, 6);
        S.CRXLow = 0.9;
        S.CRXHigh = 1.1;
        S.CRYLow = -3;
        S.CRYHigh = 5;
    }
    // The design command's loading.
    void Open(TQELRegDesign& d)
    {
        d.setWindowTitle(QStringLiteral(" Design Options"));
        // Loading comes before showing, so the state must be complete when Open is called. Changes
        // made to the state afterwards are tested with a second dialog.
        d.Load();
        d.FocusStart(0);
        d.show();
        // Runs the pending show and layout events, so that focus, geometry and scroll ranges are
        // settled before a test reads them.
        QApplication::processEvents();
    }

    // Must outlive the dialogs, which are created on the stack of each test with its window as
    // their parent.
    FakeHost host;
};

// "3 x 4" divides 0 to 12 exactly but is not one of the three divisions offered, so the list falls
// back to its first entry instead of showing none. OK stays on because a valid choice is selected.
TEST_F(RegDialogsTest, StoredManualLayoutOutsideTheChoicesSelectsTheFirstOne)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegXManual() = true;
    qel::SetAxisLayout(S.RegManualAxes, 1, Layout("3 x 4", 0, 12)); // 12 offers 8 x 1.5, 6 x 2, 4 x 3
    qel::SetAxisLayout(S.RegManualAxes, 2, Layout("5 x 2", 0, 10));
    TQELRegDesign d(&host.window);
    Open(d);
    ASSERT_EQ(d.XTickComboBox->count(), 3);
    EXPECT_EQ(d.XTickComboBox->currentText(), QStringLiteral("8 x 1.5"));
    EXPECT_TRUE(d.XTickComboBox->isEnabled());
    EXPECT_TRUE(d.OKButton->isEnabled());
    // A stored layout among the choices stays selected.
    qel::SetAxisLayout(S.RegManualAxes, 1, Layout("4 x 3", 0, 12));
    // A second dialog is needed because the first has already read the old manual layout.
    TQELRegDesign e(&host.window);
    Open(e);
    EXPECT_EQ(e.XTickComboBox->currentText(), QStringLiteral("4 x 3"));
}

// OK and Apply depend on there being a division to choose. The stored "5 x 4.7" is arithmetically
// exact for 23.5, yet the list stays empty, so neither button may commit the range.
TEST_F(RegDialogsTest, AManualRangeWithoutChoicesDisablesOKAndApply)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegXManual() = true;
    qel::SetAxisLayout(S.RegManualAxes, 1, Layout("5 x 4.7", 0, 23.5));
    TQELRegDesign d(&host.window);
    Open(d);
    EXPECT_EQ(d.XTickComboBox->count(), 0);
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    // A range that divides brings them back.
    d.XmaxEdit->setFocus();
    d.XmaxEdit->setText(QStringLiteral("20"));
    EXPECT_GT(d.XTickComboBox->count(), 0);
    EXPECT_TRUE(d.OKButton->isEnabled());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
}

// Apply compares the controls with what is drawn and is no record of edits: ticking the box and
// unticking it again turns the button off.
TEST_F(RegDialogsTest, ApplyFollowsTheControlsAndCommits)
{
    TQELRegDesign d(&host.window);
    Open(d);
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    d.YTickCheckBox->click();
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    d.YTickCheckBox->click();
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    // The title is not shown: editing its text alone changes nothing drawn.
    d.TitleEdit->setText(QStringLiteral("Other"));
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    d.YTickCheckBox->click();
    d.ApplyButton->click();
    EXPECT_EQ(host.draws, 1);
    EXPECT_TRUE(qel::RegWindow().YMinorTicks(1));
    // The commit stores the hidden title as well, although editing it alone did not offer Apply.
    EXPECT_EQ(qel::RegWindow().RegTitle(1), QStringLiteral("Other"));
    // After the commit the controls and the drawn state agree again, so there is nothing left to
    // apply.
    EXPECT_FALSE(d.ApplyButton->isEnabled());
}

// Positions of the label and the identification are in axis units, so a moved axis would leave
// them in the wrong place. Raising the Y maximum from 10 to 20 changes the span, and both stored
// positions (2 and 3) go back to RegUnplaced.
TEST_F(RegDialogsTest, OKWithAMovedAxisPlacesThePositionsAgain)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.LabelX(1) = 2;
    S.RegIDX(1) = 3;
    TQELRegDesign d(&host.window);
    Open(d);
    d.YManualRadioButton->click();
    d.YmaxEdit->setFocus();
    d.YmaxEdit->setText(QStringLiteral("20"));
    ASSERT_TRUE(d.OKButton->isEnabled());
    // The commit step is called directly instead of through the button, which is why the button's
    // state is asserted just before.
    d.CommitOnOK();
    EXPECT_TRUE(S.RegYManual());
    EXPECT_EQ(S.LabelX(1), qel::RegUnplaced);
    EXPECT_EQ(S.RegIDX(1), qel::RegUnplaced);
    EXPECT_DOUBLE_EQ(S.DesignYMax, 20);
    EXPECT_EQ(host.draws, 1);
}

TEST_F(RegDialogsTest, TextsWithControlCharactersAreRefused)
{
    TQELRegDesign d(&host.window);
    Open(d);
    // Character 127 is a control character that looks like nothing in the edit, so the refusal has
    // to name the field for the user to find it.
    d.XLabelEdit->setText(QStringLiteral("Method") + QChar(127) + QStringLiteral("B"));
    QString shown;
    // The callback is set up before the click, because a message box run modally keeps the click
    // from returning until the box is accepted.
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    d.ApplyButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The X-axis label contains a control character")))
        << shown.toStdString();
    // A refusal leaves the state as it was: the label is still the one from SetUp and nothing is
    // redrawn.
    EXPECT_EQ(qel::RegWindow().RegXLabel(), QStringLiteral("Method B"));
    EXPECT_EQ(host.draws, 0);
}

// While a stored manual range offers no division, OK and every identification button stay off,
// whatever style is stored.
TEST_F(RegDialogsTest, AManualRangeWithoutChoicesKeepsTheIdentificationOff)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    // Two lines are needed here. With one line the character button would be off anyway, and the
    // test could not tell the two reasons apart.
    S.RegNumLines() = 2;
    S.RegXManual() = true;
    qel::SetAxisLayout(S.RegManualAxes, 1, Layout("5 x 4.7", 0, 23.5));
    // Styles 0, 1 and 2 belong to the none, long and character buttons. Each pass builds a new
    // dialog, so the stored style is loaded afresh.
    for (int style : { 0, 1, 2 }) {
        SCOPED_TRACE(style);
        S.IDStyle(1) = style;
        TQELRegDesign d(&host.window);
        Open(d);
        ASSERT_FALSE(d.OKButton->isEnabled());
        EXPECT_FALSE(d.NoIDRadioButton->isEnabled());
        EXPECT_FALSE(d.LongIDRadioButton->isEnabled());
        EXPECT_FALSE(d.CharIDRadioButton->isEnabled());
        // A range that divides offers them again.
        d.XmaxEdit->setFocus();
        d.XmaxEdit->selectAll();
        // The keys arrive one at a time, so the maximum is 2 before it becomes 20. The checks
        // below concern the final value.
        QTest::keyClicks(d.XmaxEdit, QStringLiteral("20"));
        EXPECT_TRUE(d.OKButton->isEnabled());
        EXPECT_TRUE(d.NoIDRadioButton->isEnabled());
        EXPECT_TRUE(d.LongIDRadioButton->isEnabled());
        EXPECT_TRUE(d.CharIDRadioButton->isEnabled());
    }
}

// Characters tell lines apart, so they are offered from two lines on, and long identification
// needs at least one line. With no line the dialog selects none, although the stored style is
// still 1.
TEST_F(RegDialogsTest, IdentificationByNumberOfLines)
{
    TQELRegDesign d(&host.window);
    Open(d);
    EXPECT_FALSE(d.CharIDRadioButton->isEnabled()); // one line
    EXPECT_TRUE(d.LongIDRadioButton->isChecked());
    qel::RegWindow().RegNumLines() = 0;
    TQELRegDesign e(&host.window);
    Open(e);
    EXPECT_FALSE(e.LongIDRadioButton->isEnabled());
    EXPECT_TRUE(e.NoIDRadioButton->isChecked());
}

// The table explains the characters in use, so it needs at least one that is not blank. The stored
// wish to show it survives meanwhile: typing "b" enables the box and it appears ticked.
TEST_F(RegDialogsTest, BlankUserCharactersOfferNoTableUntilOneIsTyped)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegNumLines() = 2;
    S.IDStyle(1) = 2;
    S.CharIDKind(1) = 4;
    S.ShowIDTable(1) = true;
    TQELRegDesign d(&host.window);
    Open(d);
    EXPECT_TRUE(d.UserIDRadioButton->isChecked());
    EXPECT_FALSE(d.TableCheckBox->isEnabled());
    EXPECT_FALSE(d.IDXPosEdit->isEnabled());
    d.RegEdits[2]->setText(QStringLiteral("b"));
    EXPECT_TRUE(d.TableCheckBox->isEnabled());
    EXPECT_TRUE(d.TableCheckBox->isChecked());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    d.ApplyButton->click();
    // RegEdits counts from 1 and the stored list from 0, so the text of edit 2 lands at index 1.
    // It is stored with a leading blank, and the untouched entries keep their single blank.
    EXPECT_EQ(S.RegUserIDs().value(1), QStringLiteral(" b"));
    EXPECT_EQ(S.RegUserIDs().value(0), QStringLiteral(" "));
}

TEST_F(RegDialogsTest, EmptiedLabelsTakeTheirDefaultsAndTheLabelIsMarked)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.ShowLabel(1) = true;
    TQELRegDesign d(&host.window);
    Open(d);
    // Qt delivers focus changes to widgets of the active window, and the defaults and markings
    // below depend on an edit gaining or losing focus.
    d.activateWindow();
    d.LabelEdit->setFocus();
    d.LabelEdit->setText(QStringLiteral("   "));
    // A text of blanks counts as empty, so the label cannot be switched on while it is being
    // edited. The default returns when the focus moves away.
    EXPECT_FALSE(d.LabelCheckBox->isEnabled());
    d.XLabelEdit->setFocus();
    EXPECT_EQ(d.LabelEdit->text(), QStringLiteral("N = @"));
    d.XLabelEdit->setText(QStringLiteral("  "));
    // Enabled by hand because Qt gives no focus to a disabled widget, and the focus is what marks
    // the label.
    d.XEdit->setEnabled(true);
    d.XEdit->setFocus();
    EXPECT_EQ(d.XLabelEdit->text(), QString()); // no data file open: its data type is empty
    EXPECT_EQ(host.highlight, host.LabelRect());
    // RegHighlight is 10 while the label is marked and returns to 0 when the focus goes to a
    // control that marks nothing.
    EXPECT_EQ(S.RegHighlight, 10);
    d.TitleEdit->setFocus();
    EXPECT_EQ(S.RegHighlight, 0);
}

TEST_F(RegDialogsTest, RegionPlotKeepsItsDataAndAxisLabelGroupsOff)
{
    qel::RegWindow().RegGraphKind = 2;
    // Only the computed axes are set here; the displayed ones keep the 0 to 10 of SetUp. The 0.8
    // and 1.2 expected in the edits therefore show that the region plot is loaded from
    // AxisStore[2].
    qel::SetAxisLayout(AxisStore[2], 1, Layout("4 x 0.1", 0.8, 1.2));
    qel::SetAxisLayout(AxisStore[2], 2, Layout("5 x 2", -4, 6));
    qel::RegWindow().CRXLow = 0.9;
    qel::RegWindow().CRXHigh = 1.1;
    qel::RegWindow().CRYLow = -3;
    qel::RegWindow().CRYHigh = 5;
    TQELRegDesign d(&host.window);
    Open(d);
    EXPECT_FALSE(d.DataGroupBox->isEnabled());
    EXPECT_FALSE(d.RefGroupBox->isEnabled());
    EXPECT_FALSE(d.XLabelGroupBox->isEnabled());
    EXPECT_EQ(d.XminEdit->text(), QStringLiteral("0.8"));
    EXPECT_EQ(d.XmaxEdit->text(), QStringLiteral("1.2"));
    d.XManualRadioButton->click();
    EXPECT_TRUE(d.XminEdit->isEnabled());
    d.XminEdit->setFocus();
    d.XminEdit->setText(QStringLiteral("1")); // above the smallest slope of the regions
    // The axis has to contain the regions. They begin at 0.9, so a minimum of 1 would cut them
    // off; no division is offered and OK goes off.
    EXPECT_EQ(d.XTickComboBox->count(), 0);
    EXPECT_FALSE(d.OKButton->isEnabled());
}

// Unlike most controls of this dialog, the identification style does not wait for Apply: one click
// redraws the plot and stores the style, so Apply has nothing left to offer.
TEST_F(RegDialogsTest, IdentificationStyleAppliesAtOnceAndTheIDIsMarked)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegNumLines() = 2;
    S.RegIDLine(1) = 1;
    S.RegIDLine(2) = 3;
    S.IDStyle(1) = 1;
    S.RegIDX(1) = 4;
    TQELRegDesign d(&host.window);
    Open(d);
    d.IDXPosEdit->setFocus();
    // RegHighlight holds the number of the marked identification, here 1, and the host receives
    // the matching rectangle.
    EXPECT_EQ(S.RegHighlight, 1);
    EXPECT_EQ(host.highlight, host.IDRect(1));
    // QAbstractButton::click() does not move the focus as a mouse click would, so the focus is set
    // first.
    d.CharIDRadioButton->setFocus();
    d.CharIDRadioButton->click();
    EXPECT_EQ(host.draws, 1);
    EXPECT_EQ(S.IDStyle(1), 2);
    EXPECT_EQ(S.RegIDX(1), qel::RegUnplaced); // a new style places its IDs again
    EXPECT_TRUE(d.NumIDRadioButton->isEnabled());
    EXPECT_FALSE(d.ApplyButton->isEnabled());
}

TEST_F(RegDialogsTest, AltKeysScrollTheOptions)
{
    TQELRegDesign d(&host.window);
    Open(d);
    QScrollBar* bar = d.GraphScrollBox->verticalScrollBar();
    // Without anything to scroll, every position below would be 0 and the checks would pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    d.TitleEdit->setFocus();
    QTest::keyClick(d.TitleEdit, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(d.TitleEdit, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(d.TitleEdit, Qt::Key_PageDown, Qt::AltModifier);
    // Starting from 0, a page is the height of the visible part, limited to the end of the range
    // in case the options are shorter than two pages.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), d.GraphScrollBox->viewport()->height()));
}

// Apply goes on when a change would alter the plot on display, not for any changed field. A wider
// axis line shows at once; a new minor tick length does not while the plot has no minor ticks.
TEST_F(RegDialogsTest, OverrideApplyFollowsThePlotOnDisplay)
{
    qel::RegWindow().RegTemplateBackup = WorkingTemplate;
    // These two flags, together with the long style from SetUp, put the text of the OLS y/x line
    // into the plot. Without them, changing that text would not show.
    qel::RegWindow().ShowIDs(1) = true;
    qel::RegWindow().FitChecked[1] = true;
    TQELOverrideRTemp d(&host.window);
    d.Load();
    d.Tag = 1;
    d.show();
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    d.AxesWidthSpinEdit->SetValue(WorkingTemplate.LineWid + 1);
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    // Restoring the original width turns Apply off again, so the comparison is with the template
    // in use and not with the last edit.
    d.AxesWidthSpinEdit->SetValue(WorkingTemplate.LineWid);
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    // No minor ticks in the plot: the minor length does not show.
    d.MinorSpinEdit->SetValue(WorkingTemplate.MinorLen == 1 ? 2 : 1);
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    d.TextEdits[qel::RegTextOLSyx]->setText(QStringLiteral("OLS"));
    EXPECT_TRUE(d.ApplyButton->isEnabled()); // the OLS y/x line is shown with its long ID
    d.ApplyButton->click();
    EXPECT_EQ(WorkingTemplate.RegOyxStr, QStringLiteral("OLS"));
    EXPECT_EQ(host.draws, 1);
}

TEST_F(RegDialogsTest, OverrideEmptiedTextsTakeTheirDefaultsAndUnstorableOnesAreRefused)
{
    qel::RegWindow().RegTemplateBackup = WorkingTemplate;
    qel::RegWindow().FitChecked[1] = true;
    TQELOverrideRTemp d(&host.window);
    d.Load();
    d.Tag = 1;
    d.show();
    d.TextEdits[qel::RegTextDeming]->setText(QString());
    // The handler is called directly because a click on a disabled button does nothing in Qt, and
    // an emptied text need not have enabled Apply.
    d.ApplyButtonClick();
    EXPECT_EQ(d.TextEdits[qel::RegTextDeming]->text(), QStringLiteral("Deming"));
    // Character 9 is a tab, a control character that the template text may not contain.
    d.TextEdits[qel::RegTextCRY]->setText(QStringLiteral("a") + QChar(9) + QStringLiteral("b"));
    QString shown;
    qeltest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    d.OKButton->click();
    QApplication::processEvents();
    // The refused OK keeps the dialog open, so the user can correct the text.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The Y-axis label of the confidence-region plot")));
}

// The dialog passes a change of graph type to the host. Exactly one entry is expected, so neither
// loading nor showing the dialog may request a kind.
TEST_F(RegDialogsTest, OverrideGraphTypeSwitchesTheWindow)
{
    qel::RegWindow().RegTemplateBackup = WorkingTemplate;
    TQELOverrideRTemp d(&host.window);
    d.Load();
    d.Tag = 1;
    d.show();
    EXPECT_TRUE(d.RegRadioButton->isChecked());
    d.CRRadioButton->click();
    EXPECT_EQ(host.kinds, QList<int> { 2 });
    EXPECT_EQ(qel::RegWindow().RegGraphKind, 2);
}

TEST_F(RegDialogsTest, NormalityWindowNamesTheResidualsAndFitsTheHeading)
{
    RegKSStatistic = 0.0734;
    RegKSProbability = 0.5;
    // The constructor already builds the text from the two globals above, so they must be set
    // before it runs; no separate load is needed.
    TQELRegKS d(&host.window);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Test of Normality"));
    EXPECT_EQ(KSHeading, QStringLiteral(" Kolmogorov-Smirnov test of Normality of resididuals;"));
    EXPECT_TRUE(d.KSRichEdit->toPlainText().contains(QStringLiteral("D statistic = 0.0734")));
    const QFontMetrics m(d.font());
    // The width is the heading measured in the dialog's font plus room for four capital letters,
    // so it follows the font instead of being a fixed number.
    EXPECT_EQ(d.width(), m.horizontalAdvance(KSHeading + QStringLiteral("AAAA")));
    RegParams.WYJ = 1;
    RegParams.WYSlope = 1;
    // Changed regression parameters do not reach the text by themselves; RebuildText reads them
    // again and switches the heading to scaled residuals.
    d.RebuildText();
    EXPECT_EQ(KSHeading, QStringLiteral(" Kolmogorov-Smirnov test of Normality of scaled resididuals;"));
}

// Writes pictures of the dialogs for a person to look at (QEL_SCREENSHOT_DIR); a helper, not a check
// of what the dialogs show.
TEST_F(RegDialogsTest, ScreenshotHelperForTheDialogs)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    qel::RegWindow().RegNumLines() = 2;
    qel::RegWindow().IDStyle(1) = 2;
    {
        // Each dialog lives in its own block, so it is gone before the graph kind is changed for
        // the next picture.
        TQELRegDesign d(&host.window);
        Open(d);
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "RegDesign"));
        d.GraphScrollBox->verticalScrollBar()->setValue(d.GraphScrollBox->verticalScrollBar()->maximum() / 2);
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "RegDesignMiddle"));
        d.GraphScrollBox->verticalScrollBar()->setValue(d.GraphScrollBox->verticalScrollBar()->maximum());
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "RegDesignLower"));
    }
    qel::RegWindow().RegGraphKind = 3;
    {
        TQELRegDesign d(&host.window);
        Open(d);
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "RegDesignResiduals"));
    }
    // Kind 1 is set back because the override dialog is to be pictured for the regression plot.
    qel::RegWindow().RegGraphKind = 1;
    {
        qel::RegWindow().RegTemplateBackup = WorkingTemplate;
        TQELOverrideRTemp d(&host.window);
        d.Load();
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "OverrideRTemp"));
        d.TempScrollBox->verticalScrollBar()->setValue(d.TempScrollBox->verticalScrollBar()->maximum());
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "OverrideRTempLower"));
    }
    {
        RegKSStatistic = 0.0734;
        RegKSProbability = 0.5;
        TQELRegKS d(&host.window);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(qeltest::SaveScreenshot(&d, "RegKS"));
    }
}

} // namespace

// The label pop-ups stand above their edit, which stays in view, and the card keeps on the screen.
TEST_F(RegDialogsTest, TheLabelPopUpsStandAboveTheirEditInView)
{
    TQELRegDesign d(&host.window);
    Open(d);
    QScrollBar* bar = d.GraphScrollBox->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QRect screen = d.screen()->availableGeometry();
    // The whole height of the widget must lie within the visible part of the scroll area; an edit
    // cut off at either end does not count as in view.
    const auto inView = [&d](QWidget* w) {
        const QPoint at = w->mapTo(d.GraphScrollBox->viewport(), QPoint(0, 0));
        return at.y() >= 0 && at.y() + w->height() <= d.GraphScrollBox->viewport()->height();
    };
    // Both values are in screen coordinates, as the pop-up is a window of its own. The lower edge
    // of its frame must be strictly above the top of the edit.
    const auto above = [](QWidget* popup, QWidget* edit) {
        return popup->frameGeometry().bottom() < edit->mapToGlobal(QPoint(0, 0)).y();
    };
    struct Case {
        const char* name;
        QPushButton* button;
        QLineEdit* edit;
        QWidget* popup;
    };
    // The X and Y cases share the same two pop-ups, so each pass has to close its pop-up before
    // the next one opens it for another edit.
    for (const Case& c : { Case { "X symbols", d.XSymbolsButton, d.XLabelEdit, d.Symbols },
             Case { "Y symbols", d.YSymbolsButton, d.YLabelEdit, d.Symbols },
             Case { "X preview", d.XPreviewButton, d.XLabelEdit, d.Preview },
             Case { "Y preview", d.YPreviewButton, d.YLabelEdit, d.Preview } }) {
        SCOPED_TRACE(c.name);
        const QString caption = c.button->text();
        d.TitleEdit->setFocus();
        // Going to the top and then to the end gives each case the same scroll position, whatever
        // the previous one left behind. The buttons must be visible there to receive the mouse
        // click.
        QTest::keyClick(d.TitleEdit, Qt::Key_Home, Qt::AltModifier);
        QTest::keyClick(d.TitleEdit, Qt::Key_End, Qt::AltModifier);
        ASSERT_TRUE(inView(c.button));
        QTest::mouseClick(c.button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(c.popup->isVisible());
        // One button both opens and closes the pop-up. Its caption changes while the pop-up is
        // open and the original one is restored at the end of the pass.
        EXPECT_EQ(c.button->text(), QStringLiteral("&Close"));
        EXPECT_TRUE(inView(c.edit));
        EXPECT_TRUE(above(c.popup, c.edit));
        EXPECT_GE(c.popup->frameGeometry().top(), screen.top());
        EXPECT_LE(c.popup->frameGeometry().right(), screen.right());
        // The symbols are placed against the right edge of the screen, while the preview begins no
        // further right than its edit.
        if (c.popup == d.Symbols) {
            EXPECT_EQ(c.popup->frameGeometry().right(), screen.right());
        } else {
            EXPECT_LE(c.popup->x(), c.edit->mapToGlobal(QPoint(0, 0)).x());
        }
        // The Y label is already in view at the end of the range, so opening its pop-up must not
        // scroll the options.
        if (c.edit == d.YLabelEdit) {
            EXPECT_EQ(bar->value(), bar->maximum());
        }
        QTest::mouseClick(c.button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(c.popup->isVisible());
        EXPECT_EQ(c.button->text(), caption);
    }
}

// The region plot compares its title untrimmed: a trailing blank offers Apply until the edit is
// left, which trims the title and judges Apply again.
TEST_F(RegDialogsTest, LeavingTheRegionPlotsTitleTrimsItAndJudgesApplyAgain)
{
    qel::RegressionWindowState& S = qel::RegWindow();
    S.RegGraphKind = 2;
    RegionPlotAxes(S);
    S.RegTitle(2) = QStringLiteral("Regions");
    // The title has to be shown, since the text of a hidden one does not affect Apply.
    S.ShowTitle(2) = true;
    S.RegLabelText(2) = QStringLiteral("@ Confidence Region");
    S.IDStyle(2) = 0;
    S.LabelXPos[2] = 1;
    S.LabelYPos[2] = 1;
    TQELRegDesign d(&host.window);
    Open(d);
    ASSERT_TRUE(d.TitleCheckBox->isChecked());
    ASSERT_FALSE(d.ApplyButton->isEnabled());
    d.TitleEdit->setFocus();
    // Moves the cursor to the end without selecting, so the space is appended ("Regions ") and
    // does not replace the text.
    d.TitleEdit->end(false);
    QTest::keyClick(d.TitleEdit, Qt::Key_Space);
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    // Tab leaves the edit as a user would. The trimmed title equals the stored one again, which is
    // why Apply goes off.
    QTest::keyClick(d.TitleEdit, Qt::Key_Tab);
    EXPECT_FALSE(d.TitleEdit->hasFocus());
    EXPECT_EQ(d.TitleEdit->text(), QStringLiteral("Regions"));
    EXPECT_FALSE(d.ApplyButton->isEnabled());
}

// A new regression document labels the confidence-region plot "@% Confidence Region"; an
// emptied label falls back to "@ Confidence Region" when it is left.
TEST_F(RegDialogsTest, TheRegionPlotsLabelStartsWithThePercentAndFallsBackWithout)
{
    // The reset and SetDesignVars run before the fields below are filled, since SetDesignVars
    // writes design fields itself, among them the label text under test.
    ResetReg();
    qel::RegressionWindowState& S = qel::RegWindow();
    qel::SetDesignVars(S);
    ASSERT_EQ(S.RegLabelText(2), QStringLiteral("@% Confidence Region"));
    S.RegGraphKind = 2;
    RegionPlotAxes(S);
    S.IDStyle(2) = 0;
    S.LabelXPos[2] = 1;
    S.LabelYPos[2] = 1;
    TQELRegDesign d(&host.window);
    Open(d);
    d.activateWindow();
    EXPECT_EQ(d.LabelEdit->text(), QStringLiteral("@% Confidence Region"));
    d.LabelEdit->setFocus();
    d.LabelEdit->selectAll();
    QTest::keyClick(d.LabelEdit, Qt::Key_Delete);
    // The edit stays empty as long as it has the focus; the fallback text arrives when Tab leaves
    // it.
    ASSERT_TRUE(d.LabelEdit->text().isEmpty());
    QTest::keyClick(d.LabelEdit, Qt::Key_Tab);
    EXPECT_FALSE(d.LabelEdit->hasFocus());
    EXPECT_EQ(d.LabelEdit->text(), QStringLiteral("@ Confidence Region"));
}
