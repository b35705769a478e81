#pragma once

#include "settings/DisplaySchemes.h"

#include <QStringList>

class QWidget;

namespace qel {

// Shows the log lines modally in the log window owned by `owner`, one line a row, measured in the
// protocol display font.
void ShowAutoLogLines(QWidget* owner, const QStringList& lines, const TProtDisplayParams& display);

} // namespace qel
