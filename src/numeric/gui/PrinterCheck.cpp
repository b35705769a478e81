/*
 * Decides whether printing can go ahead, switching to the system default printer when the chosen
 * one is unusable. The decision takes the print system as an interface and the name by reference;
 * CheckPrinter supplies Qt's printers and the stored name.
 */
#include "numeric/gui/PrinterCheck.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

QString& CurrentPrinterStore()
{
    // Created at the first call, then shared by getter and setter.
    static QString name;
    return name;
}

} // namespace

namespace qel {

QString CurrentPrinterName()
{
    return CurrentPrinterStore();
}

void SetCurrentPrinterName(const QString& name)
{
    CurrentPrinterStore() = name;
}

QStringList QtPrinterSystem::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterSystem::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

bool QtPrinterSystem::isUsable(const QString& name) const
{
    if (name.isEmpty())
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return !info.isNull() && info.state() != QPrinter::Error && !info.supportedPageSizes().isEmpty();
}

int CheckPrinterWith(const PrinterSystem& system, QString& currentPrinter)
{
    // Nothing here fails as an answer: a failure goes on to the command that checks.
    if (system.printerNames().isEmpty())
        return 0;
    const QString defaultName = system.defaultPrinterName();
    // An empty name is judged as the default printer but stays empty, so it keeps following the
    // system default.
    const QString current = currentPrinter.isEmpty() ? defaultName : currentPrinter;
    if (system.isUsable(current))
        return 1;
    if (defaultName.isEmpty() || !system.isUsable(defaultName))
        return 0;
    // The name changes only here; results 0 and 1 leave it alone.
    currentPrinter = defaultName;
    return -1;
}

} // namespace qel

int CheckPrinter()
{
    const qel::QtPrinterSystem system;
    QString current = qel::CurrentPrinterName();
    const int result = qel::CheckPrinterWith(system, current);
    if (result == -1)
        qel::SetCurrentPrinterName(current);
    return result;
}
