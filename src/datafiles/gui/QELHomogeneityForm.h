#pragma once

#include "settings/DisplaySchemes.h"

#include <QDialog>
#include <QStringList>
#include <QPointer>

class QPushButton;
class QTextEdit;
class QWidget;

// The four lines of the last homogeneity test: title, statistic, distribution, probability.
extern QStringList HomogeneityLines;
// Gives HomogeneityLines back its start-up value (tests' fixtures).
void ResetHomogeneityLines();

// The result of Bartlett's test for homogeneity of variance as a short text in the estimation
// summary design. The homogeneity command fills HomogeneityLines, creates the window, shows it
// modally and frees it.
class TQELHomogeneity : public QDialog {
    Q_OBJECT
public:
    TQELHomogeneity(QWidget* owner, const qel::SummaryDesignScheme& Design);
    ~TQELHomogeneity() override;

    void SummaryExtents();
    void BuildSummary();
    void FormCentre();
    // The decimal separator changed from OldSeparator: the statistic and probability lines take
    // the new one in place of their first old one.
    void UpdateDecimal(QChar OldSeparator, QChar NewSeparator);
    // When the system colour behind the background changed, the text takes it again.
    void FormPaint();

    int HomogeneityTextWidth() const { return FTextWidth; }
    int HomogeneityTextHeight() const { return FTextHeight; }
    QTextEdit* HomoRichEdit() const { return FRichEdit; }
    QPushButton* CloseButton() const { return FClose; }
    QPushButton* HelpButton() const { return FHelp; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qel::SummaryDesignScheme FDesign;
    TColor FBGColorRGB = 0;
    int FTextWidth = 0;
    int FTextHeight = 0;
    QTextEdit* FRichEdit = nullptr;
    QWidget* FPanel = nullptr;
    QPushButton *FClose = nullptr, *FHelp = nullptr;
};

extern QPointer<TQELHomogeneity> QELHomogeneity;
