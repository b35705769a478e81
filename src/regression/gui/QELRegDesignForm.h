#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "numeric/AxisLayout.h"
#include "regression/RegressionDesignChoices.h"
#include "regression/gui/RegressionWindowHost.h"

#include <QStringList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class TQELDataTypePreview;
class TQELNumEdit;
class TQELRealSpinEdit;
class TQELSpinEdit;
class TQELSymbols;

namespace qel {
class DialogPopups;
}

// The regression window's plot options for the plot kind on display (RegGraphKind): axis ranges
// and ticks, title and label, identification and positions, minor ticks, data symbols, reference
// lines and axis labels. It edits qel::RegWindow() and redraws through qel::RegHost().
//
// The window's design command: new TQELRegDesign(window) (built for RegGraphKind, Tag 0),
// setWindowTitle(" Design Options"), Load(), FocusStart(RegDesignFocus) (focus, Apply disabled,
// Tag 1), FormLeft, exec(); after OK CommitOnOK(); after Cancel it restores its copy and redraws
// when that differs.
class TQELRegDesign : public TQELScrollingOptionDialog, public qel::RegressionCompanion {
    Q_OBJECT
public:
    explicit TQELRegDesign(QWidget* owner);
    ~TQELRegDesign() override;

    // qel::GraphOptionDialog
    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    // True also while the last redraw failed (the plot does not show the choices yet).
    bool GraphChanged() override;
    // The last redraw failed: the plot does not show the dialog's choices yet.
    bool RedrawFailed = false;
    void UpdateSettings() override;

    // qel::RegressionCompanion
    QWidget* CompanionWidget() override { return this; }
    void FitToScreen() override;
    void ReapplyHighlight() override;
    void ReloadPositions() override;
    void RewriteDecimal(QChar OldSep, QChar NewSep) override;

    // After OK: a change is stored (positions reset when an axis moved) and drawn; otherwise the
    // texts are stored all the same.
    void CommitOnOK();

    void ApplyButtonClick();
    void ResetGraph();
    void HighLightLabel();
    void HighLightLine();
    void HighLightTable();

    void UpdateXAxisControls();
    void UpdateYAxisControls();
    double GetRegXLimit() const;
    double GetRegYLimit() const;
    bool ValidRegIntervals(int Index);
    bool ValidCRIntervals(int Index);
    void UpdateXTicks(bool Valid);
    void UpdateYTicks(bool Valid);
    // The layout of axis Index (1 X, 2 Y) from its selected item and minimum; false without one.
    bool DecodeAxisValues(int Index, qel::AxisDescription& Layout) const;
    bool XYAxesChanged();

    void InitialiseIDControls();
    void UpdateIDControls();
    void UpdateIDPos(int Index);
    void EnableID();
    void DisableID();

    // The controls as plain values, and the settings of the kind shown they are compared with.
    qel::RegDesignChoices Choices() const;
    qel::RegDesignShown Shown() const;
    // Apply enabled exactly while OK is and the controls differ from the settings.
    void ApplyState();
    int Kind() const;
    // The plot kind the dialog was built for (fixed at creation).
    int FKind = 1;
    QStringList TickValues;
    bool XL = true;
    bool UpdatingIDs = false;

    QScrollArea* GraphScrollBox = nullptr;
    QWidget* LowerPanel = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    QGroupBox* IDGroupBox = nullptr;
    QRadioButton *NoIDRadioButton = nullptr, *LongIDRadioButton = nullptr, *CharIDRadioButton = nullptr;

    QGroupBox *XAxisGroupBox = nullptr, *YAxisGroupBox = nullptr;
    QRadioButton *XAutoRadioButton = nullptr, *XManualRadioButton = nullptr, *YAutoRadioButton = nullptr,
                 *YManualRadioButton = nullptr;
    QLabel *XmaxLabel = nullptr, *XminLabel = nullptr, *XTickLabel = nullptr, *YmaxLabel = nullptr,
           *YminLabel = nullptr, *YTickLabel = nullptr;
    TQELRealSpinEdit *XmaxEdit = nullptr, *XminEdit = nullptr, *YmaxEdit = nullptr, *YminEdit = nullptr;
    QComboBox *XTickComboBox = nullptr, *YTickComboBox = nullptr;

    QGroupBox* AxisGroupBox = nullptr;
    QCheckBox *OriginCheckBox = nullptr, *LogCheckBox = nullptr;

    QGroupBox* TitleGroupBox = nullptr;
    QLabel *TitleLabel = nullptr, *LabelLabel = nullptr, *XLabel = nullptr, *YLabel = nullptr;
    QLineEdit *TitleEdit = nullptr, *LabelEdit = nullptr;
    QCheckBox *TitleCheckBox = nullptr, *LabelCheckBox = nullptr;
    TQELRealSpinEdit *XEdit = nullptr, *YEdit = nullptr;

    QGroupBox* CharIDGroupBox = nullptr;
    QRadioButton *NumIDRadioButton = nullptr, *UCIDRadioButton = nullptr, *LCIDRadioButton = nullptr,
                 *UserIDRadioButton = nullptr;
    QLabel* RegLabels[6] = {};
    QLineEdit* RegEdits[6] = {}; // Reg1Edit .. Reg5Edit at 1..5
    QLabel* TableLabel = nullptr;
    QLineEdit* TableEdit = nullptr;
    QGroupBox* IDPosGroupBox = nullptr;
    QLabel *IDNoLabel = nullptr, *IDXPosLabel = nullptr, *IDYPosLabel = nullptr, *XPosLabel = nullptr,
           *YPosLabel = nullptr;
    TQELSpinEdit* IDNoSpinEdit = nullptr;
    TQELRealSpinEdit *IDXPosEdit = nullptr, *IDYPosEdit = nullptr, *XPosEdit = nullptr, *YPosEdit = nullptr;
    QCheckBox* TableCheckBox = nullptr;
    int IDNoTag = 1; // the ID number last chosen

    QLabel* TickLabel = nullptr;
    QCheckBox *XTickCheckBox = nullptr, *YTickCheckBox = nullptr;

    QGroupBox* DataGroupBox = nullptr;
    QComboBox* DataStyleComboBox = nullptr;
    TQELSpinEdit* DataSizeSpinEdit = nullptr;

    QGroupBox* RefGroupBox = nullptr;
    QCheckBox *HRangeLinesCheckBox = nullptr, *VRangeLinesCheckBox = nullptr;
    QLabel *HRange1Label = nullptr, *HRange2Label = nullptr, *VRange1Label = nullptr, *VRange2Label = nullptr;
    TQELNumEdit *HRange1Edit = nullptr, *HRange2Edit = nullptr, *VRange1Edit = nullptr,
                *VRange2Edit = nullptr;

    QGroupBox *XLabelGroupBox = nullptr, *YLabelGroupBox = nullptr;
    QLineEdit *XLabelEdit = nullptr, *YLabelEdit = nullptr;
    QPushButton *XSymbolsButton = nullptr, *YSymbolsButton = nullptr, *XPreviewButton = nullptr,
                *YPreviewButton = nullptr;

    TQELSymbols* Symbols = nullptr;
    TQELDataTypePreview* Preview = nullptr;

protected:
    void done(int result) override;

private:
    void BuildControls();
    void BuildAxisGroups(QWidget* content);
    void BuildTitleGroup(QWidget* content);
    void BuildCharIDGroup(QWidget* content);
    void BuildLowerGroups(QWidget* content);
    void BuildLowerPanel();
    void Connect();
    void ConnectAxes();
    void ConnectIDs();
    void ReduceForResiduals();
    // Runs the exit rule of the control that has the focus (before Apply and OK).
    void ExitActiveControl();
    void PopupRelease();
    void PositionExit(TQELRealSpinEdit* edit);
    // IDStyle of the checked identification button, -1 when none.
    int CheckedIDStyle() const;
    int CheckedCharKind() const;
    void SetIDNo(int n);
    void IDNoChanged();
    void NoIDRadioButtonClick();
    void NumIDRadioButtonClick();
    void LabelEditChanged();
    void TitleEditChanged();
    void SymbolsButtonClick(bool xAxis);
    int LabelScrollTarget(bool xAxis) const;
    void PreviewButtonClick(bool xAxis);
    void FocusChanged(QWidget* old, QWidget* now);
    bool TextsStorable();
    void UpdateAxisControls(int Index);
    void LoadLabelPosition();
    void AxisEditChanged(int Index, bool maxEdit);
    void SetHighlightAround(const QRect& bounds, int code);

    qel::DialogPopups* FPopups = nullptr;
    double LastXMin = 0, LastXMax = 0, LastYMin = 0, LastYMax = 0;
    bool HighlightDrawn = false;
    bool FBuilt = false;
};

extern QPointer<TQELRegDesign> QELRegDesign;
