#pragma once

#include "graphdialogs/gui/AxisRangeDialog.h"
#include <QPointer>

// The X axis of the blow-up graphs: a manual scale from zero (linear) or from the lowest automatic
// decade (logarithmic); the blow-up Y axes follow the new maximum. Opened by TQELGraph::SetBUXRange.
class TQELBUXRange : public TQELAxisRangeDialog {
    Q_OBJECT
public:
    explicit TQELBUXRange(TQELGraph* Owner);
    ~TQELBUXRange() override;

    void Prepare() override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ResetDefaults() override;

    void UpdateControls() override;
    void SetupLogValues() override;
    void UpdateYAxis();
    void ApplyButtonClick() override;
    void VarRadioButtonClick();

protected:
    void TypeButtonClick() override { VarRadioButtonClick(); }
    void TickListReaction(bool valid) override;
    void MaxComboBoxChange() override;
    void done(int result) override;
};

extern QPointer<TQELBUXRange> QELBUXRange;
