/*
 * Builds the detailed summary as fixed-width text lines. MakeSetsList has DataExtents derive the
 * column widths from the largest values, then writes the heading block and one line per set with
 * those widths, so headings and rows line up. SortedList makes a sorted view by copying the
 * finished lines in the order SortSetOrder returns, without formatting them again. The set arrays
 * are read from index 1, while the order vector and the line indexes start at 0. GetSelSet and
 * ReplaceDecimalSeparator read the finished text back and so depend on its layout.
 */
#include "summaries/DetailSumLines.h"

#include "numeric/IndexSort.h"
#include "numeric/NumberFormat.h"

#include <cmath>

namespace qel {

namespace {

QString Blanks(int n)
{
    // A zero or negative count gives no blanks, so a label or name too long for its column needs
    // no check by the caller.
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString IntField(int v, int w)
{
    return FormatIntegerFixedWidth(v, w);
}

QString RealField(int w, int d, double x)
{
    return FormatFixedWidth(w, d, x);
}

bool Fails(int w, int d, double x)
{
    // A leading asterisk is taken as the sign that the number did not fit its field.
    return RealField(w, d, x).startsWith(QLatin1Char('*'));
}

QString Count(double n)
{
    return FormatFloat(QStringLiteral("0"), n);
}

// The two-step overflow correction of the mean column.
void CorrectMeanWidth(int& width, int& decimals, double v)
{
    if (!Fails(width, decimals, v))
        return;
    // At the limit of 12 the column cannot grow, so it gives up decimals instead. Either way there
    // are at most two steps.
    if (width == 12) {
        --decimals;
        if (Fails(width, decimals, v))
            --decimals;
    } else {
        ++width;
        if (Fails(width, decimals, v))
            ++width;
    }
}

QString Centred(const QString& label, int w)
{
    const int m = int(label.size());
    const int a = (w - m) / 2;
    // An odd blank goes to the left: "N" in a width of 4 becomes two blanks, "N" and one blank.
    return Blanks(w - m - a) + label + Blanks(a);
}

int PrefixWidth(int lastUsedSet)
{
    const int d = DecimalDigits(lastUsedSet);
    // One digit gives 4, two or three give 5, more give 6; a last set of 250 gives 5.
    return d <= 1 ? 4 : d <= 3 ? 5 : 6;
}

// The caller must make sure that the mean is above zero. Both results are six characters wide, so
// the markers after them stay in line.
QString CVPart(double sd, double mean)
{
    const QString c = RealField(6, 2, 100.0 * sd / mean);
    if (c.startsWith(QStringLiteral("999")) || c.startsWith(QStringLiteral("***")))
        return QStringLiteral(" > 999");
    return c;
}

template <typename T> T At(const std::vector<T>& v, int k, T fallback = T())
{
    // An index outside the array yields the fallback, so arrays shorter than NSets read as zeros
    // or empty names.
    return k >= 0 && std::size_t(k) < v.size() ? v[std::size_t(k)] : fallback;
}

} // namespace

// Counts the characters of the whole part, a minus sign included: 85.3 gives 2, 0.7 gives 1 and
// -5.2 gives 2.
int DecimalDigits(double x)
{
    const double t = std::trunc(x);
    // Tested before the cast, because converting NaN, an infinity or a value beyond the qint64
    // range is undefined.
    if (!std::isfinite(t) || std::fabs(t) >= 9e18)
        return t < 0 ? 20 : 19;
    return int(QString::number(qint64(t)).size());
}

DetailSumExtents DataExtents(const DetailSumInput& in)
{
    DetailSumExtents e;
    e.SetNameLength = int(in.MaxSetName.size());
    e.NWidth = DecimalDigits(in.MaxSetSize);
    if (in.Kind == DetailSumKind::Regression) {
        const double v = std::max(in.UMax, in.VMax);
        const int d = DecimalDigits(v);
        // This width has no place for the decimal point; CorrectMeanWidth adds it. For 123.4 and
        // two decimals the width starts at 5, and "123.40" needs 6.
        e.MeanWidth = std::min(d + in.DecimalPlaces, 12);
        e.MeanDecimals = e.MeanWidth - d;
        if (e.MeanWidth < 4)
            e.MeanWidth = 4;
        CorrectMeanWidth(e.MeanWidth, e.MeanDecimals, v);
        if (in.LowMeanAllowed && (in.UMax < 10 || in.VMax < 10))
            ++e.MeanWidth;
        // Pairs have no SD column, so SDWidth and SDDecimals keep their initial values.
        return e;
    }
    int d = DecimalDigits(in.UMax);
    // Room for the digits, the point and one decimal more than DecimalPlaces. UMax 85.3 with one
    // place gives width 5 and two decimals, "85.30". Where the limit of 12 cuts the width, the
    // decimals shrink with it.
    e.MeanWidth = std::min(d + in.DecimalPlaces + 2, 12);
    e.MeanDecimals = e.MeanWidth - d - 1;
    // Four is also the length of the heading "Mean".
    if (e.MeanWidth < 4)
        e.MeanWidth = 4;
    CorrectMeanWidth(e.MeanWidth, e.MeanDecimals, in.UMax);
    if (in.MeansReachZero && in.UMax < 10)
        ++e.MeanWidth;
    d = DecimalDigits(in.VMax);
    // One decimal more than the mean: VMax 3.2 with one place gives width 5 and three decimals,
    // "3.200". The correction below takes a single step.
    e.SDWidth = std::min(d + in.DecimalPlaces + 3, 12);
    e.SDDecimals = e.SDWidth - d - 1;
    if (Fails(e.SDWidth, e.SDDecimals, in.VMax)) {
        if (e.SDWidth == 12)
            --e.SDDecimals;
        else
            ++e.SDWidth;
    }
    return e;
}

QString DetailFileLine(DetailSumKind kind, const QString& fileName)
{
    QString lead = QStringLiteral("Data File:  ");
    // Lead and name together stay within 71 characters for each kind: 12 + 59, 10 + 61 and 18 +
    // 53. A longer name loses its end to three dots.
    int longest = 59;
    if (kind == DetailSumKind::SD) {
        lead = QStringLiteral("SD File:  ");
        longest = 61;
    } else if (kind == DetailSumKind::Regression) {
        lead = QStringLiteral("Regression File:  ");
        longest = 53;
    }
    if (fileName.size() > longest)
        return lead + fileName.left(longest - 3) + QStringLiteral("...");
    return lead + fileName;
}

QStringList DetailHeaderLines(const QString& dataHeader)
{
    const QString lead = QStringLiteral("Header:  ");
    // The lead of 9 and 62 characters of text make the same 71.
    if (dataHeader.size() <= 62)
        return { lead + dataHeader };
    QStringList pieces;
    QString rest = dataHeader.trimmed();
    while (rest.size() > 62) {
        // The last space at or before position 63 (1-based), else position 63 itself.
        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), 62);
        // A piece has at most 62 characters. As rest is trimmed, it never starts with a blank, so
        // split is at least 1 and the loop moves on.
        const qsizetype split = space >= 0 ? space : 62;
        pieces << rest.left(split);
        rest = rest.mid(split).trimmed();
    }
    pieces << rest;
    QStringList lines { lead + pieces.at(0) };
    // At most three lines come out; text beyond the third piece is dropped. The 9 blanks set the
    // later lines under the text of the first.
    for (int i = 1; i < 3 && i < pieces.size(); ++i)
        lines << Blanks(9) + pieces.at(i);
    return lines;
}

QString DetailColumnHeading(DetailSumKind kind, const DetailSumExtents& e)
{
    // The lead of 11 characters matches the number and blanks of a pair's row. Y stands as far
    // into its column as X does, because the rows put 4 blanks after an even width and 3 after an
    // odd one: with widths 6 and 7 the second column starts at the same place.
    if (kind == DetailSumKind::Regression)
        return QStringLiteral("Pair No.   ") + Blanks(e.MeanWidth / 2) + QLatin1Char('X')
            + Blanks(2 * (e.MeanWidth / 2) + 3) + QLatin1Char('Y');
    // The leads are 22, 21 and 20 characters long and must equal 8 + t in DetailSetLine, or the
    // columns drift from their headings.
    QString h = e.SetNameLength == 10 ? QStringLiteral("Set No.   Set Name    ")
        : e.SetNameLength == 9        ? QStringLiteral("Set No.   Set Name   ")
                                      : QStringLiteral("Set No.  Set Name   ");
    h += Centred(QStringLiteral("N"), e.NWidth) + QStringLiteral("   ")
        + Centred(QStringLiteral("Mean"), e.MeanWidth) + QStringLiteral("   ")
        + Centred(QStringLiteral("SD"), e.SDWidth) + QStringLiteral("    CV (%)");
    return h;
}

QString DetailValidLine(const DetailSumInput& in)
{
    if (in.Kind == DetailSumKind::Regression)
        return in.NValidSets > 0 ? QStringLiteral("Valid X, Y Pairs:  ") + QString::number(in.NValidSets)
                                 : QStringLiteral("Valid X, Y Pairs:  Nil");
    if (in.NValidSets <= 0)
        return QStringLiteral("Valid Data:  Nil");
    return QStringLiteral("Valid Data:  ") + Count(in.NValidObs)
        + (in.NValidObs == 1 ? QStringLiteral(" observation ") : QStringLiteral(" observations "))
        + QStringLiteral("in ") + QString::number(in.NValidSets)
        + (in.NValidSets == 1 ? QStringLiteral(" Set ") : QStringLiteral(" Sets ")) + QLatin1Char('(')
        + Count(in.NValidObs - in.NValidSets) + QStringLiteral("df)");
}

QString DetailInvalidLine(const DetailSumInput& in)
{
    const QString sets = in.NInvalidSets == 1 ? QStringLiteral(" Set ") : QStringLiteral(" Sets ");
    if (in.Kind == DetailSumKind::Regression)
        return in.NInvalidSets > 0 ? QStringLiteral("Invalid X, Y Pairs:  ")
                + QString::number(in.NInvalidSets) + QStringLiteral(" (marked with **)")
                                   : QStringLiteral("Invalid X, Y Pairs:  Nil");
    if (in.NInvalidSets <= 0)
        return QStringLiteral("Invalid Data:  Nil");
    if (in.Kind == DetailSumKind::SD)
        return QStringLiteral("Invalid Data:  ") + QString::number(in.NInvalidSets) + sets
            + QStringLiteral("(marked with **)");
    return QStringLiteral("Invalid Data:  ") + Count(in.NInvalidObs)
        + (in.NInvalidObs == 1 ? QStringLiteral(" observation ") : QStringLiteral(" observations "))
        + QStringLiteral("in ") + QString::number(in.NInvalidSets) + sets
        + QStringLiteral("(marked with **)");
}

QString DetailSetLine(const DetailSumInput& in, const DetailSumExtents& e, int k)
{
    const int g = PrefixWidth(in.LastUsedSet);
    // The set number shown, which also picks the name. The mean, SD and count are taken at k
    // itself.
    const int position = At(in.SortIndex, k);
    const double mean = At(in.SetMeans, k);
    // SetVars is printed as the SD without taking a root. For regression, SetMeans holds X,
    // SetVars holds Y, and a SetDF above zero marks a valid pair.
    const double sd = At(in.SetVars, k);
    const int n = At(in.SetDF, k);
    if (in.Kind == DetailSumKind::Regression) {
        QString line = IntField(position, g) + Blanks(11 - g);
        const bool odd = e.MeanWidth % 2 != 0;
        const QString s = odd ? QStringLiteral("   ") : QStringLiteral("    ");
        if (n > 0)
            return line + RealField(e.MeanWidth, e.MeanDecimals, mean) + s
                + RealField(e.MeanWidth, e.MeanDecimals, sd);
        const auto half = [&](double v) {
            // A value above 1e199 counts as absent and leaves its column blank, while the other
            // half of the pair still shows.
            return v > 1e199 ? Blanks(e.MeanWidth) : RealField(e.MeanWidth, e.MeanDecimals, v);
        };
        return line + half(mean) + s + half(sd) + (odd ? QStringLiteral(" **") : QStringLiteral("  **"));
    }
    const int snl = e.SetNameLength;
    // The shorter the longest name, the further the names are moved in under the heading: a
    // longest name of 5 gives 3 extra blanks.
    const int h = snl >= 8 ? 1 : snl >= 6 ? 2 : snl >= 4 ? 3 : snl >= 2 ? 4 : 5;
    const int t = snl == 10 ? 14 : snl == 9 ? 13 : 12;
    const QString name = At(in.SetNames, position);
    QString line = IntField(position, g) + Blanks(8 - g + h) + name + Blanks(t - h - int(name.size()));
    // A negative mean takes one of the leading blanks for its sign, so the part keeps its total
    // width.
    const QString meanPart = mean >= 0
        ? QStringLiteral("   ") + RealField(e.MeanWidth, e.MeanDecimals, mean) + QStringLiteral("   ")
        : QStringLiteral("  ") + RealField(e.MeanWidth + 1, e.MeanDecimals, mean) + QStringLiteral("   ");
    if (in.Kind == DetailSumKind::Data) {
        line += IntField(n, e.NWidth) + meanPart;
        // A data set needs more than one observation and a non-negative SD, otherwise it is
        // marked. With a mean of zero or below the CV is left out but the set is not marked.
        if (n > 1 && sd >= 0)
            return line + RealField(e.SDWidth, e.SDDecimals, sd) + QStringLiteral("   ")
                + (mean > 0 ? CVPart(sd, mean) : QString());
        return line + Blanks(e.SDWidth) + QStringLiteral("          **");
    }
    line += n > 0 ? IntField(n, e.NWidth) : Blanks(e.NWidth);
    // A mean of -1e8 or below stands for no mean and prints as blanks.
    line += mean > -1e8 ? meanPart : QStringLiteral("   ") + Blanks(e.MeanWidth) + QStringLiteral("   ");
    line += (sd > 0 ? RealField(e.SDWidth, e.SDDecimals, sd) : Blanks(e.SDWidth)) + QStringLiteral("   ");
    // The CV shows even when the count is missing, but then the set is marked. The marker lands in
    // the same column in every branch: 6 + 1 characters here, 7 blanks below.
    if (mean > 0 && sd > 0)
        return line + CVPart(sd, mean) + (n < 1 ? QStringLiteral(" **") : QString());
    if (n > 0 && mean > -1e8 && sd > 0)
        return line;
    return line + QStringLiteral("       **");
}

DetailSumList MakeSetsList(const DetailSumInput& in, const std::function<void()>& perLine)
{
    DetailSumList l;
    l.NSets = in.NSets;
    l.Extents = DataExtents(in);
    l.SummaryTitle = QStringLiteral("Variance Function Data Summary");
    l.FileLine = DetailFileLine(in.Kind, in.FileName);
    const QStringList header = DetailHeaderLines(in.DataHeader);
    l.HeaderLine1 = header.value(0);
    l.HeaderLine2 = header.value(1);
    l.HeaderLine3 = header.value(2);
    l.ColumnHeading = DetailColumnHeading(in.Kind, l.Extents);
    const QString blank = QStringLiteral(" ");
    const auto add = [&l](const QString& text, int style) {
        const int index = int(l.Lines.size());
        // The styles cover the heading block only. With three header lines it has 24 lines, which
        // fits the 26 entries; set rows are appended directly and get no style.
        if (index < 26)
            l.LineStyle[std::size_t(index)] = style;
        l.Lines << text;
    };
    add(blank, StyleText);
    add(l.SummaryTitle, StyleTitle);
    add(blank, StyleText);
    add(blank, StyleHalf);
    add(l.FileLine, StyleText);
    add(blank, StyleHalf);
    add(QStringLiteral("Created:  ") + in.CreatedStamp, StyleText);
    add(blank, StyleHalf);
    add(QStringLiteral("Last Data Modification:  ") + in.ModifiedStamp, StyleText);
    add(blank, StyleHalf);
    add(QStringLiteral("Data Type:  ") + in.DataType, StyleText);
    add(blank, StyleHalf);
    for (const QString& h : header)
        add(h, StyleText);
    add(blank, StyleHalf);
    add(DetailValidLine(in), StyleText);
    add(blank, StyleHalf);
    add(DetailInvalidLine(in), StyleText);
    add(blank, StyleText);
    // SortedList overwrites the line at this index, so it must be taken just before the line is
    // added.
    l.PresentationLine = int(l.Lines.size());
    add(QStringLiteral("Presentation Order:  File order"), StyleText);
    add(blank, StyleText);
    add(l.ColumnHeading, StyleBold);
    // This is the index of the half line that follows, so the first set row is at HeaderLines + 1.
    // SortedList relies on that.
    l.HeaderLines = int(l.Lines.size());
    add(blank, StyleHalf);
    l.Lines.reserve(l.Lines.size() + in.NSets + 1);
    for (int k = 1; k <= in.NSets; ++k) {
        l.Lines << DetailSetLine(in, l.Extents, k);
        if (perLine)
            perLine();
    }
    l.Lines << blank;
    return l;
}

std::vector<int> SortSetOrder(const DetailSumInput& in, int criterion)
{
    const int n = in.NSets;
    std::vector<int> order(std::size_t(std::max(n, 0)));
    // Entries are zero-based row offsets; the set they stand for is at i + 1 in the input arrays.
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    if (n < 2)
        return order;
    if (criterion == 1) {
        std::vector<int> keys(order.size());
        for (int i = 0; i < n; ++i)
            keys[std::size_t(i)] = At(in.SetDF, i + 1);
        SortIndexByInteger(0, n - 1, order, keys);
        return order;
    }
    std::vector<double> keys(order.size());
    for (int i = 0; i < n; ++i) {
        const double mean = At(in.SetMeans, i + 1);
        const double sd = At(in.SetVars, i + 1);
        double key = criterion == 2 ? mean : sd;
        // For regression, criterion 4 keeps SetVars as its key, which is the Y value. Sets without
        // a usable CV get -1, below any real one, so they stay together at one end.
        if (criterion == 4 && in.Kind != DetailSumKind::Regression)
            key = mean > 0 && sd >= 0 ? sd / mean : -1;
        keys[std::size_t(i)] = key;
    }
    SortIndexByValue(0, n - 1, order, keys);
    return order;
}

QString PresentationText(DetailSumKind kind, int criterion, bool descending)
{
    const bool reg = kind == DetailSumKind::Regression;
    static const char* const dataBy[] = { "", " by N", " by the Mean", " by SD", " by CV" };
    static const char* const regBy[] = { "", " by N", " by X values", " by SD", " by Y values" };
    // Criterion 0 adds no "by" part, and values outside 0 to 4 are pulled into the table's range.
    const int c = std::clamp(criterion, 0, 4);
    return QStringLiteral("Presentation Order:  Sorted in")
        + (descending ? QStringLiteral(" descending order") : QStringLiteral(" ascending order"))
        + QLatin1String(reg ? regBy[c] : dataBy[c]);
}

QStringList SortedList(const DetailSumList& fileOrder, const std::vector<int>& order, DetailSumKind kind,
    int criterion, bool descending, const std::function<void()>& perLine)
{
    // Copies the heading block and its closing half line. The order must hold valid row offsets
    // for this same list, as its entries are not checked here.
    QStringList out = fileOrder.Lines.mid(0, fileOrder.HeaderLines + 1);
    out[fileOrder.PresentationLine] = PresentationText(kind, criterion, descending);
    out.reserve(fileOrder.Lines.size());
    const int n = int(order.size());
    const int base = fileOrder.HeaderLines + 1;
    for (int i = 0; i < n; ++i) {
        const int at = order[std::size_t(descending ? n - 1 - i : i)];
        out << fileOrder.Lines.at(at + base);
        if (perLine)
            perLine();
    }
    out << QStringLiteral(" ");
    return out;
}

// Reads the first word of a row as the set number, and returns 0 for text, a blank line or a
// number outside 1 to maxSet. It works on sorted lists too, since each row carries its own number.
int GetSelSet(const QString& line, int maxSet)
{
    const QString head = line.left(100);
    qsizetype start = 0;
    while (start < head.size() && head.at(start) == QLatin1Char(' '))
        ++start;
    qsizetype end = head.indexOf(QLatin1Char(' '), start);
    if (end < 0)
        end = head.size();
    bool ok = false;
    const int n = head.mid(start, end - start).toInt(&ok);
    return ok && n >= 1 && n <= maxSet ? n : 0;
}

void ReplaceDecimalSeparator(QStringList& lines, const DetailSumList& list, QChar oldSep, QChar newSep)
{
    const qsizetype at = list.ColumnHeading.indexOf(QStringLiteral(" N "));
    // Starts after the "N" of the heading, so separators inside set names stay as they are. A
    // regression heading has no such "N" and its rows no names, so nearly the whole row is
    // searched.
    const qsizetype from = at >= 0 ? at + 3 : 2;
    const int last = std::min(list.LastSetLine(), int(lines.size()) - 1);
    for (int i = list.FirstSetLine(); i <= last; ++i) {
        QString& l = lines[i];
        for (qsizetype c = from; c < l.size(); ++c)
            if (l.at(c) == oldSep)
                l[c] = newSep;
    }
}

QString DetailPlainText(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace qel
