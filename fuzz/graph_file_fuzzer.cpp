// libFuzzer target: a graph file (".KXG") opened as the graph menu opens it and as a new graph
// borrowing it does; an opened graph that can be drawn is drawn as every profile type and as the
// inset graph, then saved, and the saved file reads back into the same graph.

// The painters draw text with the screen's fonts.
#define QEL_FUZZ_GUI
#include "FuzzSupport.h"

#include "estimation/EstimationData.h"
#include "graph/GraphDocuments.h"
#include "graph/GraphHost.h"
#include "graph/GraphOpening.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/VFGraph.h"
#include "graph/gui/GraphPainter.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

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
        if (GraphDrawable) {
            for (int type = 1; type <= 3; ++type)
                DrawProfile(type);
            DrawInsetGraph();
        }
        SaveAndReadBack();
    }
    ResetGraph();
    return 0;
}
