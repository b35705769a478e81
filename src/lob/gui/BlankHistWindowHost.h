#pragma once

#include <QChar>

#include <memory>

class QDialog;
class QWidget;
struct TGraphTemplate;

// What the blank histogram window offers its dialogs, and what an open dialog offers back. The
// window's state itself is qel::lob::BlankHistWindow() (lob/BlankHistState.h).

namespace qel::lob {

enum class BlankHistCompanionKind {
    Graph, // graph options (TQELBlankHistGraph)
    XLabel, // X-axis label (TQELBlankHistGroup)
    Override, // template override (TQELOverrideBHTemp)
    Session, // session options (TQELBlankHistSession)
    Output,
};

// An open dialog as the window reaches it; every call but Dialog has a default that does nothing.
class BlankHistDialog {
public:
    virtual ~BlankHistDialog() = default;
    virtual QDialog* Dialog() = 0;
    // True when OK would draw differently from the drawing shown.
    virtual bool GraphChanged() { return false; }
    // The dialog's values into the window's state (OK; Apply before its redraw).
    virtual void UpdateSettings() { }
    // The override dialog's values written over T (CopyOverrideValues).
    virtual void CopyOverrideValues(TGraphTemplate& T) { (void)T; }
    // Sizes the dialog to at most MaxHeight for a changed screen (the window places it afterwards).
    virtual void FitToScreen(int MaxHeight) { (void)MaxHeight; }
    // Reloads the label-position edits from the last drawing (the graph dialog's ResetGraph).
    virtual void ResetGraph() { }
    // The first OldSep of each number text and list item becomes NewSep, keeping each list's
    // selection, with the dialog's Tag at 0 meanwhile.
    virtual void RewriteDecimal(QChar OldSep, QChar NewSep)
    {
        (void)OldSep;
        (void)NewSep;
    }
};

// The blank histogram window as its dialogs call it.
class BlankHistWindowHost {
public:
    virtual ~BlankHistWindowHost() = default;
    virtual QWidget* HostWidget() = 0;
    // Recounts and draws the histogram into the window's picture (Apply's redraw), with the window
    // disabled and the hourglass shown, both restored also when drawing fails.
    virtual void DisplayHist() = 0;
    // The image menu's label items enabled for the label lines that can appear.
    virtual void UpdateHistPopup() = 0;
    // The window beside a dialog DialogPos wide; DialogPos becomes the dialog's left.
    virtual void FormLeft(int& DialogPos) = 0;
    virtual void FormCentre() = 0;
    // The user's beep options for error and information boxes.
    virtual bool BeepOnError() const { return false; }
    virtual bool BeepOnInformation() const { return false; }
    // A dialog registers itself while it is open (null when it closes).
    virtual void SetCompanion(BlankHistCompanionKind Kind, BlankHistDialog* Dialog) = 0;
};

// The open blank histogram window (null when none is open).
BlankHistWindowHost* BlankHistHost();
void SetBlankHistHost(BlankHistWindowHost* Host);

// The window's four dialogs, each made by its own unit with the window as owner and loaded from
// the state (the focus codes BlankHistGraphFocus and BlankHistSessionFocus choose the first
// control; the override dialog loads from WorkingTemplate). Never null.
std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGraph(BlankHistWindowHost& Host);
std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGroup(BlankHistWindowHost& Host);
std::unique_ptr<BlankHistDialog> CreateTQELOverrideBHTemp(BlankHistWindowHost& Host);
std::unique_ptr<BlankHistDialog> CreateTQELBlankHistSession(BlankHistWindowHost& Host);

} // namespace qel::lob
