/*
 * Keeps the replaceable summary writer, binds a copy of it to a grid for a run, and resets the
 * shared estimation state through a function registered during static initialisation.
 */
#include "estimation/EstimationGlobals.h"
#include "platform/ProgramClock.h"

#include <mutex>

#include "platform/ProgramState.h"

#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "estimation/QELEstSummary.h"

namespace qel {
namespace {
std::mutex writerMutex;
FlexibleSummaryHook DefaultWriter()
{
    return [](FlexibleEngine& Engine, TQELDataGrid* Grid) { return MakeFlexibleSummary(Engine, Grid); };
}
FlexibleSummaryHook& Writer()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static FlexibleSummaryHook writer = DefaultWriter();
    return writer;
}
} // namespace

void SetFlexibleSummaryWriter(FlexibleSummaryHook W)
{
    std::lock_guard<std::mutex> lock(writerMutex);
    Writer() = std::move(W);
}

std::function<bool(FlexibleEngine&)> FlexibleSummaryBuilder(TQELDataGrid* Grid)
{
    // The result is an empty function here, so callers have to test it before calling.
    if (!Grid)
        return {};
    FlexibleSummaryHook w;
    {
        std::lock_guard<std::mutex> lock(writerMutex);
        // Copied under the lock and called outside it; replacing the writer later does not affect
        // a step already built.
        w = Writer();
    }
    if (!w)
        return {};
    // Grid is held as a plain pointer and must outlive the returned function.
    return [w, Grid](FlexibleEngine& engine) { return w(engine, Grid); };
}

} // namespace qel

void ResetEstimationGlobals()
{
    EstimationSets = TEstimationSets {};
    AbortFlag.store(0);
    IterCount.store(0);
    qel::SetFlexibleSummaryWriter(qel::DefaultWriter());
    qel::FlexibleEngine& flexible = FlexibleEstimationEngine();
    flexible.Summary = nullptr;
    flexible.IterationHook = nullptr;
    qel::SimpleEngine& simple = SimpleEstimationEngine();
    simple.Summary = nullptr;
    simple.Clock = qel::ProgramNow;
}

namespace {
[[maybe_unused]] const bool EstimationGlobalsRegistered
    = (qel::RegisterStateReset(&ResetEstimationGlobals), true);
} // namespace
