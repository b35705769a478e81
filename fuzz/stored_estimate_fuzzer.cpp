// libFuzzer target: the stored estimate of a data or SD file as the comparison, normalising and
// weighting choices read it (VFPredErrorValid over ReadStoredEstimate). Any file gives an estimate
// or a reason; an estimate taken is one the program can use, and a refused one changes nothing.

// The file checks read into grids that measure with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "graph/GraphFunctionFiles.h"
#include "graph/VFFileChecks.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool UsableModel(int m)
{
    return (m >= -1 && m <= 4) || (m >= 6 && m <= 10);
}

void CheckEstimate(const TVarFunParams& vf)
{
    fuzz::Check(UsableModel(vf.SelModel), "an estimate taken has a usable model");
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            fuzz::Check(std::isfinite(vf.VFPara[r][c]), "an estimate taken has numbers only");
    for (int k = 1; k <= 35; ++k)
        fuzz::Check(std::isfinite(vf.Covar[k]), "an estimate taken has numbers only");
}

// The file's grid as the reader leaves it, for the direct read of its estimate.
void DirectRead(const QString& path)
{
    TQELDataGrid grid;
    fuzz::PrepareGrid(grid);
    if (!qel::ReadDataFileHeader(path, grid))
        return;
    TVarFunParams vf;
    InitVarFunParams(vf);
    vf.SelModel = 3;
    const TVarFunParams before = vf;
    if (qel::ReadStoredEstimate(grid, grid.GUMin, grid.GUMax, vf))
        CheckEstimate(vf);
    else
        fuzz::Check(vf == before, "an estimate refused leaves the caller's values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ClearScratch();
    const bool sd = size > 0 && (data[size - 1] & 1);
    const QString path = fuzz::WriteScratchFile(sd ? QStringLiteral("in.KXS") : QStringLiteral("in.KXD"),
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    DirectRead(path);
    QString dt;
    double uMin = 0, uMax = 0;
    int adjustRep = 0, index = -1;
    // The first call learns the file's data type, the second asks for it.
    for (int round = 0; round < 2; ++round) {
        const bool taken = VFPredErrorValid(path, dt, uMin, uMax, adjustRep, index);
        fuzz::Check(taken || (index >= 0 && index <= 4), "a refusal has one of its reasons");
        if (taken) {
            CheckEstimate(ComparisonVF);
            fuzz::Check(std::isfinite(uMin) && std::isfinite(uMax), "the stored range is a number");
            break;
        }
        if (index != 1)
            break;
    }
    return 0;
}
