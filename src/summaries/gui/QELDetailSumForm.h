#pragma once

#include "settings/DisplaySchemes.h"
#include "summaries/DetailSumLines.h"
#include "summaries/PrintJobs.h"
#include "summaries/SummaryPagePlans.h"

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <functional>

class QGroupBox;
class QPainter;
class QPushButton;
class QRadioButton;
class QTextEdit;
class TQELDataGrid;
class TQELListBox;

namespace qel {

// The printed metrics of the detailed summary, in printer device units.
struct DSumPrintMetrics {
    TextPageGeometry Geometry;
    int PTitleHeight = 0, PLineHeight = 1, PHalfLineHeight = 1, PrintLineWidth = 1;
};

// The fonts of the printed summary on one device.
struct DSumPrintFonts {
    QFont Text, Head, Half, Bold;
    QColor TextColor, HeadColor;
};
DSumPrintFonts MakeDSumPrintFonts(const SummaryDesignScheme& design, QPaintDevice* device);

// Draws the body of page (1-based) of a by-pages plan from (x, y): header pages list lines
// PageStart..PageEnd in the font of their style, continuation pages the bold heading, a half
// line, then their set lines. Heights are the line advances on the device.
void DrawDSumPageBody(QPainter& painter, const QStringList& lines, const DetailSumList& list,
    const DSumPagePlan& plan, const DSumPrintFonts& fonts, int page, int x, int y, int titleHeight,
    int lineHeight, int halfHeight);

} // namespace qel

// The detailed data summary: every set of the open file under a header, re-ordered by N, mean,
// SD or CV %, printed, previewed, copied, restyled; Exit To focuses the selected set in the
// spreadsheet. Modal, main thread. The grid is read only (set names, cells of the listings).
class TQELDetailSum : public QDialog {
    Q_OBJECT
public:
    TQELDetailSum(QWidget* owner, const qel::DetailSumInput& input, TQELDataGrid* grid,
        qel::SummaryDesignScheme& design);
    ~TQELDetailSum() override;

    // The result of Exit To: close and focus the selected set in the spreadsheet.
    static constexpr int mrAbort = 3;

    const qel::DetailSumList& List() const { return FList; }
    // The lines of the visible list.
    const QStringList& VisibleLines() const;
    bool SortedShown() const;
    int SortCritShown() const { return FSortCritShown; }
    int SortOrderShown() const { return FSortOrderShown; }
    // How often the sets were sorted and how often a sorted list was rebuilt (tests).
    int SortCount() const { return FSortCount; }
    int RebuildCount() const { return FRebuildCount; }

    TQELListBox* DataListBox() const { return FDataListBox; }
    TQELListBox* SortListBox() const { return FSortListBox; }
    TQELListBox* VisibleList() const;
    QRadioButton* CriterionButton(int criterion) const; // 0 file order, 1..4
    QRadioButton* AscRadioButton() const { return FAscRadioButton; }
    QRadioButton* DesRadioButton() const { return FDesRadioButton; }
    QRadioButton* PrnRadioButton() const { return FPrnRadioButton; }
    QRadioButton* CBRadioButton() const { return FCBRadioButton; }
    QPushButton* ApplyButton() const { return FApplyButton; }
    QPushButton* PCButton() const { return FPCButton; }
    QPushButton* PSetupButton() const { return FPSetupButton; }
    QPushButton* PPButton() const { return FPPButton; }
    QPushButton* DataButton() const { return FDataButton; }
    QPushButton* HistButton() const { return FHistButton; }
    QPushButton* ExitButton() const { return FExitButton; }
    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* DesignButton() const { return FDesignButton; }
    QGroupBox* CritGroupBox() const { return FCritGroupBox; }

    void SSRadioButtonClick();
    bool SortCritChange() const;
    void ApplyButtonClick();
    void UpdateList();
    void UpdateDataView(int index);
    int GetSelSet(const QString& line) const;
    void SelectLine(int index);
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator);
    void CheckFormSize();
    void FormPaint();
    void DesignButtonClick();

    void PrnRadioButtonClick();
    void PCButtonClick();
    void PSetupButtonClick();
    void PPButtonClick();
    void DataButtonClick();
    void HistButtonClick();
    // Printer metrics and the page plan on PrinterRef; false when the printer cannot be measured.
    bool GetPrinterExtents();
    const qel::DSumPagePlan& PagePlan() const { return FPlan; }
    const qel::DSumPrintMetrics& PrintMetrics() const { return FMetrics; }
    QString PageHeader() const { return FPageHeader; }
    void PrintDSumPages();
    void PrintDSumContinuous();
    const qel::SummaryDesignScheme& Design() const { return FDesign; }
    // The HTML of the formatted clipboard copy.
    QString CBSummary() const;

    // The screen the window fits itself to; an empty size means the window's own screen.
    static QSize ScreenSizeOverride;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    TQELListBox* NewList();
    void FillList(TQELListBox* list, const QStringList& lines);
    void ShowList(bool sorted);
    void ResetSelection(TQELListBox* list);
    void ApplyListColours();
    void ListClick(TQELListBox* list);
    void MoveSelection(int target);
    // Alt with a navigation key scrolls the visible list, whichever control has the focus.
    bool AltScrollKey(QKeyEvent* event);
    QSize ScreenSize() const;
    // Every line measured and drawn again in the design's fonts, under the progress bar.
    void Restyle();
    // A selected set line that is not the top line is selected again; when it then is the top
    // line the list scrolls up by one.
    void KeepSelectedLineInView(TQELListBox* list, int index);
    // The set of the selected line for a set action (0 for none); a line of an invalid set only
    // disables the pressed button.
    int SelectedSetFor(QPushButton* pressed);
    void FormCentre();
    void EnableWindow(bool on);
    int ValidSetCount() const;

    qel::DetailSumInput FInput;
    TQELDataGrid* FGrid;
    qel::SummaryDesignScheme& FDesign;
    qel::DetailSumList FList;
    QStringList FSortLines;
    std::vector<int> FSortOrder;
    int FSortCritShown = 0;
    int FSortOrderShown = 1;
    int FSortCount = 0;
    int FRebuildCount = 0;
    bool FDataListAllowed = false;
    bool FHistAllowed = false;
    int FDesignFormWidth = 0;
    int FProgressInterval = 1;
    bool FRedrawProgress = false;
    int FListWidth = 0;
    qel::DSumPagePlan FPlan;
    qel::DSumPrintMetrics FMetrics;
    QString FPageHeader;

    TQELListBox* FDataListBox = nullptr;
    TQELListBox* FSortListBox = nullptr;
    QWidget* FControlPanel = nullptr;
    QGroupBox* FCritGroupBox = nullptr;
    QGroupBox* FSortGroupBox = nullptr;
    QGroupBox* FOptionsGroupBox = nullptr;
    QRadioButton* FCritButtons[5] {};
    QRadioButton* FAscRadioButton = nullptr;
    QRadioButton* FDesRadioButton = nullptr;
    QRadioButton* FPrnRadioButton = nullptr;
    QRadioButton* FCBRadioButton = nullptr;
    QPushButton* FApplyButton = nullptr;
    QPushButton* FPCButton = nullptr;
    QPushButton* FPSetupButton = nullptr;
    QPushButton* FPPButton = nullptr;
    QPushButton* FDataButton = nullptr;
    QPushButton* FHistButton = nullptr;
    QPushButton* FCloseButton = nullptr;
    QPushButton* FExitButton = nullptr;
    QPushButton* FDesignButton = nullptr;
    QPushButton* FHelpButton = nullptr;
};

// The open detailed summary, if any.
extern QPointer<TQELDetailSum> QELDetailSum;

// Gives ScreenSizeOverride back its start-up value (tests' fixtures).
void ResetDetailSumScreen();
