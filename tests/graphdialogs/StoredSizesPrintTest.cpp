#include "graph/GraphDocsSupport.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "graphdialogs/gui/InsetGraphOutput.h"
#include "grid/gui/QELSpinEdit.h"

#include "InsetOutputDialog.h"
#include "common/PdfWords.h"
#include "datafiles/FileState.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// A size beyond any the program sets, as a damaged or foreign file may store it.
constexpr int HugeStoredSize = 2147483642;

using qeltest::PdfWord;

// The inset graph printed through the output dialog's Print button to a PDF file.
class StoredSizesPrint : public graphdocs::GraphDocsTest {
protected:
    void SetUp() override
    {
        GraphDocsTest::SetUp();
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::RegisterInsetGraphOutput(drawing);
        output.emplace(folder.file(QStringLiteral("inset.pdf")));
    }
    void TearDown() override
    {
        output.reset();
        qel::UnregisterGraphOutput(15);
        GraphDocsTest::TearDown();
    }
    // Two SD files of a graph: their functions shown as a variance plot with an SD inset and no
    // IDs, so that the only numbers printed are the tick labels.
    QStringList DataFiles()
    {
        QStringList files;
        for (int f = 1; f <= 2; ++f) {
            graphdocs::DataFileSpec spec;
            spec.Sets = graphdocs::RegularSets(8 + f, 3, 0.1, 40);
            files << folder.file(QStringLiteral("pools%1.KXD").arg(f));
            if (!graphdocs::WriteDataFile(files.last(), spec))
                return {};
        }
        return files;
    }
    void ShowInsetWithoutIDs()
    {
        GraphType = 6;
        QPInset = 12;
        QPInsetSize = 50;
        GraphIDsOn.fill(false);
        GraphIDTableOn.fill(false);
        QPTitle.clear();
    }
    // The printout of the open graph; the numbers' and the axis titles' heights.
    void Print()
    {
        TQELGraphOutput* dialog = output->dialog.get();
        dialog->PrSizeSpinEdit->SetValue(100);
        dialog->PrIDCheckBox->setChecked(false);
        const QString file = folder.file(QStringLiteral("inset.pdf"));
        QFile::remove(file);
        QTest::mouseClick(dialog->PrintButton, Qt::LeftButton);
        ASSERT_GT(PrintJobKind, 0);
        words = qeltest::PdfWords(file);
        ASSERT_FALSE(words.empty());
    }
    // At 100 % on a printer of square pixels the inset's fonts are scaled by its share of the
    // width: its tick labels at the largest the dialog sets, 20 points, times the share beside
    // the base plot's 14 points; its axis title at 24 points times the share beside the base
    // plot's 18.
    void ExpectTheLargestSizesPrinted(double share)
    {
        double lowest = 1e300, highest = 0;
        int numbers = 0;
        for (const PdfWord& w : words)
            if (w.IsNumber()) {
                lowest = std::min(lowest, w.height);
                highest = std::max(highest, w.height);
                ++numbers;
            }
        ASSERT_GE(numbers, 4);
        EXPECT_NEAR(lowest / highest, 20 * share / 14.0, 0.06) << lowest << " / " << highest;
        // The Y axis titles run upwards: the width of their boxes is their height.
        const auto across = [this](const QString& text) {
            for (const PdfWord& w : words)
                if (w.text == text)
                    return w.width;
            return 0.0;
        };
        ASSERT_GT(across(QStringLiteral("Variance")), 0);
        EXPECT_NEAR(
            across(QStringLiteral("SD")) / across(QStringLiteral("Variance")), 24 * share / 18.0, 0.06);
    }
    qel::InsetGraphDrawing drawing;
    std::optional<InsetOutputDialog> output;
    graphdocs::RecordingOpenHost openHost;
    std::vector<PdfWord> words;
};

} // namespace

TEST_F(StoredSizesPrint, AGraphFilesHugeInsetFontSizesPrintAtTheirLargest)
{
    const QStringList files = DataFiles();
    ASSERT_EQ(files.size(), 2);
    const QString graph = folder.file(QStringLiteral("inset.KXG"));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, openHost));
    ShowInsetWithoutIDs();
    QPInsetTickSize = QPInsetAxisSize = QPInsetLabelSize = HugeStoredSize;
    ASSERT_TRUE(qel::WriteGraphFile(graph));

    graphtest::ResetGraphState();
    openHost.open = false;
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, openHost));
    ASSERT_TRUE(GraphDrawable);
    GraphType = 6;
    Print();
    ExpectTheLargestSizesPrinted(0.5);
}

TEST_F(StoredSizesPrint, ADataFilesHugeInsetFontSizesPrintAtTheirLargest)
{
    const QString data = folder.file(QStringLiteral("pools.KXD"));
    graphdocs::DataFileSpec spec;
    spec.Sets = graphdocs::RegularSets(10, 3, 0.1, 40);
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    g.QPInset = 12;
    g.QPInsetTickSize = g.QPInsetAxisSize = g.QPInsetLabelSize = HugeStoredSize;
    g.QPInsetSize = HugeStoredSize; // opens as the largest, 65
    g.FileName = data;
    ASSERT_TRUE(qel::WriteFileAtomically(data, qel::WriteDataGridStream(g)));
    // A new graph from the data file, as the main window makes it.
    GraphDataType = spec.DataType;
    GraphFunctionIDs = { data };
    GraphOpenMode = 3;
    ASSERT_TRUE(qel::CheckGraphContents());
    CurrentGraphFunctions.Shown = CurrentGraphFunctions.Count;
    GraphDrawable = true;
    EXPECT_EQ(QPInsetSize, 65);
    GraphType = 6;
    GraphIDsOn.fill(false);
    GraphIDTableOn.fill(false);
    Print();
    // The inset's share is now 65 %.
    ExpectTheLargestSizesPrinted(0.65);
}

// The printer's font rule holds a size to 1..400 points before it scales it, as the screen's does.
TEST(StoredSizesPrinterFonts, APrintedFontSizeIsHeldToFourHundredPointsBeforeItIsScaled)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    struct Row {
        const char* name;
        int size, pscale;
        int tick, label, labelDouble; // points: min(max(size, 1), 400) x pscale / 100, doubled
    };
    const Row rows[] = {
        { "huge at full scale", HugeStoredSize, 100, 400, 400, 800 },
        { "huge at half scale", INT_MAX, 50, 200, 200, 400 },
        { "negative", INT_MIN, 100, 1, 1, 2 },
        { "in range", 16, 75, 12, 12, 24 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        t.TickSize = t.LabelSize = r.size;
        const qel::QtGraphMeasure m(&printer, 300, r.pscale, true, t);
        EXPECT_EQ(m.Font(qel::GraphFont::Tick).pointSize(), r.tick);
        EXPECT_EQ(m.Font(qel::GraphFont::Label).pointSize(), r.label);
        EXPECT_EQ(m.Font(qel::GraphFont::LabelDouble).pointSize(), r.labelDouble);
    }
}
