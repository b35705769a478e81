#include "AnalysisDocuments.h"
#include "FailureReports.h"
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "analysis/gui/QELAutoPreviewForm.h"
#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "graph/gui/QELGraphForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "platform/gui/CommandGuard.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const QString Injected = QStringLiteral("injected failure");

struct AnalysisFailureGuardTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        HistogramDesignDefaults();
        // The blank histogram's blanks.
        ASSERT_FALSE(qeltest::ImportNonparametricBlanks(folder).isEmpty());
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
};

// One computing or drawing handler of an analysis window, made to fail at its failure point.
struct Row {
    const char* file;
    const char* button; // the main window's command that opens the window
    const char* site;
    bool armedByTrigger; // the failure is armed in a window the trigger opens
    // Triggers the handler in the open window; the command the message names.
    std::function<QString(QDialog*)> trigger;
    // The window asks this when it is closed after the row (answered Yes).
    bool asksOnClosing = false;
};

QRadioButton* OtherEnabled(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons)
        if (b->isEnabled() && !b->isChecked())
            return b;
    return nullptr;
}

// Runs `inWindow` in the modal W that `opener` opens, armed at `site` first, and closes W the
// user's way; gives back W's title.
template <typename W>
QString FailInWindowOpenedBy(QAbstractButton* opener, const char* site, std::function<void(W*)> inWindow,
    std::function<void(W*)> close)
{
    QString command;
    bool shown = false;
    qeltest::WhenModal<W>([&](W* w) {
        shown = true;
        const auto closing = qScopeGuard([&] { close(w); });
        qel::FailNextAt(QString::fromLatin1(site));
        inWindow(w);
        command = w->windowTitle();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isEnabled());
    });
    opener->click();
    EXPECT_TRUE(shown) << site;
    return command;
}

const Row Rows[] = {
    { "Ferritin_Precision.KXS", "SSQVFPlotsSB", "quick plot", false,
        [](QDialog* d) {
            auto* w = static_cast<TQELQVFPlot*>(d);
            QRadioButton* b = OtherEnabled({ w->VarRadioButton, w->SDRadioButton, w->CVRadioButton });
            EXPECT_NE(b, nullptr);
            if (b)
                b->click();
            return w->windowTitle();
        } },
    { "Ferritin_Precision.KXS", "SSEstAllVFSB", "estimate all", false,
        [](QDialog* d) {
            auto* w = static_cast<TQELAutoVF*>(d);
            EXPECT_TRUE(w->CommenceButton->isEnabled());
            w->CommenceButton->click();
            // What was waiting to be estimated still waits.
            EXPECT_TRUE(w->CommenceButton->isEnabled());
            return QStringLiteral("Commence");
        } },
    { "Ferritin_Precision.KXS", "SSHistogramSB", "histogram", false,
        [](QDialog* d) {
            // The configuration cancelled draws the histogram again.
            auto* w = static_cast<TQELHistPlot*>(d);
            bool configured = false;
            qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* c) {
                configured = true;
                c->CancelButton->click();
            });
            w->ConfigButton->click();
            EXPECT_TRUE(configured);
            return w->windowTitle();
        } },
    { "Ferritin_Precision.KXS", "SSLoBInputSB", "LoB calculation", false,
        [](QDialog* d) {
            auto* w = static_cast<TQELLoBInput*>(d);
            w->CalcButton->click();
            return QStringLiteral("Calculate");
        } },
    // A failed painting is reported after the paint event, once.
    { "Ferritin_Precision.KXS", "SSLoBInputSB", "LoB input painting", false,
        [](QDialog* d) {
            QPaintEvent paint(d->rect());
            QApplication::sendEvent(d, &paint);
            QApplication::processEvents();
            return d->windowTitle();
        } },
    // The plot the calculation opens: its zero-origin box draws again.
    { "Ferritin_Precision.KXS", "SSLoBInputSB", "LoB plot", true,
        [](QDialog* d) {
            auto* w = static_cast<TQELLoBInput*>(d);
            QString command;
            bool shown = false;
            qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* p) {
                shown = true;
                const auto close = qScopeGuard([p] { p->reject(); });
                qel::FailNextAt(QStringLiteral("LoB plot"));
                p->ZeroCheckBox->click();
                command = p->windowTitle();
                EXPECT_TRUE(p->isEnabled());
            });
            w->ExtrapRadioButton->click();
            w->CalcButton->click();
            EXPECT_TRUE(shown);
            return command;
        } },
    // The preview of an estimated candidate: another plot type draws again.
    { "Ferritin_Precision.KXS", "SSEstAllVFSB", "estimation preview", true,
        [](QDialog* d) {
            auto* w = static_cast<TQELAutoVF*>(d);
            w->CommenceButton->click();
            EXPECT_TRUE(w->ViewButton->isEnabled());
            return FailInWindowOpenedBy<TQELAutoPreview>(
                w->ViewButton, "estimation preview",
                [](TQELAutoPreview* p) {
                    QRadioButton* b = OtherEnabled({ p->VarRadioButton, p->SDRadioButton, p->CVRadioButton });
                    EXPECT_NE(b, nullptr);
                    if (b)
                        b->click();
                },
                [](TQELAutoPreview* p) { p->CloseButton->click(); });
        } },
    // The histogram of nonparametric blanks read from a text file: its graph options changed draw it
    // again.
    { "Ferritin_Precision.KXS", "SSLoBInputSB", "blank histogram", true,
        [](QDialog* d) {
            auto* w = static_cast<TQELLoBInput*>(d);
            w->NonparaRadioButton->click();
            w->NonparaTextRadioButton->setChecked(true);
            w->NonparaImportButton->click();
            const QString command = FailInWindowOpenedBy<TQELBlankHistPlot>(
                w->SSImportHist, "blank histogram",
                [](TQELBlankHistPlot* h) {
                    bool changed = false;
                    qeltest::WhenModal<TQELBlankHistGraph>([&](TQELBlankHistGraph* g) {
                        changed = true;
                        g->XTickCheckBox->click();
                        g->OKButton->click();
                    });
                    h->GraphButton->click();
                    EXPECT_TRUE(changed);
                },
                [](TQELBlankHistPlot* h) { h->reject(); });
            return command;
        },
        true },
    { "CEA_MethodComparison.KXR", "SSRegressionSB", "regression", false,
        [](QDialog* d) {
            auto* w = static_cast<TQELRegression*>(d);
            QRadioButton* b = OtherEnabled({ w->ResidRadioButton, w->CRRadioButton });
            EXPECT_NE(b, nullptr);
            if (b)
                b->click();
            return w->windowTitle();
        } },
    { "CEA_MethodComparison.KXR", "SSBlandAltmanSB", "Bland-Altman plot", false,
        [](QDialog* d) {
            auto* w = static_cast<TQELBlandAltman*>(d);
            QRadioButton* b = OtherEnabled({ w->RawRadioButton, w->MeanRadioButton, w->SDRadioButton });
            EXPECT_NE(b, nullptr);
            if (b)
                b->click();
            return w->windowTitle();
        } },
    // The auto-estimation's preview of a candidate: the Bland-Altman plot of it draws again.
    { "CEA_MethodComparison.KXR", "SSBlandAltmanSB", "Bland-Altman preview", true,
        [](QDialog* d) {
            auto* w = static_cast<TQELBlandAltman*>(d);
            QString command;
            bool automatic = false;
            qeltest::WhenModal<TQELBAAutoVF>([&](TQELBAAutoVF* a) {
                automatic = true;
                a->CommenceButton1->click();
                EXPECT_TRUE(a->PreviewButton->isEnabled());
                command = FailInWindowOpenedBy<TQELBAPreview>(
                    a->PreviewButton, "Bland-Altman preview",
                    [](TQELBAPreview* p) {
                        QRadioButton* b
                            = OtherEnabled({ p->BARadioButton, p->BTRadioButton, p->SDRadioButton });
                        EXPECT_NE(b, nullptr);
                        if (b)
                            b->click();
                    },
                    [](TQELBAPreview* p) { p->CloseButton->click(); });
                EXPECT_TRUE(a->isEnabled());
                a->CancelButton->click();
            });
            w->AutoVFButton->click();
            EXPECT_TRUE(automatic);
            return command;
        } },
};

} // namespace

// Each failure becomes the internal-failure message over the window, which stays enabled and
// open for the next command; the main window is free once the window is closed.
TEST_F(AnalysisFailureGuardTest, AFailureInsideAnAnalysisWindowsHandlerIsReported)
{
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.site);
        ASSERT_NO_FATAL_FAILURE(OpenExampleForAnalysis(row.file));
        messages.requests.clear();
        messages.answer = QMessageBox::Yes;
        bool ran = false, handled = false;
        qeltest::WhenModal<QDialog>([&](QDialog* w) {
            ran = true;
            const auto close = qScopeGuard([w] { w->reject(); });
            if (!row.armedByTrigger)
                qel::FailNextAt(QString::fromLatin1(row.site));
            const QString command = row.trigger(w);
            // The failure did not leave the handler.
            handled = true;
            EXPECT_EQ(messages.requests.size(), 1);
            if (messages.requests.size() != 1)
                return;
            qeltest::ExpectInternalFailure(messages.requests[0], command, Injected);
            qeltest::ExpectWindowGoesOn(w, messages);
        });
        QToolButton* b = main->SpeedButton(QString::fromLatin1(row.button));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(handled);
        if (row.asksOnClosing) {
            EXPECT_EQ(messages.requests.size(), 1);
            EXPECT_EQ(messages.requests.value(0).icon, qel::MessageIcon::Confirmation);
        } else {
            EXPECT_TRUE(messages.requests.isEmpty()) << messages.requests.value(0).text.toStdString();
        }
        EXPECT_TRUE(main->isEnabled());
    }
}

// A painting that keeps failing draws nothing and reports once, not at every repaint.
TEST_F(AnalysisFailureGuardTest, APaintingThatKeepsFailingIsReportedOnce)
{
    QWidget widget;
    int paints = 0;
    for (int i = 0; i < 3; ++i) {
        qel::GuardPaint(&widget, QStringLiteral("Plot"), [&] {
            ++paints;
            throw std::runtime_error("broken");
        });
        QApplication::processEvents();
    }
    EXPECT_EQ(paints, 3);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(
        messages.requests[0].text, CommandFailureText(QStringLiteral("Plot"), QStringLiteral("broken")));
    // After a good painting a new failure is reported again.
    qel::GuardPaint(&widget, QStringLiteral("Plot"), [] {});
    qel::GuardPaint(&widget, QStringLiteral("Plot"), [] { throw std::runtime_error("broken"); });
    QApplication::processEvents();
    EXPECT_EQ(messages.requests.size(), 2);
}

// The graph window of graph mode, over a profile graph of two estimated files: a failed drawing
// after a type change and a failed painting are each reported once over the main window, which
// keeps the graph open and answering.
TEST_F(AnalysisFailureGuardTest, AFailureInTheGraphWindowIsReported)
{
    const QString graph = qeltest::WriteProfileGraph(folder);
    ASSERT_FALSE(graph.isEmpty());
    main->resize(1280, 800);
    main->show();
    main->SwitchToGraph(graph);
    ASSERT_NE(QELGraph, nullptr);
    ASSERT_TRUE(GraphDrawable);
    struct GraphRow {
        const char* site;
        std::function<void()> trigger;
    };
    const GraphRow rows[] = {
        { "graph",
            [] {
                QELGraph->SDRadioButton->isChecked() ? QELGraph->VarRadioButton->click()
                                                     : QELGraph->SDRadioButton->click();
            } },
        { "graph picture",
            [] {
                QELGraph->GraphImage->repaint();
                QApplication::processEvents();
            } },
    };
    for (const GraphRow& row : rows) {
        SCOPED_TRACE(row.site);
        messages.requests.clear();
        qel::FailNextAt(QString::fromLatin1(row.site));
        row.trigger();
        ASSERT_EQ(messages.requests.size(), 1);
        qeltest::ExpectInternalFailure(messages.requests[0], QStringLiteral("Graph"), Injected);
        EXPECT_TRUE(QELGraph->isVisible());
        EXPECT_TRUE(QELGraph->isEnabled());
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        messages.requests.clear();
        QELGraph->GraphImage->repaint();
        QApplication::processEvents();
        EXPECT_TRUE(messages.requests.isEmpty());
    }
    main->SwitchToDataSBClick();
    EXPECT_EQ(QELGraph, nullptr);
}
