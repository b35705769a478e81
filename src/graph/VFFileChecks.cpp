#include "graph/VFFileChecks.h"

#include "datafiles/DataFiles.h"
#include "estimation/QELEstSummary.h"
#include "grid/GridHost.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <QFileInfo>

#include <exception>

namespace {

// Stops a read after the document details.
class DetailsOnlyHost final : public qel::GridHost {
public:
    int GridReadQuery(int query) override { return qel::DataReadStopReply({ false, false, true }, query); }
};

bool DataOrSDExtension(const QString& FileName)
{
    const QString ext = qel::UpperFileExtension(FileName);
    return ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS");
}

bool HasClosingLine(const TQELDataGrid& Grid)
{
    return !Grid.VFEstDetails.isEmpty() && Grid.VFEstDetails.last() == QString(70, QLatin1Char('#'));
}

// The older stored form: the standard model in slot 2 and the straight line in slot 1.
void ReadOlderEstimate(const TQELDataGrid& Grid, double UMin, double UMax, TVarFunParams& VF)
{
    const int kept = VF.SelModel;
    auto& P = VF.VFPara;
    P[2][1] = Grid.GVFPara[0];
    P[2][2] = Grid.GVFPara[1];
    P[2][3] = Grid.GVFPara[2];
    P[2][4] = Grid.GIDelta;
    for (int k = 4; k <= 9; ++k)
        VF.Covar[k] = Grid.GVFPara[static_cast<std::size_t>(k - 1)];
    P[1][1] = Grid.GVFPara[9];
    P[1][2] = Grid.GVFPara[10];
    for (int k = 1; k <= 3; ++k)
        VF.Covar[k] = Grid.GVFPara[static_cast<std::size_t>(10 + k)];
    VF.FitAvail[2] = true;
    VF.VFAvail[2] = true;
    VF.CIAvail[2] = VF.Covar[4] > 0;
    VF.SelModel = 2;
    VF.DefModel = 2;
    VF.NVFAvail = 1;
    if (Grid.QPLine)
        VF.SelModel = 1;
    VF.Hook = HookNearRangeEnd(static_cast<int>(Round(P[2][4])), P[2][1], P[2][2], UMin, UMax);
    VF.OfferLine = Grid.QPLineAvail ? true : VF.Hook;
    if (VF.SelModel == 1 && !VF.OfferLine)
        VF.SelModel = 2;
    if (VF.OfferLine) {
        VF.FitAvail[1] = true;
        VF.VFAvail[1] = true;
        VF.CIAvail[1] = VF.Covar[1] > 0;
        VF.DefModel = 1;
        VF.NVFAvail = 2;
    }
    if (kept > 0)
        VF.SelModel = kept;
}

} // namespace

namespace qel {

bool ReadDataFileHeader(const QString& FileName, TQELDataGrid& Grid)
{
    DetailsOnlyHost host;
    Grid.SetMinActiveCols(1);
    Grid.SetMinActiveRows(1);
    Grid.SetMaxActiveCells(600000);
    qel::GridHost* previous = Grid.Host;
    Grid.Host = &host;
    int stoppedAt = 0;
    ReadDataFile(FileName, Grid, nullptr, &stoppedAt);
    Grid.Host = previous;
    return stoppedAt == 3;
}

bool ReadStoredEstimate(const TQELDataGrid& Grid, double UMin, double UMax, TVarFunParams& VF)
{
    if (HasClosingLine(Grid)) {
        TVarFunParams read;
        if (!ReadRecordBlock(Grid.VFEstDetails, read))
            return false;
        VF = read;
        return true;
    }
    TVarFunParams older = VF;
    ReadOlderEstimate(Grid, UMin, UMax, older);
    VF = older;
    return true;
}

} // namespace qel

bool VFFileValid(const QString& FileName, QString& DT, QString& Header, int& NValid)
{
    DT.clear();
    Header.clear();
    if (!QFileInfo(FileName).isFile() || !DataOrSDExtension(FileName))
        return false;
    TQELDataGrid grid;
    grid.Visible = false;
    if (!qel::ReadDataFileHeader(FileName, grid))
        return false;
    DT = grid.DataType;
    if ((grid.GridType != gtData && grid.GridType != gtSD) || grid.DataType.isEmpty() || !grid.VFEstimated())
        return false;
    Header = grid.DataHeader;
    NValid = grid.NValidSets;
    return true;
}

bool VFPredErrorValid(const QString& FileName, QString& DT, double& CUMin, double& CUMax, int& CAdjustRep,
    int& MessageIndex)
{
    MessageIndex = 0;
    InitVarFunParams(ComparisonVF);
    if (!QFileInfo(FileName).isFile() || !DataOrSDExtension(FileName))
        return false;
    TQELDataGrid grid;
    grid.Visible = false;
    if (!qel::ReadDataFileHeader(FileName, grid))
        return false;
    if (grid.GridType != gtData && grid.GridType != gtSD) {
        MessageIndex = 4;
        return false;
    }
    if (grid.DataType.isEmpty()) {
        MessageIndex = 3;
        return false;
    }
    if (grid.DataType != DT) {
        MessageIndex = 1;
        DT = grid.DataType;
        return false;
    }
    if (!grid.VFEstimated()) {
        MessageIndex = 2;
        return false;
    }
    TVarFunParams vf;
    InitVarFunParams(vf);
    for (auto [r, c] : { std::pair { 1, 3 }, { 1, 4 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } })
        vf.VFPara[r][c] = -1;
    CUMin = grid.GUMin;
    CUMax = grid.GUMax;
    CAdjustRep = grid.QPAdjustRep;
    try {
        if (!qel::ReadStoredEstimate(grid, CUMin, CUMax, vf)) {
            MessageIndex = 3;
            return false;
        }
    } catch (const std::exception&) {
        MessageIndex = 3;
        return false;
    }
    if (HasClosingLine(grid)) {
        vf.Hook = false;
        vf.OfferLine = false;
        vf.Subdivision = false;
    }
    ComparisonVF = vf;
    MessageIndex = 100 + static_cast<int>(Round(grid.NValidObs - grid.NValidSets));
    return true;
}
