#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QPointer>

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class TQELListBox;

// The chooser of the variance-function files the open graph shows, and their order: the
// available records of DataFileDetails on the left, the selected records of SelectedFileDetails
// (at most 12, in display order) on the right. Both lists are edited in place.
//
// Opening protocol (the graph window's variance-function command): fill DataFileDetails and
// SelectedFileDetails, copy SelectedFileDetails into InitialFileDetails (graph/GraphDocuments.h),
// create the browser (its caption follows GraphLocked, GraphFileName and GraphDataType), disable
// ViewNotesButton, AddFileButton and RefreshButton for a locked graph, exec(). After Accepted read
// SelectedFileDetails (field 1 of each record) and, for an unlocked graph,
// TotalSetsPanel->text().trimmed().toInt(); then delete the browser.
class TQELProfBrowse : public QDialog {
    Q_OBJECT
public:
    explicit TQELProfBrowse(QWidget* owner);
    ~TQELProfBrowse() override;

    // Refills DataFileDetails for the Refresh button: GetDataFileDetails(Index, DataType).
    static std::function<void(int Index, const QString& DataType)> RefreshDetails;

    // Steps of the browser, public for its tests.
    void OrganiseVFFiles();
    void UpdateDragDrop();
    void UpdateInternalDragDrop();
    void LBExtents();
    bool SelectedFilesChanged() const;
    bool SortCritChange() const;
    void UpdateMoveControls();
    void UpdateSortControls();
    void UpdateFileDetails();
    void UpdateGraphDetails();
    void MakeFileList();
    void MakeGraphList();
    void UpdateList();
    void ApplyButtonClick();
    void AddButtonClick();
    void AddAllButtonClick();
    void RemoveButtonClick();
    void ClearAllButtonClick();
    void AddFileButtonClick();
    void ViewNotesButtonClick();
    void RefreshButtonClick();
    // A drop of the selected rows of Source onto row Row of Target (a blank row: before the
    // first or after the last entry); false when the drop is refused.
    bool DropRows(TQELListBox* Source, TQELListBox* Target, int Row);
    // The close query of OK: false keeps the browser open.
    bool FormCloseQuery();

    int AvailableCount() const { return FAvailableCount; }
    int SelectedCount() const { return FSelectedCount; }
    int TotalSetsAdded() const { return FTotalSetsAdded; }
    // "Sorting files" or "Reversing files": the last rebuild of the available list.
    QString LastListAction() const { return FLastListAction; }

    TQELListBox* FileListBox = nullptr;
    TQELListBox* GraphListBox = nullptr;
    QLabel *AvailablePanel = nullptr, *SelectedPanel = nullptr, *TotalSetsLabel = nullptr,
           *TotalSetsPanel = nullptr;
    QLabel *HeaderValue = nullptr, *CreatedValue = nullptr, *LastModValue = nullptr, *SetsValue = nullptr,
           *DFValue = nullptr;
    QPushButton *AddButton = nullptr, *RemoveButton = nullptr, *AddAllButton = nullptr,
                *ClearAllButton = nullptr, *ViewNotesButton = nullptr, *ApplyButton = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr, *AddFileButton = nullptr,
                *RefreshButton = nullptr;
    QRadioButton *AlphaRadioButton = nullptr, *CDRadioButton = nullptr, *LMDRadioButton = nullptr,
                 *DFRadioButton = nullptr, *AscRadioButton = nullptr, *DesRadioButton = nullptr;
    QTimer* DragTimer = nullptr;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    int EntryOfRow(int row) const;
    // Scrolls one row down when row stands on the last visible row of list.
    void ShowRowBelow(TQELListBox* list, int row);
    // The lists' keys and the wheel, seen before the control with the focus.
    bool PreviewKey(QKeyEvent& event);
    bool PreviewWheel(QWheelEvent& event);

    int FAvailableCount = 0;
    int FSelectedCount = 0;
    int FTotalSetsAdded = 0;
    int FSortCriterion = 1;
    int FSortOrder = 1;
    int FActiveList = 1;
    int FAvailableExtent = 0, FSelectedExtent = 0;
    int FCreateScreenWidth = 0;
    // Rows of the last filled available list per progress-bar step.
    int FProgressIncrement = 1;
    bool FListClicked = false;
    bool FGoingUp = false;
    QString FLastListAction;
    // Per entry k at index k (index 0 a blank): paths, fitted headers, set and df texts, times.
    QStringList FAvPaths, FAvHeaders, FAvSets, FAvDF;
    QStringList FSelPaths, FSelHeaders, FSelSets, FSelDF;
    std::vector<double> FAvCreated, FAvModified, FSelCreated, FSelModified;
    std::vector<int> FSortIndex;
};

extern QPointer<TQELProfBrowse> QELProfBrowse;

// Gives the open-browser pointer and the refresh hook their start-up values.
void ResetProfBrowse();
