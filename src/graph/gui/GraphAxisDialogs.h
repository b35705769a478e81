#pragma once

#include <QChar>

#include <functional>
#include <memory>

class QDialog;
class QPushButton;
class TQELGraph;

namespace qel {

// The four axis range dialogs of the graph window.
enum class AxisDialogKind { StdX, BUX, StdY, BUY };

// What the graph window's axis drivers ask of an axis range dialog. The dialogs live in the graph
// dialogs' library and register their maker with SetGraphAxisDialogMaker.
class GraphAxisDialog {
public:
    virtual ~GraphAxisDialog() = default;
    virtual QDialog* Dialog() = 0;
    virtual QPushButton* ApplyButton() const = 0;
    // Fills the controls from the graph state (Tag 0 meanwhile), Apply disabled, placed at the
    // right edge of the screen; then Tag 1.
    virtual void Prepare() = 0;
    // The choices would change the axis in force.
    virtual bool GraphChanged() = 0;
    // Writes the choices into the graph state; Tag 2 asks for ResetDefaults.
    virtual void UpdateSettings() = 0;
    virtual void ResetDefaults() = 0;
    virtual int Tag() const = 0;
    // The decimal separator changed: decade texts, edits and choices are rewritten.
    virtual void UpdateDecimal(QChar oldSeparator, QChar newSeparator) = 0;
    // The user X, Y box rule (the standard X dialog only).
    virtual void UpdateUserXY() { }
};

using GraphAxisDialogMaker = std::function<std::unique_ptr<GraphAxisDialog>(AxisDialogKind, TQELGraph* owner)>;

void SetGraphAxisDialogMaker(GraphAxisDialogMaker maker);
const GraphAxisDialogMaker& AxisDialogMaker();

// The axis dialog open now and its kind (nullptr when none is open).
GraphAxisDialog* OpenAxisDialog();
AxisDialogKind OpenAxisDialogKind();

} // namespace qel
