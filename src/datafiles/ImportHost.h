#pragma once

#include "datafiles/ImportMessages.h"

#include <QString>

#include <memory>
#include <stdexcept>

class TQELDataGrid;

namespace qel {

// A snapshot of the open grid that could not be taken (the store routine reports it).
class EImportSnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an importer and the store routines need of the data window and the main window. The
// window layer installs its own; tests record the boxes and keep the grids themselves.
class ImportHost {
public:
    virtual ~ImportHost() = default;

    // The main window's progress bar.
    virtual void SetupProgressBar(const QString& /*label*/, int /*upperLimit*/, int /*stepSize*/) { }
    virtual void UpdateProgressBar() { }
    virtual void CheckProgressBar(int /*incr*/) { }
    virtual void FinaliseProgressBar(int /*maxCount*/, unsigned short /*delay*/) { }

    // One box with an OK button: pending messages processed, the main window enabled while it
    // shows, disabled again afterwards; Beep before it when asked.
    virtual void ShowImportBox(ImportBoxKind /*kind*/, const QString& /*text*/, bool /*beep*/) { }
    virtual bool BeepOnError() const { return false; }
    virtual bool BeepOnWarning() const { return false; }
    virtual bool BeepOnInformation() const { return false; }

    // The data window's grid (null when the window holds none).
    virtual TQELDataGrid* OpenGrid() { return nullptr; }
    // A new document's grid becomes the data window's grid (the window holds none yet).
    virtual void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) = 0;
    // The appended or replaced grid takes the open grid's place (the open one is freed); the view
    // goes to the new grid's TopLeft and current cell.
    virtual void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) = 0;
    // Data with zero or negative values wait here until the dispatcher makes a new document.
    virtual void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) = 0;
    // An undo snapshot of the grid: the slot it took (1 .. 42). Throws EImportSnapshotError.
    virtual int SnapshotGrid(const TQELDataGrid& grid) = 0;
    virtual void FreeSnapshot(int /*slot*/) { }
    // The spreadsheet design's colours and fonts applied to a new document's grid.
    virtual void ApplyGridDesign(TQELDataGrid& /*grid*/) { }
};

} // namespace qel
