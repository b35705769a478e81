// The CV calculator as the quick plot window opens it.
#include "estimation/EstimationData.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELCalculatorForm.h"
#include "shell/QELMainForm.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

namespace {

// The quick plot as the calculator's owner: one function, its replication and data range.
class QuickPlotCalculatorOwner : public TCVCalculatorOwner {
public:
    explicit QuickPlotCalculatorOwner(TQELQVFPlot& window)
        : w(window)
    {
    }
    void UpdateCVMean() override { w.UpdateCVMean(); }
    int CVFunctionCount() const override { return 1; }
    qel::CVCalculatorSources CVSources() const override
    {
        qel::CVCalculatorSources in = qel::ProgramCVSources();
        in.FunctionCount = 1;
        // A replication of 0 or less counts as 1.
        in.QPReplication = std::max(1, QPWork.QPAdjustRep);
        in.UMin = EstimationSets.UMin;
        in.UMax = EstimationSets.UMax;
        return in;
    }

private:
    TQELQVFPlot& w;
};

void RunQuickPlotCalculator(TQELQVFPlot& w)
{
    QuickPlotCalculatorOwner owner(w);
    TQELCalculator calculator(&w, &owner);
    // The global points to a local object, so it is valid only until this function clears it after
    // exec.
    QELCalculator = &calculator;
    // With a single function there is nothing to select, so the function choosers are disabled.
    for (QWidget* c :
        { static_cast<QWidget*>(calculator.CVIDLabel), static_cast<QWidget*>(calculator.CVIDSpinEdit),
            static_cast<QWidget*>(calculator.MeanIDLabel), static_cast<QWidget*>(calculator.MeanIDSpinEdit),
            static_cast<QWidget*>(calculator.CVAllCB), static_cast<QWidget*>(calculator.MeanAllCB) })
        c->setEnabled(false);
    double cv = CVLineSettings.CVValue, mean = CVLineSettings.MeanValue;
    w.DialogNumbers.Tag = &calculator.Tag;
    w.DialogNumbers.Edits = { calculator.CVSpinEdit, calculator.MeanSpinEdit };
    w.DialogNumbers.Panels = { calculator.LowerMeanPanel, calculator.UpperMeanPanel, calculator.CVPanel };
    // Either the last values are kept, or new ones are worked out from the plot's CV limit and
    // data range.
    if (CVLineSettings.RetainOnExit) {
        calculator.CVSpinEdit->SetValue(cv);
        calculator.MeanSpinEdit->SetValue(mean);
    } else {
        const TCVParams& p = GraphCVParams[1];
        calculator.CVSpinEdit->setText(
            QuickPlotCalculatorCVText(QuickPlotCalculatorStartCV(QPWork.QPCVMax, p.GlobMinCV, p.GlobMaxCV)));
        // The mean starts mid-range: limits of 2 and 10 give 6. The floor of 0.0001 keeps it above
        // zero when both limits are 0.
        calculator.MeanSpinEdit->setText(
            QuickPlotCalculatorMeanText(std::max(0.0001, (EstimationSets.UMin + EstimationSets.UMax) / 2)));
        // The values are read back from the edits, so the calculation uses what they actually hold
        // after formatting.
        cv = calculator.CVSpinEdit->GetValue();
        mean = calculator.MeanSpinEdit->GetValue();
    }
    calculator.CalcMeans(1, cv);
    calculator.CalcCV(1, mean);
    calculator.ShowMeans();
    calculator.ShowCV();
    calculator.Tag = 1;
    w.UpdateCVMean();
    // A third of the height of title bar and borders serves as the inset: 39 pixels give 13. The
    // calculator's right edge ends that far inside the plot window's.
    const int f = (w.frameGeometry().height() - w.height()) / 3;
    calculator.adjustSize();
    calculator.move(w.x() + w.frameGeometry().width() - calculator.frameGeometry().width() - f, w.y() + f);
    calculator.exec();
    // The plot window holds pointers into the calculator, so they are dropped before it is
    // destroyed.
    w.DialogNumbers = {};
    QELCalculator = nullptr;
}

} // namespace

// Must run before the quick plot window asks for its calculator, as it supplies the host's
// callback.
void InstallQuickPlotCalculator()
{
    qel::QuickPlotHost().RunCalculator = [](TQELQVFPlot& w) { RunQuickPlotCalculator(w); };
}
