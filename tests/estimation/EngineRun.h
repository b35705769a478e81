#pragma once

// One flexible engine over its own data, result record and flags, for the engine tests. The
// summary step is counted; it stores the record values only, or writes the real summary lines
// into the run's grid.
#include <atomic>
#include <utility>

#include "estimation/EstimationData.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummary.h"
#include "grid/QELDataGrids.h"

namespace esttest {

enum class SummaryStep { RecordOnly, RealSummary };

struct EngineRun {
    TEstimationSets sets;
    TVarFunParams vf;
    std::atomic<int> abort { 0 };
    std::atomic<int> iterations { 0 };
    qel::FlexibleEngine engine { sets, vf, abort, iterations };
    TQELDataGrid grid;
    int summaries = 0;

    explicit EngineRun(TEstimationSets s, SummaryStep step = SummaryStep::RecordOnly)
        : sets(std::move(s))
    {
        engine.Summary = [this, step](qel::FlexibleEngine& e) {
            ++summaries;
            if (step == SummaryStep::RealSummary)
                return MakeFlexibleSummary(e, &grid);
            e.StoreSummaryRecordValues();
            return true;
        };
    }
    void Estimate() { engine.EstimateFlexibleVF(); }
    bool Has(const char* line) const { return grid.VFEstDetails.contains(QString::fromUtf8(line)); }
};

} // namespace esttest
