#pragma once

// What a blank-specimen import that read must hold, for the text and the table harnesses: the
// work area matches its counts, every value is a number (or the missing mark), names are stored
// clean, and the check step runs on it.

#include "FuzzSupport.h"

#include "lob/BlankImport.h"

#include <cmath>

namespace fuzz {

inline void CheckBlankWork(const qel::lob::BlankWork& w, const qel::lob::BlankLimits& limits)
{
    using namespace qel::lob;
    Check(w.NumSets >= 0 && w.NumSets <= 10, "a read keeps at most ten sets");
    Check(w.NumRead >= w.NumSets, "no more sets are kept than were read");
    Check(w.Names.empty() || w.Names.size() >= std::size_t(w.NumSets), "a name for every kept set, or none");
    if (w.NumSets == 0) {
        // Sets of N, mean and SD that were all dropped: the check refuses them.
        Check(qel::lob::CheckBlankWork(w, true, limits).BStatus == 20, "a read without sets is refused by the check");
        return;
    }
    for (const QString& name : w.Names)
        Check(name.size() <= 10 && CleanBlankName(name).startsWith(name.trimmed()) && !name.startsWith(QLatin1Char(' ')),
            "names are stored clean: no control characters, no leading blank, at most 10 characters");
    if (w.DFType == QLatin1String("D")) {
        Check(w.NumRep >= 1, "a read has replicates");
        Check(w.Slots.size() >= std::size_t(w.NumSets) * std::size_t(w.NumRep), "a slot for every replicate");
        for (int s = 1; s <= w.NumSets; ++s)
            for (int r = 1; r <= w.NumRep; ++r)
                Check(!std::isnan(w.Slot(s, r)), "every replicate read is a number or missing");
    } else {
        Check(w.N.size() >= std::size_t(w.NumSets) && w.Mean.size() >= std::size_t(w.NumSets)
                && w.SD.size() >= std::size_t(w.NumSets),
            "N, mean and SD for every set");
        for (int s = 0; s < w.NumSets; ++s)
            Check(std::isfinite(w.Mean[s]) && std::isfinite(w.SD[s]), "every mean and SD read is a number");
    }
    for (bool parametric : { true, false }) {
        const BlankCheck c = qel::lob::CheckBlankWork(w, parametric, limits);
        Check(c.BStatus == 0 || c.BStatus == 20, "the check passes or refuses");
        Check(c.BStatus == 0 || !c.Message.isEmpty(), "a refusal says why");
    }
}

} // namespace fuzz
