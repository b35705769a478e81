/*
 * Drives the dialog that picks the base and inset type of an inset graph. The choice lives in the
 * global QPInset as a two-digit code, tens for the base type and units for the inset type: 12 is
 * variance with an SD inset, and 3 in either place is CV. Tests set the globals, open a dialog
 * that loads them, press its buttons and compare CheckedCode, or QPInset and the inset position
 * once UpdateSettings or Apply has written them. Some tests work on a dialog shown directly;
 * others let the graph window run it modally and act from a WhenShown callback.
 */
#include "graphdialogs/gui/QELGrInsetDefineForm.h"

#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/QELGraphForm.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "GraphWindowFake.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class InsetDefineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        // On a logarithmic axis CV is allowed, so a test starts with the CV types available unless
        // it sets a linear axis itself.
        QPLinear = false;
        ManualX = false;
        QPInset = 12;
        // The position 5, 7 differs from the -1001 of the default place, so a kept position and a
        // reset one can be told apart.
        QPInsetX = 5;
        QPInsetY = 7;
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        window->show();
        qel::InstallInsetDialogs();
    }
    // Shows the dialog without a modal loop: show returns at once and the test can press buttons
    // and read the state in between.
    void Open(TQELGrInsetDefine& d)
    {
        d.Load();
        d.PlaceDialog();
        d.FocusStart(0);
        d.show();
    }
    // Changes with every drawing of the graph image.
    qint64 PictureKey() const { return window->GraphImage->Picture.cacheKey(); }

    // Declared before window, so it is destroyed after it; the window holds a pointer to it.
    qeltest::FakeGraphMain fake;
    std::unique_ptr<TQELGraph> window;
};

} // namespace

TEST_F(InsetDefineTest, CodesWithoutCVReplaceTheCVTypes)
{
    struct Row {
        int from, to;
    };
    // CV gives way to variance, or to SD where variance is already the other type: 32 becomes 12,
    // but 31 becomes 21. Codes without a 3, such as 12 and 45, stay as they are.
    const Row rows[] = { { 13, 12 }, { 32, 12 }, { 23, 21 }, { 31, 21 }, { 34, 14 }, { 35, 15 }, { 43, 41 },
        { 53, 51 }, { 12, 12 }, { 45, 45 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        EXPECT_EQ(qel::InsetCodeWithoutCV(r.from), r.to);
    }
    QPLinear = true;
    XAutoLin.MinValue = -5;
    EXPECT_FALSE(qel::InsetCVAllowed());
    // XAutoLin still starts at -5, so the result can only turn true if the check now reads
    // XManualLin.
    ManualX = true;
    XManualLin.MinValue = 0;
    EXPECT_TRUE(qel::InsetCVAllowed()) << "the manual scale in use starts at 0";
    QPLinear = false;
    XManualLin.MinValue = -5;
    EXPECT_TRUE(qel::InsetCVAllowed()) << "a logarithmic axis";
}

TEST_F(InsetDefineTest, OpeningWithCVThatCannotBeDrawnShowsTheReplacement)
{
    QPLinear = true;
    XAutoLin.MinValue = -1;
    QPInset = 32;
    TQELGrInsetDefine d(window.get());
    Open(d);
    EXPECT_TRUE(d.Var1RadioButton->isChecked());
    EXPECT_TRUE(d.SD2RadioButton->isChecked());
    EXPECT_FALSE(d.CV1RadioButton->isEnabled());
    EXPECT_FALSE(d.CV2RadioButton->isEnabled());
    // Opening the dialog already writes the replacement to QPInset, while GraphChanged still
    // compares with the 32 that was drawn.
    EXPECT_EQ(QPInset, 12);
    EXPECT_TRUE(d.GraphChanged()) << "the screen still shows 32";
    d.UpdateSettings();
    EXPECT_EQ(QPInsetX, -1001.0) << "a new base type puts the inset at its default place";
}

TEST_F(InsetDefineTest, BaseSDWithInsetSDCannotBeReached)
{
    QPInset = 12;
    TQELGrInsetDefine d(window.get());
    Open(d);
    EXPECT_FALSE(d.Var2RadioButton->isEnabled()) << "base and inset variance";
    d.SD1RadioButton->setFocus();
    // Calling the handler directly makes the result independent of whether the window is active
    // when the focus is set. The inset SD would clash with the new base, so 12 becomes 21 and not
    // 22.
    d.BaseButtonEnter(d.SD1RadioButton);
    EXPECT_TRUE(d.Var2RadioButton->isChecked());
    EXPECT_FALSE(d.SD2RadioButton->isEnabled());
    EXPECT_EQ(d.CheckedCode(), 21);
    EXPECT_TRUE(d.ApplyButton->isEnabled());

    // The inset blow-up makes the inset SD a different type again; CV cannot be blown up.
    d.BU2CheckBox->click();
    EXPECT_TRUE(d.SD2RadioButton->isEnabled());
    EXPECT_FALSE(d.CV2RadioButton->isEnabled());
    // The box has to come off first: while it is checked CV2 is disabled, and a click on a
    // disabled button does nothing.
    d.BU2CheckBox->click();
    d.CV2RadioButton->click();
    EXPECT_FALSE(d.BU2CheckBox->isChecked());
    EXPECT_FALSE(d.BU2CheckBox->isEnabled());
}

TEST_F(InsetDefineTest, EveryCodeTheDialogMakesOpensFromAFileUnchanged)
{
    // Every combination the user can check, from the code at opening one button at a time: each
    // opened dialog takes one enabled button.
    const auto press = [](TQELGrInsetDefine& d, int action) {
        QRadioButton* bases[] = { d.Var1RadioButton, d.SD1RadioButton, d.CV1RadioButton };
        QAbstractButton* others[]
            = { d.BU1CheckBox, d.Var2RadioButton, d.SD2RadioButton, d.CV2RadioButton, d.BU2CheckBox };
        // BaseButtonEnter is called directly and needs the check for an enabled button; click on
        // the others is ignored by Qt when they are disabled.
        if (action < 3) {
            if (bases[action]->isEnabled())
                d.BaseButtonEnter(bases[action]);
        } else {
            others[action - 3]->click();
        }
    };
    // A search over codes: made holds those seen, next those still to be expanded. A code is
    // pushed only when its insertion is new, so the loop ends.
    std::set<int> made { QPInset };
    std::vector<int> next { QPInset };
    while (!next.empty()) {
        const int from = next.back();
        next.pop_back();
        for (int action = 0; action < 8; ++action) {
            QPInset = from;
            TQELGrInsetDefine d(window.get());
            Open(d);
            press(d, action);
            if (made.insert(d.CheckedCode()).second)
                next.push_back(d.CheckedCode());
        }
    }
    std::set<int> kept;
    // The range runs past both ends of the two-digit codes, so codes that StoredInsetCode replaces
    // are tried as well.
    for (int code = -20; code <= 120; ++code)
        if (qel::StoredInsetCode(code) == code)
            kept.insert(code);
    EXPECT_EQ(made, kept);
    EXPECT_EQ(made.size(), 20u); // five types, any two different ones
}

TEST_F(InsetDefineTest, ANewInsetTypeKeepsThePositionANewBaseTypeResetsIt)
{
    struct Row {
        const char* name;
        int to;
        double x;
    };
    const Row rows[] = { { "inset type", 13, 5 }, { "base type", 21, -1001.0 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QPInset = 12;
        QPInsetX = 5;
        QPInsetY = 7;
        TQELGrInsetDefine d(window.get());
        Open(d);
        if (r.to == 13)
            d.CV2RadioButton->click();
        else
            d.BaseButtonEnter(d.SD1RadioButton);
        ASSERT_EQ(d.CheckedCode(), r.to);
        d.UpdateSettings();
        EXPECT_EQ(QPInset, r.to);
        EXPECT_EQ(QPInsetX, r.x);
        // Both coordinates are kept or reset together, so the expected Y follows from the row's X.
        EXPECT_EQ(QPInsetY, r.x == 5 ? 7 : -1001.0);
    }
}

TEST_F(InsetDefineTest, ApplyThenCancelRestoresCodeAndPositionAndRedraws)
{
    QPInset = 12;
    const qint64 before = PictureKey();
    // Starting equal to before makes the comparison below fail if the callback never runs.
    qint64 afterApply = before;
    // Must be set up before DefineButtonClick, which does not return until the dialog is closed.
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELGrInsetDefine*>(w);
        ASSERT_NE(d, nullptr);
        d->BaseButtonEnter(d->SD1RadioButton);
        d->ApplyButton->click();
        afterApply = PictureKey();
        EXPECT_EQ(QPInset, 21);
        EXPECT_FALSE(d->GraphChanged()) << "the applied code is the one drawn now";
        d->CancelButton->click();
    });
    window->DefineButtonClick();
    EXPECT_NE(afterApply, before) << "Apply draws";
    const qint64 afterCancel = PictureKey();
    EXPECT_NE(afterCancel, afterApply) << "Cancel after Apply draws again";
    EXPECT_EQ(QPInset, 12);
    EXPECT_EQ(QPInsetX, 5);
    EXPECT_EQ(QPInsetY, 7);

    qeltest::WhenShown([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    window->DefineButtonClick();
    EXPECT_EQ(PictureKey(), afterCancel) << "Cancel without Apply draws nothing";
}

// Enter in the type buttons and boxes leaves the dialog open; on a focused push button it runs
// that button: Apply draws the new code, Cancel closes and restores the code opened with.
TEST_F(InsetDefineTest, EnterRunsOnlyTheFocusedButton)
{
    QPInset = 12;
    bool stayed = false, cancelled = false;
    int applied = 0;
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELGrInsetDefine*>(w);
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        // SD1 comes last: reaching it makes SD the base and moves the inset to variance, the 21
        // that Apply then writes.
        stayed = qeltest::EnterLeavesOpen(
            d, { d->Var2RadioButton, d->BU2CheckBox, d->BU1CheckBox, d->SD1RadioButton });
        if (!stayed)
            return;
        qeltest::EnterOn(d->ApplyButton);
        applied = QPInset;
        d->CancelButton->setFocus();
        QTest::keyClick(d->CancelButton, Qt::Key_Enter, Qt::KeypadModifier);
        // Rejected is also the result of a dialog not yet closed, so visibility has to be checked
        // too.
        cancelled = !d->isVisible() && d->result() == QDialog::Rejected;
    });
    window->DefineButtonClick();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(applied, 21) << "Enter on the focused Apply button applies base SD with inset variance";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QPInset, 12);
}

TEST_F(InsetDefineTest, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    QPInset = 41;
    TQELGrInsetDefine d(window.get());
    Open(d);
    EXPECT_TRUE(qeltest::SaveScreenshot(&d, "InsetDefine"));
}
