/*
 * Lets print tests run unattended: a real print job goes to a PDF in a scratch folder, and the
 * questions and dialogs on the way are answered by hooks. The constructor installs the hooks and
 * resets the global printer state, and the destructor removes them, because they outlive the
 * fixture and several capture it. Tests may replace a hook, run a job, and then read the recorded
 * messages, the tick count or the PDF through the static helpers.
 */
#pragma once

#include "summaries/gui/QELPrinting.h"

#include "common/TestSupport.h"
#include "platform/gui/MessageService.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

// A PDF printer on A4 with 10 mm margins as the program's printer (no system printer), message
// boxes recorded, the set-up dialog answered, and the start dialog driven by the test's own ticks.
class PrintFixture : public ::testing::Test {
protected:
    // The members are set up in the order of their declaration, so the printer and the recorder
    // exist before the scoped objects that refer to them.
    PrintFixture()
        : printer(QPrinter::HighResolution)
        , scoped(printer)
        , messages(recorder)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        PrinterOK = true;
        PrintJobKind = 0;
        qel::SetPdfOutputFile(folder.file("out.pdf"));
        qel::SetPdfFileNameAsker([this](QWidget*) { return folder.file("out.pdf"); });
        qel::SetPrinterCheck({});
        qel::SetPrintCaptionSources({}, {});
        qel::SetSystemPrinterPresence([] { return false; });
        // Counts the calls and accepts, so a test can tell whether the set-up dialog would have
        // opened.
        qel::SetPrinterSetupRunner([this](QPrinter&, QWidget*) {
            ++setups;
            return true;
        });
        DriveTicks(0);
    }
    ~PrintFixture() override
    {
        TQELPrnAbort::TickSourceHook = nullptr;
        qel::SetPdfFileNameAsker({});
        qel::SetPrinterCheck({});
        qel::SetPrintCaptionSources({}, {});
        qel::SetSystemPrinterPresence({});
        qel::SetPrinterSetupRunner({});
        PrinterOK = true;
        PrintJobKind = 0;
    }

    // Ticks the start dialog until it closes; cancelAt > 0 presses Cancel after that many ticks.
    void DriveTicks(int cancelAt)
    {
        // The timer is a child of the dialog and dies with it. With interval 0 it fires as soon as
        // the event loop is free, so no real waiting takes place.
        TQELPrnAbort::TickSourceHook = [this, cancelAt](TQELPrnAbort& d) {
            auto* timer = new QTimer(&d);
            timer->setInterval(0);
            QObject::connect(timer, &QTimer::timeout, &d, [this, &d, cancelAt, timer] {
                if (!d.isVisible()) {
                    timer->stop();
                    return;
                }
                // Cancel is pressed before the tick is counted: with cancelAt 3, the fourth
                // timeout finds a count of 3, clicks, and then ticks to 4.
                if (cancelAt > 0 && d.PrnAbortTicks() == cancelAt)
                    d.CancelButton()->click();
                d.PrnAbortTimerTimer();
                // Copied after each tick, so that the values can still be read when the dialog is
                // gone.
                ticks = d.PrnAbortTicks();
                caption = d.PrnLabel()->text();
            });
            timer->start();
        };
    }

public:
    // Waits up to 60 seconds and returns standard output only. A program that can't be started
    // gives an empty string.
    static QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Takes the number behind "Pages:" in the output, or -1 if there is no such line.
    static int PdfPages(const QString& file)
    {
        for (const QString& line : Run(QStringLiteral("pdfinfo"), { file }).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }
    // The text of one page, lines trimmed, empty lines dropped.
    static QStringList PdfPageLines(const QString& file, int page)
    {
        const QString text = Run(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), file, QStringLiteral("-") });
        QStringList lines;
        for (const QString& l : text.split(QLatin1Char('\n'))) {
            // A page's text ends with a form feed, which must not count as a line of its own.
            const QString t = l.trimmed().remove(QLatin1Char('\f'));
            if (!t.isEmpty())
                lines << t;
        }
        return lines;
    }

protected:
    // Declared first and so destroyed last, after the printer that writes into it.
    qeltest::ScratchFolder folder;
    QPrinter printer;
    qel::ScopedPrinterRef scoped;
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    int ticks = 0;
    int setups = 0;
    QString caption;
};
