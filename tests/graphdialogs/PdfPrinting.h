/*
 * Turns the program's global printing settings over to a PDF file for the length of a scope and
 * then sets fixed defaults, not the values found before, so two instances must not overlap.
 */
#pragma once

#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QPrinter>
#include <QString>
#include <QTimer>

#include <optional>

// While it lives, printouts go to the PDF file pdf at 300 dpi (no system printer) and the print
// start dialog ticks itself through.
class PdfPrinting {
public:
    explicit PdfPrinting(const QString& pdf)
    {
        PrinterOK = true;
        PrintJobKind = 0;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        scopedPrinter.emplace(printer);
        qel::SetSystemPrinterPresence([] { return false; });
        qel::SetPdfOutputFile(pdf);
        qel::SetPdfFileNameAsker([pdf](QWidget*) { return pdf; });
        TQELPrnAbort::TickSourceHook = [](TQELPrnAbort& start) {
            // Queued with start as context, the ticks run once events are processed and are
            // dropped if the dialog is gone by then; the limit of 30 keeps a dialog that stays
            // open from looping for good.
            QTimer::singleShot(0, &start, [&start] {
                for (int i = 0; i < 30 && start.isVisible(); ++i)
                    start.PrnAbortTimerTimer();
            });
        };
    }
    ~PdfPrinting()
    {
        TQELPrnAbort::TickSourceHook = nullptr;
        scopedPrinter.reset();
        qel::SetSystemPrinterPresence({});
        qel::SetPdfFileNameAsker({});
        qel::SetPdfOutputFile(QString());
        PrinterOK = true;
        PrintJobKind = 0;
    }
    PdfPrinting(const PdfPrinting&) = delete;
    PdfPrinting& operator=(const PdfPrinting&) = delete;

    QPrinter printer { QPrinter::HighResolution };

private:
    std::optional<qel::ScopedPrinterRef> scopedPrinter;
};
