/*
 * Sets up a real TQELGraph window with a fake main window behind it, and writes SD data files for
 * it to graph. FakeMain ignores the window's requests, answers them with simple values or records
 * them; DisplayGraph is also passed back to the window, so that the graph is really drawn. The
 * fixture links the two both ways: the window gets the fake's address, and the fake gets the
 * window's.
 */
#pragma once

#include "GraphDocsSupport.h"

#include "graph/GraphFunctionFiles.h"
#include "graph/gui/QELGraphForm.h"
#include "platform/ProgramFolder.h"

#include <memory>

namespace graphwindow {

using graphdocs::DataFileSpec;
using graphdocs::GraphDocsTest;

// The main window as the graph window sees it, recording what it is asked.
class FakeMain : public GraphMainWindow, public graphdocs::RecordingOpenHost {
public:
    TQELGraph* window = nullptr;
    QStringList notAvailable;
    void SetMainEnabled(bool) override { }
    void UpdateDataTypeBitmap(const QString&) override { }
    void ZoomMain() override { }
    int HiddenGraphToolBarHeight() const override { return 0; }
    bool DecimalSeparatorPending() const override { return false; }
    void CloseGraphDocument() override { open = false; }
    bool GraphDocumentOpen() const override { return open; }
    void CheckSystemSettings() override { }
    void TemplatesLoaded(const QStringList&, const QStringList&) override { }
    void OpenGraphOutput(int kind, int, bool) override { calls << QStringLiteral("Output %1").arg(kind); }
    void NotAvailableYet(const QString& command) override { notAvailable << command; }
    void ShowHelpContext(int) override { }
    void FocusPosOn() override { ++focusPosOn; }
    void SetNoModalDialog(bool on) override { noModal << on; }
    int focusPosOn = 0;
    QList<bool> noModal;
    // The window pointer must be set before this is called; SetUp does that right after creating
    // the window.
    void DisplayGraph() override
    {
        calls << QStringLiteral("DisplayGraph");
        window->DisplayGraph();
    }
};

class GraphWindowTest : public GraphDocsTest {
protected:
    void SetUp() override
    {
        GraphDocsTest::SetUp();
        // Kept so that TearDown can put the program folder back; the scratch folder replaces it
        // before the window is created.
        previousFolder = ProgramFolder;
        qel::SetProgramFolder(folder.path());
        SetDefaultGraphTemplate(WorkingTemplate);
        window = std::make_unique<TQELGraph>(&fake, nullptr);
        fake.window = window.get();
        window->resize(1000, 700);
        window->GraphPanel->show();
        window->show();
        window->SetTag(1);
    }
    void TearDown() override
    {
        // The window goes first, while the program folder and the graph state it worked with are
        // still in place.
        window.reset();
        qel::SetProgramFolder(previousFolder);
        GraphDocsTest::TearDown();
    }
    QString previousFolder;
    FakeMain fake;
    std::unique_ptr<TQELGraph> window;
};

// SD files of n sets in all, split over the files.
inline QStringList SDFiles(const qeltest::ScratchFolder& folder, const std::vector<int>& counts)
{
    QStringList files;
    for (std::size_t f = 0; f < counts.size(); ++f) {
        DataFileSpec spec;
        spec.Type = gtSD;
        for (int k = 0; k < counts[f]; ++k) {
            // Means run from 0.1 to 100 in equal ratios: three sets give 0.1, 3.16228 and 100. The
            // max keeps a single set from dividing by zero.
            const double u = 0.1 * std::pow(1000.0, double(k) / std::max(1, counts[f] - 1));
            spec.Sets.push_back(
                { QStringLiteral("5"), qel::FormatFixed(u, 5), qel::FormatFixed(0.02 + 0.05 * u, 5) });
        }
        files << folder.file(QStringLiteral("sd%1.KXS").arg(f + 1));
        // A failed write gives an empty list, which callers can tell by its size.
        if (!graphdocs::WriteDataFile(files.last(), spec))
            return {};
    }
    return files;
}

} // namespace graphwindow
