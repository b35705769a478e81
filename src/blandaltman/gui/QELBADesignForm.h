#pragma once

#include "blandaltman/BADesignChoices.h"
#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class TQELBlandAltman;
class TQELSpinEdit;

// The Bland-Altman window's display options: title, summary labels and values, the mean axis,
// data symbols, confidence intervals and minor ticks take effect with Apply or OK; the graph type
// switches at once and stays after Cancel.
class TQELBADesign : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    explicit TQELBADesign(TQELBlandAltman* owner);
    ~TQELBADesign() override;

    void Load() override;
    void PlaceDialog() override;
    // Focus on the control of BADesignFocus (0..8), Apply disabled, Tag 1.
    void FocusStart(int code) override;
    // True also while the last redraw failed (the plot does not show the choices yet).
    bool GraphChanged() override;
    // The last redraw failed: the plot does not show the dialog's choices yet.
    bool RedrawFailed = false;
    void UpdateSettings() override;
    qel::BADesignControls Controls() const;

    void ApplyButtonClick();
    void GraphTypeClick(int type);

    QScrollArea* GraphScrollBox = nullptr;
    QCheckBox *TitleCheckBox = nullptr, *LabelsCheckBox = nullptr, *ValuesCheckBox = nullptr;
    QGroupBox *AxisGroupBox = nullptr, *DataGroupBox = nullptr, *GraphTypeGroupBox = nullptr;
    QCheckBox *LogCheckBox = nullptr, *OriginCheckBox = nullptr;
    QLabel *DataStyleLabel = nullptr, *DataSizeLabel = nullptr, *StyleLabel = nullptr, *TickLabel = nullptr;
    QComboBox* DataStyleComboBox = nullptr;
    TQELSpinEdit* DataSizeSpinEdit = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QComboBox* StyleComboBox = nullptr;
    QCheckBox *XTickCheckBox = nullptr, *YTickCheckBox = nullptr;
    QRadioButton *RawRadioButton = nullptr, *MeanRadioButton = nullptr, *SDRadioButton = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void Changed();
    void Redraw(const std::function<void()>& change);
    TQELBlandAltman* FOwner;
};

// The open design options dialog, if any.
extern QPointer<TQELBADesign> QELBADesign;

namespace qel {
// The window's Designer command: the dialog in the window's modal frame, then OK stores and
// redraws a change, Cancel puts the settings of the opening back (redrawing when they differ).
void RunBADesignDialog(TQELBlandAltman& window);
} // namespace qel
