/*
 * Turns undo entry codes into captions, point counts into symbol sizes, and a line length into a
 * dash count and dash length. These jobs are independent of one another. The only state carried
 * between calls is transposeCounter, which the caller owns and UndoActionCaption advances. Both
 * symbol size functions look their count up against one shared table of limits.
 */
#include "numeric/SmallRoutines.h"

#include "numeric/NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

// A field that is absent or does not convert counts as 2, so the caption falls back to the plural;
// a converted value below 1 becomes 1 and gives the singular.
int CellCount(const QString& entry, int fieldIndex)
{
    const QStringList fields = entry.split(QChar(0x7F));
    if (fieldIndex >= fields.size())
        return 2;
    int count = 0;
    if (!qel::TryStrToInt(fields[fieldIndex], count))
        return 2;
    return std::max(count, 1);
}

int SizeForCount(int count, const int (&sizes)[12], int large)
{
    // The limits are inclusive and rising, so the first match wins: a count of 5 takes sizes[0], 6
    // takes sizes[1].
    static const int upper[12] = { 5, 10, 15, 20, 30, 50, 100, 500, 2000, 5000, 10000, 100000 };
    for (int i = 0; i < 12; ++i)
        if (count <= upper[i])
            return sizes[i];
    return large;
}

} // namespace

QString UndoActionCaption(
    const QString& entry, bool transposed, bool regressionGrid, int listKind, int& transposeCounter)
{
    const QString code = entry.left(2);
    // An odd number of "T" entries so far flips the meaning of transposed: true with a counter of
    // 1 makes "CM" read "Move Set". This is computed before the "T" branch raises the counter.
    const bool plain = transposed == (transposeCounter % 2 != 0);
    if (code.startsWith(QLatin1Char('V')))
        return QStringLiteral("Cell Value");
    if (code.startsWith(QLatin1Char('T'))) {
        ++transposeCounter;
        return QStringLiteral("Transpose Grid");
    }
    if (regressionGrid && (code == QLatin1String("CM") || code == QLatin1String("RM")))
        return QStringLiteral("Move X, Y pair");
    if (code == QLatin1String("CM"))
        return plain ? QStringLiteral("Move Set") : QStringLiteral("Move Replicate");
    if (code == QLatin1String("RM"))
        return plain ? QStringLiteral("Move Replicate") : QStringLiteral("Move Set");
    if (code == QLatin1String("BS"))
        return QStringLiteral("Move Sets");
    if (code == QLatin1String("BR"))
        return QStringLiteral("Move Replicates");
    if (code == QLatin1String("IC"))
        return CellCount(entry, 5) == 1 ? QStringLiteral("Insert Cell") : QStringLiteral("Insert Cells");
    if (code == QLatin1String("DC")) {
        const int count = CellCount(entry, listKind == 0 ? 6 : 5);
        return count == 1 ? QStringLiteral("Delete Cell") : QStringLiteral("Delete Cells");
    }
    if (code == QLatin1String("CC"))
        return QStringLiteral("Configure Grid");
    return QString();
}

int SymbolSizeForCount(int count)
{
    static const int sizes[12] = { 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    return SizeForCount(count, sizes, 12);
}

int PreviewSymbolSizeForCount(int count)
{
    static const int sizes[12] = { 9, 8, 8, 7, 6, 6, 5, 5, 4, 3, 2, 1 };
    return SizeForCount(count, sizes, 9);
}

void SplitIntoDashes(int length, int& segments, int& segmentLength)
{
    if (length > 320) {
        long long best = -1;
        // Only odd counts are tried, and a tie keeps the smaller one: length 400 is missed by 5
        // with both 79 and 81 dashes of 5, so 79 is chosen.
        for (int i = 69; i <= 81; i += 2) {
            const long long remainder = std::llabs(length - i * Round(static_cast<double>(length) / i));
            if (best < 0 || remainder < best) {
                best = remainder;
                segments = i;
            }
        }
        segmentLength = static_cast<int>(Round(static_cast<double>(length) / segments));
        return;
    }
    // Candidates with a dash of 0 pixels are skipped; odd counts win over even ones.
    long long bestOdd = -1;
    long long bestEven = -1;
    int oddN = 0, oddD = 0, evenN = 0, evenD = 0;
    for (int i = 69; i <= 81; ++i) {
        const auto d = static_cast<int>(Round(static_cast<double>(length) / i));
        if (d == 0)
            continue;
        // The dash length stays fixed and the count absorbs what i dashes leave over: length 150
        // with i = 69 gives d = 2 and n = 69 + 6 = 75, remainder 0.
        const auto n = static_cast<int>(i + Round(static_cast<double>(length - i * d) / d));
        const long long remainder
            = std::llabs(static_cast<long long>(length) - static_cast<long long>(d) * n);
        if (n % 2 != 0) {
            if (bestOdd < 0 || remainder < bestOdd) {
                bestOdd = remainder;
                oddN = n;
                oddD = d;
            }
        } else if (bestEven < 0 || remainder < bestEven) {
            bestEven = remainder;
            evenN = n;
            evenD = d;
        }
    }
    if (bestOdd >= 0) {
        segments = oddN;
        segmentLength = oddD;
    } else if (bestEven >= 0) {
        segments = evenN;
        segmentLength = evenD;
    } else {
        // Reached for lengths 0 to 34, where the quotient rounds to 0 for every i.
        segments = 1;
        segmentLength = std::max(length, 0);
    }
}
