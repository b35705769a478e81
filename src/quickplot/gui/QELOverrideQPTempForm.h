#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/GraphTemplateText.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELQVFPlot;
class TQELSpinEdit;

// Adjusts the working template for the quick plot on show; its opener restores it on Cancel.
class TQELOverrideQPTemp : public QDialog {
    Q_OBJECT
public:
    explicit TQELOverrideQPTemp(TQELQVFPlot* Owner);

    int Tag = 0;
    void Fill();
    // WorkingTemplate with the controls' values, and the chosen function colour.
    TGraphTemplate Candidate() const;
    TColor ChosenVFColor() const;
    int DialogGraphType() const;
    bool GraphChanged() const;
    void UpdateSettings();
    void UpdateQP();
    void ApplyButtonClick();
    void ApplyUpdate();
    void UpdateColourControls();
    // The scroll box over the lower panel, fitted to the screen: it scrolls when the content does
    // not fit in 7/8 of the screen; the lower panel's buttons spread over its width.
    void LayOut();
    void LayOut(int ScreenHeight);
    int ContentHeight() const;

    QScrollArea* TempScrollBox = nullptr;
    QWidget* LowerPanel = nullptr;
    QGroupBox* ColorsGroupBox = nullptr;
    QGroupBox* VFGroupBox = nullptr;
    QGroupBox* GTypeGroupBox = nullptr;

    QCheckBox* MonoCheckBox = nullptr;
    QPushButton* BGColorButton = nullptr;
    QPushButton* GraphColorButton = nullptr;
    QPushButton* TitleColorButton = nullptr;
    QPushButton* LabelColorButton = nullptr;
    QGroupBox* GColorsGroupBox = nullptr;
    QComboBox* GColorsComboBox = nullptr;
    QLabel* ApplyColorsLabel = nullptr;
    QCheckBox* DataCheckBox = nullptr;
    QCheckBox* VFCheckBox = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QCheckBox* OnTopCheckBox = nullptr;
    QPushButton* TickFontButton = nullptr;
    QPushButton* AxisFontButton = nullptr;
    QPushButton* TitleFontButton = nullptr;
    QPushButton* LabelFontButton = nullptr;
    TQELSpinEdit* AxesWidthSpinEdit = nullptr;
    QRadioButton* SysRadioButton = nullptr;
    QRadioButton* PeriodRadioButton = nullptr;
    QRadioButton* CommaRadioButton = nullptr;
    TQELSpinEdit* AspectSpinEdit = nullptr;
    QComboBox* RefStyleComboBox = nullptr;
    TQELSpinEdit* MajorSpinEdit = nullptr;
    TQELSpinEdit* MinorSpinEdit = nullptr;
    TQELSpinEdit* VFWidthSpinEdit = nullptr;
    QLineEdit* YVarEdit = nullptr;
    QLineEdit* YSDEdit = nullptr;
    QLineEdit* YCVEdit = nullptr;
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QRadioButton* InsetRadioButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;

private:
    void ColourButton(TColor& Field, bool Redraw);
    void FontButton(int Slot);
    // The title and a label as the plot of the dialog's graph type shows them.
    bool TitleOnShow() const;
    bool LabelOnShow() const;
    void GraphTypeClick();
    // The graph type of the dialog shown in the window too, redrawn.
    void SwitchGraphType();
    void Normalise();
    TQELQVFPlot* FWindow;
    std::array<TColor, 12> FColors {};
    // The last redraw failed: the choices it stored are not drawn yet and stay offered to Apply
    // and OK.
    bool FRedrawFailed = false;
};

extern QPointer<TQELOverrideQPTemp> QELOverrideQPTemp;
