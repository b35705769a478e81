/*
 * Converts between a partition item such as "5 x 0.25", the eight integers that describe an axis,
 * and the axis as drawn. A range is first checked and partitioned, a chosen item is decoded
 * together with its minimum, and the comparisons set the decoded integers against the drawn axis.
 * Minimum and interval are each held as an integer and a power of ten, which Start and Range turn
 * back into numbers.
 */
#include "lob/LoBDesign.h"

#include "graphdialogs/TickPartitions.h"
#include "numeric/AxisLayout.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace qel::lob {

namespace {

double Start(const std::array<int, 8>& A)
{
    return A[0] * std::pow(10.0, A[1]);
}

double Range(const std::array<int, 8>& A)
{
    return A[2] * (A[3] * std::pow(10.0, A[4]));
}

double ReadNumber(QString t)
{
    t = t.trimmed();
    t.replace(DecimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QStringList ValidLoBIntervals(
    double Xmin, double Xmax, double MinLow, double MinHigh, double MaxLow, double MaxHigh)
{
    if (!std::isfinite(Xmin) || !std::isfinite(Xmax) || Xmin < MinLow || Xmin > MinHigh || Xmax < MaxLow
        || Xmax > MaxHigh)
        return {};
    return XRangePartitions(Xmin, Xmax);
}

std::array<int, 8> DecodeAxisValues(const QString& Item, double Xmin)
{
    std::array<int, 8> A {};
    const qsizetype x = Item.indexOf(QLatin1Char('x'));
    A[2] = Item.left(x).trimmed().toInt();
    const double I = ReadNumber(Item.mid(x + 1));
    // Printing 15 digits rounds away binary noise before the text is cut to three. An interval of
    // 0.25 yields the digits 250 and exponent -1, drops the zero and ends as 25 with exponent -2.
    const QString s = QString::asprintf("%.14E", I);
    const int e = s.mid(s.indexOf(QLatin1Char('E')) + 1).toInt();
    const QString digits = s.left(1) + s.mid(2, 2);
    if (digits.mid(1, 2) == QLatin1String("00")) {
        A[3] = digits.left(1).toInt();
        A[4] = e;
    } else if (digits[2] == QLatin1Char('0')) {
        A[3] = digits.left(2).toInt();
        A[4] = e - 1;
    } else {
        A[3] = digits.toInt();
        A[4] = e - 2;
    }
    A[5] = MinorTickCount(A[3], A[2]);
    if (Xmin == 0) {
        A[0] = A[1] = 0;
    } else {
        const QString m = QString::asprintf("%.14E", std::fabs(Xmin));
        const int em = m.mid(m.indexOf(QLatin1Char('E')) + 1).toInt();
        QString eight = m.left(1) + m.mid(2, 7);
        // At most eight digits of the minimum are kept: -0.5 gives 50000000, loses 7 zeros and
        // ends as -5 with exponent -1 - 7 + 7 = -1.
        int removed = 0;
        while (eight.size() > 1 && eight.endsWith(QLatin1Char('0'))) {
            eight.chop(1);
            ++removed;
        }
        A[0] = eight.toInt() * (Xmin < 0 ? -1 : 1);
        A[1] = em - 7 + removed;
    }
    // The decimals come first, since the width in A[6] is measured on both ends printed with them.
    A[7] = std::max({ 0, -A[1], -A[4] });
    const double mn = Start(A), mx = mn + Range(A);
    A[6] = int(std::max(QString::number(mx, 'f', A[7]).size(), QString::number(mn, 'f', A[7]).size()));
    return A;
}

std::array<int, 8> AxisOf(const TAxisParams& P)
{
    std::array<int, 8> A {};
    for (int i = 0; i < 8; ++i)
        A[std::size_t(i)] = P.Values[i + 1];
    return A;
}

QString AxisItemText(const std::array<int, 8>& A)
{
    QString step = QString::number(A[3] * std::pow(10.0, A[4]), 'f', 14);
    step.replace(QLatin1Char('.'), DecimalSeparator());
    return QString::number(A[2]) + QStringLiteral(" x ") + TrimTrailingZeros(step);
}

bool AxisRangeDiffers(const std::array<int, 8>& A, const TAxisParams& Drawn)
{
    const std::array<int, 8> D = AxisOf(Drawn);
    // Values are compared, not integers, since 5·10^-1 and 50·10^-2 are the same start.
    return std::fabs(Start(A) - Start(D)) > 1e-12 || std::fabs(Range(A) - Range(D)) > 1e-12;
}

bool AxisCountDiffers(const std::array<int, 8>& A, const TAxisParams& Drawn)
{
    return A[2] != Drawn.Values[3];
}

} // namespace qel::lob
