// The detailed data summary and notes commands of the main window, and the ties of their
// windows to it.
#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELDataForm.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "histograms/HistogramUnit.h"
#include "numeric/MessagesAndDates.h"
#include "platform/ProgramFolder.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/QELMainFormCommandFrame.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELNotesEditForm.h"
#include "summaries/gui/SummaryWindowHooks.h"

#include <QApplication>
#include <QFileInfo>

#include <new>

using namespace qel::command;

namespace qel {

// Connects the summary windows to the main window and runs the detailed summary and the notes
// editor. The hooks pass progress, time stamps, beeps, hints, listings and plots from those
// windows back to the main window and its global settings. For a summary, the grid is first
// extracted into the shared estimation data, DetailSumInputOf then copies what the window lists,
// and the earlier data range is put back once the window has closed. The copy must therefore be
// made between the extraction and that restoring.
QString RunHistogramWindow(TQELMain* main, QWidget* owner, TQELDataGrid& grid, int set, HistOpener who);

void InstallSummaryWindowHooks(TQELMain* main)
{
    // The hooks are shared and hold a bare pointer to the main window, so it must exist whenever
    // one of them is called. The settings are read at each call, not now, so a later change of
    // date style or beep takes effect at once.
    SummaryWindowHooks& h = SummaryHooks();
    h.SetupProgress = [main](const QString& caption, int upper, int step) {
        main->SetupProgressBar(caption, upper, step);
    };
    h.CheckProgress = [main](int interval) { main->CheckProgressBar(interval); };
    h.FinaliseProgress = [main](int maxCount, int delay) {
        // The cast keeps 16 bits on the usual platforms: a delay of 65535 passes unchanged, while
        // 65536 would arrive as 0.
        main->FinaliseProgressBar(maxCount, static_cast<unsigned short>(delay));
    };
    h.TimeStamp = [](const QDateTime& when) { return FormatTimeStamp(ClockHours, 1, DateStyle, when); };
    h.BeepOnError = [] { return BeepOnError; };
    h.BeepOnWarning = [] { return BeepOnWarning; };
    h.BeepOnInformation = [] { return BeepOnInformation; };
    h.ShowHints = [](QChar mode) { return mode == QLatin1Char('G') ? ShowGraphHints : ShowDataHints; };
    h.SortedListing = [main](QWidget* owner, TQELDataGrid& grid, int set) {
        return command::RunSetListing(main, owner, grid, set, true, [] {});
    };
    h.DistributionPlot = [main](QWidget* owner, TQELDataGrid& grid, int set) {
        return RunHistogramWindow(main, owner, grid, set, HistOpener::DetailSummary);
    };
    h.FocusCell = [](TQELDataGrid& grid, int col, int row) {
        grid.FocusCell(col, row, true);
        // The keyboard focus moves only if the cell belongs to the grid shown in the data window;
        // for another grid just the cell position changes.
        if (QELData && QELData->QELDataGrid() == &grid)
            FocusGrid();
    };
}

// What the detailed summary lists, from the extraction and the grid.
DetailSumInput DetailSumInputOf(const TQELDataGrid& g)
{
    DetailSumInput in;
    // Every grid type other than gtSD and gtReg, gtSetNames included, is listed as plain data.
    in.Kind = g.GridType == gtSD ? DetailSumKind::SD
        : g.GridType == gtReg    ? DetailSumKind::Regression
                                 : DetailSumKind::Data;
    in.FileName = g.FileName;
    in.DataType = g.DataType;
    in.DataHeader = g.DataHeader;
    in.CreatedStamp = FormatTimeStamp(ClockHours, 1, DateStyle, DateTimeFromValue(g.CreationDate));
    in.ModifiedStamp = FormatTimeStamp(ClockHours, 1, DateStyle, DateTimeFromValue(g.LastDataModDate));
    in.MaxSetName = g.MaxSetName;
    in.DecimalPlaces = g.DecimalPlaces();
    in.NValidSets = g.NValidSets;
    in.NInvalidSets = g.NInvalidSets;
    in.NValidObs = g.NValidObs;
    in.NInvalidObs = g.NInvalidObs;
    const int n = EstimationSets.NSets;
    in.NSets = n;
    // Takes slots 0 to n, but never more than the source holds. With 3 sets and 10 stored means, 4
    // values are copied; with only 2 stored, 2 are copied. The variances, degrees of freedom and
    // sort index follow the same rule.
    in.SetMeans.assign(EstimationSets.SetMeans.begin(),
        EstimationSets.SetMeans.begin()
            + std::min<std::size_t>(EstimationSets.SetMeans.size(), std::size_t(n) + 1));
    in.SetVars.assign(EstimationSets.SetVars.begin(),
        EstimationSets.SetVars.begin()
            + std::min<std::size_t>(EstimationSets.SetVars.size(), std::size_t(n) + 1));
    in.SetDF.assign(EstimationSets.SetDF.begin(),
        EstimationSets.SetDF.begin()
            + std::min<std::size_t>(EstimationSets.SetDF.size(), std::size_t(n) + 1));
    in.SortIndex.assign(
        SortIndex.begin(), SortIndex.begin() + std::min<std::size_t>(SortIndex.size(), std::size_t(n) + 1));
    if (in.Kind != DetailSumKind::Regression) {
        // Set names stand in row 0, or in column 0 when the grid is transposed. Slot 0 of SetNames
        // stays empty, so a grid of 5 columns gives 5 slots with names in 1 to 4.
        const int positions = (g.Transposed() ? g.RowCount() : g.ColCount());
        in.SetNames.resize(std::size_t(std::max(positions, 0)));
        for (int p = 1; p < positions; ++p)
            in.SetNames[std::size_t(p)] = g.Transposed() ? g.Cells(0, p) : g.Cells(p, 0);
    }
    in.UMax = EstimationSets.UMax;
    in.VMax = VMax;
    in.MaxSetSize = MaxSetSize;
    in.LastUsedSet = LastUsedSet;
    in.MeansReachZero = MeansReachZero;
    in.LowMeanAllowed = LowMeanAllowed;
    return in;
}

} // namespace qel

void TQELMain::SSDetailSumSBClick()
{
    NoModalDialog = false;
    // Checked before BeginCommand, so this return has no command to end.
    if (!DataTypeAssigned(this, "SSDetailSumSB",
            QStringLiteral("A Data Type must be assigned prior constructing a detailed data summary.")))
        return;
    BeginCommand(this, "SSDetailSumSB");
    CommandBar bar(this);
    // The summary leaves the data range of the last estimation as it was.
    const double uMin = EstimationSets.UMin, uMax = EstimationSets.UMax, vMin = VMin, vMax = VMax;
    const int nSets = EstimationSets.NSets;
    // Every return after BeginCommand must go through here, or the next estimation would find the
    // summary's range and set count instead of its own.
    const auto ending = [&] {
        EstimationSets.UMin = uMin;
        EstimationSets.UMax = uMax;
        VMin = vMin;
        VMax = vMax;
        EstimationSets.NSets = nSets;
        EndCommand(this, "SSDetailSumSB");
    };
    TQELDataGrid* g = OpenGrid();
    if (!g) {
        ending();
        return;
    }
    bar.Show(QStringLiteral("Preparing detailed summary"), 200);
    const bool reg = g->GridType == gtReg;
    bool ok = true;
    try {
        ok = reg ? GetQELRegData(*g, 1, bar.Progress())
                 : GetQELData(*g, qel::ExtractListing, qel::StatSD, bar.Progress());
    } catch (const std::bad_alloc&) {
        // Running out of memory is treated like an extraction that returns false, and both give
        // the memory message below.
        ok = false;
    } catch (...) {
        // Not a shortage: it goes on to the command's report with the sets as they were.
        FinaliseProgressBar(reg ? 24 : 49, 10);
        ending();
        throw;
    }
    if (!ok || EstimationSets.NSets == 0) {
        // The bar is closed before either message appears. A failed extraction is reported as such
        // even if the set count is also 0.
        FinaliseProgressBar(reg ? 24 : 49, ok ? 100 : 10);
        if (!ok)
            Fail(this,
                QStringLiteral(
                    "Memory problem during preparation of detailed data summary.  Try freeing up some memory "
                    "by closing other applications."));
        else
            Inform(this, QStringLiteral("The file contains no data."));
        ending();
        return;
    }
    {
        // The input is copied from the shared data while it still holds this extraction. The inner
        // block destroys the window before ending() puts the old range back.
        TQELDetailSum window(this, qel::DetailSumInputOf(*g), g, DSumDesign);
        FinaliseProgressBar(49, 100);
        setEnabled(true);
        DefaultCursor();
        window.exec();
        setEnabled(false);
    }
    ending();
}

void TQELMain::SSNotesSBClick()
{
    BeginCommand(this, "SSNotesSB");
    TQELDataGrid* g = OpenGrid();
    if (g) {
        // The editor fills this local list. The grid's notes are replaced, and its properties
        // marked as modified, only when the editor returns true.
        QStringList notes;
        setEnabled(true);
        DefaultCursor();
        if (RunNotesEditor(this, QLatin1Char('D'), g, NotesFontSettings, notes)) {
            g->Notes = notes;
            g->SetPropsModified(true);
        }
        setEnabled(false);
    }
    EndCommand(this, "SSNotesSB");
}
