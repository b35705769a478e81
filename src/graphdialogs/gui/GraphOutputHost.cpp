#include "graphdialogs/gui/GraphOutputHost.h"

#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/gui/PrinterCheck.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>

namespace qel {

namespace {

GraphOutputHost*& InstalledHost()
{
    static GraphOutputHost* host = nullptr;
    return host;
}

} // namespace

int GraphOutputHost::CheckPrinter()
{
    return ::CheckPrinter();
}

bool GraphOutputHost::TrialPrintJob()
{
    QPrinter& printer = Printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    printer.abort();
    painter.end();
    return true;
}

void GraphOutputHost::RunPrintStart(QWidget*) { }

void GraphOutputHost::RunPrinterSetup(QWidget* owner)
{
    QPageSetupDialog dialog(&Printer(), owner);
    dialog.exec();
}

QPrinter& GraphOutputHost::Printer()
{
    static QPrinter printer(QPrinter::HighResolution);
    const QString name = CurrentPrinterName();
    if (!name.isEmpty() && printer.printerName() != name)
        printer.setPrinterName(name);
    return printer;
}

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
    InstalledHost() = host;
}

GraphOutputHost& CurrentGraphOutputHost()
{
    static GraphOutputHost standalone;
    GraphOutputHost* host = InstalledHost();
    return host ? *host : standalone;
}

} // namespace qel
