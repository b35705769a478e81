#pragma once

#include "graph/gui/GraphOptionDialogs.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TQELGraph;
class TQELRealSpinEdit;
class TQELSpinEdit;

namespace qel {
class RealEntryEdit;
}

// The inset graph's size and position, its least font sizes, and the base plot's label and table
// positions. Opened by TQELGraph::DesignButtonClick.
class TQELGrInset : public QDialog, public qel::GraphOptionDialog {
    Q_OBJECT
public:
    explicit TQELGrInset(TQELGraph* Owner);
    ~TQELGrInset() override;

    QDialog* Dialog() override { return this; }
    void Load() override;
    void PlaceDialog() override;
    void FocusStart(int code) override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    bool LabelGroupEnabled() const override;
    bool TableGroupEnabled() const override;
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator) override;

    int Tag = 0;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;
    // The ID kinds of the base [0] and inset [1] types when the dialog opened.
    int InsetIDKind[2] = { 0, 0 };

    void HighlightVF();
    void ResetGraph();
    void IDNoSpinEditChange();
    // Leaving an edit for next: cleaning and clamping, the working copies, the Apply state.
    void EditExit(QWidget* edit, QWidget* next);
    void ApplyButtonClick();
    void RefreshApply();

    QScrollArea* InsetScrollBox = nullptr;
    QWidget* LowerPanel = nullptr;
    QGroupBox *DetailsGroupBox = nullptr, *FontsGroupBox = nullptr, *LabelGroupBox = nullptr,
              *TableGroupBox = nullptr;
    TQELSpinEdit* InsetSizeSpinEdit = nullptr;
    TQELRealSpinEdit *InsetXNumEdit = nullptr, *InsetYNumEdit = nullptr;
    TQELSpinEdit *TickSpinEdit = nullptr, *AxisSpinEdit = nullptr, *LabelSpinEdit = nullptr;
    TQELSpinEdit* IDNoSpinEdit = nullptr;
    TQELRealSpinEdit *IDXPosEdit = nullptr, *IDYPosEdit = nullptr;
    TQELRealSpinEdit *XPosEdit = nullptr, *YPosEdit = nullptr;
    QLabel *InsetSizeLabel = nullptr, *InsetPosLabel = nullptr, *InsetXLabel = nullptr,
           *InsetYLabel = nullptr;
    QLabel *TickLabel = nullptr, *AxisLabel = nullptr, *LabelLabel = nullptr;
    QLabel *IDNoLabel = nullptr, *IDXPosLabel = nullptr, *IDYPosLabel = nullptr;
    QLabel *XPosLabel = nullptr, *YPosLabel = nullptr;
    QPushButton *ApplyButton = nullptr, *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // The table the base ID kind uses (1 character, 2 data).
    int TableIndex() const { return InsetIDKind[0] == 2 ? 2 : 1; }
    int SelectedFunction() const;
    void CleanEdit(qel::RealEntryEdit* edit);
    void RunExitHandlers();
    void ReloadAfterRedraw(const QStringList& noted);

    TQELGraph* FGraph;
    bool FLabelGroup = false, FTableGroup = false;
};

extern QPointer<TQELGrInset> QELGrInset;

namespace qel {

// The base plot's labels may be placed: its IDs are shown and some label is drawn.
bool InsetLabelsPlaceable(int baseType, int baseKind);
// The base plot's ID table may be placed.
bool InsetTablePlaceable(int baseType, int baseKind);
// The inset plot shows labels, so that its label size counts.
bool InsetPlotShowsLabels(int insetType, int insetKind);

} // namespace qel
