#pragma once

#include "editing/gui/EditingDialog.h"

#include <QStringList>

class QGroupBox;
class QLabel;
class TQELSpinEdit;

// Move To: the set and replicate of the cell to focus.
class TQELMoveTo : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELMoveTo(QWidget* Owner);

    QLabel* InstLabel1 = nullptr;
    QLabel* InstLabel2 = nullptr;
    QGroupBox* CellGroupBox = nullptr;
    QLabel* SetLabel = nullptr;
    TQELSpinEdit* SetSpinEdit = nullptr;
    QLabel* SetName = nullptr;
    QLabel* ReplLabel = nullptr;
    TQELSpinEdit* ReplSpinEdit = nullptr;

    // The set names (index 0 unused) and the picker's items.
    QStringList SetNames;
    QStringList PickerItems;

    void SetSpinEditChange();
    void SetSpinEditExit();
    void SetSpinEditDblClick();
    // SD file: no replicate field. Regression file: variate and pair, no set list.
    void ForSDFile();
    void ForRegressionFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
