#pragma once

#include "graphdialogs/BrowserHandOver.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQELHistPlot;
class TQELListBox;
class TQELRealSpinEdit;

// The window's comparison file as the last Apply or OK took it.
extern THistConfigComp HistWindowComp;

// What the histogram window draws: the plot type, the sets, the means, the error sources, the
// biological CV and the X-axis range mode, held as pending choices until Apply or OK.
class TQELHistConfig : public QDialog {
    Q_OBJECT
public:
    TQELHistConfig(TQELHistPlot* Owner);
    ~TQELHistConfig() override;

    int Tag = 0;
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;

    // Pending state.
    int ConfigDesignCode = 0;
    int ConfigNumMeans = 0;
    std::array<double, 6> ConfigMeans {};
    bool MeansNeedSorting = false;
    std::array<int, 6> ConfigSetNumbers {};
    std::array<double, 6> ConfigSetMeans {};
    double ConfigBVCV = 10, ConfigUserCV1 = 5, ConfigUserCV2 = 10;
    int ConfigXRangeMode = 1;
    bool ConfigXAxisSet = true;
    double ConfigHistXMin = 0, ConfigHistXMax = 0, ConfigErrXMin = 0, ConfigErrXMax = 0;
    std::array<int, 8> ConfigXScale {};
    THistConfigComp Comp;
    int ConfigAvailCount = 0, ConfigSelCount = 0, ConfigActiveList = 1;
    // The last focus change came from a mouse press in a set list.
    bool ConfigListClicked = false;

    static QString ConvReal(const QString& Str);

    void UpdateGraphType();
    bool GraphChanged() const;
    void UpdateValueStatus(int Index);
    void UpdateSelMeans();
    void SortMeans();
    void SortIfNeeded();
    void EnableSelMeans();
    void DisableSelMeans();
    void EnableRanges();
    void DisableRanges();
    void SpinEditExit(int Index);
    void CVEditExit(TQELRealSpinEdit* Edit);
    void UpdateErrorCheckBox(int Index);
    void ErrorCheckBoxClick(int Index);
    void UpdateHEGraph(int Index);
    void UpdateSettings(int Index);
    void ApplyButtonClick();
    void HistRadioButtonClick();
    void NeatRadioButtonClick();
    void CopySetsButtonClick();
    void CVEditChange(int Which);
    void UpdateValidRange();
    bool UpdateXAxis();
    void ManualButtonClick();
    // The X-axis range dialog over this one, and its OK or Cancel drawn.
    void XRangeDialog();
    // The X-range dialog over the dialog's button panel.
    void PlaceXRange(QDialog* x) const;
    void OpenButtonClick();
    void BrowseButtonClick();
    // A comparison file the checks accepted into Comp.
    void TakeComparison();
    // Shows the type's captions; Histogram, Predicted Error or Biological.
    void ShowTypeCaptions();
    int ChosenType() const; // 0 histogram, 1 predicted error, 2 biological
    void SetOKAndRanges(bool On);
    void FollowApply();

    // Set lists.
    void MakeSetsList();
    void UpdateDragDrop();
    void UpdateMoveControls();
    void MoveToSelected(bool Keyboard);
    void MoveToAvailable(bool Keyboard, bool FocusAvailable);
    void AddButtonClick();
    void AddAllButtonClick();
    void RemoveButtonClick();
    void ClearAllButtonClick();
    int SelectedEntries(const TQELListBox* List) const;
    // Dragging sets between the lists: a list never takes a drop from itself; the Available list
    // takes one from the Selected list while it has entries, the Selected list one from the
    // Available list while the chosen entries still fit.
    bool AvailListBoxDragOver(const QObject* Source) const;
    bool SelListBoxDragOver(const QObject* Source) const;
    // The other list takes drops while a drag from List runs (an empty one is disabled again after).
    void ListStartDrag(TQELListBox* List);
    void ListEndDrag(TQELListBox* List);
    void ListDragDrop(TQELListBox* Target);
    // The set lists' keys and the wheel over the dialog: true when used (the event is swallowed).
    bool SetListKey(const QKeyEvent& Event);
    void SetListWheel(bool Down);
    // A click on Row of List while it is the active control: the blank tail puts caret and
    // selection on the last entry, the blank head on entry 1.
    void ListClick(TQELListBox* List, int Row);
    // A scroll of the focused Available list takes a caret off the blank rows.
    void AvailListBoxScroll();

    QGroupBox* PlotTypeBox = nullptr;
    QRadioButton* HistRadioButton = nullptr;
    QRadioButton* ErrorRadioButton = nullptr;
    QRadioButton* BiologicalRadioButton = nullptr;
    QLabel* BVLabel = nullptr;
    TQELRealSpinEdit* BVSpinEdit = nullptr;
    QCheckBox* BVSaveCheckBox = nullptr;
    QGroupBox* RangeGroupBox = nullptr;
    QRadioButton* NeatRadioButton = nullptr;
    QRadioButton* ExpRadioButton = nullptr;
    QRadioButton* FullRadioButton = nullptr;
    QPushButton* ManualButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QLabel* DataTransLabel = nullptr;
    QLabel* SDTransLabel = nullptr;
    QGroupBox* SelSetGroupBox = nullptr;
    QLabel* AvailLBLabel = nullptr;
    QLabel* SelLBLabel = nullptr;
    TQELListBox* AvailListBox = nullptr;
    TQELListBox* SelListBox = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* AddAllButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* ClearAllButton = nullptr;
    QGroupBox* SelMeanGroupBox = nullptr;
    std::array<QLabel*, 6> ValLabel {};
    std::array<TQELRealSpinEdit*, 6> ValSpinEdit {};
    std::array<QCheckBox*, 6> ValCheckBox {};
    QPushButton* CopySetsButton = nullptr;
    QGroupBox* ErrorGroupBox = nullptr;
    QCheckBox* User1CheckBox = nullptr;
    QCheckBox* User2CheckBox = nullptr;
    TQELRealSpinEdit* User1SpinEdit = nullptr;
    TQELRealSpinEdit* User2SpinEdit = nullptr;
    QCheckBox* CurrFileCheckBox = nullptr;
    QCheckBox* OtherFileCheckBox = nullptr;
    QLabel* FileLabel = nullptr;
    QLineEdit* FileEdit = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* OpenButton = nullptr;

    // The error boxes by source number 1..4.
    QCheckBox* ErrorBox(int Source) const;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens the set, mean and error columns until their captions and numbers fit the font.
    void FitToFont();
    // Starts a drag from List once the pressed mouse moved far enough.
    bool ListMouse(TQELListBox* List, QEvent* Event);
    QPoint FPressPoint;
    TQELListBox* FPressList = nullptr;
    TQELHistPlot* FWindow;
};

extern QPointer<TQELHistConfig> QELHistConfig;
// 1 when the X-axis pop-up entry opened the configure dialog, else 0.
extern int ConfigFocus;
