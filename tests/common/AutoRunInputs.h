#pragma once

#include "settings/AutomationProtocol.h"
#include "settings/AutomationSettings.h"
#include "settings/ProtocolText.h"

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

// A protocol for files of ReplicateRows(): TSH data across the rows, comma-separated, the stored
// model 1 estimated, the outputs Outputs (no graphs) written to the folder Out.
inline TAutoDataProtocol ReplicateRowsProtocol(
    const QString& programFolder, const QString& out, const QString& outputs)
{
    TAutoDataProtocol p;
    SetDataProtocolDefaults(programFolder, p);
    p.DataType = QStringLiteral("TSH");
    p.FileType = QStringLiteral("D");
    p.Orientation = QStringLiteral("A");
    p.Separator = QStringLiteral(",");
    p.EstimateFlexible = false;
    p.FunctionIndex = 1;
    p.OutputSpecs = outputs;
    p.GraphSpecs = QString();
    p.VLocation = p.XLocation = p.BLocation = p.MLocation = out;
    return p;
}

// The stored text of a data pointer to the .txt files of the folder In.
inline QString TxtFilesPointer(const QString& programFolder, const QString& in)
{
    TAutoDataPointer pointer;
    SetDataPointerDefaults(programFolder, pointer);
    pointer.TargetDir = in;
    pointer.FExt = QStringLiteral("txt");
    return DataPointerToStr(pointer);
}

// A record indented by the run's tab distance.
inline QString Indented(const QString& text)
{
    return QString(12, u' ') + text;
}

} // namespace qeltest
