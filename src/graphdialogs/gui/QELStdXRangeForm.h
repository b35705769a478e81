#pragma once

#include "graphdialogs/gui/AxisRangeDialog.h"
#include <QPointer>

// The X axis of the variance, SD and CV graphs: automatic or manual, linear or logarithmic, and
// a switch of the graph type. Opened by TQELGraph::SetStdXRange.
class TQELStdXRange : public TQELAxisRangeDialog {
    Q_OBJECT
public:
    explicit TQELStdXRange(TQELGraph* Owner);
    ~TQELStdXRange() override;

    void Prepare() override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ResetDefaults() override;
    void UpdateUserXY() override;

    void UpdateControls() override;
    void SetupLogValues() override;
    void ApplyButtonClick() override;
    void VarRadioButtonClick();

protected:
    void TypeButtonClick() override { VarRadioButtonClick(); }
    void TickListReaction(bool valid) override;
    void done(int result) override;
};

extern QPointer<TQELStdXRange> QELStdXRange;
