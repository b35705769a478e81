#pragma once

#include "lob/gui/BlankHistWindowHost.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class TQELDataTypePreview;
class TQELSymbols;

// " X-Axis Label" of the blank histogram: the label with its symbol picture and preview pop-ups.
// Tag is 0 while the opener or the dialog itself sets the edit's text (Apply is left alone then).
class TQELBlankHistGroup : public QDialog, public qel::lob::BlankHistDialog {
    Q_OBJECT
public:
    explicit TQELBlankHistGroup(qel::lob::BlankHistWindowHost& Host);
    ~TQELBlankHistGroup() override;

    int Tag = 0;
    // What an emptied label becomes: the data grid's data type.
    QString DataType;

    QDialog* Dialog() override { return this; }
    // The label differs from the window's, markup checked on both.
    bool GraphChanged() override;
    void UpdateSettings() override;
    void FormCentre();
    void XLabelEditChange();
    void XLabelEditExit();
    void SymbolsButtonClick();
    void PreviewButtonClick();
    void ApplyButtonClick();
    // Closes the shown pop-up window (the symbol picture re-centres the dialog).
    void ClosePopups();

    QGroupBox* XLabelGroupBox = nullptr;
    QLineEdit* XLabelEdit = nullptr;
    QPushButton *SymbolsButton = nullptr, *PreviewButton = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    TQELSymbols* Symbols = nullptr;
    TQELDataTypePreview* Preview = nullptr;

protected:
    void done(int r) override;

private:
    qel::lob::BlankHistWindowHost& FHost;
};

// The open X-axis label dialog of the blank histogram, if any.
extern TQELBlankHistGroup* QELBlankHistGroup;
