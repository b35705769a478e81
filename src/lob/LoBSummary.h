#pragma once

#include "lob/LoBCalculation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The LoB/LoD summary as coded lines: style character "0" the file line, "1" text, "2" bold; the
// second line is the title, a one-character text a half-height spacer. Numbers and the fixed
// "1.645" and "0.5" use the decimal separator in force.

namespace qel::lob {

// What the summary reads besides the results.
struct LoBSummaryInput {
    TLoBResults R;
    TVarFunParams VF; // its DefModel and VFPara
    int SimplePower = 10000; // the simple model's power x 10000
    double UMin = 0;
    int NSets = 0;
    double SumR = 0;
    QString FileName; // with its folder
    QDateTime Created, Modified;
    bool SDGrid = false;
    QString DataType, DataHeader;
    int ClockHours = 24;
    QString DateStyle = QStringLiteral("NZ");
};

QStringList MakeLoBSummary(const LoBSummaryInput& In);

// The file line's name: without its folder, 21 characters or more cut to 17 + "...".
QString LoBSummaryFileName(const QString& FileName);

} // namespace qel::lob
