#pragma once

#include "summaries/gui/QuickTextWindow.h"

#include <functional>

// "Regression Slope": the least-squares slope of the differences of the shown type on the pair
// means, its standard error and the t test of slope 0, in the quick summary's look. The
// Bland-Altman window shows it modally while its regression view lasts.
class TQELBAReg : public qel::QuickTextWindow {
    Q_OBJECT
public:
    // N pairs and the difference type on display (1 raw, 2 percentage, 3 normalised).
    TQELBAReg(QWidget* owner, int N, int GraphType);
    ~TQELBAReg() override;

    // Computes the regression into BARegTestLine and BARegText.
    void GetBARegSummary();
    // Writes BARegText into the rich edit.
    void BuildSummary();
    // Sizes the window to its t-test line.
    void SetFormSize();
    // The focus stays on the Close button: the rich edit never keeps it.
    void CloseButtonExit();

    QString BARegText, BARegTestLine;
    QScrollArea* BAScrollBox = nullptr;
    QTextEdit* BARichEdit = nullptr;

    // The quick summary's design (the program's QSumDesign); defaults when unset.
    static std::function<qel::QSumDesignScheme()> Scheme;

protected:
    void changeEvent(QEvent* event) override;

private:
    int FPairs = 0, FGraphType = 1;
};

// The open regression window, if any.
extern TQELBAReg* QELBAReg;
