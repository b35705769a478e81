/*
 * Implements an integer entry field with a pair of auto-repeating arrow buttons, on top of a line
 * edit that filters typing. A key press passes KeyDown first, then becomes a character that
 * KeyPress may refuse, and only then is inserted. A mouse press on an arrow gives the edit the
 * focus and starts a timer; each click or repeat runs through ButtonClicked to the edit's StepUp
 * or StepDown. The field's text is the only store of its value, so a step reads it, checks the
 * limits and writes it back. The beep and the repeat timer come from replaceable hooks shared by
 * the whole program.
 */
#include "grid/gui/QELSpinEdit.h"

#include "numeric/NumberFormat.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>

namespace qel {

namespace {
EntryBeepHook& BeepHook()
{
    // A local static is built on first use, so a hook can be set even while other files' globals
    // are still being initialised.
    static EntryBeepHook hook;
    return hook;
}
} // namespace

void EntryBeep()
{
    if (BeepHook())
        BeepHook()();
    else
        QApplication::beep();
}

EntryBeepHook SetEntryBeepHook(EntryBeepHook hook)
{
    // The old hook is moved out before the new one goes in, so a caller can hand the returned one
    // back later to restore it.
    EntryBeepHook previous = std::move(BeepHook());
    BeepHook() = std::move(hook);
    return previous;
}

namespace {

class QtRepeatTimer : public RepeatTimer {
public:
    // The timer is a member here and also a Qt child of owner. This object must therefore be
    // destroyed before owner deletes its children, or owner would delete a member. The speed
    // button does so by holding it in a unique_ptr member, which goes before the QObject base.
    QtRepeatTimer(QObject* owner, std::function<void()> expired)
        : m_timer(owner)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(expired));
    }
    void Start(int milliseconds) override { m_timer.start(milliseconds); }
    void SetInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }
    int Interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

RepeatTimerMaker RepeatMaker;

} // namespace

RepeatTimerMaker SetRepeatTimerMaker(RepeatTimerMaker maker)
{
    RepeatTimerMaker previous = std::move(RepeatMaker);
    RepeatMaker = std::move(maker);
    return previous;
}

std::unique_ptr<RepeatTimer> MakeRepeatTimer(QObject* owner, std::function<void()> expired)
{
    if (RepeatMaker)
        return RepeatMaker(owner, std::move(expired));
    return std::make_unique<QtRepeatTimer>(owner, std::move(expired));
}

QEL_STATE_RESET(ResetRepeatTimerMaker, RepeatMaker)

QChar TypedCharacter(const QKeyEvent& event)
{
    // Alt and Meta are tested before the named keys, so Alt+Backspace also counts as typing
    // nothing.
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (event.key()) {
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Tab:
        return QChar(9);
    default:
        break;
    }
    // Ctrl+C becomes 3 and Ctrl+V becomes 22. As characters they go through KeyPress and are never
    // inserted, so they do not reach QLineEdit's own copy and paste handling.
    if (mods & Qt::ControlModifier) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
            return QChar(event.key() - Qt::Key_A + 1);
        const QString text = event.text();
        if (text.size() == 1 && text[0].unicode() < 32)
            return text[0];
        return {};
    }
    const QString text = event.text();
    if (text.size() != 1)
        return {};
    return text[0];
}

EntryLineEdit::EntryLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // QLineEdit's own limit would also cut text set by the program, so it is kept wide and
    // m_maxLength is checked in keyPressEvent instead.
    QLineEdit::setMaxLength(32767);
    UpdateMinimumHeight();
}

int EntryLineEdit::SelStart() const
{
    // selectionStart() is -1 when nothing is selected, hence the caret position in that case.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int EntryLineEdit::SelLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void EntryLineEdit::MoveCaretToEnd()
{
    setCursorPosition(int(text().size()));
}

int EntryLineEdit::MinimumFieldHeight() const
{
    // With both fonts 16 high this gives 16 + 4 + 4 + 2 = 26. Taking the smaller font for the
    // quarter keeps a large field font from adding more padding than the system font would.
    const int fontHeight = fontMetrics().height();
    const int systemHeight = QFontMetrics(QApplication::font()).height();
    const int borderHeight = 1;
    return fontHeight + std::min(systemHeight, fontHeight) / 4 + 4 * borderHeight + 2;
}

void EntryLineEdit::UpdateMinimumHeight()
{
    setMinimumHeight(MinimumFieldHeight());
}

bool EntryLineEdit::KeyDown(QKeyEvent*)
{
    return false;
}

void EntryLineEdit::keyPressEvent(QKeyEvent* event)
{
    // KeyDown comes first so that a stepping key is used up before QLineEdit or the character
    // filter sees it.
    if (KeyDown(event)) {
        event->accept();
        return;
    }
    QChar key = TypedCharacter(*event);
    if (key.isNull()) {
        // A cut or paste request that types no character (Shift+Delete, Shift+Insert) does nothing.
        if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Paste)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // KeyPress takes the key by reference and may replace it, so the tests below look at the key
    // as it stands afterwards. Enter is tested before keep because the number fields return false
    // for it, and accepting the event there would keep it from the dialog.
    const bool keep = KeyPress(key);
    if (key.unicode() == 13) {
        // Enter never reaches the text; the dialog's default button may still take it.
        event->ignore();
        return;
    }
    if (!keep) {
        event->accept();
        return;
    }
    // These keys edit or control rather than add text, so QLineEdit handles them; inserting them
    // would put control characters into the field.
    if (key.unicode() == 8 || key.unicode() == 27 || key.unicode() == 9) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (key.unicode() < 32 || isReadOnly())
        return;
    // The selection is replaced by the new character, so it does not count. With a limit of 3 and
    // text 123, one selected digit gives 3 - 1 + 1 = 3, which fits; with no selection the sum is 4
    // and the key is dropped without a beep.
    if (m_maxLength > 0 && text().size() - SelLength() + 1 > m_maxLength)
        return;
    insert(QString(key));
}

void EntryLineEdit::focusInEvent(QFocusEvent* event)
{
    // Taken before the base call, which may select the whole text and move the caret.
    const int caret = cursorPosition();
    QLineEdit::focusInEvent(event);
    // With the left button down the user is placing the caret or has pressed an arrow button, so
    // the text is not selected.
    if (m_autoSelect && !(QApplication::mouseButtons() & Qt::LeftButton)) {
        selectAll();
    } else if (!m_autoSelect && hasSelectedText() && event->reason() != Qt::MouseFocusReason) {
        // The field keeps its caret when it is entered without AutoSelect.
        deselect();
        setCursorPosition(caret);
    }
}

void EntryLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Opening a popup such as the context menu is not leaving the field, so DoExit must not
    // rewrite the text then.
    if (event->reason() != Qt::PopupFocusReason)
        DoExit();
    QLineEdit::focusOutEvent(event);
}

void EntryLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void EntryLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button would paste the primary selection.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EntryLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The edit's usual menu, with cut and paste (and delete where the field refuses it) shown but
    // never available.
    auto* menu = new QMenu(this);
    // popup() returns at once while the menu is still open, so the menu lives on the heap and
    // deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool writable = !isReadOnly();
    auto add = [menu](const QString& text, const char* name, bool enabled, auto slot) {
        QAction* action = menu->addAction(text, slot);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
    };
    add(tr("&Undo"), "edit-undo", writable && isUndoAvailable(), [this] { undo(); });
    menu->addSeparator();
    add(tr("Cu&t"), "edit-cut", false, [] {});
    add(tr("&Copy"), "edit-copy", hasSelectedText(), [this] { copy(); });
    add(tr("&Paste"), "edit-paste", false, [] {});
    add(tr("Delete"), "edit-delete", writable && hasSelectedText() && ClearAllowed(), [this] { del(); });
    menu->addSeparator();
    add(tr("Select All"), "select-all", !text().isEmpty(), [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void EntryLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    event->ignore();
}

void EntryLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void EntryLineEdit::dropEvent(QDropEvent* event)
{
    event->ignore();
}

void EntryLineEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateMinimumHeight();
}

QImage SpinGlyphSource(bool up)
{
    // These four colours act as keys that RecolourSpinGlyph looks for, so a change here needs the
    // same change there.
    const QRgb background = qRgb(0, 128, 128);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb grey = qRgb(128, 128, 128);
    const QRgb white = qRgb(255, 255, 255);
    QImage image(22, 6, QImage::Format_RGB32);
    image.fill(background);
    for (int row = 0; row < 5; ++row) {
        // For the up arrow, half grows from 0 in row 0 to 4 in row 4, so the triangle widens from
        // column 5 alone to columns 1 to 9. The down arrow runs the other way. The disabled copy
        // lies 11 columns to the right, with a white edge that reaches column 21 at most.
        const int half = up ? row : 4 - row; // half width of the triangle row
        for (int x = 5 - half; x <= 5 + half; ++x) {
            image.setPixel(x, row, black);
            image.setPixel(11 + x, row, grey);
        }
        if (!up)
            image.setPixel(11 + 5 + half + 1, row, white);
    }
    if (up) {
        for (int x = 2; x <= 10; ++x)
            image.setPixel(11 + x, 5, white);
    } else {
        image.setPixel(11 + 6, 5, white);
    }
    return image;
}

QImage RecolourSpinGlyph(const QImage& source, const QPalette& palette)
{
    if (source.width() != 22 || source.height() != 6)
        return {};
    // The Active group is used whatever state the widget is in, because the disabled look comes
    // from the right half of the glyph and not from the palette.
    const QRgb text = palette.color(QPalette::Active, QPalette::ButtonText).rgb();
    const QRgb face = palette.color(QPalette::Active, QPalette::Button).rgb();
    const QRgb shadow = palette.color(QPalette::Active, QPalette::Dark).rgb();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Light).rgb();
    QImage result(22, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 22; ++x) {
            // The mask drops the alpha byte, which is set in an RGB32 pixel and would make the
            // comparisons below fail.
            const QRgb pixel = source.pixel(x, y) & 0xFFFFFF;
            QRgb colour = face;
            if (x <= 10) {
                if (pixel == 0)
                    colour = text;
            } else if (pixel == 0x808080) {
                colour = shadow;
            } else if (pixel == 0xFFFFFF) {
                colour = highlight;
            }
            result.setPixel(x, y, colour);
        }
    }
    return result;
}

void PlaceSpinButton(QLineEdit* edit, TQELSpinButton* button)
{
    // For a 100 x 24 edit with a frame of 2 and a button 15 wide, left is 100 - 15 - 2 - 1 = 82
    // and height is 24 - 4 - 1 = 19. SetBounds moves the pair to 83, so it ends at 98, just inside
    // the frame, and the text keeps 17 pixels free.
    const int frame
        = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const int width = std::max(button->width(), 15);
    const int height = edit->hasFrame() ? edit->height() - 2 * frame - 1 : edit->height() - 3;
    const int left = edit->width() - width - frame - 1;
    const int top = edit->hasFrame() ? frame : 1;
    // SetBounds adds one to the left coordinate.
    button->SetBounds(left, top, width, std::max(height, 4));
    edit->setTextMargins(0, 0, width + 2, 0);
}

void AttachSpinButton(
    QLineEdit* edit, TQELSpinButton* button, std::function<void()> up, std::function<void()> down)
{
    // The size is set first because PlaceSpinButton starts from the button's current width.
    button->resize(15, 17);
    button->SetFocusControl(edit);
    button->OnUpClick = std::move(up);
    button->OnDownClick = std::move(down);
    button->show();
    PlaceSpinButton(edit, button);
}

void FollowSpinEditChange(TQELSpinButton* button, const QWidget* edit, const QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The tag must be set before the glyphs are rebuilt, since BuildGlyph picks the half by
        // it.
        button->SetTag(edit->isEnabled() ? 0 : 1);
        button->SetUpGlyph({});
        button->SetDownGlyph({});
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The sources are recoloured first; the null images then cut new glyphs from them.
        button->LoadGlyphSources();
        button->SetUpGlyph({});
        button->SetDownGlyph({});
    }
}

bool SpinStepKey(const QKeyEvent& event, const std::function<void()>& up, const std::function<void()>& down)
{
    // Shift is not tested, so Shift+Up steps as well.
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    if (event.key() == Qt::Key_Up) {
        up();
        return true;
    }
    if (event.key() == Qt::Key_Down) {
        down();
        return true;
    }
    return false;
}

bool FilteredKeyPress(bool accepted, QChar key, bool editorEnabled)
{
    // A refused key beeps even when the editor is disabled, while an accepted one is then dropped
    // silently.
    if (!accepted) {
        EntryBeep();
        return false;
    }
    if (key.unicode() == 13)
        return false;
    return editorEnabled;
}

} // namespace qel

// ---------------------------------------------------------------------------------------------------

TQELTimerSpeedButton::TQELTimerSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The button must not take the focus, or a click would pull it away from the edit.
    setFocusPolicy(Qt::NoFocus);
}

TQELTimerSpeedButton::~TQELTimerSpeedButton() = default;

void TQELTimerSpeedButton::SetTimeBtnState(int state)
{
    if (state != m_timeBtnState) {
        m_timeBtnState = state;
        update();
    }
}

void TQELTimerSpeedButton::SetGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    update();
}

void TQELTimerSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    // A pressed button draws its glyph one pixel right and down: 11 wide in a width of 15 it
    // starts at 2, or at 3 when down.
    const int shift = isDown() ? 1 : 0;
    if (!m_glyph.isNull()) {
        const int x = (width() - m_glyph.width()) / 2 + shift;
        const int y = (height() - m_glyph.height()) / 2 + shift;
        painter.drawImage(x, y, m_glyph);
    }
    if (m_timeBtnState & tbFocusRect) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Adding shift to all four offsets moves the rectangle without changing its size.
        focus.rect = rect().adjusted(3 + shift, 3 + shift, -3 + shift, -3 + shift);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TQELTimerSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // The base call sets the button down and emits pressed, so the focus has moved before the
    // repeat delay starts.
    QAbstractButton::mousePressEvent(event);
    if ((m_timeBtnState & tbAllowTimer) && event->button() == Qt::LeftButton) {
        // The timer is made on the first press and kept for later ones, so a newly set maker has
        // no effect on a button that already has its timer.
        if (!FRepeatTimer)
            FRepeatTimer = qel::MakeRepeatTimer(this, [this] { TimerExpired(); });
        FRepeatTimer->Start(400);
    }
}

void TQELTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    if (FRepeatTimer)
        FRepeatTimer->Stop();
}

void TQELTimerSpeedButton::StopRepeat()
{
    if (FRepeatTimer)
        FRepeatTimer->Stop();
    setDown(false);
}

void TQELTimerSpeedButton::TimerExpired()
{
    // Only the first expiry really changes the interval, from 400 to 100. The timer runs on while
    // the mouse is dragged off the button; isDown() is false then, so clicks pause and resume when
    // the mouse returns.
    FRepeatTimer->SetInterval(100);
    // The repeat comes from the timer: no failure may leave it, and a failed one repeats no more.
    if (isDown() && isEnabled())
        qel::GuardRedraw(
            this, [this] { emit clicked(false); }, [this] { StopRepeat(); });
}

// ---------------------------------------------------------------------------------------------------

TQELSpinButton::TQELSpinButton(QWidget* parent)
    : QWidget(parent)
    , FUpButton(new TQELTimerSpeedButton(this))
    , FDownButton(new TQELTimerSpeedButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    // Key and focus handlers use FFocusedButton without a null test, so it must point to one of
    // the two buttons from the start.
    FFocusedButton = FUpButton;
    for (TQELTimerSpeedButton* button : { FUpButton, FDownButton }) {
        button->SetTimeBtnState(TQELTimerSpeedButton::tbAllowTimer);
        connect(button, &QAbstractButton::pressed, this, [this, button] { ButtonPressed(button); });
        connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClicked(button); });
    }
    LoadGlyphSources();
    SetUpGlyph({});
    SetDownGlyph({});
    resize(20, 25);
}

void TQELSpinButton::LoadGlyphSources()
{
    FBmpUp = qel::RecolourSpinGlyph(qel::SpinGlyphSource(true), palette());
    FBmpDown = qel::RecolourSpinGlyph(qel::SpinGlyphSource(false), palette());
}

QImage TQELSpinButton::BuildGlyph(const QImage& source) const
{
    if (source.isNull())
        return {};
    // Tag 1 takes columns 11 to 21; any other tag takes columns 0 to 10.
    return source.copy(m_tag == 1 ? 11 : 0, 0, 11, 6);
}

void TQELSpinButton::SetUpGlyph(const QImage& glyph)
{
    // A glyph passed in is not remembered, so the next call with a null image brings the arrow
    // back, as happens when the edit is enabled or disabled.
    FUpButton->SetGlyph(glyph.isNull() ? BuildGlyph(FBmpUp) : glyph);
}

void TQELSpinButton::SetDownGlyph(const QImage& glyph)
{
    FDownButton->SetGlyph(glyph.isNull() ? BuildGlyph(FBmpDown) : glyph);
}

void TQELSpinButton::AdjustSize(int& width, int& height)
{
    if (width < 15)
        width = 15;
    // The buttons overlap by one row so that their borders coincide. At a height of 25 the upper
    // covers rows 0 to 11 and the lower starts at 11 with a height of 14, which takes up the odd
    // row.
    const int upHeight = height / 2;
    FUpButton->setGeometry(0, 0, width, upHeight);
    FDownButton->setGeometry(0, upHeight - 1, width, height - upHeight + 1);
}

void TQELSpinButton::SetBounds(int left, int top, int width, int height)
{
    AdjustSize(width, height);
    setGeometry(left + 1, top, width, height);
}

void TQELSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int w = width();
    int h = height();
    // AdjustSize lays out the buttons and may raise the width to 15. Resizing only on a difference
    // ends the recursion, because the next pass finds nothing to correct.
    AdjustSize(w, h);
    if (w != width() || h != height())
        resize(w, h);
}

void TQELSpinButton::SetFocusedButton(TQELTimerSpeedButton* button)
{
    if (button == FFocusedButton)
        return;
    // The focus mark moves only when the pair can be reached by Tab. It is bit 1 beside the timer
    // bit 2, so adding it gives 3 and clearing it gives 2 again, and the repeat keeps working.
    if (focusPolicy() & Qt::TabFocus) {
        FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~TQELTimerSpeedButton::tbFocusRect);
        FFocusedButton = button;
        if (hasFocus())
            FFocusedButton->SetTimeBtnState(
                FFocusedButton->TimeBtnState() | TQELTimerSpeedButton::tbFocusRect);
    } else {
        FFocusedButton = button;
    }
}

void TQELSpinButton::ButtonPressed(TQELTimerSpeedButton* button)
{
    SetFocusedButton(button);
    // FFocusControl is a QPointer and turns null when the edit is destroyed. The focus is set only
    // where the edit can take it and does not already have it, so its focus-in handling does not
    // run again on each press.
    if (FFocusControl && FFocusControl->isEnabled() && FFocusControl->isVisible()
        && FFocusControl->focusPolicy() != Qt::NoFocus && !FFocusControl->hasFocus())
        FFocusControl->setFocus(Qt::MouseFocusReason);
    else if (!FFocusControl && (focusPolicy() & Qt::TabFocus) && isEnabled())
        setFocus(Qt::MouseFocusReason);
}

void TQELSpinButton::ButtonClicked(TQELTimerSpeedButton* button)
{
    // A step changes the edit, whose owner may redraw: a failure is reported over the window and
    // ends a held button's repeats.
    qel::GuardRedraw(
        this,
        [this, button] {
            // Calling an empty std::function throws, so a direction without a handler does
            // nothing.
            if (button == FUpButton && OnUpClick)
                OnUpClick();
            else if (button == FDownButton && OnDownClick)
                OnDownClick();
        },
        [button] { button->StopRepeat(); });
}

void TQELSpinButton::keyPressEvent(QKeyEvent* event)
{
    // These keys call ButtonClicked directly: the button never goes down and no repeat timer
    // starts. Up and Down also make their button the one that Space will click next.
    switch (event->key()) {
    case Qt::Key_Space:
        ButtonClicked(FFocusedButton);
        break;
    case Qt::Key_Up:
        SetFocusedButton(FUpButton);
        ButtonClicked(FUpButton);
        break;
    case Qt::Key_Down:
        SetFocusedButton(FDownButton);
        ButtonClicked(FDownButton);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TQELSpinButton::focusInEvent(QFocusEvent* event)
{
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | TQELTimerSpeedButton::tbFocusRect);
    QWidget::focusInEvent(event);
}

void TQELSpinButton::focusOutEvent(QFocusEvent* event)
{
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~TQELTimerSpeedButton::tbFocusRect);
    QWidget::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------

TQELSpinEdit::TQELSpinEdit(QWidget* parent)
    : qel::EntryLineEdit(parent)
    , FButton(new TQELSpinButton(this))
{
    setText(QStringLiteral("0"));
    // The lambdas call virtual methods at click time, so an override of StepUp or StepDown in a
    // derived class is honoured.
    qel::AttachSpinButton(
        this, FButton, [this] { StepUp(); }, [this] { StepDown(); });
}

bool TQELSpinEdit::IsEmptyText() const
{
    const QString t = text();
    // A lone minus is a number just begun, so it counts as empty.
    return t.isEmpty() || t == QLatin1String("-");
}

int TQELSpinEdit::GetValue() const
{
    // The result is not clamped; Step relies on this to notice typed text that lies outside the
    // limits.
    int value = 0;
    return qel::TryStrToInt(text(), value) ? value : FMinValue;
}

int TQELSpinEdit::ClampValue(int value) const
{
    return qel::ClampToLimits(value, FMinValue, FMaxValue);
}

void TQELSpinEdit::SetValue(int value)
{
    setText(QString::number(ClampValue(value)));
}

bool TQELSpinEdit::AcceptsChar(QChar key) const
{
    const QString t = text();
    const int selStart = SelStart();
    const int selLength = SelLength();
    const int minus = int(t.indexOf(QLatin1Char('-')));
    // A selected minus is about to be replaced, so it does not count. In -5 with everything
    // selected, typing 7 is accepted; with the caret at 0 and no selection it is refused, as it
    // would give 7-5.
    const bool minusOutsideSelection = minus >= 0 && !qel::SelectionHolds(selStart, selLength, minus);
    if (key == QLatin1Char('-'))
        return FMinValue < 0 && !minusOutsideSelection && selStart == 0;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return !(minusOutsideSelection && selStart == 0);
    return key.unicode() == 8 || key.unicode() == 13 || key.unicode() == 27;
}

void TQELSpinEdit::StepUp()
{
    Step(1);
}

void TQELSpinEdit::StepDown()
{
    Step(-1);
}

void TQELSpinEdit::Step(int direction)
{
    if (IsEmptyText()) {
        SetValue(FMinValue <= 0 ? 0 : FMinValue);
    } else {
        const int v = GetValue();
        if (v >= FMinValue && v <= FMaxValue) {
            // The sum is made in 64 bits: 2147483647 + 1 would overflow an int before the limit
            // could be compared.
            const long long next = static_cast<long long>(v) + direction * static_cast<long long>(FIncrement);
            // A step past a limit is refused, not shortened. With a maximum of 10, an increment of
            // 3 and a value of 9, Up beeps and leaves 9.
            if (direction > 0 ? next > FMaxValue : next < FMinValue)
                qel::EntryBeep();
            else
                SetValue(static_cast<int>(next));
        } else {
            // Text outside the limits is brought back instead of stepped: with limits 1 to 10, Up
            // on 50 gives 10.
            SetValue(v);
        }
    }
    MoveCaretToEnd();
}

bool TQELSpinEdit::KeyDown(QKeyEvent* event)
{
    return qel::SpinStepKey(
        *event, [this] { StepUp(); }, [this] { StepDown(); });
}

bool TQELSpinEdit::KeyPress(QChar& key)
{
    const bool accepted = AcceptsChar(key);
    return qel::FilteredKeyPress(accepted, key, FEditorEnabled);
}

void TQELSpinEdit::DoExit()
{
    // Without this, empty text would not convert and would become FMinValue: with limits -5 to 5
    // it gives 0 here, not -5. SetValue then clamps whatever was typed, so with limits -10 to -1
    // that 0 becomes -1.
    if (IsEmptyText())
        setText(QString::number(FMinValue <= 0 ? 0 : FMinValue));
    SetValue(GetValue());
}

void TQELSpinEdit::resizeEvent(QResizeEvent* event)
{
    qel::EntryLineEdit::resizeEvent(event);
    // The pair is placed from the edit's right edge, so it has to be placed again after every
    // resize.
    qel::PlaceSpinButton(this, FButton);
}

void TQELSpinEdit::changeEvent(QEvent* event)
{
    qel::EntryLineEdit::changeEvent(event);
    qel::FollowSpinEditChange(FButton, this, event);
}
