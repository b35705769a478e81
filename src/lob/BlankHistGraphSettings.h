#pragma once

#include "histograms/BlankHistOptions.h"
#include "lob/BlankHistState.h"

// The blank histogram's graph options against the window's state: what the dialog compares its
// choices with, and the writer of its choices.

namespace qel::lob {

// The settings in force that the graph options dialog compares with (label 1, plot type 1).
BlankGraphInForce GraphInForce(const BlankHistWindowState& S);

// Writes the dialog's choices. A changed X range takes the default bins for it (the widths are
// rebuilt and the chosen bins ignored); changed bins take the choice; either puts the count axis
// back to automatic. Otherwise the count axis is the dialog's.
void WriteGraphChoices(const BlankGraphChoices& C, const BlankGraphFlags& G, BlankHistWindowState& S);

} // namespace qel::lob
