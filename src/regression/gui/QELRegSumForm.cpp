/*
 * Shows a regression or Bland-Altman summary as styled text in a modal window and sends the same
 * lines to the clipboard, the printer or a preview. RunRegressionSummary builds the lines from the
 * grid, hands the window references to the shared scheme and "summarise all" flag, and supplies
 * the callbacks that rebuild the lines later. On screen the text passes through BuildSummary; on
 * paper MeasureSumOnPrinter must first plan the pages that DrawSumPrintPage then draws one by one.
 * Since scheme and flag are references, a change made in the window is seen at once by its opener.
 */
#include "regression/gui/QELRegSumForm.h"

#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/RegressionDialogControls.h"
#include "regression/gui/SumRichText.h"

#include "estimation/QELEstSummaryText.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramClock.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "summaries/gui/SummaryWindowParts.h"
#include "grid/QELDataGrids.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QPointer>

#include <stdexcept>
#include <utility>

QPointer<TQELRegSum> QELRegSum;
// While this or ShowAllRef is null, RunRegressionSummary works on its own static fallbacks, so the
// window can still be opened.
qel::SummaryDesignScheme* TQELRegSum::SchemeRef = nullptr;
bool* TQELRegSum::ShowAllRef = nullptr;
std::function<bool(bool)> TQELRegSum::WriteShowAll;
std::function<bool()> TQELRegSum::BeepOnError;
QPointer<TQELRegSum> QELBASum;

// The lines are copied, but scheme and showAll are held by reference and must outlive the window.
TQELRegSum::TQELRegSum(QWidget* owner, const qel::SumKind& kind, const QStringList& lines,
    qel::SummaryDesignScheme& scheme, bool& showAll, bool showAllEnabled)
    : SummaryWindowFrame(owner)
    , FKind(kind)
    , FLines(lines)
    , FScheme(scheme)
    , FShowAll(showAll)
{
    Instance() = this;
    setWindowTitle(FKind.WindowCaption);
    FShowCheckBox = new QCheckBox(QStringLiteral("&Summarise all available regression analyses"));
    BuildFrame({ {}, { FShowCheckBox }, false, 0, FKind.EditHelp, FKind.WindowHelp, true });
    qel::RegGroupCaption(FOptionsGroupBox);
    QFont bold = FShowCheckBox->font();
    bold.setBold(true);
    FShowCheckBox->setFont(bold);
    QPalette blue = FShowCheckBox->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::ButtonText, Qt::blue);
    FShowCheckBox->setPalette(blue);
    const std::pair<QWidget*, int> helps[] = { { FPrnRadioButton, 962 }, { FCBRadioButton, 964 },
        { FPCButton, 966 }, { FPSetupButton, 968 }, { FPPButton, 970 }, { FShowCheckBox, 972 },
        { FCloseButton, 3006 }, { FDesignButton, FKind.DesignHelp }, { FHelpButton, 976 } };
    for (const auto& [w, n] : helps)
        qel::SetHelpContext(w, n);
    // Connected to clicked, which setChecked does not emit, so setting the initial state below
    // starts no rebuild.
    connect(FShowCheckBox, &QCheckBox::clicked, this, &TQELRegSum::ShowCheckBoxClick);
    FShowCheckBox->setChecked(FShowAll);
    FShowCheckBox->setEnabled(showAllEnabled);
    FShowCheckBox->setVisible(FKind.ShowAllOffered);
    FormCreate();
}

TQELRegSum::~TQELRegSum()
{
    // A later window of the same kind may have taken over the pointer; it is cleared just when it
    // still names this one.
    if (Instance() == this)
        Instance() = nullptr;
}

QPointer<TQELRegSum>& TQELRegSum::Instance() const
{
    // The two kinds are told apart by whether they offer "summarise all": the kind that does is
    // held in QELRegSum, the other in QELBASum.
    return FKind.ShowAllOffered ? QELRegSum : QELBASum;
}

// Runs last in the constructor because it draws the first summary, which needs the controls, the
// kind and the scheme in place. The progress hooks are optional and each is tested before its
// call.
void TQELRegSum::FormCreate()
{
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (hooks.SetupProgress)
        hooks.SetupProgress(QStringLiteral("Constructing summary"), 100, 4);
    const auto step = [&hooks] {
        if (hooks.CheckProgress)
            hooks.CheckProgress(1);
    };
    step();
    KeepBackground();
    FPrnRadioButton->setChecked(true);
    // Checking a radio button from code emits no clicked signal, so the handler is called directly
    // to set up the output choice.
    PrnRadioButtonClick();
    step();
    step();
    ShowFirstSummary();
    if (hooks.FinaliseProgress)
        hooks.FinaliseProgress(24, 100);
    qel::InstallContextHelp(this, FKind.WindowHelp);
}

// Mode 1 draws on the scheme's background and goes on to record the paragraph count, fit the form
// and indent the text. Other modes use the plain window colour and stop after rendering, so
// FParagraphs keeps describing the Mode 1 text.
void TQELRegSum::BuildSummary(int Mode)
{
    QTextEdit* edit = BuildTarget();
    if (!edit)
        return;
    qel::SetRichEditBase(edit, Mode == 1 ? qel::ToQColor(FScheme.BGColor) : qel::ToQColor(qel::clWindow));
    const int paragraphs = qel::RenderSumLines(edit, FLines, FScheme, Mode);
    if (Mode != 1)
        return;
    FParagraphs = paragraphs;
    CheckFormSize();
    qel::IndentSumParagraphs(edit, FTextWidth);
    edit->update();
}

void TQELRegSum::SummaryExtents()
{
    FTextWidth = qel::SumScreenWidth(FScheme, FKind.Title);
    FLineHeight = qel::SumScreenLineHeight(FScheme);
}

void TQELRegSum::RebuildText()
{
    // Without FreshLines the present lines are kept and merely drawn again.
    if (FreshLines)
        FLines = FreshLines();
    FTarget = FShown;
    BuildSummary(1);
    UpdateSummary();
}

void TQELRegSum::PrnRadioButtonClick()
{
    ShowOutputChoice(FScheme.PageBreaks);
}

void TQELRegSum::ShowCheckBoxClick()
{
    // A rebuild that fails leaves the text as it was, and the box and the setting with it.
    const bool before = FShowAll;
    const QStringList shownLines = FLines;
    qel::GuardCommand(
        this, windowTitle(),
        [this] {
            // Must be set before RebuildLines runs: the opener's callback reads the same variable
            // through its own reference to decide what to summarise.
            FShowAll = FShowCheckBox->isChecked();
            QStringList lines;
            // A false result means the text would be the same. The box and the flag keep their new
            // state, and just the redraw is skipped.
            if (!RebuildLines || !RebuildLines(lines))
                return;
            FLines = lines;
            UpdateSummary();
            if (QTextEdit* shown = ShownRichEdit())
                shown->verticalScrollBar()->setValue(0);
        },
        [this, before, shownLines] {
            FShowAll = before;
            FLines = shownLines;
            const QSignalBlocker quiet(FShowCheckBox);
            FShowCheckBox->setChecked(before);
        });
}

void TQELRegSum::PCButtonClick()
{
    PrintOrCopy(
        FKind.PrintKind,
        [this] {
            if (FScheme.PageBreaks)
                PrintRSumPages();
            else
                PrintRSumContinuous();
        },
        qel::SummaryHooks().BeepOnError);
}

void TQELRegSum::GetPrinterExtents()
{
    qel::FailurePoint("regression summary measure");
    qel::MeasureSumOnPrinter(FLayout, qel::PrinterRef(), FLines, FScheme, FKind.Title);
}

void TQELRegSum::PrintRSum(bool continuous)
{
    // Page plans from an earlier print or preview are dropped first, since lines, scheme or
    // printer may have changed since. If measuring does not succeed, no job is started.
    FLayout.PageLines.clear();
    if (!PrinterMeasured([this] { GetPrinterExtents(); }))
        return;
    // Stamped for each printout, so the printed time is that of the job and not of the window's
    // opening.
    FLayout.PrintedInfo = qel::SumPrintedInfo(FLines, qel::Stamp(2, qel::ProgramNow()));
    qel::RunPrintJob(FKind.JobTitle, FLayout.NumPages(), [&](QPainter& p, int page) {
        qel::DrawSumPrintPage(p, FLayout, FLines, FScheme, FKind.Title, page, continuous);
    });
}

void TQELRegSum::PrintRSumPages()
{
    PrintRSum(false);
}

void TQELRegSum::PrintRSumContinuous()
{
    PrintRSum(true);
}

void TQELRegSum::PPButtonClick()
{
    // The first step measures and stamps the layout, the second shows it; the preview holds the
    // layout that the first step has just filled.
    RunPreview(
        [this] {
            FLayout.PageLines.clear();
            GetPrinterExtents();
            FLayout.PrintedInfo = qel::SumPrintedInfo(FLines, qel::Stamp(2, qel::ProgramNow()));
        },
        [this] {
            TQELRSumPP preview(this, FKind, FLayout, FLines, FScheme);
            // Just the regression kind, tag 1, makes its preview known to the regression window.
            // The preview is a local object, so the host's pointer is taken back before it goes.
            qel::RegressionWindowHost* host = DesignerTag == 1 ? qel::RegHost() : nullptr;
            if (host)
                host->SetCompanion(qel::RegCompanionKind::SummaryPreview, &preview);
            preview.exec();
            if (host)
                host->SetCompanion(qel::RegCompanionKind::SummaryPreview, nullptr);
        });
}

void TQELRegSum::DesignButtonClick()
{
    TakeDesignOutcome(qel::RunDesignerGuarded<qel::SummaryDesignOutcome>(this, FScheme, [this] {
        return RunDesigner
            ? RunDesigner(*this)
            : qel::RunRSumDesign(this, DesignerTag, FLines, FScheme, qel::CurrentDesignerOptions());
    }));
}

namespace qel {

void RunRegressionSummary(QWidget* window, TQELDataGrid& grid, RegSummaryChoice choice, bool typesChecked)
{
    // Static, so the scheme and choice used without a main window last from one call to the next.
    static SummaryDesignScheme fallbackScheme;
    static bool fallbackShowAll = false;
    SummaryDesignScheme& scheme = TQELRegSum::SchemeRef ? *TQELRegSum::SchemeRef : fallbackScheme;
    bool& showAll = TQELRegSum::ShowAllRef ? *TQELRegSum::ShowAllRef : fallbackShowAll;
    window->setEnabled(false);
    // Gives the window and cursor back on every way out, an exception from building the summary
    // included.
    struct Enable {
        QWidget* w;
        ~Enable()
        {
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } enable { window };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before the flag can be forced to true below, so a forced change also counts as a
    // change at the end. With showAll false and no type ticked, before is false, showAll becomes
    // true, and true is written unless a store is not set.
    const bool before = showAll;
    if (!typesChecked)
        showAll = true;
    choice.ShowAll = showAll;
    MakeRegSummary(grid, choice);
    {
        TQELRegSum sum(window, RegressionSumKind(), grid.VFEstDetails, scheme, showAll, typesChecked);
        sum.Tag = 1;
        sum.RebuildLines = [&](QStringList& lines) {
            // The choice matters just when some available type is not ticked. With types 1 to 3
            // enabled and 1 and 2 ticked, type 3 makes unchanged false and the summary is rebuilt;
            // with all three ticked both settings give the same text.
            bool unchanged = true;
            for (int m = 1; m <= 5; ++m)
                unchanged = unchanged && (!choice.Enabled[m] || choice.Checked[m]);
            if (unchanged)
                return false;
            choice.ShowAll = showAll;
            MakeRegSummary(grid, choice);
            lines = grid.VFEstDetails;
            return true;
        };
        sum.FreshLines = [&] {
            choice.ShowAll = showAll;
            MakeRegSummary(grid, choice);
            return grid.VFEstDetails;
        };
        RegressionWindowHost* host = RegHost();
        if (host)
            host->SetCompanion(RegCompanionKind::Summary, &sum);
        // Declared after sum, so it is destroyed first and the host lets go of the pointer while
        // the window still exists.
        struct Unregister {
            RegressionWindowHost* h;
            ~Unregister()
            {
                if (h)
                    h->SetCompanion(RegCompanionKind::Summary, nullptr);
            }
        } unregister { host };
        // The hourglass and the disabled state cover the construction; both are lifted while the
        // window is open and put back for the rest of the work.
        QApplication::restoreOverrideCursor();
        window->setEnabled(true);
        sum.exec();
        window->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (showAll != before && TQELRegSum::WriteShowAll && !TQELRegSum::WriteShowAll(showAll)) {
        if (BeepFor(TQELRegSum::BeepOnError))
            Beep();
        ShowMessage(MessageIcon::Error, QStringLiteral("Error writing user preferences to disk.  Disk full?"),
            QMessageBox::Ok, window);
    }
}

void MeasureSumOnPrinter(TSumPrintLayout& layout, QPrinter& printer, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title)
{
    layout.PageLines.clear();
    layout.Geometry = PrinterPageGeometry(printer);
    // Throwing here leaves PageLines empty, so no stale page plan remains behind a printer that
    // gives no usable size or resolution.
    if (layout.Geometry.PhysWidth <= 0 || layout.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        throw std::runtime_error("printer page not available");
    // Line heights must be measured before either planner runs, as the pages are cut from them.
    MeasureSumLines(layout, lines, DevicePrintTextMetrics(&printer), scheme, title);
    if (scheme.PageBreaks)
        GetSumPages(layout);
    else
        GetSumContinuousPages(layout);
}

void DrawSumPrintPage(QPainter& painter, const TSumPrintLayout& layout, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title, int page, bool continuous)
{
    QPaintDevice* device = painter.device();
    const QFont text = DeviceFont(SumTextFont(scheme), device);
    const QColor textColor = scheme.BlackText ? QColor(Qt::black) : ToQColor(scheme.TextColor);
    const QColor headColor = scheme.BlackText ? QColor(Qt::black) : ToQColor(scheme.HeadColor);
    const TextPageGeometry& g = layout.Geometry;
    // Paged output carries the information text on each page, continuous output on page 1 alone:
    // page 2 of a continuous printout gets an empty string.
    const bool info = !continuous || page == 1;
    DrawTextPageDecorations(painter, g, info ? layout.PrintedInfo : QString(), text, textColor, page,
        layout.NumPages(), !continuous);
    int y = continuous ? SumContinuousTop(layout, page) : layout.TopReserve();
    const ESumPage& p = layout.PageLines.at(page - 1);
    const int x = g.LeftMargin();
    for (int L = p.First; L <= p.Last && L <= lines.size(); ++L) {
        const SumLineKind kind = PrintSumLineKind(L, lines.at(L - 1), title);
        painter.setFont(DeviceFont(SumLineFont(scheme, kind), device));
        painter.setPen(kind == SumLineKind::Heading ? headColor : textColor);
        DrawTextTop(painter, x, y, ESumLineText(lines.at(L - 1)));
        y += layout.LineHeight(L);
        painter.setFont(text);
        painter.setPen(textColor);
    }
}

} // namespace qel
