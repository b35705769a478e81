/*
 * Gives dialogs and windows shared behaviour: placing them within a screen, keyboard and wheel
 * scrolling, the handling of Enter, Esc and sign keys, and the state of buttons that open pop-up
 * windows. The placing and scrolling rules are plain functions on numbers, which the widget code
 * feeds with measured sizes. The rest are mostly event filter objects that become children of the
 * dialog, window or button they serve and so live as long as it does. In a filter, returning true
 * stops the event and false lets it go on to the widget.
 */
#include "platform/gui/DialogBehaviours.h"

#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/MessageService.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace qel {

namespace {

// While not empty it stands in for both the full and the available area of all screens.
QRect ScreenOverride;

const QScreen* ScreenOf(const QWidget* window)
{
    // Falls back to the primary screen, which may be null too; the callers then use 1024 by 768.
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void ResetScreenOverride();
QEL_STATE_RESET(ResetScreenOverride, ScreenOverride)

void SetScreenRectOverride(const QRect& screen)
{
    ScreenOverride = screen;
}

QRect ScreenRectOf(const QWidget* window)
{
    if (!ScreenOverride.isEmpty())
        return ScreenOverride;
    const QScreen* s = ScreenOf(window);
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect AvailableRectOf(const QWidget* window)
{
    if (!ScreenOverride.isEmpty())
        return ScreenOverride;
    const QScreen* s = ScreenOf(window);
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The right and bottom limits are applied first and the left and top last, so a frame larger than
// the area keeps its top-left corner visible. In an area of 1024 by 768 at (0, 0), a 400 by 300
// frame asked for at (800, 600) lands at (624, 468).
QPoint WithinArea(const QRect& area, const QSize& frame, const QPoint& topLeft)
{
    const int x = std::max(area.left(), std::min(topLeft.x(), area.x() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.y() + area.height() - frame.height()));
    return { x, y };
}

void SettleDialogSize(QWidget* dialog)
{
    // Only a dialog that is neither shown nor given an explicit size takes its layout's size; a
    // size set by code or by the user is kept.
    if (!dialog->isVisible() && !dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
}

void MoveWithinScreen(QWidget* dialog, const QPoint& topLeft)
{
    SettleDialogSize(dialog);
    // The window system gives the frame round a dialog once the dialog has its window.
    if (!dialog->isVisible())
        (void)dialog->winId();
    // The screen of the parent's window decides, so a dialog opens on the screen its parent is on.
    const QRect area = AvailableRectOf(dialog->parentWidget() ? dialog->parentWidget()->window() : dialog);
    // move() places the frame, not the client area, so the frame's share is added to the size.
    const QSize margins = dialog->frameGeometry().size() - dialog->size();
    dialog->move(WithinArea(area, dialog->size() + margins, topLeft));
}

FocusKeeper::FocusKeeper(QWidget* window)
    : FWindow(window)
    , FFocus(window->focusWidget())
{
}

void FocusKeeper::Restore() const
{
    // Focus is given back only when the window has none, so a focus that moved elsewhere in the
    // meantime is respected. The window must be enabled again before this is called.
    if (FWindow && FFocus && FWindow->isEnabled() && !FWindow->focusWidget() && FFocus->isEnabled())
        FFocus->setFocus(Qt::OtherFocusReason);
}

void KeepWithinScreen(QWidget* window)
{
    if (!window->isVisible())
        return;
    const QRect area = AvailableRectOf(window->parentWidget() ? window->parentWidget()->window() : window);
    const QSize margins = window->frameGeometry().size() - window->size();
    // A window that lies wholly inside is left untouched, so calling this repeatedly does no harm.
    if (area.contains(window->frameGeometry()))
        return;
    // Shrinks to the area less the frame but never below the minimum size. With a frame of 0 by 30
    // in 1024 by 768, a 1200 by 700 window becomes 1024 by 700. Where the minimum is too large for
    // the area, the move below still keeps the top-left corner inside.
    const QSize fits = window->size().boundedTo(area.size() - margins).expandedTo(window->minimumSize());
    if (fits != window->size())
        window->resize(fits);
    MoveWithinScreen(window, window->pos());
}

void KeepWindowsWithinScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // These place themselves for a short time and are not the user's to move.
        if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen)
            continue;
        KeepWithinScreen(w);
    }
}

void RunWithWindowBusy(QWidget* window, const std::function<void()>& step)
{
    // Taken before the window is disabled, because disabling can take the focus from the child
    // that has it.
    const FocusKeeper focus(window);
    window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A destructor does the ending, so it also runs when step throws. The window must still exist
    // then.
    struct Ending {
        QWidget* w;
        const FocusKeeper& focus;
        ~Ending()
        {
            // Clicks and keys that queued up during the step are delivered while the window is
            // still disabled, and so have no effect. Enabling first would let them act.
            QApplication::processEvents();
            w->setEnabled(true);
            // Must follow setEnabled(true), since Restore does nothing for a disabled window.
            focus.Restore();
            QApplication::restoreOverrideCursor();
        }
    } ending { window, focus };
    step();
}

std::optional<int> AltScrollTarget(
    int key, int position, int range, int clientHeight, const ScrollKeyRule& rule)
{
    using P = ScrollKeyRule::PageStep;
    // With a client height of 300, ClientLess10 moves by 290, so 10 pixels of the old view stay
    // visible.
    const int page = rule.Page == P::ClientLess10 ? clientHeight - 10 : clientHeight;
    int to = position;
    switch (key) {
    case Qt::Key_PageUp:
        to = rule.Page == P::ToEnds ? 0 : position - page;
        break;
    case Qt::Key_PageDown:
        to = rule.Page == P::ToEnds ? range : position + page;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = range;
        break;
    case Qt::Key_Up:
        // The arrows move by a fiftieth of the range: from 100 in a range of 1000, Up gives 80 and
        // Down 120.
        to = position - range / 50;
        break;
    case Qt::Key_Down:
        to = position + range / 50;
        break;
    default:
        // Tells the caller that the key is no scroll key, which differs from a target equal to the
        // present position.
        return std::nullopt;
    }
    // Range may come in negative; clamp needs an upper bound that is not below the lower one.
    return std::clamp(to, 0, std::max(0, range));
}

int WheelScrollTarget(int position, int range, bool down)
{
    // A twentieth of the range for each event: 50 for a range of 1000, whatever the size of the
    // wheel's turn.
    const int step = range / 20;
    return down ? std::min(range, position + step) : std::max(0, position - step);
}

// Closes each open combo box list in the window and tells whether there was one.
bool CloseDroppedList(QWidget* window)
{
    if (!window)
        return false;
    bool closed = false;
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (box->view() && box->view()->isVisible()) {
            box->hidePopup();
            closed = true;
        }
    return closed;
}

ScrollingDialogSize ScrollingDialogRule(const ScrollingDialogInput& in)
{
    ScrollingDialogSize out;
    const int limit = in.ScreenHeight * 7 / 8;
    // With a screen of 768 the limit is 672. A lower part of 50, a caption of 20 and borders of 2
    // leave 672 - 50 - 20 - 10 = 592. Content of 500 fits and gives a height of 580; content of
    // 592 or more gets the full 672 and scrolls.
    if (in.ContentHeight < limit - in.LowerHeight - in.CaptionHeight - 5 * in.BorderHeight) {
        out.Height = in.CaptionHeight + in.ContentHeight + in.LowerHeight + 5 * in.BorderHeight;
        out.ClientWidth = in.ContentWidth + 3 * in.ContentLeft;
    } else {
        out.Height = limit;
        out.Scrolls = true;
        // The scroll bar's width is added, so the bar takes nothing from the content. Content 300
        // wide at left 8 with a bar of 16 gives 16 + 24 + 300 = 340, against 324 without the bar.
        out.ClientWidth = in.ScrollBarWidth + 3 * in.ContentLeft + in.ContentWidth;
    }
    return out;
}

ScrollingDialogSize ApplyScrollingDialogRule(
    QDialog* dialog, QScrollArea* box, QWidget* lower, int screenHeight)
{
    QWidget* content = box->widget();
    const QStyle* style = dialog->style();
    ScrollingDialogInput in;
    // The larger of the present size and the hint is used, because a content not laid out yet may
    // still have a height that is too small.
    in.ContentHeight = content ? std::max(content->height(), content->sizeHint().height()) : 0;
    in.LowerHeight = lower ? std::max(lower->height(), lower->sizeHint().height()) : 0;
    in.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    in.BorderHeight = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    in.ScreenHeight = screenHeight;
    in.ContentWidth = content ? std::max(content->width(), content->sizeHint().width()) : 0;
    in.ContentLeft = content ? std::max(0, content->x()) : 0;
    in.ScrollBarWidth = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const ScrollingDialogSize size = ScrollingDialogRule(in);
    // Starts at the top, so no old position is left over, above all when the bar is about to be
    // switched off.
    box->verticalScrollBar()->setValue(0);
    box->setVerticalScrollBarPolicy(size.Scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The window frame is the platform's; the client area takes the height less the caption.
    dialog->resize(size.ClientWidth, std::max(1, size.Height - in.CaptionHeight));
    return size;
}

KeyPreview::KeyPreview(QWidget* window, KeyHandler key, WheelHandler wheel)
    : QObject(window)
    , FWindow(window)
    , FKey(std::move(key))
    , FWheel(std::move(wheel))
{
    // Starts from the children, so the window's own events are not filtered. Children that are
    // windows themselves are left out, and widgets created later need their own call of Watch.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            Watch(w);
}

void KeyPreview::Watch(QWidget* widget)
{
    // A widget belonging to another window is refused, as its keys are not this window's.
    if (!widget || widget->window() != FWindow)
        return;
    // Watching a widget twice is harmless: Qt keeps a filter once per object and only moves it to
    // the front.
    widget->installEventFilter(this);
    for (QWidget* w : widget->findChildren<QWidget*>())
        if (w->window() == FWindow)
            w->installEventFilter(this);
    // A dropped-down list is a window of its own.
    QList<QComboBox*> combos = widget->findChildren<QComboBox*>();
    if (auto* self = qobject_cast<QComboBox*>(widget))
        combos << self;
    for (QComboBox* c : combos)
        if (c->view()) {
            // The list receives the keys, its viewport the wheel, so both are watched.
            c->view()->installEventFilter(this);
            c->view()->viewport()->installEventFilter(this);
        }
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys and the wheel: other events also come while the window is being taken down.
    if (event->type() == QEvent::KeyPress)
        return FKey && FKey(static_cast<QKeyEvent*>(event));
    // The handler's answer decides: true consumes the event, false leaves it to the widget.
    // Without a handler it passes through.
    if (event->type() == QEvent::Wheel)
        return FWheel && FWheel(static_cast<QWheelEvent*>(event));
    return QObject::eventFilter(watched, event);
}

DialogScroller::DialogScroller(QDialog* dialog, QScrollArea* box, ScrollKeyRule rule)
    : QObject(dialog)
    , FDialog(dialog)
    , FBox(box)
    , FRule(rule)
{
    Watch(dialog);
}

// Covers the widget and everything below it at the time of the call; what is added later has to be
// passed in again.
void DialogScroller::Watch(QWidget* widget)
{
    if (!widget)
        return;
    widget->installEventFilter(this);
    for (QWidget* w : widget->findChildren<QWidget*>())
        w->installEventFilter(this);
    // A dropped-down list takes the wheel while it shows.
    for (QComboBox* c : widget->findChildren<QComboBox*>())
        if (c->view())
            c->view()->viewport()->installEventFilter(this);
}

// Parents are followed rather than window() compared, because window() of an open list is the
// list's own window and would not match the dialog.
bool DialogScroller::Inside(QObject* watched) const
{
    // Across window boundaries too: a combo box's list is a window of its own.
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
        if (w == FDialog)
            return true;
    return false;
}

bool DialogScroller::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys and the wheel: other events also come while the dialog is being taken down.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
        return false;
    // Checked at each event, since a watched widget may have been moved out of the dialog after it
    // was watched.
    if (!FBox || !Inside(watched))
        return false;
    QScrollBar* bar = FBox->verticalScrollBar();
    const int client = FBox->viewport()->height();
    // The content's height: the largest position plus the visible part.
    const int range = bar->maximum() + bar->pageStep();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Without Alt the key belongs to the control that has the focus.
        if (!(key->modifiers() & Qt::AltModifier))
            return false;
        // With nothing to scroll, ConsumeEveryAlt alone decides whether the key is swallowed or
        // goes on to the control.
        if (FRule.OnlyWhenScrolling && bar->maximum() <= 0)
            return FRule.ConsumeEveryAlt;
        const std::optional<int> to = AltScrollTarget(key->key(), bar->value(), range, client, FRule);
        if (!to)
            return FRule.ConsumeEveryAlt;
        // An open list would stay where it is while its combo box scrolls away beneath it.
        CloseDroppedList(FDialog);
        bar->setValue(*to);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        // A purely sideways turn is swallowed without scrolling.
        if (dy == 0)
            return true;
        CloseDroppedList(FDialog);
        // WheelStep, when set, replaces the usual twentieth. With a viewport of 300 and a largest
        // position of 700 the range is 1000 and the step 50.
        const int step = WheelStep ? WheelStep(range) : range / 20;
        const bool down = dy < 0;
        // The range exceeds the largest position by one visible page; setValue limits the result
        // to what the bar allows.
        bar->setValue(down ? std::min(range, bar->value() + step) : std::max(0, bar->value() - step));
        return true;
    }
    return false;
}

// Belongs to the cancel button, so the filter ends with it. Both lists get the Enter and Esc
// handling; the fields in the second also refuse signs and the decimal point.
NumberEditKeys::NumberEditKeys(
    QAbstractButton* cancel, const std::vector<QWidget*>& edits, const std::vector<QWidget*>& unsignedEdits)
    : QObject(cancel)
    , FCancel(cancel)
    , FUnsigned(unsignedEdits.begin(), unsignedEdits.end())
{
    for (QWidget* w : edits)
        w->installEventFilter(this);
    for (QWidget* w : unsignedEdits)
        w->installEventFilter(this);
}

// True means the key is used up. Esc clicks the button, if there is one; Enter does nothing but is
// still reported as used, so it does not travel on to the dialog and press its default button.
bool EditClosingKey(QEvent* event, QAbstractButton* button)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        if (button)
            button->click();
        return true;
    }
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool NumberEditKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Comes before the test of the typed character, so Enter and Esc work alike in signed and
    // unsigned fields.
    if (EditClosingKey(event, FCancel))
        return true;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Typing "-" in an unsigned field beeps and is dropped, while in the other fields it goes
    // through. Keys with no text, such as the arrows, fail the size test and pass.
    if (text.size() == 1 && QStringLiteral("+-.").contains(text[0])
        && std::find(FUnsigned.begin(), FUnsigned.end(), watched) != FUnsigned.end()) {
        Beep();
        return true;
    }
    return false;
}

DialogEnterKeys::DialogEnterKeys(QDialog* dialog)
    : QObject(dialog)
    , FDialog(dialog)
{
    // Covers the children that exist now, so this object has to be created after the dialog's
    // controls.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool DialogEnterKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* w = qobject_cast<QWidget*>(watched);
    // A dropped-down list is a window of its own: its Enter chooses the item.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !w || w->window() != FDialog)
        return false;
    // Enter presses the push button that has the focus. On a disabled button or another control it
    // is swallowed below, so the dialog's default button is not pressed from there.
    if (auto* button = qobject_cast<QPushButton*>(w); button && button->isEnabled())
        button->click();
    return true;
}

// Watches the window and all objects below it, including those added later, which KeyPreview does
// not do.
WindowKeyPreview::WindowKeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handle)
    : QObject(window)
    , FWindow(window)
    , FHandle(std::move(handle))
{
    Watch(window);
}

void WindowKeyPreview::Watch(QObject* object)
{
    object->installEventFilter(this);
    // Children that are no widgets are watched as well; the event filter sorts them out.
    for (QObject* child : object->children())
        Watch(child);
}

bool WindowKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // A child announced here may still be under construction and not yet known as a widget, so
        // it is watched as a plain QObject and tested for being a widget when an event arrives.
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child != this)
            Watch(child);
        return false;
    }
    // Wheel events count only while a Wheel handler is set.
    const bool wheel = event->type() == QEvent::Wheel && Wheel;
    if ((event->type() != QEvent::KeyPress && !wheel) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // A dropped-down list or a dialog opened over the window is a window of its own.
    if (widget->window() != FWindow)
        return false;
    if (wheel)
        return Wheel(widget, static_cast<QWheelEvent*>(event));
    // A key the handler declines and the widget ignores goes on to the parent, which is watched
    // too, so the handler can be asked again for the same press.
    return FHandle && FHandle(static_cast<QKeyEvent*>(event));
}

DialogPopups::DialogPopups(QDialog* dialog, std::function<void()> centre)
    : QObject(dialog)
    , FDialog(dialog)
    , FCentre(std::move(centre))
{
    // Needed for the dialog's WindowActivate, which drives Activated.
    dialog->installEventFilter(this);
}

void DialogPopups::Add(
    QAbstractButton* button, QWidget* popup, int* tag, const QString& caption, bool centreOnUserClose)
{
    // The tag stays the caller's variable; it is read and written through this pointer and must
    // outlive the entry.
    FEntries.push_back({ button, popup, tag, caption, centreOnUserClose });
}

void DialogPopups::DismissOnReleaseOutside(
    const std::vector<QAbstractButton*>& buttons, std::function<void()> closing)
{
    // A further call replaces the function but adds to the buttons.
    FClosing = std::move(closing);
    for (QAbstractButton* b : buttons) {
        FReleaseButtons.push_back(b);
        b->installEventFilter(this);
    }
}

void DialogPopups::SettleByClickOn(const std::vector<QWidget*>& controls, bool checkedRadiosSettle)
{
    // One flag for all controls, including those from earlier calls; the last call decides.
    FCheckedRadiosSettle = checkedRadiosSettle;
    for (QWidget* w : controls)
        FSettlers.push_back(w);
}

// Runs each time the dialog becomes active. First it takes back the one button that reads
// "&Close": its caption returns, and its tag decides whether the matter ends there or its pop-up
// is hidden. Then, if some tag is 1, the cursor decides: over a settling control nothing more
// happens, elsewhere the centre function runs and all tags return to 0.
void DialogPopups::Activated(const QPoint& globalCursor)
{
    for (Entry& e : FEntries) {
        if (!e.Button || e.Button->text() != QStringLiteral("&Close"))
            continue;
        e.Button->setText(e.Caption);
        // Tag 2 finishes here: only this entry is reset, the centre function runs just for entries
        // that asked for it, and the pop-up is not touched.
        if (*e.Tag == 2) {
            if (e.CentreOnUserClose && FCentre)
                FCentre();
            *e.Tag = 0;
            return;
        }
        if (e.Popup)
            e.Popup->hide();
        // Only the first button found with that caption is handled.
        break;
    }
    const bool shown
        = std::any_of(FEntries.begin(), FEntries.end(), [](const Entry& e) { return *e.Tag == 1; });
    if (!shown)
        return;
    for (const QPointer<QWidget>& w : FSettlers) {
        if (!w || !w->isVisible() || !w->isEnabled())
            continue;
        // A radio button that is already checked does not count as settling, unless the caller
        // asked for it.
        if (auto* radio = qobject_cast<QRadioButton*>(w.data());
            radio && radio->isChecked() && !FCheckedRadiosSettle)
            continue;
        // Returning here leaves the tags at 1, so the control being clicked can still act on them.
        if (w->rect().contains(w->mapFromGlobal(globalCursor)))
            return;
    }
    if (FCentre)
        FCentre();
    for (Entry& e : FEntries)
        *e.Tag = 0;
}

bool DialogPopups::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FDialog && event->type() == QEvent::WindowActivate) {
        // The cursor's place at activation stands for the click that brought the dialog back.
        Activated(QCursor::pos());
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (b && std::find(FReleaseButtons.begin(), FReleaseButtons.end(), b) != FReleaseButtons.end()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A button pressed with the mouse also gets the release when the pointer has left it,
            // so a release outside its rectangle means the press was dragged off. The event still
            // goes on to the button.
            if (!b->rect().contains(mouse->position().toPoint()) && FClosing)
                FClosing();
        }
    }
    return false;
}

void ShowFieldStarts(std::initializer_list<QLineEdit*> fields)
{
    // Putting the cursor at 0 scrolls a long text back to its beginning. The field with the focus
    // is skipped so that the user's cursor does not jump; null entries are allowed.
    for (QLineEdit* field : fields)
        if (field && !field->hasFocus())
            field->setCursorPosition(0);
}

void ConnectClosingButtons(QDialog* dialog, QAbstractButton* ok, QAbstractButton* cancel,
    QAbstractButton* help, int helpTopic, const std::function<void()>& closing)
{
    // Closing runs before accept and reject, while the dialog is still open. It is copied into
    // each connection and called without a test, so it must not be empty.
    QObject::connect(ok, &QAbstractButton::clicked, dialog, [dialog, closing] {
        closing();
        dialog->accept();
    });
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog, closing] {
        closing();
        dialog->reject();
    });
    // Help runs the same closing step but leaves the dialog open.
    QObject::connect(help, &QAbstractButton::clicked, dialog, [dialog, closing, helpTopic] {
        closing();
        ShowHelpTopic(helpTopic, dialog);
    });
}

} // namespace qel
