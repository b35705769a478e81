/*
 * Keeps one window pointer and one set of progress callbacks for the whole process, each in a
 * function-local static built on first use, so registering works even during static
 * initialisation.
 */
#include "graph/GraphHost.h"

namespace qel {

namespace {

GraphWindowHost*& HostSlot()
{
    static GraphWindowHost* host = nullptr;
    return host;
}

GraphProgressHooks& Hooks()
{
    static GraphProgressHooks hooks;
    return hooks;
}

} // namespace

void SetGraphWindowHost(GraphWindowHost* host)
{
    HostSlot() = host;
}

GraphWindowHost* CurrentGraphWindowHost()
{
    return HostSlot();
}

void SetGraphProgressHooks(GraphProgressHooks hooks)
{
    Hooks() = std::move(hooks);
}

void UpdateGraphProgress()
{
    // An empty std::function throws when called, hence the test.
    if (Hooks().UpdateProgressBar)
        Hooks().UpdateProgressBar();
}

void CheckGraphProgress(int interval)
{
    if (Hooks().CheckProgressBar)
        Hooks().CheckProgressBar(interval);
}

} // namespace qel
