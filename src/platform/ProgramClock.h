#pragma once

#include <QDateTime>

#include <functional>

namespace qel {

// The program's one clock: every date and time stamp that a run, a log or a trim reads comes from
// it. Tests set a fixed clock; ResetProgramClock gives back the system's.
using ProgramClock = std::function<QDateTime()>;
QDateTime ProgramNow();
inline QDate ProgramToday()
{
    return ProgramNow().date();
}
// Returns the clock it replaces; an empty clock is the system's.
ProgramClock SetProgramClock(ProgramClock clock);
void ResetProgramClock();

} // namespace qel
