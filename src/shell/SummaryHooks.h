#pragma once

#include "settings/DisplaySchemes.h"
#include "summaries/ESumPrintLayout.h"

#include <QChar>

class TQELMain;

namespace qel {

// The estimation summary design of the main window's settings, and back.
ESumDesign CurrentESumDesign();
void StoreESumDesign(const ESumDesign& design);
// The same design as the layout of the windows that show the estimation summary's text (the
// homogeneity window, the text export's parameters).
SummaryDesignScheme CurrentESumLayout();

// The printing service's beeps, captions and the summary window's progress bar from the main window.
void InstallPrintingHooks(TQELMain* main);
// The hooks above and the summary windows' hooks that call the main window, removed as it goes.
void RemovePrintingHooks();

// After a change of the decimal separator: the open summary windows and their previews rebuilt.
void RefreshSummaryWindows(QChar oldSeparator = QChar(), QChar newSeparator = QChar());

// The detailed summary's and the notes editor's hooks to the main window.
void InstallSummaryWindowHooks(TQELMain* main);
// After a change of the decimal separator from old to new: the open summary designers follow.
void RefreshSummaryDesigners(QChar oldSeparator, QChar newSeparator);

} // namespace qel
