#pragma once

#include "numeric/VarFunModels.h"

#include <QString>
#include <QStringList>

namespace qel {

// The closed-form antiderivatives of 1/sqrt(V) used to stabilise the variances of a data file.
enum class StabilisingForm {
    None, // no closed form for this estimate
    SquareRoot, // V = B1 + B2·U
    Log, // V = (B1 + B2·U)^2
    LogMinus, // V = B1·(B2 - U)^2
    LogPlus, // V = B1·(B2 + U)^2
    PowerMinus, // V = B1·(B2 - U)^J
    PowerZero, // V = (B1 + B2·U)^J
    PowerPlus, // V = B1·(B2 + U)^J
    LogCV, // V = B1·U^2
    LogMixed, // V = B1 + B2·U^2, B2 > 0
    ArcsinMixed, // V = B1 + B2·U^2, B2 < 0
    PowerK, // V = (B1 + B2·U)^K
};

// The transformation T(x) = S·(f(x) + C), f = q·g, of one estimate over the observations
// x_lo .. x_hi of the sets with two or more values.
struct TStabilisingTransform {
    StabilisingForm Form = StabilisingForm::None;
    int DefModel = 0;
    int M = 0; // form code of the standard function
    bool LogFlag = false;
    double B1 = 0, B2 = 0, Exponent = 0; // Exponent: J or K
    double q = 0, e = 0;
    double FLo = 0, FHi = 0, C = 0, S = 1;

    // f(x); EMathError when it cannot be computed.
    double F(double x) const;
    // The stored value S·(f(x) + C).
    double Value(double x) const;
};

// Which of the estimate's observations lie where it predicts a finite, positive variance and a
// transformation exists: 0 when they all do, else the code of StabilisingRangeMessage (-1, 1 .. 6).
int StabilisingRangeCode(const TVarFunParams& VF, double XLo, double XHi);

// The information text of a range code; code 7 is a function without a transformation.
QString StabilisingRangeMessage(int Code);
inline constexpr int NoStabilisingForm = 7;

// The form, constants, shift and scale for the observations XLo .. XHi. Form None when the
// estimate has no closed form. EMathError when a constant cannot be computed.
TStabilisingTransform MakeStabilisingTransform(const TVarFunParams& VF, double XLo, double XHi);

// The cell text of a transformed observation: "0.00000000000000" cut to MaxCharacter characters.
QString StabilisedCellText(const TStabilisingTransform& T, double X, int MaxCharacter);

// Bartlett's results before and after, for the report.
struct TStabilisationTests {
    int NSets = 0;
    double Chi2Before = 0, PBefore = 0;
    double Chi2After = 0, PAfter = 0;
};

// The notes of the new file: the transformation, its constants, the two tests and the inverse.
QStringList MakeStabilisationReport(const TStabilisingTransform& T, const TVarFunParams& VF,
    const QString& OriginalFile, const TStabilisationTests& Tests);

} // namespace qel
