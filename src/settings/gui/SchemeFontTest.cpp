#include "settings/gui/SchemeFontTest.h"

#include "numeric/gui/FontsGui.h"
#include "settings/DisplaySchemes.h"

namespace qel {

void InstallSchemeFontTest()
{
    SetSchemeFontTest(&IsFixedPitchFont);
}

} // namespace qel
