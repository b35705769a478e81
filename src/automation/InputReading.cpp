/*
 * Parses data lines into a TInputReading and screens the values for range and sign. ReadList
 * handles one value per line, while ReadAscii works out the dimensions of a text table and passes
 * it to ReadReplicates or ReadSDData. Replicate values then go through DataScreen, and SD data is
 * screened at the end of its own reader. Discarded replicates are overwritten with the missing
 * marker, so indices stay valid, whereas discarded SD sets are removed and the arrays rebuilt.
 * Failures return false with Error set, and lesser problems go to Warnings.
 */
#include "automation/InputReading.h"

#include "datafiles/ImportParsing.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <algorithm>
#include <cmath>

namespace {

const QString NoData = QStringLiteral("Error:  Unable to extract valid data from file.");
const QString ReadProblem
    = QStringLiteral("Warning:  A read problem caused the process to be terminated prematurely.");
const QString Capacity
    = QStringLiteral("Warning:  Read terminated prematurely because data volume exceeded storage capacity.");
const QString TooLarge = QStringLiteral("Error:  Imported set sizes are too large (> 50000 replicates).");
const QString NonNumeric = QStringLiteral("Error:  Non-numeric character where a data value was expected.");
const QString AllMeansLow = QStringLiteral("Error:  All set mean values are zero or negative.");
const QString HalfMeansLow = QStringLiteral("Error:  More than 50% of set mean values are zero or negative.");

constexpr int MaxSets = 100000;
constexpr int MaxPerSet = 50000;
// Limits the rectangle of sets times largest set size, not the count of numbers read. It equals
// the 200000 active cells that LayoutDocument gives a data grid.
constexpr int MaxValues = 200000;

// The cut lies ten times above the missing marker of -1e301, so no exact comparison of doubles is
// needed.
bool Valid(double v)
{
    return v >= -1e300;
}

// Both decimal characters are listed, so the result does not depend on the separator in use.
bool IsZeroText(const QString& t)
{
    return t == QLatin1String(".") || t == QLatin1String(",") || t == QLatin1String("-.")
        || t == QLatin1String("-,");
}

// Missing leaves a gap in the data; NonNumeric makes the callers fail the whole file.
enum class Field { Value, Missing, NonNumeric };

// An item of an SD line across the rows: the field as it stands must be a number.
Field ParseSDItem(const QString& text, double& value)
{
    if (!qel::TryStrToFloat(LocalizeDecimalSeparator(text), value))
        return Field::NonNumeric;
    // Magnitudes below 1e-15 become an exact zero, so later sign tests see zero and not noise.
    if (std::fabs(value) < 1e-15)
        value = 0;
    return Field::Value;
}

// One number field: ".", ",", "-." and "-," are 0; an empty field is missing.
Field ParseNumber(const QString& text, double& value)
{
    // The value is left untouched here, so the caller supplies the missing marker.
    if (text.isEmpty())
        return Field::Missing;
    if (IsZeroText(text)) {
        value = 0;
        return Field::Value;
    }
    if (!qel::TryStrToFloat(LocalizeDecimalSeparator(text), value))
        return Field::NonNumeric;
    if (std::fabs(value) < 1e-15)
        value = 0;
    return Field::Value;
}

// A value the new document's cell shows as zero is read as that zero. Returns true when it was
// above the import's own zero, so that the run names it; `read` receives the value as read.
bool ZeroWhenShownAsZero(double& v, double& read)
{
    // A larger value keeps a digit in the 16 characters (13 decimals of a negative one).
    if (v == 0 || !Valid(v) || std::fabs(v) > 1e-12
        || qel::JudgeCellValue(v, qel::ImportCellCharacters) != qel::CellFit::ShownAsZero)
        return false;
    // v becomes zero from here on whatever is returned; the result only says whether the change
    // deserves a mention.
    read = v;
    v = 0;
    return std::fabs(read) > qel::ImportTiny;
}

// Counts separators plus one, so "a,b,c" gives 3 and a trailing separator adds an empty field.
int FieldCount(const QString& line, const QString& separator)
{
    return line.isEmpty() ? 0 : 1 + int(line.count(separator));
}

// Counters for one screening; AddScreenWarnings tests them only against zero, giving one line per
// kind.
struct Screen {
    int negatives = 0;
    int censored = 0;
    int setsDropped = 0;
};

void AddScreenWarnings(const Screen& s, QStringList& warnings)
{
    if (s.negatives > 0)
        warnings << QStringLiteral(
            "Warning:  One or more negative replicate values are out-of-range and were discarded.");
    if (s.censored > 0)
        warnings << QStringLiteral(
            "Warning:  One or more large out-of-range values were right-censored to 9999999.99999999.");
    if (s.setsDropped > 0)
        warnings << QStringLiteral(
            "Warning:  One or more sets were discarded because of an out-of-range negative mean value.");
}

// The data screen over replicate data; empty text on success, else the error.
QString DataScreen(TInputReading& r, bool censor, Screen& s)
{
    double largest = -1e305;
    r.ZeroedRead.clear();
    for (qsizetype k = 0; k < r.Values.size(); ++k) {
        double& v = r.Values[k];
        // Gaps are skipped throughout, so they affect neither the largest value nor a mean.
        if (!Valid(v))
            continue;
        if (std::fabs(v) <= qel::ImportTiny)
            v = 0;
        double read = 0;
        if (ZeroWhenShownAsZero(v, read))
            r.ZeroedRead.insert(k, read);
        if (v < -9999999) {
            // The value is overwritten, not removed: SetDF, the set boundaries and the keys of
            // ZeroedRead all rely on positions staying put.
            v = InputMissingValue;
            ++s.negatives;
            continue;
        }
        // Only list data is capped here; ReadReplicates has already capped and counted the values
        // of a text file.
        if (censor && v > InputLargestValue) {
            v = InputLargestValue;
            ++s.censored;
        }
        largest = std::max(largest, v);
    }
    if (largest <= 0)
        return QStringLiteral("Error:  All valid replicate values are zero or negative.");
    // Running offsets of the sets in Values: sizes 3, 2 and 4 give 0, 3, 5 and 9, so set i covers
    // start[i] up to but not including start[i + 1].
    QList<int> start(r.NSets + 1, 0);
    for (int i = 0; i < r.NSets; ++i)
        start[i + 1] = start[i] + r.SetDF[i];
    // Averages the valid values and reports their count; a set without any gives a mean of 0 and a
    // count of 0.
    auto setMean = [&](int i, int& count) {
        double sum = 0;
        count = 0;
        for (int k = start[i]; k < start[i + 1]; ++k)
            if (Valid(r.Values[k])) {
                sum += r.Values[k];
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    double largestMean = -1e305;
    // The first pass drops replicates below -2.5% of the largest value, then finds the largest
    // mean. With a largest value of 200 the limit is -5, so -6 goes and -4 stays. Sets with fewer
    // than two valid values have no say in the largest mean.
    for (int i = 0; i < r.NSets; ++i) {
        for (int k = start[i]; k < start[i + 1]; ++k)
            if (Valid(r.Values[k]) && r.Values[k] < -0.025 * largest) {
                r.Values[k] = InputMissingValue;
                ++s.negatives;
            }
        int count = 0;
        const double mean = setMean(i, count);
        if (count >= 2)
            largestMean = std::max(largestMean, mean);
    }
    if (largestMean <= 0)
        return AllMeansLow;
    int keptSets = 0, lowMeans = 0, keptValues = 0, lowValues = 0;
    double smallest = 1e305;
    // A second pass is needed because its limit depends on the final largest mean. Sets with fewer
    // than two valid values are neither counted nor emptied.
    for (int i = 0; i < r.NSets; ++i) {
        int count = 0;
        const double mean = setMean(i, count);
        if (count < 2)
            continue;
        if (mean < -0.025 * largestMean) {
            // The set keeps its place and size but holds nothing except gaps.
            for (int k = start[i]; k < start[i + 1]; ++k)
                r.Values[k] = InputMissingValue;
            ++s.setsDropped;
            continue;
        }
        ++keptSets;
        lowMeans += mean <= 0 ? 1 : 0;
        for (int k = start[i]; k < start[i + 1]; ++k)
            if (Valid(r.Values[k])) {
                ++keptValues;
                lowValues += r.Values[k] <= 0 ? 1 : 0;
            }
    }
    // Looks at every value still valid, including those in sets too small to be counted above.
    for (double v : r.Values)
        if (Valid(v))
            smallest = std::min(smallest, v);
    // Doubling avoids a division and makes the test strict: 5 low values of 10 pass, 6 of 10 fail.
    const bool a = 2 * lowValues > keptValues;
    const bool b = 2 * lowMeans > keptSets;
    if (a && b)
        return QStringLiteral(
            "Error:  More than 50% of valid replicate values and set mean values are zero or negative.");
    if (a)
        return QStringLiteral("Error:  More than 50% of valid replicate values are zero or negative.");
    if (b)
        return HalfMeansLow;
    r.LowMeanAllowed = smallest <= 0;
    return QString();
}

// The name fields of a line: a delimited name may hold the separator and doubled delimiters.
QString NextName(QString& text, const QString& separator, const QString& delimiter)
{
    if (text.isEmpty())
        return QString();
    QString name;
    if (!delimiter.isEmpty() && text.startsWith(delimiter)) {
        text.remove(0, delimiter.size());
        // The closing delimiter counts only when a separator follows, so separators inside the
        // name survive. With a quote and a comma, "A, B",12 yields the name A, B and leaves 12 in
        // the text.
        const qsizetype end = text.indexOf(delimiter + separator);
        if (end < 0) {
            name = text;
            text.clear();
            // No separator follows, so this is the last field and its closing delimiter, if
            // present, is cut off.
            if (name.endsWith(delimiter))
                name.chop(delimiter.size());
        } else {
            name = text.left(end);
            text.remove(0, end + delimiter.size() + separator.size());
        }
        // Done after the field is cut out, so a doubled delimiter inside the name becomes a single
        // one.
        name.replace(delimiter + delimiter, delimiter);
    } else {
        name = NextField(text, separator);
    }
    return name.trimmed().left(10);
}

// Yields exactly count entries; once the line runs out, the remaining names are empty. The line is
// a copy because NextName consumes it.
void ReadNamesLine(QString line, const TAutoDataProtocol& p, int count, TInputReading& r)
{
    r.Names.clear();
    for (int i = 0; i < count; ++i)
        r.Names << NextName(line, p.Separator, p.Delimiter);
    r.NamesRead = true;
}

// Returns false so that a caller can record the error and leave in one statement.
bool Fail(TInputReading& r, const QString& error)
{
    r.Error = error;
    return false;
}

// Reads the table line by line in either orientation and stores it set by set. With "D" a line
// holds one replicate of each set, otherwise it holds one set.
bool ReadReplicates(const QStringList& lines, const TAutoDataProtocol& p, TInputReading& r, Screen& screen)
{
    const bool down = p.Orientation == QLatin1String("D");
    const int offset = (down && p.SetNames) ? 1 : 0;
    if (down && p.SetNames)
        ReadNamesLine(lines.first(), p, r.NSets, r);
    // Starts with every place missing, so Values is a full rectangle even where lines are short.
    r.Values = QList<double>(qsizetype(r.NSets) * r.NRep, InputMissingValue);
    const int outer = down ? r.NRep : r.NSets;
    const int inner = down ? r.NSets : r.NRep;
    for (int o = 0; o < outer; ++o) {
        QString text = lines.at(o + offset);
        if (!down && p.SetNames) {
            const QString name = NextName(text, p.Separator, p.Delimiter);
            r.Names << name;
            r.NamesRead = true;
        }
        for (int i = 0; i < inner; ++i) {
            double v = InputMissingValue;
            if (!text.isEmpty()) {
                const Field f = ParseNumber(NextField(text, p.Separator), v);
                if (f == Field::NonNumeric)
                    return Fail(r, NonNumeric);
                if (f == Field::Missing)
                    v = InputMissingValue;
            }
            // Capped and counted here; the missing marker is negative and passes through.
            if (v > InputLargestValue) {
                v = InputLargestValue;
                ++screen.censored;
            }
            const int set = down ? i : o;
            const int rep = down ? o : i;
            // Sets are contiguous whatever the file's orientation: with 4 replicates, set 2 and
            // replicate 1, both counted from 0, go to index 9.
            r.Values[qsizetype(r.NRep) * set + rep] = v;
        }
    }
    // Each set claims the full length, gaps included, so offsets computed from SetDF match the
    // rectangle.
    r.SetDF = QList<int>(r.NSets, r.NRep);
    return true;
}

struct SDSet {
    int n = 0;
    double mean = InputMissingValue;
    double sd = InputMissingValue;
    QString name;
    double meanRead = 0; // the mean as read when it was read as zero and is to be named
    bool meanZeroed = false;

    // ZeroWhenShownAsZero may change the parameter itself, so the mean is stored after the call. A
    // missing mean passes unchanged.
    void SetMean(double v)
    {
        meanZeroed = ZeroWhenShownAsZero(v, meanRead);
        mean = v;
    }
};

bool ReadSDData(const QStringList& lines, const TAutoDataProtocol& p, TInputReading& r, int& discarded)
{
    QList<SDSet> sets;
    const bool down = p.Orientation == QLatin1String("D");
    if (down) {
        if (p.SetNames)
            ReadNamesLine(lines.first(), p, r.NSets, r);
        sets.resize(r.NSets);
        const int offset = p.SetNames ? 1 : 0;
        for (int k = 0; k < 3; ++k) {
            QString text = lines.at(k + offset);
            // The letter at position k of KXSOrder says which item this line holds: with "MSN" the
            // first line is the means.
            const QChar item = p.KXSOrder.at(k);
            for (int i = 0; i < r.NSets; ++i) {
                double v = InputMissingValue;
                if (!text.isEmpty()) {
                    const Field f = ParseNumber(NextField(text, p.Separator), v);
                    if (f == Field::NonNumeric)
                        return Fail(r, NonNumeric);
                    // N and SD must be above zero, while a mean may be zero or negative and is
                    // left to the screen.
                    if (f == Field::Missing || v > InputLargestValue || (item != u'M' && v <= 0))
                        v = InputMissingValue;
                }
                // Anything below 2 becomes 0, even 1.9, because the test comes before the
                // rounding; the filter then drops the set.
                if (item == u'N')
                    sets[i].n = Valid(v) && v >= 2 ? int(Round(v)) : 0;
                else if (item == u'M')
                    sets[i].SetMean(v);
                else
                    sets[i].sd = v;
            }
        }
        // Names are attached before the filter, which shifts the sets that follow a dropped one.
        for (int i = 0; i < r.NSets; ++i)
            if (r.NamesRead && i < r.Names.size())
                sets[i].name = r.Names.at(i);
        QList<SDSet> kept;
        for (const SDSet& s : sets)
            if (s.n >= 2 && Valid(s.mean) && s.sd >= 1e-14)
                kept << s;
        discarded += int(sets.size() - kept.size());
        sets = kept;
    } else {
        for (int line = 0; line < r.NSets; ++line) {
            QString text = lines.at(line);
            SDSet s;
            if (p.SetNames) {
                s.name = NextName(text, p.Separator, p.Delimiter);
                r.NamesRead = true;
            }
            // The verdict is collected while the rest of the line is still parsed, so a
            // non-numeric item fails the file even in a set already lost.
            bool keep = true;
            for (int k = 0; k < 3; ++k) {
                double v = 0;
                const Field f
                    = text.isEmpty() ? Field::Missing : ParseSDItem(NextField(text, p.Separator), v);
                if (f == Field::NonNumeric)
                    return Fail(r, NonNumeric);
                const QChar item = p.KXSOrder.at(k);
                if (f == Field::Missing) {
                    keep = false;
                } else if (item == u'N') {
                    const long long n = Round(v);
                    keep = keep && n >= 2 && n <= 9999999;
                    // Clamped so that the conversion to int stays in range for a set that is about
                    // to be dropped.
                    s.n = int(std::clamp<long long>(n, 0, 9999999));
                } else if (item == u'M') {
                    keep = keep && v <= InputLargestValue;
                    s.SetMean(v);
                } else {
                    keep = keep && v >= 1e-14 && v <= InputLargestValue;
                    s.sd = v;
                }
            }
            if (keep)
                sets << s;
            else
                ++discarded;
        }
    }
    // The SD screen: sets far below the largest mean go, then the share of low means is checked.
    if (sets.isEmpty())
        return Fail(r, NoData);
    double largestMean = -1e305;
    for (const SDSet& s : sets)
        largestMean = std::max(largestMean, s.mean);
    const QString discardedWarning = QStringLiteral(
        "Warning:  One or more sets contained out-of-range or missing values and were discarded.");
    // Both low-mean failures add the discard warning first, so the log shows that sets had already
    // gone.
    if (largestMean <= 0) {
        if (discarded > 0)
            r.Warnings << discardedWarning;
        return Fail(r, AllMeansLow);
    }
    QList<SDSet> kept;
    int low = 0;
    for (const SDSet& s : sets) {
        // With a largest mean of 100, sets with a mean below -2.5 go. They share one counter and
        // one warning with the incomplete sets.
        if (s.mean < -0.025 * largestMean) {
            ++discarded;
            continue;
        }
        kept << s;
        low += s.mean <= 0 ? 1 : 0;
    }
    if (discarded > 0)
        r.Warnings << discardedWarning;
    if (!kept.isEmpty() && 2 * low > kept.size())
        return Fail(r, HalfMeansLow);
    double smallest = 1e305;
    r.SetDF.clear();
    r.Means.clear();
    r.SDs.clear();
    QStringList names;
    r.ZeroedRead.clear();
    for (const SDSet& s : kept) {
        // The current size of Means is the index the mean will get when appended below, so the
        // entry must be added first.
        if (s.meanZeroed)
            r.ZeroedRead.insert(r.Means.size(), s.meanRead);
        r.SetDF << s.n;
        r.Means << s.mean;
        r.SDs << s.sd;
        names << s.name;
        smallest = std::min(smallest, s.mean);
    }
    if (r.NamesRead)
        r.Names = names;
    // From here on NSets counts the surviving sets, matching the rebuilt lists.
    r.NSets = int(kept.size());
    r.LowMeanAllowed = smallest <= 0;
    return true;
}

} // namespace

bool ReadList(const QStringList& lines, TInputReading& r)
{
    r = TInputReading();
    QList<QList<double>> sets;
    QList<double> current;
    int total = 0;
    bool readProblem = false;
    bool capacity = false;
    // An empty set is ignored, so consecutive text lines or a heading before the first number
    // create no sets.
    auto closeSet = [&]() {
        if (current.isEmpty())
            return;
        if (sets.size() >= MaxSets)
            capacity = true;
        else {
            total += int(current.size());
            sets << current;
        }
        current.clear();
    };
    for (const QString& line : lines) {
        double v = 0;
        // A lone decimal character counts as a number and leaves v at 0.
        const bool number = IsZeroText(line) || qel::TryStrToFloat(LocalizeDecimalSeparator(line), v);
        if (!number) {
            closeSet();
            if (line.isEmpty() || capacity)
                break;
            continue;
        }
        // The set is full and another number has arrived: reading stops, and the values gathered
        // so far are still stored by the closing call after the loop.
        if (current.size() >= MaxPerSet) {
            readProblem = true;
            break;
        }
        if (total + current.size() >= MaxValues) {
            capacity = true;
            break;
        }
        current << v;
    }
    // The last set may end with the lines themselves, without a text line to close it.
    closeSet();
    if (sets.isEmpty())
        return Fail(r, NoData);
    // Keep the first sets whose rectangle of sets x largest size fits the storage.
    qsizetype largest = 0;
    qsizetype keep = 0;
    for (qsizetype k = 0; k < sets.size(); ++k) {
        // Sizes 3, 5 and 2 need rectangles of 3, 10 and 15 cells, since one long set widens the
        // grid for the others. Sets are kept up to the first that would pass MaxValues.
        const qsizetype l = std::max(largest, sets[k].size());
        if ((k + 1) * l > MaxValues)
            break;
        largest = l;
        keep = k + 1;
    }
    if (keep < sets.size()) {
        capacity = true;
        if (keep == 0)
            return Fail(r, TooLarge);
        sets.resize(keep);
    }
    for (const QList<double>& s : sets) {
        r.SetDF << int(s.size());
        // Packed without padding, unlike the rectangle ReadReplicates builds; SetDF tells the sets
        // apart in both cases.
        r.Values << s;
    }
    r.NSets = int(sets.size());
    r.NRep = int(largest);
    Screen s;
    const QString error = DataScreen(r, true, s);
    if (!error.isEmpty())
        return Fail(r, error);
    // Only one of the two is reported, and the read problem takes precedence.
    if (readProblem)
        r.Warnings << ReadProblem;
    else if (capacity)
        r.Warnings << Capacity;
    AddScreenWarnings(s, r.Warnings);
    return true;
}

bool ReadAscii(const QStringList& lines, const TAutoDataProtocol& p, TInputReading& r)
{
    r = TInputReading();
    const bool down = p.Orientation == QLatin1String("D");
    const bool sd = p.FileType == QLatin1String("S");
    bool capacity = false;
    const qsizetype lineCount = lines.size();
    if (lineCount == 0)
        return Fail(r, NoData);
    if (down) {
        r.NRep = int(lineCount) - (p.SetNames ? 1 : 0);
        // Sets are counted on the first data line, which is the second line when names come first.
        r.NSets = FieldCount(lines.at(p.SetNames && lineCount > 1 ? 1 : 0), p.Separator);
    } else {
        // Stopping one above the limit keeps the conversion to int in range and still trips the
        // check below.
        r.NSets = int(std::min<qsizetype>(lineCount, MaxSets + 1));
        r.NRep = FieldCount(lines.first(), p.Separator) - (p.SetNames ? 1 : 0);
    }
    if (r.NSets > MaxSets) {
        r.NSets = MaxSets;
        capacity = true;
    }
    if (!sd && r.NRep > MaxPerSet)
        return Fail(r, TooLarge);
    // An SD table must have exactly three items per set.
    if (r.NSets < 1 || r.NRep < 1 || (sd && r.NRep != 3))
        return Fail(r, NoData);
    if (!sd && qsizetype(r.NSets) * r.NRep > MaxValues) {
        // Whole sets are cut from the end: with 30 replicates, 200000 / 30 leaves room for 6666
        // sets.
        r.NSets = MaxValues / r.NRep;
        capacity = true;
    }
    if (sd) {
        int discarded = 0;
        const bool ok = ReadSDData(lines, p, r, discarded);
        // A reading that failed before the screen reports only its error.
        const bool screened = ok || r.Error == AllMeansLow || r.Error == HalfMeansLow;
        if (screened && capacity)
            r.Warnings.prepend(Capacity);
        return ok;
    }
    Screen s;
    if (!ReadReplicates(lines, p, r, s))
        return false;
    if (capacity)
        r.Warnings << Capacity;
    const QString error = DataScreen(r, false, s);
    // Added before the error is checked, so a refused file still tells what was discarded.
    AddScreenWarnings(s, r.Warnings);
    if (!error.isEmpty())
        return Fail(r, error);
    return true;
}
