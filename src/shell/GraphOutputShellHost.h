#pragma once

class TQELMain;

namespace qel {

// Gives the graph output dialog and the graphs' output routines the main window's options,
// folders, printer flag and save dialog while the main window lives.
void InstallGraphOutputShellHost(TQELMain* main);

} // namespace qel
