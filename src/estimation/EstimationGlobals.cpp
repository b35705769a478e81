#include "estimation/EstimationGlobals.h"

#include <mutex>

#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"

namespace qel {
namespace {
std::mutex writerMutex;
FlexibleSummaryHook& Writer()
{
    static FlexibleSummaryHook writer
        = [](FlexibleEngine& Engine, TQELDataGrid* Grid) { return MakeFlexibleSummary(Engine, Grid); };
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
    if (!Grid)
        return {};
    FlexibleSummaryHook w;
    {
        std::lock_guard<std::mutex> lock(writerMutex);
        w = Writer();
    }
    if (!w)
        return {};
    return [w, Grid](FlexibleEngine& engine) { return w(engine, Grid); };
}

} // namespace qel
