#pragma once

#include "regression/RegressionTemplateChoices.h"
#include "graphdialogs/gui/TemplateOverrideParts.h"
#include "regression/gui/RegressionWindowHost.h"

#include <array>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELSpinEdit;

// The working template changed in place for the regression window's plots: colours, fonts,
// widths, tick lengths, aspect ratios, decimal sign, reference-line style and the texts of the
// fits, the confidence-region axes and the residual and Q-Q plots; its graph type buttons switch
// the window's plot. Colours, fonts, Monochrome and the graph type apply at once.
//
// The window's Adjust command: RegTemplateBackup := WorkingTemplate; TQELOverrideRTemp(window),
// setWindowTitle(" Override a Template"), Load(), place it beside the window, Tag = 1, exec();
// OK: UpdateSettings() and a redraw when GraphChanged() held before it; Cancel: WorkingTemplate :=
// RegTemplateBackup and a redraw when that changes the plot.
class TQELOverrideRTemp : public TQELTemplateOverride, public qel::RegressionCompanion {
    Q_OBJECT
public:
    explicit TQELOverrideRTemp(QWidget* owner);
    ~TQELOverrideRTemp() override;

    // Fills the controls from WorkingTemplate (a MinorLen above MajorLen is lowered in the template
    // and in RegTemplateBackup) and checks the graph type of RegGraphKind.
    void Load();
    // The standard place: right edge on the screen's, centred vertically.
    void PlaceDialog();
    qel::RegTemplateChoices Choices() const;
    // What the window's plot on display shows.
    static qel::RegTemplatePlot PlotShown();
    bool GraphChanged() const override;
    void UpdateSettings() override;
    using TQELTemplateOverride::ApplyState;
    // The colour and font buttons as the plot kind and Monochrome allow.
    void EnableColourControls();

    QWidget* CompanionWidget() override { return this; }
    void FitToScreen() override { PlaceDialog(); }

    QGroupBox *RegColorsGroupBox = nullptr, *AspectGroupBox = nullptr, *RegPlotsGroupBox = nullptr,
              *ResidGroupBox = nullptr, *TypeGroupBox = nullptr;
    QPushButton* IDColorButton = nullptr;
    QPushButton *RegDataColButton = nullptr, *RegLineColButton = nullptr, *RegCRColButton = nullptr;
    QCheckBox* RegOnTopCheckBox = nullptr;
    TQELSpinEdit *AxesWidthSpinEdit = nullptr, *AspectSpinEdit = nullptr, *RegAspectSpinEdit = nullptr,
                 *QQAspectSpinEdit = nullptr, *RegWidthSpinEdit = nullptr;
    QComboBox* RefStyleComboBox = nullptr;
    std::array<QLineEdit*, qel::RegTemplateTextCount> TextEdits {};
    QRadioButton *RegRadioButton = nullptr, *CRRadioButton = nullptr, *ResidRadioButton = nullptr,
                 *QQRadioButton = nullptr;

protected:
    void done(int result) override;
    void RedrawPlot() override;

private:
    void Build();
    void Connect();
    void RegColourClick(TColor TGraphTemplate::*field, bool (*shows)(const qel::RegTemplatePlot&));
    void GraphTypeClick(int kind);
    void MonoCheckBoxClick();
    // The exit rules of the spin edits and of the fit-name and region label edits.
    void CommitEdits() override;
    void TextExit(int i);
    bool TextsStorable() override;
    int FKind = 1; // the plot kind the dialog was built for
};

extern QPointer<TQELOverrideRTemp> QELOverrideRTemp;
