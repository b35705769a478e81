#pragma once

#include <QString>
#include <QStringList>

// Checks the printer before printing: 1 the current printer is usable; -1 it is not, and the
// system's default printer, which is usable, has become the current printer; 0 no usable printer.
// Nothing is written to the system's printer settings: after -1 the caller sets A4 on its own
// print job. Main thread only.
int CheckPrinter();

namespace qel {

// The printer the program prints to; empty means the system's default printer.
QString CurrentPrinterName();
void SetCurrentPrinterName(const QString& name);

// The print system as the check sees it.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
    // True when the printer exists and its settings can be read.
    virtual bool isUsable(const QString& name) const = 0;
};

// The system's printers through Qt's print support.
class QtPrinterSystem : public PrinterSystem {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool isUsable(const QString& name) const override;
};

// The check on a given print system and current printer name (changed to the default printer's
// name on -1).
int CheckPrinterWith(const PrinterSystem& system, QString& currentPrinter);

} // namespace qel
