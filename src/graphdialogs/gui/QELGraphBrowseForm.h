#pragma once

#include "graphdialogs/gui/BrowserWindow.h"

#include <QPointer>

class QCheckBox;
class QComboBox;

// The program's chooser of graph files under the program folder (the records of
// GraphFileDetails), with their details, sorting, limits by data type and lock state, their notes
// and the report of their function files. Protocol: fill GraphFileDetails
// (GetGraphFileDetails(2)), create the browser, set OpenButton's caption and help context,
// exec(); a Tag() above 0 afterwards means ChosenPath() was chosen; delete it.
class TQELGraphBrowse : public qel::BrowserWindow {
    Q_OBJECT
public:
    explicit TQELGraphBrowse(QWidget* owner);
    ~TQELGraphBrowse() override;

    int Tag() const { return FTag; }

    // Steps of the browser, public for its tests.
    void ExtractFileDetails() override;
    void LimitFileDetails();
    void UpdateControls() override;
    void UpdateFileDetails() override;
    void MakeFileList() override;
    void UpdateList();
    // Non-zero when the controls differ from the sort and filter in force.
    int SortCritChange() const;
    void ApplyButtonClick();
    void RefreshButtonClick();
    void NotesButtonClick();
    void DetailsButtonClick();
    void DTCheckBoxClick();
    // The close query of OK: false keeps the browser open.
    bool FormCloseQuery();

    int GraphCount() const { return FGraphCount; }
    // The entry numbers shown, in list order.
    std::vector<int> ListedEntries() const;
    // "Sorting graphs", "Reversing graphs" or "Updating display": the last rebuild.
    QString LastListAction() const { return FLastListAction; }

    TQELListBox* FileListBox = nullptr;
    QLabel *DTValue = nullptr, *HeaderValue = nullptr, *FileTypeValue = nullptr, *CreatedValue = nullptr,
           *LastModValue = nullptr, *VFValue = nullptr, *FoundPanel = nullptr;
    QPushButton *DetailsButton = nullptr, *NotesButton = nullptr, *OpenButton = nullptr,
                *ApplyButton = nullptr, *RefreshButton = nullptr, *CloseButton = nullptr,
                *HelpButton = nullptr;
    QRadioButton *AlphaRadioButton = nullptr, *CDRadioButton = nullptr, *LMDRadioButton = nullptr,
                 *AscRadioButton = nullptr, *DesRadioButton = nullptr, *AllRadioButton = nullptr,
                 *UnlockedRadioButton = nullptr, *LockedRadioButton = nullptr;
    QCheckBox* DTCheckBox = nullptr;
    QComboBox* DTComboBox = nullptr;
    QWidget* LowerPanel = nullptr;

    void done(int result) override;

private:
    void BuildForm();
    int CheckedCriterion() const;
    QString CheckedLockText() const;
    bool ReadNotes(const QString& path);

    int FTag = -1;
    int FGraphCount = 0;
    int FSortCriterion = 1;
    // Filter in force and the one wanted by the last Apply.
    bool FTypeOn = false, FLockOn = false, FWantTypeOn = false, FWantLockOn = false;
    QString FType, FLock, FWantType, FWantLock;
    QString FLastListAction;
    // Per entry k at index k (0 a blank): full and fitted data types, fitted descriptions, lock
    // texts, function counts.
    QStringList FFullTypes, FTypes, FDescriptions, FLocks, FCounts;
};

extern QPointer<TQELGraphBrowse> QELGraphBrowse;

void ResetGraphBrowse();
