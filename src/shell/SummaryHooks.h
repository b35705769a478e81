#pragma once

#include "summaries/ESumPrintLayout.h"

#include <QChar>

class TQELMain;

namespace qel {

// The estimation summary design of the main window's settings, and back.
ESumDesign CurrentESumDesign();
void StoreESumDesign(const ESumDesign& design);

// The printing service's beeps, captions and the summary window's progress bar from the main window.
void InstallPrintingHooks(TQELMain* main);

// After a change of the decimal separator: the open summary window and its preview rebuilt.
void RefreshSummaryWindows();
// After a change of the decimal separator from old to new: the open summary designers follow.
void RefreshSummaryDesigners(QChar oldSeparator, QChar newSeparator);

} // namespace qel
