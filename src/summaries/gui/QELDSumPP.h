#pragma once

#include "settings/DisplaySchemes.h"
#include "settings/ProgramDefaults.h"
#include "summaries/DetailSumLines.h"
#include "summaries/SummaryPagePlans.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELESumPP.h"
#include <QPointer>

// The printed notes: lines 1 .. PrintLineCount (element 0 unused): the title, " ", the file
// identification, " ", then the notes wrapped at the printed width.
struct NotesPrintLayout {
    qel::NotesPrintPlan Plan;
    qel::TextPageGeometry Geometry;
    int PTitleHeight = 0, PLineHeight = 1;
    QString PrintReference;
    int PrintRefWidth = 1;
    QStringList Lines { QString() };
    QString PageHeader;
    QChar Mode = QLatin1Char('D');
};

// The detailed data summary print preview: the pages of the by-pages printout.
class TQELDSumPP : public TQELPrintPreview {
    Q_OBJECT
public:
    TQELDSumPP(QWidget* owner, const qel::DSumPagePlan& plan, const qel::DSumPrintMetrics& metrics,
        const qel::DetailSumList& list, const QStringList& lines, const qel::SummaryDesignScheme& design,
        const QString& pageHeader);
    ~TQELDSumPP() override;
    int PageCount() const override { return FPlan.TotalPages(); }
    // The texts the page shows, top to bottom (without the decorations).
    QStringList PageTexts(int page) const;

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter& painter, int page, int x, int y) override;
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return FPageHeader; }

private:
    const qel::DSumPagePlan& FPlan;
    const qel::DSumPrintMetrics& FMetrics;
    const qel::DetailSumList& FList;
    const QStringList FLines;
    const qel::SummaryDesignScheme& FDesign;
    QString FPageHeader;
};

extern QPointer<TQELDSumPP> QELDSumPP;

// The notes print preview.
class TQELNotesPP : public TQELPrintPreview {
    Q_OBJECT
public:
    TQELNotesPP(QWidget* owner, const NotesPrintLayout& layout, const qel::NotesFontScheme& scheme);
    ~TQELNotesPP() override;
    int PageCount() const override { return FLayout.Plan.TotalPages(); }
    QStringList PageTexts(int page) const;

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter& painter, int page, int x, int y) override;
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return FLayout.PageHeader; }
    QChar HintMode() const override { return FLayout.Mode; }

private:
    const NotesPrintLayout& FLayout;
    const qel::NotesFontScheme& FScheme;
};

extern QPointer<TQELNotesPP> QELNotesPP;

namespace qel {
// The lines of a notes page: header page p lines PageStart..PageEnd, continuation page q its lines.
QList<int> NotesPageLines(const NotesPrintPlan& plan, int page);
} // namespace qel
