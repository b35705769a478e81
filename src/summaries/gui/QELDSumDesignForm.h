#pragma once

#include "summaries/gui/SummaryDesigner.h"

#include <QChar>
#include <QStringList>
#include <QPointer>

#include <array>

class QPainter;

namespace qel {

// The layout values of the open detailed summary window that its designer previews.
struct DSumPreviewSource {
    // The items of the window's visible list: header lines 0..LastHeaderLine, then the set lines.
    QStringList Lines;
    int LastHeaderLine = 0;
    // Line style of the first 26 lines: 0 text, 1 title, 2 half-height line, 3 column heading.
    std::array<int, 26> LineStyles {};
    QString Title, FileLine, Header1, Header2, Header3, ColumnHeading;
    int NSets = 0;
    bool Regression = false;
    bool InvalidSets = false;
    // The window's start column of the numbers (1-based: position of " N " in the column heading
    // + 3); the designer's UpdateDecimal stores it back.
    int* NumberStart = nullptr;
};

// Runs the detailed data summary designer over owner (the summary window) on the scheme in force:
// on OK the scheme takes the working copy and, when asked, is stored as the user default (a failed
// write shows "Error writing user preferences to disk.  Disk full?"). The caller rebuilds or
// recolours by the outcome.
SummaryDesignOutcome RunDSumDesign(QWidget* owner, const DSumPreviewSource& source,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options);

} // namespace qel

// The detailed data summary designer: a list preview of the header and at most 10 set lines.
class TQELDSumDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELDSumDesign(QWidget* owner, const qel::DSumPreviewSource& source,
        const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options);
    ~TQELDSumDesign() override;

    QWidget* PrevListBox = nullptr;
    // The previewed items: header lines, then at most 10 set lines.
    QStringList PreviewItems;

    void UpdateSummary() override;
    void SetPreviewBackground() override;
    void LBExtents();
    // After a decimal separator change from old to new: the numbers of the set lines follow.
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator);

    // Preview metrics.
    int Widest = 0;
    int LineHeight = 0;
    int HeadingHeight = 0;
    int HalfHeight = 0;
    int AWidth = 0;
    QString Filler;
    // The lines shown and their heights (the owner-drawn list's measure step).
    int PreviewSetLines() const { return FSetLines; }
    int ItemHeight(int index) const;
    // Line style of a previewed item (set lines 0).
    int ItemStyle(int index) const;
    void PrevListBoxDrawItem(QPainter& painter, int index, const QPoint& topLeft) const;
    const qel::DSumPreviewSource& Source() const { return FSource; }

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return LineHeight; }
    int SideStep() const override { return Widest / 18; }

private:
    qel::DSumPreviewSource FSource;
    int FSetLines = 0;
};

// The open detailed data summary designer, if any.
extern QPointer<TQELDSumDesign> QELDSumDesign;
