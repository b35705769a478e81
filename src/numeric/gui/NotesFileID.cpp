/*
 * Cuts a heading to a pixel width by measuring candidate texts in the given font, and prefixes a
 * path according to its kind.
 */
#include "numeric/gui/NotesFileID.h"

#include "numeric/gui/LabelFit.h"

#include <QFontMetrics>

namespace qel {

QString LimitFileID(const QFont& font, const QString& Header, int REWid)
{
    const QFontMetrics metrics(font);
    // Integer division rounds down: a REWid of 250 leaves 245 pixels, one of 55 leaves 53.
    const int limit = REWid * 98 / 100;
    return FitTextToWidth(Header, limit, [&](const QString& t) { return metrics.horizontalAdvance(t); });
}

QString NotesFileIDText(const QString& Kind, const QString& FileName, bool GraphLocked)
{
    // Kinds match exactly, case included.
    if (Kind == QLatin1String("Data"))
        return QStringLiteral("Data File:  ") + FileName;
    if (Kind == QLatin1String("SD"))
        return QStringLiteral("SD File:  ") + FileName;
    if (Kind == QLatin1String("Regression"))
        return QStringLiteral("Regression File:  ") + FileName;
    if (Kind == QLatin1String("Graph"))
        return (GraphLocked ? QStringLiteral("Locked Graph:  ") : QStringLiteral("Unlocked Graph:  ")) + FileName;
    return QString();
}

} // namespace qel
