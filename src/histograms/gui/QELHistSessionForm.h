#pragma once

#include "settings/HistogramSchemes.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELHistPlot;

// " Session Options" of the histograms (plot types 1 and 5): column style, shading, the six
// titles, label style and elements, restore from the user or program default, and the option to
// save the settings as the new defaults.
class TQELHistSession : public QDialog {
    Q_OBJECT
public:
    explicit TQELHistSession(TQELHistPlot* Owner);

    int Tag = 0; // the design code while the user works with the dialog
    int TitleIndex = 0; // the title being edited

    void Fill();
    bool GraphChanged() const;
    void UpdateSettings();
    void UpdateHist();
    void ApplyButtonClick();
    void RestoreButtonClick();
    void UpdatePlotLabel();
    void StyleRadioClick();
    void TitleEditComboBoxExit();
    void ApplyRule();
    void FocusCode(int Code);

    QScrollArea* SessionScrollBox = nullptr;
    QLabel* SessionTypeLabel = nullptr;
    QGroupBox* DataGroupBox = nullptr;
    QRadioButton* TouchRadioButton = nullptr;
    QRadioButton* SepRadioButton = nullptr;
    QComboBox* ShadingComboBox = nullptr;
    QGroupBox* TitleGroupBox = nullptr;
    QComboBox* TitleEditComboBox = nullptr;
    QCheckBox* TitleCheckBox = nullptr;
    QGroupBox* LabelGroupBox = nullptr;
    std::array<QRadioButton*, 5> StyleRadios {}; // 1 numbers, 2 upper, 3 lower, 4 data details
    // Set ID, N, Minimum, Maximum, Mean, SD, CV.
    std::array<QCheckBox*, 7> ElementBoxes {};
    QCheckBox* LabelCheckBox = nullptr;
    QGroupBox* RestoreGroupBox = nullptr;
    QRadioButton* UserRestoreButton = nullptr;
    QRadioButton* ProgramRestoreButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    QCheckBox* SaveCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;

private:
    void Load(const QStringList& Titles, const qel::HistTypeOptionArrays& O);
    TQELHistPlot* FWindow;
};

extern TQELHistSession* QELHistSession;
// The control the opener focuses: 0 none, 1 title text, 2 title on/off, 3 label style,
// 4 labels on/off, 6 restore.
extern int HistSessionFocus;
