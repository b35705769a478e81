/*
 * Holds one replaceable time function; while it is empty, as at start-up, reads fall back to the
 * system's current local time.
 */
#include "ProgramClock.h"

#include "ProgramState.h"

namespace {

qel::ProgramClock Clock;

} // namespace

namespace qel {

QDateTime ProgramNow()
{
    return Clock ? Clock() : QDateTime::currentDateTime();
}

ProgramClock SetProgramClock(ProgramClock clock)
{
    ProgramClock previous = std::move(Clock);
    Clock = std::move(clock);
    return previous;
}

QEL_STATE_RESET(ResetProgramClock, Clock)

} // namespace qel
