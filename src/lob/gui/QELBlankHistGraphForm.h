#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "histograms/BlankHistOptions.h"
#include "lob/gui/BlankHistWindowHost.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELRealSpinEdit;
class TQELSpinEdit;

// " Graph Options" of the blank histogram window: the X range (automatic or by hand with its
// partitions), the bins, the count axis, the summary label's position, the title and the minor
// ticks. Apply redraws the window behind it.
class TQELBlankHistGraph : public TQELScrollingOptionDialog, public qel::lob::BlankHistDialog {
    Q_OBJECT
public:
    explicit TQELBlankHistGraph(qel::lob::BlankHistWindowHost& Host);
    ~TQELBlankHistGraph() override;

    QDialog* Dialog() override { return this; }
    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    // True also while the last redraw failed (the histogram does not show the choices yet).
    bool GraphChanged() override;
    void UpdateSettings() override;
    // The last redraw failed: the histogram does not show the dialog's choices yet.
    bool RedrawFailed = false;
    void FitToScreen(int MaxHeight) override;
    // The outline removed and the position edits reloaded from the last drawing.
    void ResetGraph() override;
    void RewriteDecimal(QChar OldSep, QChar NewSep) override;

    void UpdateXAxisControls();
    void UpdateYControls();
    bool ValidXTickIntervals();
    bool ValidYTickIntervals();
    qel::BlankXAxis ExtractXValues() const;
    qel::BlankCountAxis ExtractYValues() const;
    void UpdateXTicks(bool Valid);
    // The dialog's controls as choices.
    qel::BlankGraphChoices Choices() const;

    void ApplyButtonClick();
    void XAutoRadioButtonClick();
    void XEditChange(bool Maximum);
    void XEditExit(bool Maximum);
    void ValueRadioButtonClick();
    void YAutoRadioButtonClick();
    void YmaxEditChange();
    void YmaxEditExit();
    void SetYmaxLimits();
    void PositionEnter();
    void PositionExit(bool XEdit);
    void TitleEditExit();
    void NumSpinEditExit();
    // Apply := OK enabled and a change.
    void ApplyRule();
    // Outlines the summary label on the window's picture, and removes the outline.
    void HighLightHist();
    void RemoveLabelOutline();

    bool BlankGraphXTicksValid = true, BlankGraphYTicksValid = true;
    bool BlankGraphXmaxOpen = false, BlankGraphXminOpen = false;
    bool BlankGraphLabelMarked = false;
    double BlankGraphLastXmin = 0, BlankGraphLastXmax = 0;
    qel::BlankGraphFlags Flags;
    qel::BlankXEditLimits XLimits;
    qel::BlankCountLimits YLimits;

    QScrollArea* GraphScrollBox = nullptr;
    QGroupBox* XAxisGroupBox = nullptr;
    QRadioButton* XAutoRadioButton = nullptr;
    QRadioButton* XManualRadioButton = nullptr;
    QLabel* XminLabel = nullptr;
    TQELRealSpinEdit* XminEdit = nullptr;
    QLabel* XmaxLabel = nullptr;
    TQELRealSpinEdit* XmaxEdit = nullptr;
    QLabel* XTickLabel = nullptr;
    QComboBox* XTickComboBox = nullptr;
    QGroupBox* CatGroupBox = nullptr;
    QRadioButton* ValueRadioButton = nullptr;
    QRadioButton* NumRadioButton = nullptr;
    QComboBox* ValueComboBox = nullptr;
    TQELSpinEdit* NumSpinEdit = nullptr;
    QGroupBox* YAxisGroupBox = nullptr;
    QRadioButton* YAutoRadioButton = nullptr;
    QRadioButton* YManualRadioButton = nullptr;
    QLabel* YmaxLabel = nullptr;
    TQELSpinEdit* YmaxEdit = nullptr;
    QLabel* YTickLabel = nullptr;
    QComboBox* YTickComboBox = nullptr;
    QGroupBox* IDPosGroupBox = nullptr;
    QLabel* IDXPosLabel = nullptr;
    TQELRealSpinEdit* IDXPosEdit = nullptr;
    QLabel* IDYPosLabel = nullptr;
    TQELRealSpinEdit* IDYPosEdit = nullptr;
    QLabel* TitleLabel = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QLabel* TickLabel = nullptr;
    QCheckBox* XTickCheckBox = nullptr;
    QCheckBox* YTickCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadLabelPosition();
    void ExitFocusedEdit();
    bool LabelsShown() const;
    qel::lob::BlankHistWindowHost& FHost;
    QPointer<QFrame> FOutline;
};
