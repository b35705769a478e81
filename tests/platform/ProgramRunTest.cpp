// A failure outside every window's net (before the start-up's guard, or once the event loop is
// over) ends the program with a line on standard error and a non-zero status, not by
// termination.
#include "platform/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// What Run wrote on the stream it was given, and the status it gave.
struct Ending {
    int status = 0;
    std::string text;
};

Ending Ended(const std::function<int()>& run)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), &std::fclose);
    EXPECT_NE(err, nullptr);
    Ending e;
    e.status = qel::RunProgram(run, err.get());
    std::rewind(err.get());
    char buffer[512] = {};
    while (std::fgets(buffer, sizeof buffer, err.get()))
        e.text += buffer;
    return e;
}

TEST(ProgramRun, AFailureEndsTheProgramWithALineOnStandardError)
{
    const Ending e = Ended([]() -> int { throw std::runtime_error("no settings folder"); });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.text, "Qelmarin Dispersion Suite ended after an unexpected error: no settings folder\n");
}

TEST(ProgramRun, AFailureOfNoKnownKindToo)
{
    const Ending e = Ended([]() -> int { throw 42; });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.text, "Qelmarin Dispersion Suite ended after an unexpected error.\n");
}

TEST(ProgramRun, ARunThatEndsGivesItsOwnStatus)
{
    for (const int status : { 0, 3 }) {
        const Ending e = Ended([status] { return status; });
        EXPECT_EQ(e.status, status);
        EXPECT_EQ(e.text, "");
    }
}

} // namespace
