// The data grid view: in-place editor, keyboard and mouse.
#include "grid/gui/QELDataGridView.h"

#include "platform/FormatSettings.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// The keypad's decimal key with Num Lock on; with Num Lock off the same key is Delete.
bool IsKeypadDecimal(const QKeyEvent& event)
{
    // The keypad modifier tells this key from the period and comma of the main keyboard. Both key
    // codes count, because the keyboard layout decides which of them the keypad sends.
    return (event.modifiers() & Qt::KeypadModifier)
        && (event.key() == Qt::Key_Period || event.key() == Qt::Key_Comma);
}

// Keeps the editor's own text changes from being written back into the cell.
class UpdatingGuard {
public:
    // The old value is kept so that guards can nest: an inner guard that ends restores true, and
    // the outer one stays in force.
    explicit UpdatingGuard(bool& flag)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = true;
    }
    ~UpdatingGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

// Shared by every data grid editor. While it is true, the textChanged handler ignores changes, so
// text set by the program does not reach the document through that handler.
bool g_editorUpdating = false;

} // namespace

// ---------------------------------------------------------------------------------------------
// The in-place editor

TQELEdit::TQELEdit(TQELDataGridView* grid)
    : qel::EntryLineEdit(grid->viewport())
    , FGrid(grid)
{
    // As a child of the viewport, the editor uses the same pixel coordinates as the cell
    // rectangles. It starts hidden and is placed over a cell by SyncEditor.
    setFrame(false);
    setTextMargins(2, 2, 2, 0);
    setFocusPolicy(Qt::ClickFocus);
    SetAutoSelect(false);
    setFont(grid->font());
    hide();
    // Each change of the text goes straight into the cell, so the document already holds the typed
    // text before the commit. The commit then replaces it with the checked text.
    connect(this, &QLineEdit::textChanged, grid, [grid] {
        if (!g_editorUpdating)
            grid->WriteEditorText();
    });
}

void TQELEdit::UpdateContents()
{
    // The guard must be in place before clear(). SyncEditor has already set EditorCell to the
    // current cell, so an unguarded clear() would write an empty text into that cell just before
    // its value is read below.
    UpdatingGuard guard(g_editorUpdating);
    TQELDataGrid& d = FGrid->Document();
    clear();
    const TGridCoord cell = d.Current;
    QString text = d.GetEditText(cell.X, cell.Y);
    if (FGrid->OnGetEditText)
        FGrid->OnGetEditText(cell.X, cell.Y, text);
    setText(text);
    QPalette p = palette();
    p.setColor(QPalette::Base, qel::GridQColor(d.Color));
    p.setColor(QPalette::Text, qel::GridQColor(d.TextFontColor()));
    setPalette(p);
}

bool TQELEdit::HandToGrid(QKeyEvent* event)
{
    // The key counts as used whatever GridKeyDown answers, so the line edit does not act on it as
    // well.
    FGrid->GridKeyDown(event->key(), event->modifiers());
    return true;
}

bool TQELEdit::CommitAndHandOver(QKeyEvent* event)
{
    // The commit leaves its verdict in EntryErrorCode. A nonzero code drops the key and keeps the
    // user on the cell. The code is then reset, because a later commit whose check throws does not
    // set it and would otherwise be judged by the old value.
    FGrid->CommitEditor();
    if (EntryErrorCode != 0) {
        FGrid->StayOnRefusedCell();
        EntryErrorCode = 0;
        return true;
    }
    return HandToGrid(event);
}

bool TQELEdit::KeyDown(QKeyEvent* event)
{
    // Without the keypad modifier, exact comparisons such as the one for a plain Insert also work
    // for keys of the numeric keypad.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool allSelected = hasSelectedText() && selectedText().size() == text().size();
    const TGridOptions options = FGrid->Document().Options;
    switch (event->key()) {
    case Qt::Key_Backspace:
        BackspaceRefused = false;
        if (text().isEmpty() && (mods == Qt::AltModifier || mods == Qt::ControlModifier))
            return false;
        // With the caret at the start and nothing selected there is nothing to erase. The refusal
        // is only noted here; KeyPress reads BackspaceRefused when the character with code 8
        // arrives and drops it.
        if ((cursorPosition() == 0 && !hasSelectedText()) || !FGrid->FCanEditModify) {
            qel::EntryBeep();
            BackspaceRefused = true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods & Qt::AltModifier)
            return false;
        FGrid->CommitEditor();
        return HandToGrid(event);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return CommitAndHandOver(event);
    case Qt::Key_Left:
    case Qt::Key_Home:
        // With goAlwaysShowEditor an arrow leaves the cell only from the edge of the text, or at
        // once with Ctrl. A partial selection keeps the key in the editor, where it just moves the
        // caret.
        if (options.contains(goAlwaysShowEditor)
            && (ctrl || (cursorPosition() == 0 && (!hasSelectedText() || allSelected))))
            return HandToGrid(event);
        return false;
    case Qt::Key_Right:
    case Qt::Key_End:
        // SyncEditor selects the whole text, which puts the caret at its end. In a newly opened
        // "12.5" the caret is at 4, so Right goes to the next cell at once, while Left stays in
        // the editor because the caret is not at 0.
        if (options.contains(goAlwaysShowEditor)
            && (ctrl || (cursorPosition() == text().size() && (!hasSelectedText() || allSelected))))
            return HandToGrid(event);
        return false;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier)
            return HandToGrid(event);
        return mods == Qt::ShiftModifier; // paste
    case Qt::Key_Delete:
        if (mods & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier)
            || (cursorPosition() == text().size() && !hasSelectedText()) || !FGrid->FCanEditModify) {
            qel::EntryBeep();
            return true;
        }
        // The undo step has to be taken before del(), since the deletion changes the text and with
        // it the cell.
        if (!ValueUndoRecorded)
            FGrid->Document().UpdateUndo(QStringLiteral("V"));
        del();
        FGrid->WriteEditorText();
        return true;
    case Qt::Key_F2: {
        int key = event->key();
        Qt::KeyboardModifiers shift = mods;
        // The handler may change the key: 0 means it was consumed, and any other value than F2
        // skips the caret move. If F2 stands, the selection is dropped so that typing adds to the
        // text instead of replacing it.
        if (FGrid->OnKeyDown)
            FGrid->OnKeyDown(key, shift);
        if (key == Qt::Key_F2) {
            deselect();
            MoveCaretToEnd();
            return true;
        }
        return key == 0;
    }
    default:
        break;
    }
    KeypadDecimalPressed = IsKeypadDecimal(*event);
    // Keys that get this far did not pass through GridKeyDown, which raises OnKeyDown for the
    // grid, so the event is raised here. A handler that sets the key to 0 consumes it.
    if (FGrid->OnKeyDown) {
        int key = event->key();
        Qt::KeyboardModifiers shift = mods;
        FGrid->OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    // The keypad's decimal key types the program's separator whatever the keyboard sends.
    if (KeypadDecimalPressed) {
        // The period is a placeholder: KeyPress sees KeypadDecimalPressed and swaps it. With a
        // comma as separator, "12" becomes "12,". The result is true even when the character is
        // refused, so that the key's own character is not typed too.
        QChar key = QLatin1Char('.');
        if (KeyPress(key))
            insert(QString(key));
        return true;
    }
    return false;
}

bool TQELEdit::KeyPress(QChar& key)
{
    TQELDataGrid& d = FGrid->Document();
    // The grid's handler runs first: it turns a minus sign into a null character and lets
    // OnKeyPress see the others. A null character afterwards means that nothing is to be typed.
    FGrid->GridKeyPress(key);
    if (key.isNull())
        return false;
    const QChar sep = qel::DecimalSeparator();
    // Taken before the keypad period is replaced by the separator; the control character tests
    // below use this value.
    const ushort code = key.unicode();
    bool refused = false;
    if (d.AllowedEntry == aeNumeric) {
        if (KeypadDecimalPressed) {
            KeypadDecimalPressed = false;
            key = sep;
        }
        const ushort k = key.unicode();
        // These ranges leave the digits, comma, minus and period, plus control characters below
        // the space. Letters are refused, including the "e" of an exponent. The next two tests
        // refuse a comma or period that is not the separator.
        if ((k >= ' ' && k <= '+') || k == '/' || k >= ':')
            refused = true;
        else if (k == ',' && sep != QLatin1Char(','))
            refused = true;
        else if (k == '.' && sep != QLatin1Char('.'))
            refused = true;
        else if (key == sep) {
            // A second separator is allowed only if the selection it replaces contains the first.
            // In "1.5", typing a period over the selected ".5" gives "1.", but with nothing
            // selected it is refused.
            const TGridCoord cell = d.EditorCell.X >= 0 ? d.EditorCell : d.Current;
            const QString selected = selectedText();
            if (FGrid->IsSDNEntry(cell.X, cell.Y) || (text().contains(sep) && !selected.contains(sep)))
                refused = true;
        }
    } else {
        if (KeypadDecimalPressed) {
            KeypadDecimalPressed = false;
            key = sep;
        }
        if (key.unicode() == 127)
            refused = true;
    }
    if (refused) {
        qel::EntryBeep();
        return false;
    }
    switch (code) {
    case 3:
    case 9:
    case 10:
    case 13:
    case 22:
    case 24:
    case 27:
        return false;
    default:
        break;
    }
    if (code == 8 && BackspaceRefused)
        return false;
    if (key.unicode() >= 32 && !FGrid->FCanEditModify)
        return false;
    // Among the control characters only code 8 may go on, as it edits the text.
    if (code < 32 && code != 8)
        return false;
    // All refusals have returned by now, so an undo step is recorded just for a key that is let
    // through, and before the text changes.
    if (!ValueUndoRecorded)
        d.UpdateUndo(QStringLiteral("V"));
    return true;
}

void TQELEdit::keyReleaseEvent(QKeyEvent* event)
{
    // The grid raises OnKeyUp, so its handler also hears keys released while the editor has the
    // focus.
    FGrid->keyReleaseEvent(event);
}

void TQELEdit::mousePressEvent(QMouseEvent* event)
{
    // The first click of a double click can open the editor, and the second press then lands here
    // instead of on the grid. The time of the grid's last left press bridges the two: with an
    // interval of 400 ms, a press 300 ms later counts as a double click.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (event->button() == Qt::LeftButton && now - FGrid->FClickTime < QApplication::doubleClickInterval()
        && FGrid->OnDblClick)
        FGrid->OnDblClick();
    qel::EntryLineEdit::mousePressEvent(event);
}

void TQELEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (FGrid->OnDblClick)
        FGrid->OnDblClick();
    event->accept();
}

void TQELEdit::wheelEvent(QWheelEvent* event)
{
    // Turning the wheel over the editor changes the row just as it does over the rest of the grid.
    FGrid->wheelEvent(event);
}

void TQELEdit::focusInEvent(QFocusEvent* event)
{
    // The grid sets the selection when it opens the editor; taking the focus keeps it.
    QLineEdit::focusInEvent(event);
}

void TQELEdit::focusOutEvent(QFocusEvent* event)
{
    qel::EntryLineEdit::focusOutEvent(event);
    QWidget* next = QApplication::focusWidget();
    // A popup such as a context menu leaves the edit open. Focus going to the grid is left out
    // because CommitEditor itself moves it there, and reacting to that would start a second commit
    // inside the first.
    if (event->reason() != Qt::PopupFocusReason && next != FGrid && isVisible()) {
        try {
            if (FGrid->Document().Options.contains(goAlwaysShowEditor))
                FGrid->CommitEditor();
            else
                FGrid->CloseEditor();
        } catch (const std::exception&) {
            // An exception must not leave a Qt event handler. It is stored here, and CleanUpEdit
            // throws it again at the next command.
            FGrid->KeepEditFailure(std::current_exception());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Editor life cycle

bool TQELDataGridView::CanEditShow() const
{
    // goAlwaysShowEditor waives the focus condition only: editing must still be allowed, row
    // selection off and editor mode on.
    const TGridOptions o = FDocument->Options;
    if (!o.contains(goEditing) || o.contains(goRowSelect) || !FEditorMode)
        return false;
    if (o.contains(goAlwaysShowEditor))
        return true;
    // The window's own focus widget is asked as well, because it stays set while the window is
    // inactive, when hasFocus() is false.
    const QWidget* focus = window()->focusWidget();
    return hasFocus() || focus == this || (FQELEdit && focus == FQELEdit);
}

void TQELDataGridView::SyncEditor()
{
    // Brings the editor to the current cell. If it is already open there, the typed text is kept
    // and the editor is only placed again, which makes this cheap to call after any move, scroll
    // or resize.
    if (!CanEditShow())
        return;
    TQELDataGrid& d = *FDocument;
    if (!FQELEdit)
        FQELEdit = new TQELEdit(this);
    if (!(d.EditorCell == d.Current)) {
        // The old cell must be committed before EditorCell changes, since the commit writes to
        // EditorCell and then sets it to -1.
        if (d.EditorCell.X >= 0)
            CommitEditor();
        d.EditorCell = d.Current;
        FQELEdit->setFont(font());
        FQELEdit->UpdateContents();
        FCanEditModify = true;
        // With everything selected, the first typed character replaces the old content.
        FQELEdit->selectAll();
    }
    const QRect rect = CellRect(d.Current.X, d.Current.Y);
    qel::PlaceEditorOver(FQELEdit, rect);
    // A current cell without a visible rectangle leaves the focus where it is, so that keys do not
    // go to an editor nobody can see.
    if (rect.isEmpty())
        return;
    if (hasFocus())
        FQELEdit->setFocus(Qt::OtherFocusReason);
}

void TQELDataGridView::SetEditorMode(bool on)
{
    if (on) {
        OpenEditor();
        // EditorCell stays at -1 when CanEditShow refused to open the editor. If it did open, the
        // caret goes to the end so that typing continues the existing text.
        if (FQELEdit && FDocument->EditorCell.X >= 0) {
            FQELEdit->deselect();
            FQELEdit->MoveCaretToEnd();
        }
    } else {
        CloseEditor();
    }
}

void TQELDataGridView::OpenEditor()
{
    // The mode must be on before SyncEditor, because CanEditShow tests it.
    FEditorMode = true;
    SyncEditor();
    // Keeps the text as it was when the edit began. The cleared undo flag then lets the first
    // change of this edit record its own undo step.
    if (FQELEdit)
        FDocument->CurrentValue = FQELEdit->text();
    ValueUndoRecorded = false;
}

void TQELDataGridView::OpenEditorWithChar(QChar Key)
{
    OpenEditor();
    if (!FQELEdit || FDocument->EditorCell.X < 0)
        return;
    // The character is sent as a key event so that it passes the same filters as a typed one. As a
    // newly opened editor has its text selected, typing 7 on a cell with "12" leaves "7", and code
    // 8 empties the cell.
    const int key = Key.unicode() == 8 ? int(Qt::Key_Backspace) : 0;
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(Key));
    QCoreApplication::sendEvent(FQELEdit, &event);
}

void TQELDataGridView::CloseEditor()
{
    // The mode goes off before the commit, so that a SyncEditor triggered by focus changes during
    // the commit cannot reopen the editor.
    FEditorMode = false;
    CommitEditor();
}

void TQELDataGridView::WriteEditorText()
{
    // The text belongs to EditorCell, not to the current cell: MoveCurrentCell changes the current
    // cell first and commits afterwards. A column of -1 means that no edit is open.
    const TGridCoord cell = FDocument->EditorCell;
    if (!FQELEdit || cell.X < 0)
        return;
    const QString text = FQELEdit->text();
    FDocument->SetEditText(cell.X, cell.Y, text);
    if (OnSetEditText)
        OnSetEditText(cell.X, cell.Y, text);
}

void TQELDataGridView::ReportUncheckedEntry(std::exception_ptr failure)
{
    // The zero timer runs from the event loop, after the commit has finished. With the view as its
    // context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, failure] {
        qel::GuardCommand(this, QStringLiteral("Data Entry"), [failure] { std::rethrow_exception(failure); });
    });
}

void TQELDataGridView::CommitEditor()
{
    if (!FQELEdit)
        return;
    TQELDataGrid& d = *FDocument;
    // Copied because EditorCell is reset further down, while the cell is still needed for the
    // repaint at the end.
    const TGridCoord cell = d.EditorCell;
    if (cell.X >= 0) {
        QString text = FQELEdit->text();
        int code = 0;
        bool accepted = true;
        bool checked = true;
        // The check reads the cell's role from the current cell: that is the edited cell here.
        const TGridCoord current = d.Current;
        d.Current = cell;
        try {
            qel::FailurePoint("entry check");
            accepted = d.IsValidEntry(code, text);
        } catch (...) {
            // The entry cannot be checked: the cell keeps the text as typed (written while typing),
            // unchecked, and the user is told (after this, as the commit may run inside a paint
            // notice).
            checked = false;
            ReportUncheckedEntry(std::current_exception());
        }
        // Reached after a failed check too, since the handler above swallows every exception; the
        // real current cell is thus restored in both cases.
        d.Current = current;
        if (checked) {
            // Set only when the check ran; CommitAndHandOver reads it to decide whether the key
            // may leave the cell. The check may have altered the text, so the editor takes it over
            // under the guard and WriteEditorText stores it once, after any message.
            EntryErrorCode = code;
            {
                UpdatingGuard guard(g_editorUpdating);
                FQELEdit->setText(text);
            }
            if (!accepted)
                d.ShowEntryMessage(code, text);
            WriteEditorText();
        }
    }
    {
        // EditorCell still names the edited cell here, so clearing without the guard would erase
        // the value just stored.
        UpdatingGuard guard(g_editorUpdating);
        FQELEdit->clear();
        FQELEdit->setModified(false);
    }
    // From here on no edit is open. This comes before the focus change, so that handlers running
    // during it find nothing left to commit.
    d.EditorCell = TGridCoord { -1, -1 };
    if (FQELEdit->hasFocus()) {
        // Taking the focus back must not reopen the editor that is being closed.
        const bool committing = m_committing;
        m_committing = true;
        setFocus(Qt::OtherFocusReason);
        m_committing = committing;
    }
    FQELEdit->hide();
    if (cell.X >= 0)
        InvalidateCell(cell.X, cell.Y);
}

void TQELDataGridView::PreCheckEdit(bool& refused, bool& wasOpen)
{
    // Runs the same check as the commit but silently. Callers use it just before CommitEditor,
    // which closes the edit and returns no verdict.
    refused = false;
    wasOpen = false;
    if (!FQELEdit)
        return;
    TQELDataGrid& d = *FDocument;
    wasOpen = d.EditorCell.X >= 0;
    if (!wasOpen)
        return;
    QString text = FQELEdit->text();
    int code = 0;
    const TGridCoord current = d.Current;
    d.Current = d.EditorCell;
    try {
        refused = !d.IsValidEntry(code, text);
    } catch (const std::exception&) {
        // A check that fails counts as refused. The editor keeps the typed text then, so the
        // following commit checks the same text again and does the reporting.
        refused = true;
    }
    d.Current = current;
    if (!refused) {
        UpdatingGuard guard(g_editorUpdating);
        FQELEdit->setText(text);
    }
}

void TQELDataGridView::CleanUpEdit()
{
    // The stored failure is cleared as it is thrown, so it is reported once and the next command
    // can proceed.
    if (FEditFailure)
        std::rethrow_exception(std::exchange(FEditFailure, nullptr));
    const TGridCoord remembered = FDocument->Current;
    bool refused = false;
    bool wasOpen = false;
    PreCheckEdit(refused, wasOpen);
    CommitEditor();
    if (refused || wasOpen) {
        // Without goAlwaysShowEditor this move ends editor mode, and the SyncEditor after it does
        // nothing. With that option the editor comes back on the remembered cell.
        MoveCurrentCell(remembered.X, remembered.Y, true, true);
        SyncEditor();
        // May run inside a paint notice: schedule, never paint from here.
        viewport()->update();
    }
}

void TQELDataGridView::StayOnRefusedCell()
{
    TQELDataGrid& d = *FDocument;
    const TGridCoord cell = d.Current;
    const int top = d.TopLeft.Y;
    // Steps to a neighbouring row and back, so the cell is selected anew with its events and
    // repaint. In a grid of 10 rows, row 4 goes by way of 5 and the last row, 9, by way of 8.
    const int other = cell.Y < d.RowCount() - 1 ? cell.Y + 1 : cell.Y - 1;
    // With a single data row, say row 1 below one fixed row, the neighbour would be the fixed row
    // 0, so the detour is skipped.
    if (other >= d.FixedRows())
        MoveCurrentCell(cell.X, other, true, true);
    MoveCurrentCell(cell.X, cell.Y, true, true);
    // The detour may have scrolled the grid; the old top row is put back so that the view does not
    // jump.
    if (d.TopLeft.Y != top)
        MoveTopLeft(d.TopLeft.X, top);
    SyncEditor();
}

bool TQELDataGridView::IsSDNEntry(int col, int row) const
{
    // Row 1 of an SD grid, or column 1 when it is transposed. Entries there take no decimal
    // separator.
    return FDocument->GridType == gtSD && (FDocument->Transposed() ? col == 1 : row == 1);
}

bool TQELDataGridView::IsSDMeanEntry(int col, int row) const
{
    return FDocument->GridType == gtSD && (FDocument->Transposed() ? col == 2 : row == 2);
}

// ---------------------------------------------------------------------------------------------
// Current cell

bool TQELDataGridView::SelectCell(int ACol, int ARow)
{
    // Cells are selectable unless the OnSelectCell handler objects. After a refusal
    // MoveCurrentCell returns with nothing changed.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(ACol, ARow, can);
    return can;
}

TGridRect TQELDataGridView::Selection() const
{
    return qel::GridSelection(FDocument->Anchor, FDocument->Current);
}

void TQELDataGridView::SetSelection(const TGridRect& value)
{
    // Sets both corners directly: OnSelectCell is not asked, the view is not scrolled and the
    // editor is not moved. The old area is saved first because both areas need repainting.
    const TGridRect old = Selection();
    FDocument->Anchor = { value.Left, value.Top };
    FDocument->Current = { value.Right, value.Bottom };
    InvalidateRect(old);
    InvalidateRect(Selection());
}

void TQELDataGridView::MoveCurrentCell(int ACol, int ARow, bool MoveAnchor, bool Show)
{
    TQELDataGrid& d = *FDocument;
    // The range is checked before anything changes, so a failed call leaves the grid as it was.
    if (ACol < 0 || ARow < 0 || ACol >= d.ColCount() || ARow >= d.RowCount())
        throw EInvalidGridOperation(qel::SGridIndexOutOfRange);
    if (!SelectCell(ACol, ARow))
        return;
    const TGridRect oldSel = Selection();
    const TGridCoord old = d.Current;
    d.Current = { ACol, ARow };
    // The edit can be closed after the current cell has changed because the commit works on
    // EditorCell. With goAlwaysShowEditor the editor stays open here, and the caller's SyncEditor
    // commits and moves it.
    if (!d.Options.contains(goAlwaysShowEditor))
        CloseEditor();
    // Without range selection the anchor follows every move, which keeps the selection to one
    // cell.
    if (MoveAnchor || !d.Options.contains(goRangeSelect))
        d.Anchor = d.Current;
    if (Show)
        ClampInView(ACol, ARow);
    InvalidateRect(oldSel);
    InvalidateRect(Selection());
    InvalidateCell(old.X, old.Y);
    InvalidateCell(ACol, ARow);
}

void TQELDataGridView::FocusCell(int ACol, int ARow, bool MoveAnchor)
{
    // OnClick is raised for moves by key, wheel or SetCol and SetRow as well, not just for mouse
    // clicks.
    MoveCurrentCell(ACol, ARow, MoveAnchor, true);
    SyncEditor();
    if (OnClick)
        OnClick();
}

void TQELDataGridView::SetCol(int value)
{
    if (value != FDocument->Current.X)
        FocusCell(value, FDocument->Current.Y, true);
}

void TQELDataGridView::SetRow(int value)
{
    if (value != FDocument->Current.Y)
        FocusCell(FDocument->Current.X, value, true);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TQELDataGridView::GridKeyDown(int key, Qt::KeyboardModifiers shift)
{
    TQELDataGrid& d = *FDocument;
    shift &= ~Qt::KeypadModifier;
    if (OnKeyDown)
        OnKeyDown(key, shift);
    if (key == 0)
        return true;
    // Reported as used, so keyPressEvent passes no character on and Backspace does not open the
    // editor from the grid.
    if (key == Qt::Key_Backspace)
        return true;
    const qel::GridGeometry geometry = Geometry();
    const bool ctrl = shift & Qt::ControlModifier;
    const int fixedCols = d.FixedCols();
    const int fixedRows = d.FixedRows();
    const int lastCol = d.ColCount() - 1;
    const int lastRow = d.RowCount() - 1;
    // The move starts from the present position, and newCurrent refers into it. Keys that KeyMove
    // does not know set their target through this reference, and both kinds are then clamped and
    // applied by the same code below.
    qel::GridKeyMove move { d.TopLeft, d.Current };
    TGridCoord& newCurrent = move.Current;
    if (!geometry.KeyMove(key, ctrl, d.Options.contains(goRowSelect), move)) {
        if (ctrl)
            return false;
        switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            if (shift & Qt::AltModifier)
                return true;
            const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
            // Every column of the data grid is a tab stop.
            newCurrent = qel::NextTabCell(d.Current, back, fixedCols, fixedRows, lastCol + 1, lastRow + 1);
            // Shift only gave the direction here. If it stayed set, the test at the end would take
            // it for a request to extend the selection.
            shift &= ~Qt::ShiftModifier;
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // At the end of a column, Enter goes to the top of the next one: with one fixed row
            // and last row 9, cell (2, 9) leads to (3, 1). In the last cell it stays put. Moving
            // right works the same way with rows and columns exchanged.
            if (d.EnterMoveDown()) {
                if (newCurrent.Y < lastRow)
                    ++newCurrent.Y;
                else if (newCurrent.X < lastCol)
                    newCurrent = { newCurrent.X + 1, fixedRows };
            } else if (d.EnterMoveRight()) {
                if (newCurrent.X < lastCol)
                    ++newCurrent.X;
                else if (newCurrent.Y < lastRow)
                    newCurrent = { fixedCols, newCurrent.Y + 1 };
            }
            break;
        case Qt::Key_F2:
            if (!d.Options.contains(goEditing))
                return true;
            FocusCell(d.Current.X, d.Current.Y, true);
            SetEditorMode(true);
            return true;
        default:
            return false;
        }
    }
    move = geometry.ClampKeyMove(move);
    if (!(move.TopLeft == d.TopLeft))
        MoveTopLeft(move.TopLeft.X, move.TopLeft.Y);
    // A key that leads nowhere, such as Up in the first data row, raises no OnClick. The anchor
    // stays behind only for Shift together with goRangeSelect, which extends the selection.
    if (!(move.Current == d.Current))
        FocusCell(move.Current.X, move.Current.Y,
            !(shift & Qt::ShiftModifier) || !d.Options.contains(goRangeSelect));
    return true;
}

void TQELDataGridView::GridKeyPress(QChar& Key)
{
    const TQELDataGrid& d = *FDocument;
    if (Key == QLatin1Char('-')) {
        const TGridCoord cell = d.EditorCell.X >= 0 ? d.EditorCell : d.Current;
        QString message;
        if (d.GridType == gtData)
            message = qel::SNegativeDataEntry;
        else if (d.GridType == gtReg)
            message = qel::SNegativeRegEntry;
        else if (IsSDMeanEntry(cell.X, cell.Y))
            message = qel::SNegativeMeanEntry;
        // The minus is dropped for every grid type, even where no message applies, and OnKeyPress
        // does not see it.
        Key = QChar();
        if (!message.isEmpty())
            qel::ShowMessage(qel::MessageIcon::Information, message, QMessageBox::Ok, this);
    }
    if (!Key.isNull() && OnKeyPress)
        OnKeyPress(Key);
}

void TQELDataGridView::GridChar(QChar key)
{
    TQELDataGrid& d = *FDocument;
    const bool editing = d.Options.contains(goEditing);
    const ushort k = key.unicode();
    // Focusing the cell first commits an edit that is still open, so the character starts a fresh
    // one.
    auto open = [this, &d](QChar c) {
        FocusCell(d.Current.X, d.Current.Y, true);
        OpenEditorWithChar(c);
    };
    // Works on a copy of the character: the events and the minus message happen, but nothing is
    // typed.
    auto byDefault = [this](QChar c) { GridKeyPress(c); };
    if (d.AllowedEntry == aeNumeric) {
        if (IsSDNEntry(d.Current.X, d.Current.Y)) {
            KeypadDecimalPressed = false;
            // Such a cell takes digits only, so all other printable characters, the separator
            // included, just beep.
            if (editing && ((k >= ' ' && k <= '/') || k >= ':')) {
                qel::EntryBeep();
                return;
            }
            if (editing && key.isDigit() && k < 128) {
                open(key);
                return;
            }
            byDefault(key);
            return;
        }
        if (KeypadDecimalPressed && editing) {
            KeypadDecimalPressed = false;
            open(qel::DecimalSeparator());
            return;
        }
        const bool comma = qel::DecimalSeparator() == QLatin1Char(',');
        // Everything printable except the digits and the separator beeps: with a comma as
        // separator the period beeps, and the other way round. A key that beeped still goes on to
        // byDefault, which is how a minus gets its message.
        const bool beep = comma ? ((k >= ' ' && k <= '+') || (k >= '-' && k <= '/') || k >= ':')
                                : ((k >= ' ' && k <= '-') || k == '/' || k >= ':');
        if (editing && beep)
            qel::EntryBeep();
        else if (editing && ((k >= '0' && k <= '9') || key == qel::DecimalSeparator())) {
            open(key);
            return;
        }
        byDefault(key);
        return;
    }
    if (KeypadDecimalPressed) {
        KeypadDecimalPressed = false;
        if (editing) {
            open(qel::DecimalSeparator());
            return;
        }
    }
    if (editing && k == 127) {
        qel::EntryBeep();
        return;
    }
    // A minus opens the editor here as well; the editor's own filter then refuses it with the
    // message.
    if (editing && ((k >= ' ' && k <= '~') || (k >= 128 && k <= 255))) {
        open(key);
        return;
    }
    byDefault(key);
}

void TQELDataGridView::keyPressEvent(QKeyEvent* event)
{
    // Only Escape stops the drag. Other keys are swallowed, so the current cell cannot move while
    // a column or row is being dragged.
    if (FGridState != gsNormal) {
        // A key during a drag cancels it.
        if (event->key() == Qt::Key_Escape)
            StopDrag();
        event->accept();
        return;
    }
    const bool keypadDecimal = IsKeypadDecimal(*event);
    KeypadDecimalPressed = keypadDecimal;
    // The keypad's decimal key skips the key handler and goes on as a character. The period is a
    // placeholder that GridChar turns into the separator by means of the flag.
    if (!keypadDecimal && GridKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QChar key = keypadDecimal ? QLatin1Char('.') : qel::TypedCharacter(*event);
    if (key.isNull()) {
        event->ignore();
        return;
    }
    if (key.unicode() == 27) {
        // Escape on the grid is left to the window (a dialog's Cancel button).
        GridKeyPress(key);
        event->ignore();
        return;
    }
    event->accept();
    GridChar(key);
}

void TQELDataGridView::keyReleaseEvent(QKeyEvent* event)
{
    int key = event->key();
    Qt::KeyboardModifiers shift = event->modifiers();
    if (OnKeyUp)
        OnKeyUp(key, shift);
    event->accept();
}

bool TQELDataGridView::focusNextPrevChild(bool next)
{
    const TGridOptions o = FDocument->Options;
    // Returning false keeps Qt from moving the focus, so Tab arrives as an ordinary key press and
    // GridKeyDown can go to the next cell.
    if (o.contains(goTabs) && !o.contains(goRowSelect))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TQELDataGridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // CommitEditor returns the focus to the grid with m_committing set. Without this test the
    // editor would open again in the middle of being closed.
    if (!m_committing)
        SyncEditor();
    InvalidateRect(Selection());
}

void TQELDataGridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The button may be released over another window, so a drag is not left pending once the focus
    // is gone.
    if (FGridState != gsNormal)
        StopDrag();
    QWidget* next = QApplication::focusWidget();
    // SyncEditor hands the focus to the editor itself; closing the editor then would undo its
    // opening.
    if (FQELEdit && next != FQELEdit && event->reason() != Qt::PopupFocusReason) {
        if (FDocument->Options.contains(goAlwaysShowEditor))
            CommitEditor();
        else
            CloseEditor();
    }
    InvalidateRect(Selection());
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TQELDataGridView::GoBack(const TGridCoord& cell)
{
    // Used when a press must not leave the edited cell. The callers return right after it, so
    // OnMouseDown is not raised for such a press.
    MoveCurrentCell(cell.X, cell.Y, true, true);
    SyncEditor();
    if (OnClick)
        OnClick();
    viewport()->releaseMouse();
}

void TQELDataGridView::mousePressEvent(QMouseEvent* event)
{
    TQELDataGrid& d = *FDocument;
    const TGridCoord remembered = d.Current;
    bool refused = false;
    bool wasOpen = false;
    // The order matters: the commit closes the edit, so whether one was open and whether it was
    // refused must be found out before it.
    PreCheckEdit(refused, wasOpen);
    CommitEditor();
    if (focusPolicy() != Qt::NoFocus && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    if (event->button() == Qt::LeftButton)
        FClickTime = QDateTime::currentMSecsSinceEpoch();
    if (event->button() != Qt::LeftButton) {
        if (wasOpen && event->button() == Qt::RightButton) {
            GoBack(remembered);
            return;
        }
        if (OnMouseDown)
            OnMouseDown(event);
        return;
    }
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    // A point outside all cells has a negative column and is treated like a fixed cell, so it can
    // neither select nor open anything.
    const bool fixed = cell.X < 0 || cell.X < d.FixedCols() || cell.Y < d.FixedRows();
    if (fixed) {
        if (cell.X >= 0) {
            FHotTrackCell = THotTrackCellInfo { cell, true, int(event->button()) };
            InvalidateCell(cell.X, cell.Y);
        }
        // While a cell is being edited, a press on the headers only finishes that edit; sizing and
        // moving need another press.
        if (wasOpen || refused) {
            GoBack(remembered);
            return;
        }
        // Sizing is tried first, so a press on a border resizes, and the rest of a header starts a
        // move.
        if (StartSizingDrag(pos))
            return;
        if (cell.X >= 0 && StartMoveDrag(cell))
            UpdateMovePos(pos);
    } else if (d.Options.contains(goEditing)) {
        // A click on the current cell opens the editor, while a click on another cell only goes
        // there. After a refused entry the grid visits the clicked cell and comes straight back.
        if (cell == d.Current) {
            OpenEditor();
        } else if (refused) {
            MoveCurrentCell(cell.X, cell.Y, true, true);
            GoBack(remembered);
            return;
        } else {
            MoveCurrentCell(cell.X, cell.Y, true, true);
            SyncEditor();
        }
        if (OnClick)
            OnClick();
    } else {
        StartSelectingDrag();
        if (event->modifiers() & Qt::ShiftModifier) {
            // Shift moves the anchor and leaves the current cell: with range selection and current
            // cell (2, 2), a Shift click on (4, 5) makes (4, 5) the anchor.
            d.Anchor = cell;
            if (!d.Options.contains(goRangeSelect))
                MoveCurrentCell(cell.X, cell.Y, false, true);
            InvalidateGrid();
        } else {
            MoveCurrentCell(cell.X, cell.Y, true, true);
            if (refused)
                MoveCurrentCell(remembered.X, remembered.Y, true, true);
        }
    }
    if (OnMouseDown)
        OnMouseDown(event);
}

void TQELDataGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick();
    if (OnMouseDown)
        OnMouseDown(event);
}

void TQELDataGridView::mouseMoveEvent(QMouseEvent* event)
{
    TQELDataGrid& d = *FDocument;
    const QPoint pos = event->position().toPoint();
    m_lastMouse = pos;
    switch (FGridState) {
    case gsColSizing:
    case gsRowSizing:
        MoveSizingDrag(pos);
        return;
    case gsColMoving:
    case gsRowMoving:
        UpdateMovePos(pos);
        return;
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(pos.x(), pos.y());
        // Fixed cells and points outside the grid leave the selection as it is, and staying in the
        // anchor cell causes no repaint.
        if (cell.X >= d.FixedCols() && cell.Y >= d.FixedRows() && !(cell == d.Anchor)) {
            const TGridRect old = Selection();
            d.Anchor = cell;
            if (!d.Options.contains(goRangeSelect))
                d.Current = cell;
            InvalidateRect(old);
            InvalidateRect(Selection());
        }
        return;
    }
    default:
        break;
    }
    int index = 0, sizingPos = 0, sizingOfs = 0;
    const TGridState sizing = CalcSizingState(pos, index, sizingPos, sizingOfs);
    if (sizing == gsColSizing)
        viewport()->setCursor(Qt::SplitHCursor);
    else if (sizing == gsRowSizing)
        viewport()->setCursor(Qt::SplitVCursor);
    else
        viewport()->unsetCursor();
    UpdateHotTrack(pos);
}

void TQELDataGridView::mouseReleaseEvent(QMouseEvent* event)
{
    TQELDataGrid& d = *FDocument;
    const QPoint pos = event->position().toPoint();
    const TGridState state = FGridState;
    // Reset before anything else, so that handlers called below do not find a drag still in
    // progress.
    FGridState = gsNormal;
    switch (state) {
    case gsColSizing:
    case gsRowSizing: {
        HideDragMarker();
        const bool cols = state == gsColSizing;
        const QRect rect
            = cols ? BoxRect(FSizingIndex, 0, FSizingIndex, 0) : BoxRect(0, FSizingIndex, 0, FSizingIndex);
        const int start = rect.isEmpty() ? 0 : (cols ? rect.left() : rect.top());
        // The offset corrects for where the border was gripped: a column starting at 100, with the
        // pointer at 158 and an offset of 2, becomes 60 wide. Sizes of 1 or less are ignored, so a
        // drag cannot close a column or row.
        const int size = (cols ? pos.x() : pos.y()) + FSizingOfs - start;
        if (size > 1) {
            if (cols)
                d.SetColWidths(FSizingIndex, size);
            else
                d.SetRowHeights(FSizingIndex, size);
        }
        // The edited cell may have moved or changed size, so the editor is placed over it again.
        SyncEditor();
        break;
    }
    case gsColMoving:
    case gsRowMoving:
        m_dragTimer->stop();
        HideDragMarker();
        if (FMovePos != FMoveIndex) {
            if (state == gsColMoving)
                MoveColumn(FMoveIndex, FMovePos);
            else
                MoveRow(FMoveIndex, FMovePos);
        }
        SyncEditor();
        break;
    case gsSelecting:
        m_dragTimer->stop();
        SyncEditor();
        if (OnClick)
            OnClick();
        break;
    default:
        SyncEditor();
        // The button must be released over the tracked fixed cell; sliding off it first cancels
        // the click.
        if (FHotTrackCell.Coord.X >= 0 && OnFixedCellClick
            && (d.Options.contains(goFixedColClick) || d.Options.contains(goFixedRowClick))
            && FHotTrackCell.Coord == MouseCoord(pos.x(), pos.y()))
            OnFixedCellClick(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
        break;
    }
    if (FHotTrackCell.Pressed) {
        FHotTrackCell.Pressed = false;
        InvalidateCell(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
    }
}

void TQELDataGridView::UpdateHotTrack(const QPoint& pos)
{
    const TQELDataGrid& d = *FDocument;
    if (!d.Options.contains(goFixedHotTrack) && !d.Options.contains(goFixedColClick)
        && !d.Options.contains(goFixedRowClick))
        return;
    if (TrackFixedCell(pos))
        FHotTrackCell.Pressed = false;
}

void TQELDataGridView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (OnMouseWheel && OnMouseWheel(event))
        return;
    // One row per notch.
    TQELDataGrid& d = *FDocument;
    // Counts towards zero from either side and tests the limits again at each step. With -3
    // notches at row 8 of 10 rows, the first step reaches row 9 and the other two do nothing. Each
    // step is a full move with its own events.
    for (int n = WheelNotches(event->angleDelta().y()); n != 0; n += n < 0 ? 1 : -1) {
        if (n < 0 && d.Current.Y < d.RowCount() - 1)
            SetRow(d.Current.Y + 1);
        else if (n > 0 && d.Current.Y > d.FixedRows())
            SetRow(d.Current.Y - 1);
    }
}
