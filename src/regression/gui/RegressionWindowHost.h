#pragma once

#include <QChar>
#include <QRect>

class QWidget;

// What the regression window offers its dialogs, and what an open dialog offers back. The
// window's state itself is qel::RegWindow() (regression/RegressionWindowState.h).

namespace qel {

// The companion windows of the regression window; each is registered while it is open.
enum class RegCompanionKind {
    Design, // plot options dialog
    Override, // template override dialog
    Weights,
    WeightsPlot,
    Summary,
    KS, // normality-test window
    SummaryDesigner,
    SummaryPreview,
    Output,
};

// An open dialog as the window reaches it; every call has a default that does nothing.
class RegressionCompanion {
public:
    virtual ~RegressionCompanion() = default;
    virtual QWidget* CompanionWidget() = 0;
    // Sizes the dialog for a changed screen (the window places it afterwards with FormLeft).
    virtual void FitToScreen() { }
    // Marks again the element being edited after the window redrew for a changed screen.
    virtual void ReapplyHighlight() { }
    // Reloads the position edits from the positions and limits of the last drawing.
    virtual void ReloadPositions() { }
    // The first OldSep of each number text becomes NewSep (texts without it and empty ones are
    // left alone), with the dialog's Tag at 0 meanwhile and restored also on an error.
    virtual void RewriteDecimal(QChar OldSep, QChar NewSep)
    {
        (void)OldSep;
        (void)NewSep;
    }
    // Rebuilds the text it shows (the normality window after a decimal change).
    virtual void RebuildText() { }
};

// The regression window as its dialogs call it.
class RegressionWindowHost {
public:
    virtual ~RegressionWindowHost() = default;
    virtual QWidget* HostWidget() = 0;
    // Draws the plot kind chosen into the picture and its clean copy (no highlight left).
    virtual void DisplayReg() = 0;
    // The confidence-region axes from the regions shown, the probability and the reference lines.
    virtual void UpdateCIAxes() = 0;
    // The plot menu's items enabled for the plot shown.
    virtual void UpdateRPopup() = 0;
    // The picture back from the clean copy of the last drawing (removes a fit highlight).
    virtual void RestorePicture() = 0;
    // An outline over the picture at Bounds (image pixels) in the template's graph colour; an empty
    // rectangle removes it. Never drawn into the picture.
    virtual void SetHighlightRect(const QRect& Bounds) = 0;
    // Fit m drawn again over the picture with PenWidth: its line in the regression plot, its
    // region and centre dot in the confidence-region plot; the pen colour goes back to GraphColor.
    virtual void HighlightFit(int m, int PenWidth) = 0;
    // Bounds in image pixels of the overlay labels: the plot label, the ID table, ID label i (1..5;
    // an empty rectangle for any other i).
    virtual QRect LabelRect() = 0;
    virtual QRect TableRect() = 0;
    virtual QRect IDRect(int i) = 0;
    // Shows plot kind 1..5 as the window's own radio buttons do (the override dialog's graph type).
    virtual void ChooseGraphKind(int Kind) = 0;
    // Whether the window's button for plot kind 1..5 is enabled.
    virtual bool GraphKindEnabled(int Kind) { return Kind >= 1 && Kind <= 5; }
    // The window beside a dialog DialogPos wide; DialogPos becomes the dialog's left.
    virtual void FormLeft(int& DialogPos) = 0;
    virtual void FormCentre() = 0;
    // A dialog registers itself while it is open (null when it closes).
    virtual void SetCompanion(RegCompanionKind Kind, RegressionCompanion* Dialog) = 0;
};

// The open regression window (null when none is open).
RegressionWindowHost* RegHost();
void SetRegHost(RegressionWindowHost* Host);

} // namespace qel
