/*
 * Tests the keyboard, wheel and pop-up behaviours that dialogs share, in two layers. Functions
 * that only compute a scroll target or a dialog size are run through tables of numbers. The
 * behaviours themselves are objects attached to real dialogs once the controls exist; the tests
 * then send key, mouse and wheel events straight to a control and look at scroll bars, texts, tags
 * and counters. Where scroll bars matter, the dialog is shown and events are processed before
 * their values are read.
 */
#include <gtest/gtest.h>

#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace qel;

TEST(DialogBehaviours, AltKeysMoveTheScrollPosition)
{
    using P = ScrollKeyRule::PageStep;
    struct Row {
        const char* name;
        P page;
        int key;
        int position;
        int expected;
    };
    // Range 1000, client height 300: page 290 (less 10), 300, or the ends; arrows 1000 / 50 = 20.
    const Row rows[] = {
        { "page down less 10", P::ClientLess10, Qt::Key_PageDown, 100, 390 },
        { "page up less 10 stops at 0", P::ClientLess10, Qt::Key_PageUp, 100, 0 },
        { "page down by client", P::Client, Qt::Key_PageDown, 100, 400 },
        { "page down near the end", P::Client, Qt::Key_PageDown, 900, 1000 },
        { "page up to the top", P::ToEnds, Qt::Key_PageUp, 500, 0 },
        { "page down to the end", P::ToEnds, Qt::Key_PageDown, 500, 1000 },
        { "home", P::ClientLess10, Qt::Key_Home, 500, 0 },
        { "end", P::ClientLess10, Qt::Key_End, 5, 1000 },
        { "up by a fiftieth", P::ClientLess10, Qt::Key_Up, 500, 480 },
        { "down by a fiftieth", P::ClientLess10, Qt::Key_Down, 500, 520 },
        { "up at the top", P::ClientLess10, Qt::Key_Up, 10, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScrollKeyRule rule;
        rule.Page = r.page;
        // Page down from 100 gives 100 + 290 = 390; page up gives 100 - 290 = -190, which is held
        // at 0, and 900 + 300 = 1200 is held at 1000.
        EXPECT_EQ(AltScrollTarget(r.key, r.position, 1000, 300, rule), std::optional<int>(r.expected));
    }
    // No value means the key is not a scroll key, which differs from a target equal to the present
    // position, here 10.
    EXPECT_EQ(AltScrollTarget(Qt::Key_Left, 10, 1000, 300, {}), std::nullopt);
    EXPECT_EQ(AltScrollTarget(Qt::Key_A, 10, 1000, 300, {}), std::nullopt);
}

TEST(DialogBehaviours, WheelMovesATwentiethWithinTheRange)
{
    struct Row {
        const char* name;
        int position, range;
        bool down;
        int expected;
    };
    const Row rows[] = {
        { "down", 100, 1000, true, 150 },
        { "up", 100, 1000, false, 50 },
        { "down at the end", 990, 1000, true, 1000 },
        { "up at the top", 20, 1000, false, 0 },
        { "range below 20 does not move", 5, 19, true, 5 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The step is range / 20 in whole numbers: 50 for a range of 1000, so 990 goes to 1040 and
        // is held at 1000. For a range of 19 it is 0 and the position stays at 5.
        EXPECT_EQ(WheelScrollTarget(r.position, r.range, r.down), r.expected);
    }
}

TEST(DialogBehaviours, ScrollingDialogRuleFitsOrScrolls)
{
    // Screen 768: limit 672; lower 40, caption 20, border 3: content must stay below 597.
    ScrollingDialogInput in { .ContentHeight = 500,
        .LowerHeight = 40,
        .CaptionHeight = 20,
        .BorderHeight = 3,
        .ScreenHeight = 768,
        .ContentWidth = 400,
        .ContentLeft = 4,
        .ScrollBarWidth = 16 };
    // The height adds caption, content, lower part and 15: 20 + 500 + 40 + 15 = 575, below the
    // limit 768 * 7 / 8 = 672.
    ScrollingDialogSize s = ScrollingDialogRule(in);
    EXPECT_FALSE(s.Scrolls);
    EXPECT_EQ(s.Height, 20 + 500 + 40 + 15);
    EXPECT_EQ(s.ClientWidth, 400 + 12);

    // 20 + 597 + 40 + 15 = 672. Once the content scrolls, the height is the limit itself and the
    // width gains the 16 of the scroll bar.
    in.ContentHeight = 597; // exactly at the limit: scrolls
    s = ScrollingDialogRule(in);
    EXPECT_TRUE(s.Scrolls);
    EXPECT_EQ(s.Height, 768 * 7 / 8);
    EXPECT_EQ(s.ClientWidth, 16 + 12 + 400);

    in.ContentHeight = 596;
    EXPECT_FALSE(ScrollingDialogRule(in).Scrolls);
}

namespace {

// A dialog with a tall scroll box, an edit and a combo box in it.
struct ScrollDialog {
    QDialog dialog;
    QScrollArea* box;
    QLineEdit* edit;
    QComboBox* combo;
    ScrollDialog()
    {
        auto* layout = new QVBoxLayout(&dialog);
        box = new QScrollArea(&dialog);
        auto* content = new QWidget;
        content->setFixedSize(300, 2000);
        edit = new QLineEdit(content);
        edit->setGeometry(10, 10, 100, 24);
        combo = new QComboBox(content);
        combo->addItems({ QStringLiteral("a"), QStringLiteral("b") });
        combo->setGeometry(10, 50, 100, 24);
        box->setWidget(content);
        layout->addWidget(box);
        dialog.resize(340, 500);
        dialog.show();
        // Lets the layout run, so the scroll bar has its final range before a test reads it.
        QApplication::processEvents();
    }
    // A scroll area sets the bar's maximum to content height less viewport height and its page
    // step to the viewport height, so the sum is the content height, 2000.
    int Range() const { return box->verticalScrollBar()->maximum() + box->verticalScrollBar()->pageStep(); }
};

// Sends one wheel event to the target at once, not through the queue. A negative dy turns the
// wheel down, and 120 is one notch of an ordinary wheel.
void Wheel(QWidget* target, int dy)
{
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, dy),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(DialogBehaviours, ScrollerTakesAltKeysAndTheWheelFromAnyControl)
{
    ScrollDialog d;
    new DialogScroller(&d.dialog, d.box);
    QScrollBar* bar = d.box->verticalScrollBar();
    const int range = d.Range();
    ASSERT_GT(bar->maximum(), 0);

    QTest::keyClick(d.edit, Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(d.edit, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(d.edit, Qt::Key_Down, Qt::AltModifier);
    // 2000 / 50 = 40; the wheel step further down is 2000 / 20 = 100.
    EXPECT_EQ(bar->value(), range / 50);

    // The wheel over the combo box scrolls the dialog and leaves the box's item alone.
    bar->setValue(0);
    Wheel(d.combo, -120);
    EXPECT_EQ(bar->value(), range / 20);
    EXPECT_EQ(d.combo->currentIndex(), 0);
    Wheel(d.edit, 120);
    EXPECT_EQ(bar->value(), 0);

    // Keys without Alt reach the control.
    d.edit->setFocus();
    QTest::keyClicks(d.edit, QStringLiteral("x"));
    EXPECT_EQ(d.edit->text(), QStringLiteral("x"));
}

namespace {

// Counts the key presses that get past the filters installed after it.
struct KeyCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The Alt key itself does not count.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            ++presses;
        return false;
    }
};

} // namespace

TEST(DialogBehaviours, WhichAltKeysAreConsumed)
{
    struct Row {
        const char* name;
        bool consumeEvery;
        bool onlyWhenScrolling;
        bool tall; // the content needs the scroll bar
        int key;
        bool reachesControl;
        bool scrolls;
    };
    // ConsumeEveryAlt takes Alt keys even when they scroll nothing; OnlyWhenScrolling makes the
    // scroll keys act only if the content is taller than its box. With both set and short content,
    // Alt+End is swallowed without a move.
    const Row rows[] = {
        { "Alt+X passes by default", false, false, true, Qt::Key_X, true, false },
        { "Alt+X consumed when every Alt key is", true, false, true, Qt::Key_X, false, false },
        { "Alt+End scrolls and is consumed", false, false, true, Qt::Key_End, false, true },
        { "Alt+End without a scroll bar: consumed, no scroll", true, true, false, Qt::Key_End, false, false },
        { "Alt+End without a scroll bar passes", false, true, false, Qt::Key_End, true, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDialog dialog;
        auto* box = new QScrollArea(&dialog);
        auto* content = new QWidget;
        content->setFixedSize(100, r.tall ? 2000 : 50);
        auto* edit = new QLineEdit(content);
        box->setWidget(content);
        box->setGeometry(0, 0, 200, 200);
        dialog.resize(220, 220);
        dialog.show();
        QApplication::processEvents();
        KeyCounter counter;
        // Qt runs the filter installed last first. The counter has to go in before the scroller,
        // otherwise it would also count presses that the scroller consumes.
        edit->installEventFilter(&counter);
        ScrollKeyRule rule;
        rule.ConsumeEveryAlt = r.consumeEvery;
        rule.OnlyWhenScrolling = r.onlyWhenScrolling;
        new DialogScroller(&dialog, box, rule);
        QTest::keyClick(edit, static_cast<Qt::Key>(r.key), Qt::AltModifier);
        EXPECT_EQ(counter.presses, r.reachesControl ? 1 : 0);
        EXPECT_EQ(box->verticalScrollBar()->value() > 0, r.scrolls);
        edit->removeEventFilter(&counter);
    }
}

namespace {

struct PopupDialog {
    QDialog dialog;
    QPushButton* symbols;
    QPushButton* preview;
    QPushButton* ok;
    QRadioButton* checkedRadio;
    QRadioButton* otherRadio;
    QWidget* chart;
    QWidget* label;
    // DialogPopups gets the addresses of the tags and writes the state back through them, and its
    // callbacks hold this struct's address, so the struct must stay where it was built.
    int chartTag = 0, labelTag = 0;
    int centred = 0, closings = 0;
    DialogPopups* popups;
    PopupDialog()
    {
        symbols = new QPushButton(QStringLiteral("Sy&mbols"), &dialog);
        symbols->setGeometry(10, 10, 80, 25);
        preview = new QPushButton(QStringLiteral("Previe&w"), &dialog);
        preview->setGeometry(100, 10, 80, 25);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setGeometry(10, 50, 80, 25);
        checkedRadio = new QRadioButton(QStringLiteral("&Variance"), &dialog);
        checkedRadio->setGeometry(10, 90, 80, 25);
        checkedRadio->setChecked(true);
        otherRadio = new QRadioButton(QStringLiteral("&SD"), &dialog);
        otherRadio->setGeometry(100, 90, 80, 25);
        // A tool window is a top-level window of its own although the dialog is its parent, so it
        // can be shown and hidden apart from the dialog.
        chart = new QWidget(&dialog, Qt::Tool);
        label = new QWidget(&dialog, Qt::Tool);
        dialog.resize(200, 130);
        dialog.show();
        popups = new DialogPopups(&dialog, [this] { ++centred; });
        popups->Add(symbols, chart, &chartTag, QStringLiteral("Sy&mbols"), true);
        popups->Add(preview, label, &labelTag, QStringLiteral("Previe&w"), false);
        popups->DismissOnReleaseOutside({ symbols, preview, ok }, [this] { ++closings; });
        popups->SettleByClickOn({ symbols, preview, ok, checkedRadio, otherRadio });
    }
    // Puts the dialog in the state it has with the pop-up open: window visible, tag 1, button
    // caption turned to Close. Activated has to undo these.
    void ShowChart()
    {
        chart->show();
        chartTag = 1;
        symbols->setText(QStringLiteral("&Close"));
    }
    QPoint Over(QWidget* w) const { return w->mapToGlobal(w->rect().center()); }
};

} // namespace

TEST(DialogBehaviours, ActivationRestoresTheCaptionAndHidesThePopup)
{
    struct Row {
        const char* name;
        int tag; // the chart's tag when the dialog is activated
        bool overControl; // the cursor over the enabled OK button
        int expectedTag;
        int expectedCentred;
    };
    const Row rows[] = {
        { "closed by the user: centred, tag 0", 2, false, 0, 1 },
        { "still shown, cursor elsewhere: centred, tag 0", 1, false, 0, 1 },
        { "still shown, cursor over OK: left to its click", 1, true, 1, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PopupDialog d;
        d.ShowChart();
        // ShowChart has set the tag to 1; 2 stands for a pop-up the user closed, so its window is
        // hidden too.
        d.chartTag = r.tag;
        if (r.tag == 2)
            d.chart->hide();
        // The point (195, 125) lies in the corner of the 200 by 130 dialog, clear of all its
        // controls.
        d.popups->Activated(r.overControl ? d.Over(d.ok) : d.dialog.mapToGlobal(QPoint(195, 125)));
        EXPECT_EQ(d.symbols->text(), QStringLiteral("Sy&mbols"));
        EXPECT_FALSE(d.chart->isVisible());
        // Over an enabled OK only the window and the caption are put right; the tag stays 1 and
        // nothing is centred, since the click that follows is to deal with it.
        EXPECT_EQ(d.chartTag, r.expectedTag);
        EXPECT_EQ(d.centred, r.expectedCentred);
    }
}

TEST(DialogBehaviours, ActivationOverACheckedRadioOrDisabledButtonDismisses)
{
    struct Row {
        const char* name;
        bool disableOk;
        bool overRadio; // else over OK
        bool overChecked;
        int expectedTag;
    };
    // A checked radio button and a disabled button count as empty dialog area, so the tag drops to
    // 0 at once. The unchecked radio button, which a click would change, leaves the tag for that
    // click.
    const Row rows[] = {
        { "checked radio button", false, true, true, 0 },
        { "unchecked radio button", false, true, false, 1 },
        { "disabled OK", true, false, false, 0 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PopupDialog d;
        d.ShowChart();
        d.ok->setEnabled(!r.disableOk);
        QWidget* at
            = r.overRadio ? static_cast<QWidget*>(r.overChecked ? d.checkedRadio : d.otherRadio) : d.ok;
        d.popups->Activated(d.Over(at));
        EXPECT_EQ(d.chartTag, r.expectedTag);
    }
}

TEST(DialogBehaviours, ReleaseOutsideAButtonRunsTheClosingStep)
{
    PopupDialog d;
    d.ShowChart();
    // A release inside is left to the click.
    QTest::mousePress(d.ok, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(d.ok, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(d.closings, 0);
    // The buttons are 80 by 25, so x = 200 is past the right edge and, for the next button, y =
    // -30 is above the top. The count is not reset, hence 1 and then 2.
    QTest::mousePress(d.ok, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(d.ok, Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(d.closings, 1);
    QTest::mousePress(d.preview, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(d.preview, Qt::LeftButton, {}, QPoint(5, -30));
    EXPECT_EQ(d.closings, 2);
}

TEST(DialogBehaviours, ScrollerClosesADroppedListFirst)
{
    ScrollDialog d;
    new DialogScroller(&d.dialog, d.box);
    d.combo->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(d.combo->view()->isVisible());
    // One key press both closes the list and scrolls; it is not used up by the closing.
    QTest::keyClick(d.edit, Qt::Key_End, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(d.combo->view()->isVisible());
    EXPECT_EQ(d.box->verticalScrollBar()->value(), d.box->verticalScrollBar()->maximum());

    d.combo->showPopup();
    QApplication::processEvents();
    ASSERT_TRUE(d.combo->view()->isVisible());
    // The list is a window of its own, so this event reaches the scroller only if it also watches
    // the list. Only the closing is checked here.
    Wheel(d.combo->view()->viewport(), 120);
    QApplication::processEvents();
    EXPECT_FALSE(d.combo->view()->isVisible());
}

TEST(DialogBehaviours, NumberEditKeys)
{
    struct Row {
        const char* name;
        bool unsignedEdit;
        Qt::Key key;
        const char* text;
        int cancels;
        int beeps;
        bool typed;
    };
    const Row rows[] = {
        { "Esc clicks cancel", false, Qt::Key_Escape, "", 1, 0, false },
        { "Enter is swallowed", false, Qt::Key_Return, "\r", 0, 0, false },
        { "plus refused in an unsigned edit", true, Qt::Key_Plus, "+", 0, 1, false },
        { "minus refused in an unsigned edit", true, Qt::Key_Minus, "-", 0, 1, false },
        { "point refused in an unsigned edit", true, Qt::Key_Period, ".", 0, 1, false },
        { "minus typed in a signed edit", false, Qt::Key_Minus, "-", 0, 0, true },
        { "digit typed in an unsigned edit", true, Qt::Key_5, "5", 0, 0, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Takes the place of the real message service while scoped lives, so beeps are counted. It
        // is declared first and so outlives the object that refers to it.
        RecordingMessageService messages;
        ScopedMessageService scoped(messages);
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        int cancels = 0;
        QObject::connect(cancel, &QPushButton::clicked, [&cancels] { ++cancels; });
        // The first list holds signed edits, the second unsigned ones; the minus key gets a
        // different answer in each.
        if (r.unsignedEdit)
            new NumberEditKeys(cancel, {}, { edit });
        else
            new NumberEditKeys(cancel, { edit });
        // Built by hand so the event carries exactly the text of the row, such as the carriage
        // return that must not land in the edit.
        QKeyEvent press(QEvent::KeyPress, r.key, Qt::NoModifier, QString::fromLatin1(r.text));
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(cancels, r.cancels);
        EXPECT_EQ(messages.beeps, r.beeps);
        EXPECT_EQ(!edit->text().isEmpty(), r.typed);
    }
}

// The key preview reaches every control of its window and the list a combo box drops down, but
// not a window of its own that the dialog owns (a pop-up such as a calendar).
TEST(DialogBehaviours, KeyPreviewSeesTheControlsAndDroppedListsOfItsWindowOnly)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit;
    auto* combo = new QComboBox;
    combo->addItems({ QStringLiteral("a"), QStringLiteral("b") });
    auto* button = new QPushButton(QStringLiteral("Button"));
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(button);
    auto* popup = new QWidget(&dialog, Qt::Tool);
    auto* popupEdit = new QLineEdit(popup);
    QStringList seen;
    int wheels = 0;
    // Returning true consumes an event. Plain keys are noted and let through, keys with Alt are
    // noted and stopped, and each wheel event is stopped.
    new KeyPreview(
        &dialog,
        [&seen](QKeyEvent* e) {
            if (e->key() != Qt::Key_Alt)
                seen << QKeySequence(e->key() | e->modifiers()).toString();
            return (e->modifiers() & Qt::AltModifier) != 0;
        },
        [&wheels](QWheelEvent*) {
            ++wheels;
            return true;
        });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("x")) << "a key the handler leaves reaches the control";
    QTest::keyClick(edit, Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(combo->view()->isVisible()) << "consumed before the combo box drops its list";
    combo->showPopup();
    // The view sits in the combo box's own pop-up window, yet Alt+Home has to appear in the list
    // of keys seen.
    QTest::keyClick(combo->view(), Qt::Key_Home, Qt::AltModifier);
    combo->hidePopup();
    // This key must leave no trace in seen: the edit belongs to the tool window.
    QTest::keyClick(popupEdit, Qt::Key_Z);
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("X"), QStringLiteral("Alt+Y"), QStringLiteral("Alt+Down"),
            QStringLiteral("Alt+Home") }));

    const QPoint at = button->rect().center();
    QWheelEvent wheel(at, button->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &wheel);
    EXPECT_EQ(wheels, 1);
}
