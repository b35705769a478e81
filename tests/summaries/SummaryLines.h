#pragma once

#include <QString>
#include <QStringList>

// Summary lists as the estimation engine stores them.
inline const QString Heading1 = QStringLiteral("1Variance Function Estimation:  Summary");
inline const QString Heading2 = QStringLiteral("2Variance Function Estimation:  Numerical Details");

// A header line, the summary heading and summaryLines text lines, then (when numericalLines > 0)
// the numerical heading and numericalLines lines.
inline QStringList Summary(int summaryLines, int numericalLines, bool trailer = false)
{
    QStringList l { QStringLiteral("0File: A.KXD; Estimation at 1/1/2026 10:00.") };
    l << Heading1;
    for (int i = 0; i < summaryLines; ++i)
        l << QStringLiteral("1summary line %1").arg(i + 1);
    if (numericalLines > 0) {
        l << Heading2;
        for (int i = 0; i < numericalLines; ++i)
            l << QStringLiteral("2numerical line %1").arg(i + 1);
    }
    if (trailer) {
        for (int i = 0; i < 99; ++i)
            l << QStringLiteral("stored %1").arg(i);
        l << QString(70, QLatin1Char('#'));
    }
    return l;
}
