#pragma once

#include "summaries/ESumPrintLayout.h"
#include "summaries/gui/SummaryDesigner.h"

#include <QStringList>
#include <QPointer>

class QTextEdit;

namespace qel {

// The outcome of the estimation summary designer: also the two section flags and the output
// choice it was closed with.
struct ESumDesignOutcome : SummaryDesignOutcome {
    bool ShowSummary = true, ShowNumerical = false, ToPrinter = true;
};

// Runs the estimation summary designer over owner on the grid's summary lines and the design in
// force; toPrinter is the window's own printer / clipboard choice. On OK the design takes the
// working copy and the flags, stored as the user default when asked.
ESumDesignOutcome RunESumDesign(QWidget* owner, const QStringList& lines, ESumDesign& design, bool toPrinter,
    const SummaryDesignerOptions& options);

} // namespace qel

// The estimation summary designer: a preview of the summary section, two alternating rich edits.
class TQELESumDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELESumDesign(QWidget* owner, const QStringList& lines, const qel::ESumDesign& design,
        const qel::SummaryDesignerOptions& options);
    ~TQELESumDesign() override;

    QTextEdit* PrevRichEdit1 = nullptr;
    QTextEdit* PrevRichEdit2 = nullptr;
    QTextEdit* Preview() const { return FPreview; }

    void MakeRichEdit(int Index);
    void BuildSummary();
    void UpdateSummary() override;
    void SetPreviewBackground() override;
    // The stored summary rewritten (a new decimal separator).
    void SetLines(const QStringList& lines) { FLines = lines; }
    // The lines the preview shows, without digits ("" a half-height line); first the heading.
    static QStringList PreviewLines(const QStringList& lines);

    int Widest = 0;
    int LineHeight = 0;

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return LineHeight; }

private:
    QStringList FLines;
    QTextEdit* FPreview = nullptr;
};

// The open estimation summary designer, if any.
extern QPointer<TQELESumDesign> QELESumDesign;
