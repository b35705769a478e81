#include "platform/FailurePoints.h"

#include "platform/ProgramState.h"

#include <stdexcept>

namespace {

QString ArmedFailurePoint;

} // namespace

void ResetFailurePoints();
QEL_STATE_RESET(ResetFailurePoints, ArmedFailurePoint)

namespace qel {

void FailNextAt(const QString& site)
{
    ArmedFailurePoint = site;
}

void FailurePoint(const char* site)
{
    if (ArmedFailurePoint.isEmpty() || ArmedFailurePoint != QLatin1String(site))
        return;
    ArmedFailurePoint.clear();
    throw std::runtime_error("injected failure");
}

} // namespace qel
