#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>

namespace qel {

// The timer that repeats a held button's click; tests put one of their own in its place.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // (Re)starts with the interval; each expiry calls the expired routine until stopped.
    virtual void Start(int milliseconds) = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;
};
using RepeatTimerMaker
    = std::function<std::unique_ptr<RepeatTimer>(QObject* owner, std::function<void()> expired)>;
// Returns the maker it replaces; an empty maker makes the program's own timers.
RepeatTimerMaker SetRepeatTimerMaker(RepeatTimerMaker maker);
void ResetRepeatTimerMaker();
std::unique_ptr<RepeatTimer> MakeRepeatTimer(QObject* owner, std::function<void()> expired);

// The default system beep of the entry fields; tests replace it to count beeps.
void EntryBeep();
using EntryBeepHook = std::function<void()>;
EntryBeepHook SetEntryBeepHook(EntryBeepHook hook);

// The character a key press types (Backspace 8, Enter 13, Escape 27, Ctrl+letter 1..26), or a null
// character for a key that types none (arrows, Delete, Alt combinations).
QChar TypedCharacter(const QKeyEvent& event);

// Whether the selection [selStart, selStart + selLength) covers position pos.
inline bool SelectionHolds(int selStart, int selLength, int pos)
{
    return pos >= selStart && pos < selStart + selLength;
}

// The value held within [min, max] of an entry field; equal limits leave every value as it is.
template <typename T> T ClampToLimits(T value, T min, T max)
{
    if (min == max)
        return value;
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// Character stage of the number entry fields: a character the filter refused beeps and is dropped,
// Enter is dropped, any other is typed only when the editor is enabled.
bool FilteredKeyPress(bool accepted, QChar key, bool editorEnabled);

// A single-line entry field that filters every typed character and refuses every clipboard cut
// and paste (keys, context menu, middle-click paste of the selection, drops, input methods).
// MaxLength limits typing only: a value written by the program is never cut.
class EntryLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryLineEdit(QWidget* parent = nullptr);

    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on) { m_autoSelect = on; }
    int MaxLength() const { return m_maxLength; } // 0: no limit
    void SetMaxLength(int length) { m_maxLength = length < 0 ? 0 : length; }

    // Caret position, or the start of the selection; and the selected length.
    int SelStart() const;
    int SelLength() const;
    void MoveCaretToEnd();

    // The least height the field may have for its font.
    int MinimumFieldHeight() const;

protected:
    // Key-down stage, before the typed character; true when the key is used up.
    virtual bool KeyDown(QKeyEvent* event);
    // Character stage: false drops the character (the field beeps itself where it should); the
    // character may be replaced.
    virtual bool KeyPress(QChar& key) = 0;
    // Leaving the field, before the edit's own exit handling.
    virtual void DoExit() { }
    // Whether the field's menu may delete the selected text.
    virtual bool ClearAllowed() const { return true; }

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateMinimumHeight();

    bool m_autoSelect = true;
    int m_maxLength = 0;
};

} // namespace qel

// A flat button that repeats its click while held: the first repeat after 400 ms, then every 100 ms.
class TQELTimerSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    enum TTimeBtnStateItem { tbFocusRect = 1, tbAllowTimer = 2 };

    explicit TQELTimerSpeedButton(QWidget* parent = nullptr);
    ~TQELTimerSpeedButton() override;

    int TimeBtnState() const { return m_timeBtnState; }
    void SetTimeBtnState(int state);
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return m_glyph; }
    qel::RepeatTimer* RepeatTimer() const { return FRepeatTimer.get(); }
    // The held button lets go: no more repeats, and no click when the mouse is released.
    void StopRepeat();

    QSize sizeHint() const override { return { 15, 8 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void TimerExpired();

    std::unique_ptr<qel::RepeatTimer> FRepeatTimer;
    int m_timeBtnState = 0;
    QImage m_glyph;
};

// The up and down button pair of the spin edits.
class TQELSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TQELSpinButton(QWidget* parent = nullptr);

    TQELTimerSpeedButton* UpButton() const { return FUpButton; }
    TQELTimerSpeedButton* DownButton() const { return FDownButton; }
    TQELTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
    void SetFocusedButton(TQELTimerSpeedButton* button);
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* control) { FFocusControl = control; }

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

    // A null image rebuilds the glyph from its recoloured source.
    void SetUpGlyph(const QImage& glyph);
    void SetDownGlyph(const QImage& glyph);
    int UpNumGlyphs = 1;
    int DownNumGlyphs = 1;

    // Glyph half: 0 enabled, 1 disabled.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Reloads and recolours both glyph sources (on creation and when the system colours change).
    void LoadGlyphSources();
    const QImage& UpSource() const { return FBmpUp; }
    const QImage& DownSource() const { return FBmpDown; }

    void SetBounds(int left, int top, int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AdjustSize(int& width, int& height);
    void ButtonPressed(TQELTimerSpeedButton* button);
    void ButtonClicked(TQELTimerSpeedButton* button);
    QImage BuildGlyph(const QImage& source) const;

    TQELTimerSpeedButton* FUpButton;
    TQELTimerSpeedButton* FDownButton;
    TQELTimerSpeedButton* FFocusedButton;
    QPointer<QWidget> FFocusControl;
    QImage FBmpUp;
    QImage FBmpDown;
    int m_tag = 0;
};

namespace qel {

// The program's arrow bitmaps "UpSpinBtn" and "DownSpinBtn": 22 x 6, enabled arrow in columns 0 to 10,
// disabled arrow in columns 11 to 21.
QImage SpinGlyphSource(bool up);
// The source recoloured with the palette's button colours; any size other than 22 x 6 gives a null image.
QImage RecolourSpinGlyph(const QImage& source, const QPalette& palette);

// Places a button pair at the right edge of a spin edit and reserves the room for it in the text.
void PlaceSpinButton(QLineEdit* edit, TQELSpinButton* button);
// Joins a button pair to its spin edit: up and down are its clicks, the edit takes the focus from it
// and it is shown and placed at the edit's right edge.
void AttachSpinButton(
    QLineEdit* edit, TQELSpinButton* button, std::function<void()> up, std::function<void()> down);
// The spin edit's change event as its button pair follows it: the glyph half the enabled state, the
// glyph colours the palette and style.
void FollowSpinEditChange(TQELSpinButton* button, const QWidget* edit, const QEvent* event);
// The stepping keys of a spin edit: Up calls up and Down calls down, neither with Alt or Ctrl held;
// true when the key was used.
bool SpinStepKey(const QKeyEvent& event, const std::function<void()>& up, const std::function<void()>& down);

} // namespace qel

// Integer entry field with up and down buttons.
class TQELSpinEdit : public qel::EntryLineEdit {
    Q_OBJECT
public:
    explicit TQELSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool on) { FEditorEnabled = on; }

    // The text as an integer; MinValue when it does not convert.
    int GetValue() const;
    int Value() const { return GetValue(); }
    void SetValue(int value);
    int ClampValue(int value) const;

    TQELSpinButton* Button() const { return FButton; }

    virtual bool AcceptsChar(QChar key) const;
    virtual void StepUp();
    virtual void StepDown();

protected:
    bool KeyDown(QKeyEvent* event) override;
    bool KeyPress(QChar& key) override;
    void DoExit() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool IsEmptyText() const;
    void Step(int direction);

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    TQELSpinButton* FButton;
    bool FEditorEnabled = true;
};
