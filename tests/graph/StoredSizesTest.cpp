#include "GraphWindowSupport.h"

#include "datafiles/FileState.h"
#include "datafiles/GlobalVars.h"
#include "graph/InsetLayout.h"
#include "graph/gui/QELGraphForm.h"

#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include <climits>
#include <functional>

using namespace graphwindow;

namespace {

// One stored size of a graph file and of a data file's quick-plot fields: the range the program
// sets, and where it is kept once read.
struct StoredSizeField {
    const char* name;
    int lo, hi;
    std::function<int&()> graphValue; // the graph state it is read into
    std::function<int&(TQELDataGrid&)> gridValue; // the data file's field (nullptr: not in it)
    std::function<int&()> dataValue; // the program variable SetGlobalVars copies it into
};

std::vector<StoredSizeField> StoredSizeFields()
{
    return {
        { "variance data size of function 1", -1, 12, []() -> int& { return DataSymbolSize[1][1]; },
            [](TQELDataGrid& g) -> int& { return g.QPVarDataSize; }, []() -> int& { return QPVarDataSize; } },
        { "SD data size of function 2", -1, 12, []() -> int& { return DataSymbolSize[2][2]; }, nullptr,
            nullptr },
        { "CV data size of function 1", -1, 12, []() -> int& { return DataSymbolSize[3][1]; },
            [](TQELDataGrid& g) -> int& { return g.QPCVDataSize; }, []() -> int& { return QPCVDataSize; } },
        { "SD data size of function 1 (data file)", -1, 12, []() -> int& { return DataSymbolSize[2][1]; },
            [](TQELDataGrid& g) -> int& { return g.QPSDDataSize; }, []() -> int& { return QPSDDataSize; } },
        { "blow-up variance data size of function 2", -1, 12, []() -> int& { return DataSymbolSize[4][2]; },
            nullptr, nullptr },
        { "blow-up SD data size of function 1", -1, 12, []() -> int& { return DataSymbolSize[5][1]; },
            nullptr, nullptr },
        { "inset size", 45, 65, []() -> int& { return QPInsetSize; },
            [](TQELDataGrid& g) -> int& { return g.QPInsetSize; }, []() -> int& { return QPInsetSize; } },
        { "inset tick size", 0, 20, []() -> int& { return QPInsetTickSize; },
            [](TQELDataGrid& g) -> int& { return g.QPInsetTickSize; },
            []() -> int& { return QPInsetTickSize; } },
        { "inset axis size", 0, 24, []() -> int& { return QPInsetAxisSize; },
            [](TQELDataGrid& g) -> int& { return g.QPInsetAxisSize; },
            []() -> int& { return QPInsetAxisSize; } },
        { "inset label size", 0, 24, []() -> int& { return QPInsetLabelSize; },
            [](TQELDataGrid& g) -> int& { return g.QPInsetLabelSize; },
            []() -> int& { return QPInsetLabelSize; } },
    };
}

// Values a file may store outside the range, and the value each opens as: the nearer end.
const int StoredOutsideValues[] = { INT_MIN, INT_MIN + 1, -1000, -2, 13, 25, 66, 1000, INT_MAX - 5, INT_MAX };

int NearerEnd(const StoredSizeField& f, int stored)
{
    return stored < f.lo ? f.lo : (stored > f.hi ? f.hi : stored);
}

class StoredSizesRead : public graphtest::GraphFixture {
protected:
    // A graph of two functions with one size as stored, written by the graph's writer and read
    // back; the size as it opens.
    int ThroughGraphFile(const StoredSizeField& f, int stored)
    {
        graphtest::ResetGraphState();
        CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 2;
        GraphFunctionIDs = { QStringLiteral("/data/a.KXD"), QStringLiteral("/data/b.KXD") };
        f.graphValue() = stored;
        const QByteArray bytes = qel::WriteGraphStream();
        graphtest::ResetGraphState();
        f.graphValue() = 7777;
        qel::ReadGraphStream(bytes);
        return f.graphValue();
    }
    // A data file with the size as stored, written and read by the data file's stream, then taken
    // by SetGlobalVars as opening the file does.
    int ThroughDataFile(const StoredSizeField& f, int stored)
    {
        TQELDataGrid written;
        graphdocs::DataFileSpec spec;
        spec.Sets = graphdocs::RegularSets(6, 3, 0.1, 40);
        graphdocs::FillGrid(written, spec);
        f.gridValue(written) = stored;
        TQELDataGrid read;
        EXPECT_EQ(qel::ReadDataGridStream(read, qel::WriteDataGridStream(written)), 0);
        f.dataValue() = 7777;
        SetGlobalVars(read);
        return f.dataValue();
    }
};

} // namespace

TEST_F(StoredSizesRead, EverySizeTheProgramSetsReadsBackUnchangedAndOthersOpenAtTheNearerEnd)
{
    for (const StoredSizeField& f : StoredSizeFields()) {
        SCOPED_TRACE(f.name);
        for (int v = f.lo; v <= f.hi; ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(ThroughGraphFile(f, v), v);
            if (f.gridValue) {
                EXPECT_EQ(ThroughDataFile(f, v), v);
            }
        }
        for (int v : StoredOutsideValues) {
            SCOPED_TRACE(v);
            EXPECT_EQ(ThroughGraphFile(f, v), NearerEnd(f, v));
            if (f.gridValue) {
                EXPECT_EQ(ThroughDataFile(f, v), NearerEnd(f, v));
            }
        }
    }
}

TEST_F(StoredSizesRead, TheReferenceMarkSizeOutsideItsRangeOpensAsTheDefault)
{
    const StoredSizeField f { "reference mark size", 16, 40, []() -> int& { return QPRefMarkSize; },
        [](TQELDataGrid& g) -> int& { return g.QPRefMarkSize; }, []() -> int& { return QPRefMarkSize; } };
    for (int v = 16; v <= 40; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ThroughGraphFile(f, v), v);
        EXPECT_EQ(ThroughDataFile(f, v), v);
    }
    for (int v : { INT_MIN, -1, 0, 15, 41, 1000, INT_MAX }) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ThroughGraphFile(f, v), 30);
        EXPECT_EQ(ThroughDataFile(f, v), 30);
    }
}

namespace {

// Every stored axis set of the graph file (the linear Y sets from zero store their last six
// entries) and each entry's range: start mantissas of up to nine digits, label widths of up to
// 400 characters, every other entry within -1000..1000.
struct StoredAxisSet {
    const char* name;
    AxisScale* set;
    bool sixOnly;
};

std::vector<StoredAxisSet> StoredAxisSets()
{
    return { { "X linear", &XManualLin, false }, { "X log", &XManualLog, false },
        { "blow-up X linear", &BUXLin, false }, { "blow-up X log", &BUXLog, false },
        { "variance Y linear", &VarYManualLin, true }, { "SD Y linear", &SDYManualLin, true },
        { "CV Y", &CVYManual, true }, { "variance Y log", &VarYManualLog, false },
        { "SD Y log", &SDYManualLog, false }, { "blow-up variance Y, linear X", &BUVarYManualLinX, true },
        { "blow-up SD Y, linear X", &BUSDYManualLinX, true },
        { "blow-up variance Y, log X", &BUVarYManualLogX, true },
        { "blow-up SD Y, log X", &BUSDYManualLogX, true } };
}

struct StoredAxisEntry {
    const char* name;
    int AxisScale::*entry;
    int lo, hi;
    bool inSixOnly;
};

const StoredAxisEntry StoredAxisEntries[] = {
    { "start mantissa", &AxisScale::MinValue, -999999999, 999999999, false },
    { "start exponent", &AxisScale::MinScale, -1000, 1000, false },
    { "intervals", &AxisScale::NumTicks, -1000, 1000, true },
    { "step mantissa", &AxisScale::TickIncr, -1000, 1000, true },
    { "step exponent", &AxisScale::TickScale, -1000, 1000, true },
    { "minor ticks", &AxisScale::MinorTicks, -1000, 1000, true },
    { "label width", &AxisScale::NumDigits, 0, 400, true },
    { "decimals", &AxisScale::DecPlaces, -1000, 1000, true },
};

} // namespace

TEST_F(StoredSizesRead, EveryAxisEntryTheProgramWritesReadsBackAndOthersOpenAtTheNearerEnd)
{
    for (const StoredAxisSet& a : StoredAxisSets()) {
        SCOPED_TRACE(a.name);
        for (const StoredAxisEntry& e : StoredAxisEntries) {
            if (a.sixOnly && !e.inSixOnly)
                continue;
            SCOPED_TRACE(e.name);
            const StoredSizeField f { e.name, e.lo, e.hi, [&]() -> int& { return (*a.set).*e.entry; },
                nullptr, nullptr };
            // The program's own values (an axis of 100 intervals of 999 x 10^-330 labelled with
            // 340 decimals is as far as it goes), the range's ends, and beyond.
            for (int v : { -330, -1, 0, 1, 10, 100, 340, 360, 99999999, e.lo, e.hi })
                if (v >= e.lo && v <= e.hi) {
                    EXPECT_EQ(ThroughGraphFile(f, v), v) << v;
                }
            for (int v : { INT_MIN, e.lo - 1, e.hi + 1, INT_MAX })
                EXPECT_EQ(ThroughGraphFile(f, v), NearerEnd(f, v)) << v;
        }
    }
}

namespace {

// The symbol strokes through the real graph window: straight up (larger symbols) and straight
// down (smaller) drawn with the mouse inside the plot.
class StoredSizesGesture : public GraphWindowTest {
protected:
    void OpenGraphFile(const QString& graph)
    {
        graphtest::ResetGraphState();
        fake.open = false;
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::GetGraph(graph, fake));
        ASSERT_TRUE(GraphDrawable);
        fake.open = true;
    }
    // A graph of two functions whose variance data sizes are stored as given, written by the
    // graph's own writer.
    void WriteGraphWithSizes(const QString& graph, int first, int second)
    {
        const QStringList files = SDFiles(folder, { 10, 8 });
        ASSERT_EQ(files.size(), 2);
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
        OpenGraphFile(graph);
        DataSymbolSize[1][1] = first;
        DataSymbolSize[1][2] = second;
        ASSERT_TRUE(qel::WriteGraphFile(graph));
    }
    QPoint ImagePoint(double x, double y) const
    {
        return QPoint(static_cast<int>(::Round(x * ImageScaleX)), static_cast<int>(::Round(y * ImageScaleY)));
    }
    // The stroke as the pointer draws it: a press, moves with the button held, the release.
    void Stroke(bool up)
    {
        ASSERT_FALSE(window->GraphImage->Picture.isNull());
        const double x = PlotLeft + PlotWidth / 2.0;
        const double low = PlotBottom - PlotHeight / 4.0, high = PlotBottom - 3.0 * PlotHeight / 4.0;
        const QPoint from = ImagePoint(x, up ? low : high), to = ImagePoint(x, up ? high : low);
        QWidget* image = window->GraphImage;
        QTest::mousePress(image, Qt::LeftButton, {}, from);
        for (int k = 1; k <= 12; ++k) {
            const QPointF at = QPointF(from) + QPointF(to - from) * (k / 12.0);
            QMouseEvent move(
                QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(image, &move);
        }
        QTest::mouseRelease(image, Qt::LeftButton, {}, to);
    }
    void Strokes(bool up, int count)
    {
        for (int k = 0; k < count; ++k)
            Stroke(up);
    }
};

} // namespace

TEST_F(StoredSizesGesture, StoredExtremeSizesOpenWithinTheRangeAndTheStrokesStopAtItsEnds)
{
    constexpr int Unchosen = -1;
    struct Row {
        const char* name;
        int first, second; // as stored
        int firstOpened, secondOpened; // Unchosen: the size the graph takes for its sets
        bool smallerFirst; // the first stroke shrinks
    };
    const Row rows[] = {
        { "largest integer beside a small size", INT_MAX, 2, 12, 2, false },
        { "smallest integer beside a large size", INT_MIN, 9, Unchosen, 9, true },
        { "both beyond the range", INT_MAX - 1, INT_MIN + 1, 12, Unchosen, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString graph = folder.file("sizes.KXG");
        WriteGraphWithSizes(graph, r.first, r.second);
        OpenGraphFile(graph);
        for (const auto& [size, opened] : { std::pair { DataSymbolSize[1][1], r.firstOpened },
                 std::pair { DataSymbolSize[1][2], r.secondOpened } }) {
            if (opened == Unchosen) {
                EXPECT_GE(size, 1);
                EXPECT_LE(size, 12);
            } else {
                EXPECT_EQ(size, opened);
            }
        }
        ASSERT_EQ(GraphType, 1);
        // One stroke, then larger symbols until every size is at 12 and one stroke more: no size
        // passes 12.
        Stroke(!r.smallerFirst);
        Strokes(true, 15);
        EXPECT_EQ(DataSymbolSize[1][1], 12);
        EXPECT_EQ(DataSymbolSize[1][2], 12);
        EXPECT_TRUE(QPVarData);
        // Smaller symbols down to no symbols, and one stroke more: none passes 0.
        Strokes(false, 14);
        EXPECT_EQ(DataSymbolSize[1][1], 0);
        EXPECT_EQ(DataSymbolSize[1][2], 0);
        // Saved and opened again, the sizes the strokes left read back unchanged.
        ASSERT_TRUE(qel::WriteGraphFile(graph));
        OpenGraphFile(graph);
        EXPECT_EQ(DataSymbolSize[1][1], 0);
        EXPECT_EQ(DataSymbolSize[1][2], 0);
    }
}

TEST_F(StoredSizesGesture, AxisSetsStoredAtTheIntegerLimitsOpenAndDrawEveryType)
{
    struct Row {
        const char* name;
        std::function<void()> store;
    };
    // Each row's set is the one in force on the types it draws; no row may stop the sanitizers,
    // however the set is drawn (an axis the painter cannot lay out draws the background only).
    const Row rows[] = {
        { "linear X intervals",
            [] {
                QPLinear = ManualX = true;
                XManualLin = { 0, 0, INT_MAX, 10, 0, 4, 5, 1 };
            } },
        { "linear X label width",
            [] {
                QPLinear = ManualX = true;
                XManualLin = { 0, 0, 5, 10, 0, 4, INT_MAX, 1 };
            } },
        { "linear X step and minor ticks",
            [] {
                QPLinear = ManualX = true;
                XManualLin = { 0, 0, 5, INT_MAX, 0, INT_MAX, 5, INT_MAX };
            } },
        { "linear X start",
            [] {
                QPLinear = ManualX = true;
                XManualLin = { INT_MAX, INT_MIN, 5, 1, 0, 4, 5, 1 };
            } },
        { "log X decades",
            [] {
                QPLinear = false, ManualX = true;
                XManualLog = { 1, -1, INT_MAX, 0, 0, 10, 3, 0 };
            } },
        { "log X start exponent",
            [] {
                QPLinear = false, ManualX = true;
                XManualLog = { 1, INT_MAX - 1, 4, 0, 0, INT_MAX, 3, 0 };
            } },
        { "linear variance Y",
            [] {
                QPVarLinear = ManualYVar = true;
                VarYManualLin = { 0, 1, INT_MAX, INT_MAX, -1, INT_MAX, INT_MAX, 1 };
            } },
        { "log variance Y",
            [] {
                QPVarLinear = false, ManualYVar = true;
                VarYManualLog = { 1, INT_MIN + 2, INT_MAX, 0, 0, INT_MAX, INT_MAX, 3 };
            } },
        { "CV Y",
            [] {
                ManualYCV = true;
                CVYManual = { 0, 1, INT_MAX, INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX };
            } },
    };
    const QStringList files = SDFiles(folder, { 10, 8 });
    ASSERT_EQ(files.size(), 2);
    const QString graph = folder.file("axes.KXG");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
        OpenGraphFile(graph);
        r.store();
        ASSERT_TRUE(qel::WriteGraphFile(graph));
        OpenGraphFile(graph);
        for (const StoredAxisSet& a : StoredAxisSets())
            for (const StoredAxisEntry& e : StoredAxisEntries) {
                EXPECT_GE((*a.set).*e.entry, e.lo) << a.name << ", " << e.name;
                EXPECT_LE((*a.set).*e.entry, e.hi) << a.name << ", " << e.name;
            }
        for (QRadioButton* type : { window->SDRadioButton, window->CVRadioButton, window->InsetRadioButton,
                 window->VarRadioButton }) {
            if (!type->isEnabled())
                continue;
            // On the button's circle: a radio button takes clicks on its circle and caption only.
            QTest::mouseClick(type, Qt::LeftButton, {}, QPoint(8, type->height() / 2));
            EXPECT_TRUE(type->isChecked());
        }
    }
}
