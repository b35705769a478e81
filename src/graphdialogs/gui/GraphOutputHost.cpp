/*
 * Supplies the default save dialog and data file name for graph output and finds the host in
 * force. Without an installed host, CurrentGraphOutputHost returns one shared standalone object,
 * so values set on it last between calls.
 */
#include "graphdialogs/gui/GraphOutputHost.h"

#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"

#include <QFileDialog>

namespace qel {

namespace {

// Returns a reference so that the setter can assign through it. The local static is ready whenever
// it is first used.
GraphOutputHost*& InstalledHost()
{
    static GraphOutputHost* host = nullptr;
    return host;
}

} // namespace

QString GraphOutputHost::SaveFileName(QWidget* parent, const GraphExportFileRequest& request)
{
    QFileDialog dialog(parent, request.Title, request.Folder, request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString GraphOutputHost::DataFileName() const
{
    if (!QELData || !QELData->QELDataGrid())
        return {};
    return QELData->QELDataGrid()->FileName;
}

void SetGraphOutputHost(GraphOutputHost* host)
{
    // Ownership stays with the caller; null brings the standalone host back.
    InstalledHost() = host;
}

GraphOutputHost& CurrentGraphOutputHost()
{
    static GraphOutputHost standalone;
    GraphOutputHost* host = InstalledHost();
    return host ? *host : standalone;
}

} // namespace qel
