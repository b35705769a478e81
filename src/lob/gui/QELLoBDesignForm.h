#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"

#include <QChar>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELRealSpinEdit;
class TQELSpinEdit;
class TQELLoBOutput;
class TQELDataTypePreview;
class TQELSymbols;
namespace qel {
class DialogPopups;
}

// The LoB/LoD plot's design options: title, X range, maximum relative frequency, labels and
// their positions, intervals, minor ticks and the X-axis label, applied to the plot behind it.
class TQELLoBDesign : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELLoBDesign(TQELLoBOutput* owner);
    ~TQELLoBDesign() override;

    QStringList TickValues;

    // The opener's filling of every control from the plot settings.
    void LoadFromSettings();
    void Load() override { LoadFromSettings(); }
    // At the right edge of the screen, vertically centred.
    void PlaceDialog() override;
    void FocusStart(int code) override { ScrollToPage(code); }
    void ScrollToPage(int Page);
    void FitToScreen();
    // After a display change: fitted from the top again, the label positions back to the drawn
    // ones within the new plot's limits, no X axis change pending.
    void FitAfterDisplayChange();
    bool ValidLoBIntervals();
    void UpdateXAxisControls();
    void UpdateXTicks(bool Valid);
    std::array<int, 8> DecodeAxisValues() const;
    bool XAxisChanged();
    // True also while the last redraw failed (the plot does not show the choices yet).
    bool GraphChanged() override;
    // The last redraw failed: the plot does not show the dialog's choices yet.
    bool RedrawFailed = false;
    void UpdateSettings() override;
    void InitialiseIDControls(int Index);
    void HighLightLine();
    void ResetGraph();
    void ApplyButtonClick();
    void UpdateDecimal(QChar Old, QChar New);
    // The focus is on a label radio button or position edit.
    bool FocusedOnLabelControls() const;

    QScrollArea* GraphScrollBox = nullptr;
    QGroupBox *TitleGroupBox = nullptr, *XAxisGroupBox = nullptr, *IDPosGroupBox = nullptr,
              *XLabelGroupBox = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QCheckBox* TitleCheckBox = nullptr;
    QRadioButton *XAutoRadioButton = nullptr, *XManualRadioButton = nullptr;
    QLabel *XmaxLabel = nullptr, *XminLabel = nullptr, *XTickLabel = nullptr;
    TQELRealSpinEdit *XmaxEdit = nullptr, *XminEdit = nullptr;
    QComboBox* XTickComboBox = nullptr;
    TQELSpinEdit* HeightSpinEdit = nullptr;
    QLineEdit *LoBEdit = nullptr, *LoDEdit = nullptr;
    QCheckBox* LabelsCheckBox = nullptr;
    QRadioButton *LoBRadioButton = nullptr, *LoDRadioButton = nullptr;
    QLabel *IDXLabel = nullptr, *IDYLabel = nullptr;
    TQELRealSpinEdit *IDXPosEdit = nullptr, *IDYPosEdit = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QLabel* StyleLabel = nullptr;
    QComboBox* StyleComboBox = nullptr;
    QCheckBox *XTickCheckBox = nullptr, *YTickCheckBox = nullptr;
    QLineEdit* XLabelEdit = nullptr;
    QPushButton *XSymbolsButton = nullptr, *XPreviewButton = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

    TQELSymbols* Symbols = nullptr;
    TQELDataTypePreview* Preview = nullptr;
    void XSymbolsButtonClick();
    void XPreviewButtonClick();
    // Hides the symbol card (and puts the dialog back at the screen's right edge) or the preview.
    void ClosePopup();

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Changed();
    void XEditChange(bool Max);
    void XEditExit(TQELRealSpinEdit* Edit);
    void PositionEditChange(TQELRealSpinEdit* Edit);
    void PositionEditExit(TQELRealSpinEdit* Edit, bool X);
    void LabelEditExit(QLineEdit* Edit, bool LoB);
    int SelectedLabel() const;

    TQELLoBOutput* FOwner;
    qel::DialogPopups* FPopups = nullptr;
    double DesignLastXmin = -1e9, DesignLastXmax = -1e9;
};
