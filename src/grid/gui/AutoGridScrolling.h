#pragma once

class QKeyEvent;
class TQELAutoGrid;

// The windows that show a string grid as a read-only list of lines (the automation log, the run
// window, the parameter viewer) move it only by Alt+navigation keys, the mouse wheel and the
// scroll bars.
namespace qel {

// The form's key rule: Alt+Page Up / Down by page, Alt+Home to the top, Alt+End to the last row
// as current cell, Alt+arrows by line or column step; the same keys without Alt do nothing. True
// when the key was a navigation key (taken either way).
bool AutoGridKeyDown(TQELAutoGrid& grid, const QKeyEvent& event);
// Three rows down or up, never past the last full page.
void AutoGridWheel(TQELAutoGrid& grid, bool down);

} // namespace qel
