#pragma once

namespace qel {

// Connects the run dialogs to the estimation entries: the flexible summary writer of the
// flexible engine and the simple estimation of the simple run dialog. Called once at start-up.
void RegisterEstimationEntries();

} // namespace qel
