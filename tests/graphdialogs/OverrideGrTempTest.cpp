/*
 * Drives the dialog that overrides the graph template, on a graph window whose main program is a
 * fake. Changes go to WorkingTemplate, some at once and others on Apply or OK, while SavedTemplate
 * holds the copy that Cancel puts back; the window's DisplayCount shows when a redraw took place.
 * Tests either open the dialog themselves through Open, which does not block, or go through the
 * window's Adjust button, as RunOverride does. That second way runs the dialog modally, so the
 * actions on it have to be registered before the click that opens it.
 */
#include "graphdialogs/gui/QELOverrideGrTempForm.h"
#include "graphdialogs/gui/TemplateColorFont.h"

#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphAxisDialogs.h"
#include "graph/gui/QELGraphForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/ColorsAndFonts.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "common/DialogKeys.h"
#include "common/RenamedFont.h"
#include "common/Screenshot.h"
#include "shell/WhenModal.h"
#include "common/TestSupport.h"
#include "GraphWindowFake.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QTest>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <set>

namespace {

class OverrideGrTempTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the default template; tests change this global freely.
        SetDefaultGraphTemplate(WorkingTemplate);
        CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 3;
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        window->resize(900, 650);
        window->show();
        window->VarRadioButton->setChecked(true);
        GraphType = ProfileGraphType = 1;
        window->SetTag(1);
        qel::InstallTemplateOverride();
    }
    void Open(TQELOverrideGrTemp& d)
    {
        // Goes before Load, since it stores the window's state that the dialog then works on. The
        // dialog is shown without a modal loop, so the test carries on while it is open.
        window->StoreTempVars();
        d.Load();
        d.PlaceDialog();
        d.Tag = 1;
        d.show();
    }

    // Declared before the window, which holds a pointer to it: members are destroyed in reverse
    // order, so the window goes first.
    qeltest::FakeGraphMain fake;
    std::unique_ptr<TQELGraph> window;
};

} // namespace

// The minor ticks may not be longer than the major ones, so 7 becomes 4 on loading. Were only the
// working copy corrected, it would differ from the saved one although the user had changed
// nothing.
TEST_F(OverrideGrTempTest, MinorLengthAboveMajorIsCorrectedInBothCopies)
{
    WorkingTemplate.MajorLen = 4;
    WorkingTemplate.MinorLen = 7;
    TQELOverrideGrTemp d(window.get());
    Open(d);
    EXPECT_EQ(WorkingTemplate.MinorLen, 4);
    EXPECT_EQ(SavedTemplate.MinorLen, 4);
    EXPECT_EQ(d.MinorSpinEdit->GetValue(), 4);
    EXPECT_EQ(d.MinorSpinEdit->MaxValue(), 4);

    // A lower major length takes the minor one with it.
    d.MajorSpinEdit->SetValue(2);
    EXPECT_EQ(d.MinorSpinEdit->GetValue(), 2);
    EXPECT_EQ(d.MinorSpinEdit->MaxValue(), 2);
}

TEST_F(OverrideGrTempTest, MonochromeRedrawsAtOnceAndDisablesTheColourUse)
{
    WorkingTemplate.Mono = false;
    TQELOverrideGrTemp d(window.get());
    Open(d);
    // Opening the dialog may already have drawn the graph, so the test looks at the difference and
    // not at the count itself.
    const int before = window->DisplayCount;
    d.MonoCheckBox->click();
    EXPECT_EQ(window->DisplayCount, before + 1);
    EXPECT_TRUE(WorkingTemplate.Mono);
    EXPECT_FALSE(d.ColorsGroupBox->isEnabled());
    EXPECT_FALSE(d.TitleColorButton->isEnabled());
    // The background colour can still be chosen in monochrome, unlike the title colour.
    EXPECT_TRUE(d.BGColorButton->isEnabled());
}

// Such a colour has no palette index, so its item carries 50 instead, and ItemColor still returns
// the stored colour. Merely opening the dialog or updating the settings must therefore neither
// alter the colour nor report a change.
TEST_F(OverrideGrTempTest, AColourOutsideThePaletteIsKeptWhileItsItemIsUnchanged)
{
    WorkingTemplate.Colors[1] = qel::ColorValue(0x123456);
    TQELOverrideGrTemp d(window.get());
    Open(d);
    EXPECT_EQ(d.GColorsComboBox->itemData(1, Qt::UserRole).toString(), "50");
    EXPECT_EQ(d.ItemColor(1), qel::ColorValue(0x123456));
    EXPECT_FALSE(d.OverrideColorsChanged());
    d.UpdateSettings();
    EXPECT_EQ(WorkingTemplate.Colors[1], qel::ColorValue(0x123456)) << "not turned white";

    // Before the chooser opens such an item takes the lowest index no other item holds.
    std::array<int, 12> shown {};
    // The chooser is rejected as soon as it appears. The new index must be there all the same,
    // because it is assigned before the chooser opens.
    qeltest::WhenShown([&](QWidget* w) {
        auto* chooser = qobject_cast<QDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->reject();
    });
    d.ColorsButtonClick();
    for (int i = 0; i < 12; ++i)
        shown[std::size_t(i)] = d.GColorsComboBox->itemData(i, Qt::UserRole).toString().toInt();
    std::set<int> used(shown.begin(), shown.end());
    // Twelve different values for twelve items: the index taken was not held by another item.
    EXPECT_EQ(used.size(), 12u) << "no index twice";
    // Every index below the one taken must belong to some other item. If the others held 0 to 4
    // and 6, the item would have to take 5.
    for (int k = 0; k < shown[1]; ++k)
        EXPECT_TRUE(used.count(k)) << "a lower free index was left: " << k;
    EXPECT_EQ(d.ItemColor(1), ColorFromIndex(shown[1]));
    EXPECT_TRUE(d.OverrideColorsChanged());
}

TEST_F(OverrideGrTempTest, CancelInTheFontDialogAfterItsApplyRestoresTheFont)
{
    WorkingTemplate.AxisFont = QStringLiteral("DejaVu Sans");
    WorkingTemplate.AxisSize = 12;
    TQELOverrideGrTemp d(window.get());
    Open(d);
    const int before = window->DisplayCount;
    // Registered before the click on the font button, which does not return until the font dialog
    // has closed.
    qeltest::WhenModal<qel::FontChooserDialog>([](qel::FontChooserDialog* chooser) {
        QFont f = chooser->CurrentFont();
        f.setPointSize(18);
        chooser->SetCurrentFont(f);
        QTest::mouseClick(chooser->ApplyButton(), Qt::LeftButton);
        // Apply has already written to the template, so Cancel cannot simply discard the choice;
        // it has to put the font back and draw again, hence the two redraws expected at the end.
        EXPECT_EQ(WorkingTemplate.AxisSize, 18) << "Apply stores the font at once";
        QTest::mouseClick(chooser->CancelButton(), Qt::LeftButton);
    });
    // The button has to lie in the visible part of the scroll box for the mouse click to reach it.
    d.TempScrollBox->ensureWidgetVisible(d.AxisFontButton);
    QTest::mouseClick(d.AxisFontButton, Qt::LeftButton);
    EXPECT_EQ(WorkingTemplate.AxisSize, 12);
    EXPECT_EQ(WorkingTemplate.AxisFont, "DejaVu Sans");
    EXPECT_EQ(window->DisplayCount, before + 2) << "drawn by the Apply and again after the restore";
}

TEST_F(OverrideGrTempTest, OKKeepsTheChangeAndCancelPutsTheSavedCopyBack)
{
    struct Row {
        const char* name;
        bool ok;
        int major;
    };
    for (const Row& r : { Row { "OK", true, 9 }, Row { "Cancel", false, 5 } }) {
        SCOPED_TRACE(r.name);
        // Set again for each row, as the OK row leaves 9 and monochrome behind.
        WorkingTemplate.MajorLen = 5;
        WorkingTemplate.MinorLen = 3;
        WorkingTemplate.Mono = false;
        qeltest::WhenShown([&](QWidget* w) {
            auto* d = qobject_cast<TQELOverrideGrTemp*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), " Override a Template");
            // Left without an Apply: OK must store the 9 by itself and Cancel must drop it.
            d->MajorSpinEdit->SetValue(9);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            // Unlike the tick length, this is already in WorkingTemplate when Cancel is clicked,
            // so Cancel has to restore it from the saved copy.
            d->MonoCheckBox->click(); // drawn at once
            (r.ok ? d->OKButton : d->CancelButton)->click();
        });
        window->AdjustButtonClick();
        EXPECT_EQ(WorkingTemplate.MajorLen, r.major);
        EXPECT_EQ(WorkingTemplate.Mono, r.ok);
    }
}

TEST_F(OverrideGrTempTest, AnUnstorableLabelIsRefused)
{
    TQELOverrideGrTemp d(window.get());
    Open(d);
    d.YVarEdit->setText(QStringLiteral("Var") + QChar(0x7F));
    qel::RecordingMessageService messages;
    // Messages are recorded for the length of this scope instead of being shown, since a message
    // box would wait for the user.
    qel::ScopedMessageService scoped { messages };
    // The control character 0x7F cannot be stored: the dialog gives one message and stays open, so
    // the label can be corrected.
    d.accept();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages.requests.size(), 1);
}

TEST_F(OverrideGrTempTest, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELOverrideGrTemp d(window.get());
    Open(d);
    EXPECT_TRUE(qeltest::SaveScreenshot(&d, "OverrideGrTemp"));
}

namespace {

// The override opened as the user does: Override checked, then Adjust; action runs on the dialog.
void RunOverride(TQELGraph* window, const std::function<void(TQELOverrideGrTemp*)>& action)
{
    // Set by the callback. If the dialog never opened, the checks inside action would not run, and
    // the test must not pass in silence.
    bool shown = false;
    qeltest::WhenModal<TQELOverrideGrTemp>([&](TQELOverrideGrTemp* d) {
        shown = true;
        action(d);
        // Closes a dialog that action left open, as the click on Adjust returns only then. What
        // action did not confirm with OK is thereby undone.
        if (d->isVisible())
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    // A click on a checked box would uncheck it, and a test may call this function twice.
    if (!window->OverrideCheckBox->isChecked())
        QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    QTest::mouseClick(window->AdjustButton, Qt::LeftButton);
    EXPECT_TRUE(shown);
}

} // namespace

TEST_F(OverrideGrTempTest, ApplyHandsTheFocusToOK)
{
    WorkingTemplate.MajorLen = 5;
    RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
        d->TempScrollBox->ensureWidgetVisible(d->MajorSpinEdit);
        d->MajorSpinEdit->setFocus();
        QTest::keyClick(d->MajorSpinEdit, Qt::Key_Up);
        ASSERT_TRUE(d->ApplyButton->isEnabled());
        // Read after the key press, so the one redraw expected comes from Apply.
        const int before = window->DisplayCount;
        QTest::mouseClick(d->ApplyButton, Qt::LeftButton);
        EXPECT_EQ(window->DisplayCount, before + 1);
        EXPECT_EQ(WorkingTemplate.MajorLen, 6);
        EXPECT_FALSE(d->ApplyButton->isEnabled());
        // Apply disables itself once nothing is left to apply, and a disabled button cannot keep
        // the focus. Without the hand-over to OK the keyboard user would lose their place.
        EXPECT_EQ(QApplication::focusWidget(), d->OKButton);
    });
}

// A template keeps the family name without its style words, in 1 to 40 characters. "Semibold
// Condensed" has nothing left without them, and the other name has 43 characters.
TEST_F(OverrideGrTempTest, AFontWhoseNameATemplateCannotKeepIsRefused)
{
    struct Row {
        const char* name;
        QString family;
    };
    const Row rows[] = {
        { "style words only", QStringLiteral("Semibold Condensed") },
        { "longer than 40 characters", QStringLiteral("Qelmarin Laboratory Sans For Long Names Xyz") },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qeltest::RenamedFont font(r.family);
        // Makes sure the test font really goes by this name; otherwise a refusal would prove
        // nothing.
        ASSERT_EQ(font.Family(), r.family);
        WorkingTemplate.AxisFont = QStringLiteral("Liberation Sans");
        WorkingTemplate.AxisSize = 12;
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped { messages };
        RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
            d->TempScrollBox->ensureWidgetVisible(d->AxisFontButton);
            qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
                ASSERT_TRUE(qeltest::ClickFamily(f, r.family));
                QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
                EXPECT_EQ(WorkingTemplate.AxisFont, "Liberation Sans") << "Apply refused";
                QTest::mouseClick(f->OKButton(), Qt::LeftButton);
                EXPECT_TRUE(f->isVisible()) << "OK refused, another font may be chosen";
                // The dialog is still usable after both refusals, and a font with a storable name
                // goes through.
                ASSERT_TRUE(qeltest::ClickFamily(f, QStringLiteral("Liberation Serif")));
                QTest::mouseClick(f->OKButton(), Qt::LeftButton);
            });
            QTest::mouseClick(d->AxisFontButton, Qt::LeftButton);
            // Confirms the override; RunOverride would otherwise cancel it and undo the new font.
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        // One refusal from Apply and one from OK.
        ASSERT_EQ(messages.requests.size(), 2);
        for (const auto& m : messages.requests)
            EXPECT_EQ(m.text,
                "The font \"" + r.family
                    + "\" cannot be kept: its name without style words such as \"Light\" or \"Narrow\" must "
                      "have 1 to 40 characters.  Please choose another font.");
        EXPECT_EQ(WorkingTemplate.AxisFont, "Liberation Serif");
        EXPECT_TRUE(ValidateGraphTemplate(qel::MakeGraphTemplateText(WorkingTemplate)))
            << "the template stays storable";
    }
}

TEST_F(OverrideGrTempTest, EnterInTheControlsKeepsTheOverrideOpenAndAFocusedButtonTakesIt)
{
    const TGraphTemplate before = WorkingTemplate;
    int enters = 0;
    int colourDialogs = 0;
    // Counts the calls in place of opening a colour dialog. Returning false means that no colour
    // was chosen, so the template stays as it was.
    qel::SetTemplateColorPicker([&colourDialogs](QWidget*, TColor&) {
        ++colourDialogs;
        return false;
    });
    RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
        enters = qeltest::EntersKeepingDialogOpen(d, d->TempScrollBox,
            { { "variance label", d->YVarEdit }, { "SD label", d->YSDEdit }, { "CV label", d->YCVEdit },
                { "line width", d->AxesWidthSpinEdit }, { "monochrome", d->MonoCheckBox },
                { "period", d->PeriodRadioButton }, { "graph type", d->SDRadioButton } });
        EXPECT_EQ(colourDialogs, 0) << "Enter in a control clicked a colour button";
        // If Enter did close the dialog, the remaining steps would have nothing to act on.
        if (!d->isVisible())
            return;
        // Enter must not tick the box or select the graph type that has the focus, either.
        EXPECT_FALSE(d->MonoCheckBox->isChecked());
        EXPECT_FALSE(d->SDRadioButton->isChecked());
        // On a focused button Enter does act as a click, which accounts for the single colour
        // dialog expected below.
        qeltest::EnterOnButton(d, d->TempScrollBox, d->BGColorButton, Qt::Key_Return);
    });
    // Takes the picker out before the counter it refers to goes out of scope.
    qel::SetTemplateColorPicker(nullptr);
    // Twice the seven controls listed above.
    EXPECT_EQ(enters, 14);
    EXPECT_EQ(colourDialogs, 1);
    EXPECT_EQ(WorkingTemplate, before);
}

TEST_F(OverrideGrTempTest, ApplyFollowsAnEmptiedLabelAndTheInsetsFunctionWidth)
{
    RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
        SCOPED_TRACE("emptied variance label");
        ASSERT_FALSE(d->ApplyButton->isEnabled());
        d->TempScrollBox->ensureWidgetVisible(d->YVarEdit);
        d->YVarEdit->setFocus();
        QTest::keyClick(d->YVarEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d->YVarEdit, Qt::Key_Delete);
        ASSERT_TRUE(d->YVarEdit->text().isEmpty());
        // An empty label differs from the saved one, so there is something to apply even though
        // the field holds no text.
        EXPECT_TRUE(d->ApplyButton->isEnabled()) << "the label differs until the default is put back";
    });
    RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
        SCOPED_TRACE("function width of an inset with no curve in the base plot");
        QTest::mouseClick(d->InsetRadioButton, Qt::LeftButton);
        ASSERT_EQ(GraphType, 6);
        ASSERT_FALSE(d->ApplyButton->isEnabled());
        // Leaves curves in the inset alone, where the new width still shows. A check that looked
        // at the base plot only would keep Apply disabled.
        BaseDrawnCount = 0;
        InsetDrawnCount = 2;
        d->TempScrollBox->ensureWidgetVisible(d->VFWidthSpinEdit);
        d->VFWidthSpinEdit->setFocus();
        QTest::keyClick(d->VFWidthSpinEdit, Qt::Key_Up);
        EXPECT_TRUE(d->ApplyButton->isEnabled());
        InsetDrawnCount = 0;
        // Another key press makes the dialog evaluate Apply again. The width still differs from
        // the saved one, but there is no curve left to draw with it.
        QTest::keyClick(d->VFWidthSpinEdit, Qt::Key_Up);
        EXPECT_FALSE(d->ApplyButton->isEnabled()) << "no curve drawn: the width shows nowhere";
    });
}

TEST_F(OverrideGrTempTest, SwitchingTheGraphTypeKeepsTheFocusOnTheClickedButton)
{
    RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
        // Aims 8 pixels from the left edge at half height, so the click lands on the button's
        // indicator even if the widget is wider than its text.
        QTest::mouseClick(d->SDRadioButton, Qt::LeftButton, {}, QPoint(8, d->SDRadioButton->height() / 2));
        EXPECT_EQ(GraphType, 2);
        // The window's own type buttons follow the choice made in the dialog.
        EXPECT_TRUE(window->SDRadioButton->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), d->SDRadioButton);
        d->BUCheckBox->setFocus();
        QTest::keyClick(d->BUCheckBox, Qt::Key_Space);
        EXPECT_EQ(GraphType, 5);
        EXPECT_EQ(QApplication::focusWidget(), d->BUCheckBox);
    });
}

TEST_F(OverrideGrTempTest, TheFontChoosersRefusalBeepsByTheInformationOption)
{
    for (bool beep : { false, true }) {
        SCOPED_TRACE(beep ? "beep" : "no beep");
        fake.beepOnInformation = beep;
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped { messages };
        // Remembered to show that neither the refused Apply nor the Cancel changes the stored
        // size.
        const qint32 size = WorkingTemplate.TickSize;
        RunOverride(window.get(), [&](TQELOverrideGrTemp* d) {
            d->TempScrollBox->ensureWidgetVisible(d->TickFontButton);
            qeltest::WhenModal<qel::FontChooserDialog>([](qel::FontChooserDialog* f) {
                QFont big = f->CurrentFont();
                // 22 points lie above the 10 to 20 allowed for the tick font, so Apply refuses
                // them.
                big.setPointSize(22);
                f->Chooser()->setCurrentFont(big);
                QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
                QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
            });
            QTest::mouseClick(d->TickFontButton, Qt::LeftButton);
        });
        // The message comes from Apply; Cancel adds none.
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(messages.requests[0].text, qel::FontSizeRangeText(10, 20));
        // The beep has to come before its message and depends on the option set in the fake main
        // program.
        EXPECT_EQ(messages.beepsBefore[0], beep ? 1 : 0);
        EXPECT_EQ(WorkingTemplate.TickSize, size);
    }
}
