#include "WindowFailureGuard.h"
#include "WhenModal.h"

#include "common/FailureThroughQt.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "platform/FailurePoints.h"
#include "shell/MainGlobals.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELDSumPP.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELNotesDesignForm.h"
#include "summaries/gui/QELNotesEditForm.h"
#include "summaries/gui/QELPrinting.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace qeltest {

namespace {

void Arm(const char* site)
{
    qel::FailNextAt(QString::fromLatin1(site));
}

// Input whose failure reaches the net under every event.
void ClickFailing(QAbstractButton* button)
{
    const FailureThroughQt failing;
    Click(button);
}

// Printouts go to a PDF file in the scratch folder, on a PDF printer of their own; the print
// start dialog closes at once, as at the end of its count.
struct PdfPrinting {
    explicit PdfPrinting(const ScratchFolder& folder)
        : pdf(folder.file(QStringLiteral("printout.pdf")))
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(folder.file(QStringLiteral("unused.pdf")));
        scoped.emplace(printer);
        qel::SetSystemPrinterPresence([] { return false; });
        PrinterOK = true;
        qel::SetPdfFileNameAsker([this](QWidget*) { return pdf; });
        TQELPrnAbort::TickSourceHook = [](TQELPrnAbort& start) {
            QTimer::singleShot(0, &start, [&start] {
                for (int i = 0; i < 30 && start.isVisible(); ++i)
                    start.PrnAbortTimerTimer();
            });
        };
    }
    ~PdfPrinting()
    {
        TQELPrnAbort::TickSourceHook = nullptr;
        PrintJobKind = 0;
        qel::SetPdfFileNameAsker({});
        qel::SetSystemPrinterPresence({});
        scoped.reset();
    }
    PdfPrinting(const PdfPrinting&) = delete;
    PdfPrinting& operator=(const PdfPrinting&) = delete;

    // A printout written since the last call.
    bool Printed()
    {
        const bool written = QFileInfo(pdf).isFile() && QFileInfo(pdf).size() > 0;
        QFile::remove(pdf);
        return written;
    }

    QString pdf;
    QPrinter printer;
    std::optional<qel::ScopedPrinterRef> scoped;
};

// Body in the window W that the main window's speed button opens; W is closed afterwards as with
// Esc when Body left it open. A W that never shows fails the row.
template <typename W>
void InSummary(WindowFailureGuardTest& t, const char* button, const std::function<void(W*)>& body)
{
    t.messages.requests.clear();
    bool shown = false;
    WhenModal<W>([&](W* w) {
        shown = true;
        const auto close = qScopeGuard([w] {
            if (w->isVisible())
                w->reject();
        });
        body(w);
    });
    Click(t.main->SpeedButton(QString::fromLatin1(button)));
    EXPECT_TRUE(shown) << "no " << W::staticMetaObject.className();
}

// The modal W that Opener opens, shown (Body runs in it; W is closed as with Esc afterwards when
// Body left it open); false when none showed.
template <typename W> bool Opens(QAbstractButton* opener, const std::function<void(W*)>& body = {})
{
    bool shown = false;
    WhenModal<W>([&](W* w) {
        shown = true;
        const auto close = qScopeGuard([w] {
            if (w->isVisible())
                w->reject();
        });
        if (body)
            body(w);
    });
    if (opener->isEnabled())
        Click(opener);
    return shown;
}

// The colour list that a designer's colour button opens: the entry after the selected one is
// clicked, then OK.
void ChooseNextColour(QAbstractButton* colourButton)
{
    const bool chosen = Opens<TQELFullColorDialog>(colourButton, [](TQELFullColorDialog* c) {
        // The dialog is the active window, as the window manager makes a dialog that opens.
        QApplication::setActiveWindow(c);
        TQELColorListBox* list = c->QELColorList();
        ASSERT_GT(list->count(), 1);
        QListWidgetItem* next = list->item((std::max(list->ItemIndex(), 0) + 1) % list->count());
        list->scrollToItem(next);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(next).center());
        Click(c->OKButton());
    });
    EXPECT_TRUE(chosen) << "no colour list";
}

// What a designer D does in a row: the next text colour, then OK; with fail, Site is armed first.
template <typename D> std::function<void(D*)> RecolourText(bool fail, const char* site)
{
    return [fail, site](D* d) {
        ChooseNextColour(d->TColorButton);
        if (fail)
            Arm(site);
        Click(d->OKButton);
    };
}

// The detailed summary of a precision example with printing chosen and by pages.
void InDetailedSummary(WindowFailureGuardTest& t, const std::function<void(TQELDetailSum*)>& body)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
    DSumDesign.PageBreaks = true;
    InSummary<TQELDetailSum>(t, "SSDetailSumSB", body);
}

void ChoosePrinter(QRadioButton* printer)
{
    if (!printer->isChecked())
        Click(printer);
    ASSERT_TRUE(printer->isChecked());
}

// The estimation summary of an estimated example, to the printer and by pages.
void InEstimationSummary(WindowFailureGuardTest& t, const std::function<void(TQELEstSum*)>& body)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenAndEstimate());
    ESumToPrinter = true;
    ESumPageBreaks = true;
    InSummary<TQELEstSum>(t, "SSEstSumSB", [&](TQELEstSum* w) {
        ASSERT_NO_FATAL_FAILURE(ChoosePrinter(w->PrnRadioButton()));
        body(w);
    });
}

void InNotes(WindowFailureGuardTest& t, const std::function<void(TQELNotesEdit*)>& body)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
    NotesFontSettings.NotesPageBreaks = true;
    InSummary<TQELNotesEdit>(t, "SSNotesSB", body);
}

// The notes editor's buttons for leaving it and its designer.
void ExpectNotesPanelUsable(TQELNotesEdit* e)
{
    EXPECT_TRUE(e->OKButton()->isEnabled());
    EXPECT_TRUE(e->CancelButton()->isEnabled());
    EXPECT_TRUE(e->DesignButton()->isEnabled());
}

} // namespace

// Rows for the summary windows, print previews, notes editor and data grid.
std::vector<FailureGuardRow> SummaryFailureRows()
{
    return {
        // The detailed summary's designer failing while its preview is built: the panel that
        // holds the Design button comes back.
        { "detailed_summary_designer",
            [](WindowFailureGuardTest& t) {
                InDetailedSummary(t, [&t](TQELDetailSum* w) {
                    Arm("detailed summary designer");
                    ClickFailing(w->DesignButton());
                    t.ExpectGuarded(w->windowTitle(), w, [w] {
                        EXPECT_TRUE(Opens<TQELDSumDesign>(w->DesignButton())) << "the Design button stays disabled";
                    });
                });
            } },
        // The list drawn again in the colour the designer returned: the window paints again.
        { "detailed_summary_restyle",
            [](WindowFailureGuardTest& t) {
                InDetailedSummary(t, [&t](TQELDetailSum* w) {
                    const auto recolour = [](bool fail) {
                        return RecolourText<TQELDSumDesign>(fail, "detailed summary restyle");
                    };
                    {
                        const FailureThroughQt failing;
                        ASSERT_TRUE(Opens<TQELDSumDesign>(w->DesignButton(), recolour(true)));
                    }
                    t.ExpectGuarded(w->windowTitle(), w, [w, recolour] {
                        EXPECT_TRUE(w->updatesEnabled()) << "the window no longer paints";
                        EXPECT_TRUE(w->DesignButton()->isEnabled());
                        EXPECT_TRUE(Opens<TQELDSumDesign>(w->DesignButton(), recolour(false)));
                        EXPECT_TRUE(w->updatesEnabled());
                    });
                });
            } },
        // Copy To the clipboard failing while the formatted copy is made: the window's own report.
        { "detailed_summary_copy",
            [](WindowFailureGuardTest& t) {
                InDetailedSummary(t, [&t](TQELDetailSum* w) {
                    if (!w->CBRadioButton()->isChecked())
                        Click(w->CBRadioButton());
                    ASSERT_TRUE(w->CBRadioButton()->isChecked());
                    QGuiApplication::clipboard()->clear();
                    Arm("detailed summary copy");
                    ClickFailing(w->PCButton());
                    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
                    EXPECT_FALSE(left && left->hasHtml()) << "a failed copy left a summary";
                    t.ExpectReported(QStringLiteral("An error occurred while copying the summary to the "
                                                    "clipboard.  Contact the program author if the problem "
                                                    "persists."),
                        w, [w] {
                            EXPECT_TRUE(w->PCButton()->isEnabled()) << "the Copy To button stays disabled";
                            Click(w->PCButton());
                            const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
                            EXPECT_TRUE(copied && copied->hasHtml()) << "nothing copied";
                        });
                });
            } },
        // The detailed summary's print preview failing while its first page is laid out.
        { "detailed_summary_preview",
            [](WindowFailureGuardTest& t) {
                const PdfPrinting printing(t.folder);
                InDetailedSummary(t, [&t](TQELDetailSum* w) {
                    ASSERT_NO_FATAL_FAILURE(ChoosePrinter(w->PrnRadioButton()));
                    ASSERT_TRUE(w->PPButton()->isEnabled());
                    Arm("print preview");
                    ClickFailing(w->PPButton());
                    t.ExpectGuarded(w->windowTitle(), w, [w] {
                        EXPECT_TRUE(Opens<TQELDSumPP>(w->PPButton())) << "the Print Preview button stays disabled";
                    });
                });
            } },
        // The estimation summary's print preview, the same.
        { "estimation_summary_preview",
            [](WindowFailureGuardTest& t) {
                const PdfPrinting printing(t.folder);
                InEstimationSummary(t, [&t](TQELEstSum* w) {
                    ASSERT_TRUE(w->PPButton()->isEnabled());
                    Arm("print preview");
                    ClickFailing(w->PPButton());
                    t.ExpectGuarded(w->windowTitle(), w, [w] {
                        EXPECT_TRUE(Opens<TQELESumPP>(w->PPButton())) << "the Print Preview button stays disabled";
                    });
                });
            } },
        // Printer Setup: a failure after the set-up dialog that is no printer's is reported as an
        // internal failure, and printing stays on.
        { "printer_setup",
            [](WindowFailureGuardTest& t) {
                const PdfPrinting printing(t.folder);
                int setups = 0;
                qel::SetPrinterSetupRunner([&setups](QPrinter&, QWidget*) {
                    ++setups;
                    return true;
                });
                const auto back = qScopeGuard([] { qel::SetPrinterSetupRunner({}); });
                InDetailedSummary(t, [&t, &setups](TQELDetailSum* w) {
                    ASSERT_NO_FATAL_FAILURE(ChoosePrinter(w->PrnRadioButton()));
                    Arm("printer setup");
                    ClickFailing(w->PSetupButton());
                    EXPECT_EQ(setups, 1);
                    t.ExpectGuarded(w->windowTitle(), w, [w, &setups] {
                        EXPECT_TRUE(PrinterOK) << "printing was switched off";
                        Click(w->PSetupButton());
                        EXPECT_EQ(setups, 2);
                    });
                });
            } },
        // The notes editor's Print failing while the notes are measured on the printer: OK, Cancel
        // and the designer's button come back.
        { "notes_print",
            [](WindowFailureGuardTest& t) {
                PdfPrinting printing(t.folder);
                InNotes(t, [&t, &printing](TQELNotesEdit* e) {
                    Arm("notes printout");
                    ClickFailing(e->PrintButton());
                    t.ExpectGuarded(e->windowTitle(), e, [e, &printing] {
                        ExpectNotesPanelUsable(e);
                        Click(e->PrintButton());
                        EXPECT_TRUE(printing.Printed());
                    });
                });
            } },
        // The notes editor's Print Preview, the same.
        { "notes_preview",
            [](WindowFailureGuardTest& t) {
                const PdfPrinting printing(t.folder);
                InNotes(t, [&t](TQELNotesEdit* e) {
                    ASSERT_TRUE(e->PPButton()->isEnabled());
                    Arm("notes printout");
                    ClickFailing(e->PPButton());
                    t.ExpectGuarded(e->windowTitle(), e, [e] {
                        ExpectNotesPanelUsable(e);
                        EXPECT_TRUE(Opens<TQELNotesPP>(e->PPButton()));
                    });
                });
            } },
        // The notes laid out again in the designer's new text colour: the header stays protected.
        { "notes_restyle",
            [](WindowFailureGuardTest& t) {
                InNotes(t, [&t](TQELNotesEdit* e) {
                    const auto recolour
                        = [](bool fail) { return RecolourText<TQELNotesDesign>(fail, "notes re-layout"); };
                    const QString before = e->EditorText();
                    {
                        const FailureThroughQt failing;
                        ASSERT_TRUE(Opens<TQELNotesDesign>(e->DesignButton(), recolour(true)));
                    }
                    t.ExpectGuarded(e->windowTitle(), e, [e, before, recolour] {
                        ExpectNotesPanelUsable(e);
                        EXPECT_EQ(e->EditorText(), before) << "the notes changed";
                        QTextEdit* edit = e->NotesRichEdit();
                        edit->setFocus();
                        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
                        EXPECT_EQ(edit->textCursor().position(), e->HeaderLength())
                            << "the caret went into the header";
                        QTest::keyClicks(edit, QStringLiteral("Q"));
                        EXPECT_EQ(e->EditorText().left(e->HeaderLength()), before.left(e->HeaderLength()))
                            << "typing changed the header";
                        EXPECT_TRUE(e->NotesText().startsWith(QLatin1Char('Q')));
                        EXPECT_TRUE(Opens<TQELNotesDesign>(e->DesignButton(), recolour(false)));
                    });
                });
            } },
    };
}

} // namespace qeltest
