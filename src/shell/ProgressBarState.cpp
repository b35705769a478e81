/*
 * Tracks a progress bar from Setup through single or every n-th steps to Finalise, which hides it
 * and clears the counters.
 */
#include "shell/ProgressBarState.h"

#include <algorithm>

void TProgressBarState::Setup(int upperLimit, int stepSize)
{
    Shown = true;
    Min = 0;
    Max = upperLimit;
    Position = 0;
    ProgressCallCount = 0;
    ProgressStepCount = 0;
    ProgressStepSize = stepSize;
}

void TProgressBarState::Step()
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow, for instance after a negative upper limit.
    Position = std::clamp(Position + ProgressStepSize, Min, std::max(Min, Max));
}

bool TProgressBarState::Update()
{
    if (!Shown || ProgressStepSize <= 0)
        return false;
    Step();
    ++ProgressStepCount;
    return true;
}

bool TProgressBarState::Check(int incr)
{
    if (!Shown || ProgressStepSize <= 0)
        return false;
    ++ProgressCallCount;
    if (ProgressCallCount < incr)
        return false;
    Step();
    ProgressCallCount = 0;
    ++ProgressStepCount;
    return true;
}

int TProgressBarState::Finalise(int maxCount)
{
    int passes = 0;
    if (Shown) {
        // With limit 100, step 10 and 7 steps made, Finalise(9) passes for k = 7, 8 and 9 and
        // reaches 100. The last pass lowers Max to 80 and pulls Position down to 80, so the bar is
        // full; the result is 3.
        for (int k = ProgressStepCount; k <= maxCount; ++k) {
            Step();
            if (k == maxCount) {
                Max -= 2 * ProgressStepSize;
                Position = std::min(Position, Max);
            }
            ++passes;
        }
    }
    ProgressCallCount = 0;
    ProgressStepCount = 0;
    ProgressStepSize = 0;
    Shown = false;
    return passes;
}
