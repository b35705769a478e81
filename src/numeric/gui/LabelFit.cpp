#include "numeric/gui/LabelFit.h"

#include <QFontMetrics>
#include <QLabel>

namespace qel {

QString FitTextToWidth(const QString& text, int limit, const std::function<int(const QString&)>& measure)
{
    if (text.isEmpty() || measure(text) < limit)
        return text;
    const QString ellipsis = QStringLiteral("...");
    qsizetype lo = 1;
    qsizetype hi = text.size();
    // lo is 1 or a prefix that fits, hi a prefix that does not; when none fits, lo stays 1.
    while (hi - lo >= 2) {
        const qsizetype probe = (lo + hi) / 2;
        if (measure(text.left(probe) + ellipsis) <= limit)
            lo = probe;
        else
            hi = probe;
    }
    return text.left(lo) + ellipsis;
}

} // namespace qel

QString FitTextToLabel(const QLabel* label, const QString& text)
{
    if (label == nullptr)
        return text;
    const QFontMetrics metrics = label->fontMetrics();
    const int limit = label->width() * 98 / 100;
    return qel::FitTextToWidth(text, limit, [&](const QString& t) { return metrics.horizontalAdvance(t); });
}
