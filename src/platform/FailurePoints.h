#pragma once

#include <QString>

// Points where a test can make the program fail, to see the failure reported and the state kept.

namespace qel {

// Tests: the next time the program reaches the failure point Site it fails (one time only).
void FailNextAt(const QString& site);
// A place a failure may come from; throws only when a test armed Site.
void FailurePoint(const char* site);

} // namespace qel
