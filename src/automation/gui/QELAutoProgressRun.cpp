// The run: the heading, one pass per input file, the end records.
#include "automation/gui/QELAutoProgressForm.h"

#include "analysis/QELExtraction.h"
#include "automation/InputFileOpening.h"
#include "automation/InputOrganising.h"
#include "automation/RunEstimation.h"
#include "automation/RunHeading.h"
#include "datafiles/DataFiles.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELAutoGrids.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/CommandGuard.h"
#include "quickplot/QuickPlotScaling.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace {

// Processes the input files one after another and reports the outcome. FormActivate writes the
// heading, calls ProcessFile for each entry and then writes the end records. ProcessFile opens a
// file, works out its protocol, reads the data, estimates and produces the outputs, and a step
// that fails ends that file only. LetThrough is called between steps, so an abort takes effect at
// the next such point. FSegments, FLines, QELDataGrid and the global CurrentDataProtocol carry one
// file's data from step to step.
bool HasAny(const QString& specs, const char* letters)
{
    for (const char* c = letters; *c; ++c)
        if (specs.contains(QLatin1Char(*c), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

namespace {

// The log record of a failure that escaped a step (inside the catch block that handles it).
QString FailureRecord()
{
    QString detail = qel::CurrentFailureDetail();
    if (detail.isEmpty())
        detail = QStringLiteral("An unexpected error occurred");
    return QStringLiteral("Error:  ") + detail + QStringLiteral(".");
}

} // namespace

// The flag is read last, so an abort set by the pending events or by StepHook counts at once.
bool TQELAutoProgress::LetThrough()
{
    QCoreApplication::processEvents();
    if (StepHook)
        StepHook(this);
    return FUserAborted;
}

void TQELAutoProgress::SetBusy(bool busy)
{
    for (QWidget* w : { static_cast<QWidget*>(FGrid), FPanel, static_cast<QWidget*>(FProgressPanel) }) {
        if (busy)
            w->setCursor(Qt::BusyCursor);
        else
            w->unsetCursor();
    }
}

// An old log is removed before the first heading line is appended, so the new heading is not lost
// with it.
void TQELAutoProgress::MakeAutoHeading()
{
    if (FSetup.History.ClearLog)
        QFile::remove(LogFileName());
    TRunHeading h;
    h.PointerName = FSetup.PointerName;
    h.Pointer = FSetup.Pointer;
    // A single entry "Invalid_Location" is a marker and not a file. The list is emptied below so
    // that the run has nothing to process, and the heading gets a file count of 0.
    h.InvalidLocation
        = FSetup.Inputs.size() == 1 && FSetup.Inputs.first() == QLatin1String("Invalid_Location");
    if (h.InvalidLocation)
        FSetup.Inputs.clear();
    h.Files = static_cast<int>(FSetup.Inputs.size());
    h.Start = PStart;
    h.DateStyle = FSetup.DateStyle;
    h.ClockHours = FSetup.ClockHours;
    for (const QString& r : AutoHeadingRecords(h))
        OutputLine(true, r);
}

void TQELAutoProgress::FormActivate()
{
    if (FStarted)
        return;
    // Set first: letting messages through may bring another activation.
    FStarted = true;
    QCoreApplication::processEvents();
    SetBusy(true);
    PStart = Now();
    QELDataGrid.reset();
    if (FSetup.History.MinimizeProg && FSetup.Minimize)
        FSetup.Minimize();
    try {
        MakeAutoHeading();
        // Read after the heading, which may have emptied the list.
        const int n = static_cast<int>(FSetup.Inputs.size());
        for (int index = 1; index <= n; ++index) {
            bool go = true;
            try {
                go = ProcessFile(index);
            } catch (...) {
                // A failure escaping a step, of whatever kind, ends this file only.
                Stamped(FailureRecord());
                FProgressPanel->setText(QStringLiteral(" %1 of %2").arg(index).arg(n));
            }
            // False comes only from an abort; a file that failed returns true and the loop goes
            // on.
            if (!go)
                break;
        }
        QELDataGrid.reset();
        // After an abort PFinish is not set, so the duration is passed as 0. A run from 10:00:00
        // to 10:01:30 gives 90000.
        if (!FUserAborted)
            PFinish = Now();
        const qint64 ms = FUserAborted ? 0 : PStart.msecsTo(PFinish);
        for (const QString& r : RunEndRecords(FUserAborted, n, ms))
            OutputLine(true, r);
        SetBusy(false);
        // With Display false these records go to the log file and not to the grid.
        for (const QString& r : ClosingRecords())
            OutputLine(false, r);
    } catch (...) {
        // The run is started from a timer: nothing may leave it, and the log is its report.
        QELDataGrid.reset();
        SetBusy(false);
        Stamped(FailureRecord());
    }
    // Events still waiting, such as a request to close, are handled while closing is refused. Only
    // then does the flag permit it and the focus pass from Abort, now disabled, to Close.
    QCoreApplication::processEvents();
    FRunCompleted = true;
    FAbort->setEnabled(false);
    FClose->setEnabled(true);
    FClose->setFocus();
    FLastFocus = FClose;
}

bool TQELAutoProgress::OpenInputFile(int Index)
{
    FSegments = TInputSegments();
    // Taken before loading, so the records get the time at which opening began, however long the
    // load takes.
    const QTime t = Now().time();
    // The callback returns true to go on loading. After an abort the method leaves without writing
    // a record for this file.
    const int status = LoadInputFile(InputFileName, FLines, [this] { return !LetThrough(); });
    if (FUserAborted)
        return false;
    if (status == 0)
        TakeSegmentLines(FLines, FSegments);
    for (const QString& r : OpenInputRecords(status, Index, InputFileName, FSetup.ClockHours, t))
        OutputLine(true, r);
    return status == 0;
}

QString TQELAutoProgress::DecodeSegments()
{
    return DecodeInputSegments(FSegments, CurrentDataProtocol);
}

// Index counts from 1. An exit through progress() marks the file as dealt with and lets the run go
// on unless an abort has come in, while a plain false ends the run.
bool TQELAutoProgress::ProcessFile(int Index)
{
    const int n = static_cast<int>(FSetup.Inputs.size());
    const auto progress = [&] {
        FProgressPanel->setText(QStringLiteral(" %1 of %2").arg(Index).arg(n));
        return !LetThrough();
    };
    QELDataGrid.reset();
    if (LetThrough())
        return false;
    // The date-time in front of the path takes 20 characters, as in "45000.50000000000000", so the
    // path starts at position 20.
    InputFileName = FSetup.Inputs.at(Index - 1).mid(20);
    if (!OpenInputFile(Index))
        return progress();
    if (LetThrough())
        return false;
    DecodeFileName(InputFileName, FSegments.IDStr, FSetup.ProtocolNames, FSetup.ProtocolTexts,
        qel::UserFilesFolder(), FParts, CurrentDataProtocol);
    if (LetThrough())
        return false;
    // Either source will do: a protocol named by the file name or an ID segment, or input segments
    // that DecodeSegments can work from.
    if (FParts.FProtocol.isEmpty() && FSegments.InputStr.isEmpty()) {
        Stamped(
            QStringLiteral("Error:  File name or an ID segment failed to specify a valid Protocol name."));
        return progress();
    }
    const QString refusal = DecodeSegments();
    if (!refusal.isEmpty()) {
        Stamped(refusal);
        return progress();
    }
    if (LetThrough())
        return false;
    TAutoDataProtocol& p = CurrentDataProtocol;
    const QString inputError = CheckInputSpecs(p);
    if (!inputError.isEmpty()) {
        Stamped(inputError);
        return progress();
    }
    QELDataGrid = ReadInputData(FLines, p, *this);
    FLines.clear();
    if (!QELDataGrid)
        return progress();
    if (LetThrough())
        return false;
    TQELDataGrid& doc = *QELDataGrid;
    qel::CountFileContents(doc);
    doc.DataType = p.DataType;
    EstimateVF(doc, p, *this);
    if (!doc.VFEstimated())
        return progress();
    if (LetThrough())
        return false;
    bool ok = true;
    if (p.OutputSpecs.contains(u'V', Qt::CaseInsensitive)) {
        // The call stands to the left of ok, so it runs whatever came before, and an earlier
        // failure is still kept.
        ok = SaveVFFile(doc, p, InputFileName, *this, FSetup.AddDataType) && ok;
        // The result can be ignored because the flag stays set and a later check ends the run.
        LetThrough();
    }
    // One letter from each set is enough, in either case: "b" with "s" asks for plots, but "b"
    // with none of C, S and V in GraphSpecs does not.
    const bool plots = HasAny(p.OutputSpecs, "BMP") && HasAny(p.GraphSpecs, "CSV");
    const bool exportAsked = p.OutputSpecs.contains(u'E', Qt::CaseInsensitive);
    // Export and plots both work from what GetQELData extracts, so it runs once for the two and is
    // skipped when neither is wanted.
    if (exportAsked || plots) {
        if (!GetQELData(doc, qel::ExtractForPlot, qel::StatVariance)) {
            Stamped(
                QStringLiteral("Error:  An error occurred while organising variance function parameters."));
            return progress();
        }
    }
    if (exportAsked)
        ok = ExportVFParams(doc, p, InputFileName, *this, FTextLines) && ok;

    qel::TRunFileOutputs file;
    file.Protocol = p;
    file.InputFileName = InputFileName;
    file.DataFileName = doc.FileName;
    file.EstDate = doc.EstDate;
    file.Results = qel::QuickPlotSourceFromProgram();
    file.TemplateNames = FTemplateNames;
    file.TemplateTexts = FTemplateTexts;
    file.OutputsOK = ok;
    file.DataStyle = FSetup.DataStyle;
    qel::TRunOutputHooks hooks;
    hooks.Log = [this](const QString& text) { Stamped(text); };
    hooks.Aborted = [this] { return LetThrough(); };
    if (qel::RunFileOutputs(file, FOutputSettings, hooks) == qel::TRunOutputsEnd::Aborted) {
        // Sets the flag as well, so that FormActivate writes the end records of an aborted run.
        FUserAborted = true;
        return false;
    }
    return progress();
}
