#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QAbstractButton;
class QDialog;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QWheelEvent;
class QWidget;

// Behaviours the option dialogs share: scrolling their scroll box from the keyboard and the
// wheel, sizing a dialog that scrolls, and the pop-ups (symbol chart, label preview) that a
// button shows and that the dialog's activation or a given-up click dismisses.

namespace qel {

// The screen a window lies on (the primary one before it has one); 1024 x 768 without a screen.
QRect ScreenRectOf(const QWidget* window);

// The keys the lists and tables move with: the four arrows, Page Up and Down, Home and End.
inline bool IsNavigationKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End
        || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Disabling a window takes the focus from its control: the keeper notes that control when made
// and gives it the focus back once the window is enabled again and nothing else took it.
class FocusKeeper {
public:
    explicit FocusKeeper(QWidget* window);
    void Restore() const;

private:
    QPointer<QWidget> FWindow, FFocus;
};

// Runs step with the window disabled and the busy cursor; afterwards, whatever happens, pending
// events are processed, the window enabled with its focus back and the cursor restored.
void RunWithWindowBusy(QWidget* window, const std::function<void()>& step);

// How Alt with a navigation key moves a dialog's scroll box.
struct ScrollKeyRule {
    enum class PageStep {
        ClientLess10, // Page Up/Down by the client height minus 10
        Client, // by the client height
        ToEnds, // Page Up to the top, Page Down to the end
    };
    PageStep Page = PageStep::ClientLess10;
    // Every key pressed with Alt is consumed, not only the scrolling ones.
    bool ConsumeEveryAlt = false;
    // Keys scroll only while the scroll bar shows.
    bool OnlyWhenScrolling = false;
};

// The position Alt+key moves to (Page Up/Down, Home, End, Up and Down by range / 50), kept
// within 0..range; nullopt for a key that does not scroll.
std::optional<int> AltScrollTarget(
    int key, int position, int range, int clientHeight, const ScrollKeyRule& rule);

// One wheel step: range / 20 down or up, kept within 0..range.
int WheelScrollTarget(int position, int range, bool down);

// Closes the dropped-down list of a combo box inside window; true when one was open.
bool CloseDroppedList(QWidget* window);

// The size of a dialog whose content may need a scroll bar: it fits when the content is lower
// than 7/8 of the screen less the lower panel, the caption and five borders; otherwise the dialog
// is 7/8 of the screen high and scrolls over the content's height.
struct ScrollingDialogInput {
    int ContentHeight = 0;
    int LowerHeight = 0;
    int CaptionHeight = 0;
    int BorderHeight = 0;
    int ScreenHeight = 0;
    int ContentWidth = 0;
    int ContentLeft = 0;
    int ScrollBarWidth = 0;
};
struct ScrollingDialogSize {
    int Height = 0;
    int ClientWidth = 0;
    bool Scrolls = false;
};
ScrollingDialogSize ScrollingDialogRule(const ScrollingDialogInput& in);

// Applies the rule to a dialog of a scroll box above a lower panel: scrolls to the top, sets the
// scroll bar and the size. Returns the size chosen.
ScrollingDialogSize ApplyScrollingDialogRule(
    QDialog* dialog, QScrollArea* box, QWidget* lower, int screenHeight);

// Key preview: the key presses and wheel steps of a window's controls, and of the lists its combo
// boxes drop down, reach the window's handlers before the control; a handler that answers true
// consumes the event. The controls the window holds when the preview is made are watched.
class KeyPreview : public QObject {
public:
    using KeyHandler = std::function<bool(QKeyEvent*)>;
    using WheelHandler = std::function<bool(QWheelEvent*)>;
    KeyPreview(QWidget* window, KeyHandler key, WheelHandler wheel = {});
    // Watches a control added later (and the controls it holds).
    void Watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FWindow;
    KeyHandler FKey;
    WheelHandler FWheel;
};

// Watches a dialog and every widget in it (key preview): Alt keys and the wheel scroll the box,
// closing an open combo-box list first; the wheel always counts as handled inside the dialog.
class DialogScroller : public QObject {
public:
    DialogScroller(QDialog* dialog, QScrollArea* box, ScrollKeyRule rule = {});
    // Watches widgets created after the scroller (and their children).
    void Watch(QWidget* widget);
    // Wheel steps by range / 20 (the default) or, when set, by this function of the range.
    std::function<int(int range)> WheelStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Inside(QObject* watched) const;
    QDialog* FDialog;
    QPointer<QScrollArea> FBox;
    ScrollKeyRule FRule;
};

// Fields the program has just filled show their first characters: a number longer than its box
// would otherwise show its last digits only and read as another number. A field with the focus
// keeps its caret where the typing goes on.
void ShowFieldStarts(std::initializer_list<QLineEdit*> fields);

// OK accepts, Cancel rejects and Help shows the topic, each after closing runs (the dialog's
// pop-ups put away).
void ConnectClosingButtons(QDialog* dialog, QAbstractButton* ok, QAbstractButton* cancel,
    QAbstractButton* help, int helpTopic, const std::function<void()>& closing);

// A key press on one of a dialog's edits: Escape clicks button (when there is one), Return and
// Enter are swallowed. True when the key is handled.
bool EditClosingKey(QEvent* event, QAbstractButton* button);

// The keys of a dialog's number edits: Esc (with any modifiers) clicks cancel, Enter is swallowed;
// in the unsigned whole-number edits '+', '-' and '.' are refused with a beep.
class NumberEditKeys : public QObject {
public:
    NumberEditKeys(QAbstractButton* cancel, const std::vector<QWidget*>& edits,
        const std::vector<QWidget*>& unsignedEdits = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> FCancel;
    std::vector<QObject*> FUnsigned;
};

// Enter and Return in a dialog's controls never reach a default button: the focused push button
// takes them as its click, every other control swallows them.
class DialogEnterKeys : public QObject {
public:
    // Watches the controls the dialog holds so far.
    explicit DialogEnterKeys(QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* FDialog;
};

// The key preview of a window: every key pressed in the window or in any of its controls (also
// those made later) goes to handle first; a key that handle takes (true) goes no further. Alt
// with an arrow thus reaches the window even from a push button, which would move the focus.
class WindowKeyPreview : public QObject {
public:
    WindowKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handle);
    // When set, a wheel turned over the window or a control (over) goes to Wheel first likewise.
    std::function<bool(QWidget* over, QWheelEvent*)> Wheel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);
    QWidget* FWindow;
    std::function<bool(QKeyEvent*)> FHandle;
};

// The pop-ups a dialog shows from buttons whose caption reads "&Close" while theirs shows. Tag is
// the pop-up's own state: 0 hidden, 1 shown, 2 closed by the user from the keyboard.
class DialogPopups : public QObject {
public:
    // centre places the dialog back where it stands without a pop-up.
    DialogPopups(QDialog* dialog, std::function<void()> centre);

    // A pop-up of button; centreOnUserClose: its closing by the user re-centres the dialog.
    void Add(
        QAbstractButton* button, QWidget* popup, int* tag, const QString& caption, bool centreOnUserClose);
    // Buttons whose press released outside them (a given-up click) runs closing.
    void DismissOnReleaseOutside(const std::vector<QAbstractButton*>& buttons, std::function<void()> closing);
    // Controls whose click settles a shown pop-up itself when the dialog is activated with the
    // cursor over them: an enabled control that is not a checked radio button (unless
    // checkedRadiosSettle).
    void SettleByClickOn(const std::vector<QWidget*>& controls, bool checkedRadiosSettle = false);

    // The dialog became active with the cursor at globalCursor.
    void Activated(const QPoint& globalCursor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QAbstractButton> Button;
        QPointer<QWidget> Popup;
        int* Tag;
        QString Caption;
        bool CentreOnUserClose;
    };
    QDialog* FDialog;
    std::function<void()> FCentre;
    std::function<void()> FClosing;
    std::vector<Entry> FEntries;
    std::vector<QAbstractButton*> FReleaseButtons;
    std::vector<QPointer<QWidget>> FSettlers;
    bool FCheckedRadiosSettle = false;
};

} // namespace qel
