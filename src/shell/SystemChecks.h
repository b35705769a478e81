#pragma once

class QScreen;
class TQELMain;

namespace qel {

// What the main window's check does in the open windows: a changed decimal separator carried into
// the program, the open windows fitted to the screen again.
void AdjustToSystemSettings(TQELMain* main);

// Connects the platform's display changes (a screen added or removed, the primary screen changed,
// a screen's size, work area or resolution changed, of the screens there now and of those added
// later) to the main window's check, for the main window's lifetime.
void WatchDisplayChanges(TQELMain* main);

} // namespace qel
