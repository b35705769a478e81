#pragma once

#include "graph/gui/GraphOptionDialogs.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TQELGraph;

// The base and inset profile types of the inset graph, as the combination code 10 x base + inset.
// It compares with the code drawn on the screen: the opener's code at opening, then the code of
// the last Apply. Opened by TQELGraph::DefineButtonClick.
class TQELGrInsetDefine : public QDialog, public qel::GraphOptionDialog {
    Q_OBJECT
public:
    explicit TQELGrInsetDefine(TQELGraph* Owner);
    ~TQELGrInsetDefine() override;

    QDialog* Dialog() override { return this; }
    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    bool GraphChanged() override;
    void UpdateSettings() override;

    int Tag = 0;
    // The code shown by the graph window.
    int DrawnCode = 0;

    // The code of the checked buttons.
    int CheckedCode() const;
    void UpdateCombinations();
    void BaseButtonEnter(QRadioButton* button);
    void ApplyButtonClick();

    QGroupBox* GraphsGroupBox = nullptr;
    QGroupBox* BaseGroupBox = nullptr;
    QRadioButton *Var1RadioButton = nullptr, *SD1RadioButton = nullptr, *CV1RadioButton = nullptr;
    QCheckBox* BU1CheckBox = nullptr;
    QGroupBox* InsetGroupBox = nullptr;
    QRadioButton *Var2RadioButton = nullptr, *SD2RadioButton = nullptr, *CV2RadioButton = nullptr;
    QCheckBox* BU2CheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    void RefreshApply();
    void InsetTypeClick();

    TQELGraph* FGraph;
};

extern QPointer<TQELGrInsetDefine> QELGrInsetDefine;

namespace qel {

// CV plots may be drawn: not on a linear X axis whose scale in use starts below zero.
bool InsetCVAllowed();
// The code with its CV types replaced where CV cannot be drawn (13, 32 -> 12 and so on).
int InsetCodeWithoutCV(int code);
// Registers the inset dialogs with the graph window.
void InstallInsetDialogs();

} // namespace qel
