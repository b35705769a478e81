#pragma once

#include "graph/gui/GraphOptionDialogs.h"
#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "graphdialogs/GraphOptions.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELGraph;
class TQELNumEdit;
class TQELRealSpinEdit;
class TQELSpinEdit;

// The graph options dialog: the display settings the open graph keeps for the graph type on show
// (title, kind and places of the function IDs, data and symbol sizes, bands, minor ticks and, on
// the CV graph, reference line, marks, vertical lines and true replication).
class TQELGrGraph : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELGrGraph(TQELGraph* owner);
    ~TQELGrGraph() override;

    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void GraphRedrawn() override;
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator) override;

    qel::GraphChoices Choices() const;
    void UpdateIDControls();
    void HighLightVF(int Index);
    void ResetGraph();
    void UpdateDataImage();
    void RefreshControls();
    void ApplyButtonClick();
    // Apply's redraw: the choices written, the graph drawn, the controls that follow it refreshed.
    void RedrawApplied(bool kindClick, int type);
    void UpdateApply();
    // After Apply: the control focused before it enters again by way of Cancel.
    void FocusThroughCancel(QWidget* focused);
    // The type the dialog works on.
    int GraphTypeShown() const { return FType; }

    QScrollArea* GraphScrollBox;
    QCheckBox* TitleCheckBox;
    QGroupBox* IDPosGroupBox;
    QLabel *IDNoLabel, *IDXPosLabel, *IDYPosLabel, *XPosLabel, *YPosLabel;
    TQELSpinEdit* IDNoSpinEdit;
    TQELRealSpinEdit *IDXPosEdit, *IDYPosEdit, *XPosEdit, *YPosEdit;
    QCheckBox* TableCheckBox;
    QGroupBox* DataGroupBox;
    QCheckBox* DataCheckBox;
    QLabel *SizeLabel, *SizeNoLabel, *DataSizeLabel;
    TQELSpinEdit *SizeNoSpinEdit, *DataSizeSpinEdit;
    QFrame* DataPanel;
    QLabel* DataImage;
    QCheckBox* CICheckBox;
    QLabel* StyleLabel;
    QComboBox* StyleComboBox;
    QLabel* TickLabel;
    QCheckBox *XTickCheckBox, *YTickCheckBox;
    QGroupBox* CVGroupBox;
    QCheckBox *RefLineCheckBox, *RefMarksCheckBox, *RangeLinesCheckBox;
    QLabel *RefLineLabel, *RefMark1Label, *RefMark2Label, *RefSizeLabel, *Range1Label, *Range2Label;
    TQELRealSpinEdit* RefLineEdit;
    TQELNumEdit *RefMark1Edit, *RefMark2Edit, *Range1Edit, *Range2Edit;
    TQELSpinEdit* RefSizeSpinEdit;
    QLabel *ReplLabel, *ReplNoLabel, *ReplicationLabel;
    TQELSpinEdit *ReplNoSpinEdit, *ReplSpinEdit;
    QWidget* LowerPanel;
    QGroupBox* IDGroupBox;
    QRadioButton *NoIDRadioButton, *LongIDRadioButton, *CharIDRadioButton, *DataIDRadioButton;
    QPushButton *ApplyButton, *OKButton, *CancelButton, *HelpButton;

    static QSize ScreenSizeOverride;

protected:
    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void LoadDataSection();
    void LoadCVSection();
    void FocusChanged(QWidget* old, QWidget* now);
    void CommitEdit(QWidget* edit);
    void CommitAll();
    // The exit rule of a real edit applied to its text.
    void TidyEdit(QWidget* edit);
    void EnterControl(QWidget* now);
    bool IsHighlightControl(QWidget* w) const;
    void RefreshHighlight();
    void FocusTo(QWidget* w);
    int Kind() const;
    int TableIndex() const;
    void NoIDRadioButtonClick();
    void IDNoSpinEditChange();
    void TableCheckBoxClick();
    void DataCheckBoxClick();
    void SizeNoSpinEditChange();
    void ReplNoSpinEditChange();
    void ReplSpinEditChange();
    void CICheckBoxClick();
    void RefLineCheckBoxClick();
    void RefMarksCheckBoxClick();
    void RangeLinesCheckBoxClick();
    void KindAvailability(bool longAndChar, bool dataTable);
    void ClearIDControls();
    void ClearTableControls();
    void SetPositionEdit(TQELRealSpinEdit* edit, double low, double high, double value, int width);
    QSize ScreenSize() const;

    TQELGraph* FOwner;
    int FType = 1;
    bool FReplicationChanged = false;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;
};

extern QPointer<TQELGrGraph> QELGrGraph;
// The inverted frame around the highlighted function's ID label is on the graph image.
extern bool LabelBoxShown;
// The next change of the ID number spin edit is not acted on.
extern bool IgnoreIDNoChange;

namespace qel {

// Function k's curve drawn over the picture three pens wide, and its label framed in inverting pen.
void DrawHighlightedCurve(QImage& picture, int k);
void FrameFunctionLabel(QImage& picture, const QRect& label);

} // namespace qel
