#pragma once

#include "regression/gui/RegressionWindowHost.h"
#include "settings/DisplaySchemes.h"
#include "summaries/SumPrintLayout.h"
#include "summaries/gui/QELESumPP.h"

#include <QStringList>
#include <QPointer>

// The regression (and Bland-Altman) summary print preview over the layout computed with page
// breaks.
class TQELRSumPP : public TQELPrintPreview, public qel::RegressionCompanion {
    Q_OBJECT
public:
    TQELRSumPP(QWidget* owner, const qel::SumKind& kind, const qel::TSumPrintLayout& layout,
        const QStringList& lines, const qel::SummaryDesignScheme& scheme);
    ~TQELRSumPP() override;
    int PageCount() const override { return FLayout.NumPages(); }
    // The regression window's companion: the page drawn again from the rebuilt lines.
    QWidget* CompanionWidget() override { return this; }
    void RebuildText() override { ChangePage(); }

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter& painter, int page, int x, int y) override;
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return FLayout.PrintedInfo; }

private:
    QFont LineFont(int lineNumber) const;
    // QELRSumPP or, for the Bland-Altman summary, QELBASumPP.
    QPointer<TQELRSumPP>& Instance() const;

    qel::SumKind FKind;
    const qel::TSumPrintLayout& FLayout;
    const QStringList& FLines;
    const qel::SummaryDesignScheme& FScheme;
};

// The open regression and Bland-Altman summary print previews, if any.
extern QPointer<TQELRSumPP> QELRSumPP;
extern QPointer<TQELRSumPP> QELBASumPP;

namespace qel {

// The first page with the most lines (1-based); 0 without pages.
int FullestSumPage(const TSumPrintLayout& layout);

} // namespace qel
