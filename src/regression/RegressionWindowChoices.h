#pragma once

#include "regression/RegressionWindowState.h"

#include <QString>

// Whether a change of the working template shows in the regression plot on display (the template
// box after an override, and the override's Cancel).

namespace qel {

// saved is the template before the change, now the one in force; DecSep is the decimal-sign
// setting whose effect is tested against the separator the last drawing used (S.GraphDecSep) and
// the program's SystemSep.
bool RegTemplateGraphChanged(RegressionWindowState& S, const TGraphTemplate& saved, const TGraphTemplate& now,
    const QString& DecSep, QChar SystemSep);

} // namespace qel
