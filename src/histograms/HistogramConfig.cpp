/*
 * Encodes a dialog choice as one design code and supplies the ordering, range and comparison rules
 * around it. Source digits become the last two digits of the code, which HistConfigChanged later
 * splits off to decide which inputs matter. Arrays of means, boxes and set numbers are used from
 * index 1. The set-line functions work on fixed-column text and on the minimum and maximum parsed
 * from it.
 */
#include "histograms/HistogramConfig.h"

#include "histograms/HistogramUnit.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <algorithm>

namespace qel {

namespace {

// Rounds x to what fits in width characters; x itself is kept if the fitted text cannot be read
// back.
double Fitted(int width, double x)
{
    double v = x;
    return TryStrToFloat(FitNumberToWidth(width, x), v) ? v : x;
}

} // namespace

int HistSourceDigits(const std::array<bool, 5>& Checked)
{
    int first = 0, second = 0;
    for (int s = 1; s <= 4; ++s) {
        if (!Checked[std::size_t(s)])
            continue;
        // Sources 1 and 3 give 13, source 3 alone gives 30. A third checked box would overwrite
        // the second digit, so HistErrorBoxToUncheck has to hold the selection to two.
        if (first == 0)
            first = s;
        else
            second = s;
    }
    return first * 10 + second;
}

int HistConfigDesignCode(HistConfigType Type, int SelectedSets, int CheckedMeans, int SourceDigits)
{
    if (Type == HistConfigType::Histogram)
        return SelectedSets == 1 ? 100 : SelectedSets > 1 ? 500 : 0;
    if (CheckedMeans <= 0)
        return 0;
    const bool several = CheckedMeans > 1;
    int error = 0;
    // The offsets are multiples of 100, so the source digits survive in the code: 13 gives 413 for
    // one mean and 813 for several. The biological type adds 800, making 1213 and 1613.
    switch (SourceDigits) {
    case 10:
    case 12:
    case 20:
        error = SourceDigits + (several ? 600 : 200);
        break;
    case 30:
    case 34:
    case 40:
        error = SourceDigits + (several ? 700 : 300);
        break;
    case 13:
    case 14:
    case 23:
    case 24:
        error = SourceDigits + (several ? 800 : 400);
        break;
    default:
        break;
    }
    if (Type == HistConfigType::PredictedError)
        return error;
    return SourceDigits == 0 ? (several ? 1300 : 900) : error + 800;
}

// With 5, 2, 9 in the first three boxes and boxes 1 and 3 checked, Means starts 5, 9, 2. Box 2
// shows 2 where 9 belongs and is unchecked, so NeedsSorting is set.
HistMeanOrder OrderHistMeans(const std::array<QString, 6>& Texts, const std::array<bool, 6>& Checked)
{
    HistMeanOrder R;
    std::array<double, 6> value {};
    std::array<bool, 6> readable {};
    for (int i = 1; i <= 5; ++i) {
        const std::size_t k = std::size_t(i);
        readable[k] = TryStrToFloat(Texts[k], value[k]);
        if (!readable[k])
            value[k] = 0;
    }
    std::vector<double> chosen;
    for (int i = 1; i <= 5; ++i)
        if (Checked[std::size_t(i)])
            chosen.push_back(value[std::size_t(i)]);
    std::stable_sort(chosen.begin(), chosen.end());
    R.NumMeans = int(chosen.size());
    int n = 0;
    for (double v : chosen)
        R.Means[std::size_t(++n)] = v;
    for (int i = 1; i <= 5; ++i)
        if (!Checked[std::size_t(i)])
            R.Means[std::size_t(++n)] = value[std::size_t(i)];
    if (R.NumMeans == 0)
        return R;
    for (int i = 1; i <= R.NumMeans; ++i) {
        const std::size_t k = std::size_t(i);
        // An unreadable text asks for sorting even where its substitute 0 is in the right place.
        // With five means every box is checked, so that test is skipped.
        if (!readable[k] || value[k] != R.Means[k] || (R.NumMeans < 5 && !Checked[k]))
            R.NeedsSorting = true;
    }
    return R;
}

int HistErrorBoxToUncheck(int Clicked, const std::array<bool, 5>& Checked)
{
    if (Clicked < 1 || Clicked > 4 || !Checked[std::size_t(Clicked)])
        return 0;
    int count = 0;
    for (int s = 1; s <= 4; ++s)
        count += Checked[std::size_t(s)] ? 1 : 0;
    if (count < 3)
        return 0;
    static constexpr int userOrder[4] = { 4, 3, 2, 1 };
    static constexpr int fileOrder[4] = { 1, 2, 3, 4 };
    // The order favours keeping a partner of the same kind. With 1 and 3 checked, clicking 2
    // unchecks 3 and leaves the two user CVs; clicking 4 instead unchecks 1 and leaves the two
    // file sources.
    const int* order = Clicked <= 2 ? userOrder : fileOrder;
    for (int i = 0; i < 4; ++i)
        if (order[i] != Clicked && Checked[std::size_t(order[i])])
            return order[i];
    return 0;
}

HistMeanRange HistValidMeanRange(
    bool CurrentFile, double CurrLow, double CurrHigh, bool CompFile, double CompLow, double CompHigh)
{
    // Starts from the default range and intersects it with each checked source; ranges that do not
    // overlap leave Low above High.
    HistMeanRange R;
    if (CurrentFile) {
        R.Low = std::max(R.Low, CurrLow);
        R.High = std::min(R.High, CurrHigh);
    }
    if (CompFile) {
        R.Low = std::max(R.Low, CompLow);
        R.High = std::min(R.High, CompHigh);
    }
    return R;
}

QString HistMeansCaption(const HistMeanRange& R)
{
    return QStringLiteral(" Select Means (Valid: ") + FitNumberToWidth(12, R.Low).trimmed()
        + QStringLiteral(" - ") + FitNumberToWidth(12, R.High).trimmed() + QStringLiteral(") ");
}

void GetHistRange(const QStringList& Lines, double& Min, double& Max)
{
    Min = 1e20;
    Max = -1e20;
    for (const QString& line : Lines) {
        Min = std::min(Min, SetLineMin(line));
        Max = std::max(Max, SetLineMax(line));
    }
    Min = Fitted(10, Min);
    Max = Fitted(10, Max);
}

double GetSmallestRange(const QStringList& Lines)
{
    if (Lines.isEmpty())
        return 0;
    double r = SetLineMax(Lines.front()) - SetLineMin(Lines.front());
    for (const QString& line : Lines)
        r = std::min(r, SetLineMax(line) - SetLineMin(line));
    return r;
}

QStringList SortSetLinesByMean(const QStringList& Lines)
{
    QStringList positive, negative;
    for (const QString& line : Lines) {
        // The 20-character mean column is put in front of the line as a text sort key and cut off
        // again by mid(20). This relies on lines of at least 42 characters and on means aligned so
        // that text order is numeric order.
        QString key = line.mid(22, 20);
        const qsizetype minus = key.indexOf(QLatin1Char('-'));
        if (minus >= 0) {
            key[minus] = QLatin1Char('0');
            negative << key + line;
        } else {
            positive << key + line;
        }
    }
    positive.sort();
    negative.sort();
    QStringList sorted;
    // Negative keys were sorted by magnitude, so they are read backwards: -9 comes before -3, and
    // both before the positive means.
    for (qsizetype i = negative.size() - 1; i >= 0; --i)
        sorted << negative[i].mid(20);
    for (const QString& p : positive)
        sorted << p.mid(20);
    return sorted;
}

std::array<double, 6> TransferredMeans(const std::array<double, 6>& SetMeans, int SelCount)
{
    std::array<double, 6> m {};
    for (int i = 1; i <= 5; ++i)
        m[std::size_t(i)] = i <= SelCount ? SetMeans[std::size_t(i)] : 0;
    return m;
}

bool HistConfigChanged(const HistConfigChoice& P, const HistConfigChoice& S)
{
    if (P.DesignCode != S.DesignCode)
        return true;
    if (P.DesignCode == 100 || P.DesignCode == 500) {
        if (P.NumSets != S.NumSets)
            return true;
        // Only the first five sets are compared, the range the arrays hold from index 1.
        for (int i = 1; i <= P.NumSets && i <= 5; ++i)
            if (P.SetNumbers[std::size_t(i)] != S.SetNumbers[std::size_t(i)])
                return true;
        return false;
    }
    if (P.NumMeans != S.NumMeans)
        return true;
    for (int i = 1; i <= P.NumMeans && i <= 5; ++i)
        if (P.Means[std::size_t(i)] != S.Means[std::size_t(i)])
            return true;
    // For 813 this yields sources 1 and 3, so UserCV1 is compared while UserCV2 and the comparison
    // file are ignored. Source 1 can occur only as the first digit, hence its single test.
    const int first = P.DesignCode / 10 % 10, second = P.DesignCode % 10;
    if (first == 1 && P.UserCV1 != S.UserCV1)
        return true;
    if ((first == 2 || second == 2) && P.UserCV2 != S.UserCV2)
        return true;
    if ((first == 4 || second == 4) && P.CompFileName != S.CompFileName)
        return true;
    // Codes from 900 up belong to the biological type, the one that uses BVCV.
    return P.DesignCode >= 900 && P.BVCV != S.BVCV;
}

} // namespace qel
