#pragma once

#include "histograms/HistogramTemplate.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class TQELHistPlot;
class TQELSpinEdit;

// " Override a Template": edits the working template of the histogram window in place. Colours,
// fonts and the monochrome flag act at once; the other settings on Apply or OK.
class TQELOverrideHTemp : public QDialog {
    Q_OBJECT
public:
    explicit TQELOverrideHTemp(TQELHistPlot* Owner);
    ~TQELOverrideHTemp() override;

    int Tag = 0;
    // The last redraw failed: the graph does not show the working template yet.
    bool RedrawFailed = false;
    // The view of the plot on show (what it draws of the template).
    static qel::HistTemplateView View();
    void Fill();
    // WorkingTemplate with the controls' spin, decimal and text settings.
    TGraphTemplate Candidate() const;
    bool GraphChanged() const;
    void UpdateSettings();
    void UpdateHist();
    // UpdateHist for the font dialog's Apply: the dialog stays enabled and the focus where it is.
    void UpdateColorFont();
    void ApplyButtonClick();
    void ColorButtonClick(int Index);
    void FontButtonClick(int Slot);
    void MonoCheckBoxClick();
    void ExitTexts();
    void EnableColours();

    QScrollArea* TempScrollBox = nullptr;
    QCheckBox* MonoCheckBox = nullptr;
    // Background, Graph, Title, Labels, ID Characters, Histogram, Biological, Error 1, Error 2,
    // Mean Arrows, Graph Pointers.
    std::array<QPushButton*, 11> ColorButtons {};
    QGroupBox* HColorsGroupBox = nullptr;
    std::array<QPushButton*, 4> FontButtons {}; // tick, axis, title, label
    QSpinBox* AxesWidthSpinEdit = nullptr;
    QSpinBox* MajorSpinEdit = nullptr;
    QSpinBox* MinorSpinEdit = nullptr;
    TQELSpinEdit* AspectSpinEdit = nullptr;
    QRadioButton* SysRadioButton = nullptr;
    QRadioButton* PeriodRadioButton = nullptr;
    QRadioButton* CommaRadioButton = nullptr;
    // YHist, YError, Set ID, N, Min, Max, Mean, SD, CV, Biological, Error 1, Error 2.
    std::array<QLineEdit*, 12> TextEdits {};
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The aspect edit's exit: its value within its limits.
    void ExitSpins();
    void ApplyRule();
    TQELHistPlot* FWindow;
};

extern QPointer<TQELOverrideHTemp> QELOverrideHTemp;
