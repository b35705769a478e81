#pragma once

#include <QString>
#include <QStringList>

// Every text an import shows about its outcome: the abort messages, the rejection texts of the
// acceptance checks, the blank-specimen report and the summary warning after a successful
// import. Line breaks inside the texts are single carriage returns ('\r').

namespace qel {

// The box an import text is shown in.
enum class ImportBoxKind { None, Information, Warning, Error };

struct ImportBox {
    ImportBoxKind Kind = ImportBoxKind::None;
    QString Text;
};

// The error text of an importer that could not read its source (empty: no box). FType names the
// source in a sentence ("Text file data.txt", "the clipboard").
QString ImportAbortText(int IStatus, const QString& FType);

// Rejection text of a plain acceptance check (indexes 1 .. 5).
QString MakeImportMessage(int MIndex, int MNumeric1, int MNumeric2);
// Rejection text about the non-blank sets of a blank-specimen import (1 .. 5, 11, 12, 14, 15).
QString MakeNonBlankMessage(int MIndex, int MNumeric1, int MNumeric2, int NumBlanks);

// A blank-specimen shift in a message: a blank and the value in "%10.10g", trimmed.
QString FormatShiftText(double value);

// The counts of a blank-specimen check, as the report reads them.
struct BlankCheckCounts {
    int NumBlanks = 0; // B, the declared blank specimens
    int NValidSet = 0, NValidBlanks = 0, NOutOfRange = 0, NBlankRepl = 0, BlankDF = 0, NonBlankDF = 0,
        NOverlap = 0, NSE = 0, NRej = 0;
};
// The blank-specimen report or rejection text. BStatus becomes 0 (accepted) or 20 (rejected); a
// positive BAdjust is raised to two significant digits.
QString MakeBlankMessage(
    int& BStatus, const BlankCheckCounts& counts, double& BAdjust, const QString& DFType);

// What ImportWarning shows after a successful store. LoBMetric is that of the stored document's
// blank-specimen record.
struct ImportWarningInput {
    int IStatus = 0, NZero = 0, NOver = 0, NRej = 0;
    bool GotNames = true;
    QString DataStore, FType, DFType, FBMessage;
    int LoBMetric = 0;
    QString CellsText;
};
// CellsText (ImportCellsText) closes the box; alone it is shown as a warning.
ImportBox ImportWarningBox(const ImportWarningInput& in);

// The first ten of the lines naming values, each after LineBreak, and "... and n more." for the
// rest.
QString ListedValueLines(const QStringList& lines, const QString& LineBreak);
// The paragraphs of the values an import did not write as read (empty when there are none):
// those left out because their cells of Width characters cannot hold them, and those stored as
// zero because such a cell shows them as zero. FType names the source as ImportWarning does.
QString ImportCellsText(
    const QString& FType, int Width, const QStringList& LeftOut, const QStringList& StoredAsZero);

// The importers' own messages; Subject is "Text file data.txt" or "The clipboard data" (the
// structure texts), "Text file data.txt" or "The clipboard" (the non-numeric text).
QString CaseStructureText(const QString& Subject);
QString CaseNonNumericText(const QString& Subject);
QString NonContiguousText(const QString& label);
QString SDStructureText(const QString& Subject, bool setsDown, bool readNames);
QString PairStructureText(const QString& Subject, bool setsDown);
// The regression sign checks: E 1 (X), 10 (Y), 11 (both). Database wording ends "both X-values".
QString RegressionAllNonPositiveText(int E, bool database);
QString RegressionHalfNonPositiveText(int E);

// The question of the dispatcher before data with zero or negative values become a new file.
QString IncomingGridQuestionText();
// The same question for data whose values are all above zero but some of them too small for the
// open file's cells of Width characters, which would show them as zero (a line each).
QString IncomingShownAsZeroQuestionText(int Width, const QStringList& ShownAsZero);

} // namespace qel
