/*
 * Turns progress-bar calls into short text lines, so that a test can compare a whole run with one
 * expected string list.
 */
#pragma once

#include "datafiles/gui/DataWindowHost.h"

#include <QString>
#include <QStringList>

namespace qeltest {

// The data window host for the life of the object, recording the progress-bar calls in order.
struct ProgressCalls : qel::DataWindowHost {
    QStringList calls;
    ProgressCalls() { qel::SetDataWindowHost(this); }
    // Sets no host instead of bringing back an earlier one, so the lifetimes of two recorders must
    // not overlap.
    ~ProgressCalls() override { qel::SetDataWindowHost(nullptr); }
    ProgressCalls(const ProgressCalls&) = delete;
    ProgressCalls& operator=(const ProgressCalls&) = delete;
    void SetupProgressBar(const QString& label, int upper, int step) override
    {
        // A label "Reading" with upper 50 and step 5 is recorded as "setup Reading 50 5".
        calls << QStringLiteral("setup %1 %2 %3").arg(label).arg(upper).arg(step);
    }
    void UpdateProgressBar() override { calls << QStringLiteral("update"); }
    void CheckProgressBar(int incr) override { calls << QStringLiteral("check %1").arg(incr); }
    void FinaliseProgressBar(int maxCount, unsigned short delay) override
    {
        calls << QStringLiteral("finalise %1 %2").arg(maxCount).arg(delay);
    }
};

} // namespace qeltest
