/*
 * Decides whether the edits of the graph options dialog would alter the drawing, and writes the
 * choices into the graph state. The comparison looks at what the edits can show, so numbers in
 * force go through the same width formatting first. The edits hold the values of one selected
 * function, while the other functions are read from the dialog's working copies. WriteGraphChoices
 * takes positions, sizes and replications from those copies alone, so the current edits must have
 * been copied there beforehand.
 */
#include "graphdialogs/GraphOptions.h"

#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Keeps the 1-based loops over functions within the arrays, whatever count is stored.
int ShownCount()
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
}

bool PositionDiffers(int width, double inForce, const QString& text)
{
    // The number in force is formatted to the edit's width and read back, so digits the edit
    // cannot show do not count as a change. A side that cannot be read counts as different.
    double a = 0, b = 0;
    if (!TryStrToFloat(FitNumberToWidth(width, inForce), a) || !TryStrToFloat(text, b))
        return true;
    return a != b;
}

bool MarksDiffer(bool checked, const QString& text1, const QString& text2, bool storedOn, double stored1,
    double stored2, bool highIncluded)
{
    // A mark exactly at XLow is hidden in both uses; one exactly at XMax shows for reference marks
    // (highIncluded) but not for range lines.
    return ReferenceMarksDiffer(checked, text1, text2, storedOn, stored1, stored2,
        [&](double v) { return v > XLow && (highIncluded ? v <= XMax : v < XMax); });
}

bool RefLineChanged(const GraphChoices& c)
{
    // A line at or above YMax is outside the drawing. With YMax 20, a stored 25 edited to 30
    // changes nothing, but a stored 10 edited to 25 removes a visible line and counts.
    const bool storedVisible = QPRefLine && QPRefLinePos < YMax;
    const bool incomplete = IncompleteNumber(c.RefLineText, false);
    double v = 0;
    const bool read = !incomplete && TryStrToFloat(c.RefLineText, v);
    if (storedVisible) {
        if (!c.RefLine || !read || v >= YMax)
            return true;
        double stored = 0;
        TryStrToFloat(FitNumberToWidth(7, QPRefLinePos), stored);
        return v != stored;
    }
    return c.RefLine && (!read || v < YMax);
}

bool CVChanged(const GraphChoices& c)
{
    if (RefLineChanged(c))
        return true;
    // Past the check above, a hidden stored line means the edited one is hidden too, so its marks
    // need no comparison.
    if (QPRefLine && QPRefLinePos < YMax) {
        if (MarksDiffer(c.RefMarks, c.Mark1Text, c.Mark2Text, QPRefMarks, QPRef1, QPRef2, true))
            return true;
        const auto shows = [](double m) { return m > XLow && m <= XMax; };
        const bool newVisible
            = c.RefMarks && (shows(MarkValue(c.Mark1Text)) || shows(MarkValue(c.Mark2Text)));
        if (newVisible && c.RefSize != QPRefMarkSize)
            return true;
    }
    if (MarksDiffer(c.RangeLines, c.Range1Text, c.Range2Text, QPRangeLines, QPRange1, QPRange2, false))
        return true;
    if (BaseDrawnCount > 0) {
        const int n = c.ReplNo;
        if (n >= 1 && n <= ShownCount() && BaseDrawn[n] && CurrentGraphFunctions.AdjustRep[n] != c.Repl)
            return true;
        for (int k = 1; k <= ShownCount(); ++k)
            if (k != n && BaseDrawn[k] && CurrentGraphFunctions.AdjustRep[k] != NewReplication[k])
                return true;
    }
    return false;
}

bool HasLabel(int kind, int k)
{
    // Styles below 4 always yield a label; the user's own characters of style 4 may be empty.
    if (kind == 1)
        return GraphIDStyle < 4 || !GraphCharIDs.value(k - 1).isEmpty();
    return kind == 3 && !GraphLongIDs.value(k - 1).isEmpty();
}

} // namespace

bool IncompleteNumber(const QString& text, bool xEdit)
{
    const QString sep(DecimalSeparator());
    if (text.isEmpty() || text == sep)
        return true;
    return xEdit && (text == QLatin1String("-") || text == QLatin1Char('-') + sep);
}

double MarkValue(const QString& text)
{
    double v = 0;
    if (IncompleteNumber(text, false) || !TryStrToFloat(text, v))
        return 0;
    return v;
}

bool ReferenceMarksDiffer(bool checked, const QString& text1, const QString& text2, bool storedOn,
    double stored1, double stored2, const std::function<bool(double)>& visible)
{
    // Both sides are reduced to their visible values and compared regardless of order: stored 2
    // and 8 against edits 8 and 2 is no change. Moving a mark from one hidden place to another is
    // no change either.
    QList<double> now, before;
    if (checked)
        for (double v : { MarkValue(text1), MarkValue(text2) })
            if (visible(v))
                now << v;
    if (storedOn)
        for (double v : { stored1, stored2 })
            if (visible(v))
                before << v;
    if (!before.isEmpty()) {
        if (!checked || now.isEmpty() || now.size() != before.size())
            return true;
        if (now.size() == 1)
            return now[0] != before[0];
        for (double v : before)
            if (!now.contains(v))
                return true;
        return false;
    }
    return checked && !now.isEmpty();
}

bool XDiffers(double inForce, const QString& text)
{
    return PositionDiffers(8, inForce, text);
}

bool YDiffers(double inForce, const QString& text)
{
    return PositionDiffers(16, inForce, text);
}

bool GraphChoicesChanged(const GraphChoices& c, int t)
{
    if (t < 1 || t > GraphProfileTypes)
        return false;
    const int n = ShownCount();
    if (c.Title != TypeTitleFlag(t))
        return true;
    // The two edits stand for label IDNo, and an incomplete text there counts as a change at once;
    // the other drawn labels are compared from the working copies at the same widths.
    if (c.IDNo > 0) {
        if (IncompleteNumber(c.IDXText, true) || IncompleteNumber(c.IDYText, false))
            return true;
        const int i = c.IDNo;
        if (i <= n && BaseDrawn[i] && c.IDXEnabled
            && (XDiffers(LabelPosX[i], c.IDXText) || YDiffers(LabelPosY[i], c.IDYText)))
            return true;
        for (int k = 1; k <= n; ++k)
            if (k != i && BaseDrawn[k]
                && (XDiffers(LabelPosX[k], FitNumberToWidth(8, NewLabelX[k]))
                    || YDiffers(LabelPosY[k], FitNumberToWidth(16, NewLabelY[k]))))
                return true;
    }
    if (c.Kind == 2 || c.TableEnabled) {
        if (c.TableEnabled && c.TableChecked != GraphIDTableOn[t])
            return true;
        if (c.TableChecked) {
            if (IncompleteNumber(c.XPosText, true) || IncompleteNumber(c.YPosText, false))
                return true;
            // Kind 1 keeps its table position in slot 1 and kind 2 in slot 2; for the other kinds
            // m = 0 skips the comparison.
            const int m = c.Kind == 1 ? 1 : c.Kind == 2 ? 2 : 0;
            if (m > 0 && (XDiffers(TablePosX[m], c.XPosText) || YDiffers(TablePosY[m], c.YPosText)))
                return true;
        }
    }
    if (BaseDataCount > 0) {
        if (c.DataChecked != TypeDataFlag(t))
            return true;
        if (c.DataChecked) {
            const int s = c.SizeNo;
            if (s >= 1 && s <= n && BaseHasData[s] && DataSymbolSize[t][s] != c.DataSize)
                return true;
            for (int k = 1; k <= n; ++k)
                if (k != s && BaseHasData[k] && DataSymbolSize[t][k] != NewDataSize[k])
                    return true;
        }
    }
    if (BaseBandCount > 0 && (c.CIChecked != TypeBandFlag(t) || (c.CIChecked && c.Style != TypeBandStyle(t))))
        return true;
    if (c.XTick != TypeMinorXFlag(t) || c.YTick != TypeMinorYFlag(t))
        return true;
    return t == 3 && CVChanged(c);
}

bool WriteGraphChoices(const GraphChoices& c, int t)
{
    if (t < 1 || t > GraphProfileTypes)
        return false;
    bool replicationChanged = false;
    const int kind = std::clamp(c.Kind, 0, 3);
    GraphIDKind[t] = kind;
    GraphIDsOn[t] = kind > 0;
    TypeTitleFlag(t) = c.Title;
    const int n = ShownCount();
    for (int k = 1; k <= n; ++k) {
        if (!BaseDrawn[k])
            continue;
        // A coordinate is stored only if it looks different at the edit's width, so an untouched
        // label keeps its stored position.
        if (FitNumberToWidth(8, LabelPosX[k]) != FitNumberToWidth(8, NewLabelX[k]))
            CurveLabelX[t][k] = NewLabelX[k];
        if (FitNumberToWidth(16, LabelPosY[k]) != FitNumberToWidth(16, NewLabelY[k]))
            CurveLabelY[t][k] = NewLabelY[k];
        if (t != 3)
            continue;
        const int before = CurrentGraphFunctions.AdjustRep[k];
        const int after = NewReplication[k];
        if (after == before)
            continue;
        replicationChanged = true;
        // The CV goes with 1 / sqrt(replicates), so the label height is scaled to stay with its
        // curve: from 1 to 3 replicates, a label at 9 goes to about 5.2. Converting before to
        // double keeps the integer division from giving 0.
        if (HasLabel(kind, k) && before >= 1 && before <= 3 && after >= 1 && after <= 3)
            CurveLabelY[3][k] = NewLabelY[k] * std::sqrt(double(before) / after);
        CurrentGraphFunctions.AdjustRep[k] = after;
    }
    // Kind 2 turns the table on whatever the check box says. This must be settled before the block
    // below, which stores a position only while the table is on.
    if (kind == 2)
        GraphIDTableOn[t] = true;
    else if (c.TableEnabled)
        GraphIDTableOn[t] = c.TableChecked;
    const int m = kind == 1 ? 1 : kind == 2 ? 2 : 0;
    if (GraphIDTableOn[t] && m > 0) {
        if (FitNumberToWidth(8, TablePosX[m]) != FitNumberToWidth(8, NewTableX[m]))
            IDTableX[t][m] = NewTableX[m];
        if (FitNumberToWidth(16, TablePosY[m]) != FitNumberToWidth(16, NewTableY[m]))
            IDTableY[t][m] = NewTableY[m];
    }
    if (BaseDataCount > 0) {
        TypeDataFlag(t) = c.DataChecked;
        for (int k = 1; k <= n; ++k)
            if (BaseHasData[k])
                DataSymbolSize[t][k] = NewDataSize[k];
    }
    if (BaseBandCount > 0) {
        TypeBandFlag(t) = c.CIChecked;
        if (c.CIChecked)
            TypeBandStyle(t) = c.Style;
    }
    TypeMinorXFlag(t) = c.XTick;
    TypeMinorYFlag(t) = c.YTick;
    // These settings belong to the CV graph alone; an empty or unreadable edit is stored as 0.
    if (t == 3) {
        QPRefLine = c.RefLine;
        QPRefLinePos = MarkValue(c.RefLineText);
        QPRefMarks = c.RefMarks;
        QPRef1 = MarkValue(c.Mark1Text);
        QPRef2 = MarkValue(c.Mark2Text);
        QPRefMarkSize = c.RefSize;
        QPRangeLines = c.RangeLines;
        QPRange1 = MarkValue(c.Range1Text);
        QPRange2 = MarkValue(c.Range2Text);
    }
    return replicationChanged;
}

} // namespace qel
