#pragma once

// Blank-specimen records of every kind, shared by the record tests and the fuzz seeds.

#include "settings/AnalysisRecords.h"

#include <QString>
#include <QStringList>

namespace qeltest {

// Blank data of Sets sets of Reps replicates: one name field and Reps value fields per set.
inline QString BlankData(int sets, int reps, int drop = 0)
{
    QStringList f;
    for (int s = 1; s <= sets; ++s) {
        f << QStringLiteral("Blank %1").arg(s);
        for (int r = 1; r <= reps; ++r)
            f << QString::number(0.01 * (s * 10 + r));
    }
    f = f.mid(0, f.size() - drop);
    QString text;
    for (const QString& field : f)
        text += field + QChar(0x7f);
    return text;
}

inline TLoBLoD SampleBlanks(int metric)
{
    TLoBLoD l;
    InitLoBLoD(l);
    l.LoBMetric = metric;
    if (metric == 2 || metric == 4) {
        l.ReadP = true;
        l.NumPSets = 2;
        l.NumPRep = 10;
        l.PWid = 8;
        l.PDec = 3;
        l.PSize = 10;
        l.PMaxObs = 0.21;
        l.BlankSummary[1] = 40;
        l.BlankSummary[2] = 0.0123;
        l.BlankSummary[3] = 0.5;
        l.PSetNames = true;
        l.BlankPType = QStringLiteral("D");
        l.BlankPData = BlankData(2, 10);
    }
    if (metric == 3 || metric == 4) {
        l.ReadNP = true;
        l.NumNPSets = 1;
        l.NumNPRep = 20;
        l.NPWid = 9;
        l.NPDec = 4;
        l.NPSize = 12;
        l.NPMaxObs = 0.3;
        l.BlankSummary[4] = 0.05;
        l.BlankSummary[5] = 0.01;
        l.BlankSummary[6] = 0.9;
        l.NPTrans = true;
        l.BlankNPType = QStringLiteral("D");
        l.BlankNPData = BlankData(1, 20);
    }
    return l;
}

} // namespace qeltest
