/*
 * Keeps one program-wide set of hooks, handed out by reference so that installed callbacks reach
 * every caller, and registers a state reset that empties it.
 */
#include "summaries/gui/SummaryWindowHooks.h"

#include "platform/ProgramState.h"

namespace {

qel::SummaryWindowHooks Hooks;

} // namespace

namespace qel {

SummaryWindowHooks& SummaryHooks()
{
    return Hooks;
}

// An unset option counts as no; testing it first matters because calling an empty std::function
// throws.
bool BeepFor(const std::function<bool()>& option)
{
    return option && option();
}

void ResetSummaryWindowHooks()
{
    Hooks = SummaryWindowHooks();
}

namespace {
[[maybe_unused]] const bool HooksResetRegistered = (RegisterStateReset(&ResetSummaryWindowHooks), true);
} // namespace

} // namespace qel
