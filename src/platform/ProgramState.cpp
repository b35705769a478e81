/*
 * Collects reset routines and runs them in the order they registered.
 */
#include "platform/ProgramState.h"

#include <vector>

namespace {

std::vector<void (*)()>& Resets()
{
    // Built on first use, because units register during static initialisation, whose order between
    // units is unspecified.
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

namespace qel {

void RegisterStateReset(void (*Reset)())
{
    Resets().push_back(Reset);
}

void ResetProgramState()
{
    for (auto* reset : Resets())
        reset();
}

} // namespace qel
