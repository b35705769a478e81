#pragma once

#include <QString>
#include <QStringList>

#include <cmath>

namespace qeltest {

// Six sets across the rows, means 1 to 32, five replicates each at U + z SD with SD 0.05 U + 0.1.
inline QStringList ReplicateRows()
{
    QStringList rows;
    for (int s = 0; s < 6; ++s) {
        const double u = std::pow(2.0, s);
        const double sd = 0.05 * u + 0.1;
        QStringList values;
        for (double z : { -1.2, -0.4, 0.0, 0.4, 1.2 })
            values << QString::number(u + z * sd, 'f', 6);
        rows << values.join(u',');
    }
    return rows;
}

// A record indented by the run's tab distance.
inline QString Indented(const QString& text)
{
    return QString(12, u' ') + text;
}

} // namespace qeltest
