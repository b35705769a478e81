#pragma once

namespace qel {

// Gives the display-scheme readers the measuring font test (IsFixedPitchFont). Called once at
// start-up, before the first scheme is read.
void InstallSchemeFontTest();

} // namespace qel
