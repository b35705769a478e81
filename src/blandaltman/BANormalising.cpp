#include "blandaltman/BANormalising.h"

#include "blandaltman/BAStatistics.h"

#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

int BAAutoVFGroupMaximum(int Pairs)
{
    if (Pairs < 25)
        return 0;
    if (Pairs >= 50)
        return 10;
    return 5 + (Pairs - 25) / 5;
}

bool BANormalisingFunctionDiffers(const TBlandAltman& A, const TBlandAltman& B)
{
    return A.FileName != B.FileName || A.FTime != B.FTime || A.MModel != B.MModel || A.MB1 != B.MB1
        || A.MB2 != B.MB2 || A.MB3 != B.MB3 || A.MJ != B.MJ || A.MDelta != B.MDelta || A.MRepAdj != B.MRepAdj
        || A.VFDF != B.VFDF || A.VFT != B.VFT || !(A.Covar == B.Covar);
}

BANormalisationOutcome RenormaliseBlandAltman()
{
    BANormalisationOutcome r;
    if (BlandAltmanState.MModel > 0) {
        r.SDTypeAvailable = GetQELBlandAltmanVFData();
        if (r.SDTypeAvailable)
            return r;
        r.Message
            = QStringLiteral("An error occurred normalising pair differences by predicted SD.  You will "
                             "need to specify a new variance function.");
    }
    InitBlandAltman(BlandAltmanState);
    return r;
}

double BADefaultChosenMean(const TBlandAltman& B, double Shift, double MinValue)
{
    return std::max((B.MinX + B.MaxX) / 2 - Shift, MinValue);
}

bool BABlowupAllowed(
    const TBlandAltman& B, double Shift, double C, bool PercentUnits, double YScale, int PlotHeight)
{
    const double f = PercentUnits ? 100 / C : 1;
    const double s = static_cast<double>(Round(BAPV(B, C + Shift) * (B.VMU - B.VML) * f * YScale));
    return s / PlotHeight < 10;
}

double BAAcceptedChosenMean(double Value, double Lo, double Hi)
{
    if (Value == 0)
        return -1;
    if ((Value >= Lo && Value <= Hi) || std::fabs(Value - Lo) < 1e-13 || std::fabs(Value - Hi) < 1e-13)
        return Value;
    return -1;
}

} // namespace qel
