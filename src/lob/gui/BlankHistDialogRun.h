#pragma once

#include "lob/gui/BlankHistWindowHost.h"

#include <functional>

namespace qel::lob {

// Shows a prepared dialog modally over the window, which is enabled only around the modal loop,
// then settles it: OK writes the dialog's settings, redrawing only when they change the drawing
// (else the pop-up menu is updated); Cancel runs Restore, which returns whether the restored
// settings draw differently from those Apply left (a redraw), else the menu is updated.
void RunBlankHistModal(BlankHistWindowHost& Host, BlankHistCompanionKind Kind, BlankHistDialog& Dialog,
    const std::function<bool()>& Restore);

} // namespace qel::lob
