/*
 * Decides whether a dialog's values would alter the plot as last drawn. HistGroupChanged reduces
 * each side's reference marks to the numbers that fall inside the X axis, then compares mark size,
 * replication and table texts only where the view says they are in play; the X label is compared
 * in every case that gets that far. Two small predicates sort design codes by their digits.
 */
#include "histograms/HistogramGroup.h"

#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <vector>

namespace qel {

bool HistReplicationAdjustable(int DesignCode)
{
    const int digits = DesignCode % 100;
    return DesignCode < 900 && DesignCode != 100 && DesignCode != 500
        && (digits == 13 || digits == 23 || digits == 30 || digits == 34);
}

bool HistTableTextsApply(int DesignCode)
{
    const int t = DesignCode / 100;
    return t == 3 || t == 7 || t == 11 || t == 15;
}

namespace {

// The visible marks of a set of mark texts (counted only when shown and readable).
std::vector<double> VisibleMarks(const HistGroupValues& G, const HistGroupView& V, bool dialog)
{
    std::vector<double> marks;
    if (!G.ShowRefMarks)
        return marks;
    for (const QString& t : { G.Ref1, G.Ref2 }) {
        const QString s = t.trimmed();
        double v = 0;
        if (dialog && (s.isEmpty() || s == QString(DecimalSeparator())))
            continue;
        if (!TryStrToFloat(s, v))
            continue;
        // Both bounds are strict, so a mark exactly on an axis end counts as not drawn.
        if (V.XLeft < v && v < V.XRight)
            marks.push_back(v);
    }
    return marks;
}

bool Contains(const std::vector<double>& a, double v)
{
    for (double x : a)
        if (x == v)
            return true;
    return false;
}

} // namespace

bool HistGroupChanged(const HistGroupValues& D, const HistGroupValues& S, const HistGroupView& V)
{
    const std::vector<double> dialog = VisibleMarks(D, V, true), stored = VisibleMarks(S, V, false);
    if (!stored.empty()) {
        // Marks are matched by value and not by position, so swapping the two texts (5 and 8 for 8
        // and 5) is no change.
        if (!D.ShowRefMarks || dialog.empty() || dialog.size() != stored.size())
            return true;
        for (double m : stored)
            if (!Contains(dialog, m))
                return true;
    } else if (!dialog.empty()) {
        return true;
    }
    if (!dialog.empty() && D.RefMarkSize != S.RefMarkSize)
        return true;
    if (V.ReplicationEnabled && D.AdjustRep != S.AdjustRep)
        return true;
    if (V.TableEnabled && V.TableShown) {
        // The last two digits choose the texts to compare: code 1134 gives 3 and 4 and checks
        // both, 1140 checks only the second.
        const int s1 = V.DesignCode / 10 % 10, s2 = V.DesignCode % 10;
        if ((s1 == 3 || s2 == 3) && D.CurrText.trimmed() != S.CurrText)
            return true;
        if ((s1 == 4 || s2 == 4) && D.CompText.trimmed() != S.CompText)
            return true;
    }
    return ValidateLabelMarkup(D.XLabel) != ValidateLabelMarkup(S.XLabel);
}

} // namespace qel
