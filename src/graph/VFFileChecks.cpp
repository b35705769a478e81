/*
 * Checks a data or SD file by its document details, without loading the cells. Both checks go
 * through ReadDataFileHeader, which lends the grid a host that stops the read at query 3, and then
 * look at the file's type and estimate. VFPredErrorValid goes on to load the stored estimate,
 * building it in a local record and handing it to ComparisonVF once the whole check has passed.
 */
#include "graph/VFFileChecks.h"

#include "graph/GraphFunctionFiles.h"

#include "datafiles/DataFiles.h"
#include "estimation/QELEstSummary.h"
#include "grid/GridHost.h"
#include "numeric/CheckedMath.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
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
    // The last details line must be exactly 70 # characters.
    return !Grid.VFEstDetails.isEmpty() && Grid.VFEstDetails.last() == QString(70, QLatin1Char('#'));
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
    // A stop at another query, or no stop at all, counts as unreadable details.
    return stoppedAt == 3;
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

bool VFPredErrorValid(
    const QString& FileName, QString& DT, double& CUMin, double& CUMax, int& CAdjustRep, int& MessageIndex)
{
    MessageIndex = 0;
    // Reset before the first test, so a refusal leaves ComparisonVF in its initial state and not
    // with an earlier file's function.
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
    // Set before the read, so that an entry the stored estimate does not fill keeps -1.
    for (auto [r, c] : { std::pair { 1, 3 }, { 1, 4 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } })
        vf.VFPara[r][c] = -1;
    // These three outputs change even when the estimate then fails to load with message 3.
    CUMin = grid.GUMin;
    CUMax = grid.GUMax;
    CAdjustRep = grid.QPAdjustRep;
    try {
        qel::FailurePoint("stored estimate");
        if (!qel::ReadStoredEstimate(grid, CUMin, CUMax, vf)) {
            MessageIndex = 3;
            return false;
        }
    } catch (const EMathError&) {
        // the rounding of a stored value out of range
        MessageIndex = 3;
        return false;
    }
    // Details that end with the closing line switch off the hook, line and subdivision flags,
    // whatever the estimate said.
    if (HasClosingLine(grid)) {
        vf.Hook = false;
        vf.OfferLine = false;
        vf.Subdivision = false;
    }
    ComparisonVF = vf;
    // 40 valid observations in 15 valid sets give 125, that is 25 degrees of freedom.
    MessageIndex = 100 + static_cast<int>(Round(grid.NValidObs - grid.NValidSets));
    return true;
}
