/*
 * Ends an import in one of two ways: a refusal closes the progress bar, reports and resets the
 * blank-specimen work data, while a finish turns the session's counters into at most one warning
 * box.
 */
#include "datafiles/ImportReports.h"

#include "datafiles/ImportMessages.h"
#include "settings/ProcGlobals.h"

namespace qel {

// The result is always false, so a caller can return it directly as its own failure.
bool RefuseImport(ImportHost& host, const QString& text)
{
    host.FinaliseProgressBar(0, 0);
    // An empty text refuses silently; the reset below still runs.
    if (!text.isEmpty())
        host.ShowImportBox(ImportBoxKind::Error, text, host.BeepOnError());
    InitLoBLoD(BlankSpecimensWork);
    return false;
}

bool AbortImport(ImportHost& host, int status, const QString& FType)
{
    return RefuseImport(host, ImportAbortText(status, FType));
}

void FinishImport(ImportHost& host, const ImportSession& s, int maxCount, const QString& FType)
{
    host.FinaliseProgressBar(maxCount, 100);
    ImportWarningInput w;
    w.IStatus = s.IStatus;
    w.NZero = s.NZero;
    w.NOver = s.NOver;
    w.NRej = s.NRej;
    w.GotNames = s.GotNames;
    w.DataStore = s.Options.DataStore;
    w.FType = FType;
    w.DFType = s.Options.DFType;
    w.FBMessage = s.FBMessage;
    // Read from BlankSpecimens, not the BlankSpecimensWork that a refusal resets.
    w.LoBMetric = BlankSpecimens.LoBMetric;
    w.CellsText = ImportCellsText(FType, s.StoredWidth, s.LeftOut, s.StoredAsZero);
    const ImportBox box = ImportWarningBox(w);
    if (box.Kind != ImportBoxKind::None)
        host.ShowImportBox(box.Kind, box.Text, host.BeepOnWarning());
}

} // namespace qel
