#pragma once

#include "datafiles/ImportHost.h"

#include <QString>
#include <QStringList>

class QWidget;
class TQELDataGrid;

namespace qel {

struct GridDesignScheme;

// What the data window asks of the main window. The main window installs its own; until then
// (and in tests) a host that does nothing stands in.
class DataWindowHost {
public:
    virtual ~DataWindowHost() = default;

    // The window that owns the data window and its message boxes (null: none).
    virtual QWidget* MainWidget() { return nullptr; }
    virtual void SetMainEnabled(bool /*on*/) { }

    virtual void SetupProgressBar(const QString& /*label*/, int /*upperLimit*/, int /*stepSize*/) { }
    virtual void UpdateProgressBar() { }
    virtual void CheckProgressBar(int /*incr*/) { }
    virtual void FinaliseProgressBar(int /*maxCount*/, unsigned short /*delay*/) { }

    virtual void FocusPosOn() { }
    virtual void FocusPosOff() { }
    virtual void FocusCellPos() { }
    virtual void UpdateDataTypeBitmap(const QString& /*dataType*/) { }
    virtual void UpdateOnDataClose() { }
    virtual void CheckSystemSettings() { }
    virtual void UpdateDataReopenList(const QString& /*fileName*/) { }
    // A file of this data type was written (the list of known data types).
    virtual void AddDataType(const QString& /*dataType*/) { }
    // The data types the program knows, sorted (empty: none beyond those a caller finds itself).
    virtual QStringList DataTypes() { return {}; }
    // The caption of the data window changed.
    virtual void DataCaptionChanged(const QString& /*caption*/) { }
    virtual void SetNoModalDialog(bool /*on*/) { }

    // The save command (it sets DataCloseAccepted).
    virtual void SaveCommand() { }
    // Frees undo snapshot slot Index (all for a negative Index).
    virtual void FreeUndoSlot(int /*index*/) { }
    // Undo button, list and item enabled as given; Redo always disabled.
    virtual void SetUndoEnabled(bool /*on*/) { }
    // Disables the commands that need an estimate.
    virtual void DisableEstimateCommands() { }
    // Runs the main-window command of a pop-up menu item.
    virtual void PopupCommand(const QString& /*itemName*/) { }

    // Header-only read requests (1..3) and where a read stopped.
    virtual bool DataReadStop(int /*index*/) { return false; }
    virtual void SetDataReadStopped(int /*index*/, bool /*on*/) { }

    virtual bool BeepOnError() { return false; }
    virtual bool BeepOnWarning() { return false; }
    virtual bool BeepOnInformation() { return false; }

    // The spreadsheet design in use (null: the grid keeps its own).
    virtual const GridDesignScheme* GridDesign() { return nullptr; }

    // An undo snapshot of the grid (the slot it took, 1 .. 42); throws qel::EImportSnapshotError
    // when none can be taken.
    virtual int SnapshotForUndo(const TQELDataGrid& /*grid*/)
    {
        throw EImportSnapshotError("no undo snapshots without the main window");
    }

    // Extracts the per-set statistics of a data or SD grid (kind 4, index 1: the mean range).
    virtual bool GetQELData(TQELDataGrid& /*grid*/, int /*kind*/, int /*index*/) { return false; }
};

void SetDataWindowHost(DataWindowHost* host);
DataWindowHost& CurrentDataWindowHost();

} // namespace qel
