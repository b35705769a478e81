#include "MainWindowTest.h"
#include "WhenModal.h"

#include "analysis/gui/QELAutoVFForm.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "common/ExampleFiles.h"
#include "datafiles/gui/QELDataForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRegSumForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "summaries/gui/QELEstSum.h"

#include <QDir>
#include <QFile>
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
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, HistTitles, HistTypeOptions);
    }
    // A copy of the example in the scratch folder, opened through the main window.
    void Open(const char* name)
    {
        const QString copy = QDir(folder.path()).filePath(QString::fromLatin1(name));
        if (!QFile::exists(copy))
            ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << name;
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
    // One round over every analysis window of both kinds of file, each closed the user's way.
    void Round()
    {
        Open("Ferritin_Precision.KXS");
        main->SpeedButton(QStringLiteral("SSEstFreeVFSB"))->click();
        ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());

        Command<TQELEstSum>("SSEstSumSB", [](TQELEstSum* s) { s->reject(); });
        EXPECT_EQ(QELEstSum, nullptr);
        Command<TQELQVFPlot>("SSQVFPlotsSB", [](TQELQVFPlot* w) { w->reject(); });
        EXPECT_EQ(QELQVFPlot, nullptr);
        Command<TQELAutoVF>("SSEstAllVFSB", [](TQELAutoVF* d) { d->CancelButton->click(); });
        EXPECT_EQ(QELAutoVF, nullptr);
        Command<TQELHistPlot>("SSHistogramSB", [](TQELHistPlot* w) {
            bool configured = false;
            qeltest::WhenModal<TQELHistConfig>([&](TQELHistConfig* d) {
                configured = true;
                d->CancelButton->click();
            });
            w->ConfigButton->click();
            EXPECT_TRUE(configured);
            w->CancelButton->click();
        });
        EXPECT_EQ(QELHistPlot, nullptr);
        EXPECT_EQ(QELHistConfig, nullptr);
        Command<TQELLoBInput>("SSLoBInputSB", [](TQELLoBInput* w) { w->reject(); });
        EXPECT_EQ(QELLoBInput, nullptr);

        Open("CEA_MethodComparison.KXR");
        Command<TQELRegression>("SSRegressionSB", [](TQELRegression* w) {
            bool summary = false;
            qeltest::WhenModal<TQELRegSum>([&](TQELRegSum* s) {
                summary = true;
                s->reject();
            });
            w->SummaryButton->click();
            EXPECT_TRUE(summary);
            EXPECT_EQ(QELRegSum, nullptr);
            w->reject();
        });
        EXPECT_EQ(QELRegression, nullptr);
        Command<TQELBlandAltman>("SSBlandAltmanSB", [](TQELBlandAltman* w) {
            bool summary = false, automatic = false;
            qeltest::WhenModal<TQELBASum>([&](TQELBASum* s) {
                summary = true;
                s->reject();
            });
            w->SummaryButton->click();
            EXPECT_TRUE(summary);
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
    }
};

} // namespace

// Both rounds in one run, nothing reset between them: every window opens again and its pointer
// is clear once it is closed.
TEST_F(WindowsOpenedTwiceTest, EveryAnalysisWindowOpensAgainAfterItClosed)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(Round());
    }
    for (const qel::MessageRequest& r : messages.requests)
        EXPECT_NE(r.icon, qel::MessageIcon::Error) << r.text.toStdString();
}
