// libFuzzer target: a graph file (".KXG") opened as the graph menu opens it and as a new graph
// borrowing it does; an opened graph keeps every stored size within its range; one that can be
// drawn is drawn on the screen and printed as every profile type and as the inset graph, has its
// data symbols enlarged and shrunk by the window's gestures on each profile type, then is saved,
// and the saved file reads back into the same graph.

// The painters draw text with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "datafiles/FileState.h"
#include "datafiles/StoredPlotSizes.h"
#include "estimation/EstimationData.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphGestures.h"
#include "graph/GraphHost.h"
#include "graph/GraphOpening.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/VFGraph.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

class WindowHost : public qel::GraphWindowHost {
public:
    void DisableUserXYCheckBox() override { }
    void EnableCVRadioButtons(bool, bool) override { }
    void ResetLabels() override { }
    void PlaceDragLabel(int, const QRect&) override { }
    void HelpControls() override { }
};

// The main window's side of opening: a graph is open only when opened, and no file is deleted.
class OpenHost : public qel::GraphOpenHost {
public:
    bool GraphIsOpen() override { return false; }
    void VFGraphClose() override { }
    void UpdateOnGraphClose() override { }
    void SetupProgressBar(const QString&, int, int) override { }
    void UpdateProgressBar() override { }
    void FinaliseProgressBar(int, int) override { }
    void ShowError(const QString& text) override { fuzz::Check(!text.isEmpty(), "an error says something"); }
    void ShowInformation(const QString&) override { }
    void ShowInvalidFunctions(const QString&) override { }
    bool AskDeleteGraph(const QString&) override { return false; }
    void UpdateHelpControls() override { }
    void UpdateGraphsReopenList(const QString&) override { }
    void GraphOpened() override { }
    void DisplayGraph() override { }
};

WindowHost& Window()
{
    static WindowHost host;
    return host;
}

void ResetGraph()
{
    qel::SetGraphProgressHooks({});
    GraphHeaderOnly = GraphNotesOnly = GraphHeaderRead = GraphNotesRead = false;
    GraphVersion = 200;
    TVFGraph::InitializeVFGraph();
    InitGraphFunctionList(CurrentGraphFunctions);
    EstimationSets.Resize(0);
    qel::ResetGraphWindowState();
    ResetInsetLayoutState();
    qel::SetDecimalSeparator(QLatin1Char('.'));
    SetDefaultGraphTemplate(WorkingTemplate);
    qel::SetGraphWindowHost(&Window());
}

// The screen drawing of the graph window at a small size.
QImage Picture()
{
    QImage bitmap(360, 300, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    return bitmap;
}

void DrawProfile(int type)
{
    ProfileGraphType = GraphType = type;
    QImage bitmap = Picture();
    DisplayPass = true;
    qel::DrawScreenGraph(bitmap);
    DisplayPass = false;
}

// The inset graph as the window draws it: the base plot, then the inset plot inside it.
void DrawInsetGraph()
{
    QImage bitmap = Picture();
    DisplayPass = true;
    qel::DrawScreenInsetGraph(bitmap, {});
    DisplayPass = false;
}

// A printout of the graph by the printer's font rule, recorded rather than rendered: the graph
// 700 units wide at a font scale of 100 percent (the inset's scale its share of that).
constexpr int PrintWidth = 700, PrintDpi = 300, PrintScale = 100;

void PrintOnPage(const std::function<void(QPainter&)>& draw)
{
    QPicture page;
    QPainter painter(&page);
    DisplayPass = false;
    draw(painter);
}

void PrintProfile(int type)
{
    ProfileGraphType = GraphType = type;
    PrintOnPage([](QPainter& painter) {
        const int ppi = static_cast<int>(::Round(PrintWidth / 7.0));
        const int height = qel::GraphHeightFor(
            painter.device(), ppi, PrintScale, PrintWidth, qel::GraphOutputKind::Printer);
        qel::GraphDrawArgs args;
        args.Canvas = QSize(PrintWidth + 100, std::max(height, 0) + 100);
        args.GraphBox = QRect(50, 50, PrintWidth, height);
        args.PPI = ppi;
        args.PScale = PrintScale;
        args.Kind = qel::GraphOutputKind::Printer;
        qel::DrawGraph(painter, args);
    });
}

void PrintInsetGraph()
{
    PrintOnPage([](QPainter& painter) {
        QPaintDevice* device = painter.device();
        const auto measure = [device](int ppi, int pscale) -> std::unique_ptr<qel::GraphTextMeasure> {
            return std::make_unique<qel::QtGraphMeasure>(device, ppi, pscale, true);
        };
        const int insetScale = qel::InsetPrintFontScale(PrintScale, QPInsetSize, PrintDpi, PrintDpi);
        const qel::InsetGraphLayout l = qel::LayoutInsetGraph(measure, PrintWidth, 0, PrintScale, insetScale);
        qel::GraphDrawArgs args;
        args.Canvas = QSize(PrintWidth + 100, std::max(l.GHgt, 0) + 100);
        args.GraphBox = QRect(50, 50, l.GWid, l.GHgt);
        args.PPI = l.BasePPI;
        args.PScale = PrintScale;
        args.Kind = qel::GraphOutputKind::Printer;
        args.GOrder = 1;
        args.InsetExt = l.InsetExt;
        ProfileGraphType = qel::InsetBaseType();
        qel::DrawInset(painter, args);
        args.PScale = l.InsetScale;
        qel::DrawInsetPlot(painter, args);
    });
}

// Every stored size of the graph in force lies in the range the program sets.
void CheckStoredSizes(const char* when)
{
    const auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    bool ok = inRange(QPInsetSize, qel::MinInsetSize, qel::MaxInsetSize)
        && inRange(QPInsetTickSize, 0, qel::MaxInsetTickSize)
        && inRange(QPInsetAxisSize, 0, qel::MaxInsetAxisSize)
        && inRange(QPInsetLabelSize, 0, qel::MaxInsetLabelSize)
        && inRange(QPRefMarkSize, qel::MinRefMarkSize, qel::MaxRefMarkSize);
    for (int t = 1; t <= qel::GraphProfileTypes; ++t)
        for (int i = 1; i <= qel::MaxGraphFunctions; ++i)
            ok = ok && inRange(DataSymbolSize[t][i], qel::UnchosenDataSize, qel::MaxDataSize);
    for (const AxisScale* a : { &XManualLin, &XManualLog, &BUXLin, &BUXLog, &VarYManualLin, &SDYManualLin,
             &CVYManual, &VarYManualLog, &SDYManualLog, &BUVarYManualLinX, &BUSDYManualLinX,
             &BUVarYManualLogX, &BUSDYManualLogX })
        ok = ok && inRange(a->NumDigits, 0, qel::MaxLabelWidth);
    fuzz::Check(ok, when);
}

// The larger- and smaller-symbols strokes (straight up, straight down) drawn inside the plot of
// the screen drawing just made, and the window's drawing after them.
void StepSymbols(int type)
{
    if (PlotWidth < 4 || PlotHeight < 4)
        return;
    qel::GesturePlotFrame frame;
    const QImage bitmap = Picture();
    frame.ImageWidth = bitmap.width();
    frame.ImageHeight = bitmap.height();
    frame.XOrigin = PlotLeft;
    frame.YOrigin = PlotBottom;
    frame.XAxisLen = PlotWidth;
    frame.YAxisLen = PlotHeight;
    const int x = PlotLeft + PlotWidth / 2;
    bool redraw = false;
    // Up, down, down and up again (down first on the SD profile): each end of the range is
    // stepped towards twice, and a first step goes each way from every stored size.
    for (const bool upOnVariance : { true, false, false, true }) {
        const bool up = type == 2 ? !upOnVariance : upOnVariance;
        qel::GestureStroke stroke;
        stroke.Start(x, up ? PlotBottom - PlotHeight / 4 : PlotBottom - 3 * PlotHeight / 4);
        stroke.Move(x, up ? PlotBottom - 3 * PlotHeight / 4 : PlotBottom - PlotHeight / 4);
        const qel::GestureReply reply = qel::GraphGesture(
            up ? QStringLiteral("sgiUp") : QStringLiteral("sgiDown"), stroke, frame, true);
        CheckStoredSizes("a symbol gesture keeps every data size within its range");
        redraw = redraw || reply.Redraw;
    }
    if (redraw)
        DrawProfile(type);
}

// Saved, opened again as the graph menu opens it and saved again: the same file.
void SaveAndReadBack()
{
    // Saved under its own name, as Save As does.
    const QString saved = fuzz::Scratch() + QStringLiteral("SAVED.KXG");
    GraphFileName = saved;
    if (!qel::WriteGraphFile(saved))
        return;
    const QByteArray written = fuzz::ReadScratchFile(saved);
    ResetGraph();
    GraphOpenMode = 1;
    OpenHost host;
    fuzz::Check(qel::GetGraph(saved, host), "a saved graph opens");
    fuzz::Check(qel::WriteGraphFile(saved), "a graph opened from a saved one saves");
    fuzz::Check(fuzz::ReadScratchFile(saved) == written, "a saved graph reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ClearScratch();
    const QString file = fuzz::WriteScratchFile(QStringLiteral("GRAPH.KXG"),
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // Opened from the graph menu (1) and borrowed by a new graph (4).
    for (const int mode : { 1, 4 }) {
        ResetGraph();
        GraphOpenMode = mode;
        OpenHost host;
        if (!qel::GetGraph(file, host))
            continue;
        fuzz::Check(qel::StoredInsetCode(QPInset) == QPInset, "an opened graph's inset code is one it makes");
        CheckStoredSizes("an opened graph's sizes are within their ranges");
        if (GraphDrawable) {
            for (int type = 1; type <= 3; ++type) {
                DrawProfile(type);
                StepSymbols(type);
                PrintProfile(type);
            }
            GraphType = 6;
            DrawInsetGraph();
            PrintInsetGraph();
        }
        SaveAndReadBack();
    }
    ResetGraph();
    return 0;
}
