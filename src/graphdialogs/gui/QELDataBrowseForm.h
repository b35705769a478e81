#pragma once

#include "graphdialogs/gui/BrowserWindow.h"
#include "settings/ProgramDefaults.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;

// The program's own chooser of data, SD and regression files under the program folder, with
// their header details, sorting, limits by data type and kind, and their notes.
//
// Tag: 1 open a file, 2 new graph, 3 histogram comparison file, 4 and 5 regression X and Y
// weighting function, 6 Bland-Altman normalising function. Opening protocol: fill
// DataFileDetails with TQELMain::GetDataFileDetails as the Tag requires, create the browser with
// the Tag (it sets the caption, open-button caption and help contexts of its Tag), exec(), read
// ResultTag() (the chosen item, or -1) and ChosenPath(), delete it. For Tags 2 to 6 the choice is
// checked and handed over (graphdialogs/BrowserHandOver.h) before the browser closes.
class TQELDataBrowse : public qel::BrowserWindow {
    Q_OBJECT
public:
    // OpenDataType: the open document's data type (Tags 3 to 6).
    TQELDataBrowse(QWidget* owner, int Tag, const QString& OpenDataType = QString());
    ~TQELDataBrowse() override;

    // Refills DataFileDetails for the Refresh button: GetDataFileDetails(Index, DataType).
    static std::function<void(int Index, const QString& DataType)> RefreshDetails;
    // Clock (12/24), date style and notes scheme the browser shows with.
    static int ClockHours;
    static QString DateStyle;
    static qel::NotesFontScheme NotesScheme;

    int Tag() const { return FTag; }
    // After closing: the chosen item index (1 or more), or -1.
    int ResultTag() const { return FResultTag; }

    // Steps of the browser, public for its tests.
    void ExtractFileDetails() override;
    void LimitFileDetails();
    void MakeFileList() override;
    void UpdateList();
    bool SortCritChange() const;
    void UpdateControls() override;
    void UpdateFileDetails() override;
    void ApplyButtonClick();
    void RefreshButtonClick();
    void NotesButtonClick();
    void DTCheckBoxClick();
    void AllRadioButtonClick();
    // The close query of the open button: false keeps the browser open.
    bool FormCloseQuery();

    int FileCount() const { return FFileCount; }
    // The file numbers shown, in list order (1-based file numbers).
    std::vector<int> ListedFiles() const;
    // The file number of the selected item; 0 when none.
    int SelectedFile() const;

    TQELListBox* FileListBox() const { return FList; }
    QLabel* FoundPanel() const { return FFoundPanel; }
    // The folder the files were looked for in (with its subfolders).
    QLabel* FolderPanel() const { return FFolderPanel; }
    QLabel* DTValue() const { return FDTValue; }
    QLabel* HeaderValue() const { return FHeaderValue; }
    QLabel* FileTypeValue() const { return FFileTypeValue; }
    QLabel* SetsValue() const { return FSetsValue; }
    QLabel* SetsLabel() const { return FSetsLabel; }
    QRadioButton* AlphaRadioButton() const { return FAlpha; }
    QRadioButton* CDRadioButton() const { return FCD; }
    QRadioButton* LMDRadioButton() const { return FLMD; }
    QRadioButton* DFRadioButton() const { return FDF; }
    QRadioButton* AscRadioButton() const { return FAsc; }
    QRadioButton* DesRadioButton() const { return FDes; }
    QRadioButton* AllRadioButton() const { return FAll; }
    QRadioButton* DataRadioButton() const { return FData; }
    QRadioButton* SDRadioButton() const { return FSD; }
    QRadioButton* RegRadioButton() const { return FReg; }
    QCheckBox* DTCheckBox() const { return FDTCheck; }
    QComboBox* DTComboBox() const { return FDTCombo; }
    QPushButton* ApplyButton() const { return FApply; }
    QPushButton* RefreshButton() const { return FRefresh; }
    QPushButton* NotesButton() const { return FNotes; }
    QPushButton* OpenButton() const { return FOpen; }
    QPushButton* CloseButton() const { return FClose; }
    // "Sorting files" or "Reversing files": the last list rebuild (empty when none).
    QString LastListAction() const { return FLastListAction; }

    void done(int result) override;

private:
    void BuildForm();
    int CheckedSortKind() const;
    int CheckedSortOrder() const;
    QString CheckedKind() const;

    int FTag = 1;
    QString FOpenDataType;
    int FResultTag = -1;
    int FFileCount = 0;
    int FSortKind = 1;
    bool FLimitType = false, FLimitKind = false;
    QString FTypeInForce, FKindInForce;
    QString FLastListAction;
    // Per file k at index k (index 0 a blank): full and fitted data types, fitted headers, kinds,
    // counts.
    QStringList FTypes, FFullTypes, FHeaders, FKinds, FSetsText, FObsText, FDFText;

    QLabel *FDTValue = nullptr, *FHeaderValue = nullptr, *FFileTypeValue = nullptr, *FCreatedValue = nullptr,
           *FLastModValue = nullptr, *FSetsValue = nullptr, *FObsValue = nullptr, *FDFValue = nullptr;
    QLabel *FSetsLabel = nullptr, *FObsLabel = nullptr, *FDFLabel = nullptr, *FFoundPanel = nullptr,
           *FFolderPanel = nullptr;
    QRadioButton *FAlpha = nullptr, *FCD = nullptr, *FLMD = nullptr, *FDF = nullptr, *FAsc = nullptr,
                 *FDes = nullptr, *FAll = nullptr, *FData = nullptr, *FSD = nullptr, *FReg = nullptr;
    QCheckBox* FDTCheck = nullptr;
    QComboBox* FDTCombo = nullptr;
    QPushButton *FApply = nullptr, *FRefresh = nullptr, *FClose = nullptr, *FHelp = nullptr,
                *FNotes = nullptr, *FOpen = nullptr;
    QWidget* FLowerPanel = nullptr;
};

extern QPointer<TQELDataBrowse> QELDataBrowse;

// Gives the browser's refresh hook, clock, date style and notes scheme their start-up values.
void ResetDataBrowseSettings();
