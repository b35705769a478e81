#pragma once

#include "summaries/PrintJobs.h"

#include <QDialog>
#include <QFont>
#include <QString>
#include <QPointer>

#include <functional>
#include <stdexcept>

class QFrame;
class QLabel;
class QPainter;
class QPaintDevice;
class QPrinter;
class QPushButton;
class QTimer;

// The printing service shared by every printout: the program's printer, the readiness check,
// printer set-up, the print start dialog and the job run. Main thread only.
namespace qel {

// The program's printer: the system's current printer, or PDF output on A4 when the system has
// no printer. Every printout draws on it.
QPrinter& PrinterRef();

// Makes another printer the program's printer for the lifetime of the object (tests, batch runs).
class ScopedPrinterRef {
public:
    explicit ScopedPrinterRef(QPrinter& printer);
    ~ScopedPrinterRef();
    ScopedPrinterRef(const ScopedPrinterRef&) = delete;
    ScopedPrinterRef& operator=(const ScopedPrinterRef&) = delete;

private:
    QPrinter* m_previous;
};

// True when printouts go to a PDF file: the system has no printer.
bool PrintingToPdf();
// Whether the system has a printer; tests install their own answer (an empty function restores
// the system's).
void SetSystemPrinterPresence(std::function<bool()> presence);

// The PDF file the next job writes (asked by interactive prints).
void SetPdfOutputFile(const QString& fileName);
QString PdfOutputFile();

// Asks for the PDF file name of an interactive print; empty when the user cancelled. The default
// asks with a save dialog; tests install their own.
using PdfFileNameAsker = std::function<QString(QWidget* parent)>;
void SetPdfFileNameAsker(PdfFileNameAsker asker);
QString AskPdfFileName(QWidget* parent);

// The printer check (1, -1 or 0 as CheckPrinter answers); tests install their own. An empty
// function restores CheckPrinter.
void SetPrinterCheck(std::function<int()> check);
int RunPrinterCheck();

// What the start dialog's caption depends on: the program mode and the histogram design code.
void SetPrintCaptionSources(std::function<QChar()> programMode, std::function<int()> histDesignCode);
QString CurrentPrintJobCaption();

// The printer set-up dialog on PrinterRef; true when accepted. Tests install their own runner.
using PrinterSetupRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
void SetPrinterSetupRunner(PrinterSetupRunner runner);

// The reports of the printing protocol (with the error or warning beep as the user has set it).
void SetPrintBeeps(std::function<bool()> beepOnError, std::function<bool()> beepOnWarning);
void ReportMissingPrinter(QWidget* parent);
void ReportPrinterAccessError(QWidget* parent);
void ReportFailedPrintout(QWidget* parent);

inline const QString PdfWriteFailedText = QStringLiteral("Unable to write the PDF file to disk.  Disk full?");
// True when the last job failed because its PDF could not be written whole.
bool LastPrintPdfUnwritten();
// The message of a failed job: the PDF write failure after a PDF that could not be written (the
// folder named when it may not be written), otherwise `otherFailure`.
QString FailedPrintoutMessage(const QString& otherFailure);

enum class PrinterReadiness { Ready, Missing, AccessError };
// The readiness check without a report: a cleared PrinterOK or check 0 is Missing (and clears
// PrinterOK); after -1 the job's page is set to A4 and a document is started and aborted at once.
// PDF output is always ready.
PrinterReadiness CheckPrinterReadiness();
// The report of a readiness that is not Ready; true when ready.
bool ReportPrinterReadiness(QWidget* parent, PrinterReadiness ready);
// The readiness check with its report; true when the command may go on.
bool PrinterReady(QWidget* parent);
// The printer that cannot be measured: it gives no page or no resolution. Measuring a printout
// throws it.
class EPrinterAccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Whether the printer gives a page and a resolution to measure a printout on.
bool PrinterPageAvailable(QPrinter& printer);

// Starts a document on PrinterRef and aborts it; false when that failed.
bool StartAndAbortPrinter();
// After the check chose the default printer: that printer with A4 on the program's job (never in
// the system's settings), initialised by a started and aborted document; false when that failed.
bool AdoptDefaultPrinter();

// The printer set-up step of a window's "Printer S&etup" button.
void PrinterSetupStep(QWidget* window, QWidget* focusBack);

// Runs one job on PrinterRef: the document title, begin, pages 1 .. pageCount drawn by drawPage
// with a new page between them; an exception while drawing sets PrintJobKind -2; the document is
// aborted when PrintJobKind is 0 or below, else ended. PDF output is written to a temporary file
// that replaces PdfOutputFile() only when the job ended with a whole document (not empty, ending
// in %%EOF); otherwise PrintJobKind is -2, the old file stays and LastPrintPdfUnwritten() is true.
void RunPrintJob(
    const QString& title, int pageCount, const std::function<void(QPainter&, int page)>& drawPage);

// The interactive protocol: readiness check, the PDF file name when printing to PDF, PrintJobKind
// := kind, the start dialog, then job() unless cancelled; the failed-printout report when
// PrintJobKind is -2 afterwards. The window (and its control panel) is disabled while the job
// runs. True when the job ran and did not fail.
bool PrintWithStartDialog(QWidget* window, QWidget* panel, int kind, const std::function<void()>& job);

// The font of a printout on a device (sizes in points keep their size at any resolution).
QFont DeviceFont(const PrintFont& font, QPaintDevice* device);

// Text measurement on a paint device.
class DevicePrintTextMetrics final : public PrintTextMetrics {
public:
    explicit DevicePrintTextMetrics(QPaintDevice* device)
        : m_device(device)
    {
    }
    int TextWidth(const PrintFont& font, const QString& text) const override;
    int TextHeight(const PrintFont& font, const QString& text) const override;

private:
    QPaintDevice* m_device;
};

// The page rectangle and the printable area's offset of a printer, in device pixels.
TextPageGeometry PrinterPageGeometry(QPrinter& printer);

// Draws text with its top at y.
void DrawTextTop(QPainter& painter, int x, int y, const QString& text);

// The by-pages decorations of a text page: white page, the header line at 8 points, "Page p/N"
// ending at W - M. The painter's font and pen are the text font and colour afterwards.
void DrawTextPageDecorations(QPainter& painter, const TextPageGeometry& geometry, const QString& pageHeader,
    const QFont& textFont, const QColor& textColor, int page, int pageCount, bool pageNumber);

} // namespace qel

// The print start dialog: shows the job's caption and closes itself at the 25th tick of 100 ms,
// unless Cancel (PrintJobKind -1) closes it at the next tick.
class TQELPrnAbort : public QDialog {
    Q_OBJECT
public:
    explicit TQELPrnAbort(QWidget* owner = nullptr);
    ~TQELPrnAbort() override;

    void FormCreate();
    void PrnAbortTimerTimer();
    void CancelButtonClick();
    int PrnAbortTicks() const { return FPrnAbortTicks; }
    QLabel* PrnLabel() const { return FPrnLabel; }
    QPushButton* CancelButton() const { return FCancelButton; }

    // When set, the dialog's own timer is not started; the hook is called once the dialog is
    // shown and drives PrnAbortTimerTimer itself (tests).
    static std::function<void(TQELPrnAbort&)> TickSourceHook;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RestoreStartCursor();

    QFrame* FTitlePanel = nullptr;
    QLabel* FPrnLabel = nullptr;
    QPushButton* FCancelButton = nullptr;
    QTimer* FPrnAbortTimer = nullptr;
    int FPrnAbortTicks = 0;
    bool FStartCursor = false;
};

// The open print start dialog, if any.
extern QPointer<TQELPrnAbort> QELPrnAbort;
