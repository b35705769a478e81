#pragma once

#include "lob/LoBSummary.h"
#include "settings/DisplaySchemes.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/SummaryDesigner.h"

#include <QDialog>
#include <QStringList>
#include <QPointer>

#include <functional>
#include <vector>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qel {

// The printed measures of the LoB/LoD summary on the printer, in its device pixels.
struct LoBSumPrintLayout {
    TextPageGeometry Geometry;
    std::vector<int> LineHeights; // line n at n - 1
    int RefWidth = 1; // 72 "A" in the printed text font
    std::vector<lob::LoBSumPage> Pages;
    QString HeaderText;
};

// Fills a rich edit with the coded lines: mode 1 the screen sizes, 2 the printed sizes (black
// text when the scheme asks for it); first the spacer when Lead is set.
void FillLoBSummary(QTextEdit* Edit, const QStringList& Lines, const SummaryDesignScheme& Design, int Mode,
    bool Lead, int& Width, int& LineHeight, int WidthLetters, const QString& WidthTitle);

} // namespace qel

// The LoB/LoD summary: the coded lines as styled text, printed by pages or continuously,
// previewed, copied to the clipboard and restyled with its designer.
class TQELLoBSum : public QDialog {
    Q_OBJECT
public:
    struct Services {
        bool BeepOnError = false, BeepOnWarning = false, BeepOnInformation = false;
        int ClockHours = 24;
        QString DateStyle = QStringLiteral("NZ");
        qel::SummaryDesignScheme* Design = nullptr; // the LSumDesign scheme in force
        std::function<void()> UpdateProgressBar; // one step of the main window's progress bar
    };
    TQELLoBSum(QWidget* owner, const QStringList& lines, Services services);
    ~TQELLoBSum() override;

    int Tag = 0;
    void BuildSummary(int Mode);
    void UpdateSummary();
    void SetLines(const QStringList& lines) { FLines = lines; }
    const QStringList& Lines() const { return FLines; }
    void CheckFormSize();
    void FormCentre();
    // Printer measures and the pages (false when the printer cannot be measured).
    bool GetPrinterExtents();
    void PrintLSumPages();
    void PrintLSumContinuous();
    void PCButtonClick();
    void PSetupButtonClick();
    void PPButtonClick();
    void DesignButtonClick();
    void PrnRadioButtonClick();
    const qel::LoBSumPrintLayout& PrintLayout() const { return FLayout; }
    const qel::SummaryDesignScheme& Design() const { return *S.Design; }
    QTextEdit* ShownEdit() const { return FEdit; }
    // The texts a page prints, in order (tests).
    QStringList PageTexts(int page) const;
    // Runs the preview and the designer in place of the modal ones (tests).
    std::function<int(QDialog&)> RunDialog;

    QRadioButton *PrnRadioButton = nullptr, *CBRadioButton = nullptr;
    QPushButton *PCButton = nullptr, *PSetupButton = nullptr, *PPButton = nullptr, *CloseButton = nullptr,
                *DesignButton = nullptr, *HelpButton = nullptr;
    QWidget* ControlPanel = nullptr;
    int LSumScreenWidth = 0, LSumScreenLineHeight = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* MakeEdit();
    bool ScrollKey(const QKeyEvent* event);
    void BuildControls();
    void DrawPage(QPainter& painter, int page, bool paged, int pageCount);
    QString HeaderText() const;

    QStringList FLines;
    Services S;
    qel::SummaryDesignScheme FDefault;
    QTextEdit* FEdit = nullptr;
    qel::LoBSumPrintLayout FLayout;
    QGroupBox* FOptions = nullptr;
    TColor FBGRGB = 0;
};

// The LoB/LoD summary designer: a live preview of the summary in the working scheme.
class TQELLSumDesign : public SummaryDesigner {
    Q_OBJECT
public:
    TQELLSumDesign(QWidget* owner, const QStringList& lines, const qel::SummaryDesignScheme& scheme,
        const qel::SummaryDesignerOptions& options);
    ~TQELLSumDesign() override;

    void BuildSummary();
    void UpdateSummary() override;
    void SetPreviewBackground() override;
    void SetLines(const QStringList& lines);
    QTextEdit* Preview() const { return FPreview; }
    int LSumDesPreviewWidth = 0, LSumDesLineHeight = 0;

protected:
    bool ReadUserDefault(qel::DesignWork& work, int& status) override;
    void ProgramDefault(qel::DesignWork& work) override;
    int LineStep() const override { return LSumDesLineHeight; }

private:
    QStringList FLines;
    QTextEdit* PrevRichEdit1 = nullptr;
    QTextEdit* PrevRichEdit2 = nullptr;
    QTextEdit* FPreview = nullptr;
};

// The LoB/LoD summary print preview: the pages of the by-pages printout.
class TQELLSumPP : public TQELPrintPreview {
    Q_OBJECT
public:
    TQELLSumPP(QWidget* owner, const qel::LoBSumPrintLayout& layout, const QStringList& lines,
        const qel::SummaryDesignScheme& design);
    ~TQELLSumPP() override;
    int PageCount() const override { return int(FLayout.Pages.size()); }
    void SetLines(const QStringList& lines);

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter& painter, int page, int x, int y) override;
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return FLayout.HeaderText; }

private:
    const qel::LoBSumPrintLayout& FLayout;
    QStringList FLines;
    const qel::SummaryDesignScheme& FDesign;
};

extern QPointer<TQELLoBSum> QELLoBSum;
extern QPointer<TQELLSumDesign> QELLSumDesign;
extern QPointer<TQELLSumPP> QELLSumPP;
