#pragma once

#include "histograms/HistogramGroup.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TQELDataTypePreview;
class TQELHistPlot;
class TQELSymbols;
namespace qel {
class LabelPopups;
}

// The histogram window's group options: reference marks, replication adjustment, comparison-table
// texts and the X-axis label.
class TQELHistGroup : public QDialog {
    Q_OBJECT
public:
    explicit TQELHistGroup(TQELHistPlot* Owner);
    ~TQELHistGroup() override;

    int Tag = 0;
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;

    // The controls as group values, and the settings in force.
    qel::HistGroupValues DialogValues() const;
    static qel::HistGroupValues StoredValues();
    qel::HistGroupView View() const;
    bool GraphChanged() const;
    void UpdateSettings();
    void ApplyButtonClick();
    void RefMarksCheckBoxClick();
    void ControlChanged(bool TextEdit);
    void ExitControl(QWidget* Control);
    void SymbolsButtonClick();
    void PreviewButtonClick();
    void ClosePopups();

    QGroupBox* RefGroupBox = nullptr;
    QCheckBox* RefMarksCheckBox = nullptr;
    QLabel* RefMark1Label = nullptr;
    QLineEdit* RefMark1Edit = nullptr;
    QLabel* RefMark2Label = nullptr;
    QLineEdit* RefMark2Edit = nullptr;
    QLabel* RefSizeLabel = nullptr;
    QSpinBox* RefSizeSpinEdit = nullptr;
    QLabel* ReplLabel = nullptr;
    QSpinBox* ReplSpinEdit = nullptr;
    QGroupBox* TableGroupBox = nullptr;
    QLabel* CurrLabel = nullptr;
    QLineEdit* CurrEdit = nullptr;
    QLabel* CompLabel = nullptr;
    QLineEdit* CompEdit = nullptr;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TQELHistPlot* FWindow;
    qel::LabelPopups* FLabelPopups;
};

extern QPointer<TQELHistGroup> QELHistGroup;
// The control the group dialog focuses: 0 reference marks, 1 replication, 2 table text, 3 X label.
extern int GroupFocus;
// The wanted top of the window's option dialogs.
extern int DialogTopPos;
