#pragma once

#include "settings/DisplaySchemes.h"
#include "settings/ProgramDefaults.h"

#include <QChar>
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class TQELDataGrid;

namespace qel {

// What the detailed summary and the notes editor need of the main window; the shell installs
// them at start-up. Unset hooks do nothing (tests set the ones they need).
struct SummaryWindowHooks {
    std::function<void(const QString& caption, int upperLimit, int stepSize)> SetupProgress;
    std::function<void(int interval)> CheckProgress;
    std::function<void(int maxCount, int delay)> FinaliseProgress;
    // FormatTimeStamp of kind 1 with the user's clock and date styles.
    std::function<QString(const QDateTime&)> TimeStamp;
    std::function<bool()> BeepOnError, BeepOnWarning, BeepOnInformation;
    // The data-mode or graph-mode hint option.
    std::function<bool(QChar mode)> ShowHints;
    // Moves the spreadsheet's focus to the cell (column, row) of the grid.
    std::function<void(TQELDataGrid& grid, int col, int row)> FocusCell;
    // The sorted listing of a set; true when the user chose a value (the spreadsheet's focus has
    // then moved to it).
    std::function<bool(QWidget* owner, TQELDataGrid& grid, int set)> SortedListing;
    // The distribution plots of a set; the message when the set cannot be shown, else empty.
    std::function<QString(QWidget* owner, TQELDataGrid& grid, int set)> DistributionPlot;
};

SummaryWindowHooks& SummaryHooks();
void ResetSummaryWindowHooks();

bool BeepFor(const std::function<bool()>& option);

} // namespace qel
