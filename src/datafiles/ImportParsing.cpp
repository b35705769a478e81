/*
 * Turns raw import bytes into lines, lines into fields and fields into checked numbers held by an
 * import session. A field is first classed as missing, non-numeric or a value, then clipped,
 * rejected or stored according to the data kind. Set numbers, replicates and pairs count from 1,
 * so slot 0 of the session arrays stays unused. Data listed as label and value pairs takes a
 * longer path: ReadCasesAndValues gathers the cases, LimitSets may shorten them, and
 * SpreadCaseValues lays them out with NRep slots per set. Readers signal bad text through their
 * return value, while clipped values and dropped sets add to NOver.
 */
#include "datafiles/ImportParsing.h"

#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "settings/SettingsFiles.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

// Shared list outside the namespace. The functions below work on lines handed to them and do not
// read it.
QStringList TextLines;

namespace qel {

// With an empty separator, or none left, the field is the whole rest of the line. A separator that
// ends the line leaves the position at the end of the text.
QString ImportLine::NextField(const QString& separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : m_text.indexOf(separator, m_pos);
    if (at < 0)
        return TakeRest();
    QString field = m_text.mid(m_pos, at - m_pos);
    m_pos = at + separator.size();
    return field;
}

bool ImportLine::Skip(const QString& text)
{
    if (text.isEmpty() || !Rest().startsWith(text))
        return false;
    m_pos += text.size();
    return true;
}

// On failure both the position and the output text stay as they were, so the caller can still take
// the rest, as TakeDelimitedText does.
bool ImportLine::TakeBefore(const QString& text, QString& before)
{
    const qsizetype at = text.isEmpty() ? -1 : m_text.indexOf(text, m_pos);
    if (at < 0)
        return false;
    before = m_text.mid(m_pos, at - m_pos);
    m_pos = at + text.size();
    return true;
}

QString ImportLine::TakeRest()
{
    QString rest = m_pos == 0 ? m_text : m_text.mid(m_pos);
    m_pos = m_text.size();
    return rest;
}

// The first number runs along the sets, the second across them, each less one header row or
// column. Regression grids are turned the other way round: their sets are rows when the grid is
// not transposed.
GridExtent OpenGridExtent(const TQELDataGrid& grid)
{
    const bool setsAreRows = ((grid.GridType == gtData || grid.GridType == gtSD) && grid.Transposed())
        || (grid.GridType == gtReg && !grid.Transposed());
    if (setsAreRows)
        return { grid.RowCount() - 1, grid.ColCount() - 1 };
    return { grid.ColCount() - 1, grid.RowCount() - 1 };
}

int OpenGridMinimumSets(const TQELDataGrid& grid)
{
    return grid.Transposed() ? grid.MinActiveRows() : grid.MinActiveCols();
}

namespace {

bool IsLoneDecimalMark(const QString& f)
{
    return f == QLatin1String(".") || f == QLatin1String(",") || f == QLatin1String("-.")
        || f == QLatin1String("-,");
}

} // namespace

// The limit itself also becomes zero, and the sign does not matter.
double ZeroTiny(double x)
{
    return std::fabs(x) <= ImportTiny ? 0.0 : x;
}

// Judges by a round trip: the value is formatted for the cell width, read back and compared with
// the original. A true zero is kept, whereas ShownAsZero is left for nonzero values whose text
// reads as zero.
CellFit JudgeCellValue(double x, int maxCharacter)
{
    if (x == 0)
        return CellFit::Kept;
    const QString text = CellValueText(x, maxCharacter);
    double back = 0;
    if (!TryStrToFloat(text, back))
        return CellFit::NotKept;
    if (back == 0)
        return CellFit::ShownAsZero;
    // Within the last kept decimal, or the cut took whole digits (or an exponent) away.
    const qsizetype separator = text.indexOf(DecimalSeparator());
    const int kept = separator < 0 ? 0 : static_cast<int>(text.size() - separator - 1);
    // The tolerance is one unit of the last decimal shown. If 12.3456 is shown as 12.35, two
    // decimals allow 0.01 and the difference of 0.0044 passes. Without decimals the allowance is
    // 1, so a number that lost whole digits fails. The relative term absorbs floating-point noise
    // in large values.
    return std::fabs(back - x) <= std::pow(10.0, -kept) + 1e-14 * std::fabs(x) ? CellFit::Kept
                                                                               : CellFit::NotKept;
}

// Only an empty field is missing. A decimal mark on its own, with or without a minus sign, is a
// present zero, and text that does not parse is reported as non-numeric for the caller to stop on.
FieldValue ConvertImportField(const QString& field)
{
    if (field.isEmpty())
        return { FieldKind::Missing, 0 };
    if (IsLoneDecimalMark(field))
        return { FieldKind::Value, 0 };
    double x = 0;
    if (!TryStrToFloat(LocalizeDecimalSeparator(field), x))
        return { FieldKind::NonNumeric, 0 };
    // A value below the lowest one held stays present there, so that the checks discard it and
    // say so instead of taking it for a missing one.
    return { FieldKind::Value, std::max(ZeroTiny(x), ImportPresentFloor) };
}

// Ordinary sets are clipped to the largest value and counted. A blank set gets a marker value
// instead and leaves the count alone, so its excess can still be told apart later.
double CensorReplicate(double x, bool blankSet, int& over)
{
    if (x > ImportLargest) {
        if (blankSet)
            return ImportBlankOverLimit;
        ++over;
        return ImportLargest;
    }
    return x;
}

double CensorPairValue(double x, int& over)
{
    if (x > ImportLargest) {
        ++over;
        return ImportLargest;
    }
    return x;
}

// The quantity codes are '1' for the number of replicates, '2' for the mean and '3' for the SD.
// Limits for '1' apply before rounding, so 1.9 is refused although it would round to 2. When the
// result is false, the output is not written.
bool AcrossSDValue(QChar quantity, double x, double& stored)
{
    switch (quantity.unicode()) {
    case u'1':
        if (x < 2 || x > 9999999)
            return false;
        stored = static_cast<double>(Round(x));
        return true;
    case u'2':
        x = ZeroTiny(x);
        if (x < -9999999 || x > ImportLargest)
            return false;
        stored = x;
        return true;
    case u'3':
        if (x < 1e-12 || x > ImportLargest)
            return false;
        stored = x;
        return true;
    default:
        return false;
    }
}

// The mean test catches missing means, since the missing marker lies below the lowest present
// value. A count of 0, which ReadSDLine stores for an unusable n, fails the test for at least 2.
bool DownSDSetDropped(int n, double mean, double sd)
{
    return mean < ImportPresentFloor || n < 2 || n > 9999999 || sd < 1e-12;
}

ImportSession::ImportSession(bool Allocate)
{
    if (Allocate)
        Reserve(ImportMaxSets, ImportMaxValues / ImportMaxSets);
}

// Discards whatever the arrays held and sizes them one larger than needed for counting from 1. The
// product is formed in 64 bits and then capped, so large arguments cannot overflow before the
// limit applies.
void ImportSession::Reserve(int sets, int replicates)
{
    sets = std::clamp(sets, 0, ImportMaxSets);
    const qint64 values = std::clamp<qint64>(qint64(sets) * std::max(replicates, 0), 0, ImportMaxValues);
    ImportValues.assign(static_cast<std::size_t>(values) + 1, ImportMissing);
    ImportCounts.assign(static_cast<std::size_t>(sets) + 1, 0);
    SetMeans.assign(static_cast<std::size_t>(sets) + 1, 0);
    SetVars.assign(static_cast<std::size_t>(sets) + 1, 0);
}

namespace {

// Each present value of sets 1..Sets of the session's kind, with its set and slot.
template <typename Session, typename F> void ForEachPresentValue(Session& s, int Sets, F&& f)
{
    const QString& kind = s.Options.DFType;
    const bool pairs = kind == QLatin1String("R");
    if (pairs || kind == QLatin1String("S")) {
        const int first = pairs ? 1 : 2;
        for (int i = 1; i <= Sets && i < static_cast<int>(s.SetMeans.size()); ++i)
            for (int slot : { first, first + 1 }) {
                auto& v = (slot == first ? s.SetMeans : s.SetVars)[static_cast<std::size_t>(i)];
                // Missing markers lie at opposite ends: for pairs a value at or above the floor is
                // missing, for SD data a value below it is.
                if (pairs ? v < ImportPairMissingFloor : v >= ImportPresentFloor)
                    f(i, slot, v);
            }
        return;
    }
    // Replicates are read as packed back to back by ImportCounts: with counts 3 and 2, set 2
    // starts at position 4. This differs from the layout with NRep slots per set that the readers
    // write, and the two agree only while each count equals NRep. Missing values inside a count
    // are skipped but still use up a position.
    qint64 at = 1;
    for (int i = 1; i <= Sets && i < static_cast<int>(s.ImportCounts.size()); ++i) {
        const int count = s.ImportCounts[static_cast<std::size_t>(i)];
        for (int r = 1; r <= count && at < static_cast<qint64>(s.ImportValues.size()); ++r, ++at) {
            auto& v = s.ImportValues[static_cast<std::size_t>(at)];
            if (v >= ImportPresentFloor)
                f(i, r, v);
        }
    }
}

} // namespace

// The callback gets a reference into the session arrays, so assigning to it changes the stored
// data.
void ImportSession::ForEachValue(int Sets, const std::function<void(int set, int slot, double& value)>& f)
{
    ForEachPresentValue(*this, Sets, f);
}

void ImportSession::ForEachValue(
    int Sets, const std::function<void(int set, int slot, double value)>& f) const
{
    ForEachPresentValue(*this, Sets, f);
}

// Starts a fresh Zeroed list on each call. Values above the tiny limit are recorded with their old
// size before being overwritten, because that size could not be recovered afterwards.
void ImportSession::ZeroValuesShownAsZero(int Sets)
{
    Zeroed.clear();
    ForEachValue(Sets, [this](int set, int slot, double& v) {
        // A larger value keeps a digit in 16 characters (13 decimals of a negative one).
        if (std::fabs(v) > 1e-12 || JudgeCellValue(v, ImportCellCharacters) != CellFit::ShownAsZero)
            return;
        if (std::fabs(v) > ImportTiny)
            Zeroed.push_back({ set, slot, v });
        v = 0;
    });
}

// The walk cannot stop early, so once a hit is found the short-circuit spares the costly
// formatting of the remaining values.
bool ImportSession::AnyValueShownAsZero(int Sets, int Width) const
{
    bool found = false;
    ForEachValue(Sets, [&](int, int, double v) {
        // Only a fraction can read as zero.
        found = found || (std::fabs(v) < 1 && JudgeCellValue(v, Width) == CellFit::ShownAsZero);
    });
    return found;
}

// Needs NSet and NRep to be set first. Names add one cell per set: 30 sets of 9 replicates with
// names make 300 cells and a step of 21. Adding 1 keeps the step above zero for small imports.
void ImportSession::SetProgressIncrement()
{
    const qint64 cells = Options.ReadNames ? qint64(NRep + 1) * NSet : qint64(NSet) * NRep;
    Incr = static_cast<int>(cells / 15 + 1);
}

// Counts separators plus one, so "a,b," has three fields. Separators inside delimited text count
// too, and with no separator a nonempty line is one field.
int ImportSession::CountFields(const QString& line) const
{
    if (line.isEmpty())
        return 0;
    return Options.Separator.isEmpty() ? 1 : 1 + static_cast<int>(line.count(Options.Separator));
}

// Delimited text: a doubled delimiter inside stands for one, a single one is dropped, and text
// without a closing delimiter runs to the end of the line.
QString TakeDelimitedText(ImportLine& line, const QString& separator, const QString& delimiter)
{
    // Text that does not open with the delimiter is read as a plain field.
    if (delimiter.isEmpty() || !line.Skip(delimiter))
        return line.NextField(separator).trimmed();
    QString text;
    // A field closes where the delimiter is directly followed by the separator. The last field has
    // no separator after it, so the rest of the line is taken and its closing delimiter is dropped
    // by the loop below.
    if (!line.TakeBefore(delimiter + separator, text))
        text = line.TakeRest();
    QString name;
    // Each pass copies up to the next delimiter and restores one only if another follows at once:
    // a""b between quotes becomes a"b.
    while (!text.isEmpty()) {
        name += NextField(text, delimiter);
        if (text.startsWith(delimiter)) {
            name += delimiter;
            text.remove(0, delimiter.size());
        }
    }
    return name.trimmed();
}

QString ImportSession::TakeName(ImportLine& line) const
{
    return TakeDelimitedText(line, Options.Separator, Options.Delimiter).left(ImportNameLength);
}

// Fills SetNames from index First on, growing the list but never shrinking it. A line with too few
// fields gives empty names. Running out of memory is returned as false rather than thrown.
bool ImportSession::ReadSetNames(ImportLine& line, int Count, int First)
{
    try {
        if (First < 1 || Count < 0)
            return false;
        const std::size_t needed = static_cast<std::size_t>(First) + static_cast<std::size_t>(Count);
        if (SetNames.size() < needed)
            SetNames.resize(needed);
        for (int k = 0; k < Count; ++k) {
            SetNames[static_cast<std::size_t>(First + k)] = TakeName(line);
            if (Progress)
                Progress(Incr);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// With SetsDown a line holds one replicate of each set, otherwise all replicates of one set.
// Fields beyond the end of a short line are stored as missing. A non-numeric field ends the
// reading at once, with the earlier fields of the line already stored and counted.
bool ImportSession::ReadReplicateLine(ImportLine& line, int Count, int Index)
{
    for (int k = 1; k <= Count; ++k) {
        double stored = ImportMissing;
        if (!line.IsEmpty()) {
            const FieldValue f = ConvertImportField(line.NextField(Options.Separator));
            if (f.Kind == FieldKind::NonNumeric)
                return false;
            if (f.Kind == FieldKind::Value) {
                const int set = Options.SetsDown ? k : Index;
                stored = CensorReplicate(f.Value, IsBlankSet(set), NOver);
            }
        }
        const qint64 pos = Options.SetsDown ? qint64(k - 1) * NRep + Index : qint64(Index - 1) * NRep + k;
        if (pos >= 1 && pos < static_cast<qint64>(ImportValues.size()))
            ImportValues[static_cast<std::size_t>(pos)] = stored;
        if (Progress)
            Progress(Incr);
    }
    return true;
}

// Each of the three lines carries one quantity for all sets, chosen by the character of SDOrder at
// the line's place. Sets are not judged here, because their other quantities may still be unread.
bool ImportSession::ReadSDLine(ImportLine& line, int Count, int Index)
{
    if (Index < 1 || Index > 3 || Options.SDOrder.size() < 3)
        return false;
    const QChar q = Options.SDOrder[Index - 1];
    for (int j = 1; j <= Count && j < static_cast<int>(SetMeans.size()); ++j) {
        double x = ImportMissing;
        if (!line.IsEmpty()) {
            const FieldValue f = ConvertImportField(line.NextField(Options.Separator));
            if (f.Kind == FieldKind::NonNumeric)
                return false;
            if (f.Kind == FieldKind::Value)
                x = f.Value;
        }
        // Unlike replicates, values above the limit are not clipped but become missing, and NOver
        // is not touched.
        if (x > ImportLargest)
            x = ImportMissing;
        if ((q == u'1' || q == u'3') && x <= 0)
            x = ImportMissing;
        const auto at = static_cast<std::size_t>(j);
        if (q == u'1')
            ImportCounts[at] = x < 2 ? 0 : static_cast<int>(Round(x));
        else if (q == u'2')
            SetMeans[at] = x;
        else
            SetVars[at] = x;
        if (Progress)
            Progress(Incr);
    }
    return true;
}

bool ImportSession::ReadPairLine(ImportLine& line, int Count, int Index)
{
    for (int k = 1; k <= Count; ++k) {
        double stored = ImportPairMissing;
        if (!line.IsEmpty()) {
            const FieldValue f = ConvertImportField(line.NextField(Options.Separator));
            if (f.Kind == FieldKind::NonNumeric)
                return false;
            if (f.Kind == FieldKind::Value)
                stored = CensorPairValue(f.Value, NOver);
        }
        const bool isX = Options.SetsDown ? Index == 1 : k == 1;
        const int pair = Options.SetsDown ? k : Index;
        if (pair >= 1 && pair < static_cast<int>(SetMeans.size()))
            (isX ? SetMeans : SetVars)[static_cast<std::size_t>(pair)] = stored;
        if (Progress)
            Progress(Incr);
    }
    return true;
}

// Closes the gaps left by dropped sets: if set 2 is dropped, set 3 moves to slot 2 together with
// its name. Call it with rising s and NValid starting from 0, so that the target never passes the
// source and no unread name is overwritten. Blank status is judged by the original number s, and
// dropped blank sets are not added to NOver.
bool ImportSession::KeepSDSet(int s, int n, double mean, double sd)
{
    if (DownSDSetDropped(n, mean, sd)) {
        if (!IsBlankSet(s))
            ++NOver;
        return false;
    }
    ++NValid;
    const auto at = static_cast<std::size_t>(NValid);
    ImportCounts[at] = n;
    SetMeans[at] = mean;
    SetVars[at] = sd;
    if (static_cast<std::size_t>(s) < SetNames.size() && NValid != s)
        SetNames[at] = SetNames[static_cast<std::size_t>(s)];
    if (IsBlankSet(s))
        ++NValidBlanks;
    return true;
}

// Reading stops at the first missing or out-of-range quantity, so text later on that line goes
// unnoticed and the set is merely dropped. NonNumeric is returned only when the bad text comes
// before such a stop.
ImportSession::SDSetResult ImportSession::ReadSDSetAcross(ImportLine& line, int s)
{
    double n = 0, mean = ImportMissing, sd = ImportMissing;
    bool valid = Options.SDOrder.size() >= 3;
    for (int j = 0; j < 3 && valid; ++j) {
        if (line.IsEmpty()) {
            valid = false;
            break;
        }
        const FieldValue f = ConvertImportField(line.NextField(Options.Separator));
        if (Progress)
            Progress(Incr);
        if (f.Kind == FieldKind::NonNumeric)
            return SDSetResult::NonNumeric;
        const QChar q = Options.SDOrder[j];
        double stored = 0;
        if (f.Kind == FieldKind::Missing || !AcrossSDValue(q, f.Value, stored)) {
            valid = false;
            break;
        }
        (q == u'1' ? n : q == u'2' ? mean : sd) = stored;
    }
    if (!valid) {
        if (!IsBlankSet(s))
            ++NOver;
        return SDSetResult::Dropped;
    }
    // KeepSDSet counts its own rejections, which is why NOver is not raised again here.
    return KeepSDSet(s, static_cast<int>(n), mean, sd) ? SDSetResult::Accepted : SDSetResult::Dropped;
}

// Returns -1 for an empty label, 1 for a non-numeric value and 0 otherwise. A label without a
// value is accepted as a missing value. After 1 the label is new, but CaseValue still holds its
// previous content.
int ImportSession::ParseCaseLine(ImportLine& line)
{
    CaseLabel = TakeDelimitedText(line, Options.Separator, Options.Delimiter);
    if (CaseLabel.isEmpty())
        return -1;
    const QString field = line.IsEmpty() ? QString() : line.NextField(Options.Separator);
    const FieldValue f = ConvertImportField(field);
    if (f.Kind == FieldKind::NonNumeric)
        return 1;
    CaseValue = f.Kind == FieldKind::Missing ? ImportMissing : f.Value;
    return 0;
}

// Moves the packed case values into NRep slots per set and pads short sets with missing. With
// counts 2 and 3 and NRep 3, CaseValues 3 to 5 land in slots 4 to 6, and slot 3 is missing. NRep
// must not be below any count, or the running index would fall behind and shift the later sets.
void ImportSession::SpreadCaseValues()
{
    qint64 next = 1;
    for (int s = 1; s <= NSet; ++s) {
        const int count = CaseCounts[static_cast<std::size_t>(s)];
        const qint64 base = qint64(s - 1) * NRep;
        for (int k = 1; k <= NRep; ++k) {
            double v = ImportMissing;
            if (k <= count) {
                const double x = CaseValues[static_cast<std::size_t>(next++)];
                if (x >= ImportPresentFloor)
                    v = CensorReplicate(x, IsBlankSet(s), NOver);
            }
            if (base + k < static_cast<qint64>(ImportValues.size()))
                ImportValues[static_cast<std::size_t>(base + k)] = v;
        }
        if (Progress)
            Progress(Incr);
    }
}

// CaseLabels counts from 0 and SetNames from 1. Labels are shortened only here, so cases were told
// apart by their full text.
bool ImportSession::LabelsToSetNames()
{
    try {
        if (SetNames.size() < static_cast<std::size_t>(NSet) + 1)
            SetNames.resize(static_cast<std::size_t>(NSet) + 1);
        for (int s = 1; s <= NSet && s <= CaseLabels.size(); ++s) {
            SetNames[static_cast<std::size_t>(s)] = CaseLabels[s - 1].left(ImportNameLength);
            if (Progress)
                Progress(Incr);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Returns -1 when there are no sets, which also happens when a single case overran the value limit
// and was removed.
int ImportSession::LargestCaseCount() const
{
    if (NSet <= 0)
        return -1;
    int largest = 0;
    for (int s = 1; s <= NSet && s < static_cast<int>(CaseCounts.size()); ++s)
        largest = std::max(largest, CaseCounts[static_cast<std::size_t>(s)]);
    return largest;
}

// Keeps the whole table, sets times replicates, within MaxCells by cutting sets, never replicates.
// It returns false only when an addition has no room for even one set.
bool ImportSession::LimitSets(int MaxCells)
{
    if (Options.DataStore == QLatin1String("Add")) {
        const int E = std::max(0, Open.Sets);
        const int P = std::max(Open.Replicates, NRep);
        if (P > 0 && qint64(E + NSet) * P > MaxCells) {
            // Existing sets count too, at the larger replicate number. With 1000 cells, 40 open
            // sets and 20 replicates, 50 sets fit, so 10 new ones remain.
            NSet = MaxCells / P - E;
            if (NSet <= 0) {
                NSet = 0;
                IStatus = ImportStatusNoRoom;
                return false;
            }
            IStatus = ImportStatusReduced;
        }
        return true;
    }
    if (NRep > 0 && qint64(NSet) * NRep > MaxCells) {
        NSet = MaxCells / NRep;
        IStatus = ImportStatusReduced;
    }
    return true;
}

// Lines of one case must follow each other. The caller's list is changed when a heading is
// removed, and NSet, NRep and the case arrays are filled for SpreadCaseValues and
// LabelsToSetNames.
ImportSession::CaseReadResult ImportSession::ReadCasesAndValues(
    QStringList& lines, QString* nonContiguousLabel)
{
    if (lines.isEmpty())
        return CaseReadResult::NoData;
    {
        ImportLine first(lines.first());
        const int r = ParseCaseLine(first);
        if (r == -1)
            return CaseReadResult::NoData;
        // A non-numeric value in the first line marks it as a heading; the same in any later line
        // is an error.
        if (r == 1) {
            lines.removeFirst();
            if (lines.isEmpty())
                return CaseReadResult::NoData;
        }
    }
    if (CountFields(lines.first()) != 2)
        return CaseReadResult::Structure;
    const qsizetype n = lines.size();
    CaseCounts.assign(static_cast<std::size_t>(std::min<qsizetype>(n, ImportMaxSets)) + 1, 0);
    CaseValues.assign(static_cast<std::size_t>(std::min<qsizetype>(n, ImportMaxValues)) + 1, ImportMissing);
    CaseLabels.clear();
    QSet<QString> seen;

    ImportLine line(lines.first());
    int r = ParseCaseLine(line);
    if (r == -1)
        return CaseReadResult::NoData;
    if (r == 1)
        return CaseReadResult::NonNumeric;
    int values = 1;
    NSet = 1;
    CaseCounts[1] = 1;
    CaseValues[1] = CaseValue;
    QString previous = CaseLabel;
    CaseLabels << CaseLabel;
    seen.insert(CaseLabel.toCaseFolded());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        line = ImportLine(lines[i]);
        r = ParseCaseLine(line);
        if (r == -1)
            continue;
        if (r == 1)
            return CaseReadResult::NonNumeric;
        // At the value limit, a next line of the same case means the current set would be
        // incomplete, so that set is removed whole. If the next line starts another case, the last
        // set is complete and stays.
        if (values >= ImportMaxValues) {
            IStatus = ImportStatusCut;
            if (CaseLabel == previous) {
                values -= CaseCounts[static_cast<std::size_t>(NSet)];
                CaseCounts[static_cast<std::size_t>(NSet)] = 0;
                --NSet;
                CaseLabels.removeLast();
            }
            break;
        }
        // Consecutive lines match by exact spelling, but the search for earlier labels ignores
        // case. "a" directly after "A" is therefore reported as non-contiguous.
        if (CaseLabel == previous) {
            ++values;
            CaseValues[static_cast<std::size_t>(values)] = CaseValue;
            ++CaseCounts[static_cast<std::size_t>(NSet)];
            continue;
        }
        const QString folded = CaseLabel.toCaseFolded();
        if (seen.contains(folded)) {
            if (nonContiguousLabel)
                *nonContiguousLabel = CaseLabel;
            return CaseReadResult::NonContiguous;
        }
        if (NSet >= ImportMaxSets) {
            IStatus = ImportStatusCut;
            break;
        }
        ++NSet;
        ++values;
        CaseCounts[static_cast<std::size_t>(NSet)] = 1;
        CaseValues[static_cast<std::size_t>(values)] = CaseValue;
        CaseLabels << CaseLabel;
        seen.insert(folded);
        previous = CaseLabel;
    }
    NRep = LargestCaseCount();
    if (NRep > ImportMaxReplicates)
        return CaseReadResult::TooManyReplicates;
    return CaseReadResult::Read;
}

void ImportSession::TruncateNames()
{
    if (SetNames.size() > static_cast<std::size_t>(NSet) + 1)
        SetNames.resize(static_cast<std::size_t>(std::max(NSet, 0)) + 1);
}

// Accepts CR, LF and CR LF, also mixed. Empty lines between others are kept, but a final line
// break does not add one: "a\r\n\nb\n" gives "a", "" and "b".
QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// A zero byte means the data is not plain text, and the output is then left unchanged. Otherwise
// decoding cannot fail: bytes that are not valid UTF-8 are read as Latin-1, where each byte is a
// character.
bool DecodeImportText(const QByteArray& bytes, QString& text)
{
    if (bytes.contains('\0'))
        return false;
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy result, and assigning it to a QString is what runs the
    // conversion. Its error state is meaningful only after that.
    QString decoded = utf8.decode(view);
    if (utf8.hasError())
        decoded = QString::fromLatin1(view.data(), view.size());
    text = std::move(decoded);
    return true;
}

} // namespace qel

QEL_STATE_RESET(ResetImportParsing, TextLines)
