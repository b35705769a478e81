#pragma once

#include "histograms/BlankHistOptions.h"
#include "lob/gui/BlankHistWindowHost.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// " Session Options" of the blank histogram window: the column style and shading and the texts
// the plot carries (title, the summary label's lines). They are plot type 1's options, shared
// with the histogram window. Apply redraws the window behind it.
class TQELBlankHistSession : public QDialog, public qel::lob::BlankHistDialog {
    Q_OBJECT
public:
    explicit TQELBlankHistSession(qel::lob::BlankHistWindowHost& Host);

    int Tag = 0; // the design code while the user works with the dialog

    QDialog* Dialog() override { return this; }
    // True also while the last redraw failed (the histogram does not show the choices yet).
    bool GraphChanged() override;
    void UpdateSettings() override;
    // The last redraw failed: the histogram does not show the dialog's choices yet.
    bool RedrawFailed = false;

    // Fills the controls from the options in force (Tag 0 meanwhile) and focuses by code
    // (0 the data style, 1 the title, 2 the first label line, 3 the labels).
    void Load(int FocusCode);
    void UpdatePlotLabel();
    void UpdateHist();
    void ApplyButtonClick();
    void ChangeHandler(bool LabelLine);
    qel::BlankSessionChoices Choices() const;
    // The colour of a shading item's columns (the graph colour when the template is monochrome).
    static QColor ShadingDataColour();

    QGroupBox* DataGroupBox = nullptr;
    QRadioButton* TouchRadioButton = nullptr;
    QRadioButton* SepRadioButton = nullptr;
    QLabel* ShadingLabel = nullptr;
    QComboBox* ShadingComboBox = nullptr;
    QCheckBox* TitleCheckBox = nullptr;
    QGroupBox* LabelGroupBox = nullptr;
    // Set ID, N, Minimum, Maximum, Mean, SD.
    std::array<QCheckBox*, 6> LineCheckBoxes {};
    QCheckBox*& HistIDCheckBox = LineCheckBoxes[0];
    QCheckBox*& HistNCheckBox = LineCheckBoxes[1];
    QCheckBox* LabelCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    bool Parametric() const;
    qel::lob::BlankHistWindowHost& FHost;
};
