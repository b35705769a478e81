#pragma once

#include "grid/GridHost.h"
#include "grid/QELDataGrids.h"

#include <QString>
#include <QWidget>
#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QVBoxLayout;
class TQELDataGridView;

namespace qel {
class DataWindowHost;
}

// The data window: the open data document, a TQELDataGrid named QELDataGrid, shown as a
// spreadsheet under a one-line header. It is the parent form of its grids and answers their
// messages.
class TQELData : public QWidget, public qel::GridHost {
    Q_OBJECT

public:
    // StartAction "NewData", "NewSD" or "NewReg" makes a new document; "OpenData" leaves the
    // window for DataOpen (the caller frees the grid made here first).
    explicit TQELData(const QString& startAction, QWidget* parent = nullptr);
    ~TQELData() override;

    TQELDataGrid* QELDataGrid() const { return FGrid.get(); }
    TQELDataGridView* GridView() const { return FView; }
    QLabel* HeaderLabel() const { return FHeaderLabel; }
    QFrame* HeaderPanel() const { return FHeaderPanel; }
    QMenu* GridPopupMenu() const { return FPopup; }
    QAction* PopupItem(const QString& name) const;
    QString Caption() const { return windowTitle(); }

    bool DataOpen(const QString& OpenFileName);
    bool DataSave(const QString& SaveFileName);

    // ---- text and clipboard export of UsedSets sets of UsedReplicates items
    bool ExportAscii(const QString& OpenFileName, const QString& Separator, const QString& Delimiter,
        bool SetsDown, bool WriteNames, bool ExcelFormat, bool UseSN, int UsedSets, int UsedReplicates);
    bool ExportCB(const QString& Separator, const QString& Delimiter, bool SetsDown, bool WriteNames,
        bool ExcelFormat, bool UseSN, int UsedSets, int UsedReplicates);
    // Text-file and clipboard import (TextLines holds the lines); true when data were stored.
    bool ImportAscii(const QString& OpenFileName, const QString& DFType, const QString& Separator,
        const QString& Delimiter, const QString& DataStore, const QString& SDOrder, bool SetsDown,
        bool ExcelFormat, bool ReadNames);
    bool PasteCB(const QString& DFType, const QString& Separator, const QString& Delimiter,
        const QString& DataStore, const QString& SDOrder, bool SetsDown, bool ExcelFormat, bool ReadNames);
    // Database-table and version-1.0 import; true when data were stored.
    bool ImportDB(const QString& ODBCLink, const QString& OpenFileName, const QString& Source,
        const QString& DFType, const QString& DataStore, const QString& SDOrder, bool SetsDown, bool ReadNames);
    bool ImportQEL10(const QString& OpenFileName, const QString& DataStore);
    bool ImportQEL10List(const QString& OpenFileName, const QString& DataStore);
    // A new document's grid from an import becomes the window's grid.
    void InstallImportedGrid(std::unique_ptr<TQELDataGrid> grid);
    void UpdateCaption();
    void UpdateGridDesign();
    void UpdateHeader();
    void FreeQELDataGrid();
    // The grid becomes the window's grid in place of the old one (freed), shown at its own
    // top-left and current cell; the window draws nothing until it is in place.
    void ReplaceQELDataGrid(std::unique_ptr<TQELDataGrid> grid);
    static void FreeTmpGrid();
    static void FreeRotateGrid();
    // Ends a pending in-place edit of the grid.
    void CleanUpEdit();

    // The close query; true when the window may close (DataCloseAccepted holds the answer).
    bool FormCloseQuery();
    // The save question of the close query, "%s" standing for the file name; empty when nothing
    // needs saving. Sets BlankDataModified and BlankDisplayModified.
    QString SaveQuestionText() const;

    // ---- grid messages
    void GridNotice() override;
    void GridProgress(int stepDivisor) override;
    void GridFreeSnapshot(int slot) override;
    void GridUndoCount(int count) override;
    void GridEstimateCleared() override;
    void GridPaintStart() override;
    void GridPaintDone() override;
    int GridReadQuery(int query) override;
    void GridRegDataChanged() override;
    void GridDataChanged() override;
    void ShowEntryBox(const QString& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const QString& startAction);
    void InstallGrid(std::unique_ptr<TQELDataGrid> grid);
    void BuildPopupMenu();
    void SetHeaderHeight();
    void GridPM_HelpClick();
    void ShowErrorBox(const QString& text);
    void ShowWarningBox(const QString& text);
    qel::DataWindowHost& Host() const;

    QVBoxLayout* FLayout = nullptr;
    QFrame* FHeaderPanel = nullptr;
    QLabel* FHeaderLabel = nullptr;
    QMenu* FPopup = nullptr;
    std::unique_ptr<TQELDataGrid> FGrid;
    TQELDataGridView* FView = nullptr;
};

// The data window's wheel: three rows down, but no further than the last row coming into view,
// or three rows up, but not above the first data row.
int DataWindowWheelTopRow(int topRow, int rowCount, int fixedRows, int visibleRows, bool down);

// The one data window, null when none is open.
extern QPointer<TQELData> QELData;

// Scratch slots for invisible grids: header reads and file copies; set names of an import; data
// with zero or negative values waiting to become a new document.
extern TQELDataGrid* HeaderGrid;
extern TQELDataGrid* ImportGrid;
extern TQELDataGrid* IncomingGrid;
