#pragma once

#include <QString>

class QWidget;

namespace qel {

// Reports a failed settings write: the error beep when Beep (the user's error-beep option) is
// set, then an error box with the message (UserPreferencesWriteError and its two variants).
void ReportSettingsWriteFailure(const QString& Message, bool Beep, QWidget* Parent = nullptr);

} // namespace qel
