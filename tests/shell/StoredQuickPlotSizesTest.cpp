#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/PdfWords.h"
#include "datafiles/FileState.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "platform/AtomicFile.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "quickplot/gui/QuickPlotOutput.h"
#include "summaries/PrintJobs.h"
#include "summaries/gui/QELPrinting.h"

#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

// The heights of the numbers a PDF file shows, in points.
std::vector<double> PdfNumberHeights(const QString& file)
{
    std::vector<double> heights;
    for (const qeltest::PdfWord& w : qeltest::PdfWords(file))
        if (w.IsNumber())
            heights.push_back(w.height);
    return heights;
}

struct StoredQuickPlotSizes : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QuietEstimations();
        OpenMainWindow();
    }
};

} // namespace

// A data file whose quick-plot fields store inset sizes no dialog sets: the quick plot's inset
// prints at the largest sizes the inset dialog offers.
TEST_F(StoredQuickPlotSizes, AStoredHugeInsetSizePrintsTheInsetAtItsLargest)
{
    const QString copy = folder.file(QStringLiteral("TSH_Sizes.KXD"));
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD")), copy));
    main->OpenSelectedFile(copy);
    ASSERT_NE(QELData, nullptr);
    main->SSEstFreeVFSBClick();
    ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
    main->SSDataSaveSBClick();
    ASSERT_TRUE(main->CloseDataWindow());
    // The saved file with its stored inset sizes patched, through the file's own writer.
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        TQELDataGrid g;
        ASSERT_EQ(qel::ReadDataGridStream(g, f.readAll()), 0);
        ASSERT_TRUE(g.VFEstimated());
        g.QPInset = 32;
        g.QPInsetSize = 2147483642;
        g.QPInsetTickSize = g.QPInsetAxisSize = g.QPInsetLabelSize = 2147483642;
        ASSERT_TRUE(qel::WriteFileAtomically(copy, qel::WriteDataGridStream(g)));
    }
    main->OpenSelectedFile(copy);
    ASSERT_NE(QELData, nullptr);
    EXPECT_EQ(QPInsetSize, 65);
    EXPECT_EQ(QPInsetTickSize, 20);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const qel::ScopedPrinterRef scoped(printer);
    qel::SetSystemPrinterPresence([] { return false; });
    const QString pdf = folder.file(QStringLiteral("inset.pdf"));
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        // On the button's circle: a radio button takes clicks on its circle and caption only.
        QTest::mouseClick(
            w->InsetRadioButton, Qt::LeftButton, {}, QPoint(8, w->InsetRadioButton->height() / 2));
        EXPECT_TRUE(w->InsetRadioButton->isChecked());
        qel::SetPdfOutputFile(pdf);
        PrintJobKind = 7;
        qel::PrintInset(4);
        EXPECT_EQ(PrintJobKind, 7);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    });
    main->SSQVFPlotsSBClick();
    EXPECT_TRUE(ran);
    qel::SetPdfOutputFile(QString());
    qel::SetSystemPrinterPresence({});
    PrintJobKind = 0;
    // At 100 % the base plot's tick labels print at the template's 14 points, the inset's at the
    // dialog's largest 20 points scaled by the inset's share of the width, 65 %: 13 points.
    const std::vector<double> heights = PdfNumberHeights(pdf);
    ASSERT_GE(heights.size(), 4u);
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_NEAR(*lowest / *highest, 13.0 / 14.0, 0.05) << *lowest << " / " << *highest;
}
