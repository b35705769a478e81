/*
 * Exercises the steps of an automated run in the order they happen: input text or a reading
 * becomes a data document, a variance function is estimated from it, and the document and the
 * parameters are written to files. The steps hand over through the document, the protocol, whose
 * save name the organising step rewrites, and the globals CurrentVF, EstimationSets and
 * LowMeanAllowed, so a test sets or resets what it depends on. RunSteps supplies a fixed decimal
 * separator and a log with a fixed clock, which lets whole records be compared as text.
 * RunOutputFiles adds a scratch folder and a ready estimate for the tests that write files.
 */
#include "automation/InputOrganising.h"
#include "automation/RunEstimation.h"

#include "common/DocumentRoundTrip.h"
#include "common/TestSupport.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace {

// Stores the text of each record and drops the flag passed with it, so the tests check wording and
// order but not that flag.
class CapturedLog : public TRunLog {
public:
    QStringList lines;
    // The clock stands still, so a record stamped from it begins with 09:05:07. Stamped has the
    // same time written into its prefix, and the two must be changed together.
    QDateTime clock { QDate(2025, 6, 5), QTime(9, 5, 7) };
    void OutputLine(bool, const QString& Line) override { lines << Line; }
    QDateTime Now() const override { return clock; }
    int ClockHours() const override { return 24; }
};

// Eight characters of time and four spaces put the text at position 12, where Indented also starts
// the text of a record without a time.
QString Stamped(const QString& text)
{
    return QStringLiteral("09:05:07    ") + text;
}

QString Indented(const QString& text)
{
    return QString(12, u' ') + text;
}

// Builds a reading as the input step would deliver it. The values lie in one flat list, so SetDF,
// which here holds the number of values in a set, is what marks where a set ends. For sets of 3
// and 2 values NSets is 2, SetDF is 3, 2, NRep is 3 and Values has five entries, with no padding
// for the shorter set.
TInputReading Replicates(const std::vector<std::vector<double>>& sets)
{
    TInputReading r;
    r.NSets = int(sets.size());
    for (const auto& s : sets) {
        r.SetDF << int(s.size());
        r.NRep = std::max<int>(r.NRep, int(s.size()));
        for (double v : s)
            r.Values << v;
    }
    return r;
}

// The save name has two dots on purpose: organising the data must replace what follows the last
// one and keep "run.2025". PowerIndex is the exponent K times 10000, so 10000 is K = 1 and 15000
// is K = 1.5.
TAutoDataProtocol DataProtocol(const char* fileType = "D")
{
    TAutoDataProtocol p;
    p.FileType = QString::fromLatin1(fileType);
    p.DataType = QStringLiteral("TSH");
    p.SaveName = QStringLiteral("run.2025.txt");
    p.EstimateFlexible = true;
    p.EstimateE3 = true;
    p.EstimateE4 = true;
    p.UMaxDiv = 10;
    p.UMinMult = 10;
    p.MinVarMult = 100;
    p.E3Reduction = 10;
    p.E4Reduction = 25;
    p.FunctionIndex = 1;
    p.PowerIndex = 10000;
    return p;
}

class RunSteps : public ::testing::Test {
protected:
    // Cell texts and parsed numbers depend on the decimal separator, so it is held at a dot for
    // the life of the fixture, whatever the machine's settings are.
    qel::ScopedDecimalSeparator dot { u'.' };
    CapturedLog log;

    // Organises a reading and then counts the contents and sets the data type, so that NValidSets
    // is filled before an estimation. The protocol is taken by reference because organising
    // rewrites its SaveName. A failure is recorded but does not end the test, since the ASSERT
    // macros need a void function; a null document can therefore reach the caller.
    std::unique_ptr<TQELDataGrid> Document(const TInputReading& r, TAutoDataProtocol& p)
    {
        auto doc = OrganiseInputData(r, p, false);
        EXPECT_TRUE(doc);
        if (doc) {
            qel::CountFileContents(*doc);
            doc->DataType = p.DataType;
        }
        return doc;
    }
};

TEST_F(RunSteps, ReplicateDocumentCarriesValuesNamesAndProtocolSettings)
{
    // Two sets of unequal length with a gap in the first. The missing value must become an empty
    // cell in row 2 and not move the 3 up, and the set without a name must be given "Set 2".
    TInputReading r = Replicates({ { 1.5, InputMissingValue, 3 }, { 10, 20 } });
    r.Names = QStringList { QStringLiteral("Low"), QString() };
    r.LowMeanAllowed = true;
    TAutoDataProtocol p = DataProtocol();
    p.GTitle = QStringLiteral("Title");
    p.PlotTitle = true;
    p.PlotLabel = true; // no FileLabel: no plot label
    p.Header = QStringLiteral("Header text");
    p.RefLine = 2.5;
    auto doc = OrganiseInputData(r, p, true);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GridType, gtData);
    EXPECT_EQ(doc->ColCount(), 5); // at least four set columns
    // One heading row and three replicate rows, after the longer set. The cells below hold 16
    // characters, so a larger number has fewer decimals: 1.5 has 14 and 20 has 13.
    EXPECT_EQ(doc->RowCount(), 4);
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("1.50000000000000"));
    EXPECT_EQ(doc->Cells(1, 2), QString());
    EXPECT_EQ(doc->Cells(1, 3), QStringLiteral("3.00000000000000"));
    EXPECT_EQ(doc->Cells(2, 2), QStringLiteral("20.0000000000000"));
    EXPECT_EQ(doc->Cells(1, 0), QStringLiteral("Low"));
    EXPECT_EQ(doc->Cells(2, 0), QStringLiteral("Set 2"));
    EXPECT_EQ(p.SaveName, QStringLiteral("run.2025.KXD"));
    EXPECT_EQ(doc->FileName, QStringLiteral("run.2025.KXD"));
    EXPECT_TRUE(doc->QPVarPlotTitle && doc->QPSDPlotTitle && doc->QPCVPlotTitle);
    EXPECT_FALSE(doc->QPVarPlotLabel || doc->QPSDPlotLabel || doc->QPCVPlotLabel);
    EXPECT_EQ(doc->DataHeader, QStringLiteral("Header text"));
    EXPECT_EQ(doc->QPRefLinePos, 2.5);
    // The low-mean flag of the reading has to arrive in two places, the document's BUnused2 and
    // the global LowMeanAllowed.
    EXPECT_TRUE(doc->BUnused2);
    EXPECT_TRUE(LowMeanAllowed);
    EXPECT_TRUE(doc->DataModified());
    EXPECT_TRUE(doc->PropsModified());
}

// For this file type SetDF carries N, and the rows below the heading are N, mean and SD. N is
// written as a whole number, "12", while the mean and SD take the 16-character form. Two sets
// still give five columns, the label column and the minimum of four set columns.
TEST_F(RunSteps, SDDocumentHoldsNMeanAndSDPerColumn)
{
    TInputReading r;
    r.NSets = 2;
    r.NRep = 3;
    r.SetDF = { 5, 12 };
    r.Means = { 1.25, 100 };
    r.SDs = { 0.5, 4 };
    TAutoDataProtocol p = DataProtocol("S");
    auto doc = OrganiseInputData(r, p, false);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GridType, gtSD);
    EXPECT_EQ(doc->RowCount(), 4);
    EXPECT_EQ(doc->ColCount(), 5);
    EXPECT_EQ(doc->Cells(2, 1), QStringLiteral("12"));
    EXPECT_EQ(doc->Cells(1, 2), QStringLiteral("1.25000000000000"));
    EXPECT_EQ(doc->Cells(2, 3), QStringLiteral("4.00000000000000"));
    EXPECT_EQ(p.SaveName, QStringLiteral("run.2025.KXS"));
}

TEST_F(RunSteps, ReadingRecordsWarningsBeforeErrors)
{
    TAutoDataProtocol p = DataProtocol("L");
    // The text entry "x" separates two sets. 12345678 lies above the limit of 9999999.99999999 and
    // is cut to it, which costs a warning but not the document. The warning is indented without a
    // time, while the error in the second call is stamped and comes with a null result.
    EXPECT_TRUE(ReadInputData({ "1", "2", "12345678", "x", "4", "5" }, p, log));
    EXPECT_EQ(log.lines,
        QStringList { Indented(QStringLiteral(
            "Warning:  One or more large out-of-range values were right-censored to 9999999.99999999.")) });
    log.lines.clear();
    EXPECT_FALSE(ReadInputData({ "x", "" }, p, log));
    EXPECT_EQ(log.lines,
        QStringList { Stamped(QStringLiteral("Error:  Unable to extract valid data from file.")) });
}

// A list file found by fuzzing: 81.1's binary value lies below it, and the document read from the
// file lost a unit of the last decimal at each save and open.
TEST_F(RunSteps, DocumentReadFromAListFileSavesTheSameBytesAfterOpening)
{
    TAutoDataProtocol p = DataProtocol("L");
    auto doc
        = ReadInputData({ "52t*2", "8.4-", "81.1", "4.3", "5.2", "Set 2", "8.4", "8.1", "8.9", "" }, p, log);
    ASSERT_TRUE(doc);
    // The first two entries give no cells, as 81.1 is the first value of column 1. It is the value
    // whose text and binary form differ, so the round trip is checked on a document that holds it.
    EXPECT_EQ(doc->Cells(1, 1), QStringLiteral("81.1000000000000"));
    EXPECT_EQ(qeltest::DocumentRoundTripFault(*doc), QString());
}

// Values the new document's 16-character cells show as zero: 4e-15 reads "0.00000000000000" and
// -5e-14 keeps 13 decimals, "-0.0000000000000". Each is written as 0, counted by the screens as a
// zero (the low-mean flag, the share of zero values) and named in the run's log with its cell.
struct TinyInputRow {
    const char* name;
    const char* fileType; // "L" list, "D" replicate text across rows, "S" N, Mean, SD across rows
    QStringList lines;
    std::vector<std::tuple<int, int, QString>> cells; // column, row, text
    QStringList log;
    // False where the screens refuse the data. There is then no document, so the cells are left
    // empty and the checks on the document are skipped.
    bool documentMade = true;
};

TEST_F(RunSteps, ValuesTheNewDocumentShowsAsZeroAreReadAsZeroAndNamedInTheLog)
{
    // Two characters and 14 decimals fill the 16 characters. The sign of a negative value that was
    // stored as zero must be gone too, so -5e-14 is expected as this same text.
    const QString zero = QStringLiteral("0.00000000000000");
    const QString heading = Indented(QStringLiteral(
        "Warning:  Some values imported from the input file are too small to be shown in 16 characters "
        "and have been stored as zero:"));
    const auto named = [](const char* line) { return Indented(QString::fromUtf8(line)); };
    const std::vector<TinyInputRow> rows {
        { "list file, a positive and a negative value", "L",
            { "4e-15", "2.5", "3.5", "Set 2", "-5e-14", "8", "9", "" },
            { { 1, 1, zero }, { 1, 2, QStringLiteral("2.50000000000000") },
                { 1, 3, QStringLiteral("3.50000000000000") }, { 2, 1, zero },
                { 2, 2, QStringLiteral("8.00000000000000") } },
            { heading, named("Set \"Set 1\" (column 1), row 1: 4E-15"),
                named("Set \"Set 2\" (column 2), row 1: -5E-14") } },
        { "list file, only a positive value", "L", { "2.5", "4e-15", "3.5", "Set 2", "8", "9", "" },
            { { 1, 1, QStringLiteral("2.50000000000000") }, { 1, 2, zero },
                { 2, 2, QStringLiteral("9.00000000000000") } },
            { heading, named("Set \"Set 1\" (column 1), row 2: 4E-15") } },
        { "replicate text file, sets across", "D", { "4e-15,2.5,3.5", "8,-5e-14,9" },
            { { 1, 1, zero }, { 1, 2, QStringLiteral("2.50000000000000") }, { 2, 2, zero },
                { 2, 3, QStringLiteral("9.00000000000000") } },
            { heading, named("Set \"Set 1\" (column 1), row 1: 4E-15"),
                named("Set \"Set 2\" (column 2), row 2: -5E-14") } },
        { "SD text file, means", "S", { "5,4e-15,0.5", "6,-5e-14,0.25", "7,12.5,1.5", "8,20,2" },
            { { 1, 1, QStringLiteral("5") }, { 1, 2, zero }, { 1, 3, QStringLiteral("0.50000000000000") },
                { 2, 2, zero }, { 2, 3, QStringLiteral("0.25000000000000") },
                { 3, 2, QStringLiteral("12.5000000000000") } },
            { heading, named("Set \"Set 1\" (column 1), row 2: 4E-15"),
                named("Set \"Set 2\" (column 2), row 2: -5E-14") } },
        { "list file, the zero values are counted by the screen", "L",
            { "4e-15", "4e-15", "1", "Set 2", "4e-15", "4e-15", "2", "" }, {},
            { Stamped(
                QStringLiteral("Error:  More than 50% of valid replicate values are zero or negative.")) },
            false },
    };
    for (const TinyInputRow& row : rows) {
        SCOPED_TRACE(row.name);
        log.lines.clear();
        // The flag is global and stays true after a row that sets it. Without this reset the check
        // at the end of the loop would pass on the value left by the row before.
        LowMeanAllowed = false;
        TAutoDataProtocol p = DataProtocol(row.fileType);
        // The separator and the orders are set for the list rows as well, so one protocol serves
        // the three file types.
        p.Orientation = QStringLiteral("A");
        p.Separator = QStringLiteral(",");
        p.KXSOrder = QStringLiteral("NMS");
        auto doc = ReadInputData(row.lines, p, log);
        EXPECT_EQ(log.lines, row.log);
        ASSERT_EQ(bool(doc), row.documentMade);
        if (!doc)
            continue;
        for (const auto& [col, r, text] : row.cells)
            EXPECT_EQ(doc->Cells(col, r), text) << "column " << col << ", row " << r;
        EXPECT_TRUE(doc->BUnused2);
        EXPECT_TRUE(LowMeanAllowed);
        EXPECT_EQ(qeltest::DocumentRoundTripFault(*doc), QString());
    }
}

// Gives values alternately below and above the mean, each a little further out than the last, so
// that the variance is known to be positive and nothing is random. Replicate(2, 0.1, 4) is 1.9,
// 2.11, 1.88, 2.13. Because the distances grow, the mean of the values is close to the given mean
// but not equal to it.
std::vector<double> Replicate(double mean, double spread, int n)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(mean + spread * ((i % 2) ? 1 : -1) * (1 + 0.1 * i));
    return v;
}

// Doubles the mean from set to set and lets the spread grow with it, which gives a variance
// function something to fit. Starting at 1 the means are near 1, 2, 4 and the spreads are 0.07,
// 0.12, 0.22.
std::vector<std::vector<double>> Profile(int sets, double firstMean = 1)
{
    std::vector<std::vector<double>> data;
    for (int s = 0; s < sets; ++s) {
        const double u = firstMean * std::pow(2.0, s);
        data.push_back(Replicate(u, 0.05 * u + 0.02, 6));
    }
    return data;
}

TEST_F(RunSteps, EstimationStatusesAndTheirRecords)
{
    // The engine dates the estimation itself; a refused model takes the run's clock.
    const QString commenced = QStringLiteral("Commenced variance function estimation.");
    const QString insufficient
        = Stamped(QStringLiteral("Error:  Insufficient data for variance function estimation."));
    // Each row pairs data and a model with the status EstimateVF returns: 0 is success, 1 too few
    // data, 4 equal means, and 110 and 111 are models refused because of zero or negative means.
    // The four sets of the row with equal means all average 2 although their spreads differ.
    struct Row {
        const char* name;
        std::vector<std::vector<double>> data;
        bool flexible;
        int model;
        int power;
        int status;
        QStringList first; // the leading records
    } rows[] = {
        { "flexible, two sets", Profile(2), true, 0, 0, 1, { insufficient } },
        { "flexible, three sets with a value at zero", { { 0, 1, 2, 3 }, { 5, 6, 7 }, { 9, 10, 11 } }, true,
            0, 0, 1, { insufficient } },
        { "simple model 3, two sets", Profile(2), false, 3, 0, 1, { insufficient } },
        { "equal means", { { 1, 3 }, { 2, 2 }, { 0.5, 3.5 }, { 1.9, 2.1 } }, true, 0, 0, 4,
            { Stamped(QStringLiteral("Error:  Invalid data for variance function estimation. All sets have "
                                     "the same mean value.")) } },
        { "simple model 1, two sets", Profile(2), false, 1, 0, 0,
            { commenced,
                Indented(QStringLiteral("The simple constant variance model, V = B1, was estimated.")) } },
        { "simple model 5 with K 1.5 and a negative mean", { { -1, -0.5, -0.8 }, { 4, 5, 6 }, { 9, 10, 12 } },
            false, 5, 15000, 111,
            { commenced,
                Indented(QStringLiteral(
                    "Error:  The simple power model, V = B1 + B2*(U**K), has exponent K fixed at 1.5.")),
                Indented(QStringLiteral("        It must be an integer value when one or more sets have "
                                        "negative mean values.")) } },
        { "simple model 2 with means reaching zero", { { -1, 0.5, 0.2 }, { 4, 5, 6 }, { 9, 10, 12 } }, false,
            2, 0, 110,
            { commenced,
                Indented(QStringLiteral(
                    "Error:  The constant CV model cannot be estimated when one or more sets have zero or")),
                Indented(QStringLiteral("        negative mean values.")) } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        log.lines.clear();
        TAutoDataProtocol p = DataProtocol();
        p.EstimateFlexible = r.flexible;
        p.FunctionIndex = r.model;
        p.PowerIndex = r.power;
        TInputReading reading = Replicates(r.data);
        // Does the job of the reading step, which is bypassed here: one value at or below zero is
        // enough to set the flag.
        for (double v : reading.Values)
            reading.LowMeanAllowed = reading.LowMeanAllowed || v <= 0;
        auto doc = Document(reading, p);
        ASSERT_TRUE(doc);
        EXPECT_EQ(EstimateVF(*doc, p, log), r.status);
        // The document may count as estimated just when the status is a success, so the two must
        // agree in the refused rows as well.
        EXPECT_EQ(doc->VFEstimated(), EstimationSucceeded(r.status));
        ASSERT_GE(log.lines.size(), r.first.size());
        for (qsizetype i = 0; i < r.first.size(); ++i) {
            // The time in this record is predictable only for a refused model, so in general the
            // text from position 12 and the four spaces before it are compared. From status 110
            // upwards the whole record, with the fixed time, must match.
            if (r.first[i] == commenced) {
                EXPECT_EQ(log.lines[i].mid(12), commenced);
                EXPECT_EQ(log.lines[i].mid(8, 4), QStringLiteral("    "));
                if (r.status >= 110) {
                    EXPECT_EQ(log.lines[i], Stamped(commenced));
                }
            } else {
                EXPECT_EQ(log.lines[i], r.first[i]);
            }
        }
        // A refusal ends the log, so nothing may follow the listed records. After a success more
        // records may come, and only the leading ones are compared.
        if (r.status == 1 || r.status == 4 || r.status >= 100) {
            EXPECT_EQ(log.lines.size(), r.first.size());
        }
    }
}

TEST_F(RunSteps, ThreeSetsAreSubdividedBeforeAFlexibleEstimation)
{
    TAutoDataProtocol p = DataProtocol();
    // Three sets of 8, 6 and 6 values are one short of the four a flexible estimation needs, but
    // they have enough values to be split.
    auto doc = Document(Replicates({ Replicate(2, 0.1, 8), Replicate(20, 1, 6), Replicate(200, 10, 6) }), p);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->NValidSets, 3);
    const int status = EstimateVF(*doc, p, log);
    EXPECT_TRUE(CurrentVF.Subdivision);
    // The subdivision changes the document's own count, from 3 to at least 4, and is flagged in
    // CurrentVF. The status itself is left open here; only its agreement with the document is
    // checked.
    EXPECT_GE(doc->NValidSets, 4);
    ASSERT_GE(log.lines.size(), 2);
    EXPECT_TRUE(log.lines[0].endsWith(QStringLiteral("Commenced variance function estimation.")));
    EXPECT_EQ(log.lines[1],
        Indented(
            QStringLiteral("Note:  One or more sets were subdivided to produce at least four valid sets.")));
    EXPECT_EQ(doc->VFEstimated(), EstimationSucceeded(status));
}

TEST_F(RunSteps, NegativeMeansAddTheNoteOfTheFunctionsThatCannotBeEstimated)
{
    TAutoDataProtocol p = DataProtocol();
    std::vector<std::vector<double>> data = Profile(8, 2);
    // The mean of this ninth set is -0.55 / 4 = -0.1375, which rules out the functions named in
    // the note.
    data.push_back({ -0.3, -0.1, -0.2, 0.05 });
    TInputReading reading = Replicates(data);
    reading.LowMeanAllowed = true;
    auto doc = Document(reading, p);
    ASSERT_TRUE(doc);
    const int status = EstimateVF(*doc, p, log);
    ASSERT_GE(log.lines.size(), 3);
    EXPECT_TRUE(log.lines[0].endsWith(QStringLiteral("Commenced variance function estimation.")));
    EXPECT_EQ(log.lines[1],
        Indented(QStringLiteral(
            "Note:  The 4-parameter and alternative 3-parameter variance functions were specified")));
    EXPECT_EQ(log.lines[2],
        Indented(QStringLiteral(
            "       but they cannot be estimated when one or more sets have negative mean values.")));
    if (status == 53) {
        // Four records: the start, the two lines of the note and the adopted model. Status 53 is
        // the outcome in which a model is adopted despite the note.
        ASSERT_EQ(log.lines.size(), 4);
        EXPECT_EQ(log.lines[3], Indented(AdoptedModelRecord(CurrentVF, p.PowerIndex)));
    } else {
        // A math error after the note is an error, not an adopted estimate.
        EXPECT_TRUE(status == 6 || status == 7 || status == 5) << status;
        EXPECT_FALSE(doc->VFEstimated());
    }
}

// The wording depends on more than the model number. For model 1 both rows have a slope of 0 and
// only FitAvail[2] tells the straight line from the constant variance. For model 10 a slope of
// 1e-12 at K = 1 is treated as none, so the constant wording is used. The exponent shown comes
// from the power index: 15000 reads 1.5. A model without a record gives an empty text.
TEST_F(RunSteps, ModelRecordsBySelectedModel)
{
    struct Row {
        const char* name;
        int model;
        bool lineFit;
        double b2, k;
        int power;
        const char* expected;
    } rows[] = {
        { "straight line", 1, true, 0, 0, 10000,
            "The straight line variance function, V = B1 + B2*U, was adopted." },
        { "constant", 1, false, 0, 0, 10000,
            "Constant variance. The variance function, V = B1 + B2*U, was adopted." },
        { "power (B1 + B2*U)**K", 9, false, 0, 0, 20000,
            "The simple power model, V = (B1 + B2*U)**K, was estimated (K fixed at 2.0)." },
        { "power B1 + B2*(U**K)", 10, false, 0.5, 1.5, 15000,
            "The simple power model, V = B1 + B2*(U**K), was estimated (K fixed at 1.5)." },
        { "power with zero slope at K 1", 10, false, 1e-12, 1, 10000,
            "Constant variance. The variance function, V = B1 + B2*U, was adopted." },
        { "no record", 5, false, 0, 0, 10000, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TVarFunParams vf;
        vf.SelModel = r.model;
        vf.FitAvail[2] = r.lineFit;
        vf.VFPara[1][2] = r.b2;
        vf.VFPara[1][3] = r.k;
        EXPECT_EQ(AdoptedModelRecord(vf, r.power), QString::fromLatin1(r.expected));
    }
}

// Fills the two globals that MakeRunExportRows reads, as it is given no document. CurrentVF is
// replaced first so that nothing from an earlier test remains. The set arrays count from 1, so the
// leading 0 in each list is a filler; SumR is the sum of the degrees of freedom, 3 + 3.
void SetSimpleEstimate(int model, double expected, double variance)
{
    CurrentVF = TVarFunParams();
    CurrentVF.SelModel = model;
    CurrentVF.DefModel = model;
    CurrentVF.VFPara[2][1] = expected;
    CurrentVF.VFPara[2][2] = variance;
    CurrentVF.VFPara[1][1] = 0.25;
    CurrentVF.VFPara[1][5] = 3;
    EstimationSets.Resize(2);
    EstimationSets.NSets = 2;
    EstimationSets.SetMeans = { 0, 1.5, 3 };
    EstimationSets.SetVars = { 0, 0.25, 0.5 };
    EstimationSets.SetDF = { 0, 3, 3 };
    EstimationSets.UMin = 1.5;
    EstimationSets.UMax = 3;
    EstimationSets.SumR = 6;
}

TEST_F(RunSteps, ExportRowsOfASimpleModel)
{
    SetSimpleEstimate(7, 100003.5, 100010);
    TAutoDataProtocol p = DataProtocol();
    p.XDesc = true;
    p.XData = true;
    QStringList rows;
    ASSERT_TRUE(MakeRunExportRows(p, QStringLiteral("TSH"), rows));
    // 100003.5 less the stored offset of 100000 and the constant CV model's 1.
    EXPECT_EQ(rows.value(5),
        QStringLiteral("2.50000000000000E+000\tExpected value of log likelihood ratio  (real)"));
    // 100010 less 100000 and 2.
    EXPECT_EQ(
        rows.value(6), QStringLiteral("8.00000000000000E+000\tVariance of log likelihood ratio  (real)"));
    EXPECT_EQ(rows.value(0), QStringLiteral("TSH\tData Type  (character data)"));
    EXPECT_EQ(rows.value(3), QStringLiteral("1.50000000000000E+000\tMinimum Mean value = Umin  (real)"));
    EXPECT_EQ(rows.value(4), QStringLiteral("3.00000000000000E+000\tMaximum Mean value = Umax  (real)"));
    // Header 5, model 3, its own rows 3, nine fillers, two sets.
    ASSERT_EQ(rows.size(), 5 + 3 + 3 + 9 + 2);
    // Rows 0 to 4 are the header, 5 to 10 the model's rows and 11 to 19 the fillers, so the sets
    // begin at row 20 with mean and variance.
    for (int i = 11; i < 20; ++i)
        EXPECT_EQ(rows[i], QStringLiteral("-1\tUnused"));
    EXPECT_EQ(rows[20], QStringLiteral("1.50000000000000E+000\t2.50000000000000E-001"));
    // The offsets are taken off in the exported text only. If the global were changed, the second
    // export below would subtract them again.
    EXPECT_EQ(CurrentVF.VFPara[2][1], 100003.5);

    // Without descriptions and data the 22 rows shrink to 11: the fillers and the sets go, and a
    // row holds just its value without the tab.
    p.XDesc = false;
    p.XData = false;
    ASSERT_TRUE(MakeRunExportRows(p, QStringLiteral("TSH"), rows));
    EXPECT_EQ(rows.size(), 5 + 3 + 3);
    EXPECT_EQ(rows.value(5), QStringLiteral("2.50000000000000E+000"));

    // Exported numbers follow the separator in force at the time of the call. The comma replaces
    // the fixture's dot until the end of this test.
    qel::ScopedDecimalSeparator comma(u',');
    ASSERT_TRUE(MakeRunExportRows(p, QStringLiteral("TSH"), rows));
    EXPECT_EQ(rows.value(5), QStringLiteral("2,50000000000000E+000"));
}

class RunOutputFiles : public RunSteps {
protected:
    qeltest::ScratchFolder folder;
    // The write fault is global. Clearing it here also covers a test that stops at an ASSERT while
    // the fault is set, which would otherwise make later writes fail.
    void TearDown() override { qel::SetAtomicWriteFault({}); }

    // Estimates the constant variance model on four sets, which succeeds with status 0. The log is
    // emptied afterwards so that a test sees the records of saving and exporting alone. SaveName
    // ends in .KXD by the time it returns.
    std::unique_ptr<TQELDataGrid> Estimated(TAutoDataProtocol& p)
    {
        p.EstimateFlexible = false;
        p.FunctionIndex = 1;
        auto doc = Document(Replicates(Profile(4)), p);
        EXPECT_EQ(EstimateVF(*doc, p, log), 0);
        log.lines.clear();
        return doc;
    }
};

TEST_F(RunOutputFiles, SavedDataFileReadsBackEstimated)
{
    TAutoDataProtocol p = DataProtocol();
    p.VLocation = folder.path();
    auto doc = Estimated(p);
    QStringList types;
    // The callback is told the data type of a saved file, once for this save.
    ASSERT_TRUE(SaveVFFile(*doc, p, QString(), log, [&types](const QString& t) { types << t; }));
    const QString path = folder.file(QStringLiteral("run.2025.KXD"));
    EXPECT_EQ(log.lines, QStringList { Stamped(QStringLiteral("Data saved to file ") + path + ".") });
    EXPECT_EQ(types, QStringList { QStringLiteral("TSH") });
    TQELDataGrid back;
    ASSERT_TRUE(qel::ReadDataFile(path, back));
    EXPECT_TRUE(back.VFEstimated());
    // Column 4 is the last of the four sets, so the comparison shows that the file was read to its
    // last set, and the estimated state comes back with the data.
    EXPECT_EQ(back.Cells(4, 1), doc->Cells(4, 1));
    EXPECT_EQ(back.DataType, QStringLiteral("TSH"));
}

TEST_F(RunOutputFiles, FailedSavesAndExportsKeepWhatWasThere)
{
    TAutoDataProtocol p = DataProtocol();
    auto doc = Estimated(p);
    const QString kxd = folder.file(QStringLiteral("run.2025.KXD"));
    const QString txt = folder.file(QStringLiteral("run.2025.TXT"));

    // The folder is never created. Both steps must report it and return false, each with its own
    // wording.
    p.VLocation = folder.file(QStringLiteral("missing"));
    p.XLocation = p.VLocation;
    QStringList lines;
    EXPECT_FALSE(SaveVFFile(*doc, p, QString(), log));
    EXPECT_FALSE(ExportVFParams(*doc, p, QString(), log, lines));
    EXPECT_EQ(log.lines,
        (QStringList { Stamped(QStringLiteral(
                           "Error:  The location specified for saving the data (.KXD file) does not exist.")),
            Stamped(QStringLiteral(
                "Error:  The location specified for exporting parameters does not exist.")) }));

    // A folder of the target's name cannot be replaced.
    log.lines.clear();
    p.VLocation = folder.path();
    p.XLocation = folder.path();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("run.2025.KXD")));
    EXPECT_FALSE(SaveVFFile(*doc, p, QString(), log));
    EXPECT_EQ(log.lines,
        QStringList { Stamped(QStringLiteral("Error:  Unable to overwrite an existing file ") + kxd + ".") });

    // The export may not take the input file's place.
    log.lines.clear();
    {
        // This is the input file and, by its name, also the target of the export. Passing its path
        // as the input must stop the export before the file is touched.
        QFile input(txt);
        ASSERT_TRUE(input.open(QIODevice::WriteOnly));
        input.write("1\n2\n");
    }
    EXPECT_FALSE(ExportVFParams(*doc, p, txt, log, lines));
    EXPECT_EQ(log.lines,
        QStringList { Stamped(QStringLiteral("Error:  Unable to overwrite an existing file ") + txt + ".") });
    QFile kept(txt);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("1\n2\n"));
    kept.close();

    // A failed write leaves the old export whole.
    log.lines.clear();
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    // No input path is given this time, so the existing file may be replaced and the call gets as
    // far as the write, which the fault makes fail.
    EXPECT_FALSE(ExportVFParams(*doc, p, QString(), log, lines));
    EXPECT_EQ(log.lines,
        QStringList { Stamped(QStringLiteral("Error:  Unable to export parameters to file ") + txt + ".") });
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("1\n2\n"));
    kept.close();

    qel::SetAtomicWriteFault({});
    log.lines.clear();
    // The same call succeeds once the fault is cleared, so the fault alone caused the failure
    // before. The file must hold the returned lines, with a carriage return and line feed after
    // each one, the last included.
    EXPECT_TRUE(ExportVFParams(*doc, p, QString(), log, lines));
    EXPECT_EQ(log.lines,
        QStringList {
            Stamped(QStringLiteral("Variance function parameters exported to file ") + txt + ".") });
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace
