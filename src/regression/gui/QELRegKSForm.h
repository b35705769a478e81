#pragma once

#include "regression/RegressionNormalityText.h"
#include "regression/gui/RegressionWindowHost.h"
#include "summaries/gui/QuickTextWindow.h"

#include <QPointer>

#include <functional>

class QPushButton;
class QScrollArea;
class QTextEdit;
class QWidget;

// "Test of Normality": the Kolmogorov-Smirnov test of the residuals of the normal Q-Q plot
// (RegKSStatistic, RegKSProbability), in the quick summary's look.
//
// The regression window's DisplayKS: TQELRegKS(window), PlaceBeside(window), exec(), delete.
class TQELRegKS : public qel::QuickTextWindow, public qel::RegressionCompanion {
    Q_OBJECT
public:
    explicit TQELRegKS(QWidget* owner);
    ~TQELRegKS() override;

    // Builds KSHeading, KSResultLine and KSSummaryText from the test's result and the fit.
    void GetKSRegSummary();
    // Shows KSSummaryText in the rich edit.
    void BuildSummary();
    // Sizes the window to the heading.
    void SetFormSize();
    // Right edge h left of the window's right edge, top h below its top; h is a third of the
    // window's frame height less its client height.
    void PlaceBeside(const QWidget* window);

    QWidget* CompanionWidget() override { return this; }
    void RebuildText() override;

    QScrollArea* KSScrollBox = nullptr;
    QTextEdit* KSRichEdit = nullptr;
};

extern QPointer<TQELRegKS> QELRegKS;

// The texts of the last build (kept until the next one).
extern QString KSHeading, KSResultLine, KSSummaryText;

namespace qel {

// Where the normality window takes the quick summary's design (the program's QSumDesign).
void SetRegKSScheme(std::function<QSumDesignScheme()> source);

} // namespace qel
