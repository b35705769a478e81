#pragma once

#include "graphdialogs/gui/AxisRangeDialog.h"
#include <QPointer>

// The Y axis of the variance and SD graphs: automatic or manual, linear or logarithmic. The graph
// window's Tag names the type (1 or 2). Opened by TQELGraph::StdYRange.
class TQELStdYRange : public TQELAxisRangeDialog {
    Q_OBJECT
public:
    explicit TQELStdYRange(TQELGraph* Owner);
    ~TQELStdYRange() override;

    void Prepare() override;
    bool GraphChanged() override;
    void UpdateSettings() override;
    void ResetDefaults() override;

    AxisScale ExtractYValues() const;
    bool ValidTickIntervals() override;
    void UpdateControls() override;
    void SetupLogValues() override;
    void ApplyButtonClick() override;

protected:
    void done(int result) override;

private:
    int Type() const;
    bool& LinearFlag() const;
    bool& ManualFlag() const;
    AxisScale& AutoLin() const;
    AxisScale& AutoLog() const;
    AxisScale& ManualLin() const;
    AxisScale& ManualLog() const;
};

extern QPointer<TQELStdYRange> QELStdYRange;
