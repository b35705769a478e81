#pragma once

#include "graphdialogs/gui/AxisRangeDialog.h"
#include <QPointer>

// The linear Y axis from zero of the CV graph (its top from a list of percentages) and of the two
// blow-up graphs. The graph window's Tag names the type (3, 4 or 5). Opened by TQELGraph::BUYRange.
class TQELBUYRange : public TQELAxisRangeDialog {
    Q_OBJECT
public:
    explicit TQELBUYRange(TQELGraph* Owner);
    ~TQELBUYRange() override;

    void Prepare() override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ResetDefaults() override;

    AxisScale ExtractYValues() const;
    bool ValidTickIntervals() override;
    void UpdateControls() override { UpdateYControls(); }
    void UpdateYControls();
    void ApplyButtonClick() override;
    void CVmaxComboBoxChange();

protected:
    void MaxComboBoxChange() override { CVmaxComboBoxChange(); }
    void done(int result) override;

private:
    int Type() const;
    bool& ManualFlag() const;
    AxisScale& AutoRecord() const;
    AxisScale& ManualRecord() const;
    double ChosenCVMax() const;
};

extern QPointer<TQELBUYRange> QELBUYRange;
