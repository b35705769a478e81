#pragma once

#include <tuple>

namespace qel {

// Every unit that keeps program-wide variables has one reset routine that gives them back the
// values they had when the program started; tests call it in their fixtures, and
// ResetProgramState calls every registered one (the test runner does so before each test).
void RegisterStateReset(void (*Reset)());
void ResetProgramState();

} // namespace qel

// At the end of the unit's .cpp, after the variables' definitions (which initialise them first):
// defines the routine Name, declared in the unit's header, and registers it.
#define QEL_STATE_RESET(Name, ...)                                                                           \
    namespace {                                                                                              \
    const auto Name##Initial = std::make_tuple(__VA_ARGS__);                                                 \
    [[maybe_unused]] const bool Name##Registered = (qel::RegisterStateReset(&Name), true);                   \
    }                                                                                                        \
    void Name()                                                                                              \
    {                                                                                                        \
        std::tie(__VA_ARGS__) = Name##Initial;                                                               \
    }
