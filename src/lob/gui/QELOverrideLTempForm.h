#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "settings/GraphTemplateText.h"

#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELSpinEdit;
class TQELLoBOutput;

// The working template's colours, fonts, line width, decimal sign, Y/X ratio, tick lengths and
// Y-axis label for the LoB/LoD plot: colours, fonts and monochrome at once, the rest on Apply or OK.
// Another plot's override dialog derives from it and answers the hooks for its own plot.
class TQELOverrideLTemp : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELOverrideLTemp(TQELLoBOutput* owner);
    ~TQELOverrideLTemp() override;

    // The opener's filling of the controls from the working template.
    virtual void LoadFromTemplate();
    void Load() override { LoadFromTemplate(); }
    // Beside the plot window, vertically centred (the plot window's placement).
    void PlaceDialog() override;
    // As high as its controls need, at most MaxHeight; the scroll bar shows only when they do not fit.
    void FitToContent(int MaxHeight);
    void FocusStart(int /*code*/) override { }
    // The controls' values into the working template (OK).
    void WriteToTemplate();
    // The controls' values over T: line width, tick lengths, decimal sign, Y/X ratio and texts.
    virtual void WriteValues(TGraphTemplate& T);
    // "S", "P" or "C" of the chosen decimal button.
    QString ChosenDecSep() const;
    // True also while the last redraw failed (the plot does not show the template yet).
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ApplyButtonClick();
    // The label texts follow a changed decimal sign of the working template (no control used).
    static void UpdateLabels();

    QScrollArea* ScrollBox = nullptr;
    QCheckBox* MonoCheckBox = nullptr;
    QPushButton *BGColorButton = nullptr, *GraphColorButton = nullptr, *TitleColorButton = nullptr,
                *LabelColorButton = nullptr, *HDataColorButton = nullptr;
    QPushButton *TickFontButton = nullptr, *AxisFontButton = nullptr, *TitleFontButton = nullptr,
                *LabelFontButton = nullptr;
    TQELSpinEdit *AxesWidthSpinEdit = nullptr, *AspectSpinEdit = nullptr, *MajorSpinEdit = nullptr,
                 *MinorSpinEdit = nullptr;
    QRadioButton *SysRadioButton = nullptr, *PeriodRadioButton = nullptr, *CommaRadioButton = nullptr;
    QLineEdit* YErrorEdit = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    // The last redraw failed: the plot does not show the working template yet.
    bool RedrawFailed = false;

protected:
    // A histogram's dialog: with the "Histogram" colour button and the " G&raph Labels " group
    // (LabelsGrid, the Y-axis label in its first row).
    TQELOverrideLTemp(QWidget* owner, const char* name, bool histogram);
    void done(int r) override;

    // The plot's answers: its title and labels shown, a labels colour or font that shows, the
    // font dialog's Apply offered for the label font, the redraw, the beeps.
    virtual bool TitleShown() const;
    virtual bool LabelColorShown() const;
    virtual bool LabelFontShown() const;
    virtual bool LabelFontApplyOffered() const { return LabelFontShown(); }
    // The plot drawn again; a failure is reported over the dialog, which stays open.
    void Redraw();
    // The drawing itself (the LoB plot's, or the blank histogram's).
    virtual void DrawPlot();
    virtual bool BeepOnError() const;
    virtual bool BeepOnInformation() const;
    // What an emptied Y-axis label becomes.
    virtual QString DefaultYLabel() const;
    // The exits of the spin edits and text edits, and the texts checked before they are stored.
    virtual void ExitEdits();
    virtual std::vector<std::pair<QLineEdit*, QString>> StoredTexts() const;
    // The colour buttons follow the monochrome flag.
    void EnableColors(bool Mono);
    // WriteValues without the texts.
    void WriteCommonValues(TGraphTemplate& T);
    void Changed();

    QGridLayout* LabelsGrid = nullptr;

private:
    void BuildControls(bool histogram);
    // The pending values committed, the plot drawn again and Apply off; the focus moves from Apply
    // to OK. UpdateColorFont, for the font dialog's Apply, leaves the dialog enabled meanwhile.
    void UpdateLoB();
    void UpdateColorFont();
    void CommitAndRedraw(bool DisableDialog);
    void ColorButtonClick(int Which);
    void FontButtonClick(int Slot);
    // The first text that cannot be stored is refused with its message (true when all pass).
    bool TextsStorable();

    TQELLoBOutput* FOwner;
};
