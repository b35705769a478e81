/*
 * Shows a stored estimation summary as styled text and sends the same lines to the clipboard, the
 * printer, a preview and the designer. The constructor takes the lines, builds the controls and
 * then runs FormCreate, which classifies the lines into FLayout before the first build.
 * BuildSummary picks its sections by the two ESumInclude flags, so a caller sets these beforehand.
 * FDesign refers to the caller's design, so clicks on the section boxes change that object at
 * once. Printing and preview first measure into FLayout and then draw from it.
 */
#include "summaries/gui/QELEstSum.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/ESumPrinting.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QPointer>

#include <stdexcept>

QPointer<TQELEstSum> QELEstSum;
// Shared by the windows of this class. Each hook may be empty, so it is tested before it is
// called.
TQELEstSum::ProgressHooks TQELEstSum::Progress;

namespace {

const QString WidestHeading = QStringLiteral("Variance Function Estimation:  Numerical Details  ");

QFont ScreenFont(const QString& family, int size, TFontStyles style)
{
    return qel::DeviceFont({ family, size, style }, nullptr);
}

void ProgressUpdate()
{
    if (TQELEstSum::Progress.update)
        TQELEstSum::Progress.update();
}

} // namespace

// The design is held by reference and must outlive the window. FormCreate comes last because it
// needs the check boxes from BuildControls as well as the lines and the design.
TQELEstSum::TQELEstSum(QWidget* owner, const QStringList& lines, int selModel, qel::ESumDesign& design,
    bool showESum, bool printESum)
    : SummaryWindowFrame(owner)
    , FLines(lines)
    , FSelModel(selModel)
    , FDesign(design)
{
    QELEstSum = this;
    setWindowTitle(QStringLiteral(" Variance function estimation summary"));
    BuildControls();
    FShowCheckBox->setChecked(showESum);
    FPrintCheckBox->setChecked(printESum);
    FormCreate();
}

TQELEstSum::~TQELEstSum()
{
    // A newer window may have taken over the global pointer, so it is cleared only while it still
    // names this one.
    if (QELEstSum == this)
        QELEstSum = nullptr;
}

void TQELEstSum::BuildControls()
{
    FSumCheckBox = new QCheckBox(QStringLiteral("Su&mmary"));
    FIterCheckBox = new QCheckBox(QStringLiteral("&Numerical"));
    FShowCheckBox = new QCheckBox(QStringLiteral("&Show summary after estimation"));
    FPrintCheckBox = new QCheckBox(QStringLiteral("Prin&t summary after estimation"));
    BuildFrame({ { FSumCheckBox, FIterCheckBox }, { FShowCheckBox, FPrintCheckBox }, true, 360, 360, 350, false });

    const std::pair<QWidget*, int> helps[]
        = { { FSumCheckBox, 362 }, { FIterCheckBox, 364 }, { FPrnRadioButton, 368 }, { FCBRadioButton, 370 },
              { FPCButton, 372 }, { FPSetupButton, 374 }, { FPPButton, 376 }, { FCloseButton, 3006 },
              { FDesignButton, 378 }, { FHelpButton, 380 }, { FShowCheckBox, 382 }, { FPrintCheckBox, 384 } };
    for (const auto& [w, n] : helps)
        qel::SetHelpContext(w, n);
    // The clicked signal is not sent by setChecked, so the handlers can correct each other's boxes
    // without being called again.
    connect(FSumCheckBox, &QCheckBox::clicked, this, &TQELEstSum::SumCheckBoxClick);
    connect(FIterCheckBox, &QCheckBox::clicked, this, &TQELEstSum::IterCheckBoxClick);
    connect(FShowCheckBox, &QCheckBox::clicked, this, &TQELEstSum::ShowCheckBoxClick);
    connect(FPrintCheckBox, &QCheckBox::clicked, this, &TQELEstSum::PrintCheckBoxClick);
}

void TQELEstSum::FormCreate()
{
    if (Progress.setup)
        Progress.setup(QStringLiteral("Constructing summary"), 100, 4);
    ProgressUpdate();
    KeepBackground();
    QPalette p = FOptionsGroupBox->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    for (QWidget* w :
        std::initializer_list<QWidget*> { FSumCheckBox, FIterCheckBox, FPrnRadioButton, FCBRadioButton })
        w->setPalette(p);
    // A simple model has Summary fixed on and Numerical off. FDesign's two section flags are not
    // touched, so the choice stored for other models survives.
    if (SimpleModel()) {
        FSumCheckBox->setChecked(true);
        FIterCheckBox->setChecked(false);
        FIterCheckBox->setEnabled(false);
    } else {
        FSumCheckBox->setChecked(FDesign.ShowSummary);
        FIterCheckBox->setChecked(FDesign.ShowNumerical);
    }
    if (FDesign.ToPrinter)
        FPrnRadioButton->setChecked(true);
    else
        FCBRadioButton->setChecked(true);
    // Run once by hand so that the controls match the output choice just restored; it also writes
    // FDesign.ToPrinter back.
    PrnRadioButtonClick();
    // BuildSummary takes its line count from FLayout.NumLines, so the lines are classified before
    // ShowFirstSummary.
    qel::ClassifyESumLines(FLayout, FLines);
    // The window shows both sections whatever the boxes say; the boxes choose what is copied,
    // printed or previewed.
    ESumIncludeSummary = 1;
    ESumIncludeNumerical = 1;
    ShowFirstSummary();
    if (Progress.finalise)
        Progress.finalise(24, 100);
    qel::InstallContextHelp(this, 350);
}

// Writes the included lines into the editor given by BuildTarget. Mode 1 takes the window's font
// sizes and the design's background; other modes take the print sizes, and mode 2 also obeys
// BlackText. ESumLineDigit gives 1 for summary lines and 2 for numerical ones, and other lines are
// skipped. The first line of a section becomes its heading.
void TQELEstSum::BuildSummary(int Mode)
{
    QTextEdit* edit = BuildTarget();
    edit->setEnabled(true);
    edit->clear();
    qel::SetRichEditBase(edit, Mode == 1 ? qel::ToQColor(FDesign.BGColor) : qel::ToQColor(qel::clWindow));
    const bool black = Mode == 2 && FDesign.BlackText;
    QTextCharFormat textFmt;
    textFmt.setFont(
        ScreenFont(FDesign.TextFont, Mode == 1 ? FDesign.TextSize : FDesign.PTextSize, FDesign.TextStyle));
    textFmt.setForeground(black ? QColor(Qt::black) : qel::ToQColor(FDesign.TextColor));
    QTextCharFormat headFmt;
    headFmt.setFont(
        ScreenFont(FDesign.HeadFont, Mode == 1 ? FDesign.HeadSize : FDesign.PHeadSize, FDesign.HeadStyle));
    headFmt.setForeground(black ? QColor(Qt::black) : qel::ToQColor(FDesign.HeadColor));
    QTextCharFormat halfFmt = textFmt;
    // Used for the half-height gaps. A text size of 9 gives 4; a size of 1 would give 0, which is
    // no valid point size, so 1 is the least.
    halfFmt.setFontPointSize(qMax(1, (Mode == 1 ? FDesign.TextSize : FDesign.PTextSize) / 2));

    QTextDocument* doc = edit->document();
    doc->setDefaultFont(textFmt.font());
    QTextCursor c(doc);
    bool first = true;
    // A cleared document still has one empty block. The first line goes into it, and each later
    // line opens its own; the block format gives empty lines the height of their font.
    const auto add = [&](const QString& text, const QTextCharFormat& fmt) {
        if (!first)
            c.insertBlock();
        first = false;
        c.setBlockCharFormat(fmt);
        c.insertText(text, fmt);
    };
    int current = 0;
    // The section with this digit gets a half line above its heading, a later one three full
    // lines. With Numerical alone the digit is 2, so that section opens with the half line.
    const int firstDigit = ESumIncludeSummary == 1 ? 1 : (ESumIncludeNumerical == 1 ? 2 : 0);
    // SetLines replaces FLines without touching FLayout, so the smaller count keeps the index in
    // range.
    const int numLines = qMin(FLayout.NumLines, int(FLines.size()));
    // Limits the loop to 18 progress updates: 18 lines update at each line, 19 lines at every
    // second one, which makes 10, and 40 lines at every third, which makes 14.
    const int every = (numLines - 1) / 18 + 1;
    for (int k = 0; k < numLines; ++k) {
        if (Mode == 1 && k % every == 0)
            ProgressUpdate();
        const QString& line = FLines.at(k);
        const int d = qel::ESumLineDigit(line);
        if (d == 0 || d < 0 || d > 2)
            continue;
        if (d == 1 && ESumIncludeSummary != 1)
            continue;
        // Stops at the first numerical line, which relies on the summary lines standing before the
        // numerical ones.
        if (d == 2 && ESumIncludeNumerical != 1)
            break;
        if (d == current) {
            if (qel::IsHalfLine(line))
                add(QString(), halfFmt);
            else
                add(qel::ESumLineText(line), textFmt);
            continue;
        }
        if (d == firstDigit) {
            add(QString(), halfFmt);
        } else {
            for (int i = 0; i < 3; ++i)
                add(QString(), textFmt);
        }
        add(qel::ESumLineText(line), headFmt);
        current = d;
    }
    if (Mode != 1)
        return;
    CheckFormSize();
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    // The width is at least 74 letters, so this is about one letter: 740 pixels give an indent of
    // 10.
    indent.setTextIndent(FTextWidth / 74);
    indent.setLeftMargin(0);
    all.mergeBlockFormat(indent);
    edit->setTextCursor(QTextCursor(doc));
    edit->update();
    ProgressUpdate();
}

void TQELEstSum::SummaryExtents()
{
    const QFontMetrics head(ScreenFont(FDesign.HeadFont, FDesign.HeadSize, FDesign.HeadStyle));
    const QFontMetrics text(ScreenFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    // Wide enough for the longest heading and for 74 capital letters of text: 500 and 592 pixels
    // give 592.
    FTextWidth
        = qMax(head.horizontalAdvance(WidestHeading), text.horizontalAdvance(QString(74, QLatin1Char('A'))));
    FLineHeight = text.height();
}

void TQELEstSum::UpdateSummary()
{
    // A copy, printout or preview leaves the flags as the boxes were, so both sections are
    // switched on again before the update.
    ESumIncludeSummary = 1;
    ESumIncludeNumerical = 1;
    SummaryWindowFrame::UpdateSummary();
}

void TQELEstSum::IncludeFromCheckBoxes()
{
    ESumIncludeSummary = FSumCheckBox->isChecked() ? 1 : 0;
    ESumIncludeNumerical = FIterCheckBox->isChecked() ? 1 : 0;
}

void TQELEstSum::PrnRadioButtonClick()
{
    FDesign.ToPrinter = ShowOutputChoice(FDesign.PageBreaks);
}

void TQELEstSum::SumCheckBoxClick()
{
    if (SimpleModel()) {
        if (!FSumCheckBox->isChecked()) {
            FSumCheckBox->setChecked(true);
            qel::Beep();
        }
        return;
    }
    // One section always stays chosen after a click: clearing Summary while Numerical is off turns
    // Numerical on, and its flag is stored here because its own handler does not run.
    if (!FSumCheckBox->isChecked() && !FIterCheckBox->isChecked()) {
        FIterCheckBox->setChecked(true);
        FDesign.ShowNumerical = true;
    }
    FDesign.ShowSummary = FSumCheckBox->isChecked();
}

void TQELEstSum::IterCheckBoxClick()
{
    if (SimpleModel())
        return;
    if (!FSumCheckBox->isChecked() && !FIterCheckBox->isChecked()) {
        FSumCheckBox->setChecked(true);
        FDesign.ShowSummary = true;
    }
    FDesign.ShowNumerical = FIterCheckBox->isChecked();
}

void TQELEstSum::ShowCheckBoxClick()
{
    // Show and Print exclude each other, but both may be off.
    if (FShowCheckBox->isChecked())
        FPrintCheckBox->setChecked(false);
}

void TQELEstSum::PrintCheckBoxClick()
{
    if (FPrintCheckBox->isChecked())
        FShowCheckBox->setChecked(false);
}

void TQELEstSum::PCButtonClick()
{
    IncludeFromCheckBoxes();
    PrintOrCopy(3, [this] {
        if (FDesign.PageBreaks)
            PrintESumPages();
        else
            PrintESumContinuous();
    });
}

void TQELEstSum::GetPrinterExtents()
{
    qel::MeasureESumOnPrinter(
        FLayout, qel::PrinterRef(), FLines, FDesign, ESumIncludeSummary == 1, ESumIncludeNumerical == 1);
}

namespace {

void PrintESum(TQELEstSum& w, bool continuous)
{
    qel::ESumPrintLayout& layout = w.Layout();
    // NumPages is read from the layout after measuring, so pages from an earlier run are dropped
    // first. Nothing is printed when the measuring fails.
    layout.Pages.clear();
    if (!w.PrinterMeasured([&w] { w.GetPrinterExtents(); }))
        return;
    layout.PageHeader = w.Lines().isEmpty() ? QString() : qel::ESumLineText(w.Lines().first());
    const bool both = w.ESumIncludeSummary == 1 && w.ESumIncludeNumerical == 1;
    qel::RunPrintJob(QStringLiteral("QEL Estimation Summary"), layout.NumPages(), [&](QPainter& p, int page) {
        qel::DrawESumPrintPage(p, layout, w.Lines(), w.Design(), page, continuous, both);
    });
}

} // namespace

void TQELEstSum::PrintESumPages()
{
    PrintESum(*this, false);
}

void TQELEstSum::PrintESumContinuous()
{
    PrintESum(*this, true);
}

void TQELEstSum::PPButtonClick()
{
    RunPreview(
        [this] {
            IncludeFromCheckBoxes();
            FLayout.Pages.clear();
            GetPrinterExtents();
            FLayout.PageHeader = FLines.isEmpty() ? QString() : qel::ESumLineText(FLines.first());
        },
        [this] {
            TQELESumPP preview(this, FLayout, FLines, FDesign);
            preview.exec();
        });
}

void TQELEstSum::DesignButtonClick()
{
    const auto outcome = qel::RunDesignerGuarded<qel::ESumDesignOutcome>(this, FDesign, [this] {
        return RunDesigner ? RunDesigner(*this)
                           : qel::RunESumDesign(this, FLines, FDesign, FPrnRadioButton->isChecked(),
                               qel::CurrentDesignerOptions());
    });
    TakeDesignOutcome(outcome, [this] {
        // A simple model keeps its fixed boxes, so only the output choice is taken from the
        // design.
        if (!SimpleModel()) {
            FSumCheckBox->setChecked(FDesign.ShowSummary);
            FIterCheckBox->setChecked(FDesign.ShowNumerical);
        }
        (FDesign.ToPrinter ? FPrnRadioButton : FCBRadioButton)->setChecked(true);
    });
}
