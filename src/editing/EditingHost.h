#pragma once

#include "grid/QELDataGrids.h"

#include <QString>

#include <memory>

class QWidget;

namespace qel {

// What the editing operations need of the data window and the main window. The window layer
// installs its own; tests give a document without windows. The defaults act on the document only.
class EditingHost {
public:
    virtual ~EditingHost() = default;

    // The data window's grid (null when no data window is open).
    virtual TQELDataGrid* Grid() = 0;
    // The new grid becomes the data window's grid; the old one is freed. The window keeps its
    // drawing suspended until the new grid shows its top-left and current cell.
    virtual void ReplaceGrid(std::unique_ptr<TQELDataGrid> grid) = 0;

    // Grid-view services: a pending in-place edit ended, scrolling, focusing and line moves.
    virtual void CleanUpEdit() { }
    virtual void MoveTopLeft(int ALeft, int ATop);
    virtual void FocusCell(int ACol, int ARow, bool MoveAnchor);
    virtual void MoveColumn(int FromIndex, int ToIndex);
    virtual void MoveRow(int FromIndex, int ToIndex);

    // Main-window services.
    virtual void SetupProgressBar(const QString& /*label*/, int /*upperLimit*/, int /*stepSize*/) { }
    virtual void UpdateProgressBar() { }
    virtual void CheckProgressBar(int /*incr*/) { }
    virtual void FinaliseProgressBar(int /*maxCount*/, unsigned short /*delay*/) { }
    virtual void UpdateHourGlass() { }
    // The hourglass for a command that runs at once, without letting events through.
    virtual void BusyCursor() { }
    virtual void AppOnHint() { }
    virtual void RestoreCursor() { }
    // An error or information box (after the beep when that option is on), a plain beep.
    virtual void ShowError(const QString& /*text*/) { }
    virtual void ShowInformation(const QString& /*text*/) { }
    virtual void Beep() { }
    // The frame of a command that changes the grid: the main window disabled and the button
    // pressed; at the end messages processed, the window enabled, the grid focused, the button
    // released, the transposition-dependent controls updated and the normal cursor back.
    virtual void CommandStart(const char* /*buttonName*/) { }
    virtual void CommandEnd(const char* /*buttonName*/) { }
    virtual void FocusPosOff() { }
    virtual void FocusPosOn() { }
    // The Undo controls (button, list button, menu item) and the Redo controls, enabled as given.
    virtual void SetUndoControls(bool /*undo*/, bool /*redo*/) { }

    // The data window (owner of the editing dialogs; null without windows), the main window
    // enabled while a dialog of the data window is modal, the data window repainted after it.
    virtual QWidget* DataWindow() { return nullptr; }
    virtual void SetMainEnabled(bool /*on*/) { }
    virtual void RepaintDataWindow() { }
    virtual bool BeepOnError() const { return false; }
    virtual bool BeepOnWarning() const { return false; }
    virtual bool BeepOnInformation() const { return false; }

    // The data window shows a new data type (status-bar picture) or header (header label).
    virtual void UpdateDataTypeBitmap(const QString& /*dataType*/) { }
    virtual void UpdateHeader() { }

    // Sets of an SD file may not be moved (blank specimens inside the data, or low means kept).
    virtual bool SetMovesLocked() const { return false; }
};

} // namespace qel
