/*
 * Runs the Limit of Blank command from the main window through its input window, plot, design,
 * override and summary dialogs, and back into the saved data file. Most tests open and estimate a
 * copy of an example, then work on the input window inside RunLoB, which closes it at the end.
 * Results are read from the window's Results, from the global BlankSpecimens that is stored with
 * the file, and from the recorded messages. Many tests replace global hooks or settings and have
 * to put them back. Handlers for modal windows must be registered before the click that opens
 * them.
 */
#include "MainWindowTest.h"
#include "ScreenResize.h"
#include "WhenModal.h"

#include "common/BlankCaseLines.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELExportTextForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/LoBPainter.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELLoBSumForm.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include "lob/gui/QELViewBlanksDataForm.h"
#include "platform/gui/QELListBox.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/VarFunModels.h"
#include "summaries/gui/QELPrinting.h"
#include "platform/AtomicFile.h"
#include "platform/gui/ContextHelp.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/SpeedButtonGlyphs.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the tests of the command. The dialog runner is removed before the base class takes
// the window down, because a test's runner refers to that test's locals.
struct LoBCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
    // A copy of the example in the scratch folder, opened and estimated.
    QString OpenAndEstimate(const char* name)
    {
        const QString example = qeltest::ExampleFilePath(QString::fromLatin1(name));
        const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
        // The tests save into the file they opened, so they work on a copy and leave the example
        // as it is. QFile::copy does not overwrite, so one test can open a given example this way
        // only once.
        EXPECT_TRUE(QFile::copy(example, copy));
        main->OpenSelectedFile(copy);
        EXPECT_TRUE(QELData && QELData->QELDataGrid());
        // The LoB command needs a fitted variance function, so the estimation belongs to opening
        // the file here.
        main->SSEstFreeVFSBClick();
        EXPECT_TRUE(QELData->QELDataGrid()->VFEstimated());
        return copy;
    }
    // Opens the input window by its command, runs action on it and closes it. An ASSERT that fails
    // inside action returns from action alone, so the reject still follows and the command does
    // not hang in its modal loop. Locals may be captured by reference, as the command returns only
    // once the window is closed.
    void RunLoB(std::function<void(TQELLoBInput*)> action)
    {
        bool ran = false;
        qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
            ran = true;
            action(w);
            w->reject();
        });
        main->SSLoBInputSBClick();
        EXPECT_TRUE(ran);
        // The global pointer must be cleared by the closing, or other commands would take the
        // window for an open one.
        EXPECT_EQ(QELLoBInput, nullptr);
    }
    QString LastMessage() const
    {
        // Returns an empty text when there was no message, so that it can be used freely in
        // failure output.
        return messages.requests.isEmpty() ? QString() : messages.requests.last().text;
    }
    static void Shot(QWidget* w, const char* name)
    {
        // Lets pending paints and layouts finish, so the picture shows the current state.
        QApplication::processEvents();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
};

TEST_F(LoBCommandTest, FerritinComputesAndKeepsImportedBlanks)
{
    // The example's four low levels give the low end the methods require.
    const QString file = OpenAndEstimate("Ferritin_Precision.KXS");
    // 60 nonparametric values, 12 of them at or below zero.
    QStringList values;
    // Position k of these values is -0.65 + 0.05k: position 57 is 2.20, position 58 is 2.25 and
    // position 60 is 2.35. The checks on the listing and the LoB below rest on this.
    for (int i = 0; i < 60; ++i)
        values << QString::number(-0.6 + 0.05 * i, 'f', 2);
    const QString blanks = QDir(folder.path()).filePath(QStringLiteral("blanks.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(blanks, values.join(QStringLiteral("\r\n")).toUtf8()));
    // One runner answers both imports of this test. The pointer cast gives null for the paste
    // dialog, which needs no file name and is accepted as it stands.
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        if (auto* t = dynamic_cast<TQELImportText*>(&d)) {
            t->FileEdit->setText(blanks);
            Shot(t, "lob_import_text_dialog");
        } else
            Shot(&d, "lob_paste_dialog");
        d.done(QDialog::Accepted);
        return d.result();
    });
    // Two raw parametric sets of 20 values down columns on the clipboard.
    QStringList pasted;
    // Each column alternates between two values of opposite sign, so both sets have a mean of
    // zero. Two columns of 20 lines give the 2 specimens and 40 values expected after the import.
    for (int i = 0; i < 20; ++i)
        pasted << (i % 2 ? QStringLiteral("0.2\t-0.1") : QStringLiteral("-0.2\t0.1"));
    QGuiApplication::clipboard()->setText(pasted.join(QStringLiteral("\r\n")));
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Specify Limit of Blank (LoB) details"));
        Shot(w, "lob_input_window");
        w->ExtrapRadioButton->click();

        messages.requests.clear();
        int plots = 0;
        qeltest::RejectNextModal<TQELLoBOutput>(plots);
        w->CalcButton->click();
        EXPECT_EQ(plots, 1);
        // Results.LoBMethod is 4 for the extrapolated SD and 2 for typed sample statistics.
        // BlankSpecimens.LoBMetric is a separate number: it is 4 after the nonparametric import
        // further down.
        EXPECT_EQ(w->Results.LoBMethod, 4);
        EXPECT_GT(w->Results.LoDValue, w->Results.LoBValue);

        w->SampleRadioButton->click();
        w->SpecimensEdit->setText(QStringLiteral("1"));
        w->NEdit->setText(QStringLiteral("40"));
        // The typed mean and SD are scaled from the calculation just made, so they suit this
        // file's variance function. That calculation therefore has to come first.
        w->MeanEdit->setText(QString::number(w->Results.LoBSD0 / 10));
        w->SDEdit->setText(QString::number(w->Results.LoBSD0));
        qeltest::RejectNextModal<TQELLoBOutput>(plots);
        w->CalcButton->click();
        EXPECT_EQ(plots, 2) << LastMessage().toStdString();
        EXPECT_EQ(w->Results.LoBMethod, 2);

        // Back to zero before the import. The N typed above was also 40, so without this the check
        // after Exit could pass on the old entry.
        w->SpecimensEdit->setText(QStringLiteral("0"));
        w->NEdit->setText(QStringLiteral("0"));
        w->MeanEdit->setText(QStringLiteral("0"));
        w->SDEdit->setText(QStringLiteral("0"));
        w->ParaPasteRadioButton->setChecked(true);
        w->ParaImportButton->click();
        ASSERT_NE(w->PBlankGrid, nullptr) << LastMessage().toStdString();
        Shot(w, "lob_input_panel_parametric");
        // Exit leaves the panel of imported values, and the summary fields then show the
        // statistics of those values.
        w->ExitButton->click();
        EXPECT_EQ(w->SpecimensEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(w->NEdit->text(), QStringLiteral("40"));
        EXPECT_EQ(BlankSpecimens.LoBMetric, 2);

        w->NonparaRadioButton->click();
        w->NonparaTextRadioButton->setChecked(true);
        w->NonparaImportButton->click();
        ASSERT_NE(w->NPBlankGrid, nullptr) << LastMessage().toStdString();
        Shot(w, "lob_input_panel");
        // The sorted listing of the 60 values: reversed, line 3 is ascending position 58 (2.25),
        // and Exit To puts the panel's cursor on its cell.
        bool listed = false;
        qel::SetSchemeDefaults(DVDesign);
        qeltest::WhenModal<TQELViewBlanksData>([&](TQELViewBlanksData* l) {
            listed = true;
            EXPECT_EQ(QELViewBlanksData, l);
            // The listing has two rows more than the 60 values. The first value stands in row 1,
            // so row 0 comes before the values.
            EXPECT_EQ(l->DVListBox()->count(), 62);
            const QString first = l->DVListBox()->RowText(1);
            EXPECT_TRUE(first.startsWith(QStringLiteral(" 1.  Repl  1  "))) << first.toStdString();
            EXPECT_TRUE(first.endsWith(QStringLiteral("-0.600"))) << first.toStdString();
            l->show();
            Shot(l, "blank_listing");
            l->ReverseButton()->click();
            EXPECT_TRUE(l->DVListBox()->RowText(1).endsWith(QStringLiteral("2.350")));
            // After the reversal rows 1, 2 and 3 hold 2.35, 2.30 and 2.25.
            l->DVListBox()->SetItemIndex(3);
            l->ExitButton()->click();
        });
        w->SSImportList->click();
        EXPECT_TRUE(listed);
        EXPECT_EQ(QELViewBlanksData, nullptr);
        // The panel's grid keeps the import order while the listing was sorted and reversed, so
        // the cursor shows that the selected line was traced back to its own cell.
        EXPECT_EQ(w->NPBlankGrid->Cells(w->GridView->Col(), w->GridView->Row()),
            QStringLiteral("2.25000000000000"));
        // One method at a time, one source per kind.
        EXPECT_TRUE(w->NonparaRadioButton->isChecked());
        // The parametric import above had the sample method selected; choosing the nonparametric
        // one must have released it.
        for (const QRadioButton* r : { w->PredRadioButton, w->SampleRadioButton, w->ExtrapRadioButton })
            EXPECT_FALSE(r->isChecked()) << r->text().toStdString();
        EXPECT_TRUE(w->NonparaTextRadioButton->isChecked());
        EXPECT_FALSE(w->NonparaPasteRadioButton->isChecked());
        EXPECT_TRUE(w->ParaPasteRadioButton->isChecked());
        // Halfway between 2.20 and 2.25, the values at positions 57 and 58.
        EXPECT_NEAR(BlankSpecimens.BlankSummary[4], 2.225, 1e-12);
        // The clipboard export, down columns without names: every line ends in CR LF.
        qeltest::WhenModal<ExportDialogFrame>([&](ExportDialogFrame* d) {
            Shot(d, "lob_export_clipboard_dialog");
            d->done(QDialog::Accepted);
        });
        w->ExportButton->click();
        // Numbers are exported in their shortest form: the -0.60 of the imported text leaves as
        // -0.6.
        EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("-0.6\r\n-0.55\r\n")));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("2.35\r\n")));
        // The text export with set names, through the atomic writer.
        const QString out = QDir(folder.path()).filePath(QStringLiteral("out_Blanks.TXT"));
        qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
            d->FileEdit->setText(out);
            d->NamesCheckBox->setChecked(true);
            Shot(d, "lob_export_text_dialog");
            d->done(QDialog::Accepted);
        });
        // The target is switched from the clipboard to a text file only now, since the same Export
        // button serves both.
        w->TextRadioButton->setChecked(true);
        w->ExportButton->click();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // With names switched on, the quoted set name takes the first line and the values start on
        // the second.
        EXPECT_TRUE(f.readAll().startsWith("\"Set 1\"\r\n-0.6\r\n"));
        w->ExitButton->click();
        // Once blanks are held, the same button shows them instead of importing.
        EXPECT_EQ(w->NonparaImportButton->text(), QStringLiteral("&View Data"));
        EXPECT_EQ(w->LoBEdit->text(), QStringLiteral("2.225"));
    });
    EXPECT_EQ(BlankSpecimens.LoBMetric, 4);
    // LoB = x at rank 57.5 of the sorted values, between 2.20 and 2.25.
    EXPECT_NEAR(BlankSpecimens.BlankSummary[4], 2.225, 1e-12);
    // Saving, closing and opening again shows that both kinds of blanks and the chosen method
    // travel with the data file, not only with the running program.
    main->SSDataSaveSBClick();
    main->SSDataCloseSBClick();
    main->OpenSelectedFile(file);
    EXPECT_EQ(BlankSpecimens.LoBMetric, 4);
    EXPECT_EQ(BlankSpecimens.NumPSets, 2);
    EXPECT_EQ(BlankSpecimens.NumNPRep, 60);
    EXPECT_NEAR(BlankSpecimens.BlankSummary[4], 2.225, 1e-12);
}

// A modal child shown for a moment (for its picture), then closed with result.
int ShowAndClose(QDialog& d, const char* shot, int result)
{
    // Shown without a modal loop of its own, so the caller goes on at once. Since done is not
    // called, accept and reject handling does not run; the result is set by hand for a caller that
    // reads it from the dialog.
    d.show();
    QApplication::processEvents();
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(&d, QString::fromLatin1(shot));
    d.hide();
    d.setResult(result);
    return result;
}

TEST_F(LoBCommandTest, PlotWindowDesignSummaryAndOutputs)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    qel::SetSchemeDefaults(LoBSumDesign);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    // Lends the local printer to the program until the end of the scope. It is declared after the
    // printer, so it is destroyed first and never refers to a printer that is gone.
    const qel::ScopedPrinterRef scoped(printer);
    // With no system printer reported, the print commands write to the PDF file set for them. The
    // hook is global and is reset at the end of the test.
    qel::SetSystemPrinterPresence([] { return false; });
    const QString pdf
        = folder.file(QStringLiteral("plot.pdf")),
        bmp = folder.file(QStringLiteral("plot.bmp")), emf = folder.file(QStringLiteral("plot.emf")),
        pages = folder.file(QStringLiteral("sum.pdf")), cont = folder.file(QStringLiteral("cont.pdf"));
    bool shown = false;
    RunLoB([&](TQELLoBInput* w) {
        // This first plot is closed at once: its calculation is needed only for the SD at zero
        // that scales the typed values below.
        qeltest::WhenModal<TQELLoBOutput>([](TQELLoBOutput* p) { p->reject(); });
        w->ExtrapRadioButton->click();
        w->CalcButton->click();
        w->SampleRadioButton->click();
        w->SpecimensEdit->setText(QStringLiteral("1"));
        w->NEdit->setText(QStringLiteral("40"));
        w->MeanEdit->setText(QString::number(w->Results.LoBSD0 / 10));
        w->SDEdit->setText(QString::number(w->Results.LoBSD0));
        qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* p) {
            shown = true;
            // A reference to the live plot state, so each later check sees what the dialogs have
            // just changed.
            qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
            EXPECT_EQ(
                p->windowTitle(), QStringLiteral("Limit of Blank (LoB) and Limit of Detection (LoD) Plot"));
            EXPECT_EQ(U.R.LoBMethod, 2);
            EXPECT_TRUE(U.LoBLabelText.startsWith(QStringLiteral("LoB = ")));
            Shot(p, "lob_plot_parametric");
            int draws = 0, beeps = 0;
            // The progress hook is called once for each drawing, which makes it a counter of
            // redraws.
            p->S.UpdateProgressBar = [&draws] { ++draws; };
            p->OnBeep = [&beeps] { ++beeps; };

            // A label dropped inside the plot takes its new place in data units.
            TQELQPHandle* label = p->LoBLabel;
            ASSERT_TRUE(label->isVisible());
            const double before = U.LoBLabelX[1];
            const QPointF inside(label->width() / 2.0, label->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, inside, label->mapToGlobal(inside), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(label, &press);
            // Qt names the button that changed and the buttons that are held separately: a move
            // changes none and holds the left one, while the release changes the left one and
            // holds none.
            QMouseEvent move(QEvent::MouseMove, inside + QPointF(30, -10),
                label->mapToGlobal(inside + QPointF(30, -10)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(label, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, inside + QPointF(30, -10),
                label->mapToGlobal(inside + QPointF(30, -10)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &release);
            // XScal is in pixels per data unit, so a drag of 30 pixels moves the label by 30 /
            // XScal. At 100 pixels per unit that is 0.30, with two pixels (0.02) allowed for
            // rounding.
            EXPECT_NEAR(U.LoBLabelX[1] - before, 30 / U.G.XScal, 2 / U.G.XScal);
            Shot(p, "lob_plot_label_dragged");

            // The design dialog: Apply then Cancel restores the snapshot and redraws; Cancel alone does not.
            p->RunDialog = [&](QDialog& d) {
                auto* dd = dynamic_cast<TQELLoBDesign*>(&d);
                // The hook must return a value, and ASSERT works only in functions that return
                // nothing. So a wrong dialog is recorded here and the hook then leaves with 0.
                EXPECT_NE(dd, nullptr);
                if (!dd)
                    return 0;
                dd->HeightSpinEdit->SetValue(70);
                dd->CICheckBox->setChecked(false);
                EXPECT_TRUE(dd->ApplyButton->isEnabled());
                const int d0 = draws;
                dd->ApplyButton->click();
                EXPECT_EQ(draws, d0 + 1);
                // The field is in percent and the plot unit holds a fraction, so 70 becomes 0.70.
                // It was 0.85 before, which is what Cancel must bring back.
                EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.70);
                EXPECT_FALSE(U.LoBShowCI);
                return ShowAndClose(d, "lob_design_dialog", QDialog::Rejected);
            };
            int d1 = draws;
            p->DesignButtonClick();
            EXPECT_EQ(draws, d1 + 2); // Apply, then Cancel
            EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.85);
            EXPECT_TRUE(U.LoBShowCI);
            p->RunDialog
                = [](QDialog& d) { return ShowAndClose(d, "lob_design_dialog_x_range", QDialog::Rejected); };
            // The counter is taken again before each step, so a step is judged only by its own
            // redraws.
            d1 = draws;
            p->LPM_XRangeClick(3);
            EXPECT_EQ(draws, d1);

            // The override dialog: Apply of a line width, then Cancel, gives the old width back.
            const int width = WorkingTemplate.LineWid;
            p->OverrideCheckBox->click();
            EXPECT_TRUE(p->AdjustButton->isEnabled());
            p->RunDialog = [&](QDialog& d) {
                auto* o = dynamic_cast<TQELOverrideLTemp*>(&d);
                EXPECT_NE(o, nullptr);
                if (!o)
                    return 0;
                o->AxesWidthSpinEdit->SetValue(width + 4);
                // Apply writes into the global template at once, so Cancel has to restore the
                // width and draw again. That makes the two redraws counted below.
                o->ApplyButton->click();
                EXPECT_EQ(WorkingTemplate.LineWid, width + 4);
                return ShowAndClose(d, "lob_override_dialog", QDialog::Rejected);
            };
            d1 = draws;
            p->AdjustButtonClick();
            EXPECT_EQ(WorkingTemplate.LineWid, width);
            EXPECT_EQ(draws, d1 + 2);
            // The override is switched off again, so the steps that follow draw with the normal
            // template.
            p->OverrideCheckBox->click();

            // Gestures: Up at 85 % beeps, a small tap opens the menu.
            int popups = 0;
            // The hook counts the menu's openings instead of showing it; a real popup would wait
            // for a choice.
            p->PopupAt = [&popups](QPoint) { ++popups; };
            const qel::lob::LoBGeometry& G = U.G;
            // A gesture is fed by hand: mark it active, empty its box, let the moves widen the
            // box, then end it with the recognised name. The second gesture below needs the same
            // reset, or it would start with the first one's box.
            p->LoBGestureActive = true;
            p->LoBGestureBox = {};
            // The two points span the plot's height except for 10 pixels at each end, and only 4
            // pixels in width.
            p->GestureMove(G.XOrigin + 20, G.YOrigin - G.YLen + 10);
            p->GestureMove(G.XOrigin + 24, G.YOrigin - 10);
            p->FormGesture(qel::StandardGestureName(qel::sgiUp));
            EXPECT_EQ(beeps, 1);
            p->LoBGestureActive = true;
            p->LoBGestureBox = {};
            p->GestureMove(60, 60);
            // The box is only 3 by 2 pixels and no gesture name follows, which counts as a tap.
            p->GestureMove(63, 62);
            p->FormGesture(QString());
            EXPECT_EQ(popups, 1);

            // The summary: shown, printed by pages and continuously, previewed, copied.
            p->RunDialog = [&](QDialog& d) {
                auto* sum = dynamic_cast<TQELLoBSum*>(&d);
                EXPECT_NE(sum, nullptr);
                if (!sum)
                    return 0;
                EXPECT_TRUE(sum->ShownEdit()->toPlainText().contains(
                    QStringLiteral("Limit of Blank and Limit of Detection Summary")));
                EXPECT_FALSE(sum->ShownEdit()->toPlainText().contains(QStringLiteral("File: Ferritin")));
                EXPECT_TRUE(sum->GetPrinterExtents());
                // The page count of the layout is the reference for the last page's text and for
                // the preview below.
                const int n = int(sum->PrintLayout().Pages.size());
                EXPECT_GE(n, 1);
                EXPECT_LE(n, 15);
                EXPECT_EQ(sum->PageTexts(1).value(0),
                    QStringLiteral("Limit of Blank and Limit of Detection Summary"));
                // The stored lines carry one character in front of the text; the page texts do
                // not, so it is cut off for the comparison.
                EXPECT_EQ(sum->PageTexts(n).last(), sum->Lines().last().mid(1));
                qel::SetPdfOutputFile(pages);
                // A value set beforehand shows that printing leaves the shared job kind as it
                // found it. The continuous print below and the plot's print are checked in the
                // same way.
                PrintJobKind = 9;
                sum->PrintLSumPages();
                EXPECT_EQ(PrintJobKind, 9);
                qel::SetPdfOutputFile(cont);
                sum->PrintLSumContinuous();
                EXPECT_EQ(PrintJobKind, 9);
                // The summary has its own hook, which serves both its preview and its designer. A
                // null from the cast means the designer.
                sum->RunDialog = [&](QDialog& pp) {
                    auto* preview = dynamic_cast<TQELLSumPP*>(&pp);
                    if (preview) {
                        EXPECT_EQ(preview->PageCount(), n);
                        // The next page is asked for only when there is one.
                        if (n > 1)
                            preview->NextSBClick();
                    }
                    return ShowAndClose(
                        pp, preview ? "lob_summary_preview" : "lob_summary_designer", QDialog::Rejected);
                };
                sum->PPButtonClick();
                sum->DesignButtonClick();
                sum->CBRadioButton->setChecked(true);
                sum->PCButtonClick();
                EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(
                    QStringLiteral("Limit of Detection (LoD)")));
                // The copy carries HTML besides plain text, so a word processor can keep the
                // formatting.
                EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
                return ShowAndClose(d, "lob_summary_window", QDialog::Accepted);
            };
            p->SummaryButtonClick();
            p->RunDialog = {};

            // The outputs leave the screen geometry as it was.
            const qel::lob::LoBGeometry kept = U.G;
            qel::SetPdfOutputFile(pdf);
            PrintJobKind = 18;
            qel::PrintLoB(8);
            EXPECT_EQ(PrintJobKind, 18);
            qel::LoBCustomBitmap(1200, 0, 6, 8, true, bmp);
            qel::LoBCustomEMF(1200, 900, 6, 8, false, emf);
            // With no file name the bitmap goes to the clipboard, as the next check confirms.
            qel::LoBCustomBitmap(800, 600, 5, 4, false, QString());
            EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
            EXPECT_EQ(U.G, kept);

            // OK takes the edited X label into the data file.
            U.LoBXLabel = QStringLiteral("Ferritin (ng/mL)");
            p->accept();
        });
        // Everything in the handler above runs during this click, which returns when the plot
        // window is accepted.
        w->CalcButton->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(QPDataXLabel, QStringLiteral("Ferritin (ng/mL)"));
    EXPECT_TRUE(QELData->QELDataGrid()->PropsModified());
    // The output file, the printer presence and the job kind are global and would reach into later
    // tests.
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    for (const QString& f : { pdf, bmp, emf, pages, cont }) {
        SCOPED_TRACE(f.toStdString());
        // A rough check that every output was really written; the contents are not compared.
        EXPECT_GT(QFileInfo(f).size(), 100);
    }
}

TEST_F(LoBCommandTest, TSHHasTooFewDegreesOfFreedom)
{
    OpenAndEstimate("TSH_Precision.KXD");
    messages.requests.clear();
    // Called directly and not through RunLoB, which expects the window to open. Here the command
    // must stop at the message.
    main->SSLoBInputSBClick();
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Insufficient Data.")));
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("120 degrees-of-freedom")))
        << LastMessage().toStdString();
    EXPECT_EQ(QELLoBInput, nullptr);
}

TEST_F(LoBCommandTest, MainWindowRefitsTheOpenInputWindow)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    RunLoB([&](TQELLoBInput* w) {
        const QList<QToolButton*> tools = w->findChildren<QToolButton*>();
        ASSERT_EQ(tools.size(), 11);
        ASSERT_TRUE(w->LoBInputGlyphsStored);
        for (const QToolButton* b : tools) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_FALSE(b->icon().isNull());
            // Each button shows its own picture at the window's scale.
            ASSERT_NE(FindGlyph(b->objectName()), nullptr);
            const TGlyphScale scale = GlyphScaleFor(w->logicalDpiX());
            const QSize half = GlyphHalfSize(scale);
            // Both pictures are converted to one format so that only their pixels are compared.
            // MakeGlyph returns a larger picture, whose top left part of the size half is the one
            // the button shows.
            EXPECT_EQ(b->icon().pixmap(half, 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                MakeGlyph(b->objectName(), scale)
                    .copy(QRect(QPoint(0, 0), half))
                    .convertToFormat(QImage::Format_ARGB32));
        }
        // At twice the design size each picture is drawn at that size, not stretched.
        w->UpdateDisplayGlyphs(192);
        for (const QToolButton* b : tools) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_EQ(b->iconSize(), QSize(48, 48));
            const QImage drawn
                = b->icon().pixmap(QSize(48, 48), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(drawn,
                MakeGlyph(b->objectName(), GlyphScaleFor(192))
                    .copy(0, 0, 48, 48)
                    .convertToFormat(QImage::Format_ARGB32));
            // The picture must also differ from the design glyph merely enlarged, so a button that
            // stretches its small picture fails here.
            EXPECT_NE(drawn,
                ScaleGlyph(MakeDesignGlyph(b->objectName()), GlyphScaleFor(192))
                    .copy(0, 0, 48, 48)
                    .convertToFormat(QImage::Format_ARGB32));
        }
        // Returns to the real scale, since the activation check below compares with the window's
        // own pixels per inch.
        w->UpdateDisplayGlyphs(w->logicalDpiX());
        const QRect area = w->screen()->geometry();
        const QSize frame = w->frameGeometry().size();
        // The centre is worked out from the frame and not the client area, because pos() includes
        // the frame. A frame 800 wide on a screen 1024 wide starts at (1024 - 800) / 2 = 112.
        const QPoint centred(area.left() + (area.width() - frame.width()) / 2,
            area.top() + (area.height() - frame.height()) / 2);

        // Activation: a changed pixels per inch fits the glyphs again, and the window is centred.
        w->SSImportTrans->setIcon(QIcon());
        // No screen has 0 pixels per inch, so the next activation must see a change. The empty
        // icon and the move to the corner make the refit and the centring visible.
        w->LoBInputPPI = 0;
        w->move(area.topLeft());
        main->CheckSystemSettings();
        EXPECT_FALSE(w->SSImportTrans->icon().isNull());
        EXPECT_EQ(w->LoBInputPPI, w->logicalDpiX());
        EXPECT_EQ(w->pos(), centred);

        // Resize: centred again only when the screen width changed.
        w->move(area.topLeft());
        main->FormResize();
        EXPECT_EQ(w->pos(), area.topLeft());
        // A stored width of 0 cannot match the real screen, so this resize must centre the window;
        // the one before it, with an unchanged width, must not.
        w->LoBInputScreenWidth = 0;
        main->FormResize();
        EXPECT_EQ(w->pos(), centred);
        EXPECT_EQ(w->LoBInputScreenWidth, area.width());
    });
}

TEST_F(LoBCommandTest, InputWindowShowsItsOwnHelp)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    // Returns the topic of the visible help window, or 0 when none is shown. It looks through the
    // top-level windows because help opens in a window of its own.
    const auto helpTopic = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                return w->property("HelpTopic").toInt();
        return 0;
    };
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_EQ(qel::HelpContextOf(w->ParaImportButton), 4532);
        EXPECT_EQ(qel::HelpContextOf(w->MeanEdit), 4514);
        EXPECT_EQ(qel::HelpContextOf(w->ExtrapLabel), 4506);
        // The Help button gives the topic of the whole window, not one of the topics of the single
        // controls checked above.
        w->HelpButton->click();
        EXPECT_EQ(helpTopic(), 4500);
    });
    qel::CloseHelpWindow();
}

TEST_F(LoBCommandTest, LongSpecimenLabelsStayApartThroughTheWindow)
{
    const QString file = OpenAndEstimate("Ferritin_Precision.KXS");
    const QString text = QDir(folder.path()).filePath(QStringLiteral("specimens.txt"));
    // The runner only needs the path at this point; the file itself is written later, inside the
    // window, before the import button is clicked.
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        auto* t = dynamic_cast<TQELImportText*>(&d);
        EXPECT_NE(t, nullptr);
        if (t) {
            t->FileEdit->setText(text);
            t->ExcelCheckBox->setChecked(true);
            t->CasesCheckBox->setChecked(true);
        }
        d.done(QDialog::Accepted);
        return d.result();
    });
    // The spreadsheet design gives the blank grid its colours and font size.
    const qel::GridDesignScheme design = GridDesign;
    GridDesign.GridColor = 0x00C0FFEE;
    GridDesign.GridFontName = QStringLiteral("Liberation Mono");
    GridDesign.GridFontSize = 14;
    // With no remembered import folder, the export dialog further down has to fall back to the
    // default folder.
    CurImpExpFolder.clear();
    MaintainDataFolder = false;
    RunLoB([&](TQELLoBInput* w) {
        // Three specimens on the scale of the predicted SD at zero: means 0, 0.2 and -0.1 of it.
        w->ExtrapRadioButton->click();
        qeltest::WhenModal<TQELLoBOutput>([](TQELLoBOutput* p) { p->reject(); });
        w->CalcButton->click();
        // The values depend on this SD, which is known only after a calculation, so the text file
        // cannot be prepared before the window opens.
        const double sd = w->Results.LoBSD0;
        const QStringList lines = QStringList { QStringLiteral("Cases,Values") }
            + qeltest::BlankCaseLines(QStringLiteral("Specimen_A1"), 0, sd)
            + qeltest::BlankCaseLines(QStringLiteral("Specimen_A2"), 0.2 * sd, sd)
            + qeltest::BlankCaseLines(QStringLiteral("Specimen_A3"), -0.1 * sd, sd);
        ASSERT_TRUE(qel::WriteFileAtomically(text, lines.join(QStringLiteral("\r\n")).toUtf8()));
        w->SampleRadioButton->click();
        w->ParaTextRadioButton->setChecked(true);
        w->ParaImportButton->click();
        ASSERT_NE(w->PBlankGrid, nullptr) << LastMessage().toStdString();
        Shot(w, "lob_long_labels_panel");
        EXPECT_EQ(BlankSpecimens.NumPSets, 3);
        EXPECT_EQ(w->PBlankGrid->Color, 0x00C0FFEEu);
        EXPECT_EQ(w->PBlankGrid->Font().pointSize(), 14);
        // The headings show the first ten characters of the labels and are equal for all three
        // sets. The specimens differ only in the eleventh character, so the count of 3 proves that
        // the full labels were compared.
        for (int s = 1; s <= 3; ++s)
            EXPECT_EQ(w->PBlankGrid->Cells(s, 0), QStringLiteral("Specimen_A"));
        // The text export starts in the default folder of the user's files, not a relative name.
        qeltest::WhenModal<TQELExportText>([&](TQELExportText* d) {
            EXPECT_TRUE(QFileInfo(d->FileEdit->text()).isAbsolute()) << d->FileEdit->text().toStdString();
            EXPECT_TRUE(d->FileEdit->text().startsWith(qel::UserFilesPath()))
                << d->FileEdit->text().toStdString();
            // Only the proposed path matters here, so nothing is exported.
            d->done(QDialog::Rejected);
        });
        w->TextRadioButton->setChecked(true);
        w->ExportButton->click();
        w->ExitButton->click();
        // Kept apart: 60 values in 3 sets, pooled SD sd on 57 degrees of freedom.
        EXPECT_EQ(w->SpecimensEdit->text(), QStringLiteral("3"));
        EXPECT_EQ(w->NEdit->text(), QStringLiteral("60"));
        // Each specimen was made with the SD sd, so pooling the three must give it back. The
        // tolerance covers the rounding of the numbers written as text.
        EXPECT_NEAR(w->SDEdit->Value(), sd, 1e-9 * sd + 1e-12);
        // The overall mean shows from its first character and fits its field.
        for (TQELNumEdit* e : { w->MeanEdit, w->SDEdit }) {
            EXPECT_EQ(e->cursorPosition(), 0);
            // Four pixels are left beyond the width of the text, so the last digit is not cut by
            // the field's edge.
            EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 4)
                << e->text().toStdString();
        }
        Shot(w, "lob_long_labels_summary");
        qeltest::WhenModal<TQELLoBOutput>([](TQELLoBOutput* p) { p->reject(); });
        w->CalcButton->click();
        // The expected LoB is the overall mean plus a corrected multiplier times the SD. The mean
        // is 0.1 sd / 3 = 0.0333 sd, and the multiplier is 1.645 / (1 - 1/228) = 1.6522, which
        // puts the LoB near 1.6856 sd.
        const double mean = (0 + 0.2 - 0.1) * sd / 3, zc = 1.645 / (1 - 1.0 / (4.0 * 57));
        EXPECT_NEAR(w->Results.LoBValue, mean + zc * sd, 1e-8 * sd) << LastMessage().toStdString();
        EXPECT_EQ(w->Results.LoBSpecimens, 3);
    });
    GridDesign = design;
    // Imported blanks show the button of that state.
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSLoBInputBSB"))->isHidden());
    // The two buttons stand for one command in two states, so exactly one of them may be visible.
    EXPECT_TRUE(main->SpeedButton(QStringLiteral("SSLoBInputSB"))->isHidden());
    main->SSDataSaveSBClick();
    main->SSDataCloseSBClick();
    main->OpenSelectedFile(file);
    EXPECT_EQ(BlankSpecimens.LoBMetric, 2);
    EXPECT_EQ(BlankSpecimens.NumPSets, 3);
    // The 60 values come back from the file as 3 sets of 20, not merged under the heading they
    // share.
    EXPECT_EQ(BlankSpecimens.NumPRep, 20);
}

TEST_F(LoBCommandTest, TypedNumbersAreCheckedAndComputedAsShown)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    int beeps = 0;
    // The hook counts beeps in a local variable, so the previous hook has to be put back before
    // the test ends.
    const qel::EntryBeepHook previous = qel::SetEntryBeepHook([&beeps] { ++beeps; });
    // Types over the old text with real key events, because setText would pass by the check of
    // each key.
    const auto type = [](QLineEdit* e, const QString& keys) {
        e->selectAll();
        QTest::keyClicks(e, keys);
    };
    RunLoB([&](TQELLoBInput* w) {
        w->ExtrapRadioButton->click();
        qeltest::WhenModal<TQELLoBOutput>([](TQELLoBOutput* p) { p->reject(); });
        w->CalcButton->click();
        // Six fixed decimals give a text that can be typed as it stands; the computed result is
        // later compared with the number in this very text.
        const QString meanText = QString::number(w->Results.LoBSD0 / 10, 'f', 6);
        const QString sdText = QString::number(w->Results.LoBSD0, 'f', 6);

        w->SampleRadioButton->click();
        type(w->SpecimensEdit, QStringLiteral("1"));
        type(w->NEdit, QStringLiteral("40"));
        struct Row {
            const char* name;
            TQELNumEdit* edit;
            QString keys, typed, left; // the keys, the text they give, the text after leaving
            int beeps;
        };
        const auto typeRows = [&](const std::vector<Row>& rows) {
            for (const Row& r : rows) {
                SCOPED_TRACE(r.name);
                // Set to zero for each row, so a row answers only for its own refused keys.
                beeps = 0;
                type(r.edit, r.keys);
                EXPECT_EQ(r.edit->text(), r.typed);
                EXPECT_EQ(beeps, r.beeps);
            }
        };
        // A refused key beeps once and leaves no trace, and the keys after it are still taken.
        typeRows({
            { "a letter O before the mean", w->MeanEdit, QStringLiteral("O") + meanText, meanText, meanText,
                1 },
            { "a minus sign before the SD", w->SDEdit, QStringLiteral("-") + sdText, sdText, sdText, 1 },
        });
        messages.requests.clear();
        int plots = 0;
        qeltest::WhenModal<TQELLoBOutput>([&plots](TQELLoBOutput* p) {
            ++plots;
            p->reject();
        });
        w->CalcButton->click();
        EXPECT_EQ(plots, 1) << LastMessage().toStdString();
        // Computed from the numbers the edits show.
        EXPECT_DOUBLE_EQ(w->Results.LoBBlankMean, meanText.toDouble());
        EXPECT_DOUBLE_EQ(w->Results.LoBBlankSD, sdText.toDouble());

        w->NonparaRadioButton->click();
        // A limit does not act while typing: 5000 stays until the field is left and then becomes
        // 1000. A refused key acts at once: 1e3 loses its e and reads 13.
        const std::vector<Row> nonparametric = {
            { "LoB above its limit", w->LoBEdit, QStringLiteral("5000"), QStringLiteral("5000"),
                QStringLiteral("1000"), 0 },
            { "lower end below its limit", w->CILowerEdit, QStringLiteral("-2000"), QStringLiteral("-2000"),
                QStringLiteral("-1000"), 0 },
            { "an exponent", w->CIUpperEdit, QStringLiteral("1e3"), QStringLiteral("13"),
                QStringLiteral("13"), 1 },
        };
        typeRows(nonparametric);
        // Calculate leaves the edits first: the clamped values are shown and checked.
        messages.requests.clear();
        w->CalcButton->click();
        for (const auto& r : nonparametric)
            EXPECT_EQ(r.edit->text(), r.left) << r.name;
        // After the limits are applied the LoB is 1000 and the upper end 13, so the interval check
        // refuses the input. The message shows that the clamped values are the ones examined.
        EXPECT_TRUE(LastMessage().startsWith(
            QStringLiteral("The upper bound of the 95% confidence interval must be > LoB.")))
            << LastMessage().toStdString();
    });
    qel::SetEntryBeepHook(previous);
}

TEST_F(LoBCommandTest, TheManualRecordSurvivesClosingAndSetsTheButton)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    // All seven edits at "0": nothing is kept.
    RunLoB([](TQELLoBInput* w) { w->SampleRadioButton->click(); });
    EXPECT_TRUE(LoBManualText.isEmpty());
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSLoBInputSB"))->isHidden());
    // Nothing is calculated here and the window is closed by rejecting it; the typed entries have
    // to be kept all the same.
    RunLoB([](TQELLoBInput* w) {
        w->SampleRadioButton->click();
        w->SpecimensEdit->setText(QStringLiteral("2"));
        w->NEdit->setText(QStringLiteral("45"));
        w->MeanEdit->setText(QStringLiteral("0.012"));
        w->SDEdit->setText(QStringLiteral("0.25"));
    });
    // All seven edits are stored in one text, separated by character 127. The four typed entries
    // come first, followed by the three left at 0.
    EXPECT_EQ(LoBManualText, QStringList({ "2", "45", "0.012", "0.25", "0", "0", "0" }).join(QChar(127)));
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSLoBInputBSB"))->isHidden());
    EXPECT_TRUE(main->SpeedButton(QStringLiteral("SSLoBInputSB"))->isHidden());
    RunLoB([](TQELLoBInput* w) {
        EXPECT_EQ(w->SpecimensEdit->text(), QStringLiteral("2"));
        EXPECT_EQ(w->NEdit->text(), QStringLiteral("45"));
        EXPECT_EQ(w->MeanEdit->text(), QStringLiteral("0.012"));
        EXPECT_EQ(w->SDEdit->text(), QStringLiteral("0.25"));
        // The label is set from the restored number of specimens: with 2 of them the N is an
        // overall one.
        EXPECT_EQ(w->NLabel->text(), QStringLiteral("Overall &N:"));
    });
}

TEST_F(LoBCommandTest, ReadErrorsAreShownOnceAtOpening)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    const QString texts[] = {
        QStringLiteral(
            "This file contained blank specimen data for parametric analysis but an error occurred "
            "while reading the data.  You will need to reimport the blank specimen data."),
        QStringLiteral(
            "This file contained blank specimen data for nonparametric analysis but an error "
            "occurred while reading the data.  You will need to reimport the blank specimen data."),
        QStringLiteral("This file contained blank specimen data for both parametric and nonparametric "
                       "analysis but an error occurred while reading both sets of data.  You will need to "
                       "reimport the blank specimen data."),
    };
    ZeroMeanBlankWarning = 0;
    // Status 1 stands for the parametric data, 2 for the nonparametric and 3 for both, so each
    // status picks the text at index status - 1.
    for (int status = 1; status <= 3; ++status) {
        SCOPED_TRACE(status);
        BlankReadError = status;
        messages.requests.clear();
        // An empty action is enough, because the message belongs to the opening of the window.
        RunLoB([](TQELLoBInput*) {});
        ASSERT_EQ(messages.requests.size(), 1);
        EXPECT_EQ(LastMessage(), texts[status - 1]);
        // The opening resets the status, which is why the second opening below has nothing to
        // report.
        EXPECT_EQ(BlankReadError, 0);
        messages.requests.clear();
        RunLoB([](TQELLoBInput*) {});
        EXPECT_TRUE(messages.requests.isEmpty());
    }
}

TEST_F(LoBCommandTest, BlankSetsInsideTheDataOfferOnlyThePredictedMethod)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    // The shared record is filled by hand, as if the file held its blanks among the data sets.
    BlankSpecimens.LoBMetric = 1;
    BlankSpecimens.BlankAdjustment = 0.5;
    // As many blank sets as the file has sets: nothing is left for the variance function.
    BlankSpecimens.NumBlanks = EstimationSets.NSets;
    int plots = 0;
    // This one registration serves both runs below. The first calculation is refused before a plot
    // opens, so the handler is still waiting when the second one succeeds.
    qeltest::WhenModal<TQELLoBOutput>([&plots](TQELLoBOutput* p) {
        ++plots;
        p->reject();
    });
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_TRUE(w->PredRadioButton->isChecked());
        for (const QRadioButton* r : { w->SampleRadioButton, w->NonparaRadioButton, w->ExtrapRadioButton })
            EXPECT_FALSE(r->isEnabled()) << r->text().toStdString();
        EXPECT_EQ(w->NBlankEdit->text(), QString::number(EstimationSets.NSets));
        EXPECT_EQ(w->ShiftEdit->text(), QStringLiteral("0.5"));
        messages.requests.clear();
        w->CalcButton->click();
        EXPECT_EQ(plots, 0);
        EXPECT_EQ(LastMessage(),
            QStringLiteral(
                "The blank specimen information of this file is invalid.  Re-import the data with its "
                "blank specimens."));
    });
    // Blanks inside the data have a button of their own, different from the one for imported
    // blanks.
    EXPECT_FALSE(main->SpeedButton(QStringLiteral("SSLoBInputBDSB"))->isHidden());
    // One blank set: the set of smallest mean is the blank, shifted back by the data shift factor.
    BlankSpecimens.NumBlanks = 1;
    // Starts above any real mean, so the first set replaces it. The sets are counted from 1.
    double U0 = 1e300;
    for (int i = 1; i <= EstimationSets.NSets; ++i)
        U0 = std::min(U0, EstimationSets.SetMeans[std::size_t(i)]);
    RunLoB([&](TQELLoBInput* w) {
        EXPECT_EQ(w->NBlankEdit->text(), QStringLiteral("1"));
        messages.requests.clear();
        w->CalcButton->click();
        ASSERT_EQ(plots, 1) << LastMessage().toStdString();
        EXPECT_EQ(w->Results.LoBMethod, 1);
        EXPECT_DOUBLE_EQ(w->Results.LoBBlankMean, U0);
        EXPECT_NEAR(w->Results.LoBMean, U0 - 0.5, 1e-12);
        // The variance is taken at the unshifted mean, and the shift is subtracted from the result
        // only. With a mean of 0.6 and a variance of 0.04, the LoB is 0.6 - 0.5 + 1.645 * 0.2 =
        // 0.429.
        EXPECT_NEAR(w->Results.LoBValue,
            U0 - 0.5 + 1.645 * std::sqrt(EvalVarianceFunction(CurrentVF, true, U0)), 1e-12);
    });
}

// Enter in the summary window, wherever the focus is, closes it as Close does; no button but Close
// takes Enter, so no print job starts.
TEST_F(LoBCommandTest, EnterInTheSummaryClosesItAndPrintsNothing)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    qel::SetSchemeDefaults(LoBSumDesign);
    qel::SetSystemPrinterPresence([] { return false; });
    int printJobs = 0;
    // Stands in for the question for a PDF name and counts how often it is asked; with no system
    // printer, a print job would have to ask it.
    qel::SetPdfFileNameAsker([&printJobs](QWidget*) {
        ++printJobs;
        return QString();
    });
    struct Row {
        const char* Focus;
        std::function<QWidget*(TQELLoBSum*)> Control;
    };
    // An empty function leaves the focus where the window itself put it; the other rows move it to
    // one control before Enter is pressed.
    const Row rows[] = {
        { "as the window opens", {} },
        { "Print", [](TQELLoBSum* s) { return s->PCButton; } },
        { "Printer Setup", [](TQELLoBSum* s) { return s->PSetupButton; } },
        { "Print Preview", [](TQELLoBSum* s) { return s->PPButton; } },
        { "Designer", [](TQELLoBSum* s) { return s->DesignButton; } },
        { "Help", [](TQELLoBSum* s) { return s->HelpButton; } },
        { "Printer", [](TQELLoBSum* s) { return s->PrnRadioButton; } },
    };
    int rowsRun = 0;
    RunLoB([&](TQELLoBInput* w) {
        QTest::mouseClick(w->ExtrapRadioButton, Qt::LeftButton);
        qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* p) {
            for (const Row& row : rows) {
                SCOPED_TRACE(row.Focus);
                bool shown = false, closed = false;
                int result = -1;
                qeltest::WhenModal<TQELLoBSum>([&](TQELLoBSum* sum) {
                    shown = true;
                    if (row.Control)
                        row.Control(sum)->setFocus(Qt::TabFocusReason);
                    QWidget* focus = QApplication::focusWidget();
                    // The key goes to the control with the focus, as from a keyboard. If the focus
                    // is missing or lies outside the summary, the window itself gets it.
                    QTest::keyClick(focus && sum->isAncestorOf(focus) ? focus : sum, Qt::Key_Return);
                    // Both values are read before the fallback below, as reject would overwrite
                    // the result. The fallback runs only for a window still open, which would
                    // otherwise never let the click return.
                    closed = !sum->isVisible();
                    result = sum->result();
                    if (!closed)
                        sum->reject();
                });
                QTest::mouseClick(p->SummaryButton, Qt::LeftButton);
                EXPECT_TRUE(shown);
                EXPECT_TRUE(closed);
                // Accepted tells Enter from Escape: the window must close as by its Close button
                // and not as cancelled.
                EXPECT_EQ(result, QDialog::Accepted);
                EXPECT_EQ(QELLoBSum, nullptr);
                ++rowsRun;
            }
            p->reject();
        });
        QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    });
    // Without this count the test would pass if the plot window never opened and no row was tried.
    EXPECT_EQ(rowsRun, int(std::size(rows)));
    EXPECT_EQ(printJobs, 0);
    // Both hooks are global; the asker also refers to the local counter, so it must not outlive
    // the test.
    qel::SetPdfFileNameAsker({});
    qel::SetSystemPrinterPresence({});
}

TEST_F(LoBCommandTest, AMissingPlotHookIsAnInternalFailure)
{
    OpenAndEstimate("Ferritin_Precision.KXS");
    RunLoB([&](TQELLoBInput* w) {
        // This is the function with which the input window opens its plot. Without it, Calculate
        // has to end in a message and not in a call through an empty function.
        w->ShowPlot = nullptr;
        w->ExtrapRadioButton->click();
        messages.requests.clear();
        w->CalcButton->click();
        EXPECT_EQ(LastMessage(),
            QStringLiteral(
                "An internal error occurred while opening the LoB and LoD plot.  Contact the program "
                "author if the problem persists."));
        EXPECT_EQ(messages.requests.last().icon, qel::MessageIcon::Error);
    });
}

} // namespace

// A display change while the design dialog is open: the plot is drawn for the new screen, and
// the dialog starts from its top again with the label positions of the drawn plot, within the
// new plot's limits; a position typed but not applied is given up.
TEST_F(LoBCommandTest, DesignDialogTakesTheRedrawnLabelsAfterADisplayChange)
{
    qeltest::ScreenResize screen;
    // A known size before anything opens, so the change to 1280 by 1024 below is certain to alter
    // the plot.
    screen.To(QRect(0, 0, 1024, 768));
    OpenAndEstimate("Ferritin_Precision.KXS");
    const qel::lob::TLoBPlotUnit& U = qel::lob::LoBPlotUnit();
    bool checked = false;
    RunLoB([&](TQELLoBInput* w) {
        QTest::mouseClick(w->ExtrapRadioButton, Qt::LeftButton);
        qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* p) {
            qeltest::WhenModal<TQELLoBDesign>([&](TQELLoBDesign* d) {
                // The dialog closes whatever the checks find.
                const auto close = qScopeGuard([d] { QTest::keyClick(d, Qt::Key_Escape); });
                QApplication::setActiveWindow(d);
                ASSERT_TRUE(d->IDXPosEdit->isEnabled());
                const double drawnBefore = U.LoBLabelX[1];
                const double minBefore = d->IDXPosEdit->MinValue(), maxBefore = d->IDXPosEdit->MaxValue();
                ASSERT_LT(minBefore, maxBefore);
                // Three quarters of the way from the lower limit to the upper, so the entry is not
                // clamped: limits of 0 and 4 give 3.
                const double typed = (minBefore + 3 * maxBefore) / 4;
                QTest::mouseClick(d->IDXPosEdit, Qt::LeftButton);
                d->IDXPosEdit->selectAll();
                QTest::keyClicks(d->IDXPosEdit, QString::number(typed, 'g', 6));
                // Leaving the field takes the typed number into the plot unit's edit values, while
                // the drawn position stays unchanged until Apply.
                QTest::keyClick(d->IDXPosEdit, Qt::Key_Tab);
                // The typed position must really differ from the drawn one, or the equality
                // expected after the screen change would prove nothing.
                ASSERT_NE(U.LoBLabelXEdit[1], drawnBefore)
                    << d->IDXPosEdit->text().toStdString() << " in " << minBefore << ".." << maxBefore;
                QScrollBar* bar = d->GraphScrollBox->verticalScrollBar();
                ASSERT_GT(bar->maximum(), 0);
                // Scrolled to the end so that the return to the top can be seen; a bar with no
                // range would be at 0 anyway.
                bar->setValue(bar->maximum());
                const int plotWidth = p->LoBImage->width();

                // The screen changes while the input, plot and design windows are all open, one
                // inside the other.
                screen.To(QRect(0, 0, 1280, 1024));
                EXPECT_NE(p->LoBImage->width(), plotWidth);
                EXPECT_EQ(bar->value(), 0);
                // The edit values follow the drawn plot again, which is how the typed but
                // unapplied position is dropped.
                EXPECT_DOUBLE_EQ(U.LoBLabelXEdit[1], U.LoBLabelX[1]);
                EXPECT_DOUBLE_EQ(U.LoBLabelYEdit[1], U.LoBLabelY[1]);
                EXPECT_DOUBLE_EQ(d->IDXPosEdit->MinValue(), U.LoBLabelXMin[1]);
                EXPECT_DOUBLE_EQ(d->IDXPosEdit->MaxValue(), U.LoBLabelXMax[1]);
                EXPECT_NE(d->IDXPosEdit->MaxValue(), maxBefore);
                // The field holds its number as text with limited digits, so it is compared with a
                // small tolerance and not exactly.
                EXPECT_NEAR(
                    d->IDXPosEdit->GetValue(), U.LoBLabelX[1], 1e-6 * std::abs(U.LoBLabelX[1]) + 1e-12);
                EXPECT_DOUBLE_EQ(d->IDYPosEdit->MinValue(), U.LoBLabelYMin[1]);
                EXPECT_DOUBLE_EQ(d->IDYPosEdit->MaxValue(), U.LoBLabelYMax[1]);
                checked = true;
            });
            QTest::mouseClick(p->DesignButton, Qt::LeftButton);
            p->reject();
        });
        QTest::mouseClick(w->CalcButton, Qt::LeftButton);
    });
    // Set by the handler's last statement, so it also fails when an ASSERT ended the handler early
    // or a window did not open.
    EXPECT_TRUE(checked);
}
