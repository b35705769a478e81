#pragma once

#include <QRect>

#include <functional>

namespace qel {

// What the graph code asks of the graph window: its controls, drag labels and help hook. The
// graph window installs itself; without a window every call is ignored.
class GraphWindowHost {
public:
    virtual ~GraphWindowHost() = default;
    // "&Reopen with User X, Y" disabled and unticked (a linear user X axis starting below zero).
    virtual void DisableUserXYCheckBox() = 0;
    // The CV choices: the window's radio button and the one of the open group dialog.
    virtual void EnableCVRadioButtons(bool window, bool groupDialog) = 0;
    // VFID1..VFID12, TableLabel, GraphLabel and the four corner labels to (0, 0), 1 x 1, hidden.
    virtual void ResetLabels() = 0;
    // Bounds of drag label 1..12 (VFID1..VFID12) or 13 (TableLabel) over what was drawn.
    virtual void PlaceDragLabel(int label, const QRect& bounds) = 0;
    // Clears the help-control reference and points the help hook at the window.
    virtual void HelpControls() = 0;
};

void SetGraphWindowHost(GraphWindowHost* host);
GraphWindowHost* CurrentGraphWindowHost();

// The main window's progress bar as the graph file drives it.
struct GraphProgressHooks {
    std::function<void()> UpdateProgressBar;
    std::function<void(int interval)> CheckProgressBar;
};
void SetGraphProgressHooks(GraphProgressHooks hooks);
void UpdateGraphProgress();
void CheckGraphProgress(int interval);

} // namespace qel
