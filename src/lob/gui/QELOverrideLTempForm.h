#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELSpinEdit;
class TQELLoBOutput;

// The working template's colours, fonts, line width, decimal sign, Y/X ratio, tick lengths and
// Y-axis label for the LoB/LoD plot: colours, fonts and monochrome at once, the rest on Apply or OK.
class TQELOverrideLTemp : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELOverrideLTemp(TQELLoBOutput* owner);
    ~TQELOverrideLTemp() override;

    // The opener's filling of the controls from the working template.
    void LoadFromTemplate();
    void Load() override { LoadFromTemplate(); }
    // Beside the plot window, vertically centred (the plot window's placement).
    void PlaceDialog() override;
    void FocusStart(int /*code*/) override { }
    // The controls' values into the working template (OK).
    void WriteToTemplate();
    // "S", "P" or "C" of the chosen decimal button.
    QString ChosenDecSep() const;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ApplyButtonClick();
    // The label texts follow a changed decimal sign of the working template (no control used).
    static void UpdateLabels();

    QScrollArea* ScrollBox = nullptr;
    QCheckBox* MonoCheckBox = nullptr;
    QPushButton *BGColorButton = nullptr, *GraphColorButton = nullptr, *TitleColorButton = nullptr,
                *LabelColorButton = nullptr;
    QPushButton *TickFontButton = nullptr, *AxisFontButton = nullptr, *TitleFontButton = nullptr,
                *LabelFontButton = nullptr;
    TQELSpinEdit *AxesWidthSpinEdit = nullptr, *AspectSpinEdit = nullptr, *MajorSpinEdit = nullptr,
                 *MinorSpinEdit = nullptr;
    QRadioButton *SysRadioButton = nullptr, *PeriodRadioButton = nullptr, *CommaRadioButton = nullptr;
    QLineEdit* YErrorEdit = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    void done(int r) override;

private:
    void BuildControls();
    void Changed();
    void UpdateLoB(bool MoveFocus);
    void ColorButtonClick(int Which);
    void FontButtonClick(int Slot);
    void ExitEdits();

    TQELLoBOutput* FOwner;
};
