/*
 * Copies dialog-editable graph settings out of the global state, puts them back, and compares them
 * with the present state. A group snapshot covers all profile types at once, a graph snapshot a
 * single type. For both kinds there are two comparisons: a plain one over the settings, and a
 * visible one that ignores changes the current drawing would not show, such as a new title while
 * titles are off. Function indices run from 1 to the Shown count stored in the snapshot, so later
 * changes of the global count do not alter what is restored or compared.
 */
#include "graph/GraphOptionSnapshots.h"

#include "numeric/LabelMarkup.h"
#include "settings/ProcGlobals.h"

#include <algorithm>

namespace qel {

namespace {

int ShownFunctions()
{
    // Held to the array bounds, because the result is used as the upper index of the per-function
    // arrays.
    return std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
}

// The result has exactly n entries: value() gives an empty string past the end, so a short list is
// padded.
QStringList FirstEntries(const QStringList& list, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << list.value(i);
    return out;
}

// Writes entry i of a list, growing it with empty entries where it is short.
void SetEntry(QStringList& list, int i, const QString& text)
{
    // Indexing past the end of a QStringList is not allowed, so the list grows first. Writing
    // entry 3 of a list of two adds two empty entries and then sets the last.
    while (list.size() <= i)
        list << QString();
    list[i] = text;
}

} // namespace

GroupSnapshot TakeGroupSnapshot()
{
    GroupSnapshot s;
    s.CVLine = CVLineSettings;
    s.CVParams = GraphCVParams;
    s.Description = GraphDescription;
    for (int t = 1; t <= GraphProfileTypes; ++t)
        s.TitleFlags[t] = TypeTitleFlag(t);
    s.Title = QPTitle;
    s.IDStyle = GraphIDStyle;
    s.Shown = ShownFunctions();
    s.LabelX = CurveLabelX;
    s.LabelY = CurveLabelY;
    // The ID lists count from 0 and the function arrays from 1, so function k has entry k - 1.
    s.CharIDs = FirstEntries(GraphCharIDs, s.Shown);
    s.LongIDs = FirstEntries(GraphLongIDs, s.Shown);
    for (int k = 1; k <= s.Shown; ++k)
        s.SelModels[k] = CurrentGraphFunctions.Functions[k].SelModel;
    s.SymbolStyles = GraphSymbolStyles;
    s.Separator = GraphIDSeparator;
    s.XLabel = GraphXLabel;
    return s;
}

// Expects a snapshot from TakeGroupSnapshot. Label positions, IDs and models are written back for
// the functions shown at that time; entries beyond them keep their present values.
void RestoreGroupSnapshot(const GroupSnapshot& s)
{
    CVLineSettings = s.CVLine;
    GraphCVParams = s.CVParams;
    GraphDescription = s.Description;
    // TypeTitleFlag returns a reference, so the call can stand on the left of an assignment.
    for (int t = 1; t <= GraphProfileTypes; ++t)
        TypeTitleFlag(t) = s.TitleFlags[t];
    QPTitle = s.Title;
    GraphIDStyle = s.IDStyle;
    for (int t = 1; t <= GraphProfileTypes; ++t)
        for (int k = 1; k <= s.Shown; ++k) {
            CurveLabelX[t][k] = s.LabelX[t][k];
            CurveLabelY[t][k] = s.LabelY[t][k];
        }
    for (int k = 1; k <= s.Shown; ++k) {
        SetEntry(GraphCharIDs, k - 1, s.CharIDs.value(k - 1));
        SetEntry(GraphLongIDs, k - 1, s.LongIDs.value(k - 1));
        CurrentGraphFunctions.Functions[k].SelModel = s.SelModels[k];
    }
    GraphSymbolStyles = s.SymbolStyles;
    GraphIDSeparator = s.Separator;
    GraphXLabel = s.XLabel;
}

bool GroupSnapshotDiffers(const GroupSnapshot& s)
{
    if (GraphDescription != s.Description || QPTitle != s.Title || GraphIDStyle != s.IDStyle
        || GraphIDSeparator != s.Separator || GraphSymbolStyles != s.SymbolStyles)
        return true;
    for (int t = 1; t <= GraphProfileTypes; ++t) {
        if (TypeTitleFlag(t) != s.TitleFlags[t])
            return true;
        for (int k = 1; k <= s.Shown; ++k)
            if (CurveLabelX[t][k] != s.LabelX[t][k] || CurveLabelY[t][k] != s.LabelY[t][k])
                return true;
    }
    // value() makes a missing entry equal to an empty one, which matches the padding done when the
    // snapshot was taken.
    for (int k = 1; k <= s.Shown; ++k)
        if (GraphCharIDs.value(k - 1) != s.CharIDs.value(k - 1)
            || GraphLongIDs.value(k - 1) != s.LongIDs.value(k - 1)
            || CurrentGraphFunctions.Functions[k].SelModel != s.SelModels[k])
            return true;
    // Both texts pass through the same validation, so two spellings that validate to one string
    // count as unchanged.
    return ValidateLabelMarkup(GraphXLabel) != ValidateLabelMarkup(s.XLabel);
}

bool CharIDsChanged(const GroupSnapshot& s)
{
    // With fewer than two functions drawn, no change of the character IDs or their style is
    // reported.
    if (BaseDrawnCount < 2)
        return false;
    if (GraphIDStyle != s.IDStyle)
        return true;
    // The individual texts matter in style 4 alone; in the other styles a change of style is the
    // whole difference.
    if (GraphIDStyle == 4)
        for (int k = 1; k <= s.Shown; ++k)
            if (BaseDrawn[k] && GraphCharIDs.value(k - 1) != s.CharIDs.value(k - 1))
                return true;
    return false;
}

bool LongIDsChanged(const GroupSnapshot& s)
{
    if (BaseDrawnCount < 1)
        return false;
    for (int k = 1; k <= s.Shown; ++k)
        if (BaseDrawn[k] && GraphLongIDs.value(k - 1) != s.LongIDs.value(k - 1))
            return true;
    return false;
}

bool SymbolStylesChanged(const GroupSnapshot& s)
{
    // In this template case the first style decides alone, and changes to the styles of further
    // functions are ignored.
    if (WorkingTemplate.SingleData && !WorkingTemplate.Mono)
        return GraphSymbolStyles[1] != s.SymbolStyles[1];
    for (int k = 1; k <= s.Shown; ++k)
        if (BaseDataShown[k] && GraphSymbolStyles[k] != s.SymbolStyles[k])
            return true;
    return false;
}

// Types outside 1 to GraphProfileTypes, such as the inset plot, skip the block of per-type items
// and are judged by the X label and the selected models alone.
bool GroupVisiblyChanged(const GroupSnapshot& s, int type)
{
    if (type >= 1 && type <= GraphProfileTypes) {
        const int t = type;
        // The title text counts only while the title is on. The flags are known to be equal by
        // then, so it was on in the snapshot too.
        if (TypeTitleFlag(t) != s.TitleFlags[t] || (TypeTitleFlag(t) && QPTitle != s.Title))
            return true;
        if (GraphIDsOn[t]) {
            // Kind 1 uses the character IDs, and with its table also the separator and the long
            // IDs; higher kinds use the long IDs. So a changed long ID under kind 1 without a
            // table is not a visible change.
            const int kind = GraphIDKind[t];
            const bool table = GraphIDTableOn[t];
            if (kind == 1 && CharIDsChanged(s))
                return true;
            if (kind == 1 && table && GraphIDSeparator != s.Separator)
                return true;
            if ((kind > 1 || (kind == 1 && table)) && LongIDsChanged(s))
                return true;
        }
        if (TypeDataFlag(t) && BaseDataCount > 0 && SymbolStylesChanged(s))
            return true;
        for (int k = 1; k <= s.Shown; ++k)
            if (CurveLabelX[t][k] != s.LabelX[t][k] || CurveLabelY[t][k] != s.LabelY[t][k])
                return true;
    }
    if (ValidateLabelMarkup(GraphXLabel) != ValidateLabelMarkup(s.XLabel))
        return true;
    for (int k = 1; k <= s.Shown; ++k)
        if (CurrentGraphFunctions.Functions[k].SelModel != s.SelModels[k])
            return true;
    return false;
}

// Taken for GraphType, held to the valid range. The type is stored in the snapshot, so
// RestoreGraphSnapshot writes to the same type even if GraphType has moved on.
GraphSnapshot TakeGraphSnapshot()
{
    GraphSnapshot s;
    const int t = std::clamp(GraphType, 1, GraphProfileTypes);
    s.Type = t;
    s.Shown = ShownFunctions();
    s.Title = TypeTitleFlag(t);
    s.IDsOn = GraphIDsOn[t];
    s.IDKind = GraphIDKind[t];
    s.TableOn = GraphIDTableOn[t];
    s.TableX = IDTableX[t];
    s.TableY = IDTableY[t];
    for (int k = 1; k <= s.Shown; ++k) {
        s.LabelX[k] = CurveLabelX[t][k];
        s.LabelY[k] = CurveLabelY[t][k];
        s.DataSizes[k] = DataSymbolSize[t][k];
        // LabelPosX and LabelPosY are positions of the drawing, unlike the CurveLabel settings
        // above. They serve the comparisons and are not written back on restore.
        s.DrawnLabelX[k] = LabelPosX[k];
        s.DrawnLabelY[k] = LabelPosY[k];
        // Copied for all types, but restored and compared for type 3 alone.
        s.AdjustRep[k] = CurrentGraphFunctions.AdjustRep[k];
    }
    s.DrawnTableX = TablePosX;
    s.DrawnTableY = TablePosY;
    s.Data = TypeDataFlag(t);
    s.Bands = TypeBandFlag(t);
    s.BandStyle = TypeBandStyle(t);
    s.MinorX = TypeMinorXFlag(t);
    s.MinorY = TypeMinorYFlag(t);
    if (t == 3) {
        s.CVLine = CVLineSettings;
        s.CVParams = GraphCVParams;
        s.RefLine = QPRefLine;
        s.RefLinePos = QPRefLinePos;
        s.RefMarks = QPRefMarks;
        s.Ref1 = QPRef1;
        s.Ref2 = QPRef2;
        s.RefMarkSize = QPRefMarkSize;
        s.RangeLines = QPRangeLines;
        s.Range1 = QPRange1;
        s.Range2 = QPRange2;
    }
    return s;
}

// Puts back settings, not the drawing: the drawn label and table positions stay as they are until
// something lays out the graph again.
void RestoreGraphSnapshot(const GraphSnapshot& s)
{
    const int t = s.Type;
    TypeTitleFlag(t) = s.Title;
    GraphIDsOn[t] = s.IDsOn;
    GraphIDKind[t] = s.IDKind;
    GraphIDTableOn[t] = s.TableOn;
    IDTableX[t] = s.TableX;
    IDTableY[t] = s.TableY;
    for (int k = 1; k <= s.Shown; ++k) {
        CurveLabelX[t][k] = s.LabelX[k];
        CurveLabelY[t][k] = s.LabelY[k];
        DataSymbolSize[t][k] = s.DataSizes[k];
    }
    TypeDataFlag(t) = s.Data;
    TypeBandFlag(t) = s.Bands;
    TypeBandStyle(t) = s.BandStyle;
    TypeMinorXFlag(t) = s.MinorX;
    TypeMinorYFlag(t) = s.MinorY;
    if (t == 3) {
        CVLineSettings = s.CVLine;
        GraphCVParams = s.CVParams;
        QPRefLine = s.RefLine;
        QPRefLinePos = s.RefLinePos;
        QPRefMarks = s.RefMarks;
        QPRef1 = s.Ref1;
        QPRef2 = s.Ref2;
        QPRefMarkSize = s.RefMarkSize;
        QPRangeLines = s.RangeLines;
        QPRange1 = s.Range1;
        QPRange2 = s.Range2;
        for (int k = 1; k <= s.Shown; ++k)
            CurrentGraphFunctions.AdjustRep[k] = s.AdjustRep[k];
    }
}

bool GraphSnapshotDiffers(const GraphSnapshot& s)
{
    const int t = s.Type;
    if (TypeTitleFlag(t) != s.Title || GraphIDsOn[t] != s.IDsOn || GraphIDKind[t] != s.IDKind
        || GraphIDTableOn[t] != s.TableOn || TypeDataFlag(t) != s.Data || TypeBandFlag(t) != s.Bands
        || TypeBandStyle(t) != s.BandStyle || TypeMinorXFlag(t) != s.MinorX || TypeMinorYFlag(t) != s.MinorY)
        return true;
    // Positions are compared as drawn, so a label counts as moved when its place in the drawing
    // differs, whatever the stored setting says.
    if (TablePosX != s.DrawnTableX || TablePosY != s.DrawnTableY)
        return true;
    for (int k = 1; k <= s.Shown; ++k)
        if (DataSymbolSize[t][k] != s.DataSizes[k] || LabelPosX[k] != s.DrawnLabelX[k]
            || LabelPosY[k] != s.DrawnLabelY[k])
            return true;
    if (t != 3)
        return false;
    if (QPRefLine != s.RefLine || QPRefLinePos != s.RefLinePos || QPRefMarks != s.RefMarks || QPRef1 != s.Ref1
        || QPRef2 != s.Ref2 || QPRefMarkSize != s.RefMarkSize || QPRangeLines != s.RangeLines
        || QPRange1 != s.Range1 || QPRange2 != s.Range2)
        return true;
    for (int k = 1; k <= s.Shown; ++k)
        if (CurrentGraphFunctions.AdjustRep[k] != s.AdjustRep[k])
            return true;
    return false;
}

// The lower limit is exclusive and the upper one optional. With a = 0, b = 50 and limits 0 and 50
// the result is {50} when highIncluded is true and empty when it is false.
QList<double> VisibleMarks(bool on, double a, double b, double low, double high, bool highIncluded)
{
    QList<double> out;
    if (!on)
        return out;
    for (double v : { a, b })
        if (v > low && (highIncluded ? v <= high : v < high))
            out << v;
    return out;
}

bool SameVisibleMarks(const QList<double>& now, const QList<double>& before)
{
    if (now.size() != before.size())
        return false;
    if (now.size() == 1)
        return now[0] == before[0];
    // Order does not matter, so {10, 20} and {20, 10} show the same picture.
    for (double v : now)
        if (!before.contains(v))
            return false;
    return true;
}

bool GraphVisiblyChanged(const GraphSnapshot& s)
{
    // Works on ProfileGraphType rather than s.Type, so the snapshot has to belong to the same type
    // for the answer to mean anything.
    const int t = std::clamp(ProfileGraphType, 1, GraphProfileTypes);
    if (TypeTitleFlag(t) != s.Title || GraphIDsOn[t] != s.IDsOn || GraphIDKind[t] != s.IDKind
        || GraphIDTableOn[t] != s.TableOn)
        return true;
    const int kind = GraphIDKind[t];
    // Label positions matter for the kinds 1 and 3, and just for functions that were drawn. The
    // new positions are set against those drawn at the snapshot.
    if (GraphIDsOn[t] && (kind == 1 || kind == 3))
        for (int k = 1; k <= s.Shown; ++k)
            if (BaseDrawn[k] && (NewLabelX[k] != s.DrawnLabelX[k] || NewLabelY[k] != s.DrawnLabelY[k]))
                return true;
    // Picks the table whose position counts: 1 for kind 1 with its table on, 2 for kind 2, and 0
    // for no table, as with kind 3.
    const int m = kind == 1 && GraphIDTableOn[t] ? 1 : kind == 2 ? 2 : 0;
    if (m > 0 && (NewTableX[m] != s.DrawnTableX[m] || NewTableY[m] != s.DrawnTableY[m]))
        return true;
    if (TypeDataFlag(t) != s.Data)
        return true;
    // The data flag is equal on both sides here; symbol sizes matter while data are shown and for
    // functions that have data.
    if (TypeDataFlag(t))
        for (int k = 1; k <= s.Shown; ++k)
            if (BaseHasData[k] && DataSymbolSize[t][k] != s.DataSizes[k])
                return true;
    if (TypeBandFlag(t) != s.Bands || (TypeBandFlag(t) && TypeBandStyle(t) != s.BandStyle))
        return true;
    if (TypeMinorXFlag(t) != s.MinorX || TypeMinorYFlag(t) != s.MinorY)
        return true;
    if (t != 3)
        return false;
    // Both lines are tested against the present YMax. With YMax at 20, moving the line from 25 to
    // 30 changes nothing visible, while moving it from 25 to 15 does.
    const bool lineNow = QPRefLine && QPRefLinePos < YMax;
    const bool lineBefore = s.RefLine && s.RefLinePos < YMax;
    if (lineNow != lineBefore || (lineNow && QPRefLinePos != s.RefLinePos))
        return true;
    // The marks are compared just when the line shows; without it their changes are passed over.
    if (lineNow) {
        const QList<double> now = VisibleMarks(QPRefMarks, QPRef1, QPRef2, 0, XMax, true);
        const QList<double> before = VisibleMarks(s.RefMarks, s.Ref1, s.Ref2, 0, XMax, true);
        if (!SameVisibleMarks(now, before))
            return true;
        // Both lists have the same length by now, so testing one of them is enough; the mark size
        // is irrelevant when no mark shows.
        if (!before.isEmpty() && QPRefMarkSize != s.RefMarkSize)
            return true;
    }
    // Range lines do not depend on the reference line, and one lying exactly at XMax does not
    // count as visible.
    if (!SameVisibleMarks(VisibleMarks(QPRangeLines, QPRange1, QPRange2, 0, XMax, false),
            VisibleMarks(s.RangeLines, s.Range1, s.Range2, 0, XMax, false)))
        return true;
    for (int k = 1; k <= s.Shown; ++k)
        if (CurrentGraphFunctions.AdjustRep[k] != s.AdjustRep[k])
            return true;
    return false;
}

} // namespace qel
