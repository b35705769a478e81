#pragma once

#include "platform/gui/MessageService.h"

#include <functional>

class QWidget;

// What the graph window's "Variance &Functions" command needs of the windows above it: the
// variance-function browser, the main window's file scan and graph state, the graph details
// viewer and its message boxes. The main window installs them; without them the command says it
// is not available.
namespace qel {

struct FunctionBrowserHooks {
    // DataFileDetails := the records of the estimated data and SD files of the data type.
    std::function<void(const QString& dataType)> FillAvailable;
    // The browser over SelectedFileDetails and DataFileDetails, shown modally; true on OK, with the
    // total of sets its panel shows.
    std::function<bool(QWidget* owner, bool locked, int& totalSets)> Run;
    // The main window in its open-graph state (true) or without a graph (false).
    std::function<void(bool graphOpen)> MainGraphState;
    // The main window's progress bar with its caption, and its closing.
    std::function<void(const QString& caption, int upperLimit, int step)> SetupProgress;
    std::function<void(int maxCount, int delay)> FinaliseProgress;
    // A message box; with details, an extra "&Details ..." button opens the graph details viewer.
    std::function<QMessageBox::StandardButton(const MessageRequest& request, bool details)> Message;
};

void SetFunctionBrowserHooks(FunctionBrowserHooks hooks);
const FunctionBrowserHooks& CurrentFunctionBrowserHooks();

} // namespace qel
