#pragma once

#include <cstdio>
#include <functional>

namespace qel {

// The program's run outside the nets of its windows and of its start-up: a failure that leaves
// Run (before the start-up's guard, or once the event loop is over) ends the program with a line
// on Err that names it, and the exit status 1, instead of terminating it. Otherwise Run's status.
int RunProgram(const std::function<int()>& run, std::FILE* err = stderr);

} // namespace qel
