#pragma once

#include "quickplot/QuickPlotGraphOptions.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TQELNumEdit;
class TQELQVFPlot;
class TQELRealSpinEdit;
class TQELSpinEdit;
namespace qel {
class RealEntryEdit;
}

// The quick plot's graph options for the graph type on show: title, label, data, band, minor
// ticks and, for the CV plot, the reference line, marks, vertical lines and the replication.
class TQELQPGraph : public QDialog {
    Q_OBJECT
public:
    TQELQPGraph(TQELQVFPlot* Owner, int Type);
    ~TQELQPGraph() override;

    int Tag = 0;
    int T = 1; // the graph type the dialog edits

    bool GraphChanged() const;
    void UpdateSettings();
    void ApplyButtonClick();
    void Fill();
    // The height of the content or, when it does not fit, 7/8 of the screen with a scroll bar.
    void LayOut();
    // The label position edits take the limits and place of the plot as drawn; once the plot has
    // been redrawn, Y may go down to 0.
    void PositionLimits(bool fromZero);
    void DisableUnavailableElements();
    void ApplyUpdate();

    QScrollArea* GraphScrollBox = nullptr;
    QGroupBox* ElementsBox = nullptr;
    QCheckBox* TitleCheckBox = nullptr;
    QLineEdit* LabelEdit = nullptr;
    QCheckBox* LabelCheckBox = nullptr;
    QLabel* XPosLabel = nullptr;
    QLabel* YPosLabel = nullptr;
    TQELRealSpinEdit* XPosEdit = nullptr;
    TQELRealSpinEdit* YPosEdit = nullptr;
    QCheckBox* DataCheckBox = nullptr;
    QLabel* SizeLabel = nullptr;
    TQELSpinEdit* SizeSpinEdit = nullptr;
    QCheckBox* CICheckBox = nullptr;
    QLabel* StyleLabel = nullptr;
    QComboBox* StyleComboBox = nullptr;
    QLabel* TicksLabel = nullptr;
    QCheckBox* XTickCheckBox = nullptr;
    QCheckBox* YTickCheckBox = nullptr;
    QGroupBox* CVBox = nullptr;
    QCheckBox* RefLineCheckBox = nullptr;
    QLabel* RefLineLabel = nullptr;
    TQELRealSpinEdit* RefLineEdit = nullptr;
    QCheckBox* RefMarksCheckBox = nullptr;
    QLabel* RefMark1Label = nullptr;
    QLabel* RefMark2Label = nullptr;
    TQELNumEdit* RefMark1Edit = nullptr;
    TQELNumEdit* RefMark2Edit = nullptr;
    QLabel* RefSizeLabel = nullptr;
    TQELSpinEdit* RefSizeSpinEdit = nullptr;
    QCheckBox* RangeLinesCheckBox = nullptr;
    QLabel* Range1Label = nullptr;
    QLabel* Range2Label = nullptr;
    TQELNumEdit* Range1Edit = nullptr;
    TQELNumEdit* Range2Edit = nullptr;
    QLabel* ReplLabel = nullptr;
    TQELSpinEdit* ReplSpinEdit = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;

private:
    void Connect();
    void ExitValidation();
    // A real edit left: a partial text becomes the minimum, a value outside the limits the limit.
    void LeaveRealEdit(qel::RealEntryEdit* e);
    TQELQVFPlot* FWindow;
    // The last redraw failed: the choices it stored are not drawn yet and stay offered to Apply
    // and OK.
    bool FRedrawFailed = false;
};

extern QPointer<TQELQPGraph> QELQPGraph;
extern bool QPReplLowered;
