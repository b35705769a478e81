/*
 * Carries the document's state between a grid's properties and the program-wide variables:
 * SetGlobalVars loads it and GetGlobalVars writes it back. A variance-function estimate is held
 * either as a block of text lines closing VFEstDetails or in separate numeric properties, and
 * HasEstimateBlock picks the form in both directions. Loading first returns CurrentVF to its
 * defaults, so nothing of the previous document's estimate remains, and then fills it from the
 * form found. A block that cannot be read costs the grid its estimate, which the returned outcome
 * reports.
 */
#include "datafiles/GlobalVars.h"

#include "datafiles/FileRecords.h"
#include "datafiles/FileState.h"
#include "datafiles/StoredPlotSizes.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "numeric/VarFunModels.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

namespace qel {

namespace {

// Maps a running number 1 to 25 onto the 5 by 5 table, row by row: k = 5 is row 1, column 5; k = 6
// is row 2, column 1; k = 9 is row 2, column 4.
double& Para(TVarFunParams& vf, int k)
{
    return vf.VFPara[(k - 1) / 5 + 1][(k - 1) % 5 + 1];
}

// Thrown by the block readers and caught in SetGlobalVars; it needs no content because every
// failure is handled alike.
class BlockUnreadable { };

int BlockInteger(const QString& line)
{
    int v = 0;
    if (!TryStrToInt(line, v))
        throw BlockUnreadable {};
    return v;
}

double BlockReal(const QString& line)
{
    double v = 0;
    if (!TryStrToFloat(LocalizeDecimalSeparator(line), v))
        throw BlockUnreadable {};
    return v;
}

// Reads the 81 values of the estimate block; nothing is stored unless all of them convert and
// the model codes make sense.
TVarFunParams ReadEstimateBlock(const QStringList& lines, const TVarFunParams& start)
{
    const qsizetype n = lines.size();
    if (n < EstimateBlockLines)
        throw BlockUnreadable {};
    // Lines are counted back from the end, so text ahead of the block does not matter: line(1) is
    // the marker and line(100) the selected model. GetGlobalVars finds that same line through
    // EstimateBlockLines, so the two must agree.
    const auto line = [&](int back) { return lines.at(n - back); };
    // Works on a copy, so an exception halfway leaves the caller's record untouched.
    TVarFunParams vf = start;
    vf.SelModel = BlockInteger(line(100));
    vf.DefModel = BlockInteger(line(99));
    vf.NVFAvail = BlockInteger(line(98));
    vf.Hook = FlagToBool(line(97));
    vf.OfferLine = FlagToBool(line(96));
    vf.Subdivision = FlagToBool(line(95));
    for (int i = 1; i <= 5; ++i) {
        vf.FitAvail[i] = FlagToBool(line(95 - i));
        vf.CIAvail[i] = FlagToBool(line(90 - i));
        vf.VFAvail[i] = FlagToBool(line(85 - i));
    }
    for (int k = 1; k <= 25; ++k)
        Para(vf, k) = BlockReal(line(80 - k));
    for (int k = 1; k <= 35; ++k)
        vf.Covar[k] = BlockReal(line(55 - k));
    // Conversion alone is not enough: 5 and 11 are good integers but not accepted as model codes.
    const auto modelOk = [](int m) { return m >= -1 && m <= 10 && m != 5; };
    if (!modelOk(vf.SelModel) || !modelOk(vf.DefModel) || vf.NVFAvail < 0 || vf.NVFAvail > 2)
        throw BlockUnreadable {};
    return vf;
}

// The places set to -1 are column 5 of every row, plus columns 3 and 4 of row 1.
void ResetCurrentVF()
{
    InitVarFunParams(CurrentVF);
    for (int k : { 3, 4, 5, 10, 15, 20, 25 })
        Para(CurrentVF, k) = -1;
}

bool DataOrSD(const TQELDataGrid& grid)
{
    return grid.GridType == gtData || grid.GridType == gtSD;
}

} // namespace

QString EstimateBlockMarker()
{
    return QString(70, QLatin1Char('#'));
}

bool HasEstimateBlock(const TQELDataGrid& grid)
{
    // The emptiness test must precede last(). The marker has to be the very last line; a line
    // appended after it would hide the block.
    return DataOrSD(grid) && grid.VFEstimated() && !grid.VFEstDetails.isEmpty()
        && grid.VFEstDetails.last() == EstimateBlockMarker();
}

} // namespace qel

qel::GlobalVarsOutcome SetGlobalVars(TQELDataGrid& grid)
{
    using namespace qel;
    GlobalVarsOutcome outcome = GlobalVarsOutcome::Complete;
    TVarFunParams& vf = CurrentVF;
    ResetCurrentVF();
    // Settled once for the whole load, since a failed block clears the grid's estimated state
    // further down.
    const bool block = HasEstimateBlock(grid);
    EstimationSets.NSets = grid.GNSets;
    if (!block)
        Para(vf, 9) = grid.GIDelta;
    EstimationSets.UMin = grid.GUMin;
    EstimationSets.UMax = grid.GUMax;
    VMin = grid.GVMin;
    VMax = grid.GVMax;
    EstimationSets.SumR = grid.GSumR;
    if (DataOrSD(grid) && grid.VFEstimated())
        ZeroMeanBlankWarning = EstimationSets.UMin > 0 ? 0 : 1;

    if (!block) {
        // The 14 stored numbers put model 2 first: 0 to 2 are its parameters and 3 to 8 its
        // covariances; 9 and 10 are the parameters of model 1 and 11 to 13 its covariances.
        // GetGlobalVars must keep the same layout.
        Para(vf, 6) = grid.GVFPara[0];
        Para(vf, 7) = grid.GVFPara[1];
        Para(vf, 8) = grid.GVFPara[2];
        for (int k = 4; k <= 9; ++k)
            vf.Covar[k] = grid.GVFPara[k - 1];
        Para(vf, 1) = grid.GVFPara[9];
        Para(vf, 2) = grid.GVFPara[10];
        for (int k = 1; k <= 3; ++k)
            vf.Covar[k] = grid.GVFPara[10 + k];
        vf.FitAvail[2] = true;
        vf.VFAvail[2] = true;
        // A variance of zero or below rules out the confidence interval. In this negated form a
        // NaN still counts as available.
        vf.CIAvail[2] = !(vf.Covar[4] <= 0);
        vf.SelModel = 2;
        vf.DefModel = 2;
        vf.NVFAvail = 1;
    }

    const bool storedLine = !block && grid.QPLine;
#define QEL_COPY_FROM_GRID(type, name) name = grid.name;
    // Must come before the size bounds and the QPUserPrefs test below, which work on the copied
    // variables. The grid's own properties keep the stored sizes until GetGlobalVars runs.
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_COPY_FROM_GRID)
    QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_COPY_FROM_GRID)
#undef QEL_COPY_FROM_GRID
    // The plots scale and step the stored sizes: each comes into the range the program sets (the
    // reference marks' size, outside it, to its default).
    for (int* size : { &QPVarDataSize, &QPSDDataSize, &QPCVDataSize })
        *size = StoredDataSize(*size);
    QPRefMarkSize = StoredRefMarkSize(QPRefMarkSize);
    QPInsetSize = StoredInsetSize(QPInsetSize);
    QPInsetTickSize = StoredInsetTickSize(QPInsetTickSize);
    QPInsetAxisSize = StoredInsetAxisSize(QPInsetAxisSize);
    QPInsetLabelSize = StoredInsetLabelSize(QPInsetLabelSize);
    const UserDisplayDefaults user = CurrentUserDisplayDefaults();
    // With QPUserPrefs set, the file's style counts, a stored 0 being raised to 1; otherwise the
    // user's current option does.
    QPDataStyle = QPUserPrefs ? std::max(1, grid.QPDataStyle) : user.DataStyle;
    QPDataXLabel = grid.QPDataXLabel.isEmpty() ? grid.DataType : grid.QPDataXLabel;
    LowMeanAllowed = grid.BUnused2;

    if (DataOrSD(grid) && !block) {
        // Relies on the parameters and the mean range having been copied above.
        vf.Hook = HookNearRangeEnd(
            int(Round(Para(vf, 9))), Para(vf, 6), Para(vf, 7), EstimationSets.UMin, EstimationSets.UMax);
        // The line is offered if the file says so or a hook is found. It becomes the selected
        // model only when it was also stored as chosen: QPLine without an offer leaves model 2
        // selected.
        vf.OfferLine = grid.QPLineAvail ? true : vf.Hook;
        const bool line = storedLine && vf.OfferLine;
        if (vf.OfferLine) {
            vf.FitAvail[1] = true;
            vf.VFAvail[1] = true;
            vf.CIAvail[1] = !(vf.Covar[1] <= 0);
            vf.DefModel = 1;
            vf.NVFAvail = 2;
            if (line)
                vf.SelModel = 1;
        }
    } else if (block) {
        try {
            vf = ReadEstimateBlock(grid.VFEstDetails, vf);
        } catch (const BlockUnreadable&) {
            // The assignment never took place, so the rest of the state is what needs undoing: the
            // grid stops being an estimated one, and a later GetGlobalVars uses the separate
            // properties.
            ResetCurrentVF();
            ZeroMeanBlankWarning = 0;
            grid.SetVFEstimated(false);
            ResetCurrentVF();
            outcome = GlobalVarsOutcome::EstimateDiscarded;
        }
    } else if (grid.GridType == gtReg) {
        ReadRegDetails(grid.QELRegDetails, grid.QELVersion);
        ReadBlandAltmanDetails(grid.SUnused2, grid.QELVersion);
    }

    // Done for every grid type, so a grid without blank data does not inherit the previous
    // document's.
    InitLoBLoD(BlankSpecimensWork);
    InitLoBLoD(BlankSpecimensSaved);
    LoBManualText.clear();
    LoBManualTextSaved.clear();
    BlankReadError = 0;
    if (DataOrSD(grid) && grid.QELVersion >= 110) {
        // An EBlankAdjustmentError is not caught here and reaches the caller, with the variables
        // above already loaded.
        BlankReadError = ReadBlankCoding(grid.IUnused1, grid.SUnused1, BlankSpecimensWork, LoBManualText);
        LoBManualTextSaved = LoBManualText;
    }
    return outcome;
}

void GetGlobalVars(TQELDataGrid& grid)
{
    using namespace qel;
    const TVarFunParams& vf = CurrentVF;
    const bool block = HasEstimateBlock(grid);
    // With a block, just the model choice is written back; its other lines stay as they are, so
    // further changes in CurrentVF do not reach the grid from here.
    if (block)
        grid.VFEstDetails[grid.VFEstDetails.size() - EstimateBlockLines] = QString::number(vf.SelModel);
    grid.GNSets = EstimationSets.NSets;
    grid.GUMin = EstimationSets.UMin;
    grid.GUMax = EstimationSets.UMax;
    grid.GVMin = VMin;
    grid.GVMax = VMax;
    grid.GSumR = EstimationSets.SumR;
    // Same mapping as Para, which cannot be used because it needs a modifiable record.
    const auto para = [&](int k) { return vf.VFPara[(k - 1) / 5 + 1][(k - 1) % 5 + 1]; };
    if (!block) {
        grid.GVFPara[0] = para(6);
        grid.GVFPara[1] = para(7);
        grid.GVFPara[2] = para(8);
        grid.GIDelta = int(Round(para(9)));
        for (int k = 4; k <= 9; ++k)
            grid.GVFPara[k - 1] = vf.Covar[k];
        grid.GVFPara[9] = para(1);
        grid.GVFPara[10] = para(2);
        for (int k = 1; k <= 3; ++k)
            grid.GVFPara[10 + k] = vf.Covar[k];
        // These two flags are what SetGlobalVars rebuilds the model choice from when there is no
        // block.
        grid.QPLine = vf.SelModel == 1;
        grid.QPLineAvail = vf.OfferLine;
    }
#define QEL_COPY_TO_GRID(type, name) grid.name = name;
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_COPY_TO_GRID)
#undef QEL_COPY_TO_GRID
    if (QPUserPrefs) {
#define QEL_COPY_TO_GRID(type, name) grid.name = name;
        QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_COPY_TO_GRID)
#undef QEL_COPY_TO_GRID
    } else {
        // The grid receives the user's defaults while the QP variables keep their own values, so
        // the two may differ after this call.
        const UserDisplayDefaults user = CurrentUserDisplayDefaults();
        grid.QPVarData = user.DefVarData;
        grid.QPSDData = user.DefSDData;
        grid.QPCVData = user.DefCVData;
        grid.QPVarCI = user.DefVarCI;
        grid.QPSDCI = user.DefSDCI;
        grid.QPCVCI = user.DefCVCI;
    }
    grid.QPDataStyle = QPDataStyle;
    grid.QPDataXLabel = QPDataXLabel;
    grid.BUnused2 = LowMeanAllowed;
    if (grid.GridType == gtReg) {
        grid.QELRegDetails = MakeRegDetails();
        grid.SUnused2 = MakeBlandAltmanDetails();
    }
    // Encodes BlankSpecimens, not the BlankSpecimensWork record that SetGlobalVars decodes into.
    MakeBlankCoding(BlankSpecimens, LoBManualText, grid.IUnused1, grid.SUnused1);
}
