// The estimation summary commands of the main window and the printing service's ties to it.
#include "datafiles/gui/QELDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "estimation/QELEstSummary.h"
#include "platform/ProgramFolder.h"
#include "shell/RegressionWeightsHooks.h"
#include "platform/gui/MessageService.h"
#include "settings/ProcGlobals.h"
#include "settings/ProgramDefaults.h"
#include "shell/QELMainForm.h"
#include "shell/SummaryHooks.h"
#include "shell/ShellState.h"
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/SummaryDesigner.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "summaries/gui/QELPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>

namespace {

// PrintEstSummary shows this both when no printer is found and when the output goes to PDF.
const QString NoAutoPrinterText = QStringLiteral(
    "Could not find a printer.  Automatic printing of the estimation summary has been cancelled.");
const QString CorruptSummaryText = QStringLiteral(
    "The estimation summary is missing or corrupted.  Restore it by re-estimating the variance function.");

// Null while no data form exists. The commands below leave at once on null, and
// RefreshSummaryWindows skips the steps that need a grid.
TQELDataGrid* SummaryGrid()
{
    return QELData ? QELData->QELDataGrid() : nullptr;
}

// A message with the main window enabled while it is shown.
void MainMessage(TQELMain* m, qel::MessageIcon icon, const QString& text, bool beep)
{
    // The former state is put back instead of a plain disable, because callers come here with the
    // window in either state: SSEstSumSBClick has already enabled it again by the time it reports.
    const bool enabled = m->isEnabled();
    m->setEnabled(true);
    qel::ShowMessage(icon, text, QMessageBox::Ok, m, beep);
    m->setEnabled(enabled);
}

// The button is looked up by name at each call, and a tool bar without it is passed over in
// silence.
void PressSummaryButton(TQELMain* m, bool down)
{
    if (QToolButton* b = m->SpeedButton(QStringLiteral("SSEstSumSB")))
        b->setDown(down);
}

} // namespace

namespace qel {

// Snapshot of the global summary options, which a summary window can work on without touching the
// globals until StoreESumDesign writes it back.
ESumDesign CurrentESumDesign()
{
    // The values are matched to the members of ESumDesign by position, so this list must keep the
    // order in which that type declares them. Two neighbours of the same type, such as the two
    // colours, could be swapped without a compiler error.
    return { ESumHeadFont, ESumTextFont, ESumBGColor, ESumHeadColor, ESumTextColor, ESumHeadSize,
        ESumTextSize, ESumPHeadSize, ESumPTextSize, ESumHeadStyle, ESumTextStyle, ESumShowSummary,
        ESumShowNumerical, ESumToPrinter, ESumBlackText, ESumPageBreaks };
}

// The same options without ShowSummary, ShowNumerical and ToPrinter, which choose what is put out
// and where, not how it looks.
SummaryDesignScheme CurrentESumLayout()
{
    SummaryDesignScheme d;
    d.HeadFont = ESumHeadFont;
    d.TextFont = ESumTextFont;
    d.BGColor = ESumBGColor;
    d.HeadColor = ESumHeadColor;
    d.TextColor = ESumTextColor;
    d.HeadSize = ESumHeadSize;
    d.TextSize = ESumTextSize;
    d.PHeadSize = ESumPHeadSize;
    d.PTextSize = ESumPTextSize;
    d.HeadStyle = ESumHeadStyle;
    d.TextStyle = ESumTextStyle;
    d.BlackText = ESumBlackText;
    d.PageBreaks = ESumPageBreaks;
    return d;
}

// The inverse of CurrentESumDesign: an option added to one must be added to the other, or it is
// lost between opening and closing the summary window. It changes the globals and writes nothing
// to disk.
void StoreESumDesign(const ESumDesign& d)
{
    ESumHeadFont = d.HeadFont;
    ESumTextFont = d.TextFont;
    ESumBGColor = d.BGColor;
    ESumHeadColor = d.HeadColor;
    ESumTextColor = d.TextColor;
    ESumHeadSize = d.HeadSize;
    ESumTextSize = d.TextSize;
    ESumPHeadSize = d.PHeadSize;
    ESumPTextSize = d.PTextSize;
    ESumHeadStyle = d.HeadStyle;
    ESumTextStyle = d.TextStyle;
    ESumShowSummary = d.ShowSummary;
    ESumShowNumerical = d.ShowNumerical;
    ESumToPrinter = d.ToPrinter;
    ESumBlackText = d.BlackText;
    ESumPageBreaks = d.PageBreaks;
}

// Connects the printing and summary code to the main window. Callbacks that capture main hold a
// plain pointer, so they must be dropped through RemovePrintingHooks before that window is
// destroyed.
void InstallPrintingHooks(TQELMain* main)
{
    // The options are passed as functions, not values, so a changed beep setting counts from the
    // next message without installing the hooks again.
    SetPrintBeeps([] { return BeepOnError; }, [] { return BeepOnWarning; });
    SetPrintCaptionSources([] { return ProgramMode; }, [] { return HistDesignCode; });
    InstallSummaryWindowHooks(main);
    InstallRegressionWeightsHooks(main);
    SetDesignerOptionsProvider([] {
        SummaryDesignerOptions o;
        o.BeepOnError = BeepOnError;
        o.BeepOnInformation = BeepOnInformation;
        o.ProgramFolder = ProgramFolder;
        return o;
    });
    TQELEstSum::Progress.setup = [main](const QString& caption, int upper, int step) {
        main->SetupProgressBar(caption, upper, step);
    };
    TQELEstSum::Progress.update = [main] { main->UpdateProgressBar(); };
    // The delay is narrowed to 16 bits. Values from 0 to 65535 arrive unchanged, while 70000 would
    // arrive as 70000 - 65536 = 4464.
    TQELEstSum::Progress.finalise = [main](int maxCount, int delay) {
        main->FinaliseProgressBar(maxCount, static_cast<unsigned short>(delay));
    };
}

// Empties the progress callbacks that hold the main window, and the summary window hooks, so that
// neither can be called into a window that is gone.
void RemovePrintingHooks()
{
    TQELEstSum::Progress = {};
    SummaryWindowHooks& h = SummaryHooks();
    h.SetupProgress = {};
    h.CheckProgress = {};
    h.FinaliseProgress = {};
    h.SortedListing = {};
    h.DistributionPlot = {};
}

// Brings the open summary and preview windows up to date after a change of settings. With a null
// oldSeparator no numbers are converted and the windows are just redrawn.
void RefreshSummaryWindows(QChar oldSeparator, QChar newSeparator)
{
    if (QELDetailSum && !oldSeparator.isNull())
        QELDetailSum->UpdateDecimal(oldSeparator, newSeparator);
    if (QELDSumPP)
        QELDSumPP->ChangePage();
    // The stored estimation summary's numbers are converted to the separator now in force; one
    // that cannot be converted stays as it was, and the user is told.
    if (TQELDataGrid* g = SummaryGrid(); g && g->VFEstimated() && !oldSeparator.isNull()) {
        // The model number picks the form of the stored summary: 5 and below go to the flexible
        // header, 6 and above to the simple one. SSEstSumSBClick makes the same choice, and the
        // two must agree.
        const bool converted
            = CurrentVF.SelModel > 5 ? UpdateSimpleSummaryHeader(g) : UpdateFlexibleSummaryHeader(g);
        if (!converted)
            qel::ShowMessage(qel::MessageIcon::Error, CorruptSummaryText, QMessageBox::Ok,
                QApplication::activeModalWidget(), BeepOnError);
    }
    // This comes after the conversion, so the window is given the grid's present lines before it
    // redraws.
    if (QELEstSum) {
        if (const TQELDataGrid* g = SummaryGrid())
            QELEstSum->SetLines(g->VFEstDetails);
        QELEstSum->UpdateSummary();
    }
    if (QELESumPP)
        QELESumPP->ChangePage();
}

} // namespace qel

// Shows the summary window and saves what the user changed in it. It expects the main window
// disabled, enables it while a dialog is up, and leaves it disabled for SSEstSumSBClick to enable
// at the end.
void TQELMain::ShowEstSummary()
{
    TQELDataGrid* g = SummaryGrid();
    if (!g)
        return;
    qel::ESumDesign design = qel::CurrentESumDesign();
    bool show = ShowESum;
    bool print = PrintESum;
    {
        // The block ends the window's life before any setting is written. Its two check boxes must
        // therefore be read inside the block.
        TQELEstSum window(this, g->VFEstDetails, CurrentVF.SelModel, design, ShowESum, PrintESum);
        setEnabled(true);
        window.exec();
        setEnabled(false);
        repaint();
        QApplication::processEvents();
        show = window.ShowCheckBox()->isChecked();
        print = window.PrintCheckBox()->isChecked();
    }
    qel::StoreESumDesign(design);
    // Each write stands before "&& written", so the second file write still runs when the first
    // has failed, and one failure is enough to keep the flag false for a single report.
    bool written = true;
    if (show != ShowESum) {
        ShowESum = show;
        written = WriteShowESum(ProgramFolder, ShowESum) && written;
    }
    if (print != PrintESum) {
        PrintESum = print;
        written = WritePrintESum(ProgramFolder, PrintESum) && written;
    }
    if (!written) {
        setEnabled(true);
        qel::ReportSettingsWriteFailure(
            QStringLiteral("Error writing user preferences to disk.  Disk full?"), this);
        setEnabled(false);
    }
}

// Prints the summary unattended. The check value decides: 0 cancels with a warning, -1 goes on
// only if the default printer can be adopted, and any other value prints straight away.
void TQELMain::PrintEstSummary()
{
    TQELDataGrid* g = SummaryGrid();
    if (!g)
        return;
    // Printing to PDF needs a file name, which an unattended print cannot ask for.
    const int check = PrinterOK && !qel::PrintingToPdf() ? qel::RunPrinterCheck() : 0;
    if (check == 0) {
        QApplication::processEvents();
        setEnabled(true);
        // Override cursors form a stack and each call removes one, so the loop runs until none is
        // left and the message appears with the normal pointer.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        qel::ShowMessage(qel::MessageIcon::Warning, NoAutoPrinterText, QMessageBox::Ok, this, BeepOnWarning);
        // With the flag cleared, later automatic prints skip the printer check and end here again.
        // PDF output says nothing about the printer, so it leaves the flag alone.
        if (!qel::PrintingToPdf())
            PrinterOK = false;
        return;
    }
    if (check == -1 && !qel::AdoptDefaultPrinter()) {
        MainMessage(
            this, qel::MessageIcon::Error, QStringLiteral("Error while accessing the printer."), BeepOnError);
        return;
    }
    // The window prints from a copy of the design, so the saved options stay as they are.
    qel::ESumDesign design = qel::CurrentESumDesign();
    design.ToPrinter = true;
    // For models 6 and above the summary part is printed without the numerical part, whatever the
    // user's options say.
    if (CurrentVF.SelModel > 5) {
        design.ShowSummary = true;
        design.ShowNumerical = false;
    }
    // The window is never run as a dialog here; its print command is called directly and the
    // window is destroyed on return.
    TQELEstSum window(this, g->VFEstDetails, CurrentVF.SelModel, design, ShowESum, PrintESum);
    window.PCButtonClick();
}

// Brackets ShowEstSummary with the busy state: what is switched off at the start (main window,
// focus position, NoModalDialog) is switched on again at the end, on the unusable path too.
void TQELMain::SSEstSumSBClick()
{
    TQELDataGrid* g = SummaryGrid();
    if (!g)
        return;
    NoModalDialog = false;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PressSummaryButton(this, true);
    QELData->CleanUpEdit();
    FocusPosOff();
    const bool usable
        = CurrentVF.SelModel > 5 ? UpdateSimpleSummaryHeader(g) : UpdateFlexibleSummaryHeader(g);
    // Stored lines that no longer read as a summary withdraw the estimate (reported below, with
    // the way to restore it); any other failure goes to the command's guard, the estimate kept.
    if (usable)
        ShowEstSummary();
    else
        g->SetVFEstimated(false);
    QApplication::processEvents();
    // The window is enabled before the grid gets the focus, since Qt does not focus a disabled
    // widget.
    setEnabled(true);
    if (QELData->GridView())
        QELData->GridView()->setFocus();
    PressSummaryButton(this, false);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    FocusPosOn();
    // The report waits until cursor, button and focus are restored, so the user does not meet it
    // under a wait cursor.
    if (!usable)
        MainMessage(this, qel::MessageIcon::Error, CorruptSummaryText, BeepOnError);
    NoModalDialog = true;
}
