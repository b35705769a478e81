/*
 * Works out which labels and table rows a histogram drawing shows, their texts and pixel sizes,
 * and where they sit. PlaceHistLabels gives design codes below 900 one label per curve or mean and
 * picks labels by plot type from 900 on; LayoutHistTable builds the table rows. Both keep
 * positions in HistLabelState, where a negative Y asks for an automatic place that is then stored
 * and reused until a reset. Limits are applied to separate drawn values, so a chosen position
 * survives a smaller plot. Automatic label positions read CurveMeans and CurvePeaks, so the curves
 * must be computed first.
 */
#include "histograms/HistogramLabels.h"

#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateText.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// Rounds by writing the number as text of the given width and reading it back, so a stored
// position equals what its text form holds. If the text can't be read, the unrounded value is
// kept.
double Fit(double x, int width)
{
    if (!std::isfinite(x))
        return x;
    double v = x;
    return TryStrToFloat(FitNumberToWidth(width, x), v) ? v : x;
}

int R(double x)
{
    // A non-finite value becomes 0 and the rest is held to 1e8 either way, since casting a double
    // outside the range of int is undefined.
    if (!std::isfinite(x))
        return 0;
    return static_cast<int>(Round(std::clamp(x, -1e8, 1e8)));
}

QString IDOf(int t, int style)
{
    // Label 3 reads C in style 2, c in style 3 and 3 in the other styles.
    if (style == 2)
        return QString(QChar(QLatin1Char('A').unicode() + t - 1));
    if (style == 3)
        return QString(QChar(QLatin1Char('a').unicode() + t - 1));
    return QString::number(t);
}

QString Row(const QString& element, const QString& value)
{
    return (element + QLatin1Char(' ') + value.trimmed()).left(26);
}

// Rows of a data-details label from the top: ID, N, Min, Max, Mean, SD, CV.
QStringList DetailRows(const HistLabelInput& In, const HistData& D, int type, int t)
{
    const HistTypeOptionArrays& o = *In.Options;
    const TGraphTemplate& T = *In.Template;
    const std::size_t k = std::size_t(type);
    QStringList rows;
    if (o.HistLabelID[k]) {
        const QString id = D.TableIDList.value(t).trimmed();
        // Without a prefix the ID stands alone and is cut to 11 characters; with one, Row cuts the
        // joined text to 26.
        rows.append(T.HistSetIDStr.isEmpty() ? id.left(11) : Row(T.HistSetIDStr, id));
    }
    if (o.HistLabelN[k])
        rows.append(Row(T.HistNStr, D.TableNList.value(t)));
    if (o.HistLabelMin[k])
        rows.append(Row(T.HistMinStr, D.TableMinList.value(t)));
    if (o.HistLabelMax[k])
        rows.append(Row(T.HistMaxStr, D.TableMaxList.value(t)));
    if (o.HistLabelMean[k])
        rows.append(Row(T.HistMeanStr, D.TableMeanList.value(t)));
    if (o.HistLabelSD[k])
        rows.append(Row(T.HistSDStr, D.TableSDList.value(t)));
    if (o.HistLabelCV[k])
        rows.append(Row(T.HistCVStr, D.TableCVList.value(t)));
    return rows;
}

// Derives the drawn position from the stored one and leaves the stored one alone. Range must have
// filled the limits for this label first.
void Clamp(HistLabelState& S, const HistGeometry& G, int t)
{
    const std::size_t i = std::size_t(t);
    double x = S.LabelPosX[i];
    if (x < S.LabelMinX[i])
        x = S.LabelMinX[i];
    if (x > S.LabelMaxX[i])
        x = S.LabelMaxX[i];
    double y = S.LabelPosY[i] < 0 ? 0 : S.LabelPosY[i];
    y = std::min(y, S.LabelMaxY[i]);
    S.LabelDrawnX[i] = x;
    S.LabelDrawnY[i] = y;
    // Pixel 0 is the left end of the axis line, which lies XGap before XMin. With XMin 10, XScale
    // 20 and XGap 15, x = 12 gives 2 * 20 + 15 = 55.
    S.X[i] = std::max(0, R((x - G.XMin) * G.XScale) + G.XGap);
    S.Y[i] = R(y * G.YScale);
}

// Finds the data values at which the label just touches the plot's edges, so W and H must be final
// before the call. The lowest x maps to pixel 0 and the highest to XLength - W: with a length of
// 400 and a width of 60, the left edge stops at 340.
void Range(HistLabelState& S, const HistGeometry& G, int t)
{
    const std::size_t i = std::size_t(t);
    S.LabelMinX[i] = FitX(G.XMin - G.XGap / G.XScale);
    S.LabelMaxX[i] = FitX(G.XMin + (G.XLength - S.W[i] - G.XGap) / G.XScale);
    S.LabelMaxY[i] = FitY((G.YLength - S.H[i]) / G.YScale);
}

// Sizes the label first, then its limits, then its position, because each step uses the one
// before. The stored position is the label's left and bottom edge in data units.
void PlaceErrorOrHistLabel(const GraphTextMeasure& M, const HistLabelInput& In, const HistData& D,
    const HistGeometry& G, HistLabelState& S, int t)
{
    const int type = In.DesignCode / 100;
    const std::size_t i = std::size_t(t);
    const int style = In.Options->HistIDStyle[std::size_t(type)];
    const int A = M.TextHeight(GraphFont::Label, QStringLiteral("A"));
    S.RowHeight = A;
    if (style == 4) {
        S.Rows[i] = DetailRows(In, D, type, t);
        int w = 0;
        for (const QString& r : S.Rows[i])
            w = std::max(w, M.TextWidth(GraphFont::Label, r));
        S.W[i] = w;
        S.H[i] = int(S.Rows[i].size()) * A;
        S.Pad[i] = 4;
    } else {
        S.Rows[i] = QStringList { IDOf(t, style) };
        S.W[i] = M.TextWidth(GraphFont::Label, S.Rows[i].front());
        S.H[i] = A;
        S.Pad[i] = 1;
    }
    // A label larger than the plot is cut to the plot's size, which keeps the upper limits in
    // Range from falling below the lower ones.
    S.W[i] = std::min(S.W[i], G.XLength);
    S.H[i] = std::min(S.H[i], G.YLength);
    Range(S, G, t);
    if (S.LabelPosY[i] < 0) {
        const int N = D.NumPlotMeans;
        const int d2 = In.DesignCode % 10;
        if (In.DesignCode == 100) {
            // Undoes the mapping in Clamp so that the label starts two letter widths from the left
            // end of the axis: with a letter 8 pixels wide, at pixel 16. Its top lies half a text
            // height below the top of the plot.
            S.LabelPosX[i]
                = G.XMin - (G.XGap - 2 * M.TextWidth(GraphFont::Label, QStringLiteral("A"))) / G.XScale;
            S.LabelPosY[i] = (G.YLength - S.H[i] - A / 2.0) / G.YScale;
        } else {
            // Half the label's width, turned into data units, is taken off the mean to centre the
            // label over the curve.
            S.LabelPosX[i] = D.CurveMeans[i] - (S.W[i] / 2) / G.XScale;
            // HistCurvePoints makes the peak height inversely proportional to SD, so the curve
            // with the larger SD is the lower one. With N = 3, label 1 compares curves 1 and 4;
            // the test on t + N keeps the index inside the arrays.
            int peak = t;
            // One label for the two curves of a mean sits above the taller one.
            if (d2 != 0 && style != 4 && t + N <= HistMaxCurves
                && D.ErrorCurveTable[i].SD > D.ErrorCurveTable[std::size_t(t + N)].SD)
                peak = t + N;
            // Leaves a gap of a tenth of the text height above the peak.
            S.LabelPosY[i] = D.CurvePeaks[std::size_t(peak)] + 0.1 * A / G.YScale;
        }
        S.LabelPosX[i] = FitX(S.LabelPosX[i]);
        S.LabelPosY[i] = FitY(S.LabelPosY[i]);
    }
    Clamp(S, G, t);
}

void ShowBV(HistLabelState& S, int t, int source, int text)
{
    // Callers loop up to 3 * N without a check of their own. With N = 6 the labels 16 to 18 are
    // dropped here instead of writing past the arrays.
    if (t < 1 || t > HistMaxLabels)
        return;
    S.IDLabelShown[std::size_t(t)] = true;
    S.IDLabelSource[std::size_t(t)] = source;
    S.IDLabelText[std::size_t(t)] = text;
}

// Only sets flags, sources and texts; placing follows in PlaceBVLabel. The source selects the
// prefix. A positive text is an index into TableCVList, and a negative one is an ID style with its
// sign turned.
void ChooseBVLabels(const HistLabelInput& In, const HistData& D, HistLabelState& S)
{
    const HistTypeOptionArrays& o = *In.Options;
    const int code = In.DesignCode, type = code / 100;
    const std::size_t k = std::size_t(type);
    const int d1 = code / 10 % 10, d2 = code % 10, N = D.NumPlotMeans;
    const int style = o.HistIDStyle[k];
    const bool bv = o.HistLabelBV[k], cv = o.HistLabelCV[k];
    if (code == 900) {
        if (bv)
            ShowBV(S, 1, 1, 1);
    } else if (type == 10 || type == 11) {
        // Types 10 and 11 share one scheme with different digits. Code 1134 shows label 2 with
        // source 2 and label 3 with source 3, while 1140 shows only label 2, with source 3 (both
        // with cv set).
        const int first = type == 10 ? 1 : 3, second = type == 10 ? 2 : 4;
        if (bv)
            ShowBV(S, 1, 1, 1);
        if (cv) {
            if (d1 == first) {
                ShowBV(S, 2, 2, 2);
                if (d2 == second)
                    ShowBV(S, 3, 3, 3);
            } else if (d1 == second) {
                ShowBV(S, 2, 3, 2);
            }
        }
    } else if (type == 12) {
        if (bv)
            ShowBV(S, 1, 1, 1);
        if (cv) {
            ShowBV(S, 2, 2, 2);
            ShowBV(S, 3, 3, 3);
        }
    } else if (type == 13 || type == 14 || ((type == 15 || type == 16) && style < 4)) {
        // Storing the style as a negative number tells PlaceBVLabel to write an ID mark and not a
        // table value: -2 makes label 3 read C.
        for (int t = 1; t <= N; ++t)
            ShowBV(S, t, 0, -style);
    } else if (type == 15 && cv) {
        // With N = 4, code 1534 shows labels 5 to 8 with source 2 and 9 to 12 with source 3.
        if (d1 == 3 || d1 == 4)
            for (int t = N + 1; t <= 2 * N; ++t)
                ShowBV(S, t, 2, t);
        if (d1 == 3 && d2 == 4)
            for (int t = 2 * N + 1; t <= 3 * N; ++t)
                ShowBV(S, t, 3, t);
    } else if (type == 16 && cv) {
        // Type 16 takes both later groups of N curves without looking at the digits.
        for (int t = N + 1; t <= 2 * N; ++t)
            ShowBV(S, t, 2, t);
        for (int t = 2 * N + 1; t <= 3 * N; ++t)
            ShowBV(S, t, 3, t);
    }
}

QString BVPrefix(const TGraphTemplate& T, int source)
{
    switch (source) {
    case 1:
        return T.BVStr;
    case 2:
        return T.BVError1Str;
    case 3:
        return T.BVError2Str;
    // Source 0, used for ID marks and description rows, has no prefix.
    default:
        return {};
    }
}

// Here the label number is also the curve number, so the automatic position uses that curve's own
// mean and peak, with no choice between two curves as in PlaceErrorOrHistLabel.
void PlaceBVLabel(const GraphTextMeasure& M, const HistLabelInput& In, const HistData& D,
    const HistGeometry& G, HistLabelState& S, int t)
{
    const std::size_t i = std::size_t(t);
    const int A = M.TextHeight(GraphFont::Label, QStringLiteral("A"));
    S.RowHeight = A;
    const int text = S.IDLabelText[i];
    QString s;
    if (text < 0)
        s = IDOf(t, -text);
    else
        s = (BVPrefix(*In.Template, S.IDLabelSource[i]) + QLatin1Char(' ')
            + D.TableCVList.value(text).trimmed())
                .left(80);
    S.Rows[i] = QStringList { s };
    S.Pad[i] = text < 0 ? 1 : 4;
    S.H[i] = A;
    S.W[i] = std::min(M.TextWidth(GraphFont::Label, s), G.XLength);
    Range(S, G, t);
    if (S.LabelPosY[i] < 0) {
        S.LabelPosX[i] = FitX(D.CurveMeans[i] - (S.W[i] / 2) / G.XScale);
        S.LabelPosY[i] = FitY(D.CurvePeaks[i] + 0.1 * A / G.YScale);
    }
    Clamp(S, G, t);
}

} // namespace

double FitX(double x)
{
    return Fit(x, 11);
}

double FitY(double y)
{
    return Fit(y, 7);
}

void ResetLabelPositions(HistLabelState& S)
{
    // Resetting Y alone is enough: its sign is what the placing code tests, and X is then computed
    // anew along with it.
    for (int t = 1; t <= HistMaxLabels; ++t)
        S.LabelPosY[std::size_t(t)] = -1000;
}

void ResetTablePosition(HistLabelState& S)
{
    S.TablePosY = -1000;
}

void PlaceHistLabels(const GraphTextMeasure& M, const HistLabelInput& In, HistData& D, const HistGeometry& G,
    HistLabelState& S)
{
    // ChooseBVLabels and the loop below only switch flags on, so flags from the previous drawing
    // must be cleared first.
    S.IDLabelShown = {};
    S.NumLabels = 0;
    S.LabelOffset = 0;
    const std::size_t type = std::size_t(In.DesignCode / 100);
    const bool show = In.Options->HistShowLabels[type];
    if (In.DesignCode < 900) {
        // Style 4 describes each curve by its own numbers; the other styles mark each mean once,
        // even when two curves share it.
        const int C = In.Options->HistIDStyle[type] == 4 ? D.NumCurves : D.NumPlotMeans;
        for (int t = 1; t <= std::min(C, HistMaxLabels); ++t) {
            // Hidden labels are sized and placed too; only the shown flag depends on the option.
            PlaceErrorOrHistLabel(M, In, D, G, S, t);
            if (show)
                S.IDLabelShown[std::size_t(t)] = true;
        }
        S.NumLabels = std::min(C, HistMaxLabels);
        return;
    }
    ChooseBVLabels(In, D, S);
    int first = 0;
    for (int t = 1; t <= std::min(D.NumCurves, HistMaxLabels); ++t) {
        if (!S.IDLabelShown[std::size_t(t)])
            continue;
        if (first == 0)
            first = t;
        PlaceBVLabel(M, In, D, G, S, t);
        ++S.NumLabels;
    }
    // If the first shown label is 5, the offset is 4.
    S.LabelOffset = first > 0 ? first - 1 : 0;
    // The flags are cleared last because the loop above uses them as its selection. NumLabels and
    // LabelOffset therefore still describe the hidden labels.
    if (!show)
        S.IDLabelShown = {};
}

namespace {

void AddRow(HistLabelState& S, int source, int text)
{
    // The row arrays have four slots with slot 0 unused, so a fourth row would write past their
    // end and is dropped.
    if (S.TableRowCount >= 3)
        return;
    ++S.TableRowCount;
    S.TableRowSource[std::size_t(S.TableRowCount)] = source;
    S.TableRowText[std::size_t(S.TableRowCount)] = text;
}

// Text -1 stands for the current table text and -2 for the comparison text. Code 1134 gets both
// rows, 340 only the second.
void DescriptionRows(HistLabelState& S, int d1, int d2)
{
    if (d1 == 3) {
        AddRow(S, 0, -1);
        if (d2 == 4)
            AddRow(S, 0, -2);
    } else if (d1 == 4) {
        AddRow(S, 0, -2);
    }
}

} // namespace

void LayoutHistTable(const GraphTextMeasure& M, const HistLabelInput& In, const HistData& D,
    const HistGeometry& G, HistLabelState& S)
{
    const HistTypeOptionArrays& o = *In.Options;
    const TGraphTemplate& T = *In.Template;
    const int code = In.DesignCode, type = code / 100;
    const std::size_t k = std::size_t(type);
    const int d1 = code / 10 % 10, d2 = code % 10, N = D.NumPlotMeans;
    // AddRow appends after the current count, so the rows of the last drawing must go first.
    S.TableRowCount = 0;
    S.TableRowSource = {};
    S.TableRowText = {};
    S.TableRowTexts.clear();
    if ((type == 11 || type == 13 || type == 14 || type == 15 || type == 16) && o.HistTableBV[k])
        AddRow(S, 1, 1);
    if (((type == 3 || type == 7 || type == 11 || type == 15) && o.HistTableDesc[k]))
        DescriptionRows(S, d1, d2);
    // The second row takes its value from the curves after the first N: code 612 with N = 3 reads
    // entries 1 and 4.
    if (type == 6 && o.HistTableCV[k]) {
        if (d1 == 1) {
            AddRow(S, 2, 1);
            if (d2 == 2)
                AddRow(S, 3, N + 1);
        } else if (d1 == 2) {
            AddRow(S, 3, 1);
        }
    }
    // Type 14 starts one group later than type 6, so code 1412 with N = 3 reads entries 4 and 7.
    if (type == 14 && o.HistTableCV[k]) {
        if (d1 == 1) {
            AddRow(S, 2, N + 1);
            if (d2 == 2)
                AddRow(S, 3, 2 * N + 1);
        } else if (d1 == 2) {
            AddRow(S, 3, N + 1);
        }
    }
    // Leaves the geometry of the previous table in place, so callers must look at TableRowCount
    // before using it.
    if (S.TableRowCount == 0)
        return;
    const int PPI = In.PPI;
    S.TableTextWidth = 0;
    S.TableMaxChars = 0;
    for (int r = 1; r <= S.TableRowCount; ++r) {
        const int text = S.TableRowText[std::size_t(r)];
        QString s = BVPrefix(T, S.TableRowSource[std::size_t(r)]);
        // Description texts follow an empty prefix and so get no separating blank, unlike the
        // values below.
        if (text == -1)
            s += In.CurrTableText;
        else if (text == -2)
            s += In.CompTableText;
        else
            s += QLatin1Char(' ') + D.TableCVList.value(text).trimmed();
        s = s.left(80);
        S.TableRowTexts.append(s);
        S.TableTextWidth = std::max(S.TableTextWidth, M.TextWidth(GraphFont::Label, s));
        S.TableMaxChars = std::max(S.TableMaxChars, int(s.size()));
    }
    // When all rows are empty the width in characters falls back to the member's initial value.
    if (S.TableMaxChars == 0)
        S.TableMaxChars = 10;
    // Whole-number division, with the pen held to at least one pixel: at 96 PPI the half box is
    // 13, the pen 2 and the gap 8.
    S.TableBoxHalf = PPI * 20 / 144;
    S.TablePenWidth = std::max(1, PPI * 7 / 288);
    // Grows with the label size: LabelSize 100 at 96 PPI gives 2 * 20 * 96 / 72, rounded to 53,
    // plus 1.
    S.TableSwatchWidth = R((T.LabelSize / 100.0 + 1) * 20 * PPI / 72) + 1;
    S.TableGap = PPI / 12;
    // At 96 PPI a row is at least 33 pixels high; a label font 40 pixels high raises it to 42.
    S.TableRowHeight
        = std::max(R(20 * 1.25 * PPI / 72), R(M.TextHeight(GraphFont::Label, QStringLiteral("A")) * 1.05));
    S.TableWidth = std::min(S.TableSwatchWidth + S.TableGap + S.TableTextWidth, G.XLength);
    S.TableHeight = S.TableRowCount * S.TableRowHeight;
    S.TableMinX = FitX(G.XMin - G.XGap / G.XScale);
    S.TableMaxX = FitX(G.XMin + (G.XLength - S.TableWidth - G.XGap) / G.XScale);
    S.TableMaxY = FitY((G.YLength - S.TableHeight) / G.YScale);
    // The automatic place is the right end of the plot, one row height below its top.
    if (S.TablePosY < 0) {
        S.TablePosX = S.TableMaxX;
        S.TablePosY = FitY((G.YLength - S.TableHeight - S.TableRowHeight) / G.YScale);
    }
    // TableWidth is at most XLength, so the upper limit does not undercut the lower one and the
    // order of the two tests doesn't matter.
    double x = std::max(S.TablePosX, S.TableMinX);
    x = std::min(x, S.TableMaxX);
    S.TableDrawnX = x;
    S.TableLeftPx = std::max(0, R((x - G.XMin) * G.XScale) + G.XGap);
    double y = S.TablePosY < 0 ? 0 : S.TablePosY;
    y = std::min(y, S.TableMaxY);
    S.TableDrawnY = y;
    S.TableBottomPx = R(y * G.YScale);
}

} // namespace qel
