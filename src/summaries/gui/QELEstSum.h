#pragma once

#include "summaries/ESumPrintLayout.h"
#include "summaries/gui/QELESumDesignForm.h"
#include "summaries/gui/SummaryWindowFrame.h"

#include <QStringList>
#include <QPointer>

#include <functional>

// The estimation summary window: the summary of the open file as styled text, its copy to the
// clipboard, its printout by pages or continuously, print preview and printer set-up.
class TQELEstSum : public SummaryWindowFrame {
    Q_OBJECT
public:
    // lines: the grid's stored summary; selModel: the estimate's model code (6 or more: simple);
    // design: the estimation summary design in force, changed by the window's options.
    TQELEstSum(QWidget* owner, const QStringList& lines, int selModel, qel::ESumDesign& design, bool showESum,
        bool printESum);
    ~TQELEstSum() override;

    // The main window's progress bar, as the shell provides it.
    struct ProgressHooks {
        std::function<void(const QString& caption, int upperLimit, int stepSize)> setup;
        std::function<void()> update;
        std::function<void(int maxCount, int delay)> finalise;
    };
    static ProgressHooks Progress;
    // Runs the designer in place of the modal one (tests answer it without showing it).
    std::function<qel::ESumDesignOutcome(TQELEstSum&)> RunDesigner;

    void BuildSummary(int Mode) override;
    void UpdateSummary() override;
    void SummaryExtents() override;

    void GetPrinterExtents();
    void PrintESumPages();
    void PrintESumContinuous();

    void PCButtonClick() override;
    void PPButtonClick() override;
    void DesignButtonClick() override;
    void SumCheckBoxClick();
    void IterCheckBoxClick();
    void PrnRadioButtonClick() override;
    void ShowCheckBoxClick();
    void PrintCheckBoxClick();

    qel::ESumPrintLayout& Layout() { return FLayout; }
    const QStringList& Lines() const { return FLines; }
    // The stored summary rewritten (a new decimal separator); UpdateSummary shows it.
    void SetLines(const QStringList& lines) { FLines = lines; }
    const qel::ESumDesign& Design() const { return FDesign; }
    bool SimpleModel() const { return FSelModel >= 6; }
    QCheckBox* SumCheckBox() const { return FSumCheckBox; }
    QCheckBox* IterCheckBox() const { return FIterCheckBox; }
    QCheckBox* ShowCheckBox() const { return FShowCheckBox; }
    QCheckBox* PrintCheckBox() const { return FPrintCheckBox; }
    int ESumTextWidth() const { return FTextWidth; }
    int ESumLineHeight() const { return FLineHeight; }
    int ESumDesignWidth() const { return FDesignWidth; }
    int ESumDesignEditWidth() const { return FDesignEditWidth; }
    int ESumIncludeSummary = 1;
    int ESumIncludeNumerical = 1;

protected:
    TColor& BackgroundColor() override { return FDesign.BGColor; }

private:
    void FormCreate();
    void BuildControls();
    void IncludeFromCheckBoxes();

    QStringList FLines;
    int FSelModel;
    qel::ESumDesign& FDesign;
    qel::ESumPrintLayout FLayout;
    QCheckBox* FSumCheckBox = nullptr;
    QCheckBox* FIterCheckBox = nullptr;
    QCheckBox* FShowCheckBox = nullptr;
    QCheckBox* FPrintCheckBox = nullptr;
};

// The open estimation summary window, if any.
extern QPointer<TQELEstSum> QELEstSum;
