#pragma once

// The arithmetic of the main window's progress bar, kept apart from the widget that shows it.
struct TProgressBarState {
    bool Shown = false;
    int Min = 0;
    int Max = 100;
    int Position = 0;
    int ProgressCallCount = 0;
    int ProgressStepCount = 0;
    int ProgressStepSize = 0;

    void Setup(int upperLimit, int stepSize);
    // One step of the bar; returns False when no bar is shown (the call is ignored).
    bool Update();
    // Advances one step on every Incr-th call; returns True when a step was made.
    bool Check(int incr);
    // Makes the steps not yet made up to MaxCount (the last one lowering Max so the bar shows
    // full) and hides the bar. Returns the number of passes made.
    int Finalise(int maxCount);

private:
    void Step();
};
