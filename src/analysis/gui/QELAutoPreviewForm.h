#pragma once

#include "analysis/gui/AutoPreviewPainter.h"

#include <array>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The estimate-all preview: the precision profile of one estimated candidate model over the open
// file's data, with the graph type, design options and the model to show.
class TQELAutoPreview : public QDialog {
    Q_OBJECT
public:
    explicit TQELAutoPreview(QWidget* Parent = nullptr);

    // 0 while set up, afterwards the graph type; the change handlers wait for it.
    int Tag = 0;

    QLabel* AutoImage = nullptr;
    QLabel* LLRValueLabel = nullptr;
    std::array<QRadioButton*, 9> VF {}; // [1..8]
    std::array<QFrame*, 9> Res {}; // [1..8]
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QLabel* CVmaxLabel = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QCheckBox* LogMeanCheckBox = nullptr;
    QCheckBox* LogSDCheckBox = nullptr;
    QCheckBox* ZeroOriginCheckBox = nullptr;
    QCheckBox* MinorTicksCheckBox = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QSpinBox* DSizeSpinEdit = nullptr;
    QComboBox* TempBox = nullptr;
    QPushButton* OutputButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Sets the window up for model Model from the estimate-all results and the open file's sets;
    // XTitle is the file's data type.
    void Open(int Model, const QString& XTitle, const QString& LLRText);
    void VF1Click();
    void UpdateVP();
    void VarRadioButtonClick();
    void OptionsChanged();
    void CVmaxComboBoxChange();
    void DSizeSpinEditChange();
    void DisplayVF();

    // The drawing inputs of the state in force.
    qel::AutoPreviewInputs Inputs() const;

    int PrevGraphType = 1;
    int PrevModel = 1;
    int PrevCVMax = 20;
    int PrevDataSize = 12;
    int PrevCIStyle = 1;
    bool PrevLinearMean = true;
    bool PrevLinearSD = true;
    bool PrevZeroOrigin = false;
    bool PrevShowCI = false;
    bool PrevMinorTicks = true;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ChooseRanges();
    QString m_xTitle;
};
