#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class TQELGraph;

namespace qel {

// What the graph window's drivers ask of the group and the graph options dialogs. The dialogs live
// in the graph dialogs' library and register their makers with SetGraphOptionDialogMakers.
class GraphOptionDialog {
public:
    virtual ~GraphOptionDialog() = default;
    virtual QDialog* Dialog() = 0;
    // Fills the controls from the graph state (the dialog's Tag is 0 meanwhile), Apply disabled.
    virtual void Load() = 0;
    // Places the dialog where it stands when it opens or after the screen changed.
    virtual void PlaceDialog() = 0;
    // Focuses the control of a start code and scrolls it into view; then the Tag becomes 1.
    virtual void FocusStart(int code) = 0;
    // The choices differ from the graph state in a way the drawing shows.
    virtual bool GraphChanged() = 0;
    // Writes the choices into the graph state.
    virtual void UpdateSettings() = 0;
    // The text of the description edit (the group dialog's only).
    virtual QString DescriptionText() const { return {}; }
    // The window drew again: refresh a highlight and the position limits (graph and inset settings).
    virtual void GraphRedrawn() { }
    // The painter enables or disables the CV graph type (group dialog only).
    virtual void EnableCVType(bool /*on*/) { }
    // The inset settings dialog's label and table groups were enabled (their positions count).
    virtual bool LabelGroupEnabled() const { return false; }
    virtual bool TableGroupEnabled() const { return false; }
    // The number texts rewritten with a new decimal separator (its first occurrence in each).
    virtual void UpdateDecimal(QChar /*oldSeparator*/, QChar /*newSeparator*/) { }
};

using GraphOptionDialogMaker = std::function<std::unique_ptr<GraphOptionDialog>(TQELGraph* owner)>;

struct GraphOptionDialogMakers {
    GraphOptionDialogMaker Group;
    GraphOptionDialogMaker Graph;
};

void SetGraphOptionDialogMakers(GraphOptionDialogMakers makers);
const GraphOptionDialogMakers& OptionDialogMakers();

// The inset configuration (Define) and inset settings dialogs.
struct InsetDialogMakers {
    GraphOptionDialogMaker Define;
    GraphOptionDialogMaker Settings;
};
void SetInsetDialogMakers(InsetDialogMakers makers);
const InsetDialogMakers& InsetMakers();

// The dialog open now (nullptr when closed).
GraphOptionDialog* OpenGroupDialog();
GraphOptionDialog* OpenGraphDialog();
GraphOptionDialog* OpenInsetDefineDialog();
GraphOptionDialog* OpenInsetDialog();

} // namespace qel
