#pragma once

#include "summaries/gui/SummaryDesigner.h"
#include <QPointer>

class QTextEdit;
class TQELDataGrid;

namespace qel {

// Runs the quick data summary designer over owner on the grid and the scheme in force; OK and the
// save as for the other designers (writer "QSumDesignDefaults").
SummaryDesignOutcome RunQSumDesign(QWidget* owner, const TQELDataGrid& grid, QSumDesignScheme& scheme,
    const SummaryDesignerOptions& options);

SummaryDesignScheme ToSummaryScheme(const QSumDesignScheme& quick);
void FromSummaryScheme(const SummaryDesignScheme& scheme, QSumDesignScheme& quick);

} // namespace qel

// The quick data summary designer: one font, two colours, the quick summary of the open grid.
class TQELQSumDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELQSumDesign(QWidget* owner, const TQELDataGrid& grid, const qel::QSumDesignScheme& scheme,
        const qel::SummaryDesignerOptions& options);
    ~TQELQSumDesign() override;

    QTextEdit* Preview() const { return FPreview; }
    void MakeRichEdit();
    void BuildSummary();
    void UpdateSummary() override;
    void SetPreviewBackground() override;

    int Widest = 0;
    int LineHeight = 0;

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return LineHeight; }
    int PageStep() const override;
    int SideStep() const override { return Widest / 18; }

private:
    QString FSummary;
    int FLongest = 0;
    QTextEdit* FPreview = nullptr;
};

// The open quick data summary designer, if any.
extern QPointer<TQELQSumDesign> QELQSumDesign;
