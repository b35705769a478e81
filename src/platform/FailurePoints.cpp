/*
 * Holds at most one armed failure for the whole process. Arming stores a site name and perhaps an
 * exception, replacing what was armed before; the first matching FailurePoint call takes both out
 * and throws.
 */
#include "platform/FailurePoints.h"

#include "platform/ProgramState.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

// The armed point and its failure; Armed lets the points that no test armed pass at once.
std::mutex ArmedMutex;
QString ArmedFailurePoint;
std::exception_ptr ArmedFailure;
std::atomic<bool> Armed { false };

} // namespace

// Nothing armed (tests' fixtures, through the program-state reset).
void ResetFailurePoints();
void ResetFailurePoints()
{
    const std::lock_guard<std::mutex> lock(ArmedMutex);
    ArmedFailurePoint.clear();
    ArmedFailure = nullptr;
    Armed.store(false);
}

namespace {
// Registers the reset during static initialisation; the comma expression only supplies a value to
// initialise with.
[[maybe_unused]] const bool FailurePointsResetRegistered
    = (qel::RegisterStateReset(&ResetFailurePoints), true);
} // namespace

namespace qel {

void FailNextAt(const QString& site)
{
    FailNextAt(site, nullptr);
}

void FailNextAt(const QString& site, std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> lock(ArmedMutex);
    ArmedFailurePoint = site;
    // An empty site disarms, so its exception is dropped too.
    ArmedFailure = site.isEmpty() ? nullptr : std::move(failure);
    Armed.store(!site.isEmpty());
}

void FailurePoint(const char* site)
{
    if (!Armed.load(std::memory_order_relaxed))
        return;
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(ArmedMutex);
        // Checked again under the lock, because another thread may have used up the failure since
        // the flag was read.
        if (ArmedFailurePoint.isEmpty() || ArmedFailurePoint != QLatin1String(site))
            return;
        ArmedFailurePoint.clear();
        Armed.store(false);
        failure = std::exchange(ArmedFailure, nullptr);
    }
    // Thrown after the lock is released; without a stored exception the general error below is
    // used.
    if (failure)
        std::rethrow_exception(failure);
    throw std::runtime_error("injected failure");
}

} // namespace qel
