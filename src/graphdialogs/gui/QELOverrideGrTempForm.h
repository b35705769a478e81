#pragma once

#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class GraphMainWindow;
class TQELGraph;
class TQELSpinEdit;

// The working template of the graph on screen changed in place: colours, function colours and
// their use, monochrome, fonts, Y-axis labels, widths, tick lengths, ratio, decimal sign and the
// reference-line style; it can switch the graph type. Opened by TQELGraph::AdjustButtonClick.
class TQELOverrideGrTemp : public QDialog {
    Q_OBJECT
public:
    explicit TQELOverrideGrTemp(TQELGraph* Owner);
    ~TQELOverrideGrTemp() override;

    int Tag = 0;
    bool OverrideTypeChanged = false;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;

    // Fills the controls from the working template (MinorLen above MajorLen is corrected in the
    // working template and in the graph window's saved copy).
    void Load();
    void PlaceDialog();
    bool GraphChanged() const;
    void UpdateSettings();
    void UpdateGraph();
    void UpdateColorFont();
    // The function colours chosen with Modify differ from the working template for an assigned function.
    bool OverrideColorsChanged() const;

    // The colour of function-colour item i (0 .. 11): the colour it was loaded with while it keeps
    // the index it was loaded with, else the palette colour of its index.
    TColor ItemColor(int i) const;
    // The dialog's values written into a template (what UpdateSettings writes).
    void WriteValues(TGraphTemplate& t) const;

    void ApplyButtonClick();
    void MonoCheckBoxClick();
    void ColorButtonClick(int element);
    void ColorsButtonClick();
    void FontButtonClick(int element);
    void VarRadioButtonClick();
    void RefreshApply();
    void UpdateColorUse();

    // The user's beep setting for information, set by the opener.
    bool BeepOnInformation = false;

    QScrollArea* TempScrollBox = nullptr;
    QPushButton *BGColorButton = nullptr, *GraphColorButton = nullptr, *TitleColorButton = nullptr,
                *LabelColorButton = nullptr, *IDColorButton = nullptr;
    QCheckBox* MonoCheckBox = nullptr;
    QGroupBox* ColorsGroupBox = nullptr;
    QComboBox* GColorsComboBox = nullptr;
    QPushButton* ColorsButton = nullptr;
    QCheckBox *DataCheckBox = nullptr, *VFCheckBox = nullptr, *CICheckBox = nullptr, *OnTopCheckBox = nullptr,
              *SingleCheckBox = nullptr;
    QPushButton *TickFontButton = nullptr, *AxisFontButton = nullptr, *TitleFontButton = nullptr,
                *LabelFontButton = nullptr;
    QLineEdit *YVarEdit = nullptr, *YSDEdit = nullptr, *YCVEdit = nullptr;
    TQELSpinEdit *VFWidthSpinEdit = nullptr, *MajorSpinEdit = nullptr, *MinorSpinEdit = nullptr,
                 *AspectSpinEdit = nullptr, *AxesWidthSpinEdit = nullptr;
    QRadioButton *SysRadioButton = nullptr, *PeriodRadioButton = nullptr, *CommaRadioButton = nullptr;
    QComboBox* RefStyleComboBox = nullptr;
    QGroupBox* TypeGroupBox = nullptr;
    QRadioButton *VarRadioButton = nullptr, *SDRadioButton = nullptr, *CVRadioButton = nullptr,
                 *InsetRadioButton = nullptr;
    QCheckBox* BUCheckBox = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    void done(int result) override;

private:
    void CommitEdits();
    // The Y-axis labels can be stored; else the message shows and the edit takes the focus.
    bool LabelsStorable();
    void FillColorList(const std::array<TColor, 12>& colors);
    void RepaintColorList();
    int FunctionCount() const;

    TQELGraph* FGraph;
    std::array<TColor, 12> FLoadedColors {};
    std::array<QString, 12> FLoadedIndex;
};

extern QPointer<TQELOverrideGrTemp> QELOverrideGrTemp;

namespace qel {

// The template override command of the graph window (what AdjustButtonClick runs).
void RunTemplateOverride(TQELGraph* graph, GraphMainWindow* main);
// Registers it with the graph window.
void InstallTemplateOverride();

} // namespace qel
