/*
 * Keeps one set of shell callbacks for the option dialogs and gives the graph window the makers of
 * its group and graph dialogs. Setting the callbacks replaces the whole set, and a state reset
 * empties it.
 */
#include "graphdialogs/gui/GraphOptionHooks.h"

#include "graph/gui/GraphOptionDialogs.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"
#include "platform/ProgramState.h"

namespace qel {

namespace {

GraphOptionShellHooks Hooks;

// The comma expression runs the registration during static initialization; the constant has no
// other use.
[[maybe_unused]] const bool HooksResetRegistered = (RegisterStateReset([] { Hooks = {}; }), true);

} // namespace

void SetGraphOptionShellHooks(GraphOptionShellHooks hooks)
{
    Hooks = std::move(hooks);
}

const GraphOptionShellHooks& OptionShellHooks()
{
    // A callback that was not set is an empty std::function, which throws when called, so test it
    // first.
    return Hooks;
}

void RegisterGraphOptionDialogs()
{
    GraphOptionDialogMakers makers;
    makers.Group = [](TQELGraph* owner) -> std::unique_ptr<GraphOptionDialog> {
        return std::make_unique<TQELGrGroup>(owner);
    };
    makers.Graph = [](TQELGraph* owner) -> std::unique_ptr<GraphOptionDialog> {
        return std::make_unique<TQELGrGraph>(owner);
    };
    SetGraphOptionDialogMakers(std::move(makers));
}

} // namespace qel
