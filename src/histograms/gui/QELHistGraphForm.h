#pragma once

#include "graphdialogs/gui/ScrollingOptionDialog.h"
#include "histograms/gui/QELHistPlotForm.h"

#include <array>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class TQELHistPlot;
class TQELRealSpinEdit;
class TQELSpinEdit;

// " Graph Options" of the histogram window: the mean arrows, minor ticks and ID label positions
// of the plot on show, with the bins and the Y-axis button for the histograms (TQELHistGraph) or
// the maximum relative frequency and the data table position for the other plots (TQELPredGraph).
class TQELHistGraphBase : public TQELScrollingOptionDialog {
    Q_OBJECT
public:
    TQELHistGraphBase(TQELHistPlot* Owner, bool Pred);
    ~TQELHistGraphBase() override;

    const bool Pred;
    int* TagField() { return &FTag; }
    // The numbers that follow a change of the decimal separator.
    qel::HistDecimalTexts DecimalNumbers();
    bool BinsChanged = false, HeightChanged = false;
    // The last redraw failed: the graph does not show the dialog's choices yet.
    bool RedrawFailed = false;
    // Edit buffers of the label positions (1..15, the window's label entries).
    std::array<double, 16> LabelEditX {}, LabelEditY {};

    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    bool GraphChanged() override;
    void UpdateSettings() override;

    void ApplyButtonClick();
    void ApplyRule();
    void IDNoSpinEditChange();
    void PositionExit(TQELRealSpinEdit* Edit);
    void Arrow1CheckBoxClick();
    void ValueRadioButtonClick();
    void YAxisButtonClick();
    // The Y-axis range dialog over this one, and its OK or Cancel drawn.
    void YRangeDialog();
    // After a new drawing: the drawn label positions into the edit buffers and the edits.
    void TakeDrawnLabels();
    // After the window was laid out again: the labels' and the data table's drawn positions.
    void FollowNewDrawing();
    // Centres Dialog over this dialog.
    void CentreOver(QDialog* Dialog) const;
    // The mark of the label being positioned on the window's picture (HighLight: the one of
    // this dialog's kind).
    void ResetGraph();
    void HighLightHist();
    void HighLightPred();
    void HighLight();
    // The label number and position controls, which keep the mark while the focus moves among them.
    bool IsLabelControl(const QWidget* W) const;
    bool HighlightOn = false;
    // The label entry the dialog addresses and the arrows it counts.
    int CurrentLabel() const;
    int ArrowCount() const;
    // The bin count of the selected list item (between its first brackets).
    int ListedBins() const;

    QScrollArea* GraphScrollBox = nullptr;
    QGroupBox* DataGroupBox = nullptr;
    QRadioButton* ValueRadioButton = nullptr;
    QRadioButton* NumRadioButton = nullptr;
    QComboBox* ValueComboBox = nullptr;
    TQELSpinEdit* NumSpinEdit = nullptr;
    QLabel* HeightLabel = nullptr;
    QSpinBox* HeightSpinEdit = nullptr;
    QPushButton* YAxisButton = nullptr;
    QGroupBox* ArrowGroupBox = nullptr;
    std::array<QCheckBox*, 6> ArrowCheckBox {}; // 1..5
    QLabel* MeanSizeLabel = nullptr;
    QSpinBox* MeanSizeSpinEdit = nullptr;
    QGroupBox* IDGroupBox = nullptr;
    QLabel* IDNoLabel = nullptr;
    QSpinBox* IDNoSpinEdit = nullptr;
    QLabel* IDXPosLabel = nullptr;
    TQELRealSpinEdit* IDXPosEdit = nullptr;
    QLabel* IDYPosLabel = nullptr;
    TQELRealSpinEdit* IDYPosEdit = nullptr;
    QLabel* TableLabel = nullptr;
    QLabel* TableXLabel = nullptr;
    TQELRealSpinEdit* TableXPosEdit = nullptr;
    QLabel* TableYLabel = nullptr;
    TQELRealSpinEdit* TableYPosEdit = nullptr;
    QLabel* TickLabel = nullptr;
    QCheckBox* XTickCheckBox = nullptr;
    QCheckBox* YTickCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the position edits of the current label from the buffers (or the drawn positions).
    void ShowLabel(bool Drawn);
    // The data table's position edits from its drawn position.
    void ShowTable();
    void ExitEdits();
    TQELHistPlot* FWindow;
};

class TQELHistGraph : public TQELHistGraphBase {
    Q_OBJECT
public:
    explicit TQELHistGraph(TQELHistPlot* Owner)
        : TQELHistGraphBase(Owner, false)
    {
    }
};

class TQELPredGraph : public TQELHistGraphBase {
    Q_OBJECT
public:
    explicit TQELPredGraph(TQELHistPlot* Owner)
        : TQELHistGraphBase(Owner, true)
    {
    }
};

extern QPointer<TQELHistGraph> QELHistGraph;
extern QPointer<TQELPredGraph> QELPredGraph;
// The control the openers focus: 0 none, 1 the Y-axis button (histograms), 2 the mean arrows,
// 3 the minor ticks.
extern int HistGraphFocus;
extern int PredGraphFocus;
