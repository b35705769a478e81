/*
 * Turns an exception that escapes the passed function into a message and status 1; the catch-all
 * takes types not derived from std::exception.
 */
#include "platform/ProgramRun.h"

#include <exception>

namespace qel {

int RunProgram(const std::function<int()>& run, std::FILE* err)
{
    try {
        return run();
    } catch (const std::exception& e) {
        std::fprintf(err, "Qelmarin Dispersion Suite ended after an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(err, "Qelmarin Dispersion Suite ended after an unexpected error.\n");
    }
    std::fflush(err);
    return 1;
}

} // namespace qel
