#pragma once

#include <QString>

// Opening a graph file as the open graph: read, adopt the header, take the functions from the
// file (locked) or from their data files (unlocked), report invalid functions and show the graph.

namespace qel {

inline const QString GraphRangeTooSmallText = QStringLiteral(
    "Either the data ratio Umax/Umin is < 1.001 or Umax is < 0.0001.  ie. the range of the data is too small "
    "to construct a sensible variance function plot.");

// What opening a graph asks of the main window and the graph window.
class GraphOpenHost {
public:
    virtual ~GraphOpenHost() = default;
    virtual bool GraphIsOpen() = 0;
    // Closes the open graph (its save question first); the graph may stay open.
    virtual void VFGraphClose() = 0;
    virtual void UpdateOnGraphClose() = 0;
    virtual void SetupProgressBar(const QString& caption, int upperLimit, int step) = 0;
    virtual void UpdateProgressBar() = 0;
    virtual void FinaliseProgressBar(int maxCount, int delay) = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    // The information of invalid functions with OK and "&Details ..." (the report of
    // GraphDetailsLines, the box staying open).
    virtual void ShowInvalidFunctions(const QString& text) = 0;
    // The same with Yes and No (the default) for deleting the graph file; true for Yes.
    virtual bool AskDeleteGraph(const QString& text) = 0;
    virtual void UpdateHelpControls() = 0;
    virtual void UpdateGraphsReopenList(const QString& fileName) = 0;
    // The graph is open: captions, controls, the data-type glyph and the open flags.
    virtual void GraphOpened() = 0;
    virtual void DisplayGraph() = 0;
};

// GraphOpenMode set by the caller; true when the graph was opened, or the open graph stayed
// open because its closing was cancelled.
bool GetGraph(const QString& SelFile, GraphOpenHost& host);

} // namespace qel
