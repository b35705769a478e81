#pragma once

#include "regression/gui/RegressionWindowHost.h"
#include "summaries/gui/SummaryDesigner.h"

#include <QStringList>
#include <QPointer>

class QTextEdit;

namespace qel {

// The designer's summary title by its Tag: 1 regression, 2 Bland-Altman.
QString RSumDesignTitle(int tag);

// Runs the regression and Bland-Altman summary designer (tag 1 or 2) over owner on the one scheme
// both summaries share: on OK the scheme takes the working copy and, when asked, is stored as the
// user default. The caller rebuilds or recolours by the outcome.
SummaryDesignOutcome RunRSumDesign(QWidget* owner, int tag, const QStringList& lines,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options);

} // namespace qel

// The regression and Bland-Altman summary designer: a live rich-text preview of the summary in the
// screen sizes beside the colour, font and output options of the shared scheme.
class TQELRSumDesign : public SummaryDesigner, public qel::RegressionCompanion {
    Q_OBJECT
public:
    TQELRSumDesign(QWidget* owner, int tag, const QStringList& lines, const qel::SummaryDesignScheme& scheme,
        const qel::SummaryDesignerOptions& options);
    ~TQELRSumDesign() override;

    void BuildSummary();
    void UpdateSummary() override;
    void SetPreviewBackground() override;
    // The summary rebuilt elsewhere (a new decimal separator).
    void SetLines(const QStringList& lines) { FLines = lines; }

    // The regression window's companion: the preview rebuilt from the summary window's new lines.
    QWidget* CompanionWidget() override { return this; }
    void RebuildText() override;

    QTextEdit* PreviewEdit() const { return FPreview; }
    int PreviewWidth() const { return FPreviewWidth; }
    int PreviewLineHeight() const { return FLineHeight; }

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return FLineHeight; }

private:
    int FTag;
    QStringList FLines;
    QTextEdit* FPreview = nullptr;
    int FPreviewWidth = 0;
    int FLineHeight = 0;
};

// The open regression and Bland-Altman summary designer, if any.
extern QPointer<TQELRSumDesign> QELRSumDesign;
