#pragma once

#include "quickplot/QuickPlotGroup.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TQELQVFPlot;
class TQELDataTypePreview;
class TQELSymbols;
namespace qel {
class LabelPopups;
}

// The quick plot's group options: X and Y scales, title, model, data style and X label.
class TQELQPGroup : public QDialog {
    Q_OBJECT
public:
    TQELQPGroup(TQELQVFPlot* Owner);
    ~TQELQPGroup() override;

    int Tag = 0;
    qel::TQPTitleFlags Applied; // the title flags as last applied

    bool GraphChanged() const;
    void UpdateSettings();
    void ApplyButtonClick();
    void VarRadioButtonClick();
    // The graph type of the dialog shown in the window too, redrawn.
    void SwitchGraphType();
    void LogCheckBoxClick();
    void TitleEditChange();
    void TitleEditExit();
    void XLabelEditExit();
    void SymbolsButtonClick();
    void PreviewButtonClick();
    void ClosePopups();
    void EditChanged();
    // The type the dialog's radio buttons name (1 variance, 2 SD, 3 CV).
    int DialogType() const;

    QGroupBox* GraphTypeBox = nullptr;
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QGroupBox* XScaleBox = nullptr;
    QCheckBox* LogCheckBox = nullptr;
    QCheckBox* OriginCheckBox = nullptr;
    QCheckBox* LogVarScaleCheckBox = nullptr;
    QLineEdit* TitleEdit = nullptr;
    QComboBox* DataStyleComboBox = nullptr;
    QGroupBox* ModelBox = nullptr;
    QLabel* ModelLabel = nullptr;
    QCheckBox* ModelCheckBox = nullptr;
    QGroupBox* XLabelBox = nullptr;
    QLineEdit* XLabelEdit = nullptr;
    QPushButton* SymbolsButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    TQELSymbols* Symbols = nullptr;
    TQELDataTypePreview* Preview = nullptr;

protected:
    void done(int r) override;

private:
    // The focused text edit's exit with the change handlers inert.
    void ExitFocusedEdit();
    TQELQVFPlot* FWindow;
    qel::LabelPopups* FLabelPopups;
    // The last redraw failed: the choices it stored are not drawn yet and stay offered to Apply
    // and OK.
    bool FRedrawFailed = false;
};

extern QPointer<TQELQPGroup> QELQPGroup;
