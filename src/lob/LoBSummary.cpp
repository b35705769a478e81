/*
 * Writes the LoB/LoD summary as a list of text lines and splits measured lines into pages.
 * MakeLoBSummary joins the heading, the LoB block for the method used, the LoD block, the variance
 * function and a closing note. The lines composed here begin with a one-character code, '0' for
 * the file line, '2' for section titles and '1' for the rest, and the text starts after it. The
 * results arrive already calculated, and the formulas in the text only explain them. LoBSumPages
 * works from line heights alone, so the lines must be measured between the two steps.
 */
#include "lob/LoBSummary.h"

#include "estimation/QELEstSummary.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace qel::lob {

namespace {

QString Mean(double x)
{
    // Trimming drops the padding of the fixed-width format, so the number follows directly after
    // its label. The same holds for the helpers below.
    return FormatNumberOrScientific(12, 1, 6, x, 2, 2, true).trimmed();
}

QString Value(double x)
{
    return FormatNumberOrScientific(11, 1, 5, x, 2, 2, false).trimmed();
}

QString Lower(double x)
{
    // Differs from Value only in the last argument, and serves the lower confidence limits while
    // Value serves the upper ones.
    return FormatNumberOrScientific(11, 1, 5, x, 2, 2, true).trimmed();
}

QString Param(double x)
{
    return FormatNumberOrScientific(12, 1, 5, x, 2, 2, true).trimmed();
}

QString Exponent(double x, int significant)
{
    return FormatNumberOrScientific(10, 1, significant, x, 2, 2, true).trimmed();
}

QString Short(double x)
{
    return FormatToDecimalPosition(5, 2, x).trimmed();
}

QString Whole(double x)
{
    return QString::number(static_cast<long long>(std::llround(x)));
}

// Element i (1-based, rows of five) of the coefficient table.
double P(const TVarFunParams& VF, int i)
{
    // Element 9 is row (9 - 1) / 5 + 1 = 2, column (9 - 1) % 5 + 1 = 4. ModelBlock thus finds
    // models 2, 3 and 4 in rows of their own, starting at 6, 11 and 16, and the other models in
    // row 1.
    return VF.VFPara[(i - 1) / 5 + 1][(i - 1) % 5 + 1];
}

QStringList HeadingBlock(const LoBSummaryInput& In)
{
    const auto stamp
        = [&In](const QDateTime& d) { return FormatTimeStamp(In.ClockHours, 1, In.DateStyle, d); };
    // A name of more than 53 characters is cut to 50 plus three dots, which is 53 again. The start
    // of the path is kept here, whereas LoBSummaryFileName keeps only the last part.
    const QString full = In.FileName.size() > 53 ? In.FileName.left(50) + QStringLiteral("...") : In.FileName;
    QStringList L;
    // The number of observations is the sets plus their degrees of freedom, since each set gives
    // up one for its mean: 20 sets with 60 df are reported as 80 observations.
    L << QStringLiteral("0File: ") + LoBSummaryFileName(In.FileName)
      << QStringLiteral("1Limit of Blank and Limit of Detection Summary") << QStringLiteral("1  ")
      << QStringLiteral("1 ")
      << (In.SDGrid ? QStringLiteral("1SD File:  ") : QStringLiteral("1Data File:  ")) + full
      << QStringLiteral("1 ") << QStringLiteral("1Created:  ") + stamp(In.Created) << QStringLiteral("1 ")
      << QStringLiteral("1Last Data Modification:  ") + stamp(In.Modified) << QStringLiteral("1 ")
      << QStringLiteral("1Data Type:  ") + In.DataType << QStringLiteral("1 ") << HeaderLines(In.DataHeader)
      << QStringLiteral("1 ")
      << QStringLiteral("1Data:  ") + Whole(In.NSets + In.SumR) + QStringLiteral(" observations in ")
            + QString::number(In.NSets) + QStringLiteral(" Sets (") + Whole(In.SumR) + QStringLiteral("df)")
      << QStringLiteral("1 ") << QStringLiteral("1  ")
      << QStringLiteral("1Limit of Blank (LoB) is defined here as the upper 95th percentile of")
      << QStringLiteral("1the distribution of blank specimen results.  Limit of Detection (LoD)")
      << QStringLiteral("1is defined as the mean of an assumed Gaussian distribution, located")
      << QStringLiteral("1such that 5% of its density function lies below LoB, i.e. LoB is the")
      << QStringLiteral("1lower 95th percentile of a Gaussian distribution centred on LoD.")
      << QStringLiteral("1  ") << QStringLiteral("1  ") << QStringLiteral("2Limit of Blank (LoB)")
      << QStringLiteral("1 ");
    return L;
}

QStringList PredictedBlock(const LoBSummaryInput& In, const QString& L, const QString& C)
{
    const TLoBResults& R = In.R;
    // Without a blank set there is nothing to describe, and the block is left out, including the
    // LoB and interval lines passed in as L and C.
    const int n = R.LoBBlankSets;
    const double d = R.LoBShift;
    if (n < 1)
        return {};
    // The two flags choose among four wordings. They depend on each other, because a sentence
    // begun in one branch is finished in another.
    const bool shifted = d > 0;
    const bool one = n == 1;
    QStringList out;
    if (one)
        out << QStringLiteral("1The SD of blank specimen measurement was estimated by incorporating a")
            << QStringLiteral("1blank specimen into variance function estimation, then calculating")
            << (shifted ? QStringLiteral(
                    "1predicted SD at the blank specimen mean value.  Note that this required")
                        : QStringLiteral("1predicted SD at the blank specimen mean value."));
    else
        out << QStringLiteral("1The SD of blank specimen measurement was estimated by incorporating")
            << QStringLiteral("1") + NumberToWord(n, false)
                + QStringLiteral(" blank specimens into variance function estimation, then")
            << QStringLiteral("1calculating predicted SD at the overall blank specimen mean value.");
    // With one blank specimen the text above stopped at "Note that this required" and this line
    // completes it. With several, the whole sentence starts here. Changing one part means changing
    // the other.
    if (shifted) {
        if (one)
            out << QStringLiteral("1the entire data set to be shifted up by a constant factor,");
        else
            out << QStringLiteral("1Note that this required the entire data set to be shifted up by a")
                << QStringLiteral("1constant factor,");
        // asprintf writes a '.' whatever the settings, so it is replaced by the separator the rest
        // of the summary uses.
        out << QStringLiteral("1 ")
            << QStringLiteral("1Shift Factor (d):  ")
                + QString::asprintf("%10.10g", d).trimmed().replace(QLatin1Char('.'), DecimalSeparator())
            << QStringLiteral("1 ");
        if (one)
            out << QStringLiteral("1to ensure that the blank specimen mean value was > 0.  Hence, SD[0] is")
                << QStringLiteral("1predicted SD at (U[0] + d).");
        else
            out << QStringLiteral("1to ensure that the smallest blank specimen mean value was > 0.  Hence,")
                << QStringLiteral("1SD[0] is predicted SD at (U[0] + d).");
    }
    // The stored mean is on the shifted scale, and taking d off gives back the scale of the data.
    // A stored mean of 0.3 with d 0.5 is shown as -0.2.
    const double mean = shifted ? R.LoBBlankMean - d : R.LoBBlankMean;
    // The degrees of freedom are short by one for each blank set, so adding n gives the number of
    // measurements: 18 df from 2 sets make 20.
    out << QStringLiteral("1 ")
        << (one ? QStringLiteral("1N:  ") : QStringLiteral("1Overall N:  "))
            + QString::number(R.LoBBlankDF + n);
    // Taking off the shift can leave a rounding remainder in place of zero, which would be printed
    // in scientific form.
    if (std::fabs(mean) < 1e-10)
        out << QStringLiteral("1Mean (U[0]):  0");
    else
        out << (one ? QStringLiteral("1Mean (U[0]):  ") : QStringLiteral("1Overall Mean (U[0]):  "))
                + Mean(mean);
    out << QStringLiteral("1Predicted SD[0]:  ") + Value(R.LoBBlankSD) << QStringLiteral("1  ") << L
        << QStringLiteral("1 ") << C;
    return out;
}

QStringList ParametricBlock(const LoBSummaryInput& In, const QString& sep, const QString& L, const QString& C)
{
    const TLoBResults& R = In.R;
    const int k = R.LoBSpecimens, N = R.LoBTotalN;
    QStringList out;
    out << QStringLiteral("1The mean and SD of blank specimen measurement were estimated from");
    if (k == 1)
        out << QStringLiteral("1replicated measurements on a single blank specimen.");
    else if (k >= 10)
        out << QStringLiteral("1replicated measurements on 10 blank specimens.");
    else
        out << QStringLiteral("1replicated measurements on ") + NumberToWord(k, false)
                + QStringLiteral(" blank specimens.");
    if (k == 1)
        out << QStringLiteral("1 ") << QStringLiteral("1N:  ") + QString::number(N)
            << QStringLiteral("1Mean (U[0]):  ") + Mean(R.LoBBlankMean)
            << QStringLiteral("1SD[0]:  ") + Value(R.LoBBlankSD) << QStringLiteral("1  ");
    else
        out << QStringLiteral("1 ") << QStringLiteral("1Overall N:  ") + QString::number(N)
            << QStringLiteral("1Overall Mean (U[0]):  ") + Mean(R.LoBBlankMean)
            << QStringLiteral("1Pooled SD[0]:  ") + Value(R.LoBBlankSD) << QStringLiteral("1  ");
    // Above 100 measurements the small-sample correction is not mentioned and the general LoB line
    // from LoBBlock is used.
    if (N > 100)
        return out << L << QStringLiteral("1 ") << C;
    // This replaces the line in L because the formula shown must include the division by C. The
    // value is R.LoBValue in both cases; C is worked out here only for display. With N 20 and k 2
    // it is 1 - 1 / (4 * 18), about 0.986. N must be greater than k, or the term divides by zero.
    out << QStringLiteral("1LoB (U[0] + 1") + sep + QStringLiteral("645 x SD[0]/C):  ") + Value(R.LoBValue)
        << QStringLiteral("1 ") << C << QStringLiteral("1 ")
        << QStringLiteral("1where the correction factor, C = ") + Short(1 - 1.0 / (4.0 * (N - k)))
            + QStringLiteral(", is required because a sample")
        << QStringLiteral("1SD underestimates the true underlying SD for relatively small N.");
    return out;
}

QStringList LoBBlock(const LoBSummaryInput& In, const QString& sep)
{
    const TLoBResults& R = In.R;
    const QString L
        = QStringLiteral("1LoB (U[0] + 1") + sep + QStringLiteral("645 x SD[0]):  ") + Value(R.LoBValue);
    // The leading 1 is the line code, so the text reads "95% Confidence Interval". The same
    // applies wherever "195%" appears.
    const QString C = R.LoBNumCI < 1 ? QStringLiteral("195% Confidence Interval:  Could not be calculated")
                                     : QStringLiteral("195% Confidence Interval:  ") + Lower(R.LoBCI1)
            + QStringLiteral("  to  ") + Value(R.LoBCI2);
    // Methods 1 and 2 have longer texts of their own and take L and C ready made. An unknown
    // method adds no lines, and the LoD section follows directly.
    switch (R.LoBMethod) {
    case 1:
        return PredictedBlock(In, L, C);
    case 2:
        return ParametricBlock(In, sep, L, C);
    case 3:
        return { QStringLiteral("1LoB and confidence interval were estimated by nonparametric analysis of"),
            QStringLiteral("1ranked blank specimen measurements."), QStringLiteral("1 "),
            QStringLiteral("1LoB:  ") + Value(R.LoBValue), QStringLiteral("1 "),
            QStringLiteral("195% Confidence Interval:  ") + Lower(R.LoBCI1) + QStringLiteral("  to  ")
                + Value(R.LoBCI2) };
    // Here the blank mean is taken as zero, so the formula has no U[0] term. A UMin above zero
    // means the data stop short of zero, and the text then says that the variance function was
    // extrapolated.
    case 4:
        return { QStringLiteral("1The SD of blank specimen measurement was calculated as the predicted"),
            In.UMin > 0
                ? QStringLiteral("1SD at zero (required extrapolating the variance function to zero).")
                : QStringLiteral("1SD at zero."),
            QStringLiteral("1 "), QStringLiteral("1Predicted SD[0]:  ") + Value(R.LoBSD0),
            QStringLiteral("1  "),
            QStringLiteral("1LoB (1") + sep + QStringLiteral("645 x SD[0]):  ") + Value(R.LoBValue),
            QStringLiteral("1 "), C };
    default:
        return {};
    }
}

QStringList LoDBlock(const LoBSummaryInput& In, const QString& sep, bool shifted)
{
    const TLoBResults& R = In.R;
    // With shifted data the variance function was fitted to U + d, so it has to be written with
    // that argument.
    const QString f = shifted ? QStringLiteral("f(U + d)") : QStringLiteral("f(U)");
    // The power 0.5 turns the variance into an SD, so the equation puts LoD 1.645 SDs above LoB,
    // with the SD taken at LoD itself. For a constant SD of 0.2 and a LoB of 0.329, U is 0.329 +
    // 0.329 = 0.658.
    QStringList out { QStringLiteral("1  "), QStringLiteral("1  "),
        QStringLiteral("2Limit of Detection (LoD)"), QStringLiteral("1 "),
        QStringLiteral("1LoD was estimated as the value of U which satisfies,"), QStringLiteral("1 "),
        QStringLiteral("1U  -  LoB  -  1") + sep + QStringLiteral("645 x ") + f + QStringLiteral("**0") + sep
            + QStringLiteral("5  =  0"),
        QStringLiteral("1 "),
        QStringLiteral("1where ") + f + QStringLiteral(" represents the estimated variance function."),
        QStringLiteral("1 "), QStringLiteral("1LoD:  ") + Value(R.LoDValue), QStringLiteral("1 ") };
    // Only a count of 2 includes the LoD interval; with 1 just the LoB interval exists, and the
    // text says that this one could not be calculated.
    if (R.LoBNumCI == 2)
        out << QStringLiteral("195% Confidence Interval:  ") + Lower(R.LoDCI1) + QStringLiteral("  to  ")
                + Value(R.LoDCI2);
    else
        out << QStringLiteral("195% Confidence Interval:  Could not be calculated");
    return out;
}

QStringList ModelBlock(const LoBSummaryInput& In, bool shifted)
{
    const TVarFunParams& VF = In.VF;
    const QString u = shifted ? QStringLiteral("(U + d)") : QStringLiteral("U");
    const auto p = [&VF](int i) { return Param(P(VF, i)); };
    // SimplePower holds the power times 10000, so 15000 is shown as 1.5. Only models 9 and 10 use
    // it.
    const QString power = Short(In.SimplePower / 10000.0);
    QString formula, params;
    bool single = false;
    switch (VF.DefModel) {
    case 1:
        formula = QStringLiteral("1V = B1 + B2*") + u;
        params = QStringLiteral("1B1 = ") + p(1) + QStringLiteral(", B2 = ") + p(2);
        break;
    case 2: {
        // The table holds doubles, so the element is rounded before it is compared. It selects the
        // form of the model: -1 for B2 - U, 0 for B1 + B2*U and 1 for B2 + U. With another value
        // the formula stays empty and its line is skipped below, while the parameters are still
        // listed.
        const long long delta = Round(P(VF, 9));
        formula = delta == -1 ? QStringLiteral("1V = B1*(B2 - ") + u + QStringLiteral(")**J")
            : delta == 0      ? QStringLiteral("1V = (B1 + B2*") + u + QStringLiteral(")**J")
            : delta == 1      ? QStringLiteral("1V = B1*(B2 + ") + u + QStringLiteral(")**J")
                              : QString();
        params = QStringLiteral("1B1 = ") + p(6) + QStringLiteral(", B2 = ") + p(7) + QStringLiteral(", J = ")
            + Exponent(P(VF, 8), 4);
        break;
    }
    case 3:
        formula = QStringLiteral("1V = B1 + B2*(") + u + QStringLiteral("**J)");
        params = QStringLiteral("1B1 = ") + p(11) + QStringLiteral(", B2 = ") + p(12)
            + QStringLiteral(", J = ") + Exponent(P(VF, 13), 4);
        break;
    case 4:
        // J is given 5 significant digits here, against 4 in models 2 and 3.
        formula
            = QStringLiteral("1V = B1 + B2*") + u + QStringLiteral(" + B3*(") + u + QStringLiteral("**J)");
        params = QStringLiteral("1B1 = ") + p(16) + QStringLiteral(", B2 = ") + p(17)
            + QStringLiteral(", B3 = ") + p(18) + QStringLiteral(", J = ") + Exponent(P(VF, 19), 5);
        break;
    case 6:
        formula = QStringLiteral("1V = B1");
        params = QStringLiteral("1B1 = ") + p(1);
        // Models 6 and 7 have one parameter, and this flag puts the introducing line into the
        // singular.
        single = true;
        break;
    case 7:
        formula = QStringLiteral("1V = B1*(") + u + QStringLiteral("**2)");
        params = QStringLiteral("1B1 = ") + p(1);
        single = true;
        break;
    case 8:
        formula = QStringLiteral("1V = B1 + B2*(") + u + QStringLiteral("**2)");
        params = QStringLiteral("1B1 = ") + p(1) + QStringLiteral(", B2 = ") + p(2);
        break;
    case 9:
        formula = QStringLiteral("1V = (B1 + B2*") + u + QStringLiteral(")**") + power;
        params = QStringLiteral("1B1 = ") + p(1) + QStringLiteral(", B2 = ") + p(2);
        break;
    case 10:
        formula = QStringLiteral("1V = B1 + B2*(") + u + QStringLiteral("**") + power + QStringLiteral(")");
        params = QStringLiteral("1B1 = ") + p(1) + QStringLiteral(", B2 = ") + p(2);
        break;
    default:
        return {};
    }
    QStringList out;
    if (!formula.isEmpty())
        out << formula;
    out << QStringLiteral("1 ")
        << (single ? QStringLiteral("1with estimated parameter value, ")
                   : QStringLiteral("1with estimated parameter values, "))
        << QStringLiteral("1 ") << params;
    return out;
}

QStringList ClosingNote(const TLoBResults& R)
{
    // Without an interval there is no calculation to refer to.
    if (R.LoBNumCI == 0)
        return {};
    QStringList out { QStringLiteral("1 "),
        QStringLiteral("1Refer to Ref. 35 in on-line help for details of confidence interval") };
    // For methods 2 and 3 the LoB interval comes from the blank measurements alone, so the
    // sentence ends here. Once there is a LoD interval, or the SD was predicted, the variance
    // function's parameters are involved and the longer text applies.
    if (R.LoBNumCI == 1 && (R.LoBMethod == 2 || R.LoBMethod == 3))
        return out << QStringLiteral("1calculations.");
    return out << QStringLiteral("1calculations.  These involve the variance-covariance matrix of the")
               << QStringLiteral("1estimated variance function parameters which can be viewed or accessed")
               << QStringLiteral("1by clicking the parameter export speed button on the program tool bar.");
}

} // namespace

QString LoBSummaryFileName(const QString& FileName)
{
    // Taking the later of the two separators handles both path styles. With neither present the
    // result is -1, and mid(0) keeps the whole name.
    const qsizetype slash
        = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    const QString name = FileName.mid(slash + 1);
    // A name of 21 or more characters becomes 17 plus three dots, 20 in all; a name of exactly 20
    // stays whole.
    return name.size() >= 21 ? name.left(17) + QStringLiteral("...") : name;
}

std::vector<LoBSumPage> LoBSumPages(const std::vector<int>& Heights, int Full, int Band, bool Paged)
{
    std::vector<LoBSumPage> pages;
    const int last = int(Heights.size());
    if (last < 2)
        return pages;
    pages.push_back({ 2, last });
    int sum = 0;
    for (int n = 2; n <= last; ++n) {
        const int allowance = pages.size() == 1 || Paged ? Full - Band : Full;
        const int h = Heights[std::size_t(n - 1)];
        // A line too tall for any page stands alone; only the title leaves its page empty.
        if (sum + h > allowance && (n > pages.back().First || n == 2)) {
            pages.back().Last = n - 1;
            // At the page limit the rest of the lines are dropped. The last page has just been
            // closed at n - 1, so its range is already correct.
            if (int(pages.size()) == LoBSumMaxPages)
                return pages;
            // The new page starts with the line that did not fit, and its height is added after
            // the sum is reset.
            pages.push_back({ n, last });
            sum = 0;
        }
        sum += h;
    }
    pages.back().Last = last;
    return pages;
}

QStringList MakeLoBSummary(const LoBSummaryInput& In)
{
    const QString sep(DecimalSeparator());
    // Only method 1 shifts the data. The LoD and model sections share this one flag, so that both
    // write U + d or both write U.
    const bool shifted = In.R.LoBMethod == 1 && In.R.LoBShift > 0;
    QStringList L = HeadingBlock(In);
    // The order counts for the reader: d is introduced in the LoB block, and the LoD and model
    // blocks then use it without explaining it again.
    L << LoBBlock(In, sep) << LoDBlock(In, sep, shifted);
    L << QStringLiteral("1  ") << QStringLiteral("1  ") << QStringLiteral("2Numerical Details")
      << QStringLiteral("1 ") << QStringLiteral("1The variance function is,") << QStringLiteral("1 ")
      << ModelBlock(In, shifted) << ClosingNote(In.R);
    return L;
}

} // namespace qel::lob
