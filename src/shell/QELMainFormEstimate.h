#pragma once

class TQELMain;

// The page the estimation options dialog opens on: 1 the flexible page, otherwise the simple page;
// after the dialog closes, the page it closed on.
extern int OptionsPage;

namespace qel {

// Enables the commands that need an estimate after a successful estimation of the open file
// (summary, quick plot, export, LoB/LoD, the visible LoB input buttons, and the stabilising
// commands when the estimate allows the transformation).
void EnableEstimateCommands(TQELMain& Main);

} // namespace qel
