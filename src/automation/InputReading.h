#pragma once

#include "settings/AutomationProtocol.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Reading the data lines of a batch input file into per-set work storage, with the screens for
// ranges and signs. Building the data document from the result is the run's next step.

inline constexpr double InputMissingValue = -1e301;
inline constexpr double InputLargestValue = 9999999.99999999;

struct TInputReading {
    int NSets = 0;
    int NRep = 0; // largest set size, or 3 for SD data
    QList<int> SetDF; // values stored per set (replicate data) or N (SD data)
    QList<double> Values; // replicate data, one set after another
    QList<double> Means; // SD data
    QList<double> SDs;
    QStringList Names; // per set, when names were read
    bool NamesRead = false;
    bool LowMeanAllowed = false;
    // Values the new document's cells show as zero, read as that zero before the screens so that
    // they count as zeros: the index in Values (replicate data) or Means (SD data) and the value
    // as it was read. Values at or below the import's own zero (1e-15) are not kept here.
    QHash<qsizetype, double> ZeroedRead;
    QStringList Warnings; // "Warning:  ..." texts in their order
    QString Error; // "Error:  ..." text of a failed reading
};

// A version-1.0 list file: one value per line, a text line ends a set, an empty line the data.
bool ReadList(const QStringList& lines, TInputReading& reading);
// A text file of replicate ("D") or N, Mean and SD ("S") data in either orientation.
bool ReadAscii(const QStringList& lines, const TAutoDataProtocol& protocol, TInputReading& reading);
