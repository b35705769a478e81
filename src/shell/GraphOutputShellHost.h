#pragma once

class QObject;

namespace qel {

// Gives the graph output dialog and the graphs' output routines the main window's options,
// folders, printer flag and save dialog while owner lives.
void InstallGraphOutputShellHost(QObject* owner);

} // namespace qel
