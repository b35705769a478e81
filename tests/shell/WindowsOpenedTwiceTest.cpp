#include "AnalysisDocuments.h"
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "graphdialogs/gui/QELStdXRangeForm.h"
#include "graphdialogs/gui/QELStdYRangeForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELLoBSumForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELPrinting.h"

#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct WindowsOpenedTwiceTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
        // Print previews draw on a PDF printer; no system printer is looked for.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(folder.file(QStringLiteral("preview.pdf")));
        qel::SetSystemPrinterPresence([] { return false; });
        PrinterOK = true;
        // Summaries offer their print preview when they break pages.
        ESumPageBreaks = LoBSumDesign.PageBreaks = true;
        // The blank histogram's blanks; the profile graph for graph mode.
        ASSERT_FALSE(qeltest::ImportNonparametricBlanks(folder).isEmpty());
        profileGraph = qeltest::WriteProfileGraph(folder);
        ASSERT_FALSE(profileGraph.isEmpty());
        main->resize(1280, 800);
        main->show();
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        qel::SetSystemPrinterPresence({});
        MainWindowTest::TearDown();
    }
    // The button opens a modal D, which the body closes (Cancel when no body is given).
    template <typename D> static void Opens(QAbstractButton* button, std::function<void(D*)> body = {})
    {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isEnabled());
        bool ran = false;
        qeltest::WhenModal<D>([&](D* d) {
            ran = true;
            if (body)
                body(d);
            else
                static_cast<QDialog*>(d)->reject(); // Esc
        });
        button->click();
        EXPECT_TRUE(ran) << typeid(D).name();
    }
    // A plot's output dialog (its printout, export and copy), closed.
    static void Output(QAbstractButton* button)
    {
        Opens<TQELGraphOutput>(button);
        EXPECT_EQ(QELGraphOutput, nullptr);
    }
    // Clicks the main window's button; Shown must have run on the window it opens.
    template <typename W> void Command(const char* button, std::function<void(W*)> shown)
    {
        SCOPED_TRACE(button);
        bool ran = false;
        qeltest::WhenModal<W>([&](W* w) {
            ran = true;
            shown(w);
        });
        QToolButton* b = main->SpeedButton(QString::fromLatin1(button));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(main->isEnabled());
    }
    // The regression and Bland-Altman summaries: printout, designer turning page breaks on, which
    // offers the print preview, then closed.
    static void PairSummary(TQELRegSum* s)
    {
        s->PrnRadioButton()->click();
        Opens<TQELRSumDesign>(s->DesignButton(), [](TQELRSumDesign* d) {
            if (!d->PBCheckBox->isChecked())
                d->PBCheckBox->click();
            d->OKButton->click();
        });
        Opens<TQELRSumPP>(s->PPButton());
        s->reject();
    }
    // One round over every analysis window of both kinds of file, each closed the user's way.
    void Round()
    {
        OpenExampleCopy("Ferritin_Precision.KXS");
        main->SpeedButton(QStringLiteral("SSEstFreeVFSB"))->click();
        ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());

        Command<TQELEstSum>("SSEstSumSB", [](TQELEstSum* s) {
            Opens<TQELESumDesign>(s->DesignButton());
            s->PrnRadioButton()->click(); // the preview is of the printout
            Opens<TQELESumPP>(s->PPButton());
            s->reject();
        });
        EXPECT_EQ(QELEstSum, nullptr);
        Command<TQELQVFPlot>("SSQVFPlotsSB", [](TQELQVFPlot* w) {
            Opens<TQELQPGroup>(w->GroupButton);
            Output(w->OutputButton);
            w->reject();
        });
        EXPECT_EQ(QELQVFPlot, nullptr);
        // Estimate all: the candidates estimated, the preview of the one selected with its output
        // dialog.
        Command<TQELAutoVF>("SSEstAllVFSB", [](TQELAutoVF* d) {
            d->CommenceButton->click();
            Opens<TQELAutoPreview>(d->ViewButton, [](TQELAutoPreview* p) {
                Output(p->OutputButton);
                p->CloseButton->click();
            });
            d->CancelButton->click();
        });
        EXPECT_EQ(QELAutoVF, nullptr);
        Command<TQELHistPlot>("SSHistogramSB", [](TQELHistPlot* w) {
            bool configured = false;
            qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* d) {
                configured = true;
                d->CancelButton->click();
            });
            w->ConfigButton->click();
            EXPECT_TRUE(configured);
            Opens<TQELHistGroup>(w->GroupButton);
            Opens<TQELHistGraphBase>(w->GraphButton);
            Output(w->OutputButton);
            w->CancelButton->click();
        });
        EXPECT_EQ(QELHistPlot, nullptr);
        EXPECT_EQ(QELHistConfig, nullptr);
        Command<TQELLoBInput>("SSLoBInputSB", [this](TQELLoBInput* w) {
            w->ExtrapRadioButton->click();
            Opens<TQELLoBOutput>(w->CalcButton, [](TQELLoBOutput* p) {
                Opens<TQELLoBDesign>(p->DesignButton);
                Output(p->OutputButton);
                Opens<TQELLoBSum>(p->SummaryButton, [](TQELLoBSum* s) {
                    Opens<TQELLSumDesign>(s->DesignButton);
                    Opens<TQELLSumPP>(s->PPButton);
                    s->reject();
                });
                p->reject();
            });
            // The blank histogram of nonparametric blanks read from a text file.
            w->NonparaRadioButton->click();
            w->NonparaTextRadioButton->setChecked(true);
            w->NonparaImportButton->click();
            Opens<TQELBlankHistPlot>(w->SSImportHist, [](TQELBlankHistPlot* h) {
                Opens<TQELBlankHistGraph>(h->GraphButton);
                Output(h->OutputButton);
                h->reject();
            });
            EXPECT_EQ(QELBlankHistPlot, nullptr);
            messages.answer = QMessageBox::Yes; // closing without accepting the blanks
            w->reject();
        });
        EXPECT_EQ(QELLoBInput, nullptr);

        OpenExampleCopy("CEA_MethodComparison.KXR");
        Command<TQELRegression>("SSRegressionSB", [](TQELRegression* w) {
            Opens<TQELRegDesign>(w->DesignButton);
            Output(w->OutputButton);
            Opens<TQELRegSum>(w->SummaryButton, PairSummary);
            EXPECT_EQ(QELRegSum, nullptr);
            w->reject();
        });
        EXPECT_EQ(QELRegression, nullptr);
        Command<TQELBlandAltman>("SSBlandAltmanSB", [](TQELBlandAltman* w) {
            bool automatic = false;
            Opens<TQELBADesign>(w->DesignerButton);
            Output(w->OutputButton);
            Opens<TQELBASum>(w->SummaryButton, PairSummary);
            EXPECT_EQ(QELBASum, nullptr);
            qeltest::WhenModal<TQELBAAutoVF>([&](TQELBAAutoVF* d) {
                automatic = true;
                d->CancelButton->click();
            });
            w->AutoVFButton->click();
            EXPECT_TRUE(automatic);
            EXPECT_EQ(QELBAAutoVF, nullptr);
            w->CancelButton->click();
        });
        EXPECT_EQ(QELBlandAltman, nullptr);

        // Graph mode: the profile graph with its option and axis dialogs and its output dialog.
        main->SwitchToGraph(profileGraph);
        ASSERT_NE(QELGraph, nullptr);
        ASSERT_TRUE(GraphDrawable);
        Opens<TQELGrGroup>(QELGraph->GroupButton);
        EXPECT_EQ(QELGrGroup, nullptr);
        Opens<TQELGrGraph>(QELGraph->GraphButton);
        EXPECT_EQ(QELGrGraph, nullptr);
        Opens<TQELStdXRange>(QELGraph->XRangeButton);
        EXPECT_EQ(QELStdXRange, nullptr);
        Opens<TQELStdYRange>(QELGraph->YRangeButton);
        EXPECT_EQ(QELStdYRange, nullptr);
        Output(QELGraph->GraphOutputButton);
        EXPECT_TRUE(main->isEnabled());
        main->SwitchToDataSBClick();
        EXPECT_EQ(QELGraph, nullptr);
    }
    QPrinter printer { QPrinter::HighResolution };
    qel::ScopedPrinterRef scopedPrinter { printer };
    QString profileGraph;
};

} // namespace

// Both rounds in one run, nothing reset between them: every window opens again, with its option
// dialogs, output dialog, summary, designers and print previews, and its pointer is clear once it
// is closed; so does the graph window of graph mode.
TEST_F(WindowsOpenedTwiceTest, EveryAnalysisWindowOpensAgainAfterItClosed)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(Round());
    }
    for (const qel::MessageRequest& r : messages.requests)
        EXPECT_NE(r.icon, qel::MessageIcon::Error) << r.text.toStdString();
}
