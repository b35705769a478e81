/*
 * Runs the histogram command of the LoB input window on imported nonparametric blanks and compares
 * the resulting window state and bin counts with a count made here. The test writes 60 values to a
 * text file, and a runner set on the import dialog feeds that file in without user input.
 * WhenModal has to be called before the command that opens the input window, and the histogram
 * checks sit one level deeper, in that window's RunHistogram hook.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramState.h"
#include "lob/BlankHistState.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace {

struct BlankHistogramCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
    }
    void TearDown() override
    {
        // The runner is set on the class and refers to locals of the test, so it must not outlive
        // the test.
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(BlankHistogramCommandTest, HistogramOfNonparametricBlanksLeavesOutTheLeadingZeros)
{
    const QString example = qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"));
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("Ferritin_Precision.KXS"));
    ASSERT_TRUE(QFile::copy(example, copy));
    main->OpenSelectedFile(copy);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    main->SSEstFreeVFSBClick();
    // 60 nonparametric values: 6 zeros, then 0.05 .. 2.70.
    std::vector<double> values;
    QStringList lines;
    for (int i = 0; i < 60; ++i) {
        // Formatting to two decimals and parsing back drops the rounding error of the product:
        // 0.05 * 3 gives 0.15000000000000002 where the file says 0.15, which could push a value
        // across a bin bound.
        lines << QString::number(i < 6 ? 0.0 : 0.05 * (i - 5), 'f', 2);
        values.push_back(lines.last().toDouble()); // the value the file holds
    }
    const QString blanks = QDir(folder.path()).filePath(QStringLiteral("blanks.txt"));
    ASSERT_TRUE(qel::WriteFileAtomically(blanks, lines.join(QStringLiteral("\r\n")).toUtf8()));
    ImportOptionsDialog::SetRunner([&](QDialog& d) {
        if (auto* t = dynamic_cast<TQELImportText*>(&d))
            t->FileEdit->setText(blanks);
        d.done(QDialog::Accepted);
        return d.result();
    });
    bool shown = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        w->NonparaRadioButton->click();
        w->NonparaTextRadioButton->setChecked(true);
        w->NonparaImportButton->click();
        ASSERT_NE(w->NPBlankGrid, nullptr);
        w->RunHistogram = [&](QDialog& d) {
            shown = true;
            auto* h = dynamic_cast<TQELBlankHistPlot*>(&d);
            ASSERT_NE(h, nullptr);
            const qel::lob::BlankHistWindowState& S = qel::lob::BlankHistWindow();
            EXPECT_FALSE(S.Parametric);
            EXPECT_EQ(S.BlankHistZeroCount, 6);
            EXPECT_EQ(S.BlankHistSetTexts[1].value(1), QStringLiteral("54"));
            EXPECT_EQ(S.BlankHistTitle, QStringLiteral("Histogram of non-zero blank specimen replicates"));
            // The counts of the 54 values left equal those counted here: upper bounds
            // start + (2k - 1) h, a value on a bound in the lower bin, bin B + 1 the rest.
            const int B = S.BlankHistBinsUsed;
            // h2 is half a bin width. With lo = 0, hi = 3 and B = 3 it is 0.5 and the bounds are
            // 0.5, 1.5 and 2.5: the value 0.5 has no bound below it and goes to bin 1, while 2.70
            // has three and goes to bin 4. Index 0 stays unused.
            const double lo = S.Geo.BlankHistXMin, hi = S.Geo.BlankHistXMax, h2 = (hi - lo) / (2.0 * B);
            std::vector<int> expected(std::size_t(B + 2), 0);
            for (std::size_t i = 6; i < values.size(); ++i) {
                int below = 0;
                for (int k = 1; k <= B; ++k)
                    below += lo + (2.0 * k - 1) * h2 < values[i];
                ++expected[std::size_t(below + 1)];
            }
            for (int b = 1; b <= B + 1; ++b)
                EXPECT_EQ(S.BlankHistCounts[std::size_t(b)], expected[std::size_t(b)]) << b;
            EXPECT_FALSE(h->HistNextSB->isEnabled());
            if (!qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(h, QStringLiteral("blank_histogram_nonparametric"));
            h->reject();
        };
        w->SSImportHist->click();
        messages.answer = QMessageBox::Yes; // closing without accepting the data
        w->reject();
    });
    main->SSLoBInputSBClick();
    // A hook that is not called reports no failure by itself, so the flag has to be checked once
    // the window has closed.
    EXPECT_TRUE(shown);
    EXPECT_EQ(QELBlankHistPlot, nullptr);
}
