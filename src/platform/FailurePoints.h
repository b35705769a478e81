#pragma once

#include <QString>

#include <exception>

// Points where a test can make the program fail, to see the failure reported and the state kept.

namespace qel {

// Tests: the next time the program reaches the failure point Site it fails (one time only), with
// the text "injected failure".
void FailNextAt(const QString& site);
// Tests: as FailNextAt, failing with Failure (an arithmetic failure, an exhausted memory).
void FailNextAt(const QString& site, std::exception_ptr failure);
// A place a failure may come from; throws only when a test armed Site. Any thread may reach it.
void FailurePoint(const char* site);

} // namespace qel
