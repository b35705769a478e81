#pragma once

#include <QString>
#include <QStringList>

#include <cmath>

namespace qeltest {

// Twenty blank-import lines "label,value" of the given mean whose sample SD is exactly sd.
inline QStringList BlankCaseLines(const QString& label, double mean, double sd)
{
    QStringList lines;
    const double step = sd * std::sqrt(19.0 / 20.0);
    for (int i = 0; i < 20; ++i)
        lines << label + QLatin1Char(',') + QString::number(mean + (i % 2 ? step : -step), 'g', 17);
    return lines;
}

} // namespace qeltest
