/*
 * Drives the dialog for the inset's size, position and font sizes and for the places of the curve
 * IDs and the ID table in the base plot. Two sets of globals matter: the positions last drawn
 * (InsetX, BaseLabelPosX, BaseTablePosX and their Y partners), which the edits show, and the
 * stored ones (QPInsetX, CurveLabelX, IDTableX and partners), which UpdateSettings writes only
 * where an edit was changed. SetUp gives the two sets different values so that an unwanted write
 * is noticed. Tests either open the dialog directly or run it through the graph window's
 * DesignButtonClick, with a WhenShown callback acting on it.
 */
#include "graphdialogs/gui/QELGrInsetForm.h"

#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateText.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "GraphWindowFake.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An inset graph 12 (variance base, SD inset) with three functions drawn in the base plot.
class InsetSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The defaults come first, since the lines below replace some of the values for this
        // graph.
        SetDefaultGraphTemplate(WorkingTemplate);
        QPInset = 12;
        QPInsetSize = 50;
        // The stored position is -1001, the default place, while InsetX and InsetY below hold the
        // position in the plot's units that the dialog displays.
        QPInsetX = -1001.0;
        QPInsetY = -1001.0;
        QPInsetTickSize = 10;
        QPInsetAxisSize = 11;
        QPInsetLabelSize = 12;
        InsetXLeftLimit = -2.5;
        InsetXRightLimit = 40;
        InsetYTopLimit = 900;
        // More digits than the X edit shows, so that writing the displayed text back would change
        // the value.
        InsetX = 12.3456789;
        InsetY = 400.123456789012345;
        CurrentGraphFunctions.Shown = 3;
        BaseDrawnCount = 3;
        BaseDataCount = 3;
        for (int k = 1; k <= 3; ++k) {
            BaseDrawn[k] = true;
            BaseLabelPosX[k] = 1.23456789 * k;
            BaseLabelPosY[k] = 10.5 * k;
            BaseLabelXLow[k] = 0;
            BaseLabelXHigh[k] = 50;
            // The first index is the base type, 1 for variance, and the second the function. The
            // stored 77 and 88 differ from the drawn positions above, so a value copied from the
            // display is recognised.
            CurveLabelX[1][k] = 77;
            CurveLabelY[1][k] = 88;
        }
        BaseLabelYHigh = 1000;
        for (int j = 1; j <= 2; ++j) {
            BaseTablePosX[j] = 3.14159265 * j;
            BaseTablePosY[j] = 20.0 * j;
            BaseTableXLow[j] = 0;
            BaseTableXHigh[j] = 60;
            BaseTableYHigh[j] = 1000;
            IDTableX[1][j] = 55;
            IDTableY[1][j] = 66;
        }
        GraphIDsOn[1] = true;
        GraphIDTableOn[1] = true;
        GraphIDKind[1] = 1;
        GraphIDStyle = 1;
        QPVarData = true;
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        window->show();
        // These lie below the inset's sizes 10, 11 and 12. The tick edit takes its minimum from
        // here, so it accepts 8 and above.
        WorkingTemplate.TickSize = 8;
        WorkingTemplate.AxisSize = 9;
        WorkingTemplate.LabelSize = 10;
        qel::InstallInsetDialogs();
    }
    // Load fills the edits from the globals, so a test has to set its globals before calling this.
    // The dialog is shown without a modal loop and stays open while the test works on it.
    void Open(TQELGrInset& d)
    {
        d.Load();
        d.PlaceDialog();
        d.FocusStart(0);
        d.show();
    }

    qeltest::FakeGraphMain fake;
    std::unique_ptr<TQELGraph> window;
};

} // namespace

TEST_F(InsetSettingsTest, RegisteredAsTheSettingsDialog)
{
    // Stops the test here if SetUp's InstallInsetDialogs left no maker to call.
    ASSERT_TRUE(qel::InsetMakers().Settings);
    auto d = qel::InsetMakers().Settings(window.get());
    EXPECT_NE(dynamic_cast<TQELGrInset*>(d.get()), nullptr);
}

// An edit can show less than the value behind it, so storing its text would move things a little
// at every OK. Opening and confirming must therefore count as no change.
TEST_F(InsetSettingsTest, ConfirmingWithoutChangesKeepsEveryStoredValue)
{
    TQELGrInset d(window.get());
    Open(d);
    EXPECT_FALSE(d.GraphChanged());
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    EXPECT_EQ(d.InsetXNumEdit->text(), QStringLiteral("12.34568")) << "8 characters shown";
    d.UpdateSettings();
    EXPECT_EQ(QPInsetX, -1001.0) << "the rounded display does not replace the position";
    EXPECT_EQ(QPInsetY, -1001.0);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The edit shows the drawn position, 1.23 for function 1, yet the stored 77 has to
        // survive.
        EXPECT_EQ(CurveLabelX[1][k], 77);
        EXPECT_EQ(CurveLabelY[1][k], 88);
    }
    EXPECT_EQ(IDTableX[1][1], 55);
    EXPECT_EQ(IDTableY[1][1], 66);
}

TEST_F(InsetSettingsTest, ChangedValuesAreWrittenForTheBaseType)
{
    TQELGrInset d(window.get());
    Open(d);
    d.InsetSizeSpinEdit->SetValue(60);
    // This edit is not left through EditExit as the two below are; UpdateSettings has to take the
    // 20 from its text all the same.
    d.InsetXNumEdit->setText(QStringLiteral("20"));
    d.IDXPosEdit->setText(QStringLiteral("7.5"));
    // Leaving the edit, here towards the OK button, takes over the typed 7.5 for the function
    // chosen in IDNoSpinEdit, which is 1 at opening.
    d.EditExit(d.IDXPosEdit, d.OKButton);
    d.YPosEdit->setText(QStringLiteral("125"));
    d.EditExit(d.YPosEdit, d.OKButton);
    EXPECT_TRUE(d.GraphChanged());
    EXPECT_TRUE(d.ApplyButton->isEnabled());
    d.UpdateSettings();
    EXPECT_EQ(QPInsetSize, 60);
    EXPECT_EQ(QPInsetX, 20);
    // X and Y are written independently: a new X leaves Y at the default place.
    EXPECT_EQ(QPInsetY, -1001.0);
    EXPECT_EQ(CurveLabelX[1][1], 7.5);
    EXPECT_EQ(CurveLabelY[1][1], 88) << "Y of function 1 unchanged";
    EXPECT_EQ(CurveLabelX[1][2], 77);
    EXPECT_EQ(IDTableY[1][1], 125) << "character IDs use table 1";
    EXPECT_EQ(IDTableX[1][1], 55);
}

TEST_F(InsetSettingsTest, ADashInTheInsetXEditEnablesApplyAndLeavingGivesTheMinimum)
{
    TQELGrInset d(window.get());
    Open(d);
    d.InsetXNumEdit->setFocus();
    // A lone dash is the start of a negative number and has no value yet, but the text already
    // differs from the one loaded.
    d.InsetXNumEdit->setText(QStringLiteral("-"));
    EXPECT_TRUE(d.GraphChanged());
    d.EditExit(d.InsetXNumEdit, d.OKButton);
    // The range comes from InsetXLeftLimit and InsetXRightLimit, -2.5 to 40. Text without a number
    // ends at the lower limit, and 99 below ends at the upper one.
    EXPECT_DOUBLE_EQ(d.InsetXNumEdit->Value(), -2.5);
    d.InsetXNumEdit->setText(QStringLiteral("99"));
    d.EditExit(d.InsetXNumEdit, d.OKButton);
    EXPECT_DOUBLE_EQ(d.InsetXNumEdit->Value(), 40) << "clamped to the right limit";
}

TEST_F(InsetSettingsTest, GroupsFollowTheIDKindAndTheDrawing)
{
    struct Row {
        const char* name;
        int kind, style, drawn, data;
        bool dataShown, labels, table;
    };
    // Character IDs need more than one drawn function for either group, while long IDs enable the
    // label group with just one. The data table never uses the label group; its own group needs
    // visible data and at least two functions with data, so 3 drawn with 1 holding data leaves it
    // off.
    const Row rows[] = {
        { "character IDs, three drawn", 1, 1, 3, 3, true, true, true },
        { "character IDs, one drawn", 1, 1, 1, 1, true, false, false },
        { "long IDs, one drawn", 3, 1, 1, 1, true, true, false },
        { "data table, two with data", 2, 1, 3, 2, true, false, true },
        { "data table, one with data", 2, 1, 3, 1, true, false, false },
        { "data table, data hidden", 2, 1, 3, 3, false, false, false },
        { "no IDs", 0, 1, 3, 3, true, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphIDKind[1] = r.kind;
        GraphIDStyle = r.style;
        BaseDrawnCount = r.drawn;
        BaseDataCount = r.data;
        QPVarData = r.dataShown;
        TQELGrInset d(window.get());
        Open(d);
        // The method's answer and the state of the group box are checked separately, so a rule
        // that is right but not passed on to the box still fails.
        EXPECT_EQ(d.LabelGroupEnabled(), r.labels);
        EXPECT_EQ(d.LabelGroupBox->isEnabled(), r.labels);
        EXPECT_EQ(d.TableGroupEnabled(), r.table);
        EXPECT_EQ(d.TableGroupBox->isEnabled(), r.table);
    }
}

TEST_F(InsetSettingsTest, TheFunctionNumberAndTheFontEdits)
{
    {
        // The block closes this dialog before the globals change for the second one.
        TQELGrInset d(window.get());
        Open(d);
        EXPECT_TRUE(d.IDNoSpinEdit->isEnabled());
        EXPECT_EQ(d.IDNoSpinEdit->MaxValue(), 3);
        // The drawn 1.23456789 is cut to 8 characters here; rounding would have ended in 8.
        EXPECT_EQ(d.IDXPosEdit->text(), QStringLiteral("1.234567")) << "the 8 characters an X edit shows";
        d.IDNoSpinEdit->SetValue(2);
        // Choosing another function reloads the position edits: 10.5 x 2 = 21 for function 2.
        EXPECT_DOUBLE_EQ(d.IDYPosEdit->Value(), 21.0);
        EXPECT_EQ(d.TickSpinEdit->MinValue(), 8);
        EXPECT_TRUE(d.TickSpinEdit->isEnabled());
        EXPECT_FALSE(d.LabelSpinEdit->isEnabled()) << "no inset IDs shown";
    }
    CurrentGraphFunctions.Shown = 1;
    // With the template's size at 20 there is no larger size left to choose for the inset, so the
    // edit and its label are disabled.
    WorkingTemplate.TickSize = 20;
    QPInsetTickSize = 20;
    GraphIDKind[1] = 3;
    TQELGrInset d(window.get());
    Open(d);
    EXPECT_FALSE(d.IDNoSpinEdit->isEnabled()) << "one function";
    EXPECT_FALSE(d.TickSpinEdit->isEnabled()) << "template tick size at the maximum";
    EXPECT_FALSE(d.TickLabel->isEnabled());
}

TEST_F(InsetSettingsTest, Screenshot)
{
    if (qeltest::ScreenshotFolder().isEmpty())
        GTEST_SKIP() << "QEL_SCREENSHOT_DIR not set";
    TQELGrInset d(window.get());
    Open(d);
    EXPECT_TRUE(qeltest::SaveScreenshot(&d, "InsetSettings"));
}

TEST_F(InsetSettingsTest, DriverCancelAfterApplyRestoresAndRedraws)
{
    struct Row {
        const char* name;
        bool apply, ok;
        int size;
        bool modified, drawnAfter;
    };
    // Size starts at 50 and Apply writes 60; Cancel brings back 50 and OK keeps 60. Only the row
    // with OK leaves the graph marked as modified.
    const Row rows[] = {
        { "Apply then Cancel", true, false, 50, false, true },
        { "Apply then OK", true, true, 60, true, true },
        { "Cancel without Apply", false, false, 50, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Put back for each row, since the row ending with OK leaves 60 and a set flag behind.
        QPInsetSize = 50;
        GraphModifiedFlag = false;
        const qint64 before = window->GraphImage->Picture.cacheKey();
        qint64 afterApply = before;
        qeltest::WhenShown([&](QWidget* w) {
            auto* d = qobject_cast<TQELGrInset*>(w);
            ASSERT_NE(d, nullptr);
            if (r.apply) {
                d->InsetSizeSpinEdit->SetValue(60);
                d->ApplyButton->click();
                afterApply = window->GraphImage->Picture.cacheKey();
                EXPECT_EQ(QPInsetSize, 60);
                EXPECT_FALSE(d->ApplyButton->isEnabled());
            }
            // One of the two has to close the dialog, because DesignButtonClick below returns only
            // then.
            r.ok ? d->OKButton->click() : d->CancelButton->click();
        });
        window->DesignButtonClick();
        EXPECT_EQ(QPInsetSize, r.size);
        EXPECT_EQ(GraphModifiedFlag, r.modified);
        EXPECT_EQ(afterApply != before, r.apply) << "Apply draws";
        // A redraw gives the picture a new key even if it looks as before, so Apply then Cancel
        // counts as drawn although the size is 50 again.
        EXPECT_EQ(window->GraphImage->Picture.cacheKey() != before, r.drawnAfter);
        // However the dialog was closed, it must no longer be registered as the open one.
        EXPECT_EQ(qel::OpenInsetDialog(), nullptr);
    }
}

TEST_F(InsetSettingsTest, ANewDecimalSeparatorRewritesTheFirstSeparatorOfEveryEdit)
{
    TQELGrInset d(window.get());
    Open(d);
    d.InsetXNumEdit->setText(QStringLiteral("0.5"));
    d.IDXPosEdit->setText(QStringLiteral("1.5.5"));
    d.YPosEdit->setText(QStringLiteral("20"));
    d.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(d.InsetXNumEdit->text(), QStringLiteral("0,5"));
    EXPECT_EQ(d.IDXPosEdit->text(), QStringLiteral("1,5.5")) << "only the first separator";
    EXPECT_EQ(d.YPosEdit->text(), QStringLiteral("20"));
    // This edit was not touched: it shows the loaded 400.123456789012345 with 15 significant
    // digits, far more than the 8 characters of the X edit, and only its separator changes.
    EXPECT_EQ(d.InsetYNumEdit->text(), QStringLiteral("400,123456789012"));
    EXPECT_EQ(d.Tag, 1) << "put back";
}

TEST_F(InsetSettingsTest, TheGraphWindowRewritesTheOpenSettingsDialog)
{
    QString shown;
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELGrInset*>(w);
        ASSERT_NE(d, nullptr);
        d->IDYPosEdit->setText(QStringLiteral("10.25"));
        // The call goes to the graph window, which has to pass it on to the dialog open at that
        // moment. The text is read before Cancel, while the dialog still exists.
        window->UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
        shown = d->IDYPosEdit->text();
        d->CancelButton->click();
    });
    window->DesignButtonClick();
    EXPECT_EQ(shown, QStringLiteral("10,25"));
}

// Enter outside the number edits never closes the dialog with OK: the focused push button runs.
TEST_F(InsetSettingsTest, EnterRunsOnlyTheFocusedButton)
{
    QPInsetSize = 50;
    bool stayed = false, cancelled = false;
    int applied = 0;
    qeltest::WhenShown([&](QWidget* w) {
        auto* d = qobject_cast<TQELGrInset*>(w);
        ASSERT_NE(d, nullptr);
        // The scroll box is no button, so Return there must not reach OK as a default button would
        // let it.
        d->InsetScrollBox->setFocus();
        QTest::keyClick(d->InsetScrollBox, Qt::Key_Return);
        stayed = d->isVisible();
        if (!stayed)
            return;
        d->InsetSizeSpinEdit->setFocus();
        // Selected text is replaced by the typing; otherwise 60 would be added to the digits of
        // 50.
        d->InsetSizeSpinEdit->selectAll();
        QTest::keyClicks(d->InsetSizeSpinEdit, QStringLiteral("60"));
        d->ApplyButton->setFocus();
        QTest::keyClick(d->ApplyButton, Qt::Key_Return);
        // Read before Cancel, which sets QPInsetSize back to 50.
        applied = QPInsetSize;
        d->CancelButton->setFocus();
        QTest::keyClick(d->CancelButton, Qt::Key_Return);
        cancelled = !d->isVisible() && d->result() == QDialog::Rejected;
    });
    window->DesignButtonClick();
    EXPECT_TRUE(stayed) << "Enter closed the dialog";
    EXPECT_EQ(applied, 60) << "Enter on the focused Apply button applies";
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QPInsetSize, 50);
}

TEST_F(InsetSettingsTest, NumberEditKeys)
{
    struct Row {
        const char* name;
        // A row sets one of the two member pointers and leaves the other null; the null test in
        // the loop picks the edit.
        TQELSpinEdit* TQELGrInset::*intEdit; // or a real edit below
        TQELRealSpinEdit* TQELGrInset::*realEdit;
        Qt::Key key;
        const char* text;
        bool closes;
        int beeps;
    };
    // Esc acts as Cancel even inside a number edit. Return in such an edit keeps the dialog open,
    // and characters that the integer edits refuse give one beep and leave the text alone.
    const Row rows[] = {
        { "Esc in the size edit cancels", &TQELGrInset::InsetSizeSpinEdit, nullptr, Qt::Key_Escape, "", true,
            0 },
        { "Esc in a position edit cancels", nullptr, &TQELGrInset::YPosEdit, Qt::Key_Escape, "", true, 0 },
        { "Enter in the inset X edit stays", nullptr, &TQELGrInset::InsetXNumEdit, Qt::Key_Return, "\r",
            false, 0 },
        { "'+' in the tick edit beeps", &TQELGrInset::TickSpinEdit, nullptr, Qt::Key_Plus, "+", false, 1 },
        { "'.' in the label edit beeps", &TQELGrInset::LabelSpinEdit, nullptr, Qt::Key_Period, ".", false,
            1 },
        { "'-' in the axis edit beeps", &TQELGrInset::AxisSpinEdit, nullptr, Qt::Key_Minus, "-", false, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // New for each row, so the beeps are counted from 0.
        qel::RecordingMessageService messages;
        qel::ScopedMessageService scoped(messages);
        TQELGrInset d(window.get());
        Open(d);
        // The cast gives both branches the common type QWidget*, as the two edit classes are
        // different types.
        QWidget* edit = r.intEdit ? static_cast<QWidget*>(d.*r.intEdit) : d.*r.realEdit;
        const QString before = static_cast<QLineEdit*>(edit)->text();
        // The event carries its own text and is sent straight to the edit, so the outcome does not
        // depend on which widget has the focus.
        QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier, QString::fromLatin1(r.text));
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(!d.isVisible(), r.closes);
        // An open dialog also reports Rejected, its initial result, so only together with being
        // hidden does it prove a cancel.
        EXPECT_EQ(d.result() == QDialog::Rejected && !d.isVisible(), r.closes);
        EXPECT_EQ(messages.beeps, r.beeps);
        EXPECT_EQ(static_cast<QLineEdit*>(edit)->text(), before);
    }
}
