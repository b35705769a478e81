/*
 * Drives the estimation options dialog through its widgets, with no estimation behind it. A test
 * fills the option records, loads them with Load, clicks or types as a user would, then checks the
 * widget states and what ReadOptions hands back. Loading also decides which functions are open to
 * the user, from the lowest mean and from whether the means reach zero, so several tests differ
 * only in those arguments. The decimal separator and the message service are replaced for the life
 * of a test, because the dialog's texts and its notices depend on them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "estimation/gui/QELEstOptionsForm.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/MessageService.h"

namespace {

// Member order matters: the separator and the recording message service are in place before the
// dialog is built, and since members are destroyed in reverse, the dialog goes first and never
// outlives them.
struct OptionsDialog : ::testing::Test {
    qel::ScopedDecimalSeparator point { '.' };
    qel::RecordingMessageService messages;
    qel::ScopedMessageService scoped { messages };
    TQELEstOptions dialog;
    TEstimationOptions options;
    TSimpleVFOptions simple;

    // The defaults describe ordinary data with positive means. A negative umin locks the extra
    // functions, meansReachZero rules out the constant CV model, and flexible = false opens the
    // simple function page.
    void Load(double umin = 1, bool meansReachZero = false, bool flexible = true)
    {
        dialog.LoadOptions(options, simple, flexible, umin, meansReachZero);
    }

    // Setting the text alone does not run the leaving check, so a focus-out event is sent straight
    // to the field. This works without showing the window or moving the real focus.
    void LeaveK(const QString& text)
    {
        dialog.ExponentNumEdit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(dialog.ExponentNumEdit, &out);
    }
};

} // namespace

TEST_F(OptionsDialog, ControlsShowTheLoadedOptionsAndReadThemBack)
{
    // Factor C is stored in hundredths, so 70 shows as 0.7. The 15 and 40 are the required
    // reductions for the three and four-parameter functions, in that order.
    options = { 20, 50, 70, 15, 40, 25, true, false, false, true, true };
    // The exponent is stored times 10000, so 25000 shows as 2.5; model 5 is the second power
    // button.
    simple = { 5, 25000 };
    Load();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Variance Function Options"));
    EXPECT_EQ(dialog.FactorAList->currentText(), QStringLiteral("20"));
    EXPECT_EQ(dialog.FactorBList->currentText(), QStringLiteral("50"));
    EXPECT_EQ(dialog.FactorCList->currentText(), QStringLiteral("0.7"));
    EXPECT_EQ(dialog.LRRed4List->currentText(), QStringLiteral("40"));
    EXPECT_EQ(dialog.LRRed3List->currentText(), QStringLiteral("15"));
    EXPECT_TRUE(dialog.Est3CB->isChecked());
    EXPECT_FALSE(dialog.Est4CB->isChecked());
    EXPECT_FALSE(dialog.FactorAList->isEnabled());
    EXPECT_TRUE(dialog.LRRed3List->isEnabled());
    EXPECT_TRUE(dialog.Power2RB->isChecked());
    EXPECT_TRUE(dialog.ExponentNumEdit->isEnabled());
    EXPECT_EQ(dialog.ExponentNumEdit->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(dialog.SaveCheckBox->isChecked());

    dialog.Est4CB->click();
    EXPECT_TRUE(dialog.FactorAList->isEnabled());
    // The way back scales the same: 0.3 in the list must be read as 30.
    dialog.FactorCList->setCurrentText(QStringLiteral("0.3"));
    // The parabolic model has no use for K, so the field is disabled, yet ReadOptions must still
    // return the loaded 25000 along with model 3.
    dialog.ParabolicRB->click();
    EXPECT_FALSE(dialog.ExponentNumEdit->isEnabled());
    TEstimationOptions o;
    TSimpleVFOptions s;
    dialog.ReadOptions(o, s);
    EXPECT_TRUE(o.EstimateE4);
    EXPECT_EQ(o.MinVarMult, 30);
    EXPECT_EQ(o.UMaxDiv, 20);
    EXPECT_EQ(o.E4Reduction, 40);
    // No control is touched for this value; it has to travel from LoadOptions to ReadOptions
    // unchanged.
    EXPECT_EQ(o.SpareInteger, 25);
    EXPECT_EQ(s.Model, 3);
    EXPECT_EQ(s.Exponent, 25000);
}

TEST_F(OptionsDialog, ExponentValidation)
{
    Load();
    dialog.Power1RB->click();
    // Magnitudes are held between 0.25 and 10 with the sign kept, so -0.1 becomes -0.25 and -12
    // becomes -10. A plain "0" or a text that is no number gives 1, whereas "0.0" is raised to
    // 0.25.
    const std::pair<const char*, const char*> cases[]
        = { { "0", "1" }, { "0.1", "0.25" }, { "-0.1", "-0.25" }, { "0.0", "0.25" }, { "12", "10" },
              { "-12", "-10" }, { "-10", "-10" }, { "2.5", "2.5" }, { "-", "1" } };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        LeaveK(QString::fromLatin1(typed));
        EXPECT_EQ(dialog.ExponentNumEdit->text(), QString::fromLatin1(shown));
    }
    // The same rule is reachable without a dialog, so it can be checked on bare texts.
    EXPECT_EQ(TQELEstOptions::ValidatedExponent(QStringLiteral("x")), 1);
    EXPECT_EQ(TQELEstOptions::ValidatedExponent(QStringLiteral("-0.2")), -0.25);
}

TEST_F(OptionsDialog, RestoreDefaultsWithADecimalComma)
{
    // Takes over from the fixture's point until the end of this test, when the point is restored.
    qel::ScopedDecimalSeparator comma(',');
    // Both values differ from the defaults, so the button has to change them: 40 shows as 0,4
    // before and 1,0 after, which reads back as 100.
    options.MinVarMult = 40;
    options.EstimateE3 = false;
    Load();
    EXPECT_EQ(dialog.FactorCList->currentText(), QStringLiteral("0,4"));
    dialog.EstDefaultButton->click();
    EXPECT_EQ(dialog.FactorCList->currentText(), QStringLiteral("1,0"));
    EXPECT_EQ(dialog.FactorAList->currentText(), QStringLiteral("10"));
    EXPECT_EQ(dialog.FactorBList->currentText(), QStringLiteral("10"));
    EXPECT_EQ(dialog.LRRed4List->currentText(), QStringLiteral("25"));
    EXPECT_EQ(dialog.LRRed3List->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(dialog.Est3CB->isChecked() && dialog.Est4CB->isChecked());
    EXPECT_TRUE(dialog.LRRed3List->isEnabled());
    TEstimationOptions o;
    TSimpleVFOptions s;
    dialog.ReadOptions(o, s);
    EXPECT_EQ(o.MinVarMult, 100);
}

// The click takes the tick away, which greys the lists and labels. A disabled list still counts
// when the options are read, so UMaxDiv stays 5 for the next time the function is ticked.
TEST_F(OptionsDialog, UncheckingTheFourParameterFunctionKeepsItsSelections)
{
    options.UMaxDiv = 5;
    Load();
    dialog.Est4CB->click();
    for (QWidget* w : std::initializer_list<QWidget*> { dialog.FactorAList, dialog.FactorBList,
             dialog.FactorCList, dialog.LRRed4List, dialog.FactorALabel, dialog.LRRed4Label })
        EXPECT_FALSE(w->isEnabled());
    TEstimationOptions o;
    TSimpleVFOptions s;
    dialog.ReadOptions(o, s);
    EXPECT_FALSE(o.EstimateE4);
    EXPECT_EQ(o.UMaxDiv, 5);
}

TEST_F(OptionsDialog, NegativeMeansLockTheExtraFunctions)
{
    options.EstimateE3 = true;
    options.EstimateE4 = false;
    // K is 1.5 here, a power that has no real value for a negative mean.
    simple = { 5, 15000 };
    Load(-2);
    EXPECT_TRUE(dialog.EstDescLabel->text().contains("cannot be selected here"));
    for (QWidget* w : std::initializer_list<QWidget*> {
             dialog.Est4CB, dialog.Est3CB, dialog.EstDefaultButton, dialog.LRRed3List, dialog.FactorAList })
        EXPECT_FALSE(w->isEnabled());
    // Model 5 with a non-integral K falls back to model 4.
    EXPECT_TRUE(dialog.Power1RB->isChecked());
    EXPECT_FALSE(dialog.Power2RB->isEnabled());
    TEstimationOptions o;
    TSimpleVFOptions s;
    dialog.ReadOptions(o, s);
    // The locked boxes must not overwrite the user's settings: both flags come back as loaded, one
    // true and one false, although neither function can be chosen.
    EXPECT_TRUE(o.EstimateE3);
    EXPECT_FALSE(o.EstimateE4);
    EXPECT_EQ(s.Model, 4);
}

TEST_F(OptionsDialog, IntegerExponentOnlyForTheAlternativePowerModelWithNegativeMeans)
{
    // K = 2 is integral, so model 5 survives the negative lowest mean and its button stays checked
    // after loading.
    simple = { 5, 20000 };
    dialog.BeepOnInformation = true;
    Load(-2);
    dialog.show();
    ASSERT_TRUE(dialog.Power2RB->isChecked());
    dialog.ExponentNumEdit->setFocus();
    dialog.ExponentNumEdit->setText(QStringLiteral("2"));
    // Puts the cursor behind the 2 without selecting it; otherwise the typed point would replace
    // the digit and not extend it.
    dialog.ExponentNumEdit->end(false);
    QTest::keyClicks(dialog.ExponentNumEdit, QStringLiteral("."));
    EXPECT_EQ(dialog.ExponentNumEdit->text(), QStringLiteral("2"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_TRUE(
        messages.requests[0].text.startsWith("When the data include one or more negative mean values"));
    EXPECT_EQ(messages.requests[0].icon, qel::MessageIcon::Information);
    EXPECT_TRUE(messages.requests[0].beep);

    // A non-integral K typed with the other power model disables the alternative one.
    dialog.Power1RB->click();
    // Setting the text is enough to update the second power button; the field need not be left
    // first.
    dialog.ExponentNumEdit->setText(QStringLiteral("2.5"));
    EXPECT_FALSE(dialog.Power2RB->isEnabled());
    EXPECT_FALSE(dialog.Power2Label->isEnabled());
    dialog.ExponentNumEdit->setText(QStringLiteral("3"));
    EXPECT_TRUE(dialog.Power2RB->isEnabled());
}

TEST_F(OptionsDialog, ConstantCVModelUnavailableWhenMeansReachZero)
{
    simple = { 2, 10000 };
    // The stored choice is the constant CV model, which is closed here, so loading has to fall
    // back to constant variance.
    Load(0, true);
    EXPECT_FALSE(dialog.ConstCVRB->isEnabled());
    EXPECT_FALSE(dialog.ConstCVLabel->isEnabled());
    EXPECT_TRUE(dialog.ConstVarRB->isChecked());
}

TEST_F(OptionsDialog, DecimalSeparatorChangeRewritesTheTexts)
{
    simple = { 4, 15000 };
    Load();
    dialog.FactorCList->setCurrentIndex(3);
    qel::ScopedDecimalSeparator comma(',');
    // The argument is the old separator, still present in the texts; the new one is already in
    // force. The selected row must survive the rewriting of the list items.
    dialog.UpdateDecimal('.');
    EXPECT_EQ(dialog.FactorCList->itemText(0), QStringLiteral("1,0"));
    EXPECT_EQ(dialog.FactorCList->itemText(9), QStringLiteral("0,1"));
    EXPECT_EQ(dialog.FactorCList->currentIndex(), 3);
    EXPECT_EQ(dialog.ExponentNumEdit->text(), QStringLiteral("1,5"));
}

TEST_F(OptionsDialog, TagTellsTheActivePage)
{
    // Loading for a simple function opens the page that gives Tag 2. Tag is set on cancel as well
    // as on OK, so the caller learns the page either way.
    Load(1, false, false);
    EXPECT_EQ(dialog.EstOptionsPageControl->currentWidget(), dialog.FixedVFOptions);
    dialog.reject();
    EXPECT_EQ(dialog.Tag, 2);
    dialog.EstOptionsPageControl->setCurrentWidget(dialog.FreeVFOptions);
    dialog.accept();
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Has no assertions: it writes one picture of each page for viewing, and is skipped unless the
// folder is given in the environment.
TEST_F(OptionsDialog, Screenshot)
{
    const QByteArray folder = qgetenv("QEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    Load();
    dialog.show();
    dialog.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("EstOptionsFlexible.png"));
    dialog.EstOptionsPageControl->setCurrentWidget(dialog.FixedVFOptions);
    dialog.Power2RB->click();
    dialog.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("EstOptionsSimple.png"));
}

TEST_F(OptionsDialog, EscapeInTheExponentCancelsAndEnterIsSwallowed)
{
    simple = { 4, 20000 };
    Load();
    // The dialog must be shown, since the checks rely on isVisible: Return must leave it open and
    // Escape must close it as rejected.
    dialog.show();
    dialog.ExponentNumEdit->setFocus();
    QTest::keyClick(dialog.ExponentNumEdit, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.ExponentNumEdit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(OptionsDialog, AValueTheListDoesNotOfferIsKept)
{
    // With no matching row the list shows no selection, and reading must then return the loaded 7
    // and not a value taken from index -1.
    options.UMaxDiv = 7;
    Load();
    EXPECT_EQ(dialog.FactorAList->currentIndex(), -1);
    TEstimationOptions o;
    TSimpleVFOptions s;
    dialog.ReadOptions(o, s);
    EXPECT_EQ(o.UMaxDiv, 7);
}

TEST_F(OptionsDialog, FlexiblePageTexts)
{
    Load();
    const std::pair<QString, QString> rows[] = {
        { dialog.EstDescLabel->text(),
            "The program is based on the monotone function, V = (B1 + B2*U)**J, but two additional functions "
            "are "
            "available. Click the Help button for more information." },
        { dialog.E4GroupBox->title(), " Variance Function:  V = B1 + B2*U + B3*(U**J) " },
        { dialog.E4DescLabel->text(),
            "Provides for rare cases of a variance turning point near zero. It must have a minimum between "
            "Umin and "
            "the lesser of Umax/A and B*Umin, predicted variance > C*Vmin at the minimum, and yield a "
            "specifed "
            "reduction in Log[LR]." },
        { dialog.E3GroupBox->title(), "Variance Function:  V = B1 + B2*(U**J) " },
        { dialog.E3DescLabel->text(),
            "Alternative monotone function that has superior low end flexibility." },
    };
    for (const auto& [shown, expected] : rows) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_EQ(shown, expected);
    }

    // A second dialog is loaded with a negative lowest mean, so that its description is compared
    // whole, including the sentence that replaces the offer of the two functions.
    TQELEstOptions negative;
    negative.LoadOptions(options, simple, true, -2, false);
    EXPECT_EQ(negative.EstDescLabel->text(),
        QStringLiteral(
            "The program is based on the monotone function, V = (B1 + B2*U)**J.  The two additional "
            "functions cannot be selected here because one or more data sets have negative mean "
            "values.  Click the Help button for more information."));
}
