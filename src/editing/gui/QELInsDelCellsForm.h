#pragma once

#include "editing/gui/EditingDialog.h"

#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class TQELSpinEdit;

// Insert Cells (Tag 0) and Delete Cells (Tag 1): the set (or variate), the replicate (or pair)
// and the number of cells.
class TQELInsDelCells : public qel::EditingDialog {
    Q_OBJECT
public:
    explicit TQELInsDelCells(QWidget* Owner);

    TQELSpinEdit* SetSpinEdit = nullptr;
    TQELSpinEdit* ReplSpinEdit = nullptr;
    TQELSpinEdit* NoSpinEdit = nullptr;
    QLabel* SetLabel = nullptr;
    QLabel* PosLabel = nullptr;
    QLabel* NoLabel = nullptr;
    QLabel* SetName = nullptr;
    QLabel* InstLabel1 = nullptr;
    QLabel* InstLabel2 = nullptr;
    QGroupBox* CellsGroupBox = nullptr;

    int Tag = 0;
    // The grid's row count, the set names (index 0 unused), the picker's items, and the last
    // filled row of a column (0 when empty).
    int RowCount = 0;
    QStringList SetNames;
    QStringList PickerItems;
    std::function<int(int column)> LastFilledRowOf;
    int LastFilledRow = 0;

    // Captions and help by operation ("I" or "D"); the regression labels.
    void ForOperation(const QString& Operation);
    void ForRegressionFile();

    void EvaluateColChange();
    void EvaluateRow();
    void EnableNo(int NRow);
    void DisableNo();
    void SetSpinEditChange();
    void SetSpinEditDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
