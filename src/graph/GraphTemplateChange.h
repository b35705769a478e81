#pragma once

#include "settings/GraphTemplateText.h"

#include <QChar>

namespace qel {

// True when the working template W differs from the saved copy S in a way the graph as last
// drawn would show. Index 1 tests the decimal sign of S, 2 that of W, any other skips it;
// systemSeparator is the system's decimal separator.
bool TemplateGraphChanged(const TGraphTemplate& W, const TGraphTemplate& S, int Index, QChar systemSeparator);

// The graph fields of the template that the graph window keeps as its view state.
void CopyTemplateViewFields(const TGraphTemplate& from, TGraphTemplate& to);

} // namespace qel
