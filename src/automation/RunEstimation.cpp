/*
 * Runs one variance function estimation for an automated run, logs its outcome and writes the data
 * file and the parameter export. EstimateVF checks the number of sets, splits them if needed,
 * extracts the data, runs the engine and logs the result; a single status number carries the first
 * failure through these steps and selects the log text. Data and results pass through globals such
 * as EstimationSets, CurrentVF and AbortFlag, so runs must not overlap. ExportVFParams reads those
 * globals too and must follow the estimation it reports.
 */
#include "automation/RunEstimation.h"

#include "analysis/QELExtraction.h"
#include "analysis/QELSubdivision.h"
#include "datafiles/DataFiles.h"
#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "datafiles/ParameterExport.h"
#include "estimation/EstimationData.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSimpleLibrary.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "platform/FailurePoints.h"
#include "platform/ProgramFolder.h"
#include "settings/ProcGlobals.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <memory>

namespace {

// Gives the time as days since 30 December 1899 with the time of day as the fraction: noon on 1
// January 1900 is 2.5.
double SerialOf(const QDateTime& when)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(when.date());
    return static_cast<double>(days) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// The index counts ten-thousandths, so 20000 stands for K = 2 and 5000 for K = 0.5.
QString KText(int powerIndex)
{
    return FormatToDecimalPosition(5, 2, powerIndex / 10000.0);
}

// One line of the log: stamped lines carry a time, the others are indented below an earlier line.
struct StatusRecord {
    bool stamped;
    QString text;
};

// Turns a status into its log lines. 1 to 7, 100, 101, 110 and 111 are errors, 51 to 53 are notes
// on models left out, and other values, 0 among them, give no lines. The flexible flag matters
// only for 6 and powerIndex only for 111.
QList<StatusRecord> StatusRecords(int status, bool flexible, int powerIndex)
{
    const QString negative = QStringLiteral(
        "       specified but cannot be estimated when one or more sets have negative mean values.");
    switch (status) {
    case 1:
        return { { true, QStringLiteral("Error:  Insufficient data for variance function estimation.") } };
    case 2:
        return { { true, QStringLiteral("Error:  An error occurred while trying to subdivide sets.") } };
    case 3:
        return { { true,
            QStringLiteral(
                "Error:  An error occurred while organising data for variance function estimation.") } };
    case 4:
        return { { true,
            QStringLiteral("Error:  Invalid data for variance function estimation. All sets have the same "
                           "mean value.") } };
    case 5:
        return { { true,
            QStringLiteral("Error:  Non-specific estimation error. Contact the program author.") } };
    case 6:
        return { { true,
            flexible ? QStringLiteral(
                "Error:  Math error during estimation of standard 3-parameter variance function.")
                     : QStringLiteral(
                         "Error:  Math error during estimation of specified simple variance function.") } };
    case 7:
        return { { true,
            QStringLiteral("Error:  An error occurred during construction of the estimation summary.") } };
    case 51:
        return { { false,
                     QStringLiteral("Note:  The 4-parameter turning point variance function, V = B1 + B2*U + "
                                    "B3*(U**J), was") },
            { false, negative } };
    case 52:
        return { { false,
                     QStringLiteral("Note:  The alternative monotone 3-parameter variance function, V = B1 + "
                                    "B2(U**J), was") },
            { false, negative } };
    case 53:
        return {
            { false,
                QStringLiteral(
                    "Note:  The 4-parameter and alternative 3-parameter variance functions were specified") },
            { false,
                QStringLiteral("       but they cannot be estimated when one or more sets have negative mean "
                               "values.") }
        };
    case 100:
        return { { false,
            QStringLiteral("Error:  The simple mixed model predicted zero or negative variance over part of "
                           "the range.") } };
    case 101:
        return { { false,
            QStringLiteral("Error:  The simple power model predicted zero or negative variance over part of "
                           "the range.") } };
    case 110:
        return { { false,
                     QStringLiteral("Error:  The constant CV model cannot be estimated when one or more sets "
                                    "have zero or") },
            { false, QStringLiteral("        negative mean values.") } };
    case 111:
        return { { false,
                     QStringLiteral(
                         "Error:  The simple power model, V = B1 + B2*(U**K), has exponent K fixed at ")
                         + KText(powerIndex) + QStringLiteral(".") },
            { false,
                QStringLiteral("        It must be an integer value when one or more sets have negative mean "
                               "values.") } };
    default:
        return {};
    }
}

} // namespace

// Describes the model named by SelModel, or gives an empty text for a number it does not know,
// which WriteEstimationRecords then leaves out.
QString AdoptedModelRecord(const TVarFunParams& vf, int powerIndex)
{
    const QString constant
        = QStringLiteral("Constant variance. The variance function, V = B1 + B2*U, was adopted.");
    const QString k = KText(powerIndex);
    switch (vf.SelModel) {
    case 1:
        // Model 1 covers two outcomes: without the second fit available it is reported as constant
        // variance.
        return vf.FitAvail[2]
            ? QStringLiteral("The straight line variance function, V = B1 + B2*U, was adopted.")
            : constant;
    case 2:
        return QStringLiteral(
            "The standard monotone 3-parameter variance function, V = (B1 + B2*U)**J, was adopted.");
    case 3:
        return QStringLiteral(
            "The alternative monotone 3-parameter variance function, V = B1 + B2*(U**J), was adopted.");
    case 4:
        return QStringLiteral(
            "The 4-parameter turning point variance function, V = B1 + B2*U + B3*(U**J), was adopted.");
    case 6:
        return QStringLiteral("The simple constant variance model, V = B1, was estimated.");
    case 7:
        return QStringLiteral("The simple constant CV model, V = B1*(U**2), was estimated.");
    case 8:
        return QStringLiteral("The simple mixed model, V = B1 + B2*(U**2), was estimated.");
    case 9:
        return QStringLiteral("The simple power model, V = (B1 + B2*U)**K, was estimated (K fixed at ") + k
            + QStringLiteral(").");
    case 10:
        // With B2 at 0 and the third parameter at 1 the fit is flat, so it is reported as constant
        // variance. The values are computed, hence a tolerance instead of an exact comparison.
        if (std::fabs(vf.VFPara[1][2]) < 1e-10 && std::fabs(vf.VFPara[1][3] - 1) < 1e-10)
            return constant;
        return QStringLiteral("The simple power model, V = B1 + B2*(U**K), was estimated (K fixed at ") + k
            + QStringLiteral(").");
    default:
        return {};
    }
}

void WriteEstimationRecords(int status, bool subdivided, bool flexible, const QDateTime& started,
    int powerIndex, const TVarFunParams& vf, TRunLog& log)
{
    const QList<StatusRecord> records = StatusRecords(status, flexible, powerIndex);
    // Statuses 1 to 4 arise before the engine starts, so there is no start time to log and the
    // error stands alone.
    if (status >= 1 && status <= 4) {
        for (const StatusRecord& r : records)
            log.Stamped(r.text);
        return;
    }
    // The line carries the time at which the estimation began, although it is written only after
    // the engine has finished.
    log.StampedAt(started.time(), QStringLiteral("Commenced variance function estimation."));
    if (subdivided)
        log.Indented(
            QStringLiteral("Note:  One or more sets were subdivided to produce at least four valid sets."));
    for (const StatusRecord& r : records) {
        if (r.stamped)
            log.Stamped(r.text);
        else
            log.Indented(r.text);
    }
    // The adopted model comes last, so after a note about models that could not be estimated the
    // log still tells which one was used.
    if (EstimationSucceeded(status)) {
        const QString model = AdoptedModelRecord(vf, powerIndex);
        if (!model.isEmpty())
            log.Indented(model);
    }
}

namespace {

// Step 1: enough sets; a data file of three sets may be subdivided.
int CheckEnoughData(const TQELDataGrid& doc, const TAutoDataProtocol& p, TSetMap& map, bool& subdivided)
{
    subdivided = false;
    const int n = doc.NValidSets;
    if (p.EstimateFlexible) {
        // An SD grid needs four sets and is never split. Other grids pass with four or more; with
        // exactly three, the sets must be divisible and LowMeanAllowed off.
        if (doc.GridType == gtSD)
            return n < 4 ? 1 : 0;
        if (n <= 2)
            return 1;
        if (n == 3) {
            if (LowMeanAllowed)
                return 1;
            // The map filled here is the plan that Subdivide carries out later; the document
            // itself is not split yet.
            subdivided = CheckSubdivision(map, doc);
            return subdivided ? 0 : 1;
        }
        return 0;
    }
    // The minimum for simple models depends on the function: two sets for 1 and 2, three for 3 to
    // 5. Other indexes set no minimum here.
    if ((p.FunctionIndex == 1 || p.FunctionIndex == 2) && n < 2)
        return 1;
    if (p.FunctionIndex >= 3 && p.FunctionIndex <= 5 && n < 3)
        return 1;
    return 0;
}

// Step 2: the document takes the split layout and cells.
bool Subdivide(TQELDataGrid& doc, const TSetMap& map)
{
    try {
        // The split is built in a hidden grid because the document is its source. The settings are
        // copied first so that the temporary grid has the same layout and limits.
        TQELDataGrid tmp;
        tmp.Visible = false;
        tmp.GridType = doc.GridType;
        tmp.SetTransposed(doc.Transposed());
        tmp.AllowedEntry = doc.AllowedEntry;
        tmp.SetMaxActiveCells(doc.MaxActiveCells());
        tmp.MaxCharacter = doc.MaxCharacter;
        tmp.MaxNumeric = doc.MaxNumeric;
        tmp.SetDecimalPlaces(doc.DecimalPlaces());
        tmp.SetMinActiveCols(doc.MinActiveCols());
        tmp.SetMinActiveRows(doc.MinActiveRows());
        if (!SplitFile(map, tmp, doc))
            return false;
        // The side is cut to 3 before the other side takes its new size, so the old extent is
        // never combined with the new one. A transposed document has its sets the other way round,
        // hence the swapped calls.
        if (doc.Transposed()) {
            doc.SetColCount(3);
            doc.SetRowCount(tmp.RowCount());
            doc.SetColCount(tmp.ColCount());
        } else {
            doc.SetRowCount(3);
            doc.SetColCount(tmp.ColCount());
            doc.SetRowCount(tmp.RowCount());
        }
        // Both sizes now equal those of tmp, so the loop covers the whole grid from index 0,
        // headings included.
        for (int c = 0; c < doc.ColCount(); ++c)
            for (int r = 0; r < doc.RowCount(); ++r)
                doc.SetCells(c, r, tmp.Cells(c, r));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Step 5: the engine with the protocol's options; the status it leaves.
int RunEngine(TQELDataGrid& doc, const TAutoDataProtocol& p, const TRunLog& log)
{
    int status = 0;
    // This changes the current directory of the whole process, and it stays changed after the
    // return.
    QDir::setCurrent(ProgramPath);
    doc.SetVFEstimated(false);
    EstimationSets.SumR = 0;
    IterCount = 0;
    // The flag is read after the engine returns, so it must start at 0; a value from an earlier
    // run would be taken for a failure of this one.
    AbortFlag = 0;
    const double umin = EstimationSets.UMin;
    if (p.EstimateFlexible) {
        EstOptions.UMaxDiv = p.UMaxDiv;
        EstOptions.UMinMult = p.UMinMult;
        EstOptions.MinVarMult = p.MinVarMult;
        EstOptions.E3Reduction = p.E3Reduction;
        EstOptions.E4Reduction = p.E4Reduction;
        EstOptions.EstimateE3 = p.EstimateE3;
        EstOptions.EstimateE4 = p.EstimateE4;
        // Negative means only rule out the additional models. The status becomes a note, 53 for
        // both, 51 for E4 alone or 52 for E3 alone, and the engine still runs.
        if (umin < 0) {
            if (p.EstimateE3 && p.EstimateE4)
                status = 53;
            else if (p.EstimateE4)
                status = 51;
            else if (p.EstimateE3)
                status = 52;
        }
        EstimateFlexibleVF(&doc);
    } else {
        SimpleVFChoice.Model = p.FunctionIndex;
        SimpleVFChoice.Exponent = p.PowerIndex;
        if (MeansReachZero && p.FunctionIndex == 2)
            status = 110;
        else if (umin < 0 && p.FunctionIndex == 5 && p.PowerIndex % 10000 != 0)
            status = 111;
        // The engine is skipped for these two, so the start time is set here for the "Commenced"
        // line of the log.
        if (status == 110 || status == 111)
            EstimationSets.EstimationStart = log.Now();
        else
            EstimateSimpleVF(&doc);
    }
    // Excludes 110 and 111, for which the engine did not run and AbortFlag and CurrentVF say
    // nothing about this data.
    if (status < 105) {
        // An abort replaces a note: a run that began with 51 and stopped with -1 ends as 5.
        if (AbortFlag == -1)
            status = 5;
        else if (AbortFlag == -2)
            status = p.FunctionIndex == 3 ? 100 : 101;
        // A math error or a failed summary is never adopted, notes or not.
        if (status == 0 || (status >= 51 && status <= 53)) {
            // SelModel 0 is reported as a math error and -1 as a failed summary. An abort has
            // already set its own status and is not overwritten.
            if (CurrentVF.SelModel == 0)
                status = 6;
            else if (CurrentVF.SelModel == -1)
                status = 7;
        }
    }
    return status;
}

} // namespace

int EstimateVF(TQELDataGrid& doc, const TAutoDataProtocol& p, TRunLog& log)
{
    qel::FailurePoint("batch estimation");
    TSetMap map {};
    bool subdivided = false;
    // Each later step runs only while the status is 0, so the first failure is the one returned
    // and logged.
    int status = CheckEnoughData(doc, p, map, subdivided);
    if (status == 0 && subdivided && !Subdivide(doc, map))
        status = 2;
    if (status == 0) {
        // The extraction must succeed before UMin and UMax are compared, since they come from
        // EstimationSets. Means that do not differ give no range over which a variance function
        // could be fitted.
        if (!GetQELData(doc, qel::ExtractForAnalysis, qel::StatVariance))
            status = 3;
        else if (std::fabs(EstimationSets.UMin - EstimationSets.UMax) < 1e-14)
            status = 4;
    }
    // False after a failure in an earlier step, even when the document has already been split.
    CurrentVF.Subdivision = status == 0 && subdivided;
    if (status == 0)
        status = RunEngine(doc, p, log);
    if (EstimationSucceeded(status)) {
        doc.SetVFEstimated(true);
        // The estimate is dated by its start, the same moment as in the log's "Commenced" line.
        doc.EstDate = SerialOf(EstimationSets.EstimationStart);
        // The estimate is a new property of the document, so it is marked as changed; SaveVFFile
        // clears the mark.
        doc.SetPropsModified(true);
        qel::CountFileContents(doc);
    }
    WriteEstimationRecords(
        status, subdivided, p.EstimateFlexible, EstimationSets.EstimationStart, p.PowerIndex, CurrentVF, log);
    return status;
}

namespace {

QString InFolder(const QString& folder, const QString& name)
{
    // Either slash is accepted as an ending, so a root such as "C:\" does not get a second
    // separator.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

// A target the run may not write: the input file itself, or one that cannot be replaced.
bool TargetRefused(const QString& path, const QString& inputFileName)
{
    const QFileInfo target(path);
    if (target.exists() && !inputFileName.isEmpty()) {
        // Canonical paths resolve links and relative parts, so the input is recognised under
        // another spelling. The path of a missing file is empty, hence the tests for existence and
        // for an empty result.
        const QString input = QFileInfo(inputFileName).canonicalFilePath();
        if (!input.isEmpty() && target.canonicalFilePath() == input)
            return true;
    }
    return !qel::ExistingFileReplaceable(path);
}

QByteArray TextFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace

bool SaveVFFile(TQELDataGrid& doc, const TAutoDataProtocol& p, const QString& inputFileName, TRunLog& log,
    const std::function<void(const QString&)>& addDataType)
{
    // Used only in the message for a missing folder; the saved file keeps the name and extension
    // of doc.FileName.
    const QString ext = doc.GridType == gtSD ? QStringLiteral(".KXS") : QStringLiteral(".KXD");
    int status = 0;
    QString path;
    if (p.VLocation.isEmpty() || !QFileInfo(p.VLocation).isDir()) {
        status = 1;
    } else {
        // From here on the document bears the target path, even if the target is then refused or
        // the write fails.
        path = InFolder(p.VLocation, qel::FileNameOnly(doc.FileName));
        doc.FileName = path;
        doc.FileIO = true;
        if (TargetRefused(path, inputFileName))
            status = 2;
    }
    if (status == 0) {
        try {
            GetGlobalVars(doc);
            doc.SetDataModified(false);
            doc.SetPropsModified(false);
            const QByteArray bytes = qel::WriteDataGridStream(doc);
            if (qel::WriteFileAtomically(path, bytes)) {
                // The data type is reported only once the file is on disk, and the callback may be
                // left empty.
                if (addDataType)
                    addDataType(doc.DataType);
            } else {
                status = 3;
            }
        } catch (const std::exception&) {
            status = 3;
        }
    }
    // Reached on each path, as exceptions from the save end in the catch above, so FileIO does not
    // stay set.
    doc.FileIO = false;
    // Exactly one stamped record is written per call, whatever the outcome.
    switch (status) {
    case 0:
        log.Stamped(QStringLiteral("Data saved to file ") + path + QStringLiteral("."));
        break;
    case 1:
        log.Stamped(QStringLiteral("Error:  The location specified for saving the data (") + ext
            + QStringLiteral(" file) does not exist."));
        break;
    case 2:
        log.Stamped(
            QStringLiteral("Error:  Unable to overwrite an existing file ") + path + QStringLiteral("."));
        break;
    default:
        log.Stamped(QStringLiteral("Error:  Unable to save the data to file ") + path + QStringLiteral("."));
        break;
    }
    return status == 0;
}

bool MakeRunExportRows(const TAutoDataProtocol& p, const QString& dataType, QStringList& rows)
{
    const qel::ParameterExportFlags flags { .Labels = p.XDesc, .Scientific = true, .Data = p.XData };
    // The values come from the globals of the last estimation, not from a document, so another
    // estimation in between would change what is exported.
    const TVarFunParams decoded = qel::DecodedExportEstimate(CurrentVF, EstimationSets);
    if (!MakeSummary(decoded, dataType, EstimationSets, flags, qel::FileParamSeparator, rows))
        return false;
    if (p.XDesc) {
        for (QString& row : rows) {
            // The tab in front makes the test match only when the label is the complete last field
            // of the row. The replacement changes just the case of one letter, "mean" to "Mean".
            if (row.endsWith(QLatin1String("\tMinimum mean value = Umin  (real)")))
                row.replace(QLatin1String("Minimum mean value"), QLatin1String("Minimum Mean value"));
            else if (row.endsWith(QLatin1String("\tMaximum mean value = Umax  (real)")))
                row.replace(QLatin1String("Maximum mean value"), QLatin1String("Maximum Mean value"));
        }
    }
    return true;
}

bool ExportVFParams(const TQELDataGrid& doc, const TAutoDataProtocol& p, const QString& inputFileName,
    TRunLog& log, QStringList& textLines)
{
    int status = 0;
    QString path;
    if (p.XLocation.isEmpty() || !QFileInfo(p.XLocation).isDir()) {
        status = 1;
    } else {
        // The name is taken from SaveName, not from the document, and gets the extension .TXT in
        // the export folder.
        path = InFolder(
            p.XLocation, qel::WithExtension(qel::FileNameOnly(p.SaveName), QStringLiteral(".TXT")));
        if (TargetRefused(path, inputFileName))
            status = 2;
    }
    if (status == 0) {
        // The caller's list is emptied only when the target is accepted; with status 1 or 2 it
        // keeps its earlier content.
        textLines.clear();
        // If the rows cannot be made, the second operand is not evaluated and no file is touched.
        // Both failures share status 3.
        if (!MakeRunExportRows(p, doc.DataType, textLines)
            || !qel::WriteFileAtomically(path, TextFileBytes(textLines)))
            status = 3;
    }
    switch (status) {
    case 0:
        log.Stamped(
            QStringLiteral("Variance function parameters exported to file ") + path + QStringLiteral("."));
        break;
    case 1:
        log.Stamped(
            QStringLiteral("Error:  The location specified for exporting parameters does not exist."));
        break;
    case 2:
        log.Stamped(
            QStringLiteral("Error:  Unable to overwrite an existing file ") + path + QStringLiteral("."));
        break;
    default:
        log.Stamped(
            QStringLiteral("Error:  Unable to export parameters to file ") + path + QStringLiteral("."));
        break;
    }
    return status == 0;
}
