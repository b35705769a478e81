/*
 * Turns blank specimen data from delimited text or a database table into a BlankWork, judges
 * whether they can be analysed, and writes accepted sets into a TLoBLoD as one separated text.
 * ParseBlankText and ParseBlankTable fill the work and report structural trouble through a
 * ParseOutcome. CheckBlankWork then reads the work without changing it and returns the counts with
 * a refusal text that is empty when the data pass. FitBlankWork may alter values, so it has to run
 * before StoreBlankWork for the stored text to show its result. Missing and out-of-range
 * replicates travel through these steps as very large negative codes in the slots.
 * SplitSetDataText and CheckExistingBlanks go the other way, reading stored text back and holding
 * it against the current limits.
 */
#include "lob/BlankImport.h"

#include "datafiles/ImportMessages.h"
#include "grid/DataGridStream.h"
#include "numeric/CheckedMath.h"
#include "numeric/IndexSort.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <new>

namespace qel::lob {

namespace {

// Separates the fields of the stored set text. WithoutControls strips this character from names,
// so a set name cannot split into two fields when the text is read back.
const QChar FieldSep = QChar(127);

QString Word(int n)
{
    return NumberToWord(n, false);
}

// The two codes are told apart by size alone: below -1e300 is missing, and from there up to -1e30
// is out of range. Genuine values must therefore stay above -1e30, which BlankRawValue ensures by
// replacing whatever lies under ValueFloor.
bool IsMissing(double x)
{
    return x < -1e300;
}

bool IsOutOfRange(double x)
{
    return x >= -1e300 && x < -1e30;
}

const QString P0 = QStringLiteral("The import process has been aborted because the blank specimen data do "
                                  "not satisfy program requirements");
const QString NoValid
    = QStringLiteral("No valid data could be found.\r\rPlease examine and correct your data then try again.");
const QString Correct = QStringLiteral("Please correct your data and try again.");

// The requirements text closing each parametric refusal except the plain no-valid-data one. The
// hint about the variance function file is added only when out-of-range sets were counted, because
// the limits for those derive from that file.
QString ParametricRequirements(int NOutOfRange)
{
    const QString req = QStringLiteral(
        "  Blank specimen requirements for parametric analysis are as follows:\r\rEach individual blank "
        "specimen "
        "must contribute at least 10 degrees-of-freedom (i.e. N > 10).\r\rCollectively, the blank "
        "specimen(s) must "
        "contribute at least 30 degrees-of-freedom.\r\rAll blank specimen replicate values must "
        "satisfy,\r-0.025*MaxRep < Value < 9999999\rwhere MaxRep is the largest replicate value in the "
        "current "
        "variance function file.\r\rAll blank specimen mean values must satisfy,\r-0.025Umax < Value < "
        "Umin\rwhere "
        "Umin and Umax are, respectively, the smallest and largest mean values in the current variance "
        "function "
        "file.\r\rBlank specimen replicates must show variability, i.e. variance > 0 (or SD > 0 if data are "
        "imported as N, Mean and SD values).\r\rAll blank specimen mean values must be within five standard "
        "errors "
        "of zero.\r\r");
    if (NOutOfRange <= 0)
        return req + Correct;
    return req
        + QStringLiteral(
            "Note that out-of-range blanks values might be related to the particular values of MaxRep, "
            "Umin and Umax in the underlying variance function file.  It would therefore be worth "
            "examining the variance function data as well as the blanks data.  ")
        + Correct;
}

QString NonparametricRequirements(int NOutOfRange)
{
    const QString req = QStringLiteral(
        "  Blank specimen requirements for nonparametric analysis are as follows:\r\rThere must be at least "
        "50 "
        "replicates.\r\rAll blank specimen replicate values must satisfy,\r-0.025*MaxRep < Value < "
        "9999999\rwhere "
        "MaxRep is the largest replicate value in the current variance function file.\r\rAt least 10% of "
        "values "
        "must be > 0.\r\rAt least 10% of values must be <= 0.\r\rLoB must be > 0.000000000001.\r\rThe data "
        "must be "
        "sufficiently discrete that LoB and its confidence intervals are three distinct values.\r\r");
    if (NOutOfRange <= 0)
        return req + Correct;
    return req
        + QStringLiteral(
            "Note that out-of-range blanks values might be related to the particular value of MaxRep "
            "in the underlying variance function file.  It would therefore be worth examining the "
            "variance function data as well as the blanks data.");
}

// A text field of an N, Mean or SD quantity read down columns; false for a non-numeric text.
bool DownSDValue(QChar q, const QString& field, const BlankLimits& L, double& x)
{
    // Starting from missing lets the early exits below return true without a value: a missing or
    // out-of-limit field costs only its own set, whereas a non-numeric one makes the caller abort
    // the import.
    x = BlankMissing;
    const FieldValue f = ConvertImportField(field);
    if (f.Kind == FieldKind::NonNumeric)
        return false;
    if (f.Kind == FieldKind::Missing)
        return true;
    double v = f.Value;
    if (v > BlankLargest)
        return true;
    if (q == QLatin1Char('2')) {
        if (std::fabs(v) < 1e-14)
            v = 0;
        // The mean must lie in the half-open range from MeanFloor up to but not including UMin.
        // Writing the upper test as a negated less-than also refuses a NaN.
        if (v < L.MeanFloor || !(v < L.UMin))
            return true;
    } else if (v < 1e-12)
        return true;
    // Only code '1' is rounded, since N is a count; 11.8 becomes 12. The limits of N are tested
    // later, once the caller has read the three rows.
    x = q == QLatin1Char('1') ? double(Round(v)) : v;
    return true;
}

// Stores quantity q ('1' N, '2' Mean, '3' SD) of set k.
void StoreQuantity(BlankWork& W, std::size_t k, QChar q, double x)
{
    // A code other than '1' or '2' lands in SD. The cast to int needs a value that fits, so
    // callers must replace a missing N before passing it.
    if (q == QLatin1Char('1'))
        W.N[k] = static_cast<int>(x);
    else if (q == QLatin1Char('2'))
        W.Mean[k] = x;
    else
        W.SD[k] = x;
}

// One quantity of a set read across rows: false drops the set.
bool AcrossSDAccepts(QChar q, double v, const BlankLimits& L, double& stored)
{
    // Limits are tested on the value as read, so an N of 1.6 is refused although it would round to
    // 2. The mean is the exception: it is first snapped to zero when tiny, then tested. The result
    // goes to stored even on refusal, and callers must use it only after a true return.
    switch (q.unicode()) {
    case '1':
        // N is held to its limits as read, then rounded.
        stored = double(Round(v));
        return v >= 2 && v <= 9999999;
    case '2':
        stored = std::fabs(v) < 1e-14 ? 0 : v;
        return stored >= L.MeanFloor && stored < L.UMin;
    default:
        stored = v;
        return v >= 1e-12 && v <= BlankLargest;
    }
}

// Sizes the work for a number of sets and replicates. Slots are laid out set by set, NumRep to
// each, and start as missing, so the parsers can simply skip short lines and empty fields. At
// least one slot per set is reserved even when reps is zero.
void Reserve(BlankWork& W, int sets, int reps)
{
    W.NumSets = sets;
    W.NumRep = reps;
    W.Slots.assign(
        static_cast<std::size_t>(sets) * static_cast<std::size_t>(std::max(reps, 1)), BlankMissing);
    W.N.assign(static_cast<std::size_t>(sets), 0);
    W.Mean.assign(static_cast<std::size_t>(sets), BlankMissing);
    W.SD.assign(static_cast<std::size_t>(sets), BlankMissing);
    W.Names.assign(static_cast<std::size_t>(sets), QString());
}

// Moves accepted N/Mean/SD sets to the front; NumSets becomes their count.
void CompactSD(BlankWork& W, const std::vector<bool>& accepted)
{
    // The write position k never passes the read position i, so copying forward in place
    // overwrites no unread set. With accepted being false, true, true, the second set moves to 0,
    // the third to 1 and NumSets becomes 2. NumRead keeps the old count, from which
    // CheckParametricSD works out how many were dropped. Entries beyond NumSets are leftovers and
    // must not be read.
    int k = 0;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (!accepted[i])
            continue;
        const auto to = static_cast<std::size_t>(k++);
        W.N[to] = W.N[i];
        W.Mean[to] = W.Mean[i];
        W.SD[to] = W.SD[i];
        W.Names[to] = W.Names[i];
    }
    W.NumSets = k;
}

// One more than the number of separators, so two separators make three fields even if some are
// empty. An empty line has to be handled apart, or it would count as one field.
int CountFields(const QString& line, const QString& sep)
{
    return line.isEmpty() ? 0 : static_cast<int>(line.count(sep)) + 1;
}

QString NameField(ImportLine& line, const BlankTextOptions& O)
{
    return CleanBlankName(TakeDelimitedText(line, O.Separator, O.Delimiter));
}

// Control characters and U+007F removed, then trimmed.
QString WithoutControls(const QString& Name)
{
    QString s;
    s.reserve(Name.size());
    for (QChar c : Name) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            s += c;
    }
    return s.trimmed();
}

QString StructureStart(const BlankTextOptions& O)
{
    return O.Clipboard ? QStringLiteral("The clipboard data does not have the required structure.")
                       : QStringLiteral("Text file ") + O.FileName
            + QStringLiteral(" does not have the required structure.");
}

ParseOutcome Abort(int status)
{
    // An abort carries a status number that ImportBlanksAbortText can word, while Message carries
    // finished text and status 0.
    return { ParseEnd::Abort, status, {} };
}

ParseOutcome Message(const QString& text)
{
    return { ParseEnd::Message, 0, text };
}

// Reads two columns, a case label and a value, one row per replicate. Neighbouring rows with the
// same label form one set. Values are gathered in per-case vectors first, because the slot layout
// needs the longest case before it can be reserved.
ParseOutcome ParseExcel(QStringList& Lines, const BlankTextOptions& O, const BlankLimits& L, BlankWork& W)
{
    const QString nonNumeric
        = (O.Clipboard ? QStringLiteral("The clipboard") : QStringLiteral("Text file ") + O.FileName)
        + QStringLiteral(
            " contained a non-numeric character where numeric data was expected.  Please correct this "
            "and try again.");
    // Case labels are compared whole; they are cut only when they become set names. An empty
    // value is a missing one.
    const auto parse = [&](const QString& text, QString& label, double& value) {
        ImportLine line(text);
        label = WithoutControls(TakeDelimitedText(line, O.Separator, O.Delimiter));
        const FieldValue f = ConvertImportField(line.IsEmpty() ? QString() : line.NextField(O.Separator));
        value = f.Kind == FieldKind::Missing ? BlankMissing : f.Value;
        return f.Kind != FieldKind::NonNumeric;
    };
    QString label;
    double value = 0;
    if (Lines.isEmpty())
        return Abort(6);
    bool numeric = parse(Lines[0], label, value);
    if (label.isEmpty())
        return Abort(6);
    // A non-numeric value in the first row marks it as a heading, and it is dropped. This happens
    // once only: the next row must hold a number or the import stops with the non-numeric message.
    if (!numeric) {
        Lines.removeFirst();
        if (Lines.isEmpty())
            return Abort(6);
        numeric = parse(Lines[0], label, value);
    }
    // The column count is taken from the first data row, after a heading has gone. Later rows are
    // not counted; only their first two fields are read.
    if (CountFields(Lines[0], O.Separator) != 2)
        return Message(StructureStart(O)
            + QStringLiteral(
                "  Expecting precisely two columns containing Case labels and corresponding numerical "
                "Values."));
    if (label.isEmpty())
        return Abort(6);
    if (!numeric)
        return Message(nonNumeric);
    QStringList labels { label };
    std::vector<std::vector<double>> cases { { value } };
    int total = 1;
    // A case over the replicate limit turns the two early stops below into an abort, since such
    // data are refused however many sets could have been kept.
    const auto tooMany = [&] {
        return std::any_of(
            cases.begin(), cases.end(), [](const auto& c) { return c.size() > BlankMaxReplicates; });
    };
    for (qsizetype i = 1; i < Lines.size(); ++i) {
        const bool ok = parse(Lines[i], label, value);
        // A row without a label is skipped before its value is looked at, so blank rows and stray
        // text in the value column do not stop the import.
        if (label.isEmpty())
            continue;
        if (!ok)
            return Message(nonNumeric);
        // Labels match regardless of case, so "Blank A" followed by "BLANK A" continues the same
        // set, which keeps the spelling first met.
        const bool same = label.compare(labels.last(), Qt::CaseInsensitive) == 0;
        // At the value limit the sets read so far may be kept only if the last one is complete. A
        // row that still belongs to it would leave a truncated set, so that aborts; a row with
        // another label ends the reading with warning 3.
        if (total >= BlankMaxCaseValues) {
            if (tooMany() || same)
                return Abort(5);
            W.WarningStatus = 3;
            break;
        }
        if (same) {
            cases.back().push_back(value);
            ++total;
            continue;
        }
        // This runs after the same-label branch, so a match here means an earlier block was
        // interrupted: the labels A, B, A reach it on the third row. Without the test the second A
        // would become a set of its own.
        if (std::any_of(labels.begin(), labels.end(),
                [&](const QString& l) { return l.compare(label, Qt::CaseInsensitive) == 0; }))
            return Message(QStringLiteral("Case label \"") + label
                + QStringLiteral(
                    "\" has occurred in a non-contiguous position.  Please reorganise your data so that "
                    "each Case label is present as a contiguous block of data rows."));
        // A further new label would exceed the set limit. Reading stops with a warning and keeps
        // the sets already gathered, which are complete because a different label has just begun.
        if (labels.size() >= BlankMaxSets) {
            if (tooMany())
                return Abort(5);
            W.WarningStatus = 3;
            break;
        }
        labels.push_back(label);
        cases.push_back({ value });
        ++total;
    }
    // The longest case fixes the replicates per set. Shorter cases keep the missing codes from
    // Reserve in their remaining slots: with cases of 12 and 15 values, G is 15 and the first set
    // ends with 3 missing.
    int G = 0;
    for (const auto& c : cases)
        G = std::max(G, static_cast<int>(c.size()));
    if (G > BlankMaxReplicates)
        return Abort(5);
    const int F = static_cast<int>(cases.size());
    Reserve(W, F, G);
    W.NumRead = F;
    for (int k = 0; k < F; ++k) {
        if (O.ReadNames)
            W.Names[static_cast<std::size_t>(k)] = CleanBlankName(labels[k]);
        for (std::size_t r = 0; r < cases[static_cast<std::size_t>(k)].size(); ++r) {
            const double x = cases[static_cast<std::size_t>(k)][r];
            // The missing code must bypass BlankRawValue. It lies below ValueFloor and would come
            // back as out of range, which condemns the whole set instead of leaving out one
            // replicate.
            W.Slots[static_cast<std::size_t>(k) * static_cast<std::size_t>(G) + r]
                = IsMissing(x) ? BlankMissing : BlankRawValue(x, L);
        }
    }
    for (int& n : W.N)
        n = G;
    return {};
}

} // namespace

// Cleaning comes before cutting, so removed control characters and outer spaces do not use up any
// of the permitted length.
QString CleanBlankName(const QString& Name)
{
    return WithoutControls(Name).left(ImportNameLength);
}

// Brings a replicate to the form the checks expect. Noise under 1e-14 becomes exactly zero, so
// 1e-15 counts among the values <= 0 in CheckNonparametric. The limits themselves are accepted;
// beyond them the value is replaced by a code and its original size is lost.
double BlankRawValue(double x, const BlankLimits& L)
{
    if (std::fabs(x) < 1e-14)
        x = 0;
    if (x < L.ValueFloor || x > BlankLargest)
        return BlankOutOfRange;
    return x;
}

// Picks one reason from the counts. After the range test, each later test runs only while BStatus
// is still 0, so the order of the blocks is the order of importance and the first failure supplies
// the text. BStatus ends as 20 with a text or 0 with an empty one. NumBlanks is the number of sets
// read, not of those that passed.
QString MakePBlanksMessage(int& BStatus, int NValidBlanks, int NOutOfRange, int NBlankRepl, int BlankDF,
    int NSE, const QString& DFType, int NumBlanks)
{
    BStatus = 0;
    QString result;
    const bool raw = DFType != QLatin1String("S");
    const auto refuse = [&](const QString& reason) {
        BStatus = 20;
        result = P0 + reason + ParametricRequirements(NOutOfRange);
    };
    if (NValidBlanks == 0) {
        BStatus = 20;
        result = NoValid;
    }
    // This block does not test BStatus, so it replaces the general no-valid-data text with the
    // more exact reason. With three sets read, three out of range and none valid, the text says
    // that all sets contain such values.
    if (NOutOfRange > 0) {
        const QString what
            = raw ? QStringLiteral("out-of-range values") : QStringLiteral("out-of-range or missing values");
        if (NumBlanks == 1)
            refuse(QStringLiteral(" (one or more ") + what + QStringLiteral(")."));
        else if (NOutOfRange == 1)
            refuse(QStringLiteral(" (one blank specimen data set contains ") + what + QStringLiteral(")."));
        else if (NValidBlanks == 0)
            refuse(QStringLiteral(" (all blank specimen data sets contain ") + what + QStringLiteral(")."));
        else
            refuse(QStringLiteral(" (") + Word(NOutOfRange)
                + QStringLiteral(" blank specimen data sets contain ") + what + QStringLiteral(")."));
    }
    // A single set has to meet the collective limit of 30 by itself: 25 values give 24 degrees of
    // freedom and are refused here. Two sets of 12 values pass this test with 11 each and fail at
    // the next one with 22 together.
    if (BStatus == 0 && (NBlankRepl > 0 || (NumBlanks == 1 && BlankDF < 30))) {
        if (NumBlanks == 1)
            refuse(QStringLiteral(" (contribute < 30 degrees-of-freedom)."));
        else if (NBlankRepl == 1)
            refuse(QStringLiteral(" (one specimen contributes < 10 degrees-of-freedom)."));
        else if (NBlankRepl == NumBlanks)
            refuse(QStringLiteral(" (all specimens contribute < 10 degrees-of-freedom)."));
        else
            refuse(QStringLiteral(" (") + Word(NBlankRepl)
                + QStringLiteral(" specimens contribute < 10 degrees-of-freedom)."));
    }
    if (BStatus == 0 && BlankDF < 30)
        refuse(QStringLiteral(" (collectively they contribute only ") + QString::number(BlankDF)
            + QStringLiteral(" degrees-of-freedom)."));
    if (BStatus == 0 && NSE > 0) {
        if (NValidBlanks == 1)
            refuse(QStringLiteral(" (the mean value differs from zero by more than five standard errors)."));
        else if (NSE == 1)
            refuse(QStringLiteral(" (one mean value differs from zero by more than five standard errors)."));
        else if (NSE == NumBlanks)
            refuse(QStringLiteral(" (all mean values differ from zero by more than five standard errors)."));
        else
            refuse(QStringLiteral(" (") + Word(NSE)
                + QStringLiteral(" mean values differ from zero by more than five standard errors)."));
    }
    // Each set adds N - 1 to BlankDF, so adding the number of sets gives back the total of N. Two
    // summary sets of N 2501 make 5000 + 2 = 5002 and are refused. Raw data skip this test.
    if (BStatus == 0 && !raw && BlankDF + NValidBlanks > 5000)
        refuse(QStringLiteral(" (collectively they contain more than 5000 replicates)."));
    return result;
}

// Several arguments mean something else here than in the parametric version. BlankDF is the number
// of pooled values, NSE the number of them above zero, and NBlankRepl the outcome of the LoB
// calculation: 1 for success, 0 when LoB failed, -1 when LoB and a confidence limit coincide.
QString MakeNPBlanksMessage(
    int& BStatus, int /*NValidBlanks*/, int NOutOfRange, int NBlankRepl, int BlankDF, int NSE)
{
    BStatus = 0;
    QString result;
    const auto refuse = [&](const QString& reason) {
        BStatus = 20;
        result = P0 + reason + NonparametricRequirements(NOutOfRange);
    };
    if (BlankDF == 0) {
        BStatus = 20;
        result = NoValid;
    }
    // One chain, so at most one reason is given, and out-of-range data override the no-valid-data
    // text. The BStatus tests also protect the divisions, because it is already 20 when BlankDF is
    // 0. As an example, 60 values with 5 above zero give 0.083 and are refused.
    if (NOutOfRange > 0)
        refuse(QStringLiteral(" (one or more out-of-range values)."));
    else if (BStatus == 0 && BlankDF < 50)
        refuse(QStringLiteral(" (< 50 replicates)."));
    else if (BStatus == 0 && double(NSE) / BlankDF < 0.1)
        refuse(QStringLiteral(" (less than 10% of replicate values are > 0)."));
    else if (BStatus == 0 && double(BlankDF - NSE) / BlankDF < 0.1)
        refuse(QStringLiteral(" (less than 10% of replicate values are <= 0)."));
    else if (BStatus == 0 && NBlankRepl == 0)
        refuse(QStringLiteral(" (LoB < 0.000000000001)."));
    else if (BStatus == 0 && NBlankRepl < 0)
        refuse(
            QStringLiteral(" (LoB and at least one of its 95% confidence intervals have the same value)."));
    return result;
}

// Puts each set into exactly one of three counts: out of range, too few replicates, or valid. Only
// valid sets add degrees of freedom and take part in the standard error test.
BlankCheck CheckParametricRaw(const BlankWork& W, const BlankLimits& L)
{
    BlankCheck c;
    for (int s = 1; s <= W.NumSets; ++s) {
        int n = 0;
        double sum = 0;
        bool out = false;
        std::vector<double> x;
        for (int r = 1; r <= W.NumRep; ++r) {
            const double v = W.Slot(s, r);
            if (IsMissing(v))
                continue;
            // One out-of-range replicate condemns its set, so the values after it need not be
            // read. Missing ones are passed over and merely lower n.
            if (IsOutOfRange(v)) {
                out = true;
                break;
            }
            x.push_back(v);
            sum += v;
            ++n;
        }
        if (out) {
            ++c.NOutOfRange;
            continue;
        }
        // Ten values give only 9 degrees of freedom; 11 is the smallest accepted count. Leaving
        // here also keeps the divisions by n and n - 1 below away from zero.
        if (n <= 10) {
            ++c.NBlankRepl;
            continue;
        }
        const double mean = sum / n;
        double S1 = 0, S2 = 0;
        for (double v : x) {
            S1 += v - mean;
            S2 += (v - mean) * (v - mean);
        }
        // The deviations would sum to zero in exact arithmetic, so S1 holds the rounding error of
        // the mean and its term removes that from the sum of squares. For 1, 2, 3 the mean is 2,
        // S1 is 0, S2 is 2 and the variance is 1. A result rounded below zero is raised to 0
        // before the square root.
        double var = (S2 - S1 * S1 / n) / (n - 1);
        if (var < 0)
            var = 0;
        // A set whose mean leaves its range, or whose values show practically no spread, is
        // counted with the out-of-range sets and gets their message.
        if (mean < L.MeanFloor || !(mean < L.UMin) || std::sqrt(var) <= 1e-12) {
            ++c.NOutOfRange;
            continue;
        }
        ++c.NValidBlanks;
        c.BlankDF += n - 1;
        // The standard error of the mean is sqrt(var / n). With var 0.16 and n 16 it is 0.1, so a
        // mean of 0.6 exceeds the bound of 0.5 and is counted, while 0.4 is not. The set stays
        // valid; NSE leads to its own refusal.
        if (std::fabs(mean) > 5 * std::sqrt(var / n))
            ++c.NSE;
    }
    c.Message = MakePBlanksMessage(c.BStatus, c.NValidBlanks, c.NOutOfRange, c.NBlankRepl, c.BlankDF, c.NSE,
        QStringLiteral("D"), W.NumRead);
    return c;
}

// Ranges were applied while parsing and failing sets removed, so the difference between sets read
// and sets left is the out-of-range count: 4 read and 3 kept give 1. A set with too small an N is
// counted in NBlankRepl but remains among the valid ones.
BlankCheck CheckParametricSD(const BlankWork& W)
{
    BlankCheck c;
    const int V = W.NumSets;
    c.NValidBlanks = V;
    c.NOutOfRange = W.NumRead - V;
    if (V > 0) {
        for (int s = 0; s < V; ++s) {
            const auto i = static_cast<std::size_t>(s);
            c.BlankDF += W.N[i] - 1;
            if (W.N[i] < 11)
                ++c.NBlankRepl;
            // The standard error test matters only if no set was dropped, since otherwise the
            // out-of-range refusal comes first and NSE is not consulted.
            if (V == W.NumRead && std::fabs(W.Mean[i]) > 5 * W.SD[i] / std::sqrt(double(W.N[i])))
                ++c.NSE;
        }
    }
    c.Message = MakePBlanksMessage(c.BStatus, c.NValidBlanks, c.NOutOfRange, c.NBlankRepl, c.BlankDF, c.NSE,
        QStringLiteral("S"), W.NumRead);
    return c;
}

// Pools the replicates of the sets, because the nonparametric analysis looks at values rather than
// specimens. A set with an out-of-range value adds nothing to the pool, but its count alone leads
// to refusal.
BlankCheck CheckNonparametric(const BlankWork& W)
{
    BlankCheck c;
    std::vector<double> values;
    for (int s = 1; s <= W.NumSets; ++s) {
        std::vector<double> x;
        int positive = 0;
        bool out = false;
        for (int r = 1; r <= W.NumRep; ++r) {
            const double v = W.Slot(s, r);
            if (IsMissing(v))
                continue;
            if (IsOutOfRange(v)) {
                out = true;
                break;
            }
            x.push_back(v);
            if (v > 0)
                ++positive;
        }
        if (out) {
            ++c.NOutOfRange;
            continue;
        }
        ++c.NValidBlanks;
        c.BlankDF += static_cast<int>(x.size());
        c.NSE += positive;
        values.insert(values.end(), x.begin(), x.end());
    }
    const int T = c.BlankDF;
    // These are the conditions MakeNPBlanksMessage tests before it looks at NBlankRepl. When the
    // calculation is skipped, one of those earlier refusals applies, so the outcome left unset
    // does not matter. The test for 50 values comes first and keeps T from being zero in the
    // divisions.
    if (T >= 50 && c.NOutOfRange == 0 && double(c.NSE) / T >= 0.1 && double(T - c.NSE) / T >= 0.1) {
        std::vector<int> index(values.size());
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i] = static_cast<int>(i) + 1;
        SortIndexByValue(0, T - 1, index, values);
        c.Nonpara = CalcNonpara(values);
        // Encodes the calculation's outcome in the form MakeNPBlanksMessage reads: 1 accepted, 0
        // when LoB itself failed, -1 for the remaining case of coinciding values.
        c.NBlankRepl = c.Nonpara.OK ? 1 : c.Nonpara.LoBFailed ? 0 : -1;
    }
    c.Message = MakeNPBlanksMessage(c.BStatus, c.NValidBlanks, c.NOutOfRange, c.NBlankRepl, c.BlankDF, c.NSE);
    return c;
}

BlankCheck CheckBlankWork(const BlankWork& W, bool Parametric, const BlankLimits& L)
{
    if (!Parametric)
        return CheckNonparametric(W);
    return W.DFType == QLatin1String("S") ? CheckParametricSD(W) : CheckParametricRaw(W, L);
}

// Works out the shape of the data, then fills the work by one of four paths: raw values or N, Mean
// and SD, each with sets as columns or as rows. The two-column layout goes to ParseExcel. The work
// is reset first, so nothing of an earlier import remains.
ParseOutcome ParseBlankText(QStringList& Lines, const BlankTextOptions& O, const BlankLimits& L, BlankWork& W)
{
    W = BlankWork {};
    W.DFType = O.ExcelFormat ? QStringLiteral("D") : O.DFType;
    W.NamesAsked = O.ReadNames;
    // Empties the caller's lines however the function is left, by a return or by an exception. The
    // list is used up by the call and cannot be parsed again.
    struct Clear {
        QStringList& l;
        ~Clear() { l.clear(); }
    } clearLines { Lines };
    if (O.ExcelFormat)
        return ParseExcel(Lines, O, L, W);
    const bool names = O.ReadNames;
    const bool sd = W.DFType == QLatin1String("S");
    const int lines = static_cast<int>(Lines.size());
    int F = 0, G = 0;
    // F counts the sets and G the replicates, from the line count and the first data line. With
    // sets as columns, a name row, 21 lines and 3 fields, G is 20 and F is 3. When sets are rows,
    // the name is the first field of each line and is taken off G instead.
    if (O.SetsDown) {
        G = lines - (names ? 1 : 0);
        const int first = names ? 1 : 0;
        F = first < lines ? CountFields(Lines[first], O.Separator) : 0;
    } else {
        F = lines;
        G = lines > 0 ? CountFields(Lines[0], O.Separator) - (names ? 1 : 0) : 0;
    }
    // Surplus sets are cut with a warning, since the sets kept are still whole. Surplus replicates
    // abort instead, as cutting them would change the sets themselves.
    if (F > BlankMaxSets) {
        F = BlankMaxSets;
        W.WarningStatus = 3;
    }
    if (!sd && G > BlankMaxReplicates)
        return Abort(5);
    if (F < 1 || G < 1)
        return Abort(6);
    if (sd && G != 3) {
        const QString x = O.SetsDown
            ? (names ? QStringLiteral("four rows containing Set Names followed by")
                     : QStringLiteral("three rows containing"))
            : (names ? QStringLiteral("four columns containing Set Names followed by")
                     : QStringLiteral("three columns containing"));
        return Message(StructureStart(O) + QStringLiteral("  Expecting precisely ") + x
            + QStringLiteral(" values of N, Mean and SD."));
    }
    const int nonNumeric = O.Clipboard ? 11 : 3;
    W.NumRead = F;
    try {
        if (!sd) {
            Reserve(W, F, G);
            for (int& n : W.N)
                n = G;
            if (O.SetsDown) {
                if (names) {
                    ImportLine line(Lines[0]);
                    for (int i = 0; i < F; ++i)
                        W.Names[static_cast<std::size_t>(i)] = NameField(line, O);
                }
                for (int r = 1; r <= G; ++r) {
                    ImportLine line(Lines[r - 1 + (names ? 1 : 0)]);
                    // Fields beyond F are ignored, and a line that ends early leaves the remaining
                    // sets without this replicate. The slot index steps by G per set: set 2,
                    // replicate 3 with G 20 goes to (2 - 1) * 20 + 3 - 1 = 22.
                    for (int i = 1; i <= F && !line.IsEmpty(); ++i) {
                        const FieldValue f = ConvertImportField(line.NextField(O.Separator));
                        if (f.Kind == FieldKind::NonNumeric)
                            return Abort(nonNumeric);
                        if (f.Kind == FieldKind::Value)
                            W.Slots[static_cast<std::size_t>((i - 1) * G + r - 1)]
                                = BlankRawValue(f.Value, L);
                    }
                }
            } else {
                for (int k = 1; k <= F; ++k) {
                    ImportLine line(Lines[k - 1]);
                    if (names)
                        W.Names[static_cast<std::size_t>(k - 1)] = NameField(line, O);
                    for (int r = 1; r <= G && !line.IsEmpty(); ++r) {
                        const FieldValue f = ConvertImportField(line.NextField(O.Separator));
                        if (f.Kind == FieldKind::NonNumeric)
                            return Abort(nonNumeric);
                        if (f.Kind == FieldKind::Value)
                            W.Slots[static_cast<std::size_t>((k - 1) * G + r - 1)]
                                = BlankRawValue(f.Value, L);
                    }
                }
            }
            return {};
        }
        Reserve(W, F, 3);
        std::vector<bool> accepted(static_cast<std::size_t>(F), false);
        if (O.SetsDown) {
            if (names) {
                ImportLine line(Lines[0]);
                for (int i = 0; i < F; ++i)
                    W.Names[static_cast<std::size_t>(i)] = NameField(line, O);
            }
            for (int r = 1; r <= 3; ++r) {
                // SDOrder holds one quantity code per row. With "231" the first row is the mean,
                // the second the SD and the third N.
                const QChar q = O.SDOrder.size() >= 3 ? O.SDOrder[r - 1] : QChar(QLatin1Char('0'));
                ImportLine line(Lines[r - 1 + (names ? 1 : 0)]);
                for (int i = 0; i < F; ++i) {
                    double x = BlankMissing;
                    if (!line.IsEmpty() && !DownSDValue(q, line.NextField(O.Separator), L, x))
                        return Abort(nonNumeric);
                    // N is stored as an int, which cannot hold the huge negative missing code.
                    // Zero stands in for it and fails the N > 1 test below, so the set is dropped.
                    StoreQuantity(
                        W, static_cast<std::size_t>(i), q, q == QLatin1Char('1') && IsMissing(x) ? 0 : x);
                }
            }
            for (int i = 0; i < F; ++i) {
                const auto si = static_cast<std::size_t>(i);
                // A set's three quantities arrive on different rows, so it can be judged only
                // after the loop. A missing SD needs no test of its own, because its code lies
                // below 1e-12.
                accepted[si]
                    = !IsMissing(W.Mean[si]) && W.N[si] > 1 && W.N[si] <= 9999999 && W.SD[si] >= 1e-12;
            }
        } else {
            for (int k = 0; k < F; ++k) {
                const auto sk = static_cast<std::size_t>(k);
                ImportLine line(Lines[k]);
                if (names)
                    W.Names[sk] = NameField(line, O);
                bool ok = true;
                // The first unacceptable quantity ends the row and drops the set. Fields after it
                // are not read, so a non-numeric text there does not abort the import.
                for (int j = 0; j < 3 && ok; ++j) {
                    const QChar q = O.SDOrder.size() >= 3 ? O.SDOrder[j] : QChar(QLatin1Char('0'));
                    const FieldValue f
                        = line.IsEmpty() ? FieldValue {} : ConvertImportField(line.NextField(O.Separator));
                    if (f.Kind == FieldKind::NonNumeric)
                        return Abort(nonNumeric);
                    double stored = 0;
                    ok = f.Kind == FieldKind::Value && AcrossSDAccepts(q, f.Value, L, stored);
                    if (ok)
                        StoreQuantity(W, sk, q, stored);
                }
                accepted[sk] = ok;
            }
        }
        CompactSD(W, accepted);
    } catch (const EMathError&) {
        // Values the blanks' arithmetic cannot take: the data are not valid.
        return Abort(1);
    } catch (const qel::EConvertError&) {
        return Abort(1);
    } catch (const std::bad_alloc&) {
        // More sets and replicates than there is room for.
        return Abort(1);
    }
    return {};
}

QString BlankTextSourceWords(const BlankTextOptions& O, bool Start)
{
    if (O.Clipboard)
        return Start ? QStringLiteral("The clipboard") : QStringLiteral("the clipboard");
    return QStringLiteral("Text file ") + O.FileName;
}

// The number of leading records the parser needs at most: replicates when sets are fields, sets
// when sets are records. ParseBlankTable refuses a table that holds fewer than this, unless the
// table itself is shorter.
int BlankTableRecordsUsed(bool SetsDown)
{
    return SetsDown ? BlankMaxReplicates : BlankMaxSets;
}

QString BlankDBSourceWords(const QString& Table)
{
    return QStringLiteral("database table \"") + Table + QLatin1Char('"');
}

// With SetsDown each numeric field is a set and each record a replicate; otherwise each record is
// a set. The fields to use are collected as indices in numeric, so non-numeric columns between
// them are stepped over when raw data are read.
ParseOutcome ParseBlankTable(
    const BlankDBTable& T, const BlankDBOptions& O, const BlankLimits& L, BlankWork& W, QString& Warning)
{
    W = BlankWork {};
    W.DFType = O.DFType;
    W.NamesAsked = O.ReadNames;
    const bool sd = O.DFType == QLatin1String("S");
    const QString Q = QLatin1Char('"') + O.Table + QLatin1Char('"');
    const QString structure = QStringLiteral("Database table ") + Q
        + QStringLiteral(" does not have the required structure.  Expecting precisely");
    const int fields = static_cast<int>(T.FieldNames.size());
    const int held = static_cast<int>(T.Records.size());
    // A negative RecordCount means the total is not known, and the records held are counted
    // instead. A known total may exceed the records held, which is how a larger table is
    // recognised without loading it whole.
    const int records = T.RecordCount >= 0 ? T.RecordCount : held;
    const auto fieldsOf
        = [fields](const std::vector<QVariant>& r) { return static_cast<int>(r.size()) == fields; };
    // The later code indexes these vectors and the records without further bounds tests. It relies
    // on one flag of each kind per field, enough records, and a value for each field in each
    // record.
    if (static_cast<int>(T.Numeric.size()) != fields || static_cast<int>(T.Nameable.size()) != fields
        || held < std::min(records, BlankTableRecordsUsed(O.SetsDown))
        || !std::all_of(T.Records.begin(), T.Records.end(), fieldsOf))
        return Abort(1);
    if (sd) {
        if (O.SetsDown && records != 3)
            return Message(structure + QStringLiteral(" three rows containing values of N, Mean and SD."));
        if (!O.SetsDown && O.ReadNames && fields != 4)
            return Message(structure
                + QStringLiteral(" four columns containing Set Names followed by values of N, Mean and SD."));
        if (!O.SetsDown && !O.ReadNames && fields != 3)
            return Message(structure + QStringLiteral(" three columns containing values of N, Mean and SD."));
    }
    bool names = O.ReadNames;
    const int firstField = (!O.SetsDown && O.ReadNames) ? 1 : 0;
    // Names that cannot be converted cost only the names: the import goes on with a warning.
    // firstField was set from the request and stays 1, so this column is still not taken for data.
    if (!O.SetsDown && O.ReadNames && !(fields > 0 && T.Nameable[0])) {
        Warning = QStringLiteral("The first column (field) in database table ") + Q
            + QStringLiteral(
                " does not have a data type that can be converted to Set Names.  Set Names will not be "
                "imported.");
        names = false;
    }
    int usedFields = fields;
    // The cut comes before the test for non-numeric columns, so such a column beyond the set limit
    // does not cause a refusal. Raw data are cut later, after their non-numeric fields have been
    // left out.
    if (sd && O.SetsDown && fields > BlankMaxSets) {
        usedFields = BlankMaxSets;
        W.WarningStatus = 3;
    }
    std::vector<int> numeric;
    for (int f = firstField; f < usedFields; ++f) {
        if (!T.Numeric[static_cast<std::size_t>(f)])
            continue;
        // With sets as records, each numeric field is a replicate. One more than the limit aborts
        // at once, matching the rule for text.
        if (!O.SetsDown && static_cast<int>(numeric.size()) == BlankMaxReplicates)
            return Abort(5);
        numeric.push_back(f);
    }
    if (records == 0 || numeric.empty())
        return Abort(1);
    if (O.SetsDown && records > BlankMaxReplicates)
        return Abort(5);
    int F = 0, G = 0;
    if (O.SetsDown) {
        // Raw data may skip a non-numeric column, but for N, Mean and SD each column is a set, and
        // leaving one out would lose it without notice.
        if (sd && static_cast<int>(numeric.size()) != usedFields - firstField)
            return Message(QStringLiteral("Database table ") + Q
                + QStringLiteral(
                    " contains one or more non-numeric columns (fields).  This is not allowed when "
                    "importing Sets of N, Mean and SD.  Reorganise the data and try again."));
        F = static_cast<int>(numeric.size());
        G = records;
    } else {
        F = records;
        G = static_cast<int>(numeric.size());
        if (sd && G != 3)
            return Abort(1);
    }
    if (F > BlankMaxSets) {
        F = BlankMaxSets;
        W.WarningStatus = 3;
    }
    W.NumRead = F;
    // NaN and minus infinity are Null, as in the data import of a table.
    const auto value = [](const QVariant& v, bool& null) {
        null = v.isNull() || !v.isValid();
        const double x = null ? 0.0 : v.toDouble();
        if (std::isnan(x) || x == -HUGE_VAL)
            null = true;
        return null ? 0.0 : x;
    };
    try {
        Reserve(W, F, sd ? 3 : G);
        if (names) {
            for (int k = 0; k < F; ++k) {
                // Field names serve as set names when sets are fields, looked up through numeric
                // so that skipped columns do not shift them. Otherwise the name is the record's
                // first value, and a null one gives an empty name.
                const QVariant n = O.SetsDown ? QVariant(T.FieldNames[numeric[static_cast<std::size_t>(k)]])
                                              : T.Records[static_cast<std::size_t>(k)][0];
                W.Names[static_cast<std::size_t>(k)] = n.isNull() ? QString() : CleanBlankName(n.toString());
            }
        }
        if (!sd) {
            for (int k = 0; k < F; ++k) {
                for (int r = 0; r < G; ++r) {
                    const QVariant& v = O.SetsDown
                        ? T.Records[static_cast<std::size_t>(r)]
                                   [static_cast<std::size_t>(numeric[static_cast<std::size_t>(k)])]
                        : T.Records[static_cast<std::size_t>(k)]
                                   [static_cast<std::size_t>(numeric[static_cast<std::size_t>(r)])];
                    bool null = false;
                    const double x = value(v, null);
                    // A null leaves the slot at the missing code from Reserve; it must not be
                    // stored as the 0.0 that the helper returns for it.
                    if (!null)
                        W.Slots[static_cast<std::size_t>(k * G + r)] = BlankRawValue(x, L);
                }
                W.N[static_cast<std::size_t>(k)] = G;
            }
            return {};
        }
        std::vector<bool> accepted(static_cast<std::size_t>(F), false);
        for (int k = 0; k < F; ++k) {
            const auto sk = static_cast<std::size_t>(k);
            bool ok = true;
            for (int j = 0; j < 3 && ok; ++j) {
                const QChar q = O.SDOrder.size() >= 3 ? O.SDOrder[j] : QChar(QLatin1Char('0'));
                const QVariant& v = O.SetsDown
                    ? T.Records[static_cast<std::size_t>(j)][static_cast<std::size_t>(numeric[sk])]
                    : T.Records[sk][static_cast<std::size_t>(numeric[static_cast<std::size_t>(j)])];
                bool null = false;
                const double x = value(v, null);
                double stored = 0;
                // A table uses the same limits for both orientations, so N is tested before
                // rounding here even when sets are fields. A null refuses the set.
                ok = !null && AcrossSDAccepts(q, x, L, stored);
                if (ok)
                    StoreQuantity(W, sk, q, stored);
            }
            accepted[sk] = ok;
        }
        CompactSD(W, accepted);
    } catch (const EMathError&) {
        // Values the blanks' arithmetic cannot take: the data are not valid.
        return Abort(1);
    } catch (const qel::EConvertError&) {
        return Abort(1);
    } catch (const std::bad_alloc&) {
        // More sets and replicates than there is room for.
        return Abort(1);
    }
    return {};
}

// Status 5 has its own wording because the replicate limit belongs to blanks, and status 4 gives
// an empty text. The rest is left to the general import messages.
QString ImportBlanksAbortText(int IStatus, const QString& FType)
{
    if (IStatus == 5)
        return QStringLiteral("No data were imported from ") + FType
            + QStringLiteral(": the data structure exceeds the limit of 500 replicates.");
    return IStatus == 4 ? QString() : ImportAbortText(IStatus, FType);
}

QString ImportBlanksWarningText(int IStatus, bool GotNames, const QString& FType)
{
    if (IStatus == 0 && GotNames)
        return {};
    QString text;
    // The lost names are reported first, and a status text can follow in the same message. Status
    // 3 without names thus gives both sentences, while status 0 returns just the first.
    if (!GotNames) {
        text = QStringLiteral(
            "An error occurred reading Set Names.  Program default names have been substituted.");
        if (IStatus == 0)
            return text;
        text += QLatin1Char(' ');
    }
    if (IStatus == 2)
        text += QStringLiteral("Data were successfully imported from ") + FType
            + QStringLiteral(", but a read error occurred before completion.");
    else if (IStatus == 3)
        text += QStringLiteral("Data were successfully imported from ") + FType
            + QStringLiteral(
                ", but the number of Sets exceeds the program upper limit (max: 10 Blank specimen Sets), "
                "i.e. data transfer was limited to the first 10 Sets.");
    return text;
}

// Tests whether the values survive being written in MaxCharacter characters and changes those that
// do not, listing each in the report. A value not kept becomes missing, and one that would only
// show as zero becomes exactly 0. For summary data the mean and SD are tested as rows 2 and 3,
// while N is left alone.
BlankCellReport FitBlankWork(BlankWork& W, int MaxCharacter)
{
    BlankCellReport report;
    const bool sd = W.DFType == QLatin1String("S");
    const auto judge = [&](int set, int row, double& v) {
        // Codes are no measured values and must not be judged or reported.
        if (IsMissing(v) || v <= BlankOutOfRange)
            return;
        const CellFit fit = JudgeCellValue(v, MaxCharacter);
        // A value under 1e-14 counts as zero already, so turning it into 0 is not worth a line in
        // the report.
        if (fit == CellFit::Kept || std::fabs(v) < 1e-14)
            return;
        const auto at = static_cast<std::size_t>(set - 1);
        const QString name = W.NamesAsked && W.GotNames && at < W.Names.size() ? W.Names[at] : QString();
        const QString line = DroppedValueLine(
            name.isEmpty() ? QStringLiteral("Set ") + QString::number(set) : name, set, row, true, v);
        (fit == CellFit::NotKept ? report.LeftOut : report.StoredAsZero) << line;
        v = fit == CellFit::NotKept ? BlankMissing : 0;
    };
    for (int s = 1; s <= W.NumSets; ++s) {
        if (sd) {
            const auto i = static_cast<std::size_t>(s - 1);
            judge(s, 2, W.Mean[i]);
            judge(s, 3, W.SD[i]);
            continue;
        }
        for (int r = 1; r <= W.NumRep; ++r)
            judge(s, r, W.Slots[static_cast<std::size_t>((s - 1) * W.NumRep + r - 1)]);
    }
    return report;
}

// Writes each set as its name followed by its fields, N, Mean and SD or the replicates, with a
// separator after each. A missing replicate becomes an empty field, so the number of fields per
// set stays fixed, as SplitSetDataText requires. MaxObs is only ever raised, so the caller's
// starting value counts too.
QString MakeSetDataText(const BlankWork& W, bool NamesRead, int MaxCharacter, double& MaxObs)
{
    const bool sd = W.DFType == QLatin1String("S");
    const auto number = [MaxCharacter](double x) {
        // The text is cut, not rounded, to the cell width: 1.5 with MaxCharacter 10 becomes
        // 1.50000000.
        return FormatFloat(QStringLiteral("0.00000000000000"), x).left(MaxCharacter);
    };
    QString text;
    for (int s = 1; s <= W.NumSets; ++s) {
        const QString& name = W.Names[static_cast<std::size_t>(s - 1)];
        text
            += (NamesRead && !name.isEmpty() ? name : QStringLiteral("Set ") + QString::number(s)) + FieldSep;
        if (sd) {
            const auto i = static_cast<std::size_t>(s - 1);
            text += QString::number(W.N[i]) + FieldSep + number(W.Mean[i]) + FieldSep + number(W.SD[i])
                + FieldSep;
            MaxObs = std::max({ MaxObs, std::fabs(W.Mean[i]), W.SD[i] });
            continue;
        }
        for (int r = 1; r <= W.NumRep; ++r) {
            const double v = W.Slot(s, r);
            if (!IsMissing(v)) {
                text += number(v);
                MaxObs = std::max(MaxObs, std::fabs(v));
            }
            text += FieldSep;
        }
    }
    // The final separator is dropped unless the last field is empty. In that case it must stay,
    // because SplitSetDataText stops when its text is used up and would otherwise miss the empty
    // field and refuse the data for a wrong count.
    if (!text.endsWith(QString(FieldSep) + FieldSep))
        text.chop(1);
    return text;
}

// Fills either the parametric or the nonparametric fields of Work and leaves the other group
// alone, but NumBlanks is shared and takes the count of the latest call. Names are used only if
// they were both asked for and obtained; otherwise the text numbers the sets.
void StoreBlankWork(const BlankWork& W, bool Parametric, int MaxCharacter, TLoBLoD& Work)
{
    const bool named = W.NamesAsked && W.GotNames;
    if (Parametric) {
        Work.NumPSets = W.NumSets;
        // Summary sets store three fields each, N, Mean and SD, so the replicate count has to be 3
        // for the text to split correctly.
        Work.NumPRep = W.DFType == QLatin1String("S") ? 3 : W.NumRep;
        Work.PSetNames = named;
        Work.BlankPType = W.DFType;
        Work.BlankPData = MakeSetDataText(W, named, MaxCharacter, Work.PMaxObs);
    } else {
        Work.NumNPSets = W.NumSets;
        Work.NumNPRep = W.NumRep;
        Work.NPSetNames = named;
        Work.BlankNPType = QStringLiteral("D");
        Work.BlankNPData = MakeSetDataText(W, named, MaxCharacter, Work.NPMaxObs);
    }
    Work.NumBlanks = W.NumRead;
}

bool SplitSetDataText(const QString& Text, int Sets, int Rep, BlankSetData& Data)
{
    Data = {};
    QStringList fields;
    QString rest = Text;
    while (!rest.isEmpty())
        fields << NextField(rest, FieldSep);
    // Each set takes one name and Rep cells, so 2 sets of 3 need 8 fields. Another count returns
    // false with Data empty, and the indexing below relies on the match. Widening Sets first keeps
    // the product from overflowing an int.
    if (Sets < 0 || Rep < 0 || fields.size() != qsizetype(Sets) * (Rep + 1))
        return false;
    qsizetype k = 0;
    for (int s = 0; s < Sets; ++s) {
        Data.Names << fields[k++];
        QStringList cells;
        // The stored text is turned to the local decimal sign here, because CheckExistingBlanks
        // passes the cells to a conversion from text.
        for (int r = 0; r < Rep; ++r)
            cells << LocalizeDecimalSeparator(fields[k++]);
        Data.Cells.push_back(cells);
    }
    return true;
}

// Tests stored blanks against the limits of the present variance function; Part 1 is the
// parametric data and another value the nonparametric. Only limits that move with that function
// are tested, so the fixed upper bound and the replicate counts are not looked at again. Text that
// cannot be split or read fails as well.
bool CheckExistingBlanks(const TLoBLoD& B, int Part, const BlankLimits& L)
{
    const bool p = Part == 1;
    BlankSetData d;
    if (!SplitSetDataText(
            p ? B.BlankPData : B.BlankNPData, p ? B.NumPSets : B.NumNPSets, p ? B.NumPRep : B.NumNPRep, d))
        return false;
    for (const QStringList& cells : d.Cells) {
        if (p && B.BlankPType == QLatin1String("S")) {
            double mean = 0;
            // The second cell is the mean, following the order N, Mean, SD written by
            // MakeSetDataText. The size test comes first, so the cell exists when it is read.
            if (cells.size() < 2 || !TryStrToFloat(cells[1], mean) || mean < L.MeanFloor || !(mean < L.UMin))
                return false;
            continue;
        }
        double sum = 0;
        int n = 0;
        for (const QString& c : cells) {
            // An empty cell is a missing replicate and counts neither towards the sum nor towards
            // n.
            if (c.isEmpty())
                continue;
            double v = 0;
            if (!TryStrToFloat(c, v) || v < L.ValueFloor)
                return false;
            sum += v;
            ++n;
        }
        // The mean is limited for parametric data only. The test for n being 0 comes first and
        // prevents a division by zero for a set without values.
        if (p && (n == 0 || sum / n < L.MeanFloor || !(sum / n < L.UMin)))
            return false;
    }
    return true;
}

// Names only the limits that CheckExistingBlanks applies to the kind of data: replicates and means
// for raw parametric sets, means alone for summary sets, replicates alone for nonparametric ones.
// The two functions must be changed together.
QString ExistingBlanksText(bool Parametric, const QString& PType)
{
    const QString replicate
        = QStringLiteral("All blank specimen replicate values must satisfy,\r-0.025*MaxRep < Value < "
                         "9999999\rwhere MaxRep is the "
                         "largest replicate value in the current variance function file.\r\r");
    const QString mean = QStringLiteral(
        "All blank specimen mean values must satisfy,\r-0.025Umax < Value < Umin\rwhere Umin and Umax are, "
        "respectively, the smallest and largest mean values in the current variance function file.\r\r");
    const QString head = QStringLiteral("The blanks data do not satisfy program requirements (one or more ");
    QString text;
    if (Parametric && PType == QLatin1String("D"))
        text = head + QStringLiteral("out-of-range replicate values or mean values).\r\r") + replicate + mean;
    else if (Parametric)
        text = head + QStringLiteral("out-of-range mean values).\r\r") + mean;
    else
        text = head + QStringLiteral("out-of-range replicate values).\r\r") + replicate;
    return text
        + QStringLiteral(
            "The blanks data satisfied requirements when originally imported which indicates that the "
            "underlying variance function data must have been subsequently modified.  You will need to "
            "either revise the variance function data, and re-estimate, or import revised blanks data.");
}

} // namespace qel::lob
