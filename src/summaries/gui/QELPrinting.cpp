/*
 * Takes a printout from the readiness check to the finished document, on a real printer or into a
 * PDF file when the system has none. PrintWithStartDialog is the interactive path: it checks
 * readiness, asks for a PDF name, sets PrintJobKind, shows the start dialog and then calls the
 * job, which can draw its pages through RunPrintJob. These steps pass their result on in the
 * global PrintJobKind: above 0 the job goes on, -1 is a cancel and -2 a failure. Printer, PDF
 * target, callbacks and the PDF failure flag share one state object, and the PDF target must be
 * set before RunPrintJob starts.
 */
#include "summaries/gui/QELPrinting.h"

#include "grid/GridFontMetrics.h"
#include "numeric/gui/PrinterCheck.h"
#include "platform/FailurePoints.h"
#include "platform/AtomicFile.h"
#include "platform/gui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QPointer>

#include <memory>
#include <stdexcept>

QPointer<TQELPrnAbort> QELPrnAbort;
std::function<void(TQELPrnAbort&)> TQELPrnAbort::TickSourceHook;

namespace qel {
namespace {

// `printer` is the one in use and may belong to someone else; `ownPrinter` only owns the one
// PrinterRef creates. An empty callback selects the built-in behaviour, such as a dialog,
// CheckPrinter or no beep.
struct PrintServiceState {
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter* printer = nullptr;
    QString pdfOutputFile;
    PdfFileNameAsker pdfAsker;
    std::function<int()> check;
    std::function<QChar()> programMode;
    std::function<int()> histDesignCode;
    PrinterSetupRunner setupRunner;
    std::function<bool()> beepOnError;
    std::function<bool()> beepOnWarning;
    std::function<bool()> systemPrinter;
    // The PDF of the last job could not be written (a full disk, a folder that may not be written).
    bool pdfUnwritten = false;
};

// Built on the first call, so its use does not depend on the order in which globals of other files
// are initialised.
PrintServiceState& State()
{
    static PrintServiceState state;
    return state;
}

const QString MissingPrinterText = QStringLiteral("Could not find a printer.  To access printing functions "
                                                  "you will need to close the program, install one or "
                                                  "more printers, then restart the program.");
const QString AccessErrorText = QStringLiteral("Error while accessing the printer.");
const QString FailedPrintoutText = QStringLiteral("An error occurred while constructing the printer output.  "
                                                  "Contact the program author if the problem persists.");

bool Beeps(const std::function<bool()>& f)
{
    return f ? f() : false;
}

// A PDF only has a page to set up, so it gets the page dialog; a real printer gets the print
// dialog without the print-to-file choice. Only an accepted printer name becomes the current one.
bool RunSetupDialog(QPrinter& printer, QWidget* parent)
{
    if (State().setupRunner)
        return State().setupRunner(printer, parent);
    if (PrintingToPdf()) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        SetCurrentPrinterName(printer.printerName());
    return accepted;
}

} // namespace

// The printer is created on the first call and then kept, so the choice between PDF and a named
// printer is made once, from the printers listed at that moment. With printers present but no
// current name, Qt's own default stays selected.
QPrinter& PrinterRef()
{
    PrintServiceState& s = State();
    if (s.printer)
        return *s.printer;
    s.ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        s.ownPrinter->setOutputFormat(QPrinter::PdfFormat);
        s.ownPrinter->setPageSize(QPageSize(QPageSize::A4));
        s.ownPrinter->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    } else if (!CurrentPrinterName().isEmpty()) {
        s.ownPrinter->setPrinterName(CurrentPrinterName());
    }
    s.printer = s.ownPrinter.get();
    return *s.printer;
}

// The given printer is not owned and must outlive this object. Nested objects must end in reverse
// order, since each puts back the pointer it found; a null found here makes the next PrinterRef
// create or re-create its own printer.
ScopedPrinterRef::ScopedPrinterRef(QPrinter& printer)
    : m_previous(State().printer)
{
    State().printer = &printer;
}

ScopedPrinterRef::~ScopedPrinterRef()
{
    State().printer = m_previous;
}

bool PrintingToPdf()
{
    // The installed function answers whether a printer exists, hence the negation.
    if (State().systemPrinter)
        return !State().systemPrinter();
    return QPrinterInfo::availablePrinterNames().isEmpty();
}

void SetSystemPrinterPresence(std::function<bool()> presence)
{
    State().systemPrinter = std::move(presence);
}

void SetPdfOutputFile(const QString& fileName)
{
    State().pdfOutputFile = fileName;
}

QString PdfOutputFile()
{
    return State().pdfOutputFile;
}

void SetPdfFileNameAsker(PdfFileNameAsker asker)
{
    State().pdfAsker = std::move(asker);
}

void SetPrinterCheck(std::function<int()> check)
{
    State().check = std::move(check);
}

int RunPrinterCheck()
{
    return State().check ? State().check() : CheckPrinter();
}

void SetPrintCaptionSources(std::function<QChar()> programMode, std::function<int()> histDesignCode)
{
    State().programMode = std::move(programMode);
    State().histDesignCode = std::move(histDesignCode);
}

// Uses PrintJobKind as it stands at the call, so the kind must be set before the start dialog is
// constructed. Without installed sources the mode is 'D' and the design code 100.
QString CurrentPrintJobCaption()
{
    const QChar mode = State().programMode ? State().programMode() : QLatin1Char('D');
    const int hist = State().histDesignCode ? State().histDesignCode() : 100;
    return PrintJobCaption(PrintJobKind, mode, hist);
}

void SetPrinterSetupRunner(PrinterSetupRunner runner)
{
    State().setupRunner = std::move(runner);
}

void SetPrintBeeps(std::function<bool()> beepOnError, std::function<bool()> beepOnWarning)
{
    State().beepOnError = std::move(beepOnError);
    State().beepOnWarning = std::move(beepOnWarning);
}

void ReportMissingPrinter(QWidget* parent)
{
    ShowMessage(
        MessageIcon::Warning, MissingPrinterText, QMessageBox::Ok, parent, Beeps(State().beepOnWarning));
}

void ReportPrinterAccessError(QWidget* parent)
{
    ShowMessage(MessageIcon::Error, AccessErrorText, QMessageBox::Ok, parent, Beeps(State().beepOnError));
}

void ReportFailedPrintout(QWidget* parent)
{
    ShowMessage(MessageIcon::Error, FailedPrintoutMessage(FailedPrintoutText), QMessageBox::Ok, parent,
        Beeps(State().beepOnError));
}

bool LastPrintPdfUnwritten()
{
    return State().pdfUnwritten;
}

// The folder is tested again when the message is made, which tells a folder that may not be
// written from other write failures, such as a full disk.
QString FailedPrintoutMessage(const QString& otherFailure)
{
    if (!State().pdfUnwritten)
        return otherFailure;
    const QString folder = FolderOfFile(PdfOutputFile());
    if (!FolderWritable(folder))
        return QStringLiteral("Unable to write the PDF file to disk.  ") + FolderNotWritableText(folder);
    return PdfWriteFailedText;
}

// Beginning a painter opens a document on the device, and the abort drops it before any page is
// drawn. With PDF output there is no device to probe, so it succeeds without starting anything.
bool StartAndAbortPrinter()
{
    QPrinter& printer = PrinterRef();
    if (PrintingToPdf())
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool aborted = printer.abort();
    painter.end();
    return aborted;
}

bool AdoptDefaultPrinter()
{
    QPrinter& printer = PrinterRef();
    printer.setPrinterName(CurrentPrinterName());
    printer.setPageSize(QPageSize(QPageSize::A4));
    return StartAndAbortPrinter();
}

PrinterReadiness CheckPrinterReadiness()
{
    // Every print command starts here: no earlier job's failure is reported for it.
    State().pdfUnwritten = false;
    // Once PrinterOK is cleared, each later call ends here without asking the printer again, and
    // nothing in this function sets it back.
    if (!PrinterOK)
        return PrinterReadiness::Missing;
    if (PrintingToPdf())
        return PrinterReadiness::Ready;
    const int result = RunPrinterCheck();
    if (result == 0) {
        PrinterOK = false;
        return PrinterReadiness::Missing;
    }
    // A result of 1 goes straight to Ready; only -1 starts the probe document, and its failure
    // means the printer exists but cannot be used.
    if (result == -1 && !AdoptDefaultPrinter())
        return PrinterReadiness::AccessError;
    return PrinterReadiness::Ready;
}

bool ReportPrinterReadiness(QWidget* parent, PrinterReadiness ready)
{
    switch (ready) {
    case PrinterReadiness::Ready:
        return true;
    case PrinterReadiness::Missing:
        ReportMissingPrinter(parent);
        return false;
    case PrinterReadiness::AccessError:
        ReportPrinterAccessError(parent);
        return false;
    }
    // Reached only by a value outside the enumeration, which counts as not ready.
    return false;
}

bool PrinterReady(QWidget* parent)
{
    return ReportPrinterReadiness(parent, CheckPrinterReadiness());
}

// Judges by the paper size, not the printable area, so it does not check whether the margins leave
// room to draw.
bool PrinterPageAvailable(QPrinter& printer)
{
    const TextPageGeometry g = PrinterPageGeometry(printer);
    return g.PhysWidth > 0 && g.PhysHeight > 0 && printer.resolution() > 0;
}

// The window is enabled only while the dialog is open and disabled around it, so that no other
// command starts from it meanwhile. Both pointers may be null. The dialog's answer is not used:
// the resolution is checked after a cancel too.
void PrinterSetupStep(QWidget* window, QWidget* focusBack)
{
    if (window)
        window->setEnabled(false);
    // Only 0 counts as missing here; -1 still leads to the dialog, where the user can choose a
    // printer. PrinterOK can go from true to false in this step but not back.
    if (PrinterOK && !PrintingToPdf())
        PrinterOK = RunPrinterCheck() != 0;
    if (PrinterOK) {
        try {
            QPrinter& printer = PrinterRef();
            if (window)
                window->setEnabled(true);
            RunSetupDialog(printer, window);
            FailurePoint("printer setup");
            if (window) {
                window->setEnabled(false);
                window->repaint();
            }
            // Fonts are set in points on each job's painter, so a new resolution keeps their size.
            if (printer.resolution() <= 0)
                PrinterOK = false;
        } catch (const EPrinterAccessError&) {
            // Treated like a missing printer, so the steps below still enable the window and
            // report it.
            PrinterOK = false;
        }
    }
    // Input queued during the set-up is delivered while the window is still disabled, so stray
    // clicks are dropped instead of starting a command.
    QApplication::processEvents();
    if (window)
        window->setEnabled(true);
    if (!PrinterOK)
        ReportMissingPrinter(window);
    if (focusBack)
        focusBack->setFocus();
}

QString AskPdfFileName(QWidget* parent)
{
    if (State().pdfAsker)
        return State().pdfAsker(parent);
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Print to PDF file"), QString(), QStringLiteral("PDF files (*.pdf)"));
}

// PrintJobKind is both input and result: it must be above 0 on entry for the document to be kept,
// and drawPage may lower it to abandon the job. The page loop does not test it, so the remaining
// pages are still drawn before the document is dropped.
void RunPrintJob(
    const QString& title, int pageCount, const std::function<void(QPainter&, int page)>& drawPage)
{
    QPrinter& printer = PrinterRef();
    const bool pdf = PrintingToPdf();
    // PDF output redirects the shared printer to a temporary file, so its own file name is kept to
    // be put back at the end.
    const QString previousOutput = printer.outputFileName();
    std::unique_ptr<QTemporaryFile> temp;
    State().pdfUnwritten = false;
    printer.setDocName(title);
    QPainter painter;
    bool begun = false;
    try {
        if (pdf) {
            const QString target = PdfOutputFile();
            if (target.isEmpty())
                throw std::runtime_error("no PDF file");
            // The temporary file lies in the target's own folder, so a folder that may not be
            // written shows up before any page is drawn.
            temp = std::make_unique<QTemporaryFile>(
                QFileInfo(target).absolutePath() + QStringLiteral("/.qelprint-XXXXXX.pdf"));
            if (!temp->open()) {
                State().pdfUnwritten = true;
                throw std::runtime_error("no temporary file");
            }
            // Opening created the file under a unique name; it is closed because the printer
            // writes to it by name. The object lives until the function ends and then deletes the
            // file, whatever the outcome.
            temp->close();
            printer.setOutputFileName(temp->fileName());
        }
        if (!painter.begin(&printer)) {
            // For a PDF, a painter that cannot begin counts as a write failure; for a real printer
            // the flag stays false and the general message is used.
            State().pdfUnwritten = pdf;
            throw std::runtime_error("printer not started");
        }
        begun = true;
        // Beginning the painter already opened page 1, so a new page is asked for from page 2 on:
        // a job of 3 pages calls newPage twice.
        for (int page = 1; page <= pageCount; ++page) {
            if (page > 1 && !printer.newPage())
                throw std::runtime_error("new page failed");
            drawPage(painter, page);
        }
    } catch (const std::exception&) {
        // The painter may still be open here; the branch below closes it according to `begun`.
        PrintJobKind = -2;
    }
    // A printer document must be aborted before the painter ends, or ending would complete it. A
    // PDF needs no abort, since ending only completes the temporary file, which is then deleted.
    if (PrintJobKind <= 0) {
        if (begun) {
            if (!pdf)
                printer.abort();
            painter.end();
        }
    } else if (begun) {
        // The painter must end before the file is read, because the PDF's closing part, with its
        // %%EOF, is written only then.
        const bool ended = painter.end();
        if (!ended)
            PrintJobKind = -2;
        if (pdf) {
            // The PDF engine may end without error on a full disk: only a whole document counts.
            QFile written(temp->fileName());
            // A file that cannot be opened gives an empty array, which fails the %%EOF test like a
            // cut-off one. Trimming allows for a line end after the marker.
            const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
            // The conditions are tested from left to right, so the target file is touched last,
            // and only by a complete document.
            if (!ended || !bytes.trimmed().endsWith("%%EOF")
                || (PrintJobKind > 0 && !WriteFileAtomically(PdfOutputFile(), bytes))) {
                PrintJobKind = -2;
                State().pdfUnwritten = true;
            }
        }
    }
    if (pdf)
        printer.setOutputFileName(previousOutput);
}

// The kind must be above 0, or the job is never called. For example, kind 3 followed by Cancel
// becomes -1: the job is skipped and false is returned without a report, as only -2 is reported.
bool PrintWithStartDialog(QWidget* window, QWidget* panel, int kind, const std::function<void()>& job)
{
    if (!PrinterReady(window))
        return false;
    if (PrintingToPdf()) {
        const QString file = AskPdfFileName(window);
        if (file.isEmpty()) {
            PrintJobKind = -1;
            return false;
        }
        SetPdfOutputFile(file);
    }
    // Must come before the dialog is constructed: its caption is taken from this value, and a
    // negative one left over would close it at the first tick.
    PrintJobKind = kind;
    {
        // The block destroys the dialog before the job starts. Disabling the window and handling
        // events first lets it repaint where the dialog stood, since the job then blocks the main
        // thread.
        TQELPrnAbort dialog(window);
        QELPrnAbort = &dialog;
        dialog.exec();
        if (window)
            window->setEnabled(false);
        if (panel)
            panel->setEnabled(false);
        if (window)
            window->repaint();
        QApplication::processEvents();
        QELPrnAbort = nullptr;
    }
    // A job that fails outside RunPrintJob gives the window and its panel back.
    auto enableAgain = qScopeGuard([window = QPointer<QWidget>(window), panel = QPointer<QWidget>(panel)] {
        // The job may destroy the window or the panel; the guarded pointers then read as null and
        // are skipped.
        if (window)
            window->setEnabled(true);
        if (panel)
            panel->setEnabled(true);
    });
    if (PrintJobKind > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        job();
        QApplication::restoreOverrideCursor();
    }
    // Clicks and keys queued during the job reach the window while it is still disabled, and so
    // have no effect.
    QApplication::processEvents();
    enableAgain.dismiss();
    if (window)
        window->setEnabled(true);
    if (panel)
        panel->setEnabled(true);
    if (PrintJobKind == -2)
        ReportFailedPrintout(window);
    return PrintJobKind > 0;
}

// A size of 0 or below is raised to 1, as QFont refuses it. Binding the font to the device
// resolves points at that device's resolution: 10 points are about 83 pixels at 600 dpi but 13 at
// 96 dpi. A null device leaves the font unbound.
QFont DeviceFont(const PrintFont& font, QPaintDevice* device)
{
    QFont f(font.family);
    f.setPointSize(font.pointSize > 0 ? font.pointSize : 1);
    f = FontWithStyles(f, font.style);
    return device ? QFont(f, device) : f;
}

// The width is in pixels of m_device, so compare it only with geometry taken from the same device.
int DevicePrintTextMetrics::TextWidth(const PrintFont& font, const QString& text) const
{
    return QFontMetrics(DeviceFont(font, m_device), m_device).horizontalAdvance(text);
}

// The height depends on the font alone; the text is ignored, so it counts as a single line.
int DevicePrintTextMetrics::TextHeight(const PrintFont& font, const QString&) const
{
    return QFontMetrics(DeviceFont(font, m_device), m_device).height();
}

// Offsets run from the paper's edge to the printable area: with the paper starting at 0 and the
// page at 236, PhysOffsetX is 236. Subtracting keeps this right wherever the paper's origin lies.
TextPageGeometry PrinterPageGeometry(QPrinter& printer)
{
    TextPageGeometry g;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    g.PhysWidth = qRound(paper.width());
    g.PhysHeight = qRound(paper.height());
    g.PhysOffsetX = qRound(page.left() - paper.left());
    g.PhysOffsetY = qRound(page.top() - paper.top());
    return g;
}

void DrawTextTop(QPainter& painter, int x, int y, const QString& text)
{
    // QPainter places text by its baseline, so the ascent is added: a top of 100 with an ascent of
    // 40 puts the baseline at 140.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// Call this before drawing the page's text, because the white fill covers the whole page.
void DrawTextPageDecorations(QPainter& painter, const TextPageGeometry& geometry, const QString& pageHeader,
    const QFont& textFont, const QColor& textColor, int page, int pageCount, bool pageNumber)
{
    painter.fillRect(0, 0, geometry.PhysWidth, geometry.PhysHeight, Qt::white);
    painter.setFont(textFont);
    painter.setPen(textColor);
    const int w = geometry.PrintableWidth();
    const int m = geometry.LeftMargin();
    if (!pageHeader.isEmpty()) {
        QFont small = textFont;
        small.setPointSize(8);
        painter.setFont(small);
        DrawTextTop(painter, m, geometry.HeaderY(), pageHeader);
        // The page number below is measured and drawn in the text font, so the small header font
        // must not stay set.
        painter.setFont(textFont);
    }
    if (pageNumber) {
        const QString number = PageNumberText(page, pageCount);
        // Right-aligned by its measured width: with w 4800, m 200 and a number 300 wide, it starts
        // at 4300 and ends at 4600.
        DrawTextTop(
            painter, w - m - painter.fontMetrics().horizontalAdvance(number), geometry.SmallHeight, number);
    }
}

} // namespace qel

TQELPrnAbort::TQELPrnAbort(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral(" Print"));
    setModal(true);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    FTitlePanel = new QFrame(this);
    FTitlePanel->setFrameShape(QFrame::Panel);
    FTitlePanel->setFrameShadow(QFrame::Sunken);
    FTitlePanel->setMinimumSize(260, 40);
    FPrnLabel = new QLabel(QStringLiteral("Printing"), FTitlePanel);
    FPrnLabel->setFont(bold);
    FCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancelButton->setFont(bold);
    FCancelButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTitlePanel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(FCancelButton);
    row->addStretch();
    layout->addLayout(row);
    FPrnAbortTimer = new QTimer(this);
    connect(FPrnAbortTimer, &QTimer::timeout, this, &TQELPrnAbort::PrnAbortTimerTimer);
    connect(FCancelButton, &QPushButton::clicked, this, &TQELPrnAbort::CancelButtonClick);
    // Comes last because it uses the label, the button and the timer made above.
    FormCreate();
}

// Covers a dialog destroyed while shown. The global pointer is cleared only if it still names this
// dialog, so another one's entry is kept.
TQELPrnAbort::~TQELPrnAbort()
{
    RestoreStartCursor();
    if (QELPrnAbort == this)
        QELPrnAbort = nullptr;
}

void TQELPrnAbort::FormCreate()
{
    FPrnAbortTimer->stop();
    const QString caption = qel::CurrentPrintJobCaption();
    if (!caption.isEmpty())
        FPrnLabel->setText(caption);
    FPrnLabel->adjustSize();
    // The label is in no layout, so it is centred by hand in the panel's 260 by 40 minimum: a
    // label of 100 by 16 goes to 80, 12. This needs the final caption and adjustSize first.
    FPrnLabel->move((FTitlePanel->minimumWidth() - FPrnLabel->width()) / 2, (40 - FPrnLabel->height()) / 2);
    QPalette p = FPrnLabel->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    FPrnLabel->setPalette(p);
    FPrnAbortTicks = 0;
    FPrnAbortTimer->setInterval(100);
    if (!TickSourceHook)
        FPrnAbortTimer->start();
    FCancelButton->setFocus();
}

void TQELPrnAbort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
    FCancelButton->setFocus();
    // The application-start cursor while the job waits to start.
    if (!FStartCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        FStartCursor = true;
    }
    if (TickSourceHook)
        QTimer::singleShot(0, this, [this] { TickSourceHook(*this); });
}

void TQELPrnAbort::hideEvent(QHideEvent* event)
{
    RestoreStartCursor();
    QDialog::hideEvent(event);
}

// Called on hiding and again on destruction; the flag makes the second call do nothing, so no
// cursor set by other code is popped.
void TQELPrnAbort::RestoreStartCursor()
{
    if (FStartCursor) {
        QApplication::restoreOverrideCursor();
        FStartCursor = false;
    }
}

// The 25th tick closes the dialog after about 2.5 seconds. A cancel is accepted as well, so the
// caller must look at PrintJobKind, not at the dialog's result.
void TQELPrnAbort::PrnAbortTimerTimer()
{
    ++FPrnAbortTicks;
    if (FPrnAbortTicks > 24 || PrintJobKind < 0) {
        FPrnAbortTimer->stop();
        accept();
    }
}

// Only marks the job as cancelled; the next tick, at most about 100 ms later, closes the dialog.
void TQELPrnAbort::CancelButtonClick()
{
    PrintJobKind = -1;
}

void TQELPrnAbort::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void TQELPrnAbort::keyPressEvent(QKeyEvent* event)
{
    // Only the Cancel button ends the dialog early; Escape does not close it behind the job's back.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would close at once on Escape and leave PrintJobKind above 0, so the job would
        // still run.
        CancelButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
