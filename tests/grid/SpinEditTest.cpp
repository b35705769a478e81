/*
 * Sends synthetic key, mouse, focus, clipboard and drop events to the integer and real number
 * fields and checks the text, value and beep count that follow. Typing is filtered character by
 * character without regard to the limits; the limits apply when a value is written or stepped, or
 * when the field loses the focus. A step comes from an arrow key, a click on the button pair or a
 * direct call, and is refused with a beep at a limit. Real fields also fit what they write to
 * MaxLength. The counters are compared as running totals, so the order of the keys within a test
 * matters.
 */
#include "EntryBeepCounter.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using gridtest::BeepCounter;

// Delivers the focus loss straight to the widget, so its handler has run by the time this returns
// and the field needs neither a window nor the real focus.
void LeaveField(QWidget* widget)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

// Presses and releases at the centre. The step comes at a release over the button, so one call
// makes one step.
void ClickButton(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// ---------------------------------------------------------------------------------------------------
// Integer spin edit

TEST(SpinEditTest, StartValues)
{
    // Both limits start at 0. Equal limits switch the range check off, so a new field is unlimited
    // and not pinned to 0.
    TQELSpinEdit edit;
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.MinValue(), 0);
    EXPECT_EQ(edit.MaxValue(), 0);
    EXPECT_EQ(edit.Increment(), 1);
    EXPECT_TRUE(edit.EditorEnabled());
}

// At 10 in [1, 10] Up leaves the text alone and beeps once. Down then writes 9 without a beep,
// which is why the running total stays at 1.
TEST(SpinEditTest, ArrowKeysStepAndBeepAtTheLimit)
{
    BeepCounter beeps;
    TQELSpinEdit edit;
    edit.SetMinValue(1);
    edit.SetMaxValue(10);
    edit.setText("10");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "10");
    EXPECT_EQ(beeps.Count(), 1);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "9");
    // A step rewrites the whole text and leaves the caret behind it: position 1 after the single
    // digit 9.
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(beeps.Count(), 1);
}

// Typing may pass the limits: 25 stays in [1, 10] until something forces a correction. The click
// on the up button spends itself on clamping to 10, and losing the focus clamps in the same way.
TEST(SpinEditTest, ValueOutsideTheLimitsIsClampedWithoutAStep)
{
    TQELSpinEdit edit;
    edit.SetMinValue(1);
    edit.SetMaxValue(10);
    // A new field holds "0", so it is emptied first; otherwise the typed digits would join that
    // zero.
    edit.setText("");
    QTest::keyClicks(&edit, "25");
    EXPECT_EQ(edit.text(), "25");
    ClickButton(edit.Button()->UpButton());
    EXPECT_EQ(edit.text(), "10");

    edit.setText("25");
    LeaveField(&edit);
    EXPECT_EQ(edit.text(), "10");
}

// A minus is accepted only while MinValue is negative, and then only once and at the start. The
// first part has MinValue 0, so the key is dropped with a beep.
TEST(SpinEditTest, MinusSignAndDigitsInFrontOfIt)
{
    BeepCounter beeps;
    TQELSpinEdit edit;
    edit.setText("");
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(beeps.Count(), 1);

    edit.SetMinValue(-1);
    edit.SetMaxValue(100);
    // -5 lies below the minimum of -1 but is still accepted, because the filter judges the sign
    // and the digits and not the value.
    QTest::keyClicks(&edit, "-5");
    EXPECT_EQ(edit.text(), "-5");
    QTest::keyClick(&edit, Qt::Key_Minus); // a second minus at the end
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Minus); // a second minus at the start
    QTest::keyClick(&edit, Qt::Key_3); // a digit in front of the minus
    // Three refused keys follow the first one, so the total goes from 1 to 4 while the text stays
    // as it was.
    EXPECT_EQ(edit.text(), "-5");
    EXPECT_EQ(beeps.Count(), 4);

    // With the whole text selected the digit replaces the minus too, so nothing stands behind it
    // and the key passes without a beep.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_3);
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(beeps.Count(), 4);
}

// The control combinations are refused just like unsuitable characters: the text stays and there
// is one beep, even for copying. Each key gets a new field and counter, so one failure cannot
// shift the count of the next.
TEST(SpinEditTest, RejectedCharactersBeep)
{
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        { Qt::Key_Plus, {} },
        { Qt::Key_Space, {} },
        { Qt::Key_Period, {} },
        { Qt::Key_A, {} },
        { Qt::Key_C, Qt::ControlModifier },
        { Qt::Key_V, Qt::ControlModifier },
        { Qt::Key_X, Qt::ControlModifier },
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key | modifiers).toString()));
        BeepCounter beeps;
        TQELSpinEdit edit;
        edit.setText("12");
        QTest::keyClick(&edit, key, modifiers);
        EXPECT_EQ(edit.text(), "12");
        EXPECT_EQ(beeps.Count(), 1);
    }
}

// Text that is no integer reads as MinValue, without the text being changed. 99999999999 counts
// among these because it exceeds the 32-bit maximum of 2147483647.
TEST(SpinEditTest, EmptyTextReadsAsMinValue)
{
    TQELSpinEdit edit;
    edit.SetMinValue(5);
    edit.SetMaxValue(50);
    for (const char* text : { "", "-", "abc", "99999999999" }) {
        SCOPED_TRACE(text);
        edit.setText(text);
        EXPECT_EQ(edit.GetValue(), 5);
    }
    // Losing the focus writes the value back: an empty field in [5, 50] becomes "5".
    edit.setText("");
    LeaveField(&edit);
    EXPECT_EQ(edit.text(), "5");

    // A lone minus is written as 0 when the field is left, not as the minimum of -5. This differs
    // from GetValue, which read the same text as MinValue above.
    edit.SetMinValue(-5);
    edit.setText("-");
    LeaveField(&edit);
    EXPECT_EQ(edit.text(), "0");

    // The text is rebuilt from the number, so leading zeros vanish.
    edit.setText("007");
    LeaveField(&edit);
    EXPECT_EQ(edit.text(), "7");
}

// With both limits at 3 nothing is clamped, so 12345 can be written. Stepping still compares with
// them: 12345 lies outside [3, 3] and is rewritten silently, while 3 sits exactly on the maximum
// and is refused with a beep.
TEST(SpinEditTest, EqualLimitsMeanNoLimits)
{
    BeepCounter beeps;
    TQELSpinEdit edit;
    edit.SetMinValue(3);
    edit.SetMaxValue(3);
    edit.SetValue(12345);
    EXPECT_EQ(edit.text(), "12345");
    edit.StepUp(); // only rewritten
    EXPECT_EQ(edit.text(), "12345");
    EXPECT_EQ(beeps.Count(), 0);
    edit.SetValue(3);
    edit.StepUp();
    EXPECT_EQ(edit.text(), "3");
    EXPECT_EQ(beeps.Count(), 1);
}

// Read-only blocks typed digits but not the buttons. Eight clicks go from 8 to 16 in silence, and
// the ninth is refused at the maximum with the first beep.
TEST(SpinEditTest, ReadOnlyFieldStillSteps)
{
    BeepCounter beeps;
    TQELSpinEdit edit;
    edit.setReadOnly(true);
    edit.SetMinValue(8);
    edit.SetMaxValue(16);
    edit.SetValue(8);
    for (int expected = 9; expected <= 16; ++expected) {
        ClickButton(edit.Button()->UpButton());
        // A wrong step ends the test here, since each later expectation builds on this one.
        ASSERT_EQ(edit.text(), QString::number(expected));
    }
    EXPECT_EQ(beeps.Count(), 0);
    ClickButton(edit.Button()->UpButton());
    EXPECT_EQ(edit.text(), "16");
    EXPECT_EQ(beeps.Count(), 1);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), "16");
}

// Characters and Backspace are swallowed without a beep when the editor is disabled, unlike a
// character refused by the filter. The arrow keys are still handled.
TEST(SpinEditTest, EditorDisabledDropsTypedCharactersSilently)
{
    BeepCounter beeps;
    TQELSpinEdit edit;
    edit.SetEditorEnabled(false);
    edit.setText("4");
    edit.MoveCaretToEnd();
    QTest::keyClick(&edit, Qt::Key_2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "4");
    EXPECT_EQ(beeps.Count(), 0);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "4"); // no limits: 4 lies outside [0, 0] and is only rewritten
}

// A repeat timer that expires only when the test says so.
class ManualRepeatTimer : public qel::RepeatTimer {
public:
    // Keeps the callback that a real timer would run at each interval. Nothing here calls it until
    // Expire does.
    explicit ManualRepeatTimer(std::function<void()> expired)
        : m_expired(std::move(expired))
    {
    }
    // Only notes the interval and the running state, so a test can read what the button asked for
    // without waiting.
    void Start(int milliseconds) override
    {
        m_interval = milliseconds;
        m_active = true;
    }
    // Leaves the running state as it is, so changing the interval neither starts nor stops the
    // timer.
    void SetInterval(int milliseconds) override { m_interval = milliseconds; }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    int Interval() const override { return m_interval; }
    // Runs the callback at once in the caller's thread. A stopped timer fails the check instead of
    // firing; ASSERT_TRUE returns from this method alone, so the calling test goes on.
    void Expire()
    {
        ASSERT_TRUE(m_active);
        m_expired();
    }

private:
    std::function<void()> m_expired;
    int m_interval = 0;
    bool m_active = false;
};

// Traces one hold from value 1: the press changes nothing, the expiry at 400 ms gives 2, three
// more at 100 ms give 5, and the release over the button adds a last step to 6. The second short
// hold ends at 7.
TEST(SpinEditTest, HeldButtonRepeatsAfter400ThenEvery100Milliseconds)
{
    // These pointers only observe; the timers belong to whoever received them from the maker. They
    // must not be used once the field and its buttons are gone.
    std::vector<ManualRepeatTimer*> timers;
    // The replaced maker is kept to be put back at the end. The new one refers to the local
    // vector, so it must not be called after this test returns.
    const qel::RepeatTimerMaker previous
        = qel::SetRepeatTimerMaker([&timers](QObject*, std::function<void()> expired) {
              auto timer = std::make_unique<ManualRepeatTimer>(std::move(expired));
              // The pointer has to be noted before the move below, which leaves the local owner
              // empty.
              timers.push_back(timer.get());
              return std::unique_ptr<qel::RepeatTimer>(std::move(timer));
          });
    {
        // The inner block destroys the field and its buttons before the former maker is put back.
        TQELSpinEdit edit;
        edit.SetMinValue(1);
        edit.SetMaxValue(999);
        edit.SetValue(1);
        TQELTimerSpeedButton* up = edit.Button()->UpButton();
        edit.Button()->resize(15, 17);
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        // Must hold before front() is used, which is undefined on an empty vector.
        ASSERT_EQ(timers.size(), 1u);
        ManualRepeatTimer& timer = *timers.front();
        ASSERT_EQ(up->RepeatTimer(), &timer);
        EXPECT_TRUE(timer.IsActive());
        EXPECT_EQ(timer.Interval(), 400);
        EXPECT_EQ(edit.GetValue(), 1); // a press alone steps nothing
        timer.Expire();
        EXPECT_EQ(edit.GetValue(), 2);
        EXPECT_EQ(timer.Interval(), 100);
        for (int i = 0; i < 3; ++i)
            timer.Expire();
        EXPECT_EQ(edit.GetValue(), 5);
        EXPECT_EQ(timer.Interval(), 100);
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
        EXPECT_EQ(edit.GetValue(), 6); // released over the button
        EXPECT_FALSE(timer.IsActive());

        // A second hold starts again at 400 ms, on the same timer.
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        EXPECT_EQ(timers.size(), 1u);
        EXPECT_TRUE(timer.IsActive());
        EXPECT_EQ(timer.Interval(), 400);
        QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
        EXPECT_EQ(edit.GetValue(), 7);
    }
    // The replacement outlives the inner block, so without this line later tests would get manual
    // timers and a reference to a vector that no longer exists.
    qel::SetRepeatTimerMaker(previous);
}

// The release follows the press directly, before a repeat can fall due. The one step therefore
// belongs to the release: 5 is still shown after the press and 4 after it.
TEST(SpinEditTest, ShortPressStepsOnceAtTheRelease)
{
    TQELSpinEdit edit;
    edit.SetMinValue(0);
    edit.SetMaxValue(10);
    TQELTimerSpeedButton* down = edit.Button()->DownButton();
    edit.SetValue(5);
    QTest::mousePress(down, Qt::LeftButton, {}, down->rect().center());
    EXPECT_EQ(edit.text(), "5");
    QTest::mouseRelease(down, Qt::LeftButton, {}, down->rect().center());
    EXPECT_EQ(edit.text(), "4");
}

// Tries the key combinations, the middle button and a drop, each of which could bring text in past
// the filter for typed characters.
TEST(SpinEditTest, EveryPastePathIsRefused)
{
    // The clipboard holds digits only, so a refusal cannot be put down to unsuitable characters.
    QApplication::clipboard()->setText("123");
    TQELSpinEdit edit;
    edit.setText("5");
    edit.MoveCaretToEnd();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "5");

    // Cutting is refused as well. The selection matters, as without it there would be nothing to
    // cut and the check would prove nothing.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "5");

    // Only some platforms, such as X11, have a selection clipboard that the middle button pastes
    // from. Elsewhere the click is still sent, with no such text prepared.
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText("77", QClipboard::Selection);
    QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(3, 3));
    EXPECT_EQ(edit.text(), "5");

    QMimeData mime;
    mime.setText("99");
    // Sending the event directly passes by the check of acceptDrops that a real drag would meet,
    // so the field's own handling of a drop is tested as well.
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &drop);
    EXPECT_EQ(edit.text(), "5");
    EXPECT_FALSE(edit.acceptDrops());
}

// A filled clipboard and selected text are the conditions under which QLineEdit would normally
// enable Paste and Cut, so the disabled state must come from the field.
TEST(SpinEditTest, ContextMenuOffersNoCutOrPaste)
{
    QApplication::clipboard()->setText("123");
    TQELSpinEdit edit;
    edit.selectAll();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QApplication::sendEvent(&edit, &event);
    QMenu* menu = nullptr;
    // The field opens the menu itself and hands out no pointer to it, so it is looked up among the
    // top-level widgets. The test for visibility skips menus that are not open.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    }
    ASSERT_NE(menu, nullptr);
    // Counts the entries found. Without it the loop would also pass if the menu had no entries
    // with these object names.
    int checked = 0;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == "edit-cut" || action->objectName() == "edit-paste") {
            EXPECT_FALSE(action->isEnabled());
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
    menu->close();
}

// An ignored key event travels on to the parent widget, which is how a dialog gets Enter for its
// default button. If the field accepted the key, that would stop working.
TEST(SpinEditTest, EnterIsLeftToTheDialog)
{
    TQELSpinEdit edit;
    edit.setText("3");
    // The event is built by hand because its accepted flag has to be read after delivery, which
    // QTest::keyClick does not allow.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {}, "\r");
    QApplication::sendEvent(&edit, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(edit.text(), "3");
}

// MaxLength limits typing, not written integers: with a length of 2, 12345 is shown whole, since a
// cut would show another number. Typing 234 behind "1" stops at "12".
TEST(SpinEditTest, WrittenValueLongerThanMaxLengthIsNotCut)
{
    TQELSpinEdit edit;
    edit.SetMaxLength(2);
    edit.SetValue(12345);
    EXPECT_EQ(edit.text(), "12345");
    edit.setText("1");
    edit.MoveCaretToEnd();
    QTest::keyClicks(&edit, "234");
    EXPECT_EQ(edit.text(), "12");
}

TEST(SpinEditTest, MinimumHeightFollowsTheFont)
{
    TQELSpinEdit edit;
    const int fontHeight = edit.fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    // Integer division is part of the rule. With both fonts 18 pixels high the result is 18 + 18 /
    // 4 + 6 = 28.
    EXPECT_EQ(edit.minimumHeight(), fontHeight + std::min(fontHeight, systemHeight) / 4 + 6);
    // A height of 5 is below the minimum, so QWidget raises it to the minimum height.
    edit.resize(80, 5);
    EXPECT_GE(edit.height(), edit.minimumHeight());
}

TEST(SpinEditTest, ButtonPairGeometryAndGlyphs)
{
    TQELSpinEdit edit;
    edit.resize(80, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    TQELSpinButton* pair = edit.Button();
    EXPECT_EQ(pair->width(), 15);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. With a width of
    // 80 and a frame of 2 the pair ends at column 77.
    EXPECT_EQ(
        pair->geometry().right(), edit.width() - 1 - edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    // The two buttons overlap by one row. With h = 26 the upper one covers rows 0 to 12 and the
    // lower one starts at 12 with height 14, ending exactly at 26; an odd height gives its spare
    // row to the lower one.
    const int h = pair->height();
    EXPECT_EQ(pair->UpButton()->geometry(), QRect(0, 0, 15, h / 2));
    EXPECT_EQ(pair->DownButton()->geometry(), QRect(0, h / 2 - 1, 15, h - h / 2 + 1));

    // The enabled up arrow: rows 0..4 are 1, 3, 5, 7, 9 pixels of button text colour around column 5.
    const QImage glyph = pair->UpButton()->Glyph();
    ASSERT_EQ(glyph.size(), QSize(11, 6));
    // rgb() yields an opaque colour, which can be compared directly with what pixel() returns for
    // a drawn arrow pixel.
    const QRgb text = pair->palette().color(QPalette::Active, QPalette::ButtonText).rgb();
    for (int row = 0; row < 6; ++row) {
        int width = 0;
        for (int x = 0; x < 11; ++x)
            width += glyph.pixel(x, row) == text ? 1 : 0;
        EXPECT_EQ(width, row < 5 ? 2 * row + 1 : 0) << "row " << row;
    }
    // The row counts say nothing about position; this fixes the tip of the arrow at the middle
    // column.
    EXPECT_EQ(glyph.pixel(5, 0), text);

    // Disabling the field reaches the pair too. Its glyph is then the second 11 pixel cell of the
    // source image, taken over unchanged, whereas the enabled arrow takes the palette's text
    // colour.
    edit.setEnabled(false);
    EXPECT_EQ(pair->Tag(), 1);
    EXPECT_EQ(pair->UpButton()->Glyph(), pair->UpSource().copy(11, 0, 11, 6));
    edit.setEnabled(true);
    EXPECT_EQ(pair->Tag(), 0);
    // An image 10 pixels wide does not have the expected size and yields a null image.
    EXPECT_TRUE(qel::RecolourSpinGlyph(QImage(10, 6, QImage::Format_RGB32), pair->palette()).isNull());
}

// ---------------------------------------------------------------------------------------------------
// Real spin edit and numeric edit

struct StepCase {
    double minValue;
    double maxValue;
    // Limits the room for the text written by a step, which can cost the zero in front of the
    // separator.
    int maxLength;
    const char* text;
    // Above 0 sends the Up key, anything else the Down key.
    int direction;
    const char* expected;
    int beeps;
};

// The number of decimals typed sets the size of the step: "2.50" moves by 0.01 to "2.51", "2.5" by
// 0.1 to "2.6", and "3" or "2." by 1. The result keeps that number of decimals, and the caret ends
// up behind it.
TEST(RealSpinEditTest, StepsTheLastTypedDecimal)
{
    // ".05" with a length of 3 becomes ".06", because "0.06" would need four characters. "1.00" up
    // and "0.0" down already sit on their limits, so they keep their text and beep.
    const StepCase cases[] = {
        { 0, 100, 8, "2.50", 1, "2.51", 0 }, { 0, 100, 8, "2.5", 1, "2.6", 0 }, { 0, 100, 8, "3", 1, "4", 0 },
        { 0, 100, 8, "2.", 1, "3", 0 }, { 0, 100, 8, "2.50", -1, "2.49", 0 },
        { 0, 1, 4, "0.95", 1, "0.96", 0 }, { 0, 1, 4, "1.00", 1, "1.00", 1 },
        { 0, 1, 4, "0.0", -1, "0.0", 1 }, { 0, 1, 3, ".05", 1, ".06", 0 }, { -10, 10, 3, "-.5", 1, "-.4", 0 },
        { 0, 1, 4, "5", 1, "1", 0 }, // outside the limits: clamped, no step
        { 0, 1, 4, "", 1, "0", 0 }, // empty
        { 0.5, 10, 4, "-", 1, "0.5", 0 }, // lone minus
        { 0, 1000, 20, "0.0000000000000001", 1, "0.0000000000000001", 0 }, // more than 15 decimals
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.text).arg(c.direction > 0 ? "up" : "down").toStdString());
        BeepCounter beeps;
        TQELRealSpinEdit edit;
        edit.SetMinValue(c.minValue);
        edit.SetMaxValue(c.maxValue);
        edit.SetMaxLength(c.maxLength);
        edit.setText(c.text);
        QTest::keyClick(&edit, c.direction > 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(edit.text(), c.expected);
        EXPECT_EQ(beeps.Count(), c.beeps);
        EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    }
}

// A step changes the text as any write does: the field's change signal (textChanged) fires once,
// while textEdited, the signal of typed text, stays silent; a step refused at the limit signals
// nothing.
TEST(RealSpinEditTest, AStepSignalsTheChangeOfItsText)
{
    struct Row {
        const char* name;
        const char* text;
        bool byButton;
        int changes;
    } rows[] = {
        { "up key", "0.5", false, 1 },
        { "up button", "0.5", true, 1 },
        { "at the limit", "1.0", true, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BeepCounter beeps;
        TQELRealSpinEdit edit;
        edit.SetMinValue(0);
        edit.SetMaxValue(1);
        edit.SetMaxLength(4);
        edit.setText(QString::fromLatin1(row.text));
        edit.resize(80, 24);
        edit.show();
        // The spies are attached after the text is set, so that first write is not counted as a
        // change.
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        QSignalSpy edited(&edit, &QLineEdit::textEdited);
        if (row.byButton)
            ClickButton(edit.Button()->UpButton());
        else
            QTest::keyClick(&edit, Qt::Key_Up);
        EXPECT_EQ(changed.count(), row.changes);
        EXPECT_EQ(edited.count(), 0);
    }
}

// 0.1 has no exact binary form, so an error carried from step to step could miss zero or show
// stray digits. The texts must be exact tenths down to "0.0", and only the sixth click beeps.
TEST(RealSpinEditTest, StepsDownATenthAtATimeToZero)
{
    BeepCounter beeps;
    TQELRealSpinEdit edit;
    edit.SetMinValue(0);
    edit.SetMaxValue(1);
    edit.SetMaxLength(4);
    edit.setText("0.5");
    for (const char* expected : { "0.4", "0.3", "0.2", "0.1", "0.0" }) {
        ClickButton(edit.Button()->DownButton());
        ASSERT_EQ(edit.text(), expected);
    }
    EXPECT_EQ(beeps.Count(), 0);
    ClickButton(edit.Button()->DownButton());
    EXPECT_EQ(edit.text(), "0.0");
    EXPECT_EQ(beeps.Count(), 1);
}

// The separator in use governs reading, the count of decimals and writing alike: "2,50" reads as
// 2.5, has two decimals and steps by 0.01 to "2,51".
TEST(RealSpinEditTest, StepsWithACommaSeparator)
{
    qel::ScopedDecimalSeparator comma(',');
    TQELRealSpinEdit edit;
    edit.SetMaxValue(100);
    edit.SetMaxLength(8);
    edit.setText("2,50");
    EXPECT_DOUBLE_EQ(edit.GetValue(), 2.5);
    edit.StepUp();
    EXPECT_EQ(edit.text(), "2,51");
    edit.setText("2.5"); // the other separator does not convert
    EXPECT_DOUBLE_EQ(edit.GetValue(), 0);
}

// A value is clamped first if the limits differ, then rounded to the decimals that MaxLength
// leaves. 1234.5678 in 8 characters becomes "1234.568". In 6 characters 0.012346 gives up its
// leading zero for another digit and becomes ".01235", while the negative value loses one more
// place to its sign.
TEST(RealSpinEditTest, WrittenValuesAreClampedAndFitted)
{
    struct Case {
        double minValue, maxValue;
        int maxLength;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        { 0, 0, 8, 1234.5678, "1234.568" }, { 0, 0, 6, 0.012346, ".01235" }, { 0, 0, 6, 5, "5" },
        { 0, 0, 6, -0.012346, "-.0123" }, { 0.1, 10, 4, 12, "10" }, { 0.1, 10, 4, 0.01, "0.1" },
        { 0, 0, 8, 12345.5, "12345.5" },
        { 0, 0, 5, -1234567, "-1234567" }, // the rounded integer alone is longer: shown whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TQELRealSpinEdit spin;
        TQELNumEdit num;
        // Both fields share this base and must agree. The casts are needed because the elements of
        // a braced list must have one type.
        for (qel::RealEntryEdit* edit :
            { static_cast<qel::RealEntryEdit*>(&spin), static_cast<qel::RealEntryEdit*>(&num) }) {
            edit->SetMinValue(c.minValue);
            edit->SetMaxValue(c.maxValue);
            edit->SetMaxLength(c.maxLength);
            edit->SetValue(c.value);
            EXPECT_EQ(edit->text(), c.expected);
        }
    }
}

// Reading does not repair the text: a lone sign or separator gives the minimum of -2.5. "-.25"
// shows that a missing zero in front of the separator is no obstacle to converting.
TEST(RealSpinEditTest, TextThatDoesNotConvertReadsAsMinValue)
{
    TQELNumEdit edit;
    edit.SetMinValue(-2.5);
    edit.SetMaxValue(9);
    for (const char* text : { "", "-", ".", "-.", "abc" }) {
        SCOPED_TRACE(text);
        edit.setText(text);
        EXPECT_DOUBLE_EQ(edit.GetValue(), -2.5);
    }
    edit.setText("-.25");
    EXPECT_DOUBLE_EQ(edit.GetValue(), -0.25);
}

// Leaving the field rewrites the text from its number: "2.50" loses its last zero, "007.10" is
// trimmed at both ends, and 25 is clamped to 10. An empty field takes the minimum of 0.5, but a
// lone minus in [-100, 100] becomes 0.
TEST(RealSpinEditTest, LeavingTheFieldNormalises)
{
    struct Case {
        double minValue, maxValue;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { -100, 100, "-", "0" },
        { 0.5, 10, "", "0.5" },
        { 0, 10, "2.50", "2.5" },
        { 0, 10, "-.", "0" },
        { 0, 10, "25", "10" },
        { 0, 0, "007.10", "7.1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TQELNumEdit num;
        TQELRealSpinEdit spin;
        for (qel::RealEntryEdit* edit :
            { static_cast<qel::RealEntryEdit*>(&spin), static_cast<qel::RealEntryEdit*>(&num) }) {
            edit->SetMinValue(c.minValue);
            edit->SetMaxValue(c.maxValue);
            edit->SetMaxLength(8);
            edit->setText(c.text);
            LeaveField(edit);
            EXPECT_EQ(edit->text(), c.expected);
        }
    }
}

// The beep total runs through the whole test: one for the second separator, one for the minus, two
// in front of the minus and four for the last keys make 8.
TEST(RealSpinEditTest, SeparatorMinusAndDigitFiltering)
{
    BeepCounter beeps;
    TQELNumEdit edit;
    edit.SetMaxLength(8);
    edit.setText("");
    QTest::keyClicks(&edit, "1.5");
    QTest::keyClick(&edit, Qt::Key_Period); // a second separator
    EXPECT_EQ(edit.text(), "1.5");
    EXPECT_EQ(beeps.Count(), 1);
    edit.setSelection(1, 2); // ".5" selected: the separator may be typed again
    QTest::keyClick(&edit, Qt::Key_Period);
    EXPECT_EQ(edit.text(), "1.");
    EXPECT_EQ(beeps.Count(), 1);

    edit.setText("");
    QTest::keyClick(&edit, Qt::Key_Minus); // MinValue 0
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(beeps.Count(), 2);

    edit.SetMinValue(-1);
    edit.SetMaxValue(1);
    QTest::keyClicks(&edit, "-.5");
    EXPECT_EQ(edit.text(), "-.5");
    // Nothing may stand before a minus, so at position 0 both the separator and the digit are
    // dropped with a beep.
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Period); // in front of the minus
    QTest::keyClick(&edit, Qt::Key_2);
    EXPECT_EQ(edit.text(), "-.5");
    EXPECT_EQ(beeps.Count(), 4);

    // The comma is refused here because the period is the separator in use, and E because
    // exponents cannot be typed.
    for (Qt::Key key : { Qt::Key_Plus, Qt::Key_E, Qt::Key_Space, Qt::Key_Comma })
        QTest::keyClick(&edit, key);
    EXPECT_EQ(edit.text(), "-.5");
    EXPECT_EQ(beeps.Count(), 8);
}

// The keypad key sends the character of the keyboard layout, which may not be the separator in
// use. It is translated, so 1, the key and 5 give "1,5" or "1.5" without a beep.
TEST(RealSpinEditTest, KeypadDecimalKeyTypesTheSeparatorInUse)
{
    for (QChar separator : { QChar('.'), QChar(',') }) {
        SCOPED_TRACE(QString(separator).toStdString());
        qel::ScopedDecimalSeparator scoped(separator);
        BeepCounter beeps;
        TQELRealSpinEdit spin;
        TQELNumEdit num;
        for (qel::RealEntryEdit* edit :
            { static_cast<qel::RealEntryEdit*>(&spin), static_cast<qel::RealEntryEdit*>(&num) }) {
            edit->SetMaxLength(8);
            edit->setText("");
            QTest::keyClick(edit, Qt::Key_1);
            // The keypad key of a layout that writes the other character.
            const Qt::Key other = separator == ',' ? Qt::Key_Period : Qt::Key_Comma;
            // The keypad modifier makes the difference: the comma key without it is refused while
            // the period is the separator.
            QTest::keyClick(edit, other, Qt::KeypadModifier);
            QTest::keyClick(edit, Qt::Key_5);
            EXPECT_EQ(edit->text(), QString("1") + separator + "5");
        }
        EXPECT_EQ(beeps.Count(), 0);
    }
}

// Both fields have the property but only the spin edit obeys it, dropping the keys silently; the
// plain numeric edit takes "12" regardless.
TEST(RealSpinEditTest, EditorEnabledOnlyBindsTheSpinEdit)
{
    BeepCounter beeps;
    TQELRealSpinEdit spin;
    TQELNumEdit num;
    spin.SetEditorEnabled(false);
    num.SetEditorEnabled(false);
    spin.SetMaxLength(8);
    num.SetMaxLength(8);
    spin.setText("");
    num.setText("");
    QTest::keyClicks(&spin, "12");
    QTest::keyClicks(&num, "12");
    EXPECT_EQ(spin.text(), "");
    EXPECT_EQ(num.text(), "12");
    EXPECT_EQ(beeps.Count(), 0);
}

// A step would have turned "2.5" into "2.6"; the plain numeric edit has no stepping on its arrow
// keys.
TEST(RealSpinEditTest, NumEditLeavesArrowKeysToTheEdit)
{
    TQELNumEdit edit;
    edit.SetMaxValue(10);
    edit.setText("2.5");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "2.5");
}

// 3.25 is text that could be typed, so what is refused is the way in and not the characters.
TEST(RealSpinEditTest, PasteIsRefused)
{
    QApplication::clipboard()->setText("3.25");
    TQELRealSpinEdit spin;
    TQELNumEdit num;
    for (qel::RealEntryEdit* edit :
        { static_cast<qel::RealEntryEdit*>(&spin), static_cast<qel::RealEntryEdit*>(&num) }) {
        edit->setText("1");
        edit->MoveCaretToEnd();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(3, 3));
        EXPECT_EQ(edit->text(), "1");
    }
}

} // namespace

namespace {

// The caret is first put at 1 with nothing selected, so the selection found afterwards must come
// from the focus event.
TEST(SpinEditTest, EnteringTheFieldSelectsItsText)
{
    TQELSpinEdit edit;
    edit.setText("123");
    edit.setCursorPosition(1);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &in);
    EXPECT_EQ(edit.selectedText(), "123");

    edit.SetAutoSelect(false);
    // The earlier selection would otherwise remain and look like the work of the second focus
    // event.
    edit.deselect();
    QApplication::sendEvent(&edit, &in);
    EXPECT_EQ(edit.selectedText(), "");
}

// The pair works without a field by reporting through its two callbacks. Space clicks the button
// that has the focus, at first the upper one; an arrow key moves the focus to its own button and
// clicks it at once, so Down followed by Space makes two down clicks.
TEST(SpinEditTest, ButtonPairKeysWhenItHoldsTheFocus)
{
    TQELSpinButton pair;
    int ups = 0;
    int downs = 0;
    pair.OnUpClick = [&] { ++ups; };
    pair.OnDownClick = [&] { ++downs; };
    QTest::keyClick(&pair, Qt::Key_Space);
    EXPECT_EQ(ups, 1);
    QTest::keyClick(&pair, Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(pair.FocusedButton(), pair.DownButton());
    QTest::keyClick(&pair, Qt::Key_Space);
    EXPECT_EQ(downs, 2);
    QTest::keyClick(&pair, Qt::Key_Up);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(pair.FocusedButton(), pair.UpButton());

    pair.SetBounds(10, 0, 5, 30); // too narrow: 15 pixels, one more to the right
    EXPECT_EQ(pair.geometry(), QRect(11, 0, 15, 30));
    // A height of 30 gives 15 rows to the upper button; the lower one starts at 14 with 16 rows,
    // overlapping by one.
    EXPECT_EQ(pair.UpButton()->height(), 15);
    EXPECT_EQ(pair.DownButton()->geometry(), QRect(0, 14, 15, 16));
}

} // namespace
