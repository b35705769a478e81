/*
 * Words the boxes of an import: refusals, the blank-specimen verdict, warnings about edited or
 * truncated data, and the questions asked before an open file is closed. A status or index number
 * picks the text and counts complete it. MakeBlankMessage does more than word its result, as it
 * also rounds the shift and decides acceptance. For warnings, ImportWarningBox takes the box put
 * together from StatusSentence, FBMessage and EditingDetails and adds the caller's text about
 * cells. Many pieces begin with two spaces or end without a full stop because they are joined
 * directly to their neighbours.
 */
#include "datafiles/ImportMessages.h"

#include "numeric/NumberFormat.h"
#include "settings/AnalysisRecords.h"

namespace qel {

namespace {

// A lone carriage return is the line break in these texts; a doubled one leaves an empty line
// between paragraphs. ListedValueLines gets its break from the caller instead.
const QString CR = QStringLiteral("\r");
const QString TryAgain = QStringLiteral("Please correct your data and try again.");

QString Num(int n)
{
    return QString::number(n);
}

// For a count that opens a sentence; word below is for a count inside one. The two names differ
// only in case, so a mix-up still compiles.
QString Word(int n)
{
    return NumberToWord(n, true);
}

QString word(int n)
{
    return NumberToWord(n, false);
}

} // namespace

// FType names the data source and is set into the sentence as it stands; for status 6 it even
// opens the sentence, so it needs a form that can. The clipboard texts, 10 and 11, do not use it.
// These status numbers are not those of StatusSentence: 2 is a possible wrong order of N, Mean and
// SD here, but a read error there. A status without a text gives an empty string.
QString ImportAbortText(int IStatus, const QString& FType)
{
    switch (IStatus) {
    case 1:
        return QStringLiteral("Unable to read valid data from ") + FType + QStringLiteral(".");
    case 2:
        return QStringLiteral("Unable to read valid data from ") + FType
            + QStringLiteral(
                ".  The order specified for the N, Mean and SD values may not have been correct.");
    case 3:
        return QStringLiteral("A non-numeric value was encountered where data was expected in ") + FType
            + QStringLiteral(
                ".  View the file contents and ensure that data orientation, presence or absence "
                "of Set Names, field separator and text delimiter characters are all correctly "
                "specified.");
    case 4:
        return QStringLiteral("Data were successfully imported from ") + FType
            + QStringLiteral(
                ", but the Set sizes are too large for appending to the current Sets x Replicates "
                "grid structure.  Refer to on-line help topic \"General Importing "
                "Considerations\" for more information.");
    case 5:
        return QStringLiteral("Data were successfully imported from ") + FType
            + QStringLiteral(", but the data structure exceeds the limit of 50000 replicates.");
    case 6:
        return FType + QStringLiteral(" does not contain data.");
    case 10:
        return QStringLiteral("The clipboard does not contain text.");
    case 11:
        return QStringLiteral(
            "The clipboard contained a non-numeric character where numeric data was expected.  "
            "View the clipboard contents and ensure that data orientation and the presence or "
            "absence of Set Names are correctly specified.");
    default:
        return QString();
    }
}

// Indexes 1 to 3 serve replicate data and state the rule for values and means; 4 and 5 serve SD
// data, which have no replicates to count, and state the rule for means alone. The two numbers
// matter for index 3 only, where they are the 0 or 1 flags from RangePasses.
QString MakeImportMessage(int MIndex, int MNumeric1, int MNumeric2)
{
    const QString both = QStringLiteral(
        "  The program requires at least 50% of replicate values and 50% of set mean values > 0.");
    const QString means = QStringLiteral("  The program requires at least 50% of set mean values > 0.");
    const QString aborted = QStringLiteral("Importing has been aborted.  ");
    QString text;
    switch (MIndex) {
    case 1:
        text = aborted + QStringLiteral("All replicate values are zero or negative.") + both;
        break;
    case 2:
        text = aborted + QStringLiteral("All set mean values are zero or negative.") + both;
        break;
    case 3:
        // The last branch takes whatever is not exactly one flag, so it also serves as the text
        // for both flags set.
        if (MNumeric1 == 1 && MNumeric2 == 0)
            text = aborted + QStringLiteral("More than 50% of valid replicate values are zero or negative.")
                + both;
        else if (MNumeric1 == 0 && MNumeric2 == 1)
            text = aborted + QStringLiteral("More than 50% of set mean values are zero or negative.") + both;
        else
            text = aborted
                + QStringLiteral(
                    "More than 50% of valid replicate values and more than 50% of set mean values "
                    "are zero or negative.")
                + both;
        break;
    case 4:
        text = aborted + QStringLiteral("All set mean values are zero or negative.") + means;
        break;
    case 5:
        text = aborted + QStringLiteral("More than 50% of set mean values are zero or negative.") + means;
        break;
    default:
        return QString();
    }
    return text + CR + CR + TryAgain;
}

// Indexes 1 to 5 belong to replicate data and 11 to 15 to SD data. MNumeric1 is the count that
// fell short, such as sets or degrees of freedom; MNumeric2 is the number of imported sets for 1
// and 11, and the number of discarded items for 5 and 15. An unknown index gives an empty string,
// without the general lead.
QString MakeNonBlankMessage(int MIndex, int MNumeric1, int MNumeric2, int NumBlanks)
{
    // Continues a clause that ends in "-0.025Max," and closes the bracket opened there, so it fits
    // only behind such a clause.
    const QString maxNote = QStringLiteral(" where Max is the largest non-blank replicate value).");
    QString piece;
    switch (MIndex) {
    case 1:
    case 11:
        // The number is imported sets minus blanks, so its sign tells the cases apart: 3 sets with
        // 5 blanks give -2 and the text that the blanks exceed the sets, while 5 sets with 5
        // blanks give 0.
        if (MNumeric1 < 0)
            piece = QStringLiteral("  The specified number of blanks (") + Num(NumBlanks)
                + QStringLiteral(") exceeds the number of imported data sets (") + Num(MNumeric2)
                + QStringLiteral(").");
        else if (MNumeric1 > 0)
            piece = QStringLiteral("  The import data has only one non-blank data set.");
        else
            piece = QStringLiteral("  The import data has no non-blank data sets.");
        break;
    case 2:
        piece = QStringLiteral("  All non-blank replicate values are <= 0 or are null values.");
        break;
    case 3:
        // NonBlankRejected sends 10000 when no non-blank mean is positive, and that is tested
        // before the count is put into words. A lone valid set with a mean <= 0 therefore reads as
        // "all", not as "one".
        if (MNumeric1 == 1)
            piece = QStringLiteral("  One non-blank data set has a mean value <= 0.");
        else if (MNumeric1 > 9998)
            piece = QStringLiteral("  All non-blank data sets have mean values <= 0.");
        else
            piece = QStringLiteral("  ") + Word(MNumeric1)
                + QStringLiteral(" non-blank data sets have mean values <= 0.");
        break;
    case 4:
        piece = (MNumeric1 != 0 ? QStringLiteral("  Only one non-blank data set is valid")
                                : QStringLiteral("  All non-blank data sets are invalid"))
            + QStringLiteral(" (validity requires at least two replicates with values >= -0.025Max,")
            + maxNote;
        break;
    case 5:
    case 15:
        // Without discarded items the shortfall is stated plainly. Otherwise the word "valid" and
        // a note are added, because the discards may be what took the data below 60 degrees of
        // freedom.
        if (MNumeric2 == 0) {
            piece = QStringLiteral("  The non-blank data sets contribute only ") + Num(MNumeric1)
                + QStringLiteral(" degrees-of-freedom.");
            break;
        }
        piece = QStringLiteral("  The valid non-blank data sets contribute only ") + Num(MNumeric1)
            + QStringLiteral(" degrees-of-freedom");
        // The discarded items are replicates for index 5 and sets for index 15, so the index and
        // singular or plural together select one of four notes.
        if (MIndex == 5 && MNumeric2 == 1)
            piece
                += QStringLiteral(" (note that one replicate was discarded because of an out-of-range value; "
                                  "< -0.025Max,")
                + maxNote;
        else if (MIndex == 5)
            piece += QStringLiteral(" (note that ") + word(MNumeric2)
                + QStringLiteral(" replicates were discarded because of out-of-range values; < -0.025Max,")
                + maxNote;
        else if (MNumeric2 == 1)
            piece += QStringLiteral(
                " (note that one set was discarded because of out-of-range or missing values).");
        else
            piece += QStringLiteral(" (note that ") + word(MNumeric2)
                + QStringLiteral(" sets were discarded because of out-of-range or missing values).");
        break;
    case 12:
        // The caller sends a number below 2, so a value other than zero can be worded as one set.
        piece = MNumeric1 != 0 ? QStringLiteral("  The import data has only one valid non-blank data set.")
                               : QStringLiteral("  The import data has no valid non-blank data sets.");
        break;
    case 14:
        piece = MNumeric1 != 0
            ? QStringLiteral(
                "  Only one non-blank data set is valid (validity requires N >= 2, Mean > 0 and SD > 0")
            : QStringLiteral(
                "  All non-blank data sets are invalid (validity requires N >= 2, Mean > 0 and SD > 0).");
        break;
    default:
        return QString();
    }
    // The general rule comes first and the particular finding after it; the pieces above start
    // with two spaces so that they follow its full stop directly.
    return QStringLiteral(
               "Importing has been aborted.  When blank specimens have been indicated, which implies "
               "estimation of Limit of Blank and Limit of Detection, the program also requires at "
               "least two valid non-blank data sets, with all set mean values > 0, collectively "
               "contributing at least 60 degrees-of-freedom.")
        + piece + CR + CR + TryAgain;
}

// Trimming removes any padding from the formatted number, and the single space in front belongs to
// the result. Callers therefore join it straight to the word before.
QString FormatShiftText(double value)
{
    return QStringLiteral(" ") + FormatGeneral(value, 10).trimmed();
}

namespace {

// The note for out-of-range blanks already ends with the request to correct the data, so it takes
// the place of TryAgain instead of being added to it.
QString BlankRequirements(int NOutOfRange)
{
    // Empty rows become empty lines, and the last one sets off the closing sentence. Neighbouring
    // literals without a comma between them form one row, as in the variability rule, so a comma
    // added there would split the sentence over two lines. The rows are read as Latin-1.
    static const char* const Rows[] = {
        "",
        "Blank specimen data set(s) must occupy the top-most data row(s) or the left-most data column(s).",
        "",
        "Each individual blank specimen must contribute at least 10 degrees-of-freedom (ie. N > 10).",
        "",
        "Collectively, the blank specimen(s) must contribute at least 30 degrees-of-freedom.",
        "",
        " All blank specimen replicate values must satisfy,",
        "-0.025*MaxRep < Value < 9999999",
        "where MaxRep is the largest replicate value in the non-blank data sets.",
        "",
        "All blank specimen mean values must satisfy,",
        "-0.025Umax < Value < Umin",
        "where Umin and Umax are, respectively, the smallest and largest non-blank mean values.",
        "",
        "Blank specimen replicates must show variability, ie. variance > 0 (or SD > 0 if data are imported "
        "as N, "
        "Mean and SD values).",
        "",
        "All blank specimen mean values must be within five standard errors of zero.",
        "",
    };
    QString r = QStringLiteral("  Blank specimen requirements are as follows:") + CR;
    for (const char* row : Rows)
        r += QString::fromLatin1(row) + CR;
    if (NOutOfRange <= 0)
        return r + TryAgain;
    return r
        + QStringLiteral(
            "Note that out-of-range blanks values might be related to the particular values of MaxRep, "
            "Umin and Umax in the non-blank data sets.  It would therefore be worth examining the "
            "non-blank data as well as the blanks data.  Please correct your data and try again.");
}

} // namespace

// Turns the counts of a blank check into both verdict and report. BAdjust and BStatus are outputs:
// a positive shift is rounded here, and BlankCheckRaw and BlankCheckSD keep the rounded number in
// the session, so the amount shown to the user is the one applied. A negative BAdjust means no
// shift and passes through unchanged.
QString MakeBlankMessage(int& BStatus, const BlankCheckCounts& c, double& BAdjust, const QString& DFType)
{
    if (BAdjust > 0)
        BAdjust = RoundUpTwoDigits(BAdjust);
    const int B = c.NumBlanks;
    const bool raw = DFType == QLatin1String("D");
    QString text = B == 1
        ? QStringLiteral("The incoming data has been specified to include one blank specimen.")
        : QStringLiteral("The incoming data has been specified to include ") + word(B)
            + QStringLiteral(" blank specimens.");
    BStatus = 0;
    // Exactly the opposite of the failure chain below: if this holds, none of its branches is
    // taken. The text on the upward adjustment and an abort reason can therefore not appear
    // together. Change a limit in both places.
    const bool pass = c.NOutOfRange == 0 && c.NBlankRepl == 0 && c.BlankDF >= 30 && c.NSE == 0;
    if (pass && BAdjust > 0) {
        // The wording follows what is shifted: replicate values for "D" data, set means for SD
        // data.
        text += raw ? QStringLiteral("  Note that all imported replicate values have been adjusted upward by")
                + FormatShiftText(BAdjust)
                + QStringLiteral(" which ensures that all set mean values are > 0.")
                    : QStringLiteral("  Note that all imported set mean values have been adjusted upward by")
                + FormatShiftText(BAdjust) + QStringLiteral(" which ensures that all mean values are > 0.");
        text += QStringLiteral(
            "  It is assumed that the main intention is Limit of Blank and Limit of Detection "
            "calculations and the upward adjustment of the data guarantees the availability of "
            "all variance functions offered by the program. Limit of Blank and Limit of "
            "Detection calculations will take account of the upward adjustment.");
    }
    const QString L1 = QStringLiteral(
        "  However the import process has been aborted because the blank specimen data are invalid");
    const QString L2 = QStringLiteral("  However the import process has been aborted because the blank "
                                      "specimen data do not satisfy program "
                                      "requirements");
    const QString missing
        = raw ? QStringLiteral("out-of-range or missing values") : QStringLiteral("out-of-range values");
    // The order of the branches is the order of the rules, and only the first broken one is named.
    // With several blanks the text tells one, all or a number of them apart; with a single blank
    // the shorter lead L1 serves.
    QString failure;
    if (c.NOutOfRange > 0) {
        if (B == 1)
            failure = L1 + QStringLiteral(" (one or more ") + missing + QStringLiteral(").");
        else if (c.NOutOfRange == 1)
            failure = L2 + QStringLiteral(" (one blank specimen data set contains ") + missing
                + QStringLiteral(").");
        else if (c.NOutOfRange == B)
            failure = L2 + QStringLiteral(" (all blank specimen data sets contain ") + missing
                + QStringLiteral(").");
        else
            failure = L2 + QStringLiteral(" (") + word(c.NOutOfRange)
                + QStringLiteral(" blank specimen data sets contain ") + missing + QStringLiteral(").");
    } else if (c.NBlankRepl > 0 || (B == 1 && c.BlankDF < 30)) {
        // With one blank its own degrees of freedom are also the collective ones, so both
        // shortfalls share this text: 20 replicates pass the limit for a single specimen but give
        // 19, which is below 30.
        if (B == 1)
            failure = L1 + QStringLiteral(" (contribute < 30 degrees-of-freedom).");
        else if (c.NBlankRepl == 1)
            failure = L2 + QStringLiteral(" (one specimen contributes < 10 degrees-of-freedom).");
        else if (c.NBlankRepl == B)
            failure = L2 + QStringLiteral(" (all specimens contribute < 10 degrees-of-freedom).");
        else
            failure = L2 + QStringLiteral(" (") + word(c.NBlankRepl)
                + QStringLiteral(" specimens contribute < 10 degrees-of-freedom).");
    } else if (c.BlankDF < 30) {
        // Reached with two or more blanks that are each large enough but too few together: two
        // blanks of 11 replicates give 10 + 10 = 20, while three give 30 and pass.
        failure = L2 + QStringLiteral(" (collectively they contribute only ") + Num(c.BlankDF)
            + QStringLiteral(" degrees-of-freedom).");
    } else if (c.NSE > 0) {
        if (B == 1)
            failure = L1
                + QStringLiteral(" (the mean value differs from zero by more than five standard errors).");
        else if (c.NSE == 1)
            failure = L2
                + QStringLiteral(" (one mean value differs from zero by more than five standard errors).");
        else if (c.NSE == B)
            failure = L2
                + QStringLiteral(" (all mean values differ from zero by more than five standard errors).");
        else
            failure = L2 + QStringLiteral(" (") + word(c.NSE)
                + QStringLiteral(" mean values differ from zero by more than five standard errors).");
    }
    if (!failure.isEmpty()) {
        // Must stay equal to ImportCheckRejected, which the blank checks return for their own
        // refusals; a caller sees both as the same result.
        BStatus = 20;
        text += failure + BlankRequirements(c.NOutOfRange);
    }
    return text;
}

namespace {

// Words why reading stopped early: 2 is a read error, 3 a volume beyond the grid, and 5 a Sets x
// Replicates structure or an append that does not fit. Other statuses, 0 among them, give an empty
// string, which WarningBoxOfTheChecks can append without harm to the text.
QString StatusSentence(const ImportWarningInput& in)
{
    const QString& F = in.FType;
    const bool add = in.DataStore == QLatin1String("Add");
    const QString terminated = QStringLiteral("  ie. data transfer was terminated before completion.");
    if (in.IStatus == 2)
        return QStringLiteral("Data were successfully imported from ") + F
            + QStringLiteral(", but a read error occurred before completion.");
    if (in.IStatus == 3) {
        if (in.DFType == QLatin1String("D"))
            return QStringLiteral("Data were successfully imported from ") + F
                + QStringLiteral(
                    ", but the volume exceeds the capacity of a grid (max: 100000 Sets or 200000 "
                    "observations),  ie. data transfer was terminated before completion.");
        if (in.DFType == QLatin1String("S"))
            return QStringLiteral("Sets of N, Mean and SD were successfully imported from ") + F
                + QStringLiteral(", but the volume exceeds the capacity of a grid (max: 100000 Sets),")
                + terminated;
        if (in.DFType == QLatin1String("R"))
            return QStringLiteral("Pairs of X, Y values were successfully imported from ") + F
                + QStringLiteral(", but the volume exceeds the capacity of a grid (max: 100000 pairs),")
                + terminated;
        return QString();
    }
    if (in.IStatus != 5)
        return QString();
    // For replicates the remedy differs with the store: a new or replacing import breaks the limit
    // by itself, while an append breaks it together with the sets already in the grid.
    if (in.DFType == QLatin1String("D") && !add)
        return QStringLiteral("Data were successfully imported from ") + F
            + QStringLiteral(
                ", but the required Sets x Replicates structure exceeds the capacity of a grid (Sets x "
                "Replicates = 200000 maximum),  ie. data transfer was terminated before completion.");
    if (in.DFType == QLatin1String("D"))
        return QStringLiteral("Data were successfully imported from ") + F
            + QStringLiteral(
                ", but the required Sets x Replicates structure means that they cannot all be "
                "appended to the current grid,  ie. data transfer was terminated before completion.");
    const QString noSpace = QStringLiteral(", but there is insufficient space in the grid to append all of "
                                           "them,  ie. data transfer was terminated "
                                           "before completion.");
    if (in.DFType == QLatin1String("S") && add)
        return QStringLiteral("Sets of N, Mean and SD were successfully imported from ") + F + noSpace;
    if (in.DFType == QLatin1String("R") && add)
        return QStringLiteral("Pairs of X, Y values were successfully imported from ") + F + noSpace;
    return QString();
}

// Describes the edits by data type, because the counters change meaning: NOver holds discarded
// sets for SD data but capped values for "D" and "R". NZero holds values below the negative floor,
// and NRej holds replicate sets dropped for their mean. A count outside the range tested for it
// yields no sentence.
QString EditingDetails(const ImportWarningInput& in)
{
    QString t;
    const QString minRep = QStringLiteral(" (allowed minimum: -0.025MaxRep, where MaxRep is the largest "
                                          "replicate value in the imported data).");
    const QString minMean = QStringLiteral(" because the set mean value was less than the allowed minimum "
                                           "(allowed minimum: -0.025Umax, where Umax is "
                                           "the largest mean value in the imported data).");
    const QString minMeans = QStringLiteral(" because the set means were less than the allowed minimum "
                                            "(allowed minimum: -0.025Umax, where Umax is the "
                                            "largest mean value in the imported data).");
    if (in.DFType == QLatin1String("S") && in.NOver >= 1 && in.NOver <= 100000) {
        t += in.NOver == 1
            ? QStringLiteral("  One imported set was discarded because of missing or out-of-range values.")
            : QStringLiteral("  ") + Word(in.NOver)
                + QStringLiteral(" imported sets were discarded because of missing or out-of-range values.");
        // The conditions stand on lines of their own with an empty line between them, and Umax is
        // explained last because the Mean condition refers to it.
        t += QStringLiteral(
                 "  An entry for each of N, Mean and SD must be present and the values must satisfy;")
            + CR + CR + QStringLiteral("N >= 2") + CR + CR + QStringLiteral("-0.025Umax < Mean < 9999999")
            + CR + CR + QStringLiteral("0 < SD < 9999999") + CR + CR
            + QStringLiteral("where Umax is the largest valid mean value in the imported data.");
    }
    if (in.DFType == QLatin1String("D")) {
        if (in.NZero == 1)
            t += QStringLiteral("  One negative value was less than the allowed minimum and was discarded")
                + minRep;
        else if (in.NZero >= 2 && in.NZero <= 200000)
            t += QStringLiteral("  ") + Word(in.NZero)
                + QStringLiteral(" negative values were less than the allowed minimum and were discarded")
                + minRep;
        // The sentence on sets follows the one on values, so it opens with "In addition" only when
        // values were discarded as well; the count then stands inside the sentence and takes the
        // lower-case form.
        const bool more = in.NZero > 0;
        if (in.NRej == 1)
            t += (more ? QStringLiteral(
                      "  In addition, one set was discarded (ie. all replicate values discarded)")
                       : QStringLiteral("  One set was discarded (ie. all replicate values discarded)"))
                + minMean;
        else if (in.NRej >= 2 && in.NRej <= 200000)
            t += (more ? QStringLiteral("  In addition, ") + word(in.NRej)
                       : QStringLiteral("  ") + Word(in.NRej))
                + QStringLiteral(" sets were discarded (ie. all associated replicate values discarded)")
                + minMeans;
    }
    if (in.DFType == QLatin1String("R")) {
        const QString maxNote = QStringLiteral(
            " (allowed minimum: -0.025*Max where Max is the largest X or Y-value, as appropriate).");
        if (in.NZero == 1)
            t += QStringLiteral("  One negative value was less than the allowed minimum and was discarded")
                + maxNote;
        else if (in.NZero >= 2 && in.NZero <= 200000)
            t += QStringLiteral("  ") + Word(in.NZero)
                + QStringLiteral(" negative values were less than the allowed minimum and were discarded")
                + maxNote;
    }
    // SD data are left out because their NOver was already reported above as discarded sets;
    // without this test those sets would be reported again as capped values.
    if (in.DFType == QLatin1String("D") || in.DFType == QLatin1String("R")) {
        if (in.NOver == 1)
            t += QStringLiteral("  One out-of-range imported value was right-censored to 9999999.99999999.");
        else if (in.NOver >= 2 && in.NOver <= 200000)
            t += QStringLiteral("  ") + Word(in.NOver)
                + QStringLiteral(" out-of-range imported values were right-censored to 9999999.99999999.");
    }
    return t;
}

} // namespace

namespace {

// Builds the text in a fixed order: failed Set Names, how reading ended, the blank-specimen
// report, then the edits. Each part adds its separator only when something stands before it. An
// import without anything to report gives a default box, and ImportWarningBox then checks for the
// kind None.
ImportBox WarningBoxOfTheChecks(const ImportWarningInput& in)
{
    const bool nothingEdited = in.NZero == 0 && in.NOver == 0 && in.NRej == 0;
    const bool quiet = in.IStatus == 0 && nothingEdited && in.LoBMetric == 0;
    if (quiet && in.GotNames)
        return {};
    QString text;
    if (!in.GotNames) {
        text = QStringLiteral(
            "An error occurred reading Set Names.  Program default names have been substituted.");
        // With names as the sole problem the text ends here, before the empty line that would
        // separate it from a following part.
        if (quiet)
            return { ImportBoxKind::Warning, text };
        text += CR + CR;
    }
    text += StatusSentence(in);
    if (in.LoBMetric == 1) {
        if (in.IStatus > 0)
            text += CR + CR;
        text += in.FBMessage;
    }
    if (nothingEdited) {
        // The milder kind is for an accepted blank-specimen report that stands alone. A reading
        // status, failed names or an edit turns the box into a warning.
        const bool information = in.IStatus == 0 && in.LoBMetric == 1 && in.GotNames;
        return { information ? ImportBoxKind::Information : ImportBoxKind::Warning, text };
    }
    // The lead depends on what is already in the text. In the first case nothing is, so it stands
    // alone; after failed names, "In addition" continues the paragraph just opened. The third lead
    // speaks of non-blank data because BlankCheckRaw discards values only in the sets after the
    // blanks; the last one follows a sentence on how reading ended.
    if (in.IStatus == 0 && in.LoBMetric == 0 && in.GotNames)
        text = QStringLiteral("The following data editing was required;");
    else if (in.IStatus == 0 && in.LoBMetric == 0)
        text += QStringLiteral("  In addition, the following data editing was required;");
    else if (in.LoBMetric != 0 || in.IStatus < 1)
        text += CR + CR
            + QStringLiteral("In addition, the following editing of non-blank specimen data was required;");
    else
        text += CR + CR + QStringLiteral("In addition, the following data editing was required;");
    text += EditingDetails(in);
    return { ImportBoxKind::Warning, text };
}

} // namespace

// Values that do not fit their cells always make the box a warning, even when the checks had
// nothing to say or only information. Their text comes last, after an empty line if another text
// precedes it.
ImportBox ImportWarningBox(const ImportWarningInput& in)
{
    const ImportBox box = WarningBoxOfTheChecks(in);
    if (in.CellsText.isEmpty())
        return box;
    if (box.Kind == ImportBoxKind::None)
        return { ImportBoxKind::Warning, in.CellsText };
    return { ImportBoxKind::Warning, box.Text + CR + CR + in.CellsText };
}

// Each line is preceded by the break, so the result starts with one; callers that put a break of
// their own in front get an empty line before the list. Ten lines are shown in full, while 13 give
// the first ten and "... and 3 more."
QString ListedValueLines(const QStringList& lines, const QString& LineBreak)
{
    constexpr int Listed = 10;
    QString text;
    for (qsizetype i = 0; i < lines.size() && i < Listed; ++i)
        text += LineBreak + lines[i];
    if (lines.size() > Listed)
        text += LineBreak + QStringLiteral("... and %1 more.").arg(lines.size() - Listed);
    return text;
}

// Values left out come before values stored as zero, with an empty line between the two lists when
// both exist. Two empty lists give an empty text, which makes ImportWarningBox return the box of
// the checks unchanged.
QString ImportCellsText(
    const QString& FType, int Width, const QStringList& LeftOut, const QStringList& StoredAsZero)
{
    QString text;
    if (!LeftOut.isEmpty())
        text
            = QStringLiteral("Some values imported from %1 cannot be shown in %2 characters without changing "
                             "them.  Their cells have been left empty:")
                  .arg(FType)
                  .arg(Width)
            + CR + ListedValueLines(LeftOut, CR);
    if (!StoredAsZero.isEmpty()) {
        if (!text.isEmpty())
            text += CR + CR;
        text += QStringLiteral("Some values imported from %1 are too small to be shown in %2 characters and "
                               "have been stored as zero:")
                    .arg(FType)
                    .arg(Width)
            + CR + ListedValueLines(StoredAsZero, CR);
    }
    return text;
}

// Subject opens the sentence here and in the structure texts below, so it has to arrive in a form
// fit for a sentence start and without a trailing space.
QString CaseStructureText(const QString& Subject)
{
    return Subject
        + QStringLiteral(
            " does not have the required structure.  Expecting precisely two columns containing Case "
            "labels and corresponding numerical Values.");
}

QString CaseNonNumericText(const QString& Subject)
{
    return Subject
        + QStringLiteral(
            " contained a non-numeric character where numeric data was expected.  Please correct this "
            "and try again.");
}

// The label is quoted as read, so the user can search the data for it. The rule behind the text is
// that the rows of one case must follow each other.
QString NonContiguousText(const QString& label)
{
    return QStringLiteral("Case label \"") + label
        + QStringLiteral(
            "\" has occurred in a non-contiguous position.  Please reorganise your data so that each "
            "Case label is present as a contiguous block of data rows.");
}

// When setsDown is true the text speaks of rows, otherwise of columns. Set Names add one to the
// three for N, Mean and SD, which makes four.
QString SDStructureText(const QString& Subject, bool setsDown, bool readNames)
{
    QString shape;
    if (setsDown)
        shape = readNames ? QStringLiteral("four rows containing Set Names followed by")
                          : QStringLiteral("three rows containing");
    else
        shape = readNames ? QStringLiteral("four columns containing Set Names followed by")
                          : QStringLiteral("three columns containing");
    return Subject + QStringLiteral(" does not have the required structure.  Expecting precisely ") + shape
        + QStringLiteral(" values of N, Mean and SD.");
}

// The same choice of rows or columns as in SDStructureText, without a variant for Set Names: two
// lines of data are expected in either direction.
QString PairStructureText(const QString& Subject, bool setsDown)
{
    return Subject + QStringLiteral(" does not have the required structure.  Expecting precisely ")
        + (setsDown ? QStringLiteral("two rows containing") : QStringLiteral("two columns containing"))
        + QStringLiteral(" paired X, Y values.");
}

// E is the sum formed in CheckRegressionPairs, 1 for X plus 10 for Y, and anything but 1 or 10 is
// worded as both. The database flag changes the wording of the rule and not the rule itself.
QString RegressionAllNonPositiveText(int E, bool database)
{
    QString t = E == 1 ? QStringLiteral("All X-values are <= 0.")
        : E == 10      ? QStringLiteral("All Y-values are <= 0.")
                       : QStringLiteral("All X-values and Y-values are <= 0.");
    return t
        + (database ? QStringLiteral("  At least 50% of both X-values and Y-values must be > 0.")
                    : QStringLiteral("  At least 50% of X and Y values must be > 0."));
}

// Decodes the same sum, but the share is taken of the valid values: those below the negative limit
// were made missing first and do not count. With 8 valid X-values, 4 that are <= 0 still pass and
// 5 do not.
QString RegressionHalfNonPositiveText(int E)
{
    const QString lead = QStringLiteral("The data do not satisfy the requirement that at least 50% of ");
    if (E == 1)
        return lead + QStringLiteral("valid X-values must be > 0.");
    if (E == 10)
        return lead + QStringLiteral("valid Y-values must be > 0.");
    return lead + QStringLiteral("both valid X-values and valid Y-values must be > 0.");
}

// Asks for consent to close the open file, so the answer decides whether its grid gives way to the
// incoming one.
QString IncomingGridQuestionText()
{
    return QStringLiteral(
        "The incoming data includes one or more zero or negative values and appending to an existing file or "
        "overwriting an existing file is not allowed in these cases.  The program will close the existing "
        "file and "
        "create a new one for the incoming data.  Please confirm.");
}

// Here the data may be entirely positive; the obstacle is the cell width of the open file. The
// text therefore names that width and lists the values, so the user can see what would turn to
// zero. ListedValueLines starts with a break, which together with the CR before it leaves an empty
// line above the list.
QString IncomingShownAsZeroQuestionText(int Width, const QStringList& ShownAsZero)
{
    return QStringLiteral(
               "The incoming data includes values that are too small to be shown in %1 characters, "
               "the cell width of the existing file, which would show them as zero:")
               .arg(Width)
        + CR + ListedValueLines(ShownAsZero, CR) + CR + CR
        + QStringLiteral("Appending to an existing file or overwriting an existing file is not allowed in "
                         "these cases.  The program will close the existing file and create a new one for "
                         "the incoming data.  Please confirm.");
}

} // namespace qel
