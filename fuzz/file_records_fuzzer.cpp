// libFuzzer target: the per-file records that opening a data file reads into the program-wide
// state (SetGlobalVars): the regression details, the Bland-Altman settings, the blank-specimen
// coding and the estimate block of the summary. Every record is read or refused without a crash,
// what was read lies in its documented ranges, and what the program writes back reads back the same.
#include "FuzzSupport.h"

#include "RecordsInput.h"

#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "estimation/EstimationData.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void CheckBlanks(const TLoBLoD& l)
{
    fuzz::Check(std::isfinite(l.BlankAdjustment), "a blank adjustment read is a number");
    for (int i = 1; i <= 6; ++i)
        fuzz::Check(std::isfinite(l.BlankSummary[i]), "a blank summary read is a number");
    if (l.ReadP)
        fuzz::Check(l.NumPSets >= 1 && l.NumPSets <= 10 && l.NumPRep >= 1, "parametric blanks read have sets and replicates");
    if (l.ReadNP)
        fuzz::Check(l.NumNPSets >= 1 && l.NumNPSets <= 10 && l.NumNPRep >= 1,
            "nonparametric blanks read have sets and replicates");
}

// The grid the save writes: the document's kind and summary, filled from the program-wide state.
void WriteBack(const TQELDataGrid& from, TQELDataGrid& to)
{
    fuzz::PrepareGrid(to);
    to.GridType = from.GridType;
    to.QELVersion = qel::DataFileVersion;
    to.SetVFEstimated(from.VFEstimated());
    to.VFEstDetails = from.VFEstDetails;
    BlankSpecimens = BlankSpecimensWork;
    GetGlobalVars(to);
}

bool SameRecords(const TQELDataGrid& a, const TQELDataGrid& b)
{
    return a.QELRegDetails == b.QELRegDetails && a.SUnused2 == b.SUnused2 && a.IUnused1 == b.IUnused1
        && a.SUnused1 == b.SUnused1 && a.VFEstDetails == b.VFEstDetails && a.VFEstimated() == b.VFEstimated()
        && a.GIDelta == b.GIDelta && a.QPLine == b.QPLine && a.QPLineAvail == b.QPLineAvail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::RecordsInput in = fuzz::ParseRecordsInput(data, size);
    qel::ScopedDecimalSeparator separator(in.Comma ? u',' : u'.');
    TQELDataGrid grid;
    fuzz::PrepareGrid(grid);
    in.Apply(grid);
    try {
        SetGlobalVars(grid);
    } catch (const qel::EBlankAdjustmentError&) {
        return 0;
    }
    const int blankError = BlankReadError;
    CheckBlanks(BlankSpecimensWork);
    if (grid.VFEstimated() && qel::HasEstimateBlock(grid)) {
        fuzz::Check(CurrentVF.NVFAvail >= 0 && CurrentVF.NVFAvail <= 2, "an estimate block read has its model count");
    }

    // What the program writes from that state reads back and writes the same records again.
    TQELDataGrid first;
    WriteBack(grid, first);
    try {
        SetGlobalVars(first);
    } catch (const qel::EBlankAdjustmentError&) {
        fuzz::Fail("a blank adjustment the program wrote reads back");
    }
    fuzz::Check(blankError != 0 || BlankReadError == 0, "blanks the program wrote read back");
    TQELDataGrid second;
    WriteBack(first, second);
    fuzz::Check(SameRecords(first, second), "the records the program wrote read back the same");
    return 0;
}
