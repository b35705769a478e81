/*
 * Pins down the wording and the box kind with which an import reports its outcome. The abort,
 * rejection and blank report functions are called directly with plain numbers, while the warning
 * box is reached through an ImportWarningInput filled by the helper Input. Short texts are
 * compared whole and long reports by their telling pieces. The last test passes the text built by
 * ImportCellsText on to the warning box, so it depends on the box adding that text unchanged.
 */
#include "datafiles/ImportMessages.h"

#include <gtest/gtest.h>

namespace {

using qel::ImportBoxKind;
using qel::ImportWarningInput;

// Fills the input for one warning box. The source description is fixed, so expected texts can name
// "Text file a.txt" and a row needs only its counts. CellsText is not set here; tests that need it
// assign it afterwards.
ImportWarningInput Input(int status, int zero, int over, int rej, bool names, const char* kind, int lob = 0,
    const char* store = "New")
{
    ImportWarningInput in;
    in.IStatus = status;
    in.NZero = zero;
    in.NOver = over;
    in.NRej = rej;
    in.GotNames = names;
    in.DFType = QString::fromLatin1(kind);
    in.DataStore = QString::fromLatin1(store);
    in.FType = QStringLiteral("Text file a.txt");
    in.LoBMetric = lob;
    // The report is filled in even when lob is 0, so the rows without blanks also show that a
    // report at hand is not displayed by itself.
    in.FBMessage = QStringLiteral("BLANK REPORT");
    return in;
}

} // namespace

TEST(ImportMessages, AbortTexts)
{
    const QString f = QStringLiteral("Text file a.txt");
    EXPECT_EQ(qel::ImportAbortText(1, f), QStringLiteral("Unable to read valid data from Text file a.txt."));
    // This text opens with the source, so the caller passes it with a capital letter; the text of
    // code 1 ends with it.
    EXPECT_EQ(qel::ImportAbortText(6, QStringLiteral("The clipboard")),
        QStringLiteral("The clipboard does not contain data."));
    EXPECT_EQ(qel::ImportAbortText(5, f),
        QStringLiteral(
            "Data were successfully imported from Text file a.txt, but the data structure exceeds the "
            "limit of 50000 replicates."));
    EXPECT_EQ(qel::ImportAbortText(4, f),
        QStringLiteral(
            "Data were successfully imported from Text file a.txt, but the Set sizes are too large for "
            "appending to the current Sets x Replicates grid structure.  Refer to on-line help topic "
            "\"General Importing Considerations\" for more information."));
    // Given an empty source the text still names the clipboard, so code 11 does not need the
    // argument.
    EXPECT_TRUE(qel::ImportAbortText(11, QString())
                    .startsWith(QStringLiteral("The clipboard contained a non-numeric")));
    // A code without an abort text gives an empty string, not some general sentence.
    for (int code : { 0, 7, 8, 9, 12 }) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(qel::ImportAbortText(code, f).isEmpty());
    }
}

TEST(ImportMessages, RejectionTexts)
{
    // Paragraphs are parted by carriage returns alone. The comparison is exact, so line feeds in
    // their place would fail here.
    EXPECT_EQ(qel::MakeImportMessage(1, 0, 0),
        QStringLiteral("Importing has been aborted.  All replicate values are zero or negative.  The program "
                       "requires at least 50% of replicate values and 50% of set mean values > 0.\r\rPlease "
                       "correct your data and try again."));
    EXPECT_TRUE(qel::MakeImportMessage(3, 1, 1).contains(
        QStringLiteral("More than 50% of valid replicate values and more than 50% of set mean values")));
    const QString head
        = QStringLiteral("Importing has been aborted.  When blank specimens have been indicated");
    EXPECT_TRUE(qel::MakeNonBlankMessage(3, 4, 0, 1).startsWith(head));
    // Small counts are spelled out, with a capital at the start of a sentence: 4 gives "Four",
    // while 12 below stays in digits.
    EXPECT_TRUE(qel::MakeNonBlankMessage(3, 4, 0, 1)
                    .contains(QStringLiteral("  Four non-blank data sets have mean")));
    EXPECT_TRUE(qel::MakeNonBlankMessage(3, 12, 0, 1).contains(QStringLiteral("  12 non-blank data sets")));
    // Inside a sentence the word is in lower case: the third argument, 3, gives "three
    // replicates".
    EXPECT_TRUE(qel::MakeNonBlankMessage(5, 40, 3, 1)
                    .contains(QStringLiteral(
                        "(note that three replicates were discarded because of out-of-range values;")));
    // The piece ends without its closing parenthesis, as the program always wrote it.
    EXPECT_TRUE(
        qel::MakeNonBlankMessage(14, 1, 0, 1)
            .contains(QStringLiteral("Mean > 0 and SD > 0\r\rPlease correct your data and try again.")));
}

TEST(ImportMessages, ShiftAndBlankReport)
{
    EXPECT_EQ(qel::FormatShiftText(0.0013), QStringLiteral(" 0.0013"));
    EXPECT_EQ(qel::FormatShiftText(12.5), QStringLiteral(" 12.5"));
    qel::BlankCheckCounts c;
    c.NumBlanks = 2;
    c.BlankDF = 40;
    // Starts at a value that is not a result expected here, so the 0 checked below must have been
    // written by MakeBlankMessage.
    int status = -1;
    double adjust = 0.123; // raised to 0.13
    const QString text = qel::MakeBlankMessage(status, c, adjust, QStringLiteral("D"));
    EXPECT_EQ(status, 0);
    // adjust goes in and comes out: the shift is rounded upward, and the text quotes the rounded
    // 0.13, not the 0.123 passed in.
    EXPECT_DOUBLE_EQ(adjust, 0.13);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("The incoming data has been specified to include two blank specimens.  "
                       "Note that all imported replicate values have been adjusted upward by 0.13 which")));
    // c and adjust carry over from the first call: two blanks, 40 degrees of freedom and a shift
    // of 0.13. Setting this one count turns the status from 0 to 20 and the report into a refusal.
    c.NBlankRepl = 2;
    const QString refused = qel::MakeBlankMessage(status, c, adjust, QStringLiteral("D"));
    EXPECT_EQ(status, 20);
    EXPECT_TRUE(
        refused.contains(QStringLiteral("(all specimens contribute < 10 degrees-of-freedom).  Blank specimen "
                                        "requirements are as follows:\r\rBlank specimen data set(s)")));
    EXPECT_TRUE(refused.endsWith(
        QStringLiteral("standard errors of zero.\r\rPlease correct your data and try again.")));
}

TEST(ImportMessages, WarningBoxes)
{
    struct Row {
        const char* name;
        ImportWarningInput in;
        ImportBoxKind kind;
        QString text;
    };
    // Used by two rows: as the whole text, and as the opening of a longer one.
    const QString namesFailed = QStringLiteral(
        "An error occurred reading Set Names.  Program default names have been substituted.");
    // The parts come in a fixed order: failed names or a transfer cut short, then the editing,
    // then the discarded sets. The editing part opens with "The following" when it stands first
    // and with "In addition, the following" after another part. Counts govern the grammar: 1 gives
    // "One negative value was", 3 gives "Three negative values were", and 10 stays in digits.
    const Row rows[] = {
        { "nothing to report", Input(0, 0, 0, 0, true, "D"), ImportBoxKind::None, QString() },
        { "names alone", Input(0, 0, 0, 0, false, "D"), ImportBoxKind::Warning, namesFailed },
        { "clean blank import", Input(0, 0, 0, 0, true, "D", 1), ImportBoxKind::Information,
            QStringLiteral("BLANK REPORT") },
        { "values discarded", Input(0, 3, 0, 0, true, "D"), ImportBoxKind::Warning,
            QStringLiteral(
                "The following data editing was required;  Three negative values were less than the allowed "
                "minimum and were discarded (allowed minimum: -0.025MaxRep, where MaxRep is the largest "
                "replicate value in the imported data).") },
        { "values and sets discarded", Input(0, 1, 0, 2, true, "D"), ImportBoxKind::Warning,
            QStringLiteral(
                "The following data editing was required;  One negative value was less than the allowed "
                "minimum and was discarded (allowed minimum: -0.025MaxRep, where MaxRep is the largest "
                "replicate value in the imported data).  In addition, two sets were discarded (ie. all "
                "associated replicate values discarded) because the set means were less than the allowed "
                "minimum (allowed minimum: -0.025Umax, where Umax is the largest mean value in the "
                "imported data).") },
        { "names and censored values", Input(0, 0, 10, 0, false, "R"), ImportBoxKind::Warning,
            namesFailed
                + QStringLiteral(
                    "\r\r  In addition, the following data editing was required;  10 out-of-range "
                    "imported values were right-censored to 9999999.99999999.") },
        { "cut at the capacity", Input(3, 0, 1, 0, true, "D"), ImportBoxKind::Warning,
            QStringLiteral(
                "Data were successfully imported from Text file a.txt, but the volume exceeds the capacity "
                "of a grid (max: 100000 Sets or 200000 observations),  ie. data transfer was terminated "
                "before completion.\r\rIn addition, the following data editing was required;  One "
                "out-of-range imported value was right-censored to 9999999.99999999.") },
        { "append reduced, nothing edited", Input(5, 0, 0, 0, true, "S", 0, "Add"), ImportBoxKind::Warning,
            QStringLiteral(
                "Sets of N, Mean and SD were successfully imported from Text file a.txt, but there is "
                "insufficient space in the grid to append all of them,  ie. data transfer was terminated "
                "before completion.") },
    };
    for (const Row& r : rows) {
        // All rows share the same assertions, so the trace is what tells which row failed.
        SCOPED_TRACE(r.name);
        const qel::ImportBox box = qel::ImportWarningBox(r.in);
        EXPECT_EQ(box.Kind, r.kind);
        EXPECT_EQ(box.Text, r.text);
    }
    // SD data: the rule text follows the count of discarded sets.
    const qel::ImportBox sd = qel::ImportWarningBox(Input(0, 0, 2, 0, true, "S"));
    EXPECT_TRUE(sd.Text.contains(
        QStringLiteral("  Two imported sets were discarded because of missing or out-of-range "
                       "values.  An entry for each of N, Mean and SD must be present")));
    EXPECT_TRUE(
        sd.Text.endsWith(QStringLiteral("where Umax is the largest valid mean value in the imported data.")));
}

// The values an import did not write as read close the warning; alone they make a warning, and a
// blank report that would be information becomes a warning with them. At most ten are listed.
TEST(ImportMessages, ValuesNotWrittenAsReadCloseTheWarning)
{
    // Eleven entries are one more than the list shows, the smallest number that brings out the
    // closing count.
    QStringList eleven;
    for (int r = 1; r <= 11; ++r)
        eleven << QStringLiteral("Set \"Set 1\" (column 1), row %1: 12345.6").arg(r);
    // The first list holds the cells left empty, the second those stored as zero. Each gets its
    // own paragraph with its own opening sentence.
    const QString both = qel::ImportCellsText(QStringLiteral("Text file a.txt"), 4, eleven.mid(0, 2),
        { QStringLiteral("Set \"A\" (column 2), row 1: 0.0004") });
    EXPECT_EQ(both,
        QStringLiteral(
            "Some values imported from Text file a.txt cannot be shown in 4 characters without "
            "changing them.  Their cells have been left empty:\r\rSet \"Set 1\" (column 1), row 1: "
            "12345.6\rSet \"Set 1\" (column 1), row 2: 12345.6\r\rSome values imported from Text "
            "file a.txt are too small to be shown in 4 characters and have been stored as "
            "zero:\r\rSet \"A\" (column 2), row 1: 0.0004"));
    // Ten of the eleven entries are listed and 11 - 10 = 1 goes into the last line. The empty
    // second list adds no paragraph, or the text would not end there.
    const QString many = qel::ImportCellsText(QStringLiteral("the clipboard"), 4, eleven, {});
    EXPECT_TRUE(many.endsWith(QStringLiteral("row 10: 12345.6\r... and 1 more."))) << many.toStdString();
    EXPECT_FALSE(many.contains(QStringLiteral("row 11")));
    EXPECT_TRUE(qel::ImportCellsText(QStringLiteral("the clipboard"), 4, {}, {}).isEmpty());

    // Without CellsText this input would give no box at all, as in the first row of WarningBoxes.
    ImportWarningInput alone = Input(0, 0, 0, 0, true, "D");
    alone.CellsText = both;
    EXPECT_EQ(qel::ImportWarningBox(alone).Kind, ImportBoxKind::Warning);
    EXPECT_EQ(qel::ImportWarningBox(alone).Text, both);
    // With lob at 1 the blank report comes first and the cell values follow after an empty line.
    ImportWarningInput blanks = Input(0, 0, 0, 0, true, "D", 1);
    blanks.CellsText = both;
    EXPECT_EQ(qel::ImportWarningBox(blanks).Kind, ImportBoxKind::Warning);
    EXPECT_EQ(qel::ImportWarningBox(blanks).Text, QStringLiteral("BLANK REPORT\r\r") + both);
    // Three discarded values bring the editing text, which keeps its place at the front while the
    // cell values close the box.
    ImportWarningInput edited = Input(0, 3, 0, 0, true, "D");
    edited.CellsText = both;
    EXPECT_TRUE(qel::ImportWarningBox(edited).Text.startsWith(QStringLiteral("The following data editing")));
    EXPECT_TRUE(qel::ImportWarningBox(edited).Text.endsWith(QStringLiteral(".\r\r") + both));
}
