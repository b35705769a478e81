/*
 * Decides whether a variance function and its data can support LoB and LoD, and words the reason
 * when they cannot. CheckLoBCommand applies the gates of the command as a whole, CheckPredData
 * serves the predicted method and CheckRawData the other three. Both method checks keep the first
 * failing state and turn it into a message at the end. Both look for the concentration IL where
 * the predicted CV is 20 %, then ask for 30 degrees of freedom at or below IL and another 30 from
 * there up to 150·IL. Results travel in the returned records, but CheckLoBCommand and
 * CheckPredData also write to the caller's CV profile.
 */
#include "lob/LoBChecks.h"

#include "lob/LoBCalculation.h"
#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/IndexSort.h"
#include "numeric/NumberFormat.h"

#include <cmath>

namespace qel::lob {

namespace {

const QString HelpSentence = QStringLiteral("  Click the Help button for more information.");

// Works on a copy, so the caller's record keeps its own SelModel while the profile and crossing
// routines see the default model selected.
TVarFunParams AtDefault(const TVarFunParams& VF)
{
    TVarFunParams v = VF;
    v.SelModel = v.DefModel;
    return v;
}

double V(const TVarFunParams& VP, double U)
{
    return EvalVarianceFunction(VP, true, U);
}

// Percent CV of the mean of N replicates. Shift is taken off in the denominator only, so U stays
// on the unshifted scale of the variance function. With V = 0.04, N = 4 and U = 0.5 the result is
// 100·0.1/0.5 = 20, and a Shift of 0.1 raises it to 25.
double CV(const TVarFunParams& VP, double U, int N, double Shift)
{
    return 100 * std::sqrt(V(VP, U) / N) / (U - Shift);
}

// Degrees of freedom of the sorted positions from j on while the mean stays at or below Limit;
// j is left at the first position past them.
int SumDFWhile(const LoBData& D, const SortedSets& S, int& j, double Limit)
{
    int df = 0;
    while (j <= D.NSets && S.Means[static_cast<std::size_t>(j)] <= Limit) {
        df += D.SetDF[static_cast<std::size_t>(S.Index[static_cast<std::size_t>(j)])];
        ++j;
    }
    return df;
}

// The message with the crossing IL ("lower than" lead) when it is shown, else the plain one.
QString LowerThanText(const QString& Head, const QString& Lead, double IL)
{
    // Lead brings the opening parenthesis and this branch closes it, so the two texts must be
    // changed together.
    if (LimitShowable(IL))
        return Head + Lead + MakeLimit(IL) + QStringLiteral(" in this case).");
    return Head + QStringLiteral(".");
}

// The message with IL and 150·IL when both are shown, else the plain one.
QString BetweenText(const QString& Head, double IL)
{
    // Both ends must be showable. IL = 0.2 gives the pair 0.2 and 30, while IL = 700 gives 105000,
    // which is past the display limit, and the sentence ends without numbers.
    if (LimitShowable(IL) && LimitShowable(150 * IL))
        return Head + QStringLiteral(" (i.e. between mean values ") + MakeLimit(IL) + QStringLiteral(" and ")
            + MakeLimit(150 * IL) + QStringLiteral(" in this case).");
    return Head + QStringLiteral(".");
}

} // namespace

LoBData LoBDataFromSets(const TEstimationSets& Sets)
{
    LoBData d;
    d.NSets = Sets.NSets;
    d.SetMeans = Sets.SetMeans;
    d.SetDF = Sets.SetDF;
    // The arrays are cut or zero-filled to NSets + 1 entries, so that indices 1 to NSets exist
    // whatever length the source had; slot 0 is a placeholder.
    d.SetMeans.resize(static_cast<std::size_t>(Sets.NSets) + 1);
    d.SetDF.resize(static_cast<std::size_t>(Sets.NSets) + 1);
    d.UMin = Sets.UMin;
    d.UMax = Sets.UMax;
    d.UMinPositive = Sets.UMinPositive;
    return d;
}

int LoBRequiredDF(int Model)
{
    // LoBGateText divides these values by 30 to name the number of data points (150 gives 5), so
    // they must remain multiples of 30. A model not listed gets 0, which a non-negative total
    // meets.
    switch (Model) {
    case 1:
    case 2:
    case 3:
        return 120;
    case 4:
        return 150;
    case 6:
    case 7:
        return 60;
    case 8:
    case 9:
    case 10:
        return 90;
    default:
        return 0;
    }
}

LoBGate CheckLoBCommand(const TVarFunParams& VF, const LoBData& D, int N, TCVParams& CV)
{
    // Written as a negated test so that an undefined ratio, such as 0/0, is refused as well; a
    // ratio of exactly 10 is also refused.
    if (!(D.UMax / D.UMinPositive > 10))
        return LoBGate::Ratio;
    // Summed in a wider type than the int entries, so a large total does not overflow.
    long long df = 0;
    for (int i = 1; i <= D.NSets; ++i)
        df += D.SetDF[static_cast<std::size_t>(i)];
    if (df < LoBRequiredDF(VF.DefModel))
        return LoBGate::DegreesOfFreedom;
    try {
        GetCVProfileSegments(AtDefault(VF), N, CV, D.UMinPositive, D.UMax);
    } catch (const EMathError&) {
        // An arithmetic failure while building the profile counts as an unsuitable CV shape and
        // does not reach the caller.
        return LoBGate::CVShape;
    }
    // The first segment may not rise towards its upper end: a CV going from 35 down to 6 passes,
    // from 6 up to 35 fails, and NaN is refused.
    if (!(CV.UY[1] <= CV.LY[1]))
        return LoBGate::CVShape;
    return LoBGate::Passed;
}

QString LoBGateText(LoBGate Gate, int Model)
{
    const QString refer
        = QStringLiteral("  Refer to on-line help topics \"Limit of Blank and Limit of Detection\" and "
                         "\"Variance Function Requirements\" for more information.");
    switch (Gate) {
    case LoBGate::Ratio:
        return QStringLiteral(
                   "Unsuitable data.  LoB, LoD estimation by variance function requires a Umax:Umin "
                   "ratio > 10:1.")
            + refer;
    case LoBGate::DegreesOfFreedom: {
        const int T = LoBRequiredDF(Model);
        return QStringLiteral(
                   "Insufficient Data.  LoB, LoD estimation by variance function requires a minimum of "
                   "30*M degrees-of-freedom, where M is the minimum number of data points required to "
                   "estimate the current variance function (ie. a minimum of ")
            + QString::number(T / 30) + QStringLiteral(" data points and ") + QString::number(T)
            + QStringLiteral(" degrees-of-freedom in this case).") + refer;
    }
    case LoBGate::CVShape:
        return QStringLiteral(
                   "The relationship between CV and mean is expected to increase as the mean tends "
                   "toward zero.  The CV relationship for this variance function decreases toward zero "
                   "and the variance function is not suitable for estimating LoB, LoD.")
            + refer;
    default:
        return {};
    }
}

SortedSets SortSetsByMean(const LoBData& D)
{
    SortedSets s;
    s.Index.assign(static_cast<std::size_t>(D.NSets) + 1, 0);
    s.Means.assign(static_cast<std::size_t>(D.NSets) + 1, 0);
    for (int j = 1; j <= D.NSets; ++j) {
        s.Index[static_cast<std::size_t>(j)] = j;
        s.Means[static_cast<std::size_t>(j)] = D.SetMeans[static_cast<std::size_t>(j)];
    }
    // The sort works on 0-based spans, so the unused slot 0 is skipped, while the values in Index
    // remain 1-based set numbers. Means of 5, 1 and 3 give Index 2, 3, 1 and Means 1, 3, 5 from
    // slot 1 on.
    if (D.NSets > 1)
        SortIndexByValue(
            0, D.NSets - 1, std::span<int>(s.Index).subspan(1), std::span<double>(s.Means).subspan(1));
    return s;
}

double CalcLoBCVIntersections(
    const TVarFunParams& VP, const TCVParams& CP, int AdjRep, double TestCV, double Shift)
{
    if (CP.NSeg == 0)
        return -1;
    // An end that already lies on TestCV is returned directly, since rounding could leave the
    // difference there with the wrong sign and the range without a sign change for the root
    // search.
    if (std::fabs(TestCV - CP.LY[1]) < 1e-8)
        return CP.LX[1];
    if (std::fabs(TestCV - CP.UY[1]) < 1e-8)
        return CP.UX[1];
    const auto f = [&](double U) { return qel::Checked(CV(VP, U, AdjRep, Shift) - TestCV); };
    try {
        double root = -1;
        if (qel::BrentZero(f, CP.LX[1], CP.UX[1], 1e-6, 30, root))
            return root;
    } catch (const EMathError&) {
    }
    return -1;
}

PredCheck CheckPredData(const TVarFunParams& VP, const LoBData& D, int BlankSets, double Shift, int N,
    TCVParams& CP, const CheckStep& Step)
{
    // Step is empty by default, and calling an empty std::function throws, hence the guard.
    const auto step = [&Step] {
        if (Step)
            Step();
    };
    step();
    PredCheck r;
    r.Order = SortSetsByMean(D);
    step();
    // The BlankSets lowest means are taken as blanks, so with two blank sets the non-blank range
    // begins at sorted position 3. If no set is left beyond them, the check ends in state 8.
    const int first = BlankSets + 1;
    double IL = -1;
    if (first < 1 || first > D.NSets) {
        r.State = 8;
    } else {
        const double Unb = r.Order.Means[static_cast<std::size_t>(first)];
        r.LowestNonBlankMean = Unb - Shift;
        // Unb is a raw mean and CV removes the shift itself; passing LowestNonBlankMean would
        // subtract it twice.
        const double cvLow = CV(VP, Unb, N, Shift);
        const double cvHigh = CV(VP, CP.UX[1], N, Shift);
        // The two ends must lie on either side of 20 before a crossing is searched between them.
        // The negated forms also send NaN to the failing states.
        if (!(cvLow > 20))
            r.State = 8;
        else if (!(cvHigh <= 20))
            r.State = 9;
        else {
            // CalcLoBCVIntersections takes its range and end values from CP, so these must be
            // replaced before the call. UX[1] stays as it came, and the caller's CP keeps the
            // changes.
            CP.LX[1] = Unb;
            CP.LY[1] = cvLow;
            CP.UY[1] = cvHigh;
            IL = CalcLoBCVIntersections(VP, CP, N, 20.0, Shift);
            if (IL < 0)
                r.State = 10;
        }
        if (r.State == 0) {
            // The two calls share j, so the second goes on where the first stopped and no set
            // counts twice. Take IL = 0.2 and non-blank means 0.1, 0.2, 5 and 40 with 20 degrees
            // of freedom each: the first sum is 40, but the second reaches only the set at 5, as
            // 40 is above 150·0.2 = 30, and its 20 gives state 12.
            int j = first;
            if (SumDFWhile(D, r.Order, j, IL) < 30)
                r.State = 11;
            else if (SumDFWhile(D, r.Order, j, 150 * IL) < 30)
                r.State = 12;
        }
    }
    step();
    {
        const QString shiftNote = QStringLiteral(
            ", where CV is calculated after adjusting, if necessary, for a data shift factor");
        switch (r.State) {
        case 8:
            r.Message = QStringLiteral(
                            "LoB, LoD estimation by variance function requires predicted CV > 20% at the "
                            "lowest non-blank specimen mean value")
                + shiftNote
                + QStringLiteral(", i.e. at least one data point is required in the vicinity of LoD.");
            break;
        case 9:
        case 10:
            r.Message
                = QStringLiteral("LoB, LoD estimation by variance function requires the low-end shape of the "
                                 "relationship between CV and mean to be a decreasing function of the mean, "
                                 "starting with CV > 20% at the lowest non-blank specimen mean value and "
                                 "decreasing to CV < 20%")
                + shiftNote
                + QStringLiteral(
                    ".  The current variance function commences with CV > 20% but the initial downward "
                    "curve fails to cross CV = 20%.  The function cannot be used for estimating LoB, "
                    "LoD.");
            break;
        case 11: {
            const QString head = QStringLiteral(
                "LoB, LoD estimation by variance function requires one or more non-blank data points, "
                "contributing "
                "at least 30 degrees-of-freedom, to be located at mean values lower than the mean value "
                "corresponding to predicted CV = 20%");
            // The text that names the crossing keeps its own spelling.
            r.Message = LimitShowable(IL)
                ? LowerThanText(head
                        + QStringLiteral(
                            ", where CV is calculated after adjusting, if necessay, for a data shift factor"),
                    QStringLiteral(" (i.e. at mean values lower than "), IL)
                : head + shiftNote + QStringLiteral(".");
            break;
        }
        case 12: {
            const QString head = QStringLiteral("LoB, LoD estimation by variance function requires one or "
                                                "more data points, contributing at least "
                                                "30 degrees-of-freedom, to be located at mean values between "
                                                "U and 150*U where U is the mean value "
                                                "corresponding to predicted CV = 20%, and CV is calculated "
                                                "after adjusting, if necessary, for a data "
                                                "shift factor");
            r.Message = BetweenText(head, IL);
            break;
        }
        default:
            break;
        }
    }
    if (!r.Message.isEmpty())
        r.Message += HelpSentence;
    return r;
}

RawCheck CheckRawData(int LType, const TVarFunParams& VP, const LoBData& D, const RawInputs& In, int N,
    const TCVParams& CP, const CheckStep& Step)
{
    const auto step = [&Step] {
        if (Step)
            Step();
    };
    step();
    RawCheck r;
    // The second argument names the input the message refers to, by the EIndex codes; 0 stands for
    // a failure that belongs to no single input.
    auto fail = [&r](int state, int e) {
        r.State = state;
        r.EIndex = e;
    };
    if (LType == 1) {
        const double sdUMin = std::sqrt(V(VP, D.UMin));
        // The order matters: SD is known to be above 1e-12 before it divides. With 3 specimens
        // TotalN must be at least 33. The mean may lie up to five standard errors from zero: 0.02
        // with SD 0.05 and 100 values gives 0.02·10/0.05 = 4 and passes, while 400 values give 8
        // and state 3. The SD may differ from the predicted one at UMin by a factor of up to 4
        // either way.
        if (In.K == 0)
            fail(-1, -1);
        else if (In.TotalN < In.K + 30)
            fail(1, 1);
        else if (!(In.SD > 1e-12))
            fail(2, 3);
        else if (!(std::fabs(In.Mean) * std::sqrt(double(In.TotalN)) / In.SD <= 5))
            fail(3, 2);
        else if (!(In.Mean < D.UMin))
            fail(4, 2);
        else if (In.SD / sdUMin > 4)
            fail(5, 3);
        else if (sdUMin / In.SD > 4)
            fail(6, 3);
    } else if (LType == 2) {
        if (!(In.LoB > 1e-12))
            fail(7, 1);
        else if (!(In.LoB - In.Lower > 0))
            fail(8, 2);
        else if (!(In.Upper - In.LoB > 0))
            fail(9, 3);
    } else {
        if (V(VP, 0) < 1e-12)
            fail(10, 0);
        else if (VP.DefModel == 4) {
            // Model 4 leaves with a nonzero state in either case, so the CV tests below are
            // skipped and Order stays empty. The ratio passes 1 only when SD0 is more than twice
            // SDmin: 0.25 against 0.1 gives 1.5 and state 11, while 0.18 gives 0.8 and the warning
            // 12, which Passed accepts.
            const double SDmin = std::sqrt(V(VP, D.UMinPositive)), SD0 = std::sqrt(V(VP, 0));
            fail(std::fabs(SD0 - SDmin) / SDmin > 1 ? 11 : 12, 0);
        }
    }
    double IL = -1;
    if (r.State == 0) {
        // The positive minimum is used because the CV divides by the mean. A CV of exactly 20 is
        // refused.
        if (!(100 * std::sqrt(V(VP, D.UMinPositive) / N) / D.UMinPositive > 20))
            fail(13, 0);
    }
    if (r.State == 0) {
        r.Order = SortSetsByMean(D);
        step();
        double high = -1;
        try {
            FindCVCrossings(AtDefault(VP), CP, N, 20.0, IL, high);
        } catch (const EMathError&) {
            // A failure may leave IL partly set, so it is put back to the value that the next test
            // reads as no crossing.
            IL = -1;
        }
        if (IL < 0)
            fail(14, 0);
        else if (IL - CP.UX[1] > 1e-9)
            fail(15, 0);
        else {
            // Counting starts at position 1 here, unlike in CheckPredData, where the blanks are
            // passed over. At this point IL lies no more than 1e-9 beyond the upper end of the
            // first segment.
            int j = 1;
            if (SumDFWhile(D, r.Order, j, IL) < 30)
                fail(17, 0);
            else if (SumDFWhile(D, r.Order, j, 150 * IL) < 30)
                fail(18, 0);
        }
    }
    step();
    switch (r.State) {
    case -1:
        // State -1 is the one message that goes out without the help sentence.
        r.Message = QStringLiteral("Please enter the number of blank specimens (allowed range: 1 - 10).");
        return r;
    case 1:
        r.Message = QStringLiteral("Blank specimen data must be based on at least 30 degrees-of-freedom.");
        break;
    case 2:
        r.Message = QStringLiteral("The SD of the blank specimen measurements must be > 0.");
        break;
    case 3:
        r.Message = QStringLiteral(
            "The mean of the blank specimen measurements is more than five standard errors from zero.  That "
            "is an "
            "improbably large distance from zero and casts considerable doubt on either the \"analyte-free\" "
            "status "
            "of the specimen or the suitability of the specimen matrix.  Please check your data.");
        break;
    case 4: {
        const QString head
            = QStringLiteral("By definition, the mean of the blank specimen measurements must be less "
                             "than the lowest mean value used to estimate the variance function");
        r.Message = LimitShowable(D.UMin) ? head + QStringLiteral(" (i.e. < ") + MakeLimit(D.UMin)
                + QStringLiteral(" in this case).  Please check your data.")
                                          : head + QStringLiteral(".  Please check your data.");
        break;
    }
    case 5:
        r.Message = QStringLiteral(
            "The blank specimen SD exceeds predicted SD at Umin by a factor of more than four.  "
            "That is an improbably large discordance.  Please check your data.");
        break;
    case 6:
        r.Message = QStringLiteral(
            "Predicted SD at Umin exceeds the blank specimen SD by a factor of more than four.  "
            "That is an improbably large discordance.  Please check your data.");
        break;
    case 7:
        r.Message = QStringLiteral("LoB must be > 0.");
        break;
    case 8:
        r.Message = QStringLiteral("The lower bound of the 95% confidence interval must be < LoB.");
        break;
    case 9:
        r.Message = QStringLiteral("The upper bound of the 95% confidence interval must be > LoB.");
        break;
    case 10:
        r.Message
            = QStringLiteral("The current variance function predicts zero or negative variance when "
                             "extrapolated to mean value zero.  Extrapolation cannot be used to estimate LoB "
                             "with this variance function.");
        break;
    case 11:
        r.Message = QStringLiteral(
            "This variance function has a low-end turning point and predicted SD at zero is "
            "more than double the predicted SD at the lowest mean value.  The predicted SD at "
            "zero cannot be considered reliable for purposes of estimating LoB.");
        break;
    case 12:
        r.Message
            = QStringLiteral("This variance function has a low-end turning point and since the upward trend "
                             "toward zero is based on a very small data range the estimate of LoB should be "
                             "treated with caution.");
        break;
    case 13:
        r.Message = QStringLiteral(
            "LoB, LoD estimation by variance function requires predicted CV > 20% at the lower "
            "end, i.e. requires at least one data point in the vicinity of LoD.");
        break;
    case 14:
    case 15:
        r.Message = QStringLiteral("LoB, LoD estimation by variance function requires the low-end shape of "
                                   "the relationship between CV and "
                                   "mean to be a decreasing function of the mean, starting with CV > 20% and "
                                   "decreasing to CV < 20%.  The "
                                   "current variance function commences with CV > 20% but the initial "
                                   "downward curve fails to cross CV = "
                                   "20%.  The function cannot be used for estimating LoB, LoD.");
        break;
    case 17: {
        const QString head = QStringLiteral("LoB, LoD estimation by variance function requires one or more "
                                            "data points, contributing at least 30 "
                                            "degrees-of-freedom, to be located at mean values lower than the "
                                            "mean value corresponding to predicted "
                                            "CV = 20%");
        r.Message = LowerThanText(head, QStringLiteral(" (i.e. lower than "), IL);
        break;
    }
    case 18: {
        const QString head = QStringLiteral(
            "LoB, LoD estimation by variance function requires one or more data points, contributing at "
            "least 30 "
            "degrees-of-freedom, to be located at mean values between U and 150*U where U is the mean value "
            "corresponding to predicted CV = 20%");
        r.Message = BetweenText(head, IL);
        break;
    }
    default:
        break;
    }
    if (r.State > 0 && !r.Message.isEmpty())
        r.Message += HelpSentence;
    return r;
}

} // namespace qel::lob
