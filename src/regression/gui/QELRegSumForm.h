#pragma once

#include "regression/RegressionSummary.h"
#include "regression/gui/RegressionWindowHost.h"
#include "settings/DisplaySchemes.h"
#include "summaries/SumPrintLayout.h"
#include "summaries/gui/SummaryDesigner.h"
#include "summaries/gui/SummaryWindowFrame.h"

#include <QStringList>
#include <QPointer>

#include <functional>

class QPainter;
class QPrinter;

// The regression analysis summary window (and, by its kind, the Bland-Altman one): the summary
// lines as styled text, their copy to the clipboard as rich text, their printout by pages or
// continuously, print preview, printer set-up and the designer of the shared scheme.
class TQELRegSum : public SummaryWindowFrame, public qel::RegressionCompanion {
    Q_OBJECT
public:
    // lines: the grid's summary; scheme: the summary design in force, changed by the designer;
    // showAll: the "summarise all" choice, changed by its check box (enabled by showAllEnabled).
    TQELRegSum(QWidget* owner, const qel::SumKind& kind, const QStringList& lines,
        qel::SummaryDesignScheme& scheme, bool& showAll, bool showAllEnabled);
    ~TQELRegSum() override;

    // The summary rebuilt after "summarise all" changed; false when it would not change.
    std::function<bool(QStringList& lines)> RebuildLines;
    // The summary rebuilt as it stands (a new decimal separator).
    std::function<QStringList()> FreshLines;
    // Runs the designer in place of the modal one (tests answer it without showing it).
    std::function<qel::SummaryDesignOutcome(TQELRegSum&)> RunDesigner;

    // The regression window's companion: the text rebuilt for a new decimal separator.
    QWidget* CompanionWidget() override { return this; }
    void RebuildText() override;

    // The program-wide summary scheme, the "summarise all" choice and its store, and the error
    // beep, as the main window provides them.
    static qel::SummaryDesignScheme* SchemeRef;
    static bool* ShowAllRef;
    static std::function<bool(bool value)> WriteShowAll;
    static std::function<bool()> BeepOnError;
    // The designer's summary kind: 1 regression, 2 Bland-Altman.
    int DesignerTag = 1;
    // 0 while the window is created; the opener sets 1 before it shows the window.
    int Tag = 0;

    void SummaryExtents() override;
    void BuildSummary(int Mode) override;

    void GetPrinterExtents();
    void PrintRSumPages();
    void PrintRSumContinuous();

    void PCButtonClick() override;
    void PPButtonClick() override;
    void PrnRadioButtonClick() override;
    void ShowCheckBoxClick();
    void DesignButtonClick() override;

    const qel::SumKind& Kind() const { return FKind; }
    const QStringList& Lines() const { return FLines; }
    // The summary rebuilt elsewhere (a new decimal separator); UpdateSummary shows it.
    void SetLines(const QStringList& lines) { FLines = lines; }
    const qel::SummaryDesignScheme& Scheme() const { return FScheme; }
    qel::TSumPrintLayout& RSumLayout() { return FLayout; }
    QCheckBox* ShowCheckBox() const { return FShowCheckBox; }
    int SummaryWidth() const { return FTextWidth; }
    int LineHeight() const { return FLineHeight; }
    int Paragraphs() const { return FParagraphs; }

protected:
    TColor& BackgroundColor() override { return FScheme.BGColor; }

private:
    void FormCreate();
    // QELRegSum or, for the Bland-Altman summary, QELBASum.
    QPointer<TQELRegSum>& Instance() const;
    void PrintRSum(bool continuous);

    qel::SumKind FKind;
    QStringList FLines;
    qel::SummaryDesignScheme& FScheme;
    bool& FShowAll;
    qel::TSumPrintLayout FLayout;
    int FParagraphs = 0;
    QCheckBox* FShowCheckBox = nullptr;
};

namespace qel {

// Measures a summary on a printer and plans its pages by the scheme's page breaks; throws
// std::runtime_error when the printer cannot be measured.
void MeasureSumOnPrinter(TSumPrintLayout& layout, QPrinter& printer, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title);
// Draws page (1-based) of a summary printout on the printer painter.
void DrawSumPrintPage(QPainter& painter, const TSumPrintLayout& layout, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title, int page, bool continuous);

} // namespace qel

namespace qel {

// The regression window's Summary button: the summary of the open grid by the window's choice
// (everything when no type is ticked), the summary window shown modally, and the "summarise all"
// choice stored when it changed ("Error writing user preferences to disk.  Disk full?" when that
// fails).
void RunRegressionSummary(QWidget* window, TQELDataGrid& grid, RegSummaryChoice choice, bool typesChecked);

} // namespace qel

// The open regression and Bland-Altman summary windows, if any.
extern QPointer<TQELRegSum> QELRegSum;
extern QPointer<TQELRegSum> QELBASum;
// The Bland-Altman summary window is the regression summary window of the Bland-Altman kind.
using TQELBASum = TQELRegSum;
