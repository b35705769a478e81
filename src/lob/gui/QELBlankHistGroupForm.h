#pragma once

#include "lob/gui/BlankHistWindowHost.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TQELDataTypePreview;
class TQELSymbols;
namespace qel {
class LabelPopups;
}

// " X-Axis Label" of the blank histogram window: the X-axis label text (with label markup), a
// symbol chart and a preview of the label. Apply redraws the window behind it.
class TQELBlankHistGroup : public QDialog, public qel::lob::BlankHistDialog {
    Q_OBJECT
public:
    TQELBlankHistGroup(qel::lob::BlankHistWindowHost& Host, const QString& DataType);

    int Tag = 0;
    // What a label left empty becomes: the data grid's data type.
    void SetDataType(const QString& DataType) { FDataType = DataType; }

    QDialog* Dialog() override { return this; }
    // True also while the last redraw failed (the histogram does not show the choices yet).
    bool GraphChanged() override;
    void UpdateSettings() override;
    // The last redraw failed: the histogram does not show the dialog's choices yet.
    bool RedrawFailed = false;

    void FormCentre();
    void XLabelEditChange();
    void XLabelEditExit();
    void SymbolsButtonClick();
    void PreviewButtonClick();
    void ApplyButtonClick();
    void ClosePopups();

    QGroupBox* XLabelGroupBox = nullptr;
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
    qel::lob::BlankHistWindowHost& FHost;
    QString FDataType;
    qel::LabelPopups* FLabelPopups;
};
