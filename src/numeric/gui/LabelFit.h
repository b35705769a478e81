#pragma once

#include <QString>

#include <functional>

class QLabel;

// The text when it is narrower than 98 % of the label's width, else its longest prefix that,
// followed by "...", fits (at least the first character). An empty text comes back unchanged.
QString FitTextToLabel(const QLabel* label, const QString& text);

namespace qel {

// The search behind FitTextToLabel for a limit in pixels and a width measure; at most
// log2(length) + 1 measures of prefixes.
QString FitTextToWidth(const QString& text, int limit, const std::function<int(const QString&)>& measure);

} // namespace qel
