#include "lob/gui/BlankHistWindowHost.h"

// Stand-ins until the dialogs' own units define these (each such unit removes its stand-in
// here); the window tells the user a dialog is not available.

namespace qel::lob {

std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGraph(BlankHistWindowHost&)
{
    return nullptr;
}

std::unique_ptr<BlankHistDialog> CreateTQELBlankHistSession(BlankHistWindowHost&)
{
    return nullptr;
}

} // namespace qel::lob
