#pragma once

#include "settings/DisplaySchemes.h"
#include "summaries/gui/SummaryDesigner.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QWidget;
class TQELDataGrid;

namespace qel {

// Writes the summary lines into the rich edit in the scheme: "~" a line of one blank at a third of
// the text size.
void FillQuickSummary(QTextEdit* edit, const QString& summary, const QSumDesignScheme& scheme);

} // namespace qel

// The quick data summary: the file kind and name, the valid and invalid sets and observations of
// the open grid in the quick summary scheme, sized to its text.
class TQELQuickSum : public QDialog {
    Q_OBJECT
public:
    // scheme: the program-wide quick summary scheme, changed by the designer.
    TQELQuickSum(QWidget* owner, const TQELDataGrid& grid, qel::QSumDesignScheme& scheme, bool showQSum,
        const qel::SummaryDesignerOptions& options);
    ~TQELQuickSum() override;

    void SetFormSize();
    void BuildSummary();
    void FormCentre();
    void DesignButtonClick();
    void FormPaint();

    QWidget* ButtonPanel = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* DesignButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QCheckBox* QSumCheckBox = nullptr;
    QScrollArea* QSumScrollBox = nullptr;
    QTextEdit* QSumRichEdit = nullptr;

    const QString& Summary() const { return FSummary; }
    int LongestLine() const { return FLongest; }
    // Runs the designer (tests replace it to answer the designer without showing it).
    std::function<qel::SummaryDesignOutcome(TQELQuickSum&)> RunDesigner;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TQELDataGrid& FGrid;
    qel::QSumDesignScheme& FScheme;
    qel::SummaryDesignerOptions FOptions;
    QString FSummary;
    int FLongest = 0;
    int FScreenWidth = 0;
    TColor FKeptBGRGB = 0;
};

// The open quick data summary, if any.
extern QPointer<TQELQuickSum> QELQuickSum;
