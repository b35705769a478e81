// The data window's text-file and clipboard export.
#include "datafiles/DataExport.h"
#include "datafiles/DataFiles.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "numeric/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

#include <exception>

namespace {

// An existing target that the rename cannot replace: read-only, no plain file, or in a folder that
// may not be written.
bool TargetBlocked(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    return !qel::ExistingFileReplaceable(fileName) || !qel::FolderWritable(qel::FolderOfFile(fileName));
}

} // namespace

bool TQELData::ExportAscii(const QString& OpenFileName, const QString& Separator, const QString& Delimiter,
    bool SetsDown, bool WriteNames, bool ExcelFormat, bool UseSN, int UsedSets, int UsedReplicates)
{
    if (!FGrid)
        return false;
    const QString cannotOverwrite
        = qel::CannotOverwriteText + OpenFileName + QStringLiteral(".") + qel::OpenElsewhereText;
    if (TargetBlocked(OpenFileName)) {
        ShowErrorBox(cannotOverwrite);
        return false;
    }
    Host().SetupProgressBar(QStringLiteral("Exporting to Text file"), 100, 4);
    Host().UpdateProgressBar();
    const int incr = qel::ExportProgressIncrement(UsedSets, UsedReplicates, WriteNames);
    const qel::ExportLayout layout { Separator, Delimiter, SetsDown, WriteNames, ExcelFormat, UseSN };
    QString failureText;
    try {
        const QStringList lines = qel::BuildExportLines(*FGrid, layout, UsedSets, UsedReplicates,
            qel::ExportShift(BlankSpecimens), qel::FileZeroThreshold, [&] { Host().CheckProgressBar(incr); });
        qel::AtomicWriteFailure failure = qel::AtomicWriteFailure::None;
        if (!qel::WriteFileAtomically(OpenFileName, qel::ExportFileBytes(lines), nullptr, &failure))
            failureText = failure == qel::AtomicWriteFailure::FileNotReplaceable
                ? cannotOverwrite
                : qel::ExportFileErrorText(OpenFileName);
    } catch (...) {
        // The lines could not be made, so nothing was written: not the file's or the disk's
        // failure, and it goes on to the command's report.
        Host().FinaliseProgressBar(0, 0);
        throw;
    }
    if (!failureText.isEmpty()) {
        Host().FinaliseProgressBar(0, 0);
        ShowErrorBox(failureText);
        return false;
    }
    Host().FinaliseProgressBar(24, 200);
    return true;
}

bool TQELData::ExportCB(const QString& Separator, const QString& Delimiter, bool SetsDown, bool WriteNames,
    bool ExcelFormat, bool UseSN, int UsedSets, int UsedReplicates)
{
    if (!FGrid)
        return false;
    Host().SetupProgressBar(QStringLiteral("Copying file to clipboard"), 100, 4);
    Host().UpdateProgressBar();
    const int incr = qel::ExportProgressIncrement(UsedSets, UsedReplicates, WriteNames);
    const qel::ExportLayout layout { Separator, Delimiter, SetsDown, WriteNames, ExcelFormat, UseSN };
    bool copied = false;
    try {
        const QStringList lines = qel::BuildExportLines(*FGrid, layout, UsedSets, UsedReplicates,
            qel::ExportShift(BlankSpecimens), qel::ClipboardZeroThreshold,
            [&] { Host().CheckProgressBar(incr); });
        if (QClipboard* clipboard = QApplication::clipboard()) {
            clipboard->setText(qel::ExportClipboardText(lines));
            copied = true;
        }
    } catch (...) {
        // The lines could not be made: not the clipboard's failure, and it goes on to the command's
        // report.
        Host().FinaliseProgressBar(0, 0);
        throw;
    }
    if (!copied) {
        Host().FinaliseProgressBar(0, 0);
        ShowErrorBox(qel::ExportClipboardErrorText);
        return false;
    }
    Host().FinaliseProgressBar(24, 200);
    return true;
}
